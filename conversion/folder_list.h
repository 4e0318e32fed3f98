// WebAuto's folder list "webauto.wfd": reading it into the entry table, and
// deriving each entry's numbered output folder, nested like WebAuto's tree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {

/// One folder of the WebAuto tree.
struct FolderEntry {
  /// The text after "name=", decoded to native text. When it could not be
  /// decoded it holds the raw bytes and `Undecodable` is set.
  std::string Name;
  /// The text after "name=" as the list wrote it, not decoded.
  std::string NameBytes;
  /// Slot number of the parent entry; -1 marks a top-level entry.
  int16_t Parent = 0;
  bool Undecodable = false;
  /// The text after "oya=" as the list wrote it (empty until that line), made safe to show (\xNN)
  /// and cut at kMaxParentText bytes with "…": notices quote it, as `Parent` may be a stand-in.
  std::string ParentText;
  /// Set once the entry's "oya=" line has been read (an empty one included).
  bool HasParentLine = false;
};

/// The most bytes of an "oya=" text that `ParentText` keeps.
inline constexpr std::size_t kMaxParentText = 64;

inline constexpr int16_t kMaxEntries = 100;

/// Slots 0 to 100. A read fills slots 1..n in list order and leaves the rest
/// as they were; the table lives as long as its owner (the main window).
using EntryTable = std::array<FolderEntry, kMaxEntries + 1>;

struct FolderListRead {
  int16_t count = 0;  // entries placed in slots 1..count (0 to 100)
  int notRead = 0;    // entries after the hundredth, not placed anywhere
  FsResult error;     // why opening or reading failed; ok() when the whole list was read
};

/// Reads the folder list from `lines` into `table`: a "name=" line starts the next slot, an "oya="
/// line sets its Parent, ParentText and HasParentLine; other lines are ignored. Entries beyond the
/// hundredth only count in `notRead`.
FolderListRead ReadFolderList(EntryTable& table, LineReader& lines, NameDecoder& decoder);

/// Opens `listPath` and reads it as above; a failed open is returned in `error`.
FolderListRead ReadFolderList(FileSystem& fs, EntryTable& table, const std::string& listPath,
                              NameDecoder& decoder);

/// A number as the folder list writes it (blanks, sign, digits, fraction rounded half to even;
/// no digits give 0); `fits` is set false when the value is outside 16 bits.
int16_t ParseListNumber(std::string_view text, bool& fits);

/// Why an entry name cannot be used as one file-name component, either as
/// its bookmark file (name + ".wdt") or as its folder ("NN-" + name).
enum class NameFault {
  kNone,
  kUndecodable,    // not valid text in the data code page, or not valid UTF-8 once decoded
  kForbiddenChar,  // one of \ / : * ? " < > |
  kControlChar,    // U+0000-U+001F or U+007F-U+009F
  kDotName,        // "." or ".."
  kReservedName,   // a device name before the first dot (see CheckEntryName)
};

/// The name's fault, checked in this order: no valid UTF-8 text, the first control or forbidden
/// character, "." or "..", a Windows device name before the first dot (any case, blanks dropped).
NameFault CheckEntryName(const FolderEntry& entry);

/// The length in bytes (1 to 4) of the valid UTF-8 sequence at the start of `text`; 0 when it
/// starts with none (empty, stray, truncated, overlong, a surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text);

/// True when the name of `entry` is no text to show: not decoded, not valid
/// UTF-8 once decoded, or holding a control character.
bool NameIsNoText(const FolderEntry& entry);

/// An entry name made safe to show: a name that is text as it is, any other by the list's own
/// bytes (NameBytes), each byte that is no printable ASCII as \xNN.
std::string ShownName(const FolderEntry& entry);

/// Native text made safe to show as ShownName shows a decoded name: control
/// characters and bytes that are not valid UTF-8 appear as \xNN.
std::string ShownText(std::string_view text);

/// Effective parent of every slot 1..n: its Parent when that names a usable slot 1..n off any
/// cycle of parent links, else -1.
struct ParentLinks {
  std::array<int16_t, kMaxEntries + 1> parent{};
  /// Set for the entries placed at the top level by a broken or cyclic link.
  std::array<bool, kMaxEntries + 1> movedToTop{};
};

/// `usable[k]` is false for the entries skipped for their names, which are nobody's parent.
ParentLinks ResolveParents(const EntryTable& table, int16_t n,
                           const std::array<bool, kMaxEntries + 1>& usable);

/// The name of slot k's own folder: the last two digits of k ("00" for 100),
/// "-", and the name without trailing dots and blanks.
std::string EntryFolderName(const EntryTable& table, int16_t k);

/// The output folder of slot k below the base, separator first, none last: for News (1) >
/// Sport (2), slot 2 gives "\01-News\02-Sport".
std::string EntryFolderPath(const EntryTable& table, const ParentLinks& links, int16_t k, char sep);

}  // namespace vellport
