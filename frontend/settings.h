// The settings file "config.ini" beside the program: the two folder paths of
// the main window, loaded when it opens and saved when it closes.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace vellport {

/// The settings file's path: `programFolder` + the separator + "config.ini";
/// a root folder ("C:\\", "/") already ends with its separator.
std::string SettingsPath(const FileSystem& fs, const std::string& programFolder);

/// Applies every "InputFolder=" and "OutputFolder=" line of the file at
/// `path`, the last line included, to `inputFolder` and `outputFolder` (the
/// later line wins). Keys are matched case-sensitively at the very start of a
/// line; values are taken untrimmed; other lines are ignored. A file that
/// begins with the UTF-8 byte-order mark is read as UTF-8 (the mark dropped),
/// any other as text in the ANSI code page. A missing, empty or unopenable
/// file changes nothing, and so does a read that fails part-way: values are
/// applied only once the whole file has been read.
void LoadSettings(FileSystem& fs, const std::string& path, std::string& inputFolder,
                  std::string& outputFolder);

/// Writes the file at `path` anew: the "InputFolder=" line, the
/// "OutputFolder=" line and an empty line, each ended by CR LF, through a
/// temporary file moved over the old one. The values are written in the ANSI
/// code page; when that code page is not UTF-8 and either value has a
/// character it cannot represent, the file is written as UTF-8 behind a UTF-8
/// byte-order mark instead. Returns the failure of creating or committing the
/// file, if any; the previous file is then left as it was.
FsResult SaveSettings(FileSystem& fs, const std::string& path, const std::string& inputFolder,
                      const std::string& outputFolder);

}  // namespace vellport
