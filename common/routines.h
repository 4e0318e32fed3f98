// Key matching and folder creation, shared by every reader and the conversion run:
// recognising a "key=value" line, and making every folder along a path (platform/path.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/path.h"

namespace vellport {

/// True when `line` begins with `key` exactly (case-sensitive, no trimming); `line` then
/// views the text after the key, and is left untouched otherwise.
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

/// Longest path, in bytes of native text, that folder creation accepts on every platform
/// (the 32767 characters Windows allows a path, counted in bytes).
inline constexpr std::size_t kMaxFolderPath = 32767;

/// Makes every missing folder of the absolute path `path` (never the root) and enters the
/// deepest. Returns the first failure, `failedLevel` naming its level (`path` for kPathTooLong
/// and kNotAbsolute); `levelsMade`: how many of the deepest levels it made (0 on failure).
FsResult MakeFolderPath(FileSystem& fs, const std::string& path, std::string* failedLevel = nullptr,
                        std::size_t* levelsMade = nullptr);

/// MakeFolderPath, with the same outcome, sooner when `knownParent` (the path's text up to a
/// folder made or entered a moment ago, no closing separator) holds the deepest level.
FsResult MakeFolderPathBelow(FileSystem& fs, const std::string& path, std::string_view knownParent,
                             std::string* failedLevel = nullptr, std::size_t* levelsMade = nullptr);

}  // namespace vellport
