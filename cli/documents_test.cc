// The documents of vellport-convert agree with the program: the README, both
// manual pages and the user guide quote the encoding names of the table that
// the help, the hint, the completion and the Windows build use, in its order;
// every name they give after --encoding is one the table has; the user
// guide's synopsis is the one of --help; and the README's line of an
// interrupted run is the program's. The documents are read from the
// source tree (VELLPORT_SOURCE_DIR, set by CMake).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_text.h"
#include "conversion/problem_text.h"
#include "platform/encoding_names.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

std::string Source(const char* path) {
  const std::string bytes =
      fakes::ReadBytes(fakes::FromUtf8(std::string(VELLPORT_SOURCE_DIR) + "/" + path));
  EXPECT_FALSE(bytes.empty()) << path << " cannot be read";
  return bytes;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The words of a macro line's arguments, double quotes taken as groff takes
// them.
std::vector<std::string> MacroArguments(std::string_view rest) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    if (rest[i] == '"') {
      const std::size_t end = rest.find('"', i + 1);
      word = rest.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
      i = end == std::string_view::npos ? rest.size() : end + 1;
    } else {
      const std::size_t end = std::min(rest.find(' ', i), rest.size());
      word = rest.substr(i, end - i);
      i = end;
    }
    words.push_back(word);
  }
  return words;
}

// A manual page's text roughly as a reader sees it, on one line: comments and
// requests dropped, the words of the font macros joined as groff joins them
// (.B and .I with blanks, .BR and the other alternating ones without), lines
// ending in \c joined without one, the escapes of a hyphen, an unpaddable
// blank and the font changes undone.
std::string RoffText(const std::string& page) {
  std::string text;
  for (std::string line : fakes::Lines(page)) {
    if (line.starts_with('.')) {
      const std::size_t space = std::min(line.find(' '), line.size());
      const std::string macro = line.substr(1, space - 1);
      const std::vector<std::string> words =
          MacroArguments(std::string_view(line).substr(std::min(space + 1, line.size())));
      const bool alternating =
          macro.size() == 2 && macro.find_first_not_of("BIR") == std::string::npos;
      if (macro != "B" && macro != "I" && !alternating) continue;
      line.clear();
      for (const std::string& word : words) {
        if (!line.empty() && !alternating) line += ' ';
        line += word;
      }
    }
    text += line + ' ';
  }
  ReplaceAll(text, "\\c ", "");
  ReplaceAll(text, "\\-", "-");
  ReplaceAll(text, "\\ ", " ");
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) ReplaceAll(text, font, "");
  return text;
}

// The lines of `text` with their leading blanks dropped.
std::vector<std::string> TrimmedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : fakes::Lines(text)) {
    lines.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
  }
  return lines;
}

// A plain document on one line, each line's leading blanks dropped.
std::string PlainText(const std::string& document) {
  std::string text;
  for (const std::string& line : TrimmedLines(document)) text += line + ' ';
  return text;
}

std::string RegexEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view(".^$|()[]{}*+?\\-").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The names of `kind` in the table's order as a document may quote them:
// between two names a comma (ASCII or Japanese) or "or", "and", "または",
// "や"; a prefix followed by "nnnn" or the example's number.
std::regex QuoteOf(EncodingNameKind kind) {
  const std::string separator =
      "(?:\\s*(?:,|、)\\s*(?:or\\s+|and\\s+)?|\\s+(?:or|and)\\s+|\\s*(?:または|や)\\s*)";
  std::string pattern;
  for (const EncodingName& row : EncodingNameTable()) {
    if (row.kind != kind) continue;
    if (!pattern.empty()) pattern += separator;
    pattern += RegexEscaped(row.name);
    if (kind == EncodingNameKind::kCodePagePrefix) {
      pattern += "(?:nnnn|" + std::string(kExampleCodePage) + ")";
    }
  }
  return std::regex("(?:^|[^A-Za-z0-9_-])" + pattern + "(?![A-Za-z0-9_-])");
}

struct Document {
  const char* path;
  std::string text;  // on one line
};

std::vector<Document> Documents() {
  return {
      {"README.md", PlainText(Source("README.md"))},
      {"cli/vellport-convert.1.in", RoffText(Source("cli/vellport-convert.1.in"))},
      {"cli/vellport-convert.ja.1.in", RoffText(Source("cli/vellport-convert.ja.1.in"))},
      {"docs/ユーザーガイド.txt", PlainText(Source("docs/ユーザーガイド.txt"))},
  };
}

TEST(DocumentsTest, QuoteTheEncodingNamesOfTheTableInItsOrder) {
  struct List {
    const char* what;
    EncodingNameKind kind;
  } lists[] = {
      {"the usual names", EncodingNameKind::kUsual},
      {"the Windows build's other names", EncodingNameKind::kOther},
      {"the prefixes of a code page's number", EncodingNameKind::kCodePagePrefix},
  };
  for (const Document& document : Documents()) {
    for (const List& list : lists) {
      SCOPED_TRACE(std::string(document.path) + ": " + list.what);
      EXPECT_TRUE(std::regex_search(document.text, QuoteOf(list.kind)))
          << JoinedEncodingNames(list.kind, ", ", "nnnn") << " is not quoted in order";
    }
  }
}

bool IsTableName(const std::string& value) {
  std::string upper = value;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const EncodingName& row : EncodingNameTable()) {
    if (row.kind != EncodingNameKind::kCodePagePrefix) {
      if (upper == row.name) return true;
    } else if (upper.size() > row.name.size() && upper.starts_with(row.name) &&
               upper.find_first_not_of("0123456789", row.name.size()) == std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(DocumentsTest, EveryNameGivenAfterEncodingIsInTheTable) {
  const std::regex given("--encoding(?:=|\\s+)([A-Za-z0-9][A-Za-z0-9_-]*)");
  for (const Document& document : Documents()) {
    SCOPED_TRACE(document.path);
    int names = 0;
    for (std::sregex_iterator it(document.text.begin(), document.text.end(), given), end; it != end;
         ++it) {
      const std::string value = (*it)[1];
      if (value == "NAME") continue;  // the placeholder of the synopsis
      ++names;
      EXPECT_TRUE(IsTableName(value)) << value;
    }
    // The check itself finds what it looks for: CP932 in the guide, UTF-8 in
    // the others' examples.
    EXPECT_GT(names, 0);
  }
}

// Where a document names what the progress shows last, it is the program's
// own text; and no manual page gives a mail address, as none reaches anyone.
TEST(DocumentsTest, TheFinishedTextIsTheProgramsAndNoPageGivesAnAddress) {
  for (const Document& document : Documents()) {
    SCOPED_TRACE(document.path);
    EXPECT_NE(document.text.find(text::kFinishedText), std::string::npos);
  }
  for (const char* page : {"cli/vellport-convert.1.in", "cli/vellport-convert.ja.1.in"}) {
    SCOPED_TRACE(page);
    const std::string source = Source(page);
    EXPECT_EQ(source.find(".MT "), std::string::npos);
    EXPECT_EQ(source.find("@VELLPORT_MAINTAINER_EMAIL@"), std::string::npos);
  }
}

// The user guide shows the synopsis of --help, one line each, and it is the
// first command line of vellport-convert the guide shows (a line that is the
// program's name, with or without ".exe", then an argument).
TEST(DocumentsTest, TheUserGuidesSynopsisIsTheOneOfHelp) {
  const std::string usage = cli_text::Usage();
  const std::vector<std::string> synopsis = TrimmedLines(usage.substr(0, usage.find("\n\n")));
  ASSERT_GE(synopsis.size(), 2u);
  const std::vector<std::string> guide = TrimmedLines(Source("docs/ユーザーガイド.txt"));
  const auto found = std::search(guide.begin(), guide.end(), synopsis.begin(), synopsis.end());
  EXPECT_NE(found, guide.end()) << "the guide does not show, one line each:\n"
                                << usage.substr(0, usage.find("\n\n"));
  const std::regex command("^(?:使い方: )?vellport-convert(?:\\.exe)? +(?:\\[|-|[A-Za-z]:)");
  const auto first = std::find_if(guide.begin(), guide.end(), [&](const std::string& line) {
    return std::regex_search(line, command);
  });
  EXPECT_EQ(first, found) << "the first command line is " << (first == guide.end() ? "" : *first);
}

TEST(DocumentsTest, TheReadmeShowsTheLineOfAnInterruptedRunAsTheProgramSaysIt) {
  const std::vector<std::string> readme = TrimmedLines(Source("README.md"));
  const std::string line = cli_text::ErrorLine(cli_text::InterruptedRun(12, false));
  EXPECT_NE(std::find(readme.begin(), readme.end(), line), readme.end())
      << "the README does not show, as a line of its own:\n"
      << line;
}

}  // namespace
}  // namespace vellport
