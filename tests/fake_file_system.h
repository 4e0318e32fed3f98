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

enum class FakeOp {
  kOpen,
  kRead,
  kCreate,
  kCommit,
  kEnter,
  kMake,
  kList,
  kIdentify,
  kInspect,         // both ways, links followed or not
  kResolve,         // ResolvePath
  kIdentifyFolder,  // IdentifyFolderOf
};

/// The path under which the fake's standard output is logged and failed
/// (FailOn with kCreate or kCommit).
inline constexpr char kStandardOutputPath[] = "-";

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
  /// names of AddAlias, which share their file's, and the links of
  /// AddSymlink, which have their target's. Its volume is the number of its
  /// root in the order of the roots' names (0 without one), and the index
  /// counts on each volume from 1, as a real disk's numbers do.
  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override;
  /// What AddSpecial, AddSymlink and the other Add functions made.
  FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) override;
  /// The file an AddSymlink link or an AddAlias name reaches; any other
  /// name is its own.
  FsResult ResolvePath(const std::string& path, std::string& resolved) override;
  FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) override;
  /// A writer whose Commit appends what it was given to `standardOutput`.
  FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) override;
  void BeginRun() override { ++runsBegun; }
  /// `dryRun`: a run over it words its texts as a dry run does (it still writes).
  bool IsDryRun() const override { return dryRun; }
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

  /// Removes the file or folder `path` and everything below it, without
  /// logging, as a user might between two runs.
  void Remove(const std::string& path);

  /// Adds a link to a folder (a symbolic link, a junction) and every folder
  /// above it: entered, made into and written through as the folder it
  /// points to, and listed as ListedKind::kLink.
  void AddLink(const std::string& path);

  /// Makes `alias` another name of the file `file` (added before or after),
  /// as a hard link, a link, a short 8.3 name or the name with a trailing dot
  /// is on a disk: reading, writing and identifying `alias` reach `file`.
  /// The log names `alias` as given.
  void AddAlias(const std::string& alias, const std::string& file);

  /// Adds a FIFO, socket or device node (its folder must have been added):
  /// read as kNotRegularFile; a file committed over it replaces it, as a
  /// rename does.
  void AddSpecial(const std::string& path);

  /// Adds a symbolic link `link` to the file `target` (which need not
  /// exist): read and identified as its target; a file committed at `link`
  /// itself replaces the link, as a rename does.
  void AddSymlink(const std::string& link, const std::string& target);
  bool HasSymlink(const std::string& link) const;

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
  /// "enter PATH", "make PATH", "list PATH", "identify PATH", "inspect PATH"
  /// (links not followed), "follow PATH" (Inspect, links followed), "resolve
  /// PATH", "identify-folder PATH"; standard output as the path "-"; tests
  /// may append their own entries. Entered, made and listed paths are logged as given, less their
  /// trailing separators.
  std::vector<std::string> log;

  /// When set, called by MakeFolder with the path as logged, before it looks
  /// at the folders: a test can add the folder there, as another program
  /// making it at that moment would, so the creation fails with "exists".
  std::function<void(const std::string&)> beforeMake;

  /// What was committed to standard output, in order.
  std::string standardOutput;

  /// Number of readers and writers open right now, and the most at once.
  int openFiles = 0;
  int mostOpenFiles = 0;

  /// How often BeginRun was called (it is not logged).
  int runsBegun = 0;

  /// What IsDryRun answers.
  bool dryRun = false;

 private:
  friend class FakeReader;
  friend class FakeWriter;
  friend class FakeStandardOutput;

  std::string Normal(const std::string& path) const;
  // The key of the file `normal` names: its AddAlias or AddSymlink target,
  // or itself.
  std::string Resolved(const std::string& normal) const;
  // The number of the volume `normal` lies on.
  std::uint64_t VolumeOf(const std::string& normal) const;
  // IdentifyFile of the key `file`, without a log entry.
  FsResult Identity(const std::string& file, FileIdentity& identity);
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
  std::map<std::string, int> throwingReads_;     // path -> lines read before the throw
  std::map<std::string, std::string> aliases_;   // other name -> the file's key
  std::map<std::string, std::string> symlinks_;  // link -> its target's key
  std::set<std::string> specials_;
  std::map<std::string, FileIdentity> identities_;    // given out as asked for
  std::map<std::uint64_t, std::uint64_t> lastIndex_;  // per volume
  std::string cwd_;
  // The read buffer its readers share, as a real file system's do.
  std::shared_ptr<BufferHome> readBuffer_ = std::make_shared<BufferHome>();
};

/// A failure result as the fakes report it: kOther with `message`.
FsResult Failed(const std::string& message);

}  // namespace vellport::fakes
