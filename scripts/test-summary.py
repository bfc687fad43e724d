#!/usr/bin/env python3
"""Reads the JUnit files that ctest writes (--output-junit) and prints what scripts/test
shows of them: one line of counts for a build, or the summary of every build with each
skip's reason and each failure's output in full.

    test-summary.py line BUILD JUNIT...        "412 passed, 0 failed, 7 skipped"
    test-summary.py final BUILD=JUNIT,JUNIT... the summary; exit status 1 when a test failed

A test is skipped when ctest did not run it through (a skip expression or return code),
and also where a Python unittest inside a test that passed says "... skipped 'reason'":
ctest counts such a test as passed, but its skipped cases are listed with their reason.
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

# GoogleTest: "file.cpp:12: Skipped" and then the message, up to "[  SKIPPED ]".
GTEST_SKIP = re.compile(r": Skipped\n(.*?)\n?\[  SKIPPED \]", re.S)
# Python unittest at verbosity 2: "test_name (module.Class.test_name) ... skipped 'why'".
UNITTEST_SKIP = re.compile(r"^(test\w*) \([\w.]+\) \.\.\. skipped '(.*)'$", re.M)


class Result:
    def __init__(self):
        self.passed = []   # names
        self.failed = []   # (name, output)
        self.skipped = []  # (name, reason)


def skip_reason(output):
    found = GTEST_SKIP.search(output)
    if found and found.group(1).strip():
        return " ".join(found.group(1).split())
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    return lines[-1] if lines else "no reason given"


def read(files):
    result = Result()
    for path in files:
        for case in ElementTree.parse(path).getroot().iter("testcase"):
            name = case.get("name", "?").split("  # ")[0]
            output = case.findtext("system-out") or ""
            status = case.get("status")
            if status == "fail":
                result.failed.append((name, output))
            elif status in ("notrun", "disabled"):
                result.skipped.append((name, skip_reason(output)))
            else:
                result.passed.append(name)
                for test, reason in UNITTEST_SKIP.findall(output):
                    result.skipped.append(("%s: %s" % (name, test), reason))
    return result


def counts(result):
    return "%d passed, %d failed, %d skipped" % (len(result.passed), len(result.failed),
                                                  len(result.skipped))


def final(builds):
    results = {build: read(files) for build, files in builds}
    total = Result()
    for result in results.values():
        total.passed += result.passed
        total.failed += result.failed
        total.skipped += result.skipped
    print("Tests: %s" % counts(total))
    # The same skip in several builds is one line naming them.
    skips = {}
    for build, result in results.items():
        for name, reason in result.skipped:
            skips.setdefault((name, reason), []).append(build)
    if skips:
        print("Skipped:")
        for (name, reason), where in skips.items():
            print("  %s (%s): %s" % (name, ", ".join(where), reason))
    for build, result in results.items():
        for name, output in result.failed:
            print("\n---- FAILED in the %s build: %s ----" % (build, name))
            print(output.rstrip())
            print("---- end of %s ----" % name)
    return 1 if total.failed else 0


def main(argv):
    if len(argv) >= 3 and argv[0] == "line":
        print(counts(read(argv[2:])))
        return 0
    if len(argv) >= 2 and argv[0] == "final":
        builds = []
        for word in argv[1:]:
            build, _, files = word.partition("=")
            builds.append((build, [f for f in files.split(",") if f]))
        return final(builds)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
