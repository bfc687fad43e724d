#!/usr/bin/env python3
"""Turns a manual written in docs/ as Markdown into a roff manual page, so the page that
is read on the web and the one that man shows are one text.

    manpage.py PAGE.md OUT.1 VERSION

The Markdown is the small part that the manuals use, and anything else is refused rather
than shown wrong:
  # name(section)            the title (first line)
  ## HEADING, ### Heading    sections and subsections
  text lines                 paragraphs (a blank line ends one)
  lines indented by 4        an example, shown as written
  - `term`: text             a tagged item (the term in bold); "- text" a bullet
  `code`, **bold**, *italic*, [text](link)   inline; a link shows its text only
"""

import re
import sys

INLINE = re.compile(r"`([^`]+)`|\*\*([^*]+)\*\*|\*([^*]+)\*|\[([^\]]+)\]\([^)]*\)")
TAGGED = re.compile(r"^- ((?:`[^`]+`[^:]*?)+): (.*)$")


def escape(text):
    """Roff's special characters made literal: the backslash, and the hyphen, which roff
    would otherwise print as a typographic one that cannot be copied into a shell."""
    return text.replace("\\", "\\e").replace("-", "\\-")


def inline(text):
    out, last = [], 0
    for found in INLINE.finditer(text):
        out.append(escape(text[last:found.start()]))
        code, bold, italic, link = found.groups()
        if code is not None or bold is not None:
            out.append("\\fB%s\\fR" % escape(code if code is not None else bold))
        elif italic is not None:
            out.append("\\fI%s\\fR" % escape(italic))
        else:
            out.append(escape(link))
        last = found.end()
    out.append(escape(text[last:]))
    line = "".join(out)
    return "\\&" + line if line.startswith((".", "'")) else line


def blocks(lines):
    """Yields (kind, lines) for each block: title, section, subsection, example, item,
    paragraph."""
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
        elif line.startswith("|") or line.startswith("```"):
            raise ValueError("line %d: tables and fenced code have no manual page form" % (i + 1))
        elif line.startswith("### "):
            yield "subsection", [line[4:]]
            i += 1
        elif line.startswith("## "):
            yield "section", [line[3:]]
            i += 1
        elif line.startswith("# "):
            yield "title", [line[2:]]
            i += 1
        elif line.startswith("    "):
            example = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                example.append(lines[i][4:])
                i += 1
            while example and not example[-1].strip():
                example.pop()
            yield "example", example
        else:
            kind = "item" if line.startswith("- ") else "paragraph"
            text = [line.strip()]
            i += 1
            while (i < len(lines) and lines[i].strip() and not lines[i].startswith(("- ", "#"))
                   and not (kind == "paragraph" and lines[i].startswith("    "))):
                text.append(lines[i].strip())
                i += 1
            yield kind, [" ".join(text)]


def convert(markdown, version):
    out = []
    for kind, text in blocks(markdown.splitlines()):
        if kind == "title":
            found = re.fullmatch(r"([\w.-]+)\((\d)\)", text[0].strip())
            if not found:
                raise ValueError("the first line must be '# name(section)'")
            out.append('.TH "%s" "%s" "" "Varnel %s" "Varnel manual"'
                       % (escape(found.group(1).upper()), found.group(2), version))
        elif kind == "section":
            out.append('.SH "%s"' % inline(text[0]).upper())
        elif kind == "subsection":
            out.append('.SS "%s"' % inline(text[0]))
        elif kind == "example":
            out += [".PP", ".RS 4", ".nf"]
            out += ["\\&" + escape(line) for line in text]
            out += [".fi", ".RE"]
        elif kind == "item":
            tagged = TAGGED.match(text[0])
            if tagged:
                out += [".TP", inline(tagged.group(1)), inline(tagged.group(2))]
            else:
                out += [".IP \\(bu 2", inline(text[0][2:])]
        else:
            out += [".PP", inline(text[0])]
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, target, version = argv
    with open(source, encoding="utf-8") as handle:
        markdown = handle.read()
    try:
        page = convert(markdown, version)
    except ValueError as problem:
        print("%s: %s" % (source, problem), file=sys.stderr)
        return 1
    with open(target, "w", encoding="utf-8") as handle:
        handle.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
