// Reading the folder list and naming the entries' output folders
// (see folder_list.h).
#include "conversion/folder_list.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "common/routines.h"
#include "conversion/problem_text.h"
#include "platform/ascii_case.h"

namespace vellport {

namespace {

// A parent value that names no slot: stored for numbers outside 16 bits, so a
// huge value can never wrap around to a real slot or to -1.
constexpr int16_t kNoSuchSlot = std::numeric_limits<int16_t>::min();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends `b` as "\xNN", two upper-case hexadecimal digits.
void AppendHex(std::string& shown, unsigned char b) {
  char digits[2] = {'0', '0'};
  std::to_chars(b < 0x10 ? digits + 1 : digits, digits + 2, b, 16);
  shown += "\\x";
  shown += AsciiUpper(digits[0]);
  shown += AsciiUpper(digits[1]);
}

// `bytes` (not decoded) made safe to show into `shown`: printable ASCII as it
// is, every other byte as \xNN; at most kMaxParentText bytes, then
// text::kCutMark.
void ShowBytes(std::string_view bytes, std::string& shown) {
  shown.clear();
  const std::size_t kept = std::min(bytes.size(), kMaxParentText);
  for (std::size_t i = 0; i < kept; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x20 && b < 0x7F) {
      shown += static_cast<char>(b);
    } else {
      AppendHex(shown, b);
    }
  }
  if (kept < bytes.size()) shown += text::kCutMark;
}

}  // namespace

int16_t ParseListNumber(std::string_view text, bool& fits) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The whole part saturates far beyond 16 bits; only whether it fits matters.
  constexpr int64_t kSaturated = 1'000'000;
  int64_t whole = 0;
  bool anyDigit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    anyDigit = true;
    if (whole < kSaturated) whole = whole * 10 + (text[i] - '0');
  }
  // The fraction only decides the rounding: below, at or above one half.
  int fractionVsHalf = -1;  // -1 below, 0 exactly half, 1 above
  if (i < text.size() && text[i] == '.') {
    ++i;
    bool first = true;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      anyDigit = true;
      const int d = text[i] - '0';
      if (first) {
        fractionVsHalf = d > 5 ? 1 : (d == 5 ? 0 : -1);
        first = false;
      } else if (fractionVsHalf == 0 && d != 0) {
        fractionVsHalf = 1;
      }
    }
  }
  fits = true;
  if (!anyDigit) return 0;
  if (fractionVsHalf > 0 || (fractionVsHalf == 0 && whole % 2 == 1)) ++whole;
  const int64_t value = negative ? -whole : whole;
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    fits = false;
    return 0;
  }
  return static_cast<int16_t>(value);
}

FolderListRead ReadFolderList(EntryTable& table, LineReader& lines, NameDecoder& decoder) {
  FolderListRead result;
  bool beyondTable = false;  // the current entry is one after the hundredth
  std::string_view line;     // valid until the next read
  ReadStatus status;
  while ((status = lines.ReadLine(line)) == ReadStatus::kLine) {
    if (MatchKey(line, "name=")) {
      if (result.count == kMaxEntries) {
        beyondTable = true;
        ++result.notRead;
        continue;
      }
      FolderEntry& entry = table[++result.count];
      entry.NameBytes.assign(line);
      entry.Undecodable = !decoder.Decode(line, entry.Name);
      if (entry.Undecodable) entry.Name.assign(line);
      entry.Parent = 0;  // every entry starts unlinked until its "oya=" line
      entry.ParentText.clear();
      entry.HasParentLine = false;
    } else if (MatchKey(line, "no=")) {
      // WebAuto's own number; positions in the list are what parents refer to.
    } else if (MatchKey(line, "oya=")) {
      if (beyondTable) continue;
      bool fits = true;
      const int16_t value = ParseListNumber(line, fits);
      FolderEntry& entry = table[result.count];
      entry.Parent = fits ? value : kNoSuchSlot;
      ShowBytes(line, entry.ParentText);
      entry.HasParentLine = true;
    }
  }
  if (status == ReadStatus::kError) result.error = lines.error();
  return result;
}

FolderListRead ReadFolderList(FileSystem& fs, EntryTable& table, const std::string& listPath,
                              NameDecoder& decoder) {
  std::unique_ptr<LineReader> reader;
  if (FsResult opened = fs.OpenForRead(listPath, reader); !opened.ok()) {
    FolderListRead result;
    result.error = opened;
    return result;
  }
  return ReadFolderList(table, *reader, decoder);
}

std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto b = static_cast<unsigned char>(text[0]);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  // The range of the second byte rules out overlong forms, surrogates and
  // code points beyond U+10FFFF; later bytes are 80..BF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x80 || c > 0xBF) return 0;
  }
  return length;
}

namespace {

// Marks a byte that does not start a valid UTF-8 sequence.
constexpr char32_t kNotText = 0xFFFFFFFF;

// Reads the UTF-8 sequence at `s[i]`, returns its code point and moves `i`
// past it. A byte that does not start a valid sequence (a stray continuation
// byte, a lead byte not followed by its continuation bytes, an overlong form,
// a surrogate, beyond U+10FFFF) gives kNotText and moves `i` by that one byte
// only, so the bytes after it are read as characters of their own.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const std::size_t length = Utf8SequenceLength(s.substr(i));
  if (length == 0) {
    ++i;
    return kNotText;
  }
  const auto b = static_cast<unsigned char>(s[i]);
  char32_t cp = length == 1 ? b : b & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  i += length;
  return cp;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

bool IsReservedDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string upper = AsciiUpper(base);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return true;
  }
  if (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0) return false;
  const std::string_view digit = std::string_view(upper).substr(3);
  if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
  // Windows counts the superscript digits one to three as digits too.
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

NameFault CheckEntryName(const FolderEntry& entry) {
  if (entry.Undecodable) return NameFault::kUndecodable;
  const std::string_view name = entry.Name;
  // A decoder may let through bytes that are no text (glibc's UTF-8 passes
  // code points beyond U+10FFFF); the whole name must be valid UTF-8 first.
  for (std::size_t i = 0; i < name.size();) {
    if (NextCodePoint(name, i) == kNotText) return NameFault::kUndecodable;
  }
  for (std::size_t i = 0; i < name.size();) {
    const char32_t cp = NextCodePoint(name, i);
    if (IsControl(cp)) return NameFault::kControlChar;
    if (std::u32string_view(U"\\/:*?\"<>|").find(cp) != std::u32string_view::npos) {
      return NameFault::kForbiddenChar;
    }
  }
  if (name == "." || name == "..") return NameFault::kDotName;
  if (IsReservedDeviceName(name)) return NameFault::kReservedName;
  return NameFault::kNone;
}

namespace {

// `name` made safe to show; with `undecodable`, every byte from 0x80 on is
// no text either.
std::string Shown(std::string_view name, bool undecodable) {
  std::string shown;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t start = i;
    const char32_t cp = NextCodePoint(name, i);
    const bool text = !(undecodable && cp >= 0x80) && cp != kNotText && !IsControl(cp);
    if (text) {
      shown.append(name.substr(start, i - start));
    } else {
      for (std::size_t k = start; k < i; ++k) AppendHex(shown, static_cast<unsigned char>(name[k]));
    }
  }
  return shown;
}

}  // namespace

bool NameIsNoText(const FolderEntry& entry) {
  if (entry.Undecodable) return true;
  const std::string_view name = entry.Name;
  for (std::size_t i = 0; i < name.size();) {
    const char32_t cp = NextCodePoint(name, i);
    if (cp == kNotText || IsControl(cp)) return true;
  }
  return false;
}

std::string ShownName(const FolderEntry& entry) {
  if (!NameIsNoText(entry)) return entry.Name;
  // What the decoder made of it is no text to show (a wrong encoding turns
  // CP932's lead bytes into C1 controls): the bytes the list holds are.
  return Shown(entry.NameBytes, /*undecodable=*/true);
}

std::string ShownText(std::string_view text) { return Shown(text, false); }

ParentLinks ResolveParents(const EntryTable& table, int16_t n,
                           const std::array<bool, kMaxEntries + 1>& usable) {
  ParentLinks links;
  links.parent.fill(-1);
  for (int k = 1; k <= n; ++k) {
    if (!usable[k]) continue;
    const int16_t p = table[k].Parent;
    if (p >= 1 && p <= n && usable[p]) {
      links.parent[k] = p;
    } else if (p != -1) {
      links.movedToTop[k] = true;
    }
  }
  // An entry on a cycle of links reaches itself again within n steps; every
  // member of every cycle is found before any link is cut.
  std::array<bool, kMaxEntries + 1> onCycle{};
  for (int k = 1; k <= n; ++k) {
    int j = links.parent[k];
    for (int step = 0; step < n && j > 0 && j != k; ++step) j = links.parent[j];
    onCycle[k] = j == k;
  }
  for (int k = 1; k <= n; ++k) {
    if (!onCycle[k]) continue;
    links.parent[k] = -1;
    links.movedToTop[k] = true;
  }
  return links;
}

std::string EntryFolderName(const EntryTable& table, int16_t k) {
  std::string name = table[k].Name;
  // Windows drops trailing dots and blanks from a folder name; dropping them
  // here makes the same tree on every platform.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  const int number = k % 100;
  std::string folder;
  folder += static_cast<char>('0' + number / 10);
  folder += static_cast<char>('0' + number % 10);
  folder += '-';
  return folder + name;
}

std::string EntryFolderPath(const EntryTable& table, const ParentLinks& links, int16_t k,
                            char sep) {
  std::string path;
  // Links are free of cycles, so the walk to the top ends within 100 steps.
  for (int16_t j = k; j > 0; j = links.parent[j]) {
    path.insert(0, sep + EntryFolderName(table, j));
  }
  return path;
}

}  // namespace vellport
