#!/usr/bin/env python3
"""Reads a bookmark HTML file ("NETSCAPE-Bookmark-file-1") the way browsers'
importers do and prints its tree as indented lines, for tests to compare with
what they expect.

    check_bookmark_html.py FILE     prints the tree of FILE (UTF-8)
    check_bookmark_html.py --self-test

Each folder is a line with its name, each bookmark a line "title<TAB>href",
both indented by two spaces per level below the document; character
references are decoded. A <DT><H3> opens a folder whose contents are the <DL>
that follows it; a <DT><A> is a bookmark of the folder around it. Problems
with the structure (a folder without its list, lists left open, a bookmark
outside any list, no DOCTYPE) go to standard error and make the exit status 1.
Only the Python standard library is used.
"""

import sys
from html.parser import HTMLParser

DOCTYPE = "NETSCAPE-Bookmark-file-1"


class BookmarkParser(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.lines = []
        self.problems = []
        self.doctype = False
        self.depth = -1  # open lists less one: the document's own list is level 0
        self.capture = None  # "h3" or "a" while its text is being collected
        self.text = []
        self.href = None
        self.folder_waiting = None  # a folder name whose <DL> has not come yet

    def where(self):
        line, column = self.getpos()
        return f"line {line}, column {column + 1}"

    def handle_decl(self, decl):
        if decl.split() == ["DOCTYPE", DOCTYPE]:
            self.doctype = True

    def handle_starttag(self, tag, attrs):
        if self.folder_waiting is not None and tag not in ("dl", "p"):
            self.problems.append(
                f"{self.where()}: folder {self.folder_waiting!r} has no <DL> after it")
            self.folder_waiting = None
        if tag == "dl":
            self.depth += 1
            self.folder_waiting = None
        elif tag in ("h3", "a"):
            if self.depth < 0:
                self.problems.append(f"{self.where()}: <{tag.upper()}> outside any <DL>")
            self.capture = tag
            self.text = []
            self.href = dict(attrs).get("href") if tag == "a" else None

    def handle_endtag(self, tag):
        if tag == "dl":
            if self.depth < 0:
                self.problems.append(f"{self.where()}: </DL> without a <DL>")
            else:
                self.depth -= 1
        elif tag == self.capture:
            text = "".join(self.text)
            indent = "  " * max(self.depth, 0)
            if tag == "h3":
                self.lines.append(indent + text)
                self.folder_waiting = text
            else:
                if self.href is None:
                    self.problems.append(f"{self.where()}: <A> without HREF")
                self.lines.append(indent + text + "\t" + (self.href or ""))
            self.capture = None

    def handle_data(self, data):
        if self.capture is not None:
            self.text.append(data)

    def finish(self):
        self.close()
        if not self.doctype:
            self.problems.append(f"no <!DOCTYPE {DOCTYPE}>")
        if self.folder_waiting is not None:
            self.problems.append(f"folder {self.folder_waiting!r} has no <DL> after it")
        if self.depth != -1:
            self.problems.append(f"{self.depth + 1} <DL> left open at the end")
        if self.capture is not None:
            self.problems.append(f"<{self.capture.upper()}> left open at the end")


def parse(text):
    """The tree lines and the problems of a document given as text."""
    parser = BookmarkParser()
    parser.feed(text)
    parser.finish()
    return parser.lines, parser.problems


# What the export writes for a small tree, CR LF and all.
SAMPLE = "\r\n".join([
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>",
    '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">',
    "<TITLE>Bookmarks</TITLE>",
    "<H1>Bookmarks</H1>",
    "<DL><p>",
    "    <DT><H3>WebAuto</H3>",
    "    <DL><p>",
    "        <DT><H3>ニュース</H3>",
    "        <DL><p>",
    '            <DT><A HREF="http://a/?x=1&amp;y=&quot;2&quot;">表</A>',
    "            <DT><H3>スポーツ</H3>",
    "            <DL><p>",
    '                <DT><A HREF="http://s/">ソ &lt;b&gt;\ttab</A>',
    "            </DL><p>",
    "        </DL><p>",
    "        <DT><H3>ツール</H3>",
    "        <DL><p>",
    "        </DL><p>",
    "        <DT><H3> a&lt;b&gt; </H3>",
    "        <DL><p>",
    "        </DL><p>",
    "    </DL><p>",
    "</DL><p>",
    "",
])

SAMPLE_TREE = [
    "WebAuto",
    "  ニュース",
    '    表\thttp://a/?x=1&y="2"',
    "    スポーツ",
    "      ソ <b>\ttab\thttp://s/",
    "  ツール",
    "   a<b> ",
]

# Broken documents and the start of the problem each must give.
BROKEN = [
    ("no DOCTYPE", "<DL><p><DT><H3>a</H3><DL><p></DL><p></DL><p>", "no <!DOCTYPE"),
    ("a folder without its list",
     f"<!DOCTYPE {DOCTYPE}><DL><p><DT><H3>a</H3><DT><A HREF=\"x\">t</A></DL><p>",
     "line 1, column"),
    ("a list left open", f"<!DOCTYPE {DOCTYPE}><DL><p><DT><H3>a</H3><DL><p></DL><p>",
     "1 <DL> left open"),
    ("a bookmark outside any list", f'<!DOCTYPE {DOCTYPE}><DT><A HREF="x">t</A>',
     "line 1, column"),
    ("a bookmark without HREF", f"<!DOCTYPE {DOCTYPE}><DL><p><DT><A>t</A></DL><p>",
     "line 1, column"),
]


def self_test():
    failures = []
    lines, problems = parse(SAMPLE)
    if lines != SAMPLE_TREE or problems:
        failures.append(f"sample: got {lines!r} and {problems!r}")
    for what, text, start in BROKEN:
        _, problems = parse(text)
        if len(problems) != 1 or not problems[0].startswith(start):
            failures.append(f"{what}: got {problems!r}, expected one starting {start!r}")
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    print(f"self-test: {'failed' if failures else 'passed'}")
    return 1 if failures else 0


def main(args):
    if args == ["--self-test"]:
        return self_test()
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        with open(args[0], encoding="utf-8", newline="") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as error:
        print(f"{args[0]}: {error}", file=sys.stderr)
        return 1
    lines, problems = parse(text)
    for line in lines:
        print(line)
    for problem in problems:
        print(f"{args[0]}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
