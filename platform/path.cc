// The syntax of paths that every platform shares (see path.h): roots,
// levels and their folding. SameFileName is in path_posix.cc / path_win32.cc.
#include "platform/path.h"

namespace vellport {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when `path` begins with a drive letter and a colon ("X:").
bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// Position of the first separator at or after `from`, or npos.
std::size_t FindSeparator(std::string_view path, std::size_t from, char sep) {
  for (std::size_t i = from; i < path.size(); ++i) {
    if (IsPathSeparator(path[i], sep)) return i;
  }
  return std::string_view::npos;
}

// Length of "\\server\share\" at the start of `path`, or 0.
std::size_t UncRootLength(std::string_view path) {
  if (path.size() < 2 || !IsPathSeparator(path[0], '\\') || !IsPathSeparator(path[1], '\\'))
    return 0;
  const std::size_t serverEnd = FindSeparator(path, 2, '\\');
  if (serverEnd == std::string_view::npos || serverEnd == 2) return 0;
  const std::size_t shareEnd = FindSeparator(path, serverEnd + 1, '\\');
  if (shareEnd == serverEnd + 1) return 0;
  if (shareEnd == std::string_view::npos) {
    return path.size() > serverEnd + 1 ? path.size() : 0;
  }
  return shareEnd + 1;
}

}  // namespace

std::size_t RootLength(std::string_view path, char sep) {
  if (sep != '\\') return !path.empty() && path[0] == sep ? 1 : 0;
  if (path.size() >= 3 && HasDrive(path) && IsPathSeparator(path[2], sep)) return 3;
  return UncRootLength(path);
}

std::size_t AnchorLength(std::string_view path, char sep) {
  if (const std::size_t root = RootLength(path, sep); root > 0 || sep != '\\') return root;
  if (HasDrive(path)) return 2;
  return !path.empty() && IsPathSeparator(path[0], sep) ? 1 : 0;
}

std::vector<std::string_view> SplitLevels(std::string_view path, char sep) {
  std::vector<std::string_view> levels;
  std::size_t i = RootLength(path, sep);
  while (i < path.size()) {
    std::size_t end = FindSeparator(path, i, sep);
    if (end == std::string_view::npos) end = path.size();
    if (end > i) levels.push_back(path.substr(i, end - i));
    i = end + 1;
  }
  return levels;
}

std::vector<std::string_view> FoldedLevels(std::string_view path, char sep) {
  std::vector<std::string_view> folded;
  for (std::string_view name : SplitLevels(path, sep)) AddLevel(folded, name);
  return folded;
}

}  // namespace vellport
