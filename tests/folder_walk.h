// The reference walk that folder creation is compared with, for the tests
// and the fuzz target of MakeFolderPath: every level entered from the root
// inwards, each one that is not found made and entered.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace vellport::fakes {

/// MakeFolderPath's contract (common/routines.h) the plain way: refuses a
/// path longer than kMaxFolderPath (kPathTooLong) or not absolute
/// (kNotAbsolute), then enters the root and every level below it in turn; a
/// level not found is made and entered again, and a failed creation counts
/// only when the level cannot be entered afterwards either. The first
/// failure stops the walk and is returned, with `failedLevel` set to its
/// level (entered levels with their trailing separator, made ones without).
FsResult MakeFolderPathFullWalk(FileSystem& fs, const std::string& path,
                                std::string* failedLevel = nullptr);

}  // namespace vellport::fakes
