// The settings file "config.ini" beside the program: the two folder paths of the main window,
// loaded when it opens and saved when it closes.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace vellport {

/// `programFolder` + the separator + "config.ini"; a root folder ("C:\\", "/") has its own.
std::string SettingsPath(const FileSystem& fs, const std::string& programFolder);

/// Sets `inputFolder` and `outputFolder` from the last "InputFolder=" and "OutputFolder=" lines at
/// `path` (keys case-sensitive at a line's start, values untrimmed; UTF-8 behind a byte-order mark,
/// else the ANSI code page). A file that cannot be read to its end changes nothing.
void LoadSettings(FileSystem& fs, const std::string& path, std::string& inputFolder,
                  std::string& outputFolder);

/// Writes `path` anew: the "InputFolder=" and "OutputFolder=" lines and an empty one, CR LF each,
/// in the ANSI code page, or UTF-8 behind a byte-order mark when it lacks a character of a value.
/// On a failure of creating or committing the file the previous one stays as it was.
FsResult SaveSettings(FileSystem& fs, const std::string& path, const std::string& inputFolder,
                      const std::string& outputFolder);

}  // namespace vellport
