// Key matching and folder creation (see routines.h).
#include "common/routines.h"

namespace vellport {

bool MatchKey(std::string& line, std::string_view key) {
  if (line.compare(0, key.size(), key) != 0) return false;
  line.erase(0, key.size());
  return true;
}

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of "\\server\share\" at the start of `path`, or 0.
std::size_t UncRootLength(std::string_view path) {
  if (path.size() < 2 || path[0] != '\\' || path[1] != '\\') return 0;
  std::size_t serverEnd = path.find('\\', 2);
  if (serverEnd == std::string_view::npos || serverEnd == 2) return 0;
  std::size_t shareEnd = path.find('\\', serverEnd + 1);
  if (shareEnd == serverEnd + 1) return 0;
  if (shareEnd == std::string_view::npos) {
    return path.size() > serverEnd + 1 ? path.size() : 0;
  }
  return shareEnd + 1;
}

FsResult Refused(const char* why) { return {FsStatus::kOther, why}; }

}  // namespace

std::size_t RootLength(std::string_view path, char sep) {
  if (sep != '\\') return !path.empty() && path[0] == sep ? 1 : 0;
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') return 3;
  return UncRootLength(path);
}

FsResult MakeFolderPath(FileSystem& fs, const std::string& path, std::string* failedLevel) {
  const char sep = fs.Separator();
  auto fail = [&](const std::string& level, FsResult result) {
    if (failedLevel) *failedLevel = level;
    return result;
  };
  if (path.size() > kMaxFolderPath) return fail(path, Refused("パスが長すぎます"));
  const std::string p = path + sep;
  const std::size_t root = RootLength(p, sep);
  if (root == 0) return fail(path, Refused("絶対パスではありません"));

  // The root (drive, share or "/") is entered but never created.
  const std::string rootPrefix = p.substr(0, root);
  if (FsResult entered = fs.EnterFolder(rootPrefix); !entered.ok()) {
    return fail(rootPrefix, entered);
  }

  const std::size_t limit = p.size();
  std::size_t i = root;
  while (i < limit) {
    const std::size_t end = p.find(sep, i);  // p ends with a separator
    if (end == i) {                          // an empty level ("a\\b"): nothing to enter
      ++i;
      continue;
    }
    const std::string prefix = p.substr(0, end + 1);
    FsResult entered = fs.EnterFolder(prefix);
    if (entered.status == FsStatus::kNotFound) {
      const std::string folder = p.substr(0, end);
      if (FsResult made = fs.MakeFolder(folder); !made.ok()) return fail(folder, made);
      entered = fs.EnterFolder(prefix);
    }
    if (!entered.ok()) return fail(prefix, entered);
    i = end + 1;
  }
  return FsResult::Ok();
}

}  // namespace vellport
