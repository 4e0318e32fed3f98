// Path roots and folder creation (see routines.h); key matching is inline there.
#include "common/routines.h"

#include <utility>
#include <vector>

namespace vellport {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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

// A path cut into the levels of the walk: `p` is the path with a separator
// appended, and `ends[k]` the length of the prefix of `p` that names level k,
// its closing separator included; level 0 is the root. Empty levels ("a\\b")
// have no entry.
struct Levels {
  std::string p;
  std::vector<std::size_t> ends;
  bool goesUp = false;  // some level is ".."

  std::size_t deepest() const { return ends.size() - 1; }
  std::string Prefix(std::size_t k) const { return p.substr(0, ends[k]); }
  std::string Folder(std::size_t k) const { return p.substr(0, ends[k] - 1); }
};

// What a walk tells its caller besides its result (see MakeFolderPath).
struct WalkOut {
  std::string* failedLevel = nullptr;
  bool* madeDeepest = nullptr;
};

FsResult Fail(const WalkOut& out, const std::string& level, FsResult result) {
  if (out.failedLevel) *out.failedLevel = level;
  return result;
}

// Level k was just created by this walk.
void Made(const WalkOut& out, const Levels& levels, std::size_t k) {
  if (out.madeDeepest && k == levels.deepest()) *out.madeDeepest = true;
}

// Cuts `path` into levels, or refuses it.
FsResult CutLevels(const std::string& path, char sep, Levels& levels, const WalkOut& out) {
  if (path.size() > kMaxFolderPath) return Fail(out, path, {FsStatus::kPathTooLong, {}});
  // The path as given must be absolute: appending the separator first would
  // turn "" into "/" and "C:" into "C:\".
  if (RootLength(path, sep) == 0) return Fail(out, path, {FsStatus::kNotAbsolute, {}});
  levels.p = path + sep;
  const std::size_t root = RootLength(levels.p, sep);
  levels.ends.push_back(root);
  for (std::size_t i = root; i < levels.p.size();) {
    const std::size_t end = FindSeparator(levels.p, i, sep);  // p ends with a separator
    if (end > i) levels.ends.push_back(end + 1);
    if (std::string_view(levels.p).substr(i, end - i) == "..") levels.goesUp = true;
    i = end + 1;
  }
  return FsResult::Ok();
}

// Goes into level k, whose entering gave `entered`: a level not found is
// created and entered again; a creation that fails is a failure only when
// the level cannot be entered afterwards either (someone else may have made
// it meanwhile).
FsResult StepInto(FileSystem& fs, const Levels& levels, std::size_t k, FsResult entered,
                  const WalkOut& out) {
  const std::string prefix = levels.Prefix(k);
  bool created = false;
  if (entered.status == FsStatus::kNotFound) {
    const std::string folder = levels.Folder(k);
    FsResult made = fs.MakeFolder(folder);
    created = made.ok();
    entered = fs.EnterFolder(prefix);
    if (!made.ok() && !entered.ok()) return Fail(out, folder, std::move(made));
  }
  if (!entered.ok()) return Fail(out, prefix, std::move(entered));
  if (created) Made(out, levels, k);
  return FsResult::Ok();
}

// Walks on from level `from`, already entered, to the deepest level. The
// first level below it was entered once already with the result `next`.
FsResult WalkDown(FileSystem& fs, const Levels& levels, std::size_t from, FsResult next,
                  const WalkOut& out) {
  for (std::size_t k = from + 1; k <= levels.deepest(); ++k) {
    FsResult entered = k == from + 1 ? std::move(next) : fs.EnterFolder(levels.Prefix(k));
    if (FsResult step = StepInto(fs, levels, k, std::move(entered), out); !step.ok()) {
      return step;
    }
  }
  return FsResult::Ok();
}

// Enters the root, which is never created, and walks down from it. `first`,
// when given, is what entering level 1 gave already.
FsResult WalkFromRoot(FileSystem& fs, const Levels& levels, FsResult* first, const WalkOut& out) {
  const std::string root = levels.Prefix(0);
  if (FsResult entered = fs.EnterFolder(root); !entered.ok()) {
    return Fail(out, root, std::move(entered));
  }
  if (levels.deepest() == 0) return FsResult::Ok();
  return WalkDown(fs, levels, 0, first ? std::move(*first) : fs.EnterFolder(levels.Prefix(1)), out);
}

}  // namespace

std::size_t RootLength(std::string_view path, char sep) {
  if (sep != '\\') return !path.empty() && path[0] == sep ? 1 : 0;
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
      IsPathSeparator(path[2], sep)) {
    return 3;
  }
  return UncRootLength(path);
}

FsResult MakeFolderPath(FileSystem& fs, const std::string& path, std::string* failedLevel,
                        bool* madeDeepest) {
  return MakeFolderPathBelow(fs, path, {}, failedLevel, madeDeepest);
}

FsResult MakeFolderPathBelow(FileSystem& fs, const std::string& path, std::string_view knownParent,
                             std::string* failedLevel, bool* madeDeepest) {
  const WalkOut out{failedLevel, madeDeepest};
  if (madeDeepest) *madeDeepest = false;
  Levels levels;
  if (FsResult cut = CutLevels(path, fs.Separator(), levels, out); !cut.ok()) return cut;
  if (levels.goesUp) return WalkFromRoot(fs, levels, nullptr, out);

  // The deepest level that can be entered directly, and what entering the
  // level below it gave, so that the walk down does not repeat it.
  FsResult below;
  for (std::size_t k = levels.deepest(); k > 0; --k) {
    FsResult entered = fs.EnterFolder(levels.Prefix(k));
    if (entered.ok()) return WalkDown(fs, levels, k, std::move(below), out);
    // The deepest level not found in a folder known to exist is made at
    // once, as the walk would make it; should the folder be gone after all,
    // the walk goes on as without the hint.
    if (k == levels.deepest() && k > 1 && entered.status == FsStatus::kNotFound &&
        !knownParent.empty() && levels.Folder(k - 1) == knownParent) {
      const FsResult made = fs.MakeFolder(levels.Folder(k));
      entered = fs.EnterFolder(levels.Prefix(k));
      if (entered.ok()) {
        if (made.ok()) Made(out, levels, k);
        return entered;
      }
      if (made.ok()) return Fail(out, levels.Prefix(k), std::move(entered));
    }
    below = std::move(entered);
  }
  // No level can be entered: the walk starts at the root, so that a missing
  // drive or share, or a level that is refused, is reported as the full walk
  // reports it.
  return WalkFromRoot(fs, levels, &below, out);
}

}  // namespace vellport
