// Key matching and folder creation, shared by every reader and the conversion
// run: recognising a "key=value" line, and making sure every folder along a
// path exists (in the path syntax of platform/path.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/path.h"

namespace vellport {

/// True when `line` begins with `key` exactly (case-sensitive, no trimming);
/// `line` then views the text after the key. Otherwise false and `line` is
/// left untouched. Inline, because the readers call it for every line.
inline bool MatchKey(std::string_view& line, std::string_view key) {
  // Byte by byte: with a literal key this unrolls into a few compares, and
  // most lines fail at the first byte.
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (line[i] != key[i]) return false;
  }
  line.remove_prefix(key.size());
  return true;
}

/// The same on a string: `line` is replaced by the text after the key.
inline bool MatchKey(std::string& line, std::string_view key) {
  if (!std::string_view(line).starts_with(key)) return false;
  line.erase(0, key.size());
  return true;
}

/// Longest path, in bytes of native text, that folder creation accepts: the
/// 32767 characters Windows allows any path, counted in bytes, so that the
/// bound is the same on every platform.
inline constexpr std::size_t kMaxFolderPath = 32767;

/// Makes sure every folder along the absolute path `path` exists, creating
/// the levels that are not found, outermost first. On success the working
/// directory is the deepest folder. The root itself (a drive, a UNC share,
/// "/") is never created. With the separator '\\', "/" separates levels as
/// well; each level is entered and made with the text of `path` up to it, as
/// given.
///
/// The first failure other than "not found" on entering a level, or a failed
/// creation of a level that cannot be entered afterwards either (a level that
/// appears meanwhile, made by someone else, is entered), stops the walk and is
/// returned; `failedLevel`, when given, is set to that level (entered levels
/// with their trailing separator, made ones without). A path longer than
/// kMaxFolderPath is refused with kPathTooLong, one that is not absolute with
/// kNotAbsolute, both with an empty message and `failedLevel` set to `path`.
/// `levelsMade`, when given, is set to how many of the deepest levels this
/// call created itself, counted from the deepest up to the first that it did
/// not create (0 when the deepest was there already, was made meanwhile by
/// someone else, or the walk failed): a folder made so holds nothing but what
/// its maker puts there.
///
/// The outcome is that of the full walk, which enters every level as the
/// working directory from the root inwards and creates each one that is not
/// found, then enters it; only with fewer trips: the deepest level is entered
/// directly, and only when that fails are the levels
/// above tried, deepest first, and the walk resumed below the first one that
/// can be entered (from the root when none can). Entering a folder directly
/// succeeds only when every folder above it exists, so nothing is skipped that
/// the full walk would create. A path with a ".." level, which names folders
/// it does not pass through, always takes the full walk.
FsResult MakeFolderPath(FileSystem& fs, const std::string& path, std::string* failedLevel = nullptr,
                        std::size_t* levelsMade = nullptr);

/// MakeFolderPath with a hint: `knownParent` names a folder that the caller
/// made or entered a moment ago (as the path's text up to it, without a
/// closing separator). When it holds the deepest level and that is not
/// found, the deepest level is made and entered at once, without entering
/// the folder first; should the folder be gone after all, the walk goes on
/// as MakeFolderPath's. The outcome is MakeFolderPath's.
FsResult MakeFolderPathBelow(FileSystem& fs, const std::string& path, std::string_view knownParent,
                             std::string* failedLevel = nullptr, std::size_t* levelsMade = nullptr);

}  // namespace vellport
