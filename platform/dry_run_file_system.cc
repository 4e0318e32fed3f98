// The dry-run file system (see dry_run_file_system.h): reads go to the
// underlying file system, folders made are only remembered, writes dropped.
#include "platform/dry_run_file_system.h"

#include <algorithm>

namespace vellport {

namespace {

// A writer that drops what it is given.
class DryRunWriter final : public LineWriter {
 public:
  void WriteLine(std::string_view /*text*/) override {}
  void WriteBytes(std::string_view /*bytes*/) override {}
  // Succeeds although nothing was kept, so the caller goes on as after a real write.
  FsResult Commit() override { return FsResult::Ok(); }
};

}  // namespace

// Turns a path into a root and levels that can be compared with the made folders. While a made
// folder is the current one, a path without an anchor continues from it: inside "new", the path
// "a/b" becomes new, a, b.
DryRunFileSystem::Place DryRunFileSystem::PlaceOf(const std::string& path) const {
  const char sep = Separator();
  const std::size_t anchor = AnchorLength(path, sep);
  Place place;
  if (anchor == 0 && virtualFolder_) {
    place = *virtualFolder_;
  } else {
    for (char c : std::string_view(path).substr(0, anchor)) {
      // Either kind of separator is stored as the platform's own, so that two spellings of one
      // root compare equal.
      place.root += IsPathSeparator(c, sep) ? sep : c;
    }
    // A share's root ends with its separator, however the path ends.
    if (IsAbsolutePath(path, sep) && place.root.back() != sep) place.root += sep;
  }
  const std::string_view levels =
      IsAbsolutePath(path, sep) ? std::string_view(path) : std::string_view(path).substr(anchor);
  for (std::string_view name : SplitLevels(levels, sep)) {
    // Tested before the ".." is applied, because afterwards the place no longer shows that it was
    // in a made folder. With "new" made, "new/../a" sets the flag at the "..", and it stays set
    // for the rest of the path.
    if (name == ".." && (IsMade(place) || BelowMade(place))) place.upOutOfMade = true;
    AddLevel(place.levels, name);
  }
  return place;
}

// Both places must have at least `count` levels; the callers compare the sizes first.
bool DryRunFileSystem::SameUpTo(const Place& a, const Place& b, std::size_t count) const {
  // Places below one folder differ in their last levels most often.
  for (std::size_t k = count; k > 0; --k) {
    if (!SameName(a.levels[k - 1], b.levels[k - 1])) return false;
  }
  return SameName(a.root, b.root);
}

bool DryRunFileSystem::IsMade(const Place& place) const {
  return std::any_of(made_.begin(), made_.end(), [&](const Place& folder) {
    return folder.levels.size() == place.levels.size() &&
           SameUpTo(folder, place, place.levels.size());
  });
}

// Strictly below: with "a/b" made, "a/b/c" is below it, but "a/b" and "a" are not. A folder made
// inside a made folder is both made and below, which is why callers that answer the two
// differently test IsMade first.
bool DryRunFileSystem::BelowMade(const Place& place) const {
  return std::any_of(made_.begin(), made_.end(), [&](const Place& folder) {
    return folder.levels.size() < place.levels.size() &&
           SameUpTo(folder, place, folder.levels.size());
  });
}

// The root brings its own separator, so one is added only between levels: root "/" with levels a
// and b gives "/a/b".
std::string DryRunFileSystem::Spelt(const Place& place) const {
  std::string text = place.root;
  for (std::size_t k = 0; k < place.levels.size(); ++k) {
    if (k > 0) text += Separator();
    text += place.levels[k];
  }
  return text;
}

// The underlying file system cannot walk through a folder that was only remembered, so a path that
// climbed out of one is spelt from its levels. Any other path goes on as the caller wrote it.
std::string DryRunFileSystem::ForUnderlying(const std::string& path, const Place& place) const {
  return place.upOutOfMade ? Spelt(place) : path;
}

FsResult DryRunFileSystem::OpenForRead(const std::string& path,
                                       std::unique_ptr<LineReader>& reader) {
  reader.reset();
  const Place place = PlaceOf(path);
  if (IsMade(place)) return {FsStatus::kNotRegularFile, ""};
  if (BelowMade(place)) return {FsStatus::kNotFound, ""};
  return underlying_.OpenForRead(ForUnderlying(path, place), reader);
}

FsResult DryRunFileSystem::CreateForWrite(const std::string& path,
                                          std::unique_ptr<LineWriter>& writer) {
  writer.reset();
  const Place place = PlaceOf(path);
  Place parent = place;
  if (!parent.levels.empty()) parent.levels.pop_back();
  // A place without levels is its own parent here, so it must not count as lying in a made folder.
  const bool parentMade = !place.levels.empty() && IsMade(parent);
  // With only "new" made, "new/f" passes and "new/sub/f" fails, since its folder was never made.
  if (BelowMade(place) && !parentMade) return {FsStatus::kNotFound, ""};
  const std::string folder =
      place.upOutOfMade ? Spelt(parent) : std::string(FolderOf(path, Separator()));
  if (!parentMade && !folder.empty()) {
    // A real folder: a real writer fails when it is missing or not a folder,
    // so the dry one does too. Entering it is no write.
    const bool closed = IsPathSeparator(folder.back(), Separator());
    if (FsResult entered = underlying_.EnterFolder(closed ? folder : folder + Separator());
        !entered.ok()) {
      // The real writer fails when it creates its temporary file there; the
      // system words that as it words asking for the file itself (on
      // Windows: a path not found rather than a folder not found).
      FileIdentity ignored;
      FsResult asked = underlying_.IdentifyFile(ForUnderlying(path, place), ignored);
      // If asking for the file succeeds, there is no better wording, and the failure to enter the
      // folder is returned.
      return asked.ok() ? entered : asked;
    }
    // The underlying file system has now entered a real folder, so relative paths no longer start
    // from a made one.
    virtualFolder_.reset();
  }
  writer = std::make_unique<DryRunWriter>();
  return FsResult::Ok();
}

FsResult DryRunFileSystem::EnterFolder(const std::string& path) {
  Place place = PlaceOf(path);
  if (IsMade(place)) {
    // The flag describes the path just walked, not the folder, and later relative paths start from
    // a copy of this place.
    place.upOutOfMade = false;
    virtualFolder_ = std::move(place);
    return FsResult::Ok();
  }
  if (BelowMade(place)) return {FsStatus::kNotFound, ""};
  FsResult entered = underlying_.EnterFolder(ForUnderlying(path, place));
  // Only a successful entry leaves the made folder; after a failure it stays the current one.
  if (entered.ok()) virtualFolder_.reset();
  return entered;
}

FsResult DryRunFileSystem::IdentifyFile(const std::string& path, FileIdentity& identity) {
  const Place place = PlaceOf(path);
  // A made folder has no identity to give, so it is not found here, although Inspect reports it as
  // a folder.
  if (IsMade(place) || BelowMade(place)) return {FsStatus::kNotFound, ""};
  return underlying_.IdentifyFile(ForUnderlying(path, place), identity);
}

FsResult DryRunFileSystem::Inspect(const std::string& path, bool followLinks, NodeKind& kind) {
  const Place place = PlaceOf(path);
  if (IsMade(place) || BelowMade(place)) {
    // A missing node is an answer, not a failure: below a made folder the kind is kNothing and the
    // result is Ok.
    kind = IsMade(place) ? NodeKind::kFolder : NodeKind::kNothing;
    return FsResult::Ok();
  }
  return underlying_.Inspect(ForUnderlying(path, place), followLinks, kind);
}

FsResult DryRunFileSystem::ResolvePath(const std::string& path, std::string& resolved) {
  const Place place = PlaceOf(path);
  if (IsMade(place) || BelowMade(place)) return {FsStatus::kNotFound, ""};
  return underlying_.ResolvePath(ForUnderlying(path, place), resolved);
}

FsResult DryRunFileSystem::IdentifyFolderOf(const std::string& path, FileIdentity& identity) {
  const Place place = PlaceOf(path);
  Place parent = place;
  if (!parent.levels.empty()) parent.levels.pop_back();
  // Only the parent is tested: with "new" made in a real folder, asking for "new" still reaches
  // the underlying file system, while "new/f" is not found.
  if (IsMade(parent) || BelowMade(parent)) return {FsStatus::kNotFound, ""};
  return underlying_.IdentifyFolderOf(ForUnderlying(path, place), identity);
}

FsResult DryRunFileSystem::CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) {
  writer = std::make_unique<DryRunWriter>();
  return FsResult::Ok();
}

void DryRunFileSystem::BeginRun() { underlying_.BeginRun(); }

FsResult DryRunFileSystem::MakeFolder(const std::string& path) {
  Place place = PlaceOf(path);
  // Making the same folder twice fails, which also keeps made_ free of duplicates.
  if (IsMade(place)) return {FsStatus::kOther, ""};
  Place parent = place;
  if (!parent.levels.empty()) parent.levels.pop_back();
  // Inside a made folder the levels must be made one at a time: after "new", "new/a" is accepted
  // but "new/a/b" is not until "new/a" is made.
  if (BelowMade(place) && !IsMade(parent)) return {FsStatus::kNotFound, ""};
  place.upOutOfMade = false;
  made_.push_back(std::move(place));
  return FsResult::Ok();
}

FsResult DryRunFileSystem::ListFolder(const std::string& path, const ListVisitor& visit) {
  const Place place = PlaceOf(path);
  // A made folder lists as empty, without a call to `visit`.
  if (IsMade(place)) return FsResult::Ok();
  if (BelowMade(place)) return {FsStatus::kNotFound, ""};
  return underlying_.ListFolder(ForUnderlying(path, place), visit);
}

}  // namespace vellport
