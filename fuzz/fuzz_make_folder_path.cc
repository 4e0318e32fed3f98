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

namespace vellport::fuzz {
namespace {

using fakes::FakeOp;

// True for a character that ends a level. Only the file system's own
// separator does today.
bool EndsLevel(char c, char sep) { return c == sep; }

// Length of the root of an absolute path, 0 when it is not absolute: "/"
// for '/'; for '\\' a drive "X:\" or "\\server\share" and the separator
// after it, if any.
std::size_t RootModel(const std::string& path, char sep) {
  if (sep == '/') return !path.empty() && path[0] == '/' ? 1 : 0;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && path[2] == '\\') return 3;
  if (path.size() < 3 || path[0] != '\\' || path[1] != '\\') return 0;
  const std::size_t serverEnd = path.find('\\', 2);
  if (serverEnd == std::string::npos || serverEnd == 2) return 0;  // no share, or no server
  const std::size_t shareEnd = path.find('\\', serverEnd + 1);
  if (shareEnd == serverEnd + 1 || serverEnd + 1 == path.size()) return 0;  // no share name
  return shareEnd == std::string::npos ? path.size() : shareEnd + 1;
}

struct Level {
  std::string prefix;  // the level with its trailing separator
  bool exists = false;
  bool fileInWay = false;
  bool makeFails = false;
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
    if (level.makeFails || level.exists || level.fileInWay) {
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
  const std::vector<std::string> roots =
      sep == '/' ? std::vector<std::string>{"/", "", "x/", "//"}
                 : std::vector<std::string>{
                       "C:\\", "D:\\", "\\\\srv\\share\\", "\\\\srv\\share", "c:\\", "C:",
                       "\\x",  "",     "\\\\srv",          "\\\\\\x\\y"};
  std::string path = roots[input.ConsumeIntegralInRange<std::size_t>(0, roots.size() - 1)];
  const int count = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) {
    if (i > 0) path += sep;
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

void Run(FuzzedDataProvider& input) {
  const char sep = input.ConsumeBool() ? '/' : '\\';
  const std::string path = MakePath(input, sep);

  fakes::FakeFileSystem fs(sep);
  const std::vector<std::string> fakeRoots =
      sep == '/' ? std::vector<std::string>{"/"}
                 : std::vector<std::string>{"C:\\", "\\\\srv\\share\\"};
  for (const std::string& root : fakeRoots) fs.AddRoot(root);

  std::string level = "untouched";
  if (path.size() > kMaxFolderPath || RootModel(path, sep) == 0) {
    FUZZ_CHECK(!MakeFolderPath(fs, path, &level).ok());
    FUZZ_CHECK(level == path);
    FUZZ_CHECK(Made(fs).empty());
    return;
  }

  // The walk goes over the path with a separator appended.
  const std::string p = path + sep;
  const std::size_t rootLength = RootModel(p, sep);
  const std::string root = p.substr(0, rootLength);
  const bool rootEnters = std::find(fakeRoots.begin(), fakeRoots.end(), root) != fakeRoots.end();
  std::vector<Level> levels;
  for (std::size_t i = rootLength; i < p.size();) {
    std::size_t end = i;
    while (!EndsLevel(p[end], sep)) ++end;                  // p ends with a separator
    if (end > i) levels.push_back({p.substr(0, end + 1)});  // an empty level is none
    i = end + 1;
  }

  // Folders exist down to some depth (only below a root the fake has).
  const std::size_t depth = input.ConsumeIntegralInRange<std::size_t>(0, levels.size());
  if (rootEnters && depth > 0) fs.AddFolder(levels[depth - 1].prefix);
  FsStatus rootFails = FsStatus::kOk;
  if (input.ConsumeIntegralInRange(0, 9) == 9) {
    rootFails = FsStatus::kOther;
    fs.FailOn(FakeOp::kEnter, root, fakes::Failed("x"));
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    Level& l = levels[i];
    const uint8_t flags = input.ConsumeIntegral<uint8_t>();
    l.exists = rootEnters && i < depth;
    if ((flags & 1) != 0) {
      l.enterFails = (flags & 2) != 0 ? FsStatus::kNotFound : FsStatus::kOther;
      fs.FailOn(FakeOp::kEnter, l.prefix, {l.enterFails, "x"});
    }
    if ((flags & 4) != 0) {
      l.makeFails = true;
      fs.FailOn(FakeOp::kMake, l.prefix, fakes::Failed("x"));
    }
    if ((flags & 8) != 0 && !l.exists) {
      l.fileInWay = true;
      fs.AddFile(l.prefix, "");
    }
  }

  const Outcome expected = WalkModel(root, rootEnters, rootFails, levels);
  const FsResult result = MakeFolderPath(fs, path, &level);
  const std::string deepest = levels.empty() ? root : levels.back().prefix;
  // Entering the deepest level at once succeeds when it exists and enters.
  const bool deepestEnters =
      rootEnters && rootFails == FsStatus::kOk &&
      (levels.empty() || (levels.back().exists && levels.back().enterFails == FsStatus::kOk));
  const std::vector<std::string> made = Made(fs);
  for (const std::string& m : made) FUZZ_CHECK(m + sep != root && m != root);

  if (result.ok() && (expected.status == FsStatus::kOk || deepestEnters)) {
    FUZZ_CHECK(made == expected.made || (deepestEnters && made.empty()));
    for (const Level& l : levels) FUZZ_CHECK(fs.HasFolder(l.prefix));
    FUZZ_CHECK(fs.cwd() == (levels.empty() ? root : deepest.substr(0, deepest.size() - 1)));
    return;
  }
  FUZZ_CHECK(expected.status != FsStatus::kOk);
  FUZZ_CHECK(result.status == expected.status);
  FUZZ_CHECK(level == expected.level);
  FUZZ_CHECK(made == expected.made);
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
