// The reference walk of folder creation (see folder_walk.h).
#include "tests/folder_walk.h"

#include <utility>

#include "common/routines.h"

namespace vellport::fakes {

FsResult MakeFolderPathFullWalk(FileSystem& fs, const std::string& path, std::string* failedLevel) {
  auto fail = [failedLevel](const std::string& level, FsResult result) {
    if (failedLevel) *failedLevel = level;
    return result;
  };
  const char sep = fs.Separator();
  if (path.size() > kMaxFolderPath) return fail(path, {FsStatus::kPathTooLong, {}});
  if (RootLength(path, sep) == 0) return fail(path, {FsStatus::kNotAbsolute, {}});
  // Over the path with a separator appended, so every level ends in one.
  const std::string p = path + sep;
  const std::size_t root = RootLength(p, sep);
  if (FsResult entered = fs.EnterFolder(p.substr(0, root)); !entered.ok()) {
    return fail(p.substr(0, root), std::move(entered));
  }
  for (std::size_t start = root; start < p.size();) {
    std::size_t end = start;
    while (!IsPathSeparator(p[end], sep)) ++end;
    if (end > start) {  // an empty level ("a\\b") is none
      const std::string level = p.substr(0, end + 1);
      const std::string folder = p.substr(0, end);
      FsResult entered = fs.EnterFolder(level);
      if (entered.status == FsStatus::kNotFound) {
        FsResult made = fs.MakeFolder(folder);
        entered = fs.EnterFolder(level);
        if (!made.ok() && !entered.ok()) return fail(folder, std::move(made));
      }
      if (!entered.ok()) return fail(level, std::move(entered));
    }
    start = end + 1;
  }
  return FsResult::Ok();
}

}  // namespace vellport::fakes
