#!/usr/bin/env python3
"""Keeps every user-visible text in the text units: fails when a string or
character literal in the product's C++ code holds a character that is not
ASCII (Japanese, or any other) outside the three text units.

    check_text_literals.py SOURCE_DIR     checks the tree below SOURCE_DIR
    check_text_literals.py --self-test    checks the checker on planted files

The text units are conversion/problem_text.*, cli/cli_text.* and
frontend/window_text.*. Not checked: tests (*_test.cc, tests/, fuzz/),
comments (they may name a Japanese word), bytes written as escapes ("\\xEF"),
which are data such as a byte-order mark, and build trees (a folder holding
CMakeCache.txt). Each literal found is printed as FILE:LINE: LITERAL on
standard error and makes the exit status 1. Only the Python standard library
is used.
"""

import os
import sys
import tempfile

TEXT_UNITS = {
    "conversion/problem_text.h",
    "conversion/problem_text.cc",
    "cli/cli_text.h",
    "cli/cli_text.cc",
    "frontend/window_text.h",
    "frontend/window_text.cc",
}
CPP_SUFFIXES = (".cc", ".h", ".cpp", ".hpp", ".h.in")
TEST_FOLDERS = ("tests", "fuzz")
PREFIXES = ("", "L", "u", "U", "u8")


def literals(source):
    """The string and character literals of C++ `source`, as (line, text)
    with the text as written, quotes and prefix included."""
    found = []
    i, line, n = 0, 1, len(source)
    while i < n:
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
        elif source.startswith("//", i):
            end = source.find("\n", i)
            i = n if end < 0 else end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += source.count("\n", i, end)
            i = end
        elif c.isdigit() or (c == "." and i + 1 < n and source[i + 1].isdigit()):
            # A number, with digit separators (1'000) and exponent signs.
            i += 1
            while i < n:
                if source[i].isalnum() or source[i] in "._":
                    i += 1
                elif source[i] == "'" and i + 1 < n and source[i + 1].isalnum():
                    i += 2
                elif source[i] in "+-" and source[i - 1] in "eEpP":
                    i += 1
                else:
                    break
        elif c.isalpha() or c == "_":
            start = i
            while i < n and (source[i].isalnum() or source[i] == "_"):
                i += 1
            word = source[start:i]
            if i < n and source[i] == '"' and word.endswith("R") and word[:-1] in PREFIXES:
                end = raw_end(source, i)
                found.append((line, source[start:end]))
                line += source.count("\n", start, end)
                i = end
            elif i < n and source[i] in "\"'" and word in PREFIXES:
                end = quoted_end(source, i)
                found.append((line, source[start:end]))
                i = end
        elif c in "\"'":
            end = quoted_end(source, i)
            found.append((line, source[i:end]))
            i = end
        else:
            i += 1
    return found


def quoted_end(source, i):
    """Where the literal opened by the quote at `i` ends (after its closing
    quote, or at the end of the line when it has none)."""
    quote = source[i]
    i += 1
    while i < len(source) and source[i] not in (quote, "\n"):
        i += 2 if source[i] == "\\" else 1
    return min(i + 1, len(source)) if i < len(source) and source[i] == quote else i


def raw_end(source, i):
    """Where the raw string R"delimiter(...)delimiter" whose quote is at `i` ends."""
    open_paren = source.find("(", i)
    if open_paren < 0:
        return len(source)
    close = ")" + source[i + 1 : open_paren] + '"'
    end = source.find(close, open_paren)
    return len(source) if end < 0 else end + len(close)


def checked_files(root):
    """The product's C++ files below `root`, as paths relative to it with '/'."""
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        keep = []
        for name in sorted(subfolders):
            path = name if relative == "." else relative + "/" + name
            hidden = name.startswith(".")
            build = os.path.exists(os.path.join(folder, name, "CMakeCache.txt"))
            if not (hidden or build or path in TEST_FOLDERS):
                keep.append(name)
        subfolders[:] = keep
        for name in sorted(files):
            path = name if relative == "." else relative + "/" + name
            if name.endswith(CPP_SUFFIXES) and not name.endswith("_test.cc") and path not in TEXT_UNITS:
                yield path


def check(root):
    """Every literal with a character that is not ASCII, as "FILE:LINE: LITERAL"."""
    problems = []
    for path in checked_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            source = f.read()
        for line, text in literals(source):
            if any(ord(ch) > 0x7F for ch in text):
                problems.append(f"{path}:{line}: {text}")
    return problems


# The planted tree of the self-test: each file, and the lines of it where a
# literal must be found.
PLANTED = {
    # Found: a plain literal, the second of two on a line, raw strings (one
    # over two lines), wide and UTF-8 prefixes, a character literal, and
    # literals after a number with digit separators, after "//" inside a
    # string and after an escaped quote.
    "conversion/run.cc": (
        'const char* a = "終 了";\n'  # 1
        'f("ok", "保存");\n'  # 2
        'auto r = R"(参照)";\n'  # 3
        'auto s = u8R"x(one\n'  # 4
        'two 実行)x";\n'  # 5
        "auto w = L'あ';\n"  # 6
        "int k = 1'000; auto t = \"…\";\n"  # 7
        'g("http://x", "ほか");\n'  # 8
        'h("\\"", "件");\n'  # 9
        'auto u = U"β";\n',  # 10
        {1, 2, 3, 4, 6, 7, 8, 9, 10},
    ),
    # Not found: comments (also with quotes in them), ASCII literals, escaped
    # bytes, a comment after a number with a digit separator, and one after
    # a raw string that holds a quote.
    "frontend/window.cc": (
        '// the caption "参照..." in a comment\n'
        '/* "実行!!" over\n two lines */ int x = 0;\n'
        'const char* b = "ascii \\xEF\\xBF\\xBD";\n'
        "int m = 0x1'FF; // 'x' 日本\n"
        "/* a */ int y; /* 保存 */\n"
        'auto q = R"x(")x"; // 保存 "q"\n',
        set(),
    ),
    # Not checked: the text units, tests, fuzz targets, a build tree and
    # files that are not C++.
    "conversion/problem_text.cc": ('const char k[] = "終 了";\n', set()),
    "cli/cli_text.h": ('inline const char k[] = "使い方";\n', set()),
    "frontend/window_text.cc": ('const char k[] = "参照...";\n', set()),
    "cli/convert_cli_test.cc": ('EXPECT_EQ(x, "使い方");\n', set()),
    "tests/e2e.cc": ('auto e = "日本";\n', set()),
    "fuzz/fuzz_run.cc": ('auto e = "日本";\n', set()),
    "build/native/CMakeCache.txt": ("", set()),
    "build/native/generated/version.h": ('#define V "1.00β"\n', set()),
    "README.md": ('"日本"\n', set()),
    # A header and a C++ template are checked as well.
    "platform/p.h": ('#define X "日本"\n', {1}),
    "cmake/version.h.in": ('#define V "@V@β"\n', {1}),
}


def self_test():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for path, (content, _) in PLANTED.items():
            full = os.path.join(root, *path.split("/"))
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(content)
        found = {}
        for problem in check(root):
            path, line, _ = problem.split(":", 2)
            found.setdefault(path, set()).add(int(line))
        for path, (_, expected) in PLANTED.items():
            if found.get(path, set()) != expected:
                failures.append(f"{path}: found on lines {sorted(found.get(path, set()))}, "
                                f"expected {sorted(expected)}")
    for failure in failures:
        print(f"self-test: {failure}", file=sys.stderr)
    print(f"self-test: {'failed' if failures else 'passed'}")
    return 1 if failures else 0


def main(args):
    if args == ["--self-test"]:
        return self_test()
    if len(args) != 1 or not os.path.isdir(args[0]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(args[0])
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} literal(s) with text outside the text units "
              f"({', '.join(sorted(TEXT_UNITS))})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
