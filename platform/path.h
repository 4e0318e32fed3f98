// The syntax of paths, written once for every layer: which characters
// separate levels, where a path's root ends and whether it is absolute, the
// folder part of a path, its levels with "." and ".." folded, and whether two
// names are one file name as this system compares names.
//
// The syntax is named by its separator: '\\' for Windows ("/" separates as
// well), '/' for POSIX. Only SameFileName depends on the platform built for.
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

/// Length of the root of an absolute path in the syntax of separator `sep`,
/// or 0 when `path` is not absolute.
///   '\\': "X:\" gives 3; "\\server\share\..." gives the length up to and
///         including the separator after the share (the whole path when it
///         ends at the share). "X:" alone, the drive-relative "X:name", the
///         root-relative "\name" and "\\server" are not absolute. "/"
///         separates as well as "\", in any mix ("C:/x", "//server/share/",
///         "\\server/share\").
///   '/':  a leading "/" gives 1 (so "//x" is "/" and "x").
std::size_t RootLength(std::string_view path, char sep);

/// True when `path` names the same place whatever the working directory
/// (RootLength is not 0).
inline bool IsAbsolutePath(std::string_view path, char sep) { return RootLength(path, sep) > 0; }

/// Length of what `path` is taken from: the root of an absolute path
/// (RootLength), and with '\\' the "X:" of a drive-relative "X:name" (from
/// that drive's working directory) or the first separator of any other path
/// that begins with one, such as the root-relative "\name" (from the root
/// of the working directory's drive); 0 for a path taken from the working
/// directory as a whole.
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

/// The folder part of `path` in the syntax of separator `sep`: up to and
/// with its last separator; with '\\' the drive of a drive-relative
/// "X:name" ("X:"); empty for a bare name. A ":" anywhere else is part of a
/// name. For the wide text of the Win32 half as well.
inline std::string_view FolderOf(std::string_view path, char sep) {
  return path.substr(0, path_detail::FolderLength(path, sep));
}
inline std::wstring_view FolderOf(std::wstring_view path, char sep) {
  return path.substr(0, path_detail::FolderLength(path, sep));
}

/// The folder that holds `path` (FolderOf) without its closing separator,
/// but for a root, which keeps its own ("/", "C:\\", "\\\\server\\share\\");
/// empty for a bare name.
inline std::string_view ParentFolder(std::string_view path, char sep) {
  std::string_view folder = FolderOf(path, sep);
  if (folder.size() > RootLength(folder, sep) && IsPathSeparator(folder.back(), sep)) {
    folder.remove_suffix(1);
  }
  return folder;
}

/// The names between the separators of `path` that follow its root
/// (RootLength's; all of `path` when it has none), in order; runs of
/// separators and trailing ones give no empty names, "." and ".." are kept.
std::vector<std::string_view> SplitLevels(std::string_view path, char sep);

/// Adds the next level `name` of a path to the levels before it, as the
/// system folds an absolute path: "." adds nothing, ".." takes away the
/// level before it (none above the root: there it adds nothing), any other
/// name is added. Windows folds every path so; POSIX goes up from where a
/// link points instead, which only the system can tell.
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

/// True when `a` and `b` are one file name as this system compares the names
/// in a folder: POSIX by their bytes; Windows without case, by the system's
/// ordinal comparison (a letter and its upper case are one name: full-width
/// Latin, Greek and Cyrillic letters too, not only ASCII), and a name that
/// is not text (see FileSystem::ListFolder) only by its bytes.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace vellport
