// An in-memory file system for the core's tests. It records what was made,
// read and written, in order, and can be told to fail any operation on any
// path, which root cannot arrange on a real disk (access denied, disk full).
// Paths use Windows syntax by default ("D:\Out\webauto"), like the program's;
// there "/" names the same folders as "\", as on Windows, and SameName
// compares names without case, as Windows does. Paths themselves are looked
// up by their bytes (less the separators' spelling) with either separator.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/io_buffer.h"

namespace vellport::fakes {

enum class FakeOp { kOpen, kRead, kCreate, kCommit, kEnter, kMake, kList, kIdentify };

class FakeFileSystem : public FileSystem {
 public:
  explicit FakeFileSystem(char sep = '\\');

  char Separator() const override { return sep_; }
  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override;
  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override;
  FsResult EnterFolder(const std::string& path) override;
  FsResult MakeFolder(const std::string& path) override;
  /// Lists the folders, links and files directly in `path`, in the order of
  /// their names' bytes.
  FsResult ListFolder(const std::string& path, const ListVisitor& visit) override;

  /// Every file and folder has an identity of its own, but for the other
  /// names of AddAlias, which share their file's.
  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override;
  void BeginRun() override { ++runsBegun; }
  /// As the platform of its separator compares names: POSIX by the bytes,
  /// Windows without case (the letters of ASCII, Latin-1, Greek, Cyrillic
  /// and full-width Latin; any other character by its code point).
  bool SameName(std::string_view a, std::string_view b) const override;

  /// Adds a root ("D:\", "\\srv\share\", "/") that exists and is never made.
  void AddRoot(const std::string& root);
  /// Adds a folder and every folder above it, without logging.
  void AddFolder(const std::string& path);
  /// Adds a file (its folder must have been added) with `content` bytes.
  void AddFile(const std::string& path, const std::string& content);

  /// Adds a link to a folder (a symbolic link, a junction) and every folder
  /// above it: entered, made into and written through as the folder it
  /// points to, and listed as ListedKind::kLink.
  void AddLink(const std::string& path);

  /// Makes `alias` another name of the file `file` (added before or after),
  /// as a hard link, a link, a short 8.3 name or the name with a trailing dot
  /// is on a disk: reading, writing and identifying `alias` reach `file`.
  /// The log names `alias` as given.
  void AddAlias(const std::string& alias, const std::string& file);

  /// Makes `op` on `path` fail with `result` from now on. For kRead the
  /// failure comes after `afterLines` lines have been read, for kList after
  /// that many items have been listed.
  void FailOn(FakeOp op, const std::string& path, FsResult result, int afterLines = 0);
  /// Makes reading `path` throw std::bad_alloc after `afterLines` lines, as
  /// a reader does when memory runs out.
  void ThrowBadAllocOnRead(const std::string& path, int afterLines = 0);

  bool HasFolder(const std::string& path) const;
  bool HasFile(const std::string& path) const;
  /// The content of a file; empty when there is none.
  std::string Content(const std::string& path) const;
  const std::string& cwd() const { return cwd_; }

  /// Every operation in order, as "open PATH", "create PATH", "commit PATH",
  /// "enter PATH", "make PATH", "list PATH"; tests may append their own
  /// entries. Entered, made and listed paths are logged as given, less their
  /// trailing separators.
  std::vector<std::string> log;

  /// When set, called by MakeFolder with the path as logged, before it looks
  /// at the folders: a test can add the folder there, as another program
  /// making it at that moment would, so the creation fails with "exists".
  std::function<void(const std::string&)> beforeMake;

  /// Number of readers and writers open right now, and the most at once.
  int openFiles = 0;
  int mostOpenFiles = 0;

  /// How often BeginRun was called (it is not logged).
  int runsBegun = 0;

 private:
  friend class FakeReader;
  friend class FakeWriter;

  std::string Normal(const std::string& path) const;
  // The key of the file `normal` names: its AddAlias target, or itself.
  std::string Resolved(const std::string& normal) const;
  std::string Given(const std::string& path) const;
  std::string Parent(const std::string& normal) const;
  bool Injected(FakeOp op, const std::string& normal, FsResult& result, int* afterLines) const;
  void Opened();

  struct Failure {
    FsResult result;
    int afterLines = 0;
  };

  char sep_;
  std::set<std::string> roots_;
  std::set<std::string> folders_;  // links to folders included
  std::set<std::string> links_;
  std::map<std::string, std::string> files_;
  std::map<std::pair<FakeOp, std::string>, Failure> failures_;
  std::map<std::string, int> throwingReads_;         // path -> lines read before the throw
  std::map<std::string, std::string> aliases_;       // other name -> the file's key
  std::map<std::string, std::uint64_t> identities_;  // given out as asked for
  std::string cwd_;
  // The read buffer its readers share, as a real file system's do.
  std::shared_ptr<BufferHome> readBuffer_ = std::make_shared<BufferHome>();
};

/// A failure result as the fakes report it: kOther with `message`.
FsResult Failed(const std::string& message);

}  // namespace vellport::fakes
