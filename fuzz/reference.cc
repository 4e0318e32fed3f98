// The reference models of the fuzz targets (see reference.h).
#include "fuzz/reference.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace vellport::fuzz {

void Fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property violated: %s\n", file, line, what);
  std::abort();
}

// A CR is collected like any other byte and taken off only when the LF arrives, so "a\r\r\n" gives
// "a\r" and a final "a\r" without an LF keeps its CR.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') {
      current += bytes[i];
      continue;
    }
    if (!current.empty() && current.back() == '\r') current.pop_back();
    lines.push_back(current);
    current.clear();
  }
  // Bytes after the last LF are one more line; nothing after it is none.
  if (!bytes.empty() && bytes.back() != '\n') lines.push_back(current);
  return lines;
}

namespace {

// Decodes the code points of well-formed UTF-8 (checked by IsValidUtf8).
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte alone settles the length here, which holds only because the caller has already
    // refused malformed input; a stray continuation byte would be taken for a two-byte lead.
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The shift leaves just the payload bits of the lead byte: for E2 82 AC the mask is 0x0F,
    // giving 2, then 0x82, then 0x20AC.
    char32_t cp = length == 1 ? b : b & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    points.push_back(cp);
    i += length;
  }
  return points;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares two decimal magnitudes without leading zeros.
int CompareMagnitude(const std::string& a, const std::string& b) {
  // Without leading zeros the longer number is the larger one, and at equal length text order is
  // numeric order, so numbers of any length compare without overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

// Adds one to a decimal magnitude.
std::string PlusOne(std::string digits) {
  // The index is signed so that it can run below zero when every digit was a 9: "199" becomes
  // "200", "99" becomes "00" and then "100", and "" (zero) becomes "1".
  int i = static_cast<int>(digits.size()) - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i < 0) return "1" + digits;
  ++digits[i];
  return digits;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int length;
    char32_t min;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      // C0 and C1 are not accepted as lead bytes because they could only begin overlong forms of
      // ASCII.
      length = 2, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, min = 0x10000;
    } else {
      return false;
    }
    // This must come before the loop below, which reads the continuation bytes without checking
    // the end.
    if (i + length > s.size()) return false;
    char32_t cp = b & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Catches what the lead byte ranges let through: E0 80 80 decodes to 0, below its minimum
    // 0x800, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Works on the digits as text and converts only at the end, so a number of any length can be
// rounded and range-checked without overflow.
ListNumber ReadListNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string whole;
  std::string fraction;
  while (i < text.size() && IsDigit(text[i])) whole += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) fraction += text[i++];
  }
  if (whole.empty() && fraction.empty()) return {true, 0};

  // The magnitude without leading zeros ("" is zero).
  std::string magnitude = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
  // The fraction against one half: "5" then only zeros is exactly half.
  int vsHalf = -1;
  if (!fraction.empty() && fraction[0] > '5') vsHalf = 1;
  if (!fraction.empty() && fraction[0] == '5') {
    // "5" and "500" are exact ties, while "5001" is above one half.
    vsHalf = fraction.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
  }
  // Only a tie looks at this: "1.5" goes up to 2, "2.5" stays 2, and ".5" stays 0 because an empty
  // magnitude counts as even.
  const bool odd = !magnitude.empty() && (magnitude.back() - '0') % 2 == 1;
  if (vsHalf > 0 || (vsHalf == 0 && odd)) magnitude = PlusOne(magnitude);
  if (magnitude.empty()) return {true, 0};
  // The range is checked after rounding: "32767.5" rounds to 32768 and does not fit, while
  // "-32768.5" is a tie on an even number, stays -32768 and fits.
  if (CompareMagnitude(magnitude, negative ? "32768" : "32767") > 0) return {false, 0};
  const int value = std::atoi(magnitude.c_str());
  return {true, negative ? -value : value};
}

unsigned NameFaults(std::string_view name, bool undecodable) {
  auto bit = [](NameFault fault) { return 1u << static_cast<int>(fault); };
  // Returns at once because CodePoints needs well-formed input; the undecodable bit therefore
  // never comes together with another, and EncodingNoticeModel compares for exactly that value.
  if (undecodable || !IsValidUtf8(name)) return bit(NameFault::kUndecodable);
  unsigned faults = 0;
  for (const char32_t cp : CodePoints(name)) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) faults |= bit(NameFault::kControlChar);
    if (std::u32string_view(U"\\/:*?\"<>|").find(cp) != std::u32string_view::npos) {
      faults |= bit(NameFault::kForbiddenChar);
    }
  }
  if (name == "." || name == "..") faults |= bit(NameFault::kDotName);
  // A device name is what comes before the first dot, trailing blanks
  // dropped, in any case.
  std::string device(name.substr(0, name.find('.')));
  while (!device.empty() && device.back() == ' ') device.pop_back();
  // The cast to unsigned char matters, since toupper is undefined for the negative values a plain
  // char can have. By now "nul .txt" has been cut to "nul", which becomes "NUL".
  for (char& c : device) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool reserved = device == "CON" || device == "PRN" || device == "AUX" || device == "NUL" ||
                  device == "CONIN$" || device == "CONOUT$";
  // COM and LPT with 1 to 9, or with a superscript 1, 2 or 3 (UTF-8 C2 B9, B2, B3).
  for (const std::string digit :
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"}) {
    reserved = reserved || device == "COM" + digit || device == "LPT" + digit;
  }
  if (reserved) faults |= bit(NameFault::kReservedName);
  return faults;
}

ListModel ReadListModel(std::string_view content) {
  ListModel model;
  for (const std::string& line : SplitLines(content)) {
    const std::string_view text = line;
    if (text.starts_with("name=")) {
      model.entries.push_back({std::string(text.substr(5)), 0, {}, false});
    } else if (text.starts_with("oya=")) {
      const ListNumber number = ReadListNumber(text.substr(4));
      // kNoSlot lies outside the 16-bit range, so it cannot be confused with a number that was
      // read.
      const int parent = number.fits ? number.value : kNoSlot;
      if (model.entries.empty()) {
        model.slot0ParentSet = true;
        model.slot0Parent = parent;
        model.slot0ParentText = text.substr(4);
      } else {
        model.entries.back().parent = parent;
        model.entries.back().parentText = text.substr(4);
        model.entries.back().parentLine = true;
      }
    }
  }
  return model;
}

// Works in two passes: the links are all fixed first and cycles are then looked for in those uncut
// links, so every member of a cycle is cut whatever the slot order.
ParentModel ResolveParentModel(const std::vector<int>& parents,
                               const std::array<bool, kMaxEntries + 1>& usable, int n) {
  // The links that name a usable slot in the list, before cycles are cut.
  std::array<int, kMaxEntries + 1> link{};
  link.fill(-1);
  for (int k = 1; k <= n; ++k) {
    const int p = parents[k];
    if (usable[k] && p >= 1 && p <= n && usable[p]) link[k] = p;
  }
  ParentModel model;
  model.parent.fill(-1);
  for (int k = 1; k <= n; ++k) {
    if (!usable[k]) continue;
    // k is on a cycle when walking its links comes back to k.
    std::array<bool, kMaxEntries + 1> seen{};
    int j = link[k];
    // `seen` ends the walk when k merely leads into a cycle. With links 1 to 2, 2 to 3 and 3 to 2,
    // slot 1 keeps parent 2, while 2 and 3 come back to themselves and get -1.
    while (j > 0 && j != k && !seen[j]) {
      seen[j] = true;
      j = link[j];
    }
    model.parent[k] = j == k ? -1 : link[k];
    // Parent 0, the value of an entry without an "oya=" line, counts as moved too, because only -1
    // asks for the top level.
    model.movedToTop[k] = parents[k] != -1 && model.parent[k] == -1;
  }
  return model;
}

std::string FolderPathModel(const std::vector<std::string>& names, const ParentModel& links, int k,
                            char sep) {
  std::vector<int> chain;
  // Ends only because `links` has no cycles left; each parent goes in front, so the chain runs
  // from the top down to k.
  for (int j = k; j > 0; j = links.parent[j]) chain.insert(chain.begin(), j);
  std::string path;
  for (const int j : chain) {
    std::string name = names[j];
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", j % 100);
    // With '/' as `sep`, slot 12 named "B" below slot 3 named "A. " gives "/03-A/12-B".
    path += sep + std::string(digits) + "-" + name;
  }
  return path;
}

PlanModel PlanListModel(const ListModel& list) {
  PlanModel plan;
  plan.n = std::min(static_cast<int>(list.entries.size()), static_cast<int>(kMaxEntries));
  // Index 0 is filler, so that slot k sits at index k while its entry is at k - 1 in the list.
  plan.names.resize(plan.n + 1);
  plan.parents.resize(plan.n + 1, 0);
  for (int k = 1; k <= plan.n; ++k) {
    plan.names[k] = list.entries[k - 1].bytes;
    plan.parents[k] = list.entries[k - 1].parent;
    const bool undecodable = plan.names[k].find('\xFF') != std::string::npos;
    plan.usable[k] = NameFaults(plan.names[k], undecodable) == 0;
  }
  // Needs `usable` complete for all slots, since an entry may name a parent that comes later in
  // the list.
  plan.links = ResolveParentModel(plan.parents, plan.usable, plan.n);
  return plan;
}

std::vector<BookmarkModel> BookmarksModel(std::string_view bookmarks, int linesRead) {
  std::vector<BookmarkModel> found;
  BookmarkModel open;
  std::vector<std::string> lines = SplitLines(bookmarks);
  // Equality still fails, because after the last line one more read is needed to find the end.
  const bool fails = linesRead >= 0 && static_cast<std::size_t>(linesRead) <= lines.size();
  const bool lastUnended = !bookmarks.empty() && bookmarks.back() != '\n';
  // For "name=A\nURL=B" and `linesRead` 2, the second line goes too and no bookmark is found. The
  // count cannot drop below 0, since an unended last line means at least one line.
  if (fails && lastUnended && static_cast<std::size_t>(linesRead) == lines.size()) --linesRead;
  if (fails) lines.resize(linesRead);
  for (const std::string& line : lines) {
    if (line.starts_with("name=")) {
      if (!open.address.empty()) found.push_back(open);
      // Clears the address as well, so a title without a "URL=" line never inherits the previous
      // one.
      open = {line.substr(5), ""};
    } else if (line.starts_with("URL=")) {
      // An empty "URL=" erases an earlier address, and the bookmark is then dropped like one that
      // had none.
      open.address = line.substr(4);
    }
  }
  if (!fails && !open.address.empty()) found.push_back(open);
  return found;
}

std::string ItemFileModel(std::string_view bookmarks) {
  std::string items;
  for (const BookmarkModel& b : BookmarksModel(bookmarks)) {
    items += b.title + "\t" + b.address + "\r\n";
  }
  return items;
}

}  // namespace vellport::fuzz
