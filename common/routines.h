// The two shared routines every reader and the conversion run use: recognising
// a "key=value" line, and making sure every folder along a path exists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vellport {

/// True when `line` begins with `key` exactly (case-sensitive, no trimming);
/// `line` is then replaced by the text after the key. Otherwise false and
/// `line` is left untouched.
bool MatchKey(std::string& line, std::string_view key);

/// Length of the root of an absolute path in the syntax of separator `sep`,
/// or 0 when `path` is not absolute.
///   '\\': "X:\" gives 3; "\\server\share\..." gives the length up to and
///         including the separator after the share (the whole path when it
///         ends at the share). "X:" alone, "\x" and "\\server" are not absolute.
///   '/':  a leading "/" gives 1.
std::size_t RootLength(std::string_view path, char sep);

/// Longest path, in bytes of native text, that folder creation accepts; the
/// walk counts its positions in 16 bits.
inline constexpr std::size_t kMaxFolderPath = 32767;

/// Makes sure every folder along the absolute path `path` exists, entering
/// each level as the working directory from the root inwards and creating
/// the levels that are not found, outermost first. On success the working
/// directory is the deepest folder. The root itself (a drive, a UNC share,
/// "/") is entered but never created.
///
/// The first failure other than "not found" on entering a level, or any
/// failed creation, stops the walk and is returned; `failedLevel`, when
/// given, is set to that level (with its trailing separator). A path that is
/// not absolute, or longer than kMaxFolderPath, is refused the same way.
FsResult MakeFolderPath(FileSystem& fs, const std::string& path,
                        std::string* failedLevel = nullptr);

}  // namespace vellport
