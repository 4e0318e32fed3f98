// Reading the folder list and naming the entries' output folders
// (see folder_list.h).
#include "conversion/folder_list.h"

#include <cstdint>
#include <limits>

#include "common/routines.h"

namespace vellport {

namespace {

// A parent value that names no slot: stored for numbers outside 16 bits, so a
// huge value can never wrap around to a real slot or to -1.
constexpr int16_t kNoSuchSlot = std::numeric_limits<int16_t>::min();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
  std::string line;
  ReadStatus status;
  while ((status = lines.ReadLine(line)) == ReadStatus::kLine) {
    if (MatchKey(line, "name=")) {
      if (result.count == kMaxEntries) {
        beyondTable = true;
        ++result.notRead;
        continue;
      }
      FolderEntry& entry = table[++result.count];
      entry.Undecodable = !decoder.Decode(line, entry.Name);
      if (entry.Undecodable) entry.Name = line;
      entry.Parent = 0;  // every entry starts unlinked until its "oya=" line
    } else if (MatchKey(line, "no=")) {
      // WebAuto's own number; positions in the list are what parents refer to.
    } else if (MatchKey(line, "oya=")) {
      if (beyondTable) continue;
      bool fits = true;
      const int16_t value = ParseListNumber(line, fits);
      table[result.count].Parent = fits ? value : kNoSuchSlot;
    }
  }
  if (status == ReadStatus::kError) {
    result.ok = false;
    result.error = lines.error();
  }
  return result;
}

FolderListRead ReadFolderList(FileSystem& fs, EntryTable& table, const std::string& listPath,
                              NameDecoder& decoder) {
  std::unique_ptr<LineReader> reader;
  if (FsResult opened = fs.OpenForRead(listPath, reader); !opened.ok()) {
    FolderListRead result;
    result.ok = false;
    result.error = opened;
    return result;
  }
  return ReadFolderList(table, *reader, decoder);
}

namespace {

// Decodes the UTF-8 sequence at `i` into `cp` and moves `i` past it. Native
// text is valid UTF-8; a stray byte is taken as a code point of its own.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + length > s.size()) length = 1;
  char32_t cp = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += length;
  return cp;
}

bool IsReservedDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper(base);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 &&
         (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) && upper[3] >= '1' &&
         upper[3] <= '9';
}

}  // namespace

NameFault CheckEntryName(const FolderEntry& entry) {
  if (entry.Undecodable) return NameFault::kUndecodable;
  const std::string_view name = entry.Name;
  for (std::size_t i = 0; i < name.size();) {
    const char32_t cp = NextCodePoint(name, i);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return NameFault::kControlChar;
    if (std::u32string_view(U"\\/:*?\"<>|").find(cp) != std::u32string_view::npos) {
      return NameFault::kForbiddenChar;
    }
  }
  if (name == "." || name == "..") return NameFault::kDotName;
  if (IsReservedDeviceName(name)) return NameFault::kReservedName;
  return NameFault::kNone;
}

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
