// The in-memory file system of the tests (see fake_file_system.h).
#include "tests/fake_file_system.h"

#include <algorithm>
#include <new>

#include "platform/buffered_line_reader.h"

namespace vellport::fakes {

// Holds a whole directory tree in sets and maps keyed by normalized path, so a test can stage
// folders, files, links and failures and then inspect what a run did. The setup methods fill these
// tables. Each operation cuts its path to a key, logs the call and returns any failure staged for
// it before it looks at the tree. Readers work on a copy of a file's content, while writers gather
// text that reaches the tree or the standard output only on commit. Both count as open files from
// creation to destruction, so the file system must outlive them.
FsResult Failed(const std::string& message) { return {FsStatus::kOther, message}; }

namespace {
FsResult NotFound() { return {FsStatus::kNotFound, "not found"}; }

// The next code point of the UTF-8 text `s` at `i`, moving `i` past it; a
// byte that begins no valid sequence is returned as itself plus 0x110000,
// so it equals no character.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  // The caller must ensure `i < s.size()`. A length of 0 marks a byte that cannot start a
  // sequence: a continuation byte, or 0xC0 and 0xC1, which could only begin overlong forms.
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  // The shift leaves just the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
  // for four. For C3 A9 this gives 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
  char32_t c = length == 1 ? b : b & (0x7F >> length);
  bool valid = length > 0 && i + length <= s.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    valid = (next & 0xC0) == 0x80;
    c = (c << 6) | (next & 0x3F);
  }
  if (!valid) {
    // Moving on by one byte, not by the length the lead byte promised, lets the next call start
    // afresh at a byte that may begin a valid character.
    ++i;
    return 0x110000 + b;
  }
  i += length;
  return c;
}

// The upper case that Windows gives a letter of a file name, for the letters
// whose case the tests meet: ASCII, Latin-1, Greek, Cyrillic and full-width
// Latin (measured under Wine, and held against the system by the platform's
// tests); any other character as it is.
char32_t WindowsUpper(char32_t c) {
  // These ranges lie exactly 0x20 above their capitals, as 0xE9 does above 0xC9. The division sign
  // 0xF7 sits among the letters but has no case, and final sigma 0x3C2 stays as it is, so it does
  // not match capital sigma.
  const bool minus20 = (c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
                       (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F) ||
                       (c >= 0xFF41 && c <= 0xFF5A);
  if (minus20) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  // Letters whose capital lies at no common distance: 0xFF has its capital outside Latin-1, and
  // the accented Greek vowels differ by varying amounts, 0x26 for 0x3AC but 0x40 for 0x3CC.
  switch (c) {
    case 0xFF:
      return 0x178;
    case 0x3AC:
      return 0x386;
    case 0x3AD:
      return 0x388;
    case 0x3AE:
      return 0x389;
    case 0x3AF:
      return 0x38A;
    case 0x3CC:
      return 0x38C;
    case 0x3CD:
      return 0x38E;
    case 0x3CE:
      return 0x38F;
    default:
      return c;
  }
}
}  // namespace

// A reader over a file's content through the product's line reader: each
// read hands over the next line with its line end, so that an injected
// failure or lack of memory comes after an exact number of lines.
class FakeReader final : public BufferedLineReader {
 public:
  FakeReader(FakeFileSystem& fs, std::string content, int failAfter, FsResult failure,
             int throwAfter)
      : BufferedLineReader(fs.readBuffer_.get()),
        fs_(fs),
        content_(std::move(content)),
        failAfter_(failAfter),
        throwAfter_(throwAfter),
        failure_(std::move(failure)) {}
  // Balances the Opened() call made by OpenForRead, so a test can tell from `openFiles` whether
  // every reader was released.
  ~FakeReader() override { --fs_.openFiles; }

 protected:
  // Success with `got` at 0 means the end of the content. A line longer than `capacity` is handed
  // over in pieces and counts once its '\n' has gone out.
  FsResult ReadSome(char* data, std::size_t capacity, std::size_t& got) override {
    got = 0;
    const bool atEnd = pos_ >= content_.size();
    // The last line, without a line end, is read once the end is found.
    if (atEnd && !content_.empty() && content_.back() != '\n' && !lastLineCounted_) {
      // Without the flag, each further read at the end would count the same line again. For "a\nb"
      // the count is 1 after "a\n", still 1 after "b", and 2 on the read that finds the end.
      lastLineCounted_ = true;
      ++linesRead_;
    }
    // A negative limit means none and 0 strikes on the first read. The check comes before any
    // copying, so with a limit of 1 on "a\nb" the caller gets "a\n" and then the failure. When
    // both limits are reached, the failure wins over the exception.
    if (failAfter_ >= 0 && linesRead_ >= failAfter_) return failure_;
    if (throwAfter_ >= 0 && linesRead_ >= throwAfter_) throw std::bad_alloc();
    if (atEnd) return FsResult::Ok();
    const std::size_t lineEnd = content_.find('\n', pos_);
    const std::size_t end = lineEnd == std::string::npos ? content_.size() : lineEnd + 1;
    got = std::min(capacity, end - pos_);
    std::copy_n(content_.data() + pos_, got, data);
    pos_ += got;
    if (lineEnd != std::string::npos && pos_ == lineEnd + 1) ++linesRead_;
    return FsResult::Ok();
  }

 private:
  FakeFileSystem& fs_;
  std::string content_;
  std::size_t pos_ = 0;
  int linesRead_ = 0;
  bool lastLineCounted_ = false;
  int failAfter_;
  int throwAfter_;
  FsResult failure_;
};

// Collects the output in memory. Destroying it without a Commit leaves the tree and the standard
// output as they were, as an abandoned temporary file would.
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
    // Logged before the injected failure is looked up, so a failed commit shows in the log too,
    // while its content goes nowhere.
    fs_.log.push_back("commit " + path_);
    FsResult result;
    if (fs_.Injected(FakeOp::kCommit, path_, result, nullptr)) return result;
    if (file_.empty()) {
      fs_.standardOutput += content_;
      return FsResult::Ok();
    }
    // Moved over whatever stood there: a link or a special node is replaced.
    fs_.files_[file_] = content_;
    // Resolved() looks at links first, so a link left here would still lead readers to its old
    // target instead of the new content. A special node left in place would likewise make
    // OpenForRead refuse the file.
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

// Follows one step only and matches the whole key: a link to a link yields the second link's key,
// and a link in the middle of a path is not followed.
std::string FakeFileSystem::Resolved(const std::string& normal) const {
  if (const auto link = symlinks_.find(normal); link != symlinks_.end()) return link->second;
  const auto alias = aliases_.find(normal);
  return alias == aliases_.end() ? normal : alias->second;
}

// Roots are numbered from 1 in the order of the set, and 0 stands for a path under no root. If
// several roots are prefixes of the path, the last one visited decides.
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
  // Normal() swaps separators one for one and cuts only at the end, so its length fits the
  // original text: "C:/a/" gives "C:/a", with the caller's own slashes kept for the log.
  return path.substr(0, Normal(path).size());
}

std::string FakeFileSystem::Parent(const std::string& normal) const {
  std::size_t at = normal.find_last_of(sep_);
  if (at == std::string::npos) return {};
  // The separator is kept so that Normal() can recognize a root: "C:\a" gives "C:\", while
  // "C:\a\b" gives "C:\a\" and then "C:\a". A root such as "/" is its own parent, and a bare name
  // has an empty one.
  std::string parent = normal.substr(0, at + 1);
  return Normal(parent);
}

// Matches the key the caller used, without following links, so a failure must be staged under the
// name the operation will be given. The entry is kept and strikes on every such call; without one,
// `result` and `afterLines` stay untouched.
bool FakeFileSystem::Injected(FakeOp op, const std::string& normal, FsResult& result,
                              int* afterLines) const {
  auto it = failures_.find({op, normal});
  if (it == failures_.end()) return false;
  result = it->second.result;
  if (afterLines) *afterLines = it->second.afterLines;
  return true;
}

// Each call is paired with the decrement in a reader's or writer's destructor; the peak lets a
// test check how many files were open at once.
void FakeFileSystem::Opened() {
  ++openFiles;
  mostOpenFiles = std::max(mostOpenFiles, openFiles);
}

// The root is stored as spelled, so it needs its final form, such as "C:\". Add it before the
// paths below it, or Normal() would cut "C:\" to "C:" while their parents are being added.
void FakeFileSystem::AddRoot(const std::string& root) {
  roots_.insert(root);
  folders_.insert(root);
}

void FakeFileSystem::AddFolder(const std::string& path) {
  std::string p = Normal(path);
  // Adds the missing ancestors as well and stops at the first known folder. This also ends the
  // walk at "/", whose parent is itself.
  while (!p.empty() && !folders_.count(p)) {
    folders_.insert(p);
    p = Parent(p);
  }
}

void FakeFileSystem::Remove(const std::string& path) {
  const std::string p = Normal(path);
  // The separator in the prefix spares siblings: removing "C:\a" takes "C:\a\b" along but leaves
  // "C:\ab".
  const std::string below = p + sep_;
  auto gone = [&](const std::string& item) { return item == p || item.starts_with(below); };
  std::erase_if(folders_, gone);
  std::erase_if(links_, gone);
  std::erase_if(files_, [&](const auto& file) { return gone(file.first); });
}

// The link is also a folder, so it can be entered and hold items; only ListFolder and an Inspect
// that does not follow links report it as a link.
void FakeFileSystem::AddLink(const std::string& path) {
  AddFolder(path);
  links_.insert(Normal(path));
}

// Does not add the parent folder: a test that lists the folder or creates files in it must add
// that folder itself.
void FakeFileSystem::AddFile(const std::string& path, const std::string& content) {
  files_[Normal(path)] = content;
}

// An alias is found only through Resolved() and does not appear in ListFolder.
void FakeFileSystem::AddAlias(const std::string& alias, const std::string& file) {
  aliases_[Normal(alias)] = Normal(file);
}

void FakeFileSystem::AddSpecial(const std::string& path) { specials_.insert(Normal(path)); }

// The target need not exist. Following such a dangling link finds nothing, while Inspect without
// following still sees a link.
void FakeFileSystem::AddSymlink(const std::string& link, const std::string& target) {
  symlinks_[Normal(link)] = Normal(target);
}

bool FakeFileSystem::HasSymlink(const std::string& link) const {
  return symlinks_.count(Normal(link)) > 0;
}

// `afterLines` counts lines for kRead and items for kList; the other operations ignore it. A
// second call for the same operation and path replaces the first.
void FakeFileSystem::FailOn(FakeOp op, const std::string& path, FsResult result, int afterLines) {
  failures_[{op, Normal(path)}] = {std::move(result), afterLines};
}

void FakeFileSystem::ThrowBadAllocOnRead(const std::string& path, int afterLines) {
  throwingReads_[Normal(path)] = afterLines;
}

bool FakeFileSystem::SameName(std::string_view a, std::string_view b) const {
  if (a == b) return true;
  if (sep_ != '\\') return false;
  // Compares character by character rather than byte by byte, with separate positions because the
  // two spellings may differ in byte length.
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (WindowsUpper(NextCodePoint(a, i)) != WindowsUpper(NextCodePoint(b, j))) return false;
  }
  // Both names must be used up, or "ab" would equal "abc".
  return i == a.size() && j == b.size();
}

bool FakeFileSystem::HasFolder(const std::string& path) const {
  return folders_.count(Normal(path)) > 0;
}
bool FakeFileSystem::HasFile(const std::string& path) const {
  return files_.count(Resolved(Normal(path))) > 0;
}
// A missing file gives the same empty string as an empty one; HasFile tells them apart.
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
  // Looked up at opening but handed to the reader, so the open succeeds and the failure comes from
  // a later read. The key is the path as opened, not the file it resolves to.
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
  // The parent must already exist. Nothing enters `files_` yet, so until the commit a reader still
  // gets the old content.
  if (!folders_.count(Parent(p))) return NotFound();
  Opened();
  // A rename replaces a link or a special node itself; other names (a hard
  // link, an 8.3 name) reach their file.
  const bool replaced = symlinks_.count(p) > 0 || specials_.count(p) > 0;
  // With a link "/a/l" to "/a/f", the commit stores the text under "/a/l" and leaves "/a/f" as it
  // was; with an alias of "/a/f" it is "/a/f" that changes.
  writer = std::make_unique<FakeWriter>(*this, p, replaced ? p : Resolved(p));
  return FsResult::Ok();
}

FsResult FakeFileSystem::CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) {
  log.push_back(std::string("create ") + kStandardOutputPath);
  FsResult result;
  if (Injected(FakeOp::kCreate, kStandardOutputPath, result, nullptr)) return result;
  Opened();
  // The empty file key is what makes Commit append to `standardOutput` instead of storing a file.
  writer = std::make_unique<FakeWriter>(*this, kStandardOutputPath, std::string());
  return FsResult::Ok();
}

FsResult FakeFileSystem::EnterFolder(const std::string& path) {
  std::string p = Normal(path);
  log.push_back("enter " + Given(path));
  FsResult result;
  if (Injected(FakeOp::kEnter, p, result, nullptr)) return result;
  if (folders_.count(p)) {
    // Changed only on success; IdentifyFolderOf uses it for names without a folder part.
    cwd_ = p;
    return FsResult::Ok();
  }
  if (files_.count(p)) return Failed("not a folder");
  return NotFound();
}

FsResult FakeFileSystem::MakeFolder(const std::string& path) {
  std::string p = Normal(path);
  log.push_back("make " + Given(path));
  // Runs before the checks, so the hook can change the tree as another process might: if it adds
  // this very folder, the call below reports "already exists".
  if (beforeMake) beforeMake(Given(path));
  FsResult result;
  if (Injected(FakeOp::kMake, p, result, nullptr)) return result;
  if (folders_.count(p) || files_.count(p) || specials_.count(p) || symlinks_.count(p)) {
    return Failed("already exists");
  }
  // A root gets this far only after Remove took its folder away, and it cannot be made again.
  // Missing parents are not created on the way.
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
  // A failure after 0 items comes before the existence check, so it strikes even for a folder that
  // is not there.
  if (fails && afterItems == 0) return failure;
  if (!folders_.count(p)) return files_.count(p) ? Failed("not a folder") : NotFound();
  // The items directly in `p`, by name.
  std::map<std::string, ListedKind> items;
  auto add = [&](const std::string& item, ListedKind kind) {
    // A root such as "/" is its own parent and would otherwise be listed as an item of itself.
    if (item == p || Parent(item) != p) return;
    // A root's key already ends with the separator: the name starts at 3 for "C:\a" in "C:\", but
    // at 5 for "C:\a\b" in "C:\a".
    const std::size_t from = p.back() == sep_ ? p.size() : p.size() + 1;
    items[item.substr(from)] = kind;
  };
  for (const std::string& folder : folders_) {
    add(folder, links_.count(folder) ? ListedKind::kLink : ListedKind::kFolder);
  }
  for (const auto& [file, content] : files_) add(file, ListedKind::kOther);
  for (const std::string& special : specials_) add(special, ListedKind::kOther);
  // Added last, so a name that is also a file is listed once, as a link.
  for (const auto& [link, target] : symlinks_) add(link, ListedKind::kLink);
  int listed = 0;
  // Walks the collected copy, so the visitor may change the tree without disturbing the loop.
  for (const auto& [name, kind] : items) {
    if (fails && listed == afterItems) return failure;
    ++listed;
    if (!visit(name, kind)) return FsResult::Ok();
  }
  // Reached with a failure pending when the folder holds no more items than the failure was to
  // wait for. A visitor that stops early gets success instead.
  return fails ? failure : FsResult::Ok();
}

FsResult FakeFileSystem::IdentifyFile(const std::string& path, FileIdentity& identity) {
  const std::string p = Normal(path);
  log.push_back("identify " + p);
  FsResult result;
  if (Injected(FakeOp::kIdentify, p, result, nullptr)) return result;
  // Resolving first gives a file, its aliases and a link to it one identity.
  return Identity(Resolved(p), identity);
}

FsResult FakeFileSystem::Identity(const std::string& file, FileIdentity& identity) {
  if (!files_.count(file) && !folders_.count(file) && !specials_.count(file)) return NotFound();
  // An identity is given out on the first request and then kept, even if the content is replaced.
  // Indexes count per volume, so two files on different volumes may share an index and differ only
  // in the volume.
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
  // Both kinds of link count here, those made by AddLink and by AddSymlink. When followed, the
  // first kind shows as a folder and the second as whatever its target is.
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
  // The path itself need not exist, only its folder. After entering "C:\w", the name "out.html"
  // gives the identity of "C:\w", the same that IdentifyFile gives for that folder.
  return Identity(Resolved(parent.empty() ? cwd_ : parent), identity);
}

}  // namespace vellport::fakes
