// Folder creation (see routines.h); key matching is inline there.
#include "common/routines.h"

#include <utility>
#include <vector>

namespace vellport {

namespace {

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
  // The latest unbroken run of levels this walk created, first to last; 0
  // for none (level 0, the root, is never created).
  std::size_t madeFirst = 0;
  std::size_t madeLast = 0;
};

FsResult Fail(const WalkOut& out, const std::string& level, FsResult result) {
  if (out.failedLevel) *out.failedLevel = level;
  return result;
}

// Level k was just created by this walk; levels are walked outermost first.
void Made(WalkOut& out, std::size_t k) {
  if (out.madeLast == 0 || out.madeLast + 1 != k) out.madeFirst = k;
  out.madeLast = k;
}

// Cuts `path` into levels, or refuses it.
FsResult CutLevels(const std::string& path, char sep, Levels& levels, WalkOut& out) {
  if (path.size() > kMaxFolderPath) return Fail(out, path, {FsStatus::kPathTooLong, {}});
  // The path as given must be absolute: appending the separator first would
  // turn "" into "/" and "C:" into "C:\".
  if (RootLength(path, sep) == 0) return Fail(out, path, {FsStatus::kNotAbsolute, {}});
  levels.p = path + sep;
  const std::size_t root = RootLength(levels.p, sep);
  levels.ends.push_back(root);
  // Each level is followed by a separator, as `p` ends with one.
  for (std::string_view level : SplitLevels(levels.p, sep)) {
    levels.ends.push_back(static_cast<std::size_t>(level.data() - levels.p.data()) + level.size() +
                          1);
    if (level == "..") levels.goesUp = true;
  }
  return FsResult::Ok();
}

// Goes into level k, whose entering gave `entered`: a level not found is
// created and entered again; a creation that fails is a failure only when
// the level cannot be entered afterwards either (someone else may have made
// it meanwhile).
FsResult StepInto(FileSystem& fs, const Levels& levels, std::size_t k, FsResult entered,
                  WalkOut& out) {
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
  if (created) Made(out, k);
  return FsResult::Ok();
}

// Walks on from level `from`, already entered, to the deepest level. The
// first level below it was entered once already with the result `next`.
FsResult WalkDown(FileSystem& fs, const Levels& levels, std::size_t from, FsResult next,
                  WalkOut& out) {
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
FsResult WalkFromRoot(FileSystem& fs, const Levels& levels, FsResult* first, WalkOut& out) {
  const std::string root = levels.Prefix(0);
  if (FsResult entered = fs.EnterFolder(root); !entered.ok()) {
    return Fail(out, root, std::move(entered));
  }
  if (levels.deepest() == 0) return FsResult::Ok();
  return WalkDown(fs, levels, 0, first ? std::move(*first) : fs.EnterFolder(levels.Prefix(1)), out);
}

// MakeFolderPathBelow's walk; `levels` and `out` tell the caller the rest.
FsResult WalkBelow(FileSystem& fs, const std::string& path, std::string_view knownParent,
                   Levels& levels, WalkOut& out) {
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
        if (made.ok()) Made(out, k);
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

}  // namespace

FsResult MakeFolderPath(FileSystem& fs, const std::string& path, std::string* failedLevel,
                        std::size_t* levelsMade) {
  return MakeFolderPathBelow(fs, path, {}, failedLevel, levelsMade);
}

FsResult MakeFolderPathBelow(FileSystem& fs, const std::string& path, std::string_view knownParent,
                             std::string* failedLevel, std::size_t* levelsMade) {
  Levels levels;
  WalkOut out{failedLevel};
  FsResult result = WalkBelow(fs, path, knownParent, levels, out);
  if (levelsMade) {
    const bool deepestMade = result.ok() && out.madeLast != 0 && out.madeLast == levels.deepest();
    *levelsMade = deepestMade ? out.madeLast - out.madeFirst + 1 : 0;
  }
  return result;
}

}  // namespace vellport
