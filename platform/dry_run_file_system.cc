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
  FsResult Commit() override { return FsResult::Ok(); }
};

// True when `c` separates levels: on Windows "/" does as well as "\\".
bool IsSeparator(char c, char sep) { return c == sep || (sep == '\\' && c == '/'); }

// `path` with every separator written as `sep` and a run of them as one,
// but for the two that begin a UNC path on Windows.
std::string WithOneSeparator(const std::string& path, char sep) {
  std::string unified;
  unified.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!IsSeparator(path[i], sep)) {
      unified += path[i];
      continue;
    }
    const bool uncStart = sep == '\\' && i == 1 && unified.size() == 1;
    if (unified.empty() || unified.back() != sep || uncStart) unified += sep;
  }
  return unified;
}

bool IsAbsolute(const std::string& path, char sep) {
  return (!path.empty() && path[0] == sep) || (sep == '\\' && path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::string DryRunFileSystem::Key(const std::string& path) const {
  const char sep = Separator();
  std::string key = WithOneSeparator(path, sep);
  if (!virtualFolder_.empty() && !IsAbsolute(key, sep)) key = virtualFolder_ + sep + key;
  while (key.size() > 1 && key.back() == sep) key.pop_back();
  return key;
}

bool DryRunFileSystem::IsMade(const std::string& key) const {
  return std::find(made_.begin(), made_.end(), key) != made_.end();
}

bool DryRunFileSystem::BelowMade(const std::string& key) const {
  const char sep = Separator();
  return std::any_of(made_.begin(), made_.end(), [&](const std::string& folder) {
    return key.size() > folder.size() + 1 && key.compare(0, folder.size(), folder) == 0 &&
           key[folder.size()] == sep;
  });
}

std::string DryRunFileSystem::ParentOf(const std::string& key) const {
  const std::size_t last = key.rfind(Separator());
  if (last == std::string::npos) return std::string();
  return key.substr(0, std::max<std::size_t>(last, 1));
}

FsResult DryRunFileSystem::OpenForRead(const std::string& path,
                                       std::unique_ptr<LineReader>& reader) {
  reader.reset();
  const std::string key = Key(path);
  if (IsMade(key)) return {FsStatus::kNotRegularFile, ""};
  if (BelowMade(key)) return {FsStatus::kNotFound, ""};
  return underlying_.OpenForRead(path, reader);
}

FsResult DryRunFileSystem::CreateForWrite(const std::string& path,
                                          std::unique_ptr<LineWriter>& writer) {
  writer.reset();
  const std::string key = Key(path);
  const std::string parent = ParentOf(key);
  if (BelowMade(key) && !IsMade(parent)) return {FsStatus::kNotFound, ""};
  if (!IsMade(parent) && !parent.empty()) {
    // A real folder: a real writer fails when it is missing or not a folder,
    // so the dry one does too. Entering it is no write.
    if (FsResult entered = underlying_.EnterFolder(parent + Separator()); !entered.ok()) {
      // The real writer fails when it creates its temporary file there; the
      // system words that as it words asking for the file itself (on
      // Windows: a path not found rather than a folder not found).
      FileIdentity ignored;
      FsResult asked = underlying_.IdentifyFile(path, ignored);
      return asked.ok() ? entered : asked;
    }
    virtualFolder_.clear();
  }
  writer = std::make_unique<DryRunWriter>();
  return FsResult::Ok();
}

FsResult DryRunFileSystem::EnterFolder(const std::string& path) {
  const std::string key = Key(path);
  if (IsMade(key)) {
    virtualFolder_ = key;
    return FsResult::Ok();
  }
  if (BelowMade(key)) return {FsStatus::kNotFound, ""};
  FsResult entered = underlying_.EnterFolder(path);
  if (entered.ok()) virtualFolder_.clear();
  return entered;
}

FsResult DryRunFileSystem::IdentifyFile(const std::string& path, FileIdentity& identity) {
  const std::string key = Key(path);
  if (IsMade(key) || BelowMade(key)) return {FsStatus::kNotFound, ""};
  return underlying_.IdentifyFile(path, identity);
}

FsResult DryRunFileSystem::Inspect(const std::string& path, bool followLinks, NodeKind& kind) {
  const std::string key = Key(path);
  if (IsMade(key) || BelowMade(key)) {
    kind = IsMade(key) ? NodeKind::kFolder : NodeKind::kNothing;
    return FsResult::Ok();
  }
  return underlying_.Inspect(path, followLinks, kind);
}

FsResult DryRunFileSystem::ResolvePath(const std::string& path, std::string& resolved) {
  const std::string key = Key(path);
  if (IsMade(key) || BelowMade(key)) return {FsStatus::kNotFound, ""};
  return underlying_.ResolvePath(path, resolved);
}

FsResult DryRunFileSystem::IdentifyFolderOf(const std::string& path, FileIdentity& identity) {
  const std::string parent = ParentOf(Key(path));
  if (IsMade(parent) || BelowMade(parent)) return {FsStatus::kNotFound, ""};
  return underlying_.IdentifyFolderOf(path, identity);
}

FsResult DryRunFileSystem::CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) {
  writer = std::make_unique<DryRunWriter>();
  return FsResult::Ok();
}

void DryRunFileSystem::BeginRun() { underlying_.BeginRun(); }

FsResult DryRunFileSystem::MakeFolder(const std::string& path) {
  const std::string key = Key(path);
  if (IsMade(key)) return {FsStatus::kOther, ""};
  if (BelowMade(key) && !IsMade(ParentOf(key))) return {FsStatus::kNotFound, ""};
  made_.push_back(key);
  return FsResult::Ok();
}

FsResult DryRunFileSystem::ListFolder(const std::string& path, const ListVisitor& visit) {
  const std::string key = Key(path);
  if (IsMade(key)) return FsResult::Ok();
  if (BelowMade(key)) return {FsStatus::kNotFound, ""};
  return underlying_.ListFolder(path, visit);
}

}  // namespace vellport
