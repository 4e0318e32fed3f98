// The syntax of paths, written once for every layer: separators, roots, the folder of a path,
// its levels folded, and whether two names are one file name. A syntax is named by its separator:
// '\\' for Windows ("/" separates as well), '/' for POSIX; only SameFileName is the build's own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vellport {

/// True when `c` separates levels of a path in the syntax of separator
/// `sep`: Windows takes "/" for "\\" everywhere in a path; POSIX has only "/".
template <typename Char>
constexpr bool IsPathSeparator(Char c, char sep) {
  return c == static_cast<Char>(sep) || (sep == '\\' && c == static_cast<Char>('/'));
}

/// Length of the root of an absolute path in the syntax of `sep`, or 0 when `path` is not
/// absolute. '\\': "X:\" is 3, "\\server\share\" up to the separator after the share (or the end);
/// "X:", "X:name", "\name" and "\\server" are not absolute. '/': a leading "/" is 1 ("//x" too).
std::size_t RootLength(std::string_view path, char sep);

/// True when `path` names the same place whatever the working directory
/// (RootLength is not 0).
inline bool IsAbsolutePath(std::string_view path, char sep) { return RootLength(path, sep) > 0; }

/// Length of what `path` is taken from: RootLength's root, with '\\' also the "X:" of a
/// drive-relative "X:name" or the first separator of any other path beginning with one (the
/// root-relative "\name"); 0 for a path taken from the working directory as a whole.
std::size_t AnchorLength(std::string_view path, char sep);

/// True when `path` is taken from the working directory as a whole
/// (AnchorLength is 0).
inline bool IsRelativeToWorkingFolder(std::string_view path, char sep) {
  return AnchorLength(path, sep) == 0;
}

namespace path_detail {
template <typename Char>
std::size_t FolderLength(std::basic_string_view<Char> path, char sep) {
  std::size_t end = path.size();
  while (end > 0 && !IsPathSeparator(path[end - 1], sep)) --end;
  const auto letter = [](Char c) {
    return (c >= static_cast<Char>('A') && c <= static_cast<Char>('Z')) ||
           (c >= static_cast<Char>('a') && c <= static_cast<Char>('z'));
  };
  if (end == 0 && sep == '\\' && path.size() >= 2 && letter(path[0]) &&
      path[1] == static_cast<Char>(':')) {
    end = 2;
  }
  return end;
}
}  // namespace path_detail

/// The folder part of `path` in the syntax of `sep`: up to and with its last separator, with '\\'
/// the "X:" of a drive-relative "X:name" (a ":" elsewhere is in a name); empty for a bare name.
inline std::string_view FolderOf(std::string_view path, char sep) {
  return path.substr(0, path_detail::FolderLength(path, sep));
}
inline std::wstring_view FolderOf(std::wstring_view path, char sep) {
  return path.substr(0, path_detail::FolderLength(path, sep));
}

/// FolderOf without its closing separator, but for a root, which keeps its own ("/", "C:\\",
/// "\\\\server\\share\\"); empty for a bare name.
inline std::string_view ParentFolder(std::string_view path, char sep) {
  std::string_view folder = FolderOf(path, sep);
  if (folder.size() > RootLength(folder, sep) && IsPathSeparator(folder.back(), sep)) {
    folder.remove_suffix(1);
  }
  return folder;
}

/// The names between the separators after `path`'s root (RootLength's), in order: no empty names
/// for runs of separators or trailing ones; "." and ".." are kept.
std::vector<std::string_view> SplitLevels(std::string_view path, char sep);

/// Adds the next level `name` to `levels` as Windows folds a path: "." adds nothing, ".." takes
/// the level before it away (nothing above the root). POSIX goes up from where a link points.
template <typename Name>
void AddLevel(std::vector<Name>& levels, std::string_view name) {
  if (name == ".") return;
  if (name == "..") {
    if (!levels.empty()) levels.pop_back();
    return;
  }
  levels.emplace_back(name);
}

/// The levels of the absolute path `path` (SplitLevels), folded with AddLevel.
std::vector<std::string_view> FoldedLevels(std::string_view path, char sep);

/// True when `a` and `b` are one file name in a folder of this system: POSIX by their bytes;
/// Windows without case by the system's ordinal comparison, a name that is no text by its bytes.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace vellport
