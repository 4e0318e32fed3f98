// Fuzz target of MakeFolderPath on the tests' fake file system: a fuzzed
// path (a root from a small table and fuzzed levels, or raw bytes, or padded
// to about kMaxFolderPath), some of its levels existing, and injected
// failures of entering or making a level, or a file in a level's way. The
// outcome is compared with an independent model of the documented walk,
// not with its calls: on success every level exists, exactly the missing
// ones were made, outermost first, the working folder is the deepest and
// the root was never made; on failure the first failure of the walk is
// returned with its level and only the missing levels before it were made.
// A path that is not absolute or too long is refused, its level the path.
// Entering the deepest level at once when it exists is accepted as well.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/routines.h"
#include "fuzz/reference.h"
#include "tests/fake_file_system.h"
#include "tests/folder_walk.h"

namespace vellport::fuzz {
namespace {

using fakes::FakeOp;
using fakes::MakeFolderPathFullWalk;

// True for a character that ends a level: the separator, and with '\\'
// also '/'.
bool EndsLevel(char c, char sep) { return c == sep || (sep == '\\' && c == '/'); }

// The first position at or after `from` that ends a level, or npos.
std::size_t FindEnd(const std::string& path, std::size_t from, char sep) {
  for (std::size_t i = from; i < path.size(); ++i) {
    if (EndsLevel(path[i], sep)) return i;
  }
  return std::string::npos;
}

// Length of the root of an absolute path, 0 when it is not absolute: "/"
// for '/'; for '\\' a drive "X:\" or "\\server\share" and the separator
// after it, if any, "/" counting as "\".
std::size_t RootModel(const std::string& path, char sep) {
  if (sep == '/') return !path.empty() && path[0] == '/' ? 1 : 0;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && EndsLevel(path[2], sep)) return 3;
  if (path.size() < 3 || !EndsLevel(path[0], sep) || !EndsLevel(path[1], sep)) return 0;
  const std::size_t serverEnd = FindEnd(path, 2, sep);
  if (serverEnd == std::string::npos || serverEnd == 2) return 0;  // no share, or no server
  const std::size_t shareEnd = FindEnd(path, serverEnd + 1, sep);
  if (shareEnd == serverEnd + 1 || serverEnd + 1 == path.size()) return 0;  // no share name
  return shareEnd == std::string::npos ? path.size() : shareEnd + 1;
}

// A path with '/' as '\\' where '/' separates, as the fake keeps its paths.
std::string Normal(std::string path, char sep) {
  if (sep == '\\') std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

struct Level {
  std::string prefix;  // the level with its trailing separator
  bool exists = false;
  bool fileInWay = false;
  bool makeFails = false;
  bool appears = false;                 // someone else makes it just before we do
  FsStatus enterFails = FsStatus::kOk;  // an injected failure of entering it
};

struct Outcome {
  FsStatus status = FsStatus::kOk;
  std::string level;              // the failed level
  std::vector<std::string> made;  // every "make" in order, as the fake logs them
};

// The documented walk over the fake's behaviour: enter each level; one not
// found is made and entered again; any other failure stops the walk.
Outcome WalkModel(const std::string& root, bool rootEnters, FsStatus rootFails,
                  const std::vector<Level>& levels) {
  Outcome out;
  if (!rootEnters || rootFails != FsStatus::kOk) {
    out.status = rootFails != FsStatus::kOk ? rootFails : FsStatus::kNotFound;
    out.level = root;
    return out;
  }
  for (const Level& level : levels) {
    const FsStatus entered = level.enterFails != FsStatus::kOk ? level.enterFails
                             : level.exists                    ? FsStatus::kOk
                             : level.fileInWay                 ? FsStatus::kOther
                                                               : FsStatus::kNotFound;
    if (entered == FsStatus::kOk) continue;
    const std::string folder = level.prefix.substr(0, level.prefix.size() - 1);
    if (entered != FsStatus::kNotFound) return {entered, level.prefix, out.made};
    out.made.push_back(folder);
    // Made meanwhile by someone else: our creation fails, entering it works.
    if (level.appears && !level.fileInWay && level.enterFails == FsStatus::kOk) continue;
    if (level.makeFails || level.exists || level.fileInWay || level.appears) {
      return {FsStatus::kOther, folder, out.made};
    }
    if (level.enterFails != FsStatus::kOk) return {level.enterFails, level.prefix, out.made};
  }
  return out;
}

std::vector<std::string> Made(const fakes::FakeFileSystem& fs) {
  std::vector<std::string> made;
  for (const std::string& entry : fs.log) {
    if (entry.starts_with("make ")) made.push_back(entry.substr(5));
  }
  return made;
}

std::string MakePath(FuzzedDataProvider& input, char sep) {
  if (input.ConsumeBool()) return input.ConsumeRandomLengthString(64);
  const std::vector<std::string> roots = sep == '/' ? std::vector<std::string>{"/", "", "x/", "//"}
                                                    : std::vector<std::string>{"C:\\",
                                                                               "D:\\",
                                                                               "\\\\srv\\share\\",
                                                                               "\\\\srv\\share",
                                                                               "c:\\",
                                                                               "C:",
                                                                               "\\x",
                                                                               "",
                                                                               "\\\\srv",
                                                                               "\\\\\\x\\y",
                                                                               "C:/",
                                                                               "//srv/share/",
                                                                               "\\\\srv/share",
                                                                               "/\\srv\\share/"};
  std::string path = roots[input.ConsumeIntegralInRange<std::size_t>(0, roots.size() - 1)];
  const int count = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) {
    if (i > 0) path += sep == '\\' && input.ConsumeBool() ? '/' : sep;
    path += input.ConsumeRandomLengthString(8);
  }
  if (input.ConsumeBool()) path += sep;
  if (input.ConsumeBool()) {  // one long level around the length limit
    const int delta = input.ConsumeIntegralInRange(-2, 2);
    const std::size_t want = kMaxFolderPath + delta;
    if (path.size() + 1 < want) path += sep + std::string(want - path.size() - 1, 'x');
  }
  return path;
}

// A fake file system with the roots of `sep`.
void AddRoots(fakes::FakeFileSystem& fs, const std::vector<std::string>& roots) {
  for (const std::string& root : roots) fs.AddRoot(root);
}

void Run(FuzzedDataProvider& input) {
  const char sep = input.ConsumeBool() ? '/' : '\\';
  const std::string path = MakePath(input, sep);

  const std::vector<std::string> fakeRoots =
      sep == '/' ? std::vector<std::string>{"/"}
                 : std::vector<std::string>{"C:\\", "\\\\srv\\share\\"};
  fakes::FakeFileSystem fs(sep);      // for MakeFolderPathFullWalk
  fakes::FakeFileSystem quick(sep);   // the same, for MakeFolderPath
  fakes::FakeFileSystem hinted(sep);  // the same, for MakeFolderPathBelow
  AddRoots(fs, fakeRoots);
  AddRoots(quick, fakeRoots);
  AddRoots(hinted, fakeRoots);

  if (path.size() > kMaxFolderPath || RootModel(path, sep) == 0) {
    const FsStatus refusal =
        path.size() > kMaxFolderPath ? FsStatus::kPathTooLong : FsStatus::kNotAbsolute;
    using Walk = FsResult (*)(FileSystem&, const std::string&, std::string*);
    const Walk quickWalk = [](FileSystem& f, const std::string& p, std::string* l) {
      return MakeFolderPath(f, p, l);
    };
    for (const Walk walk : {Walk{MakeFolderPathFullWalk}, quickWalk}) {
      std::string level = "untouched";
      const FsResult result = walk(fs, path, &level);
      FUZZ_CHECK(result.status == refusal && result.message.empty());
      FUZZ_CHECK(level == path);
      FUZZ_CHECK(fs.log.empty());
    }
    return;
  }

  // The walk goes over the path with a separator appended.
  const std::string p = path + sep;
  const std::size_t rootLength = RootModel(p, sep);
  const std::string root = p.substr(0, rootLength);
  const bool rootEnters =
      std::find(fakeRoots.begin(), fakeRoots.end(), Normal(root, sep)) != fakeRoots.end();
  std::vector<Level> levels;
  for (std::size_t i = rootLength; i < p.size();) {
    const std::size_t end = FindEnd(p, i, sep);             // p ends with a separator
    if (end > i) levels.push_back({p.substr(0, end + 1)});  // an empty level is none
    i = end + 1;
  }
  // Folders exist down to some depth (only below a root the fake has).
  const std::size_t depth = input.ConsumeIntegralInRange<std::size_t>(0, levels.size());
  auto both = [&](auto&& arrange) {
    arrange(fs);
    arrange(quick);
    arrange(hinted);
  };
  if (rootEnters && depth > 0) both([&](auto& f) { f.AddFolder(levels[depth - 1].prefix); });
  FsStatus rootFails = FsStatus::kOk;
  if (input.ConsumeIntegralInRange(0, 9) == 9) {
    rootFails = FsStatus::kOther;
    both([&](auto& f) { f.FailOn(FakeOp::kEnter, root, fakes::Failed("x")); });
  }
  std::vector<std::string> appearing;  // folders, as logged, that appear when we make them
  bool refusedAboveExisting = rootFails != FsStatus::kOk && depth > 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    Level& l = levels[i];
    const uint8_t flags = input.ConsumeIntegral<uint8_t>();
    l.exists = rootEnters && i < depth;
    if ((flags & 1) != 0) {
      l.enterFails = (flags & 2) != 0 ? FsStatus::kNotFound : FsStatus::kOther;
      both([&](auto& f) { f.FailOn(FakeOp::kEnter, l.prefix, {l.enterFails, "x"}); });
      if (i + 1 < depth) refusedAboveExisting = true;
    }
    if ((flags & 4) != 0) {
      l.makeFails = true;
      both([&](auto& f) { f.FailOn(FakeOp::kMake, l.prefix, fakes::Failed("x")); });
    }
    if ((flags & 8) != 0 && !l.exists) {
      l.fileInWay = true;
      both([&](auto& f) { f.AddFile(l.prefix, ""); });
    } else if ((flags & 16) != 0 && !l.exists) {
      l.appears = true;
      appearing.push_back(l.prefix.substr(0, l.prefix.size() - 1));
    }
  }
  for (fakes::FakeFileSystem* f : {&fs, &quick, &hinted}) {
    f->beforeMake = [f, &appearing](const std::string& made) {
      if (std::find(appearing.begin(), appearing.end(), made) != appearing.end())
        f->AddFolder(made);
    };
  }

  // The reference walk against the model.
  const Outcome expected = WalkModel(root, rootEnters, rootFails, levels);
  std::string level = "untouched";
  const FsResult result = MakeFolderPathFullWalk(fs, path, &level);
  const std::vector<std::string> made = Made(fs);
  for (const std::string& m : made) FUZZ_CHECK(Normal(m + sep, sep) != Normal(root, sep));
  FUZZ_CHECK(made == expected.made);
  FUZZ_CHECK(result.status == expected.status);
  const std::string deepest = levels.empty() ? root : levels.back().prefix;
  if (result.ok()) {
    for (const Level& l : levels) FUZZ_CHECK(fs.HasFolder(l.prefix));
    FUZZ_CHECK(fs.cwd() ==
               Normal(levels.empty() ? root : deepest.substr(0, deepest.size() - 1), sep));
  } else {
    FUZZ_CHECK(level == expected.level);
  }

  // The walk with a hint against the reference walk: the folder holding the
  // deepest level, there or not (a stale hint), or any other level. With a
  // stale hint the deepest level is tried first, so a folder that someone
  // else makes just then may be entered where the full walk failed above it;
  // a hinted folder that cannot be entered is passed as a refused one is.
  std::string hint;
  bool staleHint = false;
  bool hintRefused = false;
  if (levels.size() >= 2) {
    const Level& above = levels[input.ConsumeIntegralInRange<std::size_t>(0, levels.size() - 2)];
    hint = above.prefix.substr(0, above.prefix.size() - 1);
    staleHint = !above.exists;
    hintRefused = above.enterFails != FsStatus::kOk;
  }
  std::string hintedLevel = "untouched";
  std::size_t hintedLevelsMade = 99;
  const FsResult hintedResult =
      MakeFolderPathBelow(hinted, path, hint, &hintedLevel, &hintedLevelsMade);
  if (!refusedAboveExisting && !hintRefused && !(staleHint && !appearing.empty())) {
    FUZZ_CHECK(hintedResult.status == result.status);
    FUZZ_CHECK(hintedResult.message == result.message);
    FUZZ_CHECK(hinted.cwd() == fs.cwd() || !result.ok());
    if (!result.ok()) FUZZ_CHECK(hintedLevel == level);
    for (const Level& l : levels) FUZZ_CHECK(fs.HasFolder(l.prefix) == hinted.HasFolder(l.prefix));
  } else if (hintedResult.ok()) {
    for (const Level& l : levels) FUZZ_CHECK(hinted.HasFolder(l.prefix));
  }

  // The quick walk against the reference walk.
  std::string quickLevel = "untouched";
  std::size_t quickLevelsMade = 99;
  const FsResult quickResult = MakeFolderPath(quick, path, &quickLevel, &quickLevelsMade);
  // Each walk that succeeds made itself the deepest levels that were not
  // there and that nobody else made meanwhile, up to the first that was or
  // that someone else made; one that fails made nothing it tells of.
  std::size_t newLevels = 0;
  for (auto l = levels.rbegin(); l != levels.rend() && !l->exists && !l->appears; ++l) ++newLevels;
  FUZZ_CHECK(quickLevelsMade == (quickResult.ok() ? newLevels : 0));
  FUZZ_CHECK(hintedLevelsMade == (hintedResult.ok() ? newLevels : 0));
  std::vector<std::string> levelFolders;
  for (const Level& l : levels) levelFolders.push_back(l.prefix);
  auto sameFolders = [&] {
    for (const std::string& folder : levelFolders) {
      if (fs.HasFolder(folder) != quick.HasFolder(folder)) return false;
    }
    return true;
  };
  const std::vector<std::string> quickMade = Made(quick);
  if (refusedAboveExisting) {
    // A refused level above one that exists can be passed by entering below
    // it at once. Then only levels the full walk would make are made, and on
    // success every level is there and the deepest is entered.
    for (const std::string& m : quickMade) {
      FUZZ_CHECK(
          std::find(levelFolders.begin(), levelFolders.end(), m + sep) != levelFolders.end() ||
          std::find(levelFolders.begin(), levelFolders.end(), m + '/') != levelFolders.end());
    }
    if (quickResult.ok()) {
      for (const Level& l : levels) FUZZ_CHECK(quick.HasFolder(l.prefix));
      FUZZ_CHECK(quick.cwd() ==
                 Normal(levels.empty() ? root : deepest.substr(0, deepest.size() - 1), sep));
    }
    return;
  }
  FUZZ_CHECK(quickResult.status == result.status);
  FUZZ_CHECK(quickResult.message == result.message);
  FUZZ_CHECK(quick.cwd() == fs.cwd() || !result.ok());
  FUZZ_CHECK(sameFolders());
  if (!result.ok()) FUZZ_CHECK(quickLevel == level);
  // Entering the deepest level at once makes nothing the full walk made not.
  for (const std::string& m : quickMade) {
    FUZZ_CHECK(std::find(made.begin(), made.end(), m) != made.end());
  }
  FUZZ_CHECK(quickMade == made);
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
