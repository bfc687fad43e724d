"""docs/manpage.py on small pages: each Markdown construct the manuals use becomes the roff
that shows it, text that roff would take as a request stays text, and what has no manual
page form is refused with the line it is on."""

import argparse
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

CONVERTER = None


def load_converter():
    spec = importlib.util.spec_from_file_location("manpage", CONVERTER)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class ConvertTest(unittest.TestCase):
    def setUp(self):
        self.manpage = load_converter()

    def body(self, markdown):
        page = self.manpage.convert("# tool(1)\n\n" + markdown, "2.0.0")
        first, _, rest = page.partition("\n")
        self.assertEqual(first, '.TH "TOOL" "1" "" "Varnel 2.0.0" "Varnel manual"')
        return rest.splitlines()

    def test_each_construct(self):
        cases = [
            ("## NAME\n", ['.SH "NAME"']),
            ("### Keys of the panel\n", ['.SS "Keys of the panel"']),
            # A paragraph's lines are joined; inline code and bold are bold, italics
            # italic, and a link shows its text only.
            ("Reads `FILE.obj` and\n**writes** *one* [page](other.md).\n",
             [".PP", "Reads \\fBFILE.obj\\fR and \\fBwrites\\fR \\fIone\\fR page."]),
            # A tagged item: the terms in bold, then the text, continuation joined.
            ("- `--weld EPSILON`: merge vertices\n  closer than EPSILON.\n",
             [".TP", "\\fB\\-\\-weld EPSILON\\fR", "merge vertices closer than EPSILON."]),
            ("- `n`, `N`: down or up.\n", [".TP", "\\fBn\\fR, \\fBN\\fR", "down or up."]),
            ("- a plain point\n", [".IP \\(bu 2", "a plain point"]),
            # An example keeps its lines and blank lines inside, not after.
            ("    tool a\\b\n\n    .hidden -x\n\n",
             [".PP", ".RS 4", ".nf", "\\&tool a\\eb", "\\&", "\\&.hidden \\-x", ".fi", ".RE"]),
            # A line of text that begins as a request would is shown as text.
            ("'quoted' and\n", [".PP", "\\&'quoted' and"]),
        ]
        for markdown, roff in cases:
            with self.subTest(markdown=markdown):
                self.assertEqual(self.body(markdown), roff)

    def test_what_has_no_manual_form_is_refused(self):
        for markdown, line in [("| a | b |\n", 3), ("text\n\n```cpp\nint x;\n```\n", 5)]:
            with self.subTest(markdown=markdown):
                with self.assertRaises(ValueError) as raised:
                    self.body(markdown)
                self.assertIn("line %d:" % line, str(raised.exception))
        with self.assertRaises(ValueError):
            self.manpage.convert("# Not a title\n", "2.0.0")

    def test_command_line(self):
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "tool.md")
            with open(source, "w") as handle:
                handle.write("# tool(1)\n\n| a table |\n")
            target = os.path.join(scratch, "tool.1")
            result = subprocess.run([sys.executable, CONVERTER, source, target, "2.0.0"],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stderr, "%s: line 3: tables and fenced code have no "
                             "manual page form\n" % source)
            self.assertFalse(os.path.exists(target))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--converter", required=True)
    args, rest = parser.parse_known_args()
    global CONVERTER
    CONVERTER = os.path.abspath(args.converter)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
