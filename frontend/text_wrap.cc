// Line breaking of the window's texts (see text_wrap.h).
#include "frontend/text_wrap.h"

#include <algorithm>
#include <cstddef>

#include "conversion/folder_list.h"

namespace vellport {
namespace {

// Characters by their UTF-8 bytes (written as escapes: these are marks, not
// texts the user reads).
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000
constexpr std::string_view kOpenQuote = "\xE3\x80\x8C";         // U+300C
constexpr std::string_view kCloseQuote = "\xE3\x80\x8D";        // U+300D
constexpr std::string_view kOpenTitle = "\xE3\x80\x8E";         // U+300E
constexpr std::string_view kCloseTitle = "\xE3\x80\x8F";        // U+300F
constexpr std::string_view kComma = "\xE3\x80\x81";             // U+3001
constexpr std::string_view kStop = "\xE3\x80\x82";              // U+3002

// Marks that close something: a line may break after them, never before.
constexpr std::string_view kClosing[] = {
    kComma,
    kStop,
    kCloseQuote,
    kCloseTitle,
    "\xEF\xBC\x8C",  // U+FF0C full-width comma
    "\xEF\xBC\x8E",  // U+FF0E full-width stop
    "\xEF\xBC\x89",  // U+FF09 full-width closing parenthesis
    "\xEF\xBC\x9A",  // U+FF1A full-width colon
    ")",
};
// Marks that open something: a line may break before them.
constexpr std::string_view kOpening[] = {kOpenQuote, kOpenTitle,
                                         "\xEF\xBC\x88",  // U+FF08 full-width opening parenthesis
                                         "("};
// Never at the start of a line either.
constexpr std::string_view kNotFirst[] = {":", ",", ".", ";", "!", "?"};

template <std::size_t N>
bool OneOf(std::string_view c, const std::string_view (&set)[N]) {
  return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

bool IsBlank(std::string_view c) { return c == " " || c == kIdeographicSpace; }
bool IsSeparator(std::string_view c) { return c == "\\" || c == "/"; }

// The characters of a line of text: a valid UTF-8 sequence each, or a byte.
std::vector<std::string_view> Characters(std::string_view line) {
  std::vector<std::string_view> chars;
  while (!line.empty()) {
    const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(line));
    chars.push_back(line.substr(0, length));
    line.remove_prefix(length);
  }
  return chars;
}

bool IsAsciiLetter(std::string_view c) {
  return c.size() == 1 && ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z'));
}
bool IsAsciiDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

// Whether an absolute path begins at `i`: "X:\", "X:/" or "\\", not inside
// a word.
bool PathStartsAt(const std::vector<std::string_view>& c, std::size_t i) {
  if (i > 0 && (IsAsciiLetter(c[i - 1]) || IsAsciiDigit(c[i - 1]))) return false;
  if (i + 2 < c.size() && IsAsciiLetter(c[i]) && c[i + 1] == ":" && IsSeparator(c[i + 2])) {
    return true;
  }
  return i + 1 < c.size() && c[i] == "\\" && c[i + 1] == "\\";
}

// Whether an absolute path that began before `i` has ended there.
bool PathEndsAt(const std::vector<std::string_view>& c, std::size_t i) {
  if (c[i] == ":" && i + 1 < c.size() && IsBlank(c[i + 1])) return true;
  return c[i] == kCloseQuote || c[i] == kComma || c[i] == kStop;
}

// Whether the whole line is one path: it holds a separator, and no sentence
// marks and no ": ", which no path holds.
bool LineIsAPath(const std::vector<std::string_view>& c) {
  bool separator = false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == kComma || c[i] == kStop) return false;
    if (c[i] == ":" && i + 1 < c.size() && IsBlank(c[i + 1])) return false;
    separator = separator || IsSeparator(c[i]);
  }
  return separator;
}

// For each character, the quoted name or path it lies in (numbered from 1
// in the line; 0 for none), where the line breaks only after a separator.
std::vector<int> KeptTogether(const std::vector<std::string_view>& c) {
  std::vector<int> span(c.size(), LineIsAPath(c) ? 1 : 0);
  int spans = 1;
  std::string_view closing;  // the quote's closing mark while inside one
  bool inPath = false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (!closing.empty()) {
      if (c[i] == closing) closing = {};
    } else if (c[i] == kOpenQuote || c[i] == kOpenTitle) {
      inPath = false;
      closing = c[i] == kOpenQuote ? kCloseQuote : kCloseTitle;
      ++spans;
    } else if (inPath && PathEndsAt(c, i)) {
      inPath = false;
      continue;
    } else if (!inPath && PathStartsAt(c, i)) {
      inPath = true;
      ++spans;
    } else if (!inPath) {
      continue;
    }
    span[i] = spans;
  }
  return span;
}

// Whether the line may break between characters i-1 and i.
bool MayBreakBefore(const std::vector<std::string_view>& c, const std::vector<int>& span,
                    std::size_t i) {
  const std::string_view before = c[i - 1];
  const std::string_view after = c[i];
  if (IsBlank(after) || OneOf(after, kClosing) || OneOf(after, kNotFirst)) return false;
  // After a separator, but not after the first or the second of the two
  // that begin a UNC path.
  if (IsSeparator(before)) return !IsSeparator(after) && !(i >= 2 && IsSeparator(c[i - 2]));
  if (span[i - 1] != 0 && span[i - 1] == span[i]) return false;
  return IsBlank(before) || OneOf(before, kClosing) || OneOf(after, kOpening);
}

// Appends to `lines` the longest starts of `text` that fit `width`, one
// character at least each, and returns what is left: it fits, or it is one
// character.
std::string BreakBetweenCharacters(std::string_view text, int width, const MeasureText& measure,
                                   std::vector<std::string>& lines) {
  while (measure(text) > width) {
    const std::vector<std::string_view> chars = Characters(text);
    std::size_t fits = chars[0].size();
    for (std::size_t k = 1, length = fits; k < chars.size(); ++k) {
      length += chars[k].size();
      if (measure(text.substr(0, length)) > width) break;
      fits = length;
    }
    if (fits == text.size()) break;
    lines.emplace_back(text.substr(0, fits));
    text.remove_prefix(fits);
  }
  return std::string(text);
}

// The parts of a line of its own between the places where it may break, in
// order.
std::vector<std::string_view> Parts(std::string_view line) {
  const std::vector<std::string_view> c = Characters(line);
  const std::vector<int> span = KeptTogether(c);
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < c.size(); at += c[i].size(), ++i) {
    if (i > 0 && MayBreakBefore(c, span, i)) {
      parts.push_back(line.substr(from, at - from));
      from = at;
    }
  }
  parts.push_back(line.substr(from));
  return parts;
}

// Breaks one line of its own (no "\n") into `lines`: each line takes the
// parts that fit; a part too wide for any line fills this one and the next.
void WrapLine(std::string_view line, int width, const MeasureText& measure,
              std::vector<std::string>& lines) {
  std::string current;
  for (std::string_view part : Parts(line)) {
    std::string joined = current + std::string(part);
    if (measure(joined) <= width) {
      current = std::move(joined);
    } else if (measure(part) <= width) {
      lines.push_back(std::move(current));
      current = std::string(part);
    } else {
      current = BreakBetweenCharacters(joined, width, measure, lines);
    }
  }
  lines.push_back(std::move(current));
}

}  // namespace

// A line may break after a blank, after 、 。 ， ． 」 』 ） ) and a path separator, and before
// 「 『 （ (, never before a blank or those closing marks, a colon, a comma or a stop. Inside 「…」
// and 『…』, inside an absolute path ("X:\" or "\\" up to ": ", 」, 、, 。 or the line's end) and
// in a line that is a path (it holds a separator and none of 、 。 ": ") it breaks only after a
// separator. Only a part with no such place that alone is wider than `width` is broken between
// characters. Blanks at a break stay at the end of the line; no character is dropped or added.
std::vector<std::string> WrapText(std::string_view text, int width, const MeasureText& measure) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    WrapLine(text.substr(0, end), width, measure, lines);
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace vellport
