"""scripts/test-summary.py on JUnit files shaped as ctest writes them: the counts, each
skip with its reason (GoogleTest's message, a skip return code's last line, a Python
unittest case skipped inside a test that passed), and each failure's whole output."""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest
from xml.sax.saxutils import escape

SUMMARY = None

GTEST_SKIPPED = """[ RUN      ] Corpus.Loads
/src/tests/read/load_test.cpp:103: Skipped
corpus not found at /nowhere/corpus

[  SKIPPED ] Corpus.Loads (0 ms)
"""
UNITTEST_PASSED = """test_models (__main__.InfoTest.test_models) ... ok
test_corpus (__main__.InfoTest.test_corpus) ... skipped 'corpus not found at /nowhere/corpus'
"""
FAILED = "line one of the failure\n<the second> & last\n"


def junit(cases):
    body = "".join('<testcase name="%s" status="%s">%s<system-out>%s</system-out></testcase>'
                   % (escape(name), status,
                      '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>'
                      if status == "notrun" else "", escape(output))
                   for name, status, output in cases)
    return '<?xml version="1.0"?><testsuite tests="%d">%s</testsuite>' % (len(cases), body)


class SummaryTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.dir = scratch.name

    def write(self, name, cases):
        path = os.path.join(self.dir, name)
        with open(path, "w") as handle:
            handle.write(junit(cases))
        return path

    def summary(self, *args):
        return subprocess.run([sys.executable, SUMMARY] + list(args), capture_output=True,
                              text=True)

    def test_skips_with_their_reasons_and_failures_in_full(self):
        plain = self.write("plain.xml", [
            ("Corpus.Loads", "notrun", GTEST_SKIPPED),
            ("read_memcheck", "notrun", "valgrind not found; memcheck run skipped\n"),
            ("tools_obj", "run", UNITTEST_PASSED),
            ("Fit.Cube  # GetParam() = 2", "run", "[  PASSED  ] 1 test.\n"),
        ])
        window = self.write("window.xml", [("tools_view", "fail", FAILED)])
        sanitize = self.write("sanitize.xml", [("Corpus.Loads", "notrun", GTEST_SKIPPED)])

        line = self.summary("line", "plain", plain, window)
        self.assertEqual((line.returncode, line.stdout),
                         (0, "2 passed, 1 failed, 3 skipped\n"))

        final = self.summary("final", "plain=%s,%s" % (plain, window), "sanitize=" + sanitize)
        self.assertEqual(final.returncode, 1)
        self.assertEqual(final.stdout, (
            "Tests: 2 passed, 1 failed, 4 skipped\n"
            "Skipped:\n"
            "  Corpus.Loads (plain, sanitize): corpus not found at /nowhere/corpus\n"
            "  read_memcheck (plain): valgrind not found; memcheck run skipped\n"
            "  tools_obj: test_corpus (plain): corpus not found at /nowhere/corpus\n"
            "\n---- FAILED in the plain build: tools_view ----\n"
            + FAILED +
            "---- end of tools_view ----\n"))

    def test_all_passed(self):
        plain = self.write("plain.xml", [("Fit.Cube", "run", "")])
        final = self.summary("final", "plain=" + plain)
        self.assertEqual((final.returncode, final.stdout), (0, "Tests: 1 passed, 0 failed, "
                                                               "0 skipped\n"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--summary", required=True)
    args, rest = parser.parse_known_args()
    global SUMMARY
    SUMMARY = os.path.abspath(args.summary)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
