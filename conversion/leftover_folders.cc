// The search for folders an earlier run left in the output tree (see
// leftover_folders.h): a walk from the base folder down through the folders
// of this run's entries, one listing per level.
#include "conversion/leftover_folders.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "conversion/problem_text.h"

namespace vellport {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The shape of an entry folder's name: "NN-" and at least one more byte.
bool HasEntryShape(std::string_view name) {
  return name.size() >= 4 && IsAsciiDigit(name[0]) && IsAsciiDigit(name[1]) && name[2] == '-';
}

// The count of leftover folders and the first of their paths by byte order,
// so the notice is the same whatever order the system lists them in, and at
// most kMaxListedLeftovers paths are kept however many there are.
class Leftovers {
 public:
  void Add(std::string path) {
    ++count_;
    const auto at = std::lower_bound(first_.begin(), first_.end(), path);
    if (first_.size() == kMaxListedLeftovers && at == first_.end()) return;
    first_.insert(at, std::move(path));
    if (first_.size() > kMaxListedLeftovers) first_.pop_back();
  }
  int count() const { return count_; }
  const std::vector<std::string>& first() const { return first_; }

 private:
  int count_ = 0;
  std::vector<std::string> first_;
};

// A level of the tree to list: the entry whose folder it is (0 for the
// base), its path, and its path relative to the base ("" for the base).
struct Level {
  int16_t slot;
  std::string path;
  std::string relative;
};

// One entry placed at a level: its folder's name, and whether the listing
// showed that name as a folder (not as a link or a file), under the name the
// listing gave (which may differ in case on Windows).
struct Child {
  int16_t slot;
  std::string name;
  bool listedAsFolder = false;
  std::string listedName{};
};

}  // namespace

void ReportLeftoverFolders(FileSystem& fs, const EntryTable& table, const EntryPlan& plan,
                           const std::string& base,
                           const std::array<bool, kMaxEntries + 1>& existing,
                           const FrontEndTerms& terms, std::vector<Problem>& problems) {
  const char sep = fs.Separator();
  Leftovers leftovers;
  std::vector<Problem> unlisted;
  // Depth first, each level's entries in list order; at most one pending
  // level per entry.
  std::vector<Level> pending = {{0, base, ""}};
  while (!pending.empty()) {
    const Level level = std::move(pending.back());
    pending.pop_back();
    const int16_t parent = level.slot == 0 ? -1 : level.slot;
    std::vector<Child> children;
    for (int16_t k = 1; k <= plan.count; ++k) {
      if (plan.usable[k] && plan.links.parent[k] == parent) {
        children.push_back({k, EntryFolderName(table, k)});
      }
    }
    const std::string prefix = level.relative.empty() ? "" : level.relative + sep;
    const FsResult listed = fs.ListFolder(level.path, [&](std::string_view name, ListedKind kind) {
      if (kind == ListedKind::kOther || !HasEntryShape(name)) return true;
      for (Child& child : children) {
        if (fs.SameName(child.name, name)) {
          child.listedAsFolder = kind == ListedKind::kFolder;
          if (child.listedAsFolder) child.listedName.assign(name);
          return true;
        }
      }
      leftovers.Add(prefix + ShownText(name));
      return true;
    });
    if (!listed.ok()) unlisted.push_back({0, "", level.path, text::FolderNotListed(listed), false});
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (!existing[child->slot] || !child->listedAsFolder) continue;
      pending.push_back(
          {child->slot, level.path + sep + child->listedName, prefix + ShownText(child->name)});
    }
  }
  if (leftovers.count() > 0) {
    problems.push_back(
        {0, "", base, text::LeftoverFolders(leftovers.count(), leftovers.first(), terms), false});
  }
  problems.insert(problems.end(), unlisted.begin(), unlisted.end());
}

}  // namespace vellport
