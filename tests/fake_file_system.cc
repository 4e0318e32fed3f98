// The in-memory file system of the tests (see fake_file_system.h).
#include "tests/fake_file_system.h"

#include <algorithm>
#include <new>

namespace vellport::fakes {

FsResult Failed(const std::string& message) { return {FsStatus::kOther, message}; }

namespace {
FsResult NotFound() { return {FsStatus::kNotFound, "not found"}; }
}  // namespace

class FakeReader : public LineReader {
 public:
  FakeReader(FakeFileSystem& fs, std::string content, int failAfter, FsResult failure,
             int throwAfter)
      : fs_(fs),
        content_(std::move(content)),
        failAfter_(failAfter),
        throwAfter_(throwAfter),
        failure_(std::move(failure)) {}
  ~FakeReader() override { --fs_.openFiles; }

  ReadStatus ReadLine(std::string_view& view) override {
    view = {};
    if (!error_.ok() || FailsNow()) return ReadStatus::kError;
    if (pos_ >= content_.size()) return ReadStatus::kEnd;
    std::size_t end = content_.find('\n', pos_);
    if (end == std::string::npos) {
      line_ = content_.substr(pos_);
      pos_ = content_.size();
    } else {
      line_ = content_.substr(pos_, end - pos_);
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      pos_ = end + 1;
    }
    ++linesRead_;
    view = line_;
    return ReadStatus::kLine;
  }
  // A line at a time as it stands, with its line end, so that a failure
  // after some lines comes where ReadLine's would.
  ReadStatus ReadPiece(std::string_view& piece, std::string& /*scratch*/) override {
    piece = {};
    if (!error_.ok() || FailsNow()) return ReadStatus::kError;
    if (pos_ >= content_.size()) return ReadStatus::kEnd;
    const std::size_t end = content_.find('\n', pos_);
    const std::size_t next = end == std::string::npos ? content_.size() : end + 1;
    piece = std::string_view(content_).substr(pos_, next - pos_);
    pos_ = next;
    ++linesRead_;
    return ReadStatus::kLine;
  }
  const FsResult& error() const override { return error_; }

 private:
  // Fails, or throws, where the test asked for it before the next line.
  bool FailsNow() {
    if (failAfter_ >= 0 && linesRead_ == failAfter_) {
      error_ = failure_;
      return true;
    }
    if (throwAfter_ >= 0 && linesRead_ == throwAfter_) throw std::bad_alloc();
    return false;
  }

  FakeFileSystem& fs_;
  std::string content_;
  std::string line_;  // the line last read, viewed by the caller
  std::size_t pos_ = 0;
  int linesRead_ = 0;
  int failAfter_;
  int throwAfter_;
  FsResult failure_;
  FsResult error_;
};

class FakeWriter : public LineWriter {
 public:
  // `path` as logged; `file` the key of the file it replaces, or empty for
  // standard output.
  FakeWriter(FakeFileSystem& fs, std::string path, std::string file)
      : fs_(fs), path_(std::move(path)), file_(std::move(file)) {}
  ~FakeWriter() override { --fs_.openFiles; }

  void WriteLine(std::string_view text) override {
    content_.append(text);
    content_.append("\r\n");
  }
  void WriteBytes(std::string_view bytes) override { content_.append(bytes); }
  FsResult Commit() override {
    fs_.log.push_back("commit " + path_);
    FsResult result;
    if (fs_.Injected(FakeOp::kCommit, path_, result, nullptr)) return result;
    if (file_.empty()) {
      fs_.standardOutput += content_;
      return FsResult::Ok();
    }
    // Moved over whatever stood there: a link or a special node is replaced.
    fs_.files_[file_] = content_;
    fs_.symlinks_.erase(file_);
    fs_.specials_.erase(file_);
    return FsResult::Ok();
  }

 private:
  FakeFileSystem& fs_;
  std::string path_;
  std::string file_;
  std::string content_;
};

FakeFileSystem::FakeFileSystem(char sep) : sep_(sep) {}

// The key of a path: "/" turned into "\" on Windows, trailing separators cut
// (but for a root's).
std::string FakeFileSystem::Normal(const std::string& path) const {
  std::string p = path;
  if (sep_ == '\\') std::replace(p.begin(), p.end(), '/', '\\');
  while (p.size() > 1 && p.back() == sep_ && !roots_.count(p)) p.pop_back();
  return p;
}

std::string FakeFileSystem::Resolved(const std::string& normal) const {
  if (const auto link = symlinks_.find(normal); link != symlinks_.end()) return link->second;
  const auto alias = aliases_.find(normal);
  return alias == aliases_.end() ? normal : alias->second;
}

std::uint64_t FakeFileSystem::VolumeOf(const std::string& normal) const {
  std::uint64_t volume = 0;
  std::uint64_t number = 0;
  for (const std::string& root : roots_) {
    ++number;
    if (normal.rfind(root, 0) == 0) volume = number;
  }
  return volume;
}

// `path` as given, cut where its key is cut.
std::string FakeFileSystem::Given(const std::string& path) const {
  return path.substr(0, Normal(path).size());
}

std::string FakeFileSystem::Parent(const std::string& normal) const {
  std::size_t at = normal.find_last_of(sep_);
  if (at == std::string::npos) return {};
  std::string parent = normal.substr(0, at + 1);
  return Normal(parent);
}

bool FakeFileSystem::Injected(FakeOp op, const std::string& normal, FsResult& result,
                              int* afterLines) const {
  auto it = failures_.find({op, normal});
  if (it == failures_.end()) return false;
  result = it->second.result;
  if (afterLines) *afterLines = it->second.afterLines;
  return true;
}

void FakeFileSystem::Opened() {
  ++openFiles;
  mostOpenFiles = std::max(mostOpenFiles, openFiles);
}

void FakeFileSystem::AddRoot(const std::string& root) {
  roots_.insert(root);
  folders_.insert(root);
}

void FakeFileSystem::AddFolder(const std::string& path) {
  std::string p = Normal(path);
  while (!p.empty() && !folders_.count(p)) {
    folders_.insert(p);
    p = Parent(p);
  }
}

void FakeFileSystem::Remove(const std::string& path) {
  const std::string p = Normal(path);
  const std::string below = p + sep_;
  auto gone = [&](const std::string& item) { return item == p || item.starts_with(below); };
  std::erase_if(folders_, gone);
  std::erase_if(links_, gone);
  std::erase_if(files_, [&](const auto& file) { return gone(file.first); });
}

void FakeFileSystem::AddLink(const std::string& path) {
  AddFolder(path);
  links_.insert(Normal(path));
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& content) {
  files_[Normal(path)] = content;
}

void FakeFileSystem::AddAlias(const std::string& alias, const std::string& file) {
  aliases_[Normal(alias)] = Normal(file);
}

void FakeFileSystem::AddSpecial(const std::string& path) { specials_.insert(Normal(path)); }

void FakeFileSystem::AddSymlink(const std::string& link, const std::string& target) {
  symlinks_[Normal(link)] = Normal(target);
}

bool FakeFileSystem::HasSymlink(const std::string& link) const {
  return symlinks_.count(Normal(link)) > 0;
}

void FakeFileSystem::FailOn(FakeOp op, const std::string& path, FsResult result, int afterLines) {
  failures_[{op, Normal(path)}] = {std::move(result), afterLines};
}

void FakeFileSystem::ThrowBadAllocOnRead(const std::string& path, int afterLines) {
  throwingReads_[Normal(path)] = afterLines;
}

bool FakeFileSystem::HasFolder(const std::string& path) const {
  return folders_.count(Normal(path)) > 0;
}
bool FakeFileSystem::HasFile(const std::string& path) const {
  return files_.count(Resolved(Normal(path))) > 0;
}
std::string FakeFileSystem::Content(const std::string& path) const {
  auto it = files_.find(Resolved(Normal(path)));
  return it == files_.end() ? std::string() : it->second;
}

FsResult FakeFileSystem::OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) {
  std::string p = Normal(path);
  log.push_back("open " + p);
  FsResult result;
  if (Injected(FakeOp::kOpen, p, result, nullptr)) return result;
  if (specials_.count(Resolved(p))) return {FsStatus::kNotRegularFile, ""};
  auto it = files_.find(Resolved(p));
  if (it == files_.end()) return folders_.count(p) ? Failed("is a folder") : NotFound();
  int failAfter = -1;
  FsResult readFailure;
  int after = 0;
  if (Injected(FakeOp::kRead, p, readFailure, &after)) failAfter = after;
  const auto throws = throwingReads_.find(p);
  const int throwAfter = throws == throwingReads_.end() ? -1 : throws->second;
  Opened();
  reader = std::make_unique<FakeReader>(*this, it->second, failAfter, readFailure, throwAfter);
  return FsResult::Ok();
}

FsResult FakeFileSystem::CreateForWrite(const std::string& path,
                                        std::unique_ptr<LineWriter>& writer) {
  std::string p = Normal(path);
  log.push_back("create " + p);
  FsResult result;
  if (Injected(FakeOp::kCreate, p, result, nullptr)) return result;
  if (folders_.count(p)) return Failed("is a folder");
  if (!folders_.count(Parent(p))) return NotFound();
  Opened();
  // A rename replaces a link or a special node itself; other names (a hard
  // link, an 8.3 name) reach their file.
  const bool replaced = symlinks_.count(p) > 0 || specials_.count(p) > 0;
  writer = std::make_unique<FakeWriter>(*this, p, replaced ? p : Resolved(p));
  return FsResult::Ok();
}

FsResult FakeFileSystem::CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) {
  log.push_back(std::string("create ") + kStandardOutputPath);
  FsResult result;
  if (Injected(FakeOp::kCreate, kStandardOutputPath, result, nullptr)) return result;
  Opened();
  writer = std::make_unique<FakeWriter>(*this, kStandardOutputPath, std::string());
  return FsResult::Ok();
}

FsResult FakeFileSystem::EnterFolder(const std::string& path) {
  std::string p = Normal(path);
  log.push_back("enter " + Given(path));
  FsResult result;
  if (Injected(FakeOp::kEnter, p, result, nullptr)) return result;
  if (folders_.count(p)) {
    cwd_ = p;
    return FsResult::Ok();
  }
  if (files_.count(p)) return Failed("not a folder");
  return NotFound();
}

FsResult FakeFileSystem::MakeFolder(const std::string& path) {
  std::string p = Normal(path);
  log.push_back("make " + Given(path));
  if (beforeMake) beforeMake(Given(path));
  FsResult result;
  if (Injected(FakeOp::kMake, p, result, nullptr)) return result;
  if (folders_.count(p) || files_.count(p) || specials_.count(p) || symlinks_.count(p)) {
    return Failed("already exists");
  }
  if (roots_.count(p) || !folders_.count(Parent(p))) return NotFound();
  folders_.insert(p);
  return FsResult::Ok();
}

FsResult FakeFileSystem::ListFolder(const std::string& path, const ListVisitor& visit) {
  const std::string p = Normal(path);
  log.push_back("list " + Given(path));
  FsResult failure;
  int afterItems = 0;
  const bool fails = Injected(FakeOp::kList, p, failure, &afterItems);
  if (fails && afterItems == 0) return failure;
  if (!folders_.count(p)) return files_.count(p) ? Failed("not a folder") : NotFound();
  // The items directly in `p`, by name.
  std::map<std::string, ListedKind> items;
  auto add = [&](const std::string& item, ListedKind kind) {
    if (item == p || Parent(item) != p) return;
    const std::size_t from = p.back() == sep_ ? p.size() : p.size() + 1;
    items[item.substr(from)] = kind;
  };
  for (const std::string& folder : folders_) {
    add(folder, links_.count(folder) ? ListedKind::kLink : ListedKind::kFolder);
  }
  for (const auto& [file, content] : files_) add(file, ListedKind::kOther);
  for (const std::string& special : specials_) add(special, ListedKind::kOther);
  for (const auto& [link, target] : symlinks_) add(link, ListedKind::kLink);
  int listed = 0;
  for (const auto& [name, kind] : items) {
    if (fails && listed == afterItems) return failure;
    ++listed;
    if (!visit(name, kind)) return FsResult::Ok();
  }
  return fails ? failure : FsResult::Ok();
}

FsResult FakeFileSystem::IdentifyFile(const std::string& path, FileIdentity& identity) {
  const std::string p = Normal(path);
  log.push_back("identify " + p);
  FsResult result;
  if (Injected(FakeOp::kIdentify, p, result, nullptr)) return result;
  return Identity(Resolved(p), identity);
}

FsResult FakeFileSystem::Identity(const std::string& file, FileIdentity& identity) {
  if (!files_.count(file) && !folders_.count(file) && !specials_.count(file)) return NotFound();
  const auto [it, added] = identities_.try_emplace(file);
  if (added) {
    const std::uint64_t volume = VolumeOf(file);
    it->second = {volume, ++lastIndex_[volume]};
  }
  identity = it->second;
  return FsResult::Ok();
}

FsResult FakeFileSystem::Inspect(const std::string& path, bool followLinks, NodeKind& kind) {
  const std::string p = Normal(path);
  log.push_back((followLinks ? "follow " : "inspect ") + p);
  FsResult result;
  if (Injected(FakeOp::kInspect, p, result, nullptr)) return result;
  if (!followLinks && (symlinks_.count(p) || links_.count(p))) {
    kind = NodeKind::kLink;
    return result;
  }
  const std::string file = Resolved(p);
  kind = specials_.count(file)  ? NodeKind::kSpecial
         : files_.count(file)   ? NodeKind::kFile
         : folders_.count(file) ? NodeKind::kFolder
                                : NodeKind::kNothing;
  return result;
}

FsResult FakeFileSystem::ResolvePath(const std::string& path, std::string& resolved) {
  const std::string p = Normal(path);
  log.push_back("resolve " + p);
  FsResult result;
  if (Injected(FakeOp::kResolve, p, result, nullptr)) return result;
  const std::string file = Resolved(p);
  if (!files_.count(file) && !folders_.count(file) && !specials_.count(file)) return NotFound();
  resolved = file;
  return result;
}

FsResult FakeFileSystem::IdentifyFolderOf(const std::string& path, FileIdentity& identity) {
  const std::string p = Normal(path);
  log.push_back("identify-folder " + p);
  FsResult result;
  if (Injected(FakeOp::kIdentifyFolder, p, result, nullptr)) return result;
  const std::string parent = Parent(p);
  return Identity(Resolved(parent.empty() ? cwd_ : parent), identity);
}

}  // namespace vellport::fakes
