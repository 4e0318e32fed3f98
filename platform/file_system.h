// The file system seam: the only file operations the core uses, each returning a status.
// Paths are native text (UTF-8) in the platform's syntax; file contents are bytes, never
// decoded. Implemented by file_system_posix/_win32.cc, the dry run and a fake in tests/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/path.h"

namespace vellport {

enum class FsStatus {
  kOk,
  kNotFound,        // the file, folder or a folder on its way does not exist
  kOther,           // anything else: access denied, a file in the way, disk full ...
  kNotRegularFile,  // a FIFO, device, socket or folder where a file is read
  kLineTooLong,     // a line longer than kMaxLineLength
  kPathTooLong,     // a folder path longer than folder creation accepts
  kNotAbsolute,     // a folder path that is not absolute
};

/// The longest line a reader accepts, in bytes without its line end; a longer one is a read
/// error (kLineTooLong).
inline constexpr std::size_t kMaxLineLength = 16 * 1024 * 1024;

/// The kinds of operating-system error the core words itself; each half maps
/// its error numbers to them in one place (ErrnoResult, WinResult).
enum class FsErrorKind {
  kNone,              // no system error, or one without words of the core's
  kNoSuchFile,        // ENOENT; ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND ...
  kNotAFolder,        // ENOTDIR; ERROR_DIRECTORY
  kIsAFolder,         // EISDIR
  kAccessDenied,      // EACCES, EPERM; ERROR_ACCESS_DENIED
  kReadOnly,          // EROFS; ERROR_WRITE_PROTECT
  kDiskFull,          // ENOSPC; ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
  kQuotaExceeded,     // EDQUOT; ERROR_DISK_QUOTA_EXCEEDED
  kNameTooLong,       // ENAMETOOLONG; ERROR_FILENAME_EXCED_RANGE
  kTooManyLinks,      // EMLINK; ERROR_TOO_MANY_LINKS
  kLinkLoop,          // ELOOP; ERROR_CANT_RESOLVE_FILENAME
  kIoError,           // EIO; ERROR_IO_DEVICE, ERROR_CRC, ERROR_READ_FAULT ...
  kExists,            // EEXIST; ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS
  kBusy,              // EBUSY, ETXTBSY; ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION ...
  kTooManyOpenFiles,  // EMFILE, ENFILE; ERROR_TOO_MANY_OPEN_FILES
  kFileTooLarge,      // EFBIG; ERROR_FILE_TOO_LARGE
  kInvalidName,       // ERROR_INVALID_NAME, ERROR_BAD_PATHNAME
  kReadOnlyFile,      // a read-only file a writer does not replace (see LineWriter::Commit)
  kInUse,             // a file another program still holds open after a writer's waits
};

/// The outcome of one file system operation.
struct FsResult {
  FsStatus status = FsStatus::kOk;
  std::string message;                    // the system's own words for a failure, localized
  FsErrorKind kind = FsErrorKind::kNone;  // which of the errors the core words itself
  unsigned long systemCode = 0;           // errno or the Win32 code; 0 for the program's own

  bool ok() const { return status == FsStatus::kOk; }
  static FsResult Ok() { return {}; }
};

enum class ReadStatus { kLine, kEnd, kError };

/// A text file read a line at a time. A line ends at LF; only a CR right before that LF is
/// dropped; the last line counts without one; one over kMaxLineLength is kLineTooLong.
class LineReader {
 public:
  virtual ~LineReader() = default;
  /// kLine: `line` views the next line until the next call or the reader's end. kEnd: no more
  /// lines. kError: `error()` tells why, and every later call is kError too.
  virtual ReadStatus ReadLine(std::string_view& line) = 0;
  /// The same, with the line copied into `line`.
  ReadStatus ReadLine(std::string& line) {
    std::string_view view;
    const ReadStatus status = ReadLine(view);
    line.assign(view);
    return status;
  }
  /// kLine: `block` views the next whole lines until the next call, each ending in LF (a CR
  /// LF's CR kept), which ForEachLine (line_scan.h) splits as ReadLine would. Else as ReadLine.
  virtual ReadStatus ReadBlock(std::string_view& block) = 0;
  /// kLine: `piece` views the file's next bytes as they stand until the next call; else as
  /// ReadLine. For a reader read only so; exact in both halves and the fake, by default ReadBlock.
  virtual ReadStatus ReadPiece(std::string_view& piece) { return ReadBlock(piece); }
  virtual const FsResult& error() const = 0;
};

/// A text file written to a temporary file beside the target ("~vp" + 8 hex digits + ".tmp")
/// that only Commit moves over it; destroying an uncommitted writer removes the temporary file.
class LineWriter {
 public:
  virtual ~LineWriter() = default;
  /// Appends `text` and CR LF (buffered, nothing flushed per line); a failure is kept for Commit.
  virtual void WriteLine(std::string_view text) = 0;
  /// Appends raw bytes without a line end (a byte-order mark, a line written in pieces).
  virtual void WriteBytes(std::string_view bytes) = 0;
  /// Appends `first`, the byte `between`, `second` and CR LF: a line of two fields in one call.
  virtual void WriteFields(std::string_view first, char between, std::string_view second) {
    WriteBytes(first);
    WriteBytes(std::string_view(&between, 1));
    WriteLine(second);
  }
  /// Flushes, closes and moves the temporary file over the target, then removes leftovers of its
  /// name shape there. Returns the first failure, which leaves the target as it was; a read-only
  /// target is kept (kReadOnlyFile); Windows waits about 3 s for a file held open (then kInUse).
  virtual FsResult Commit() = 0;
};

/// What a folder listing found under a name.
enum class ListedKind {
  kFolder,  // a folder
  kLink,    // a symbolic link or a junction (on Windows any reparse point), not followed
  kOther,   // a file, a device, anything else
};

/// Called by FileSystem::ListFolder for each item of the folder, with its name
/// (one component, no separator) and kind; returns false to end the listing.
using ListVisitor = std::function<bool(std::string_view name, ListedKind kind)>;

/// Two paths name the same file exactly when their identities are equal (POSIX: device and
/// inode; Windows: volume serial number and file index).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;

  bool operator==(const FileIdentity&) const = default;
};

/// What a path names (FileSystem::Inspect).
enum class NodeKind {
  kNothing,  // nothing: the name, or a folder on its way, does not exist
  kFile,     // a regular file
  kFolder,   // a folder
  kLink,     // a symbolic link (on Windows any reparse point), not followed
  kSpecial,  // a FIFO, socket or device (on Windows also a device name: NUL, CON, COM1 ...)
};

/// The file operations of one file system. A relative path is taken from the working directory
/// at each call, so that must not change while a writer is open.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The path separator of this file system: '\\' on Windows, '/' on POSIX.
  virtual char Separator() const = 0;

  /// Opens the regular file `path`: a FIFO, device or folder is kNotRegularFile (no message,
  /// nothing waited for or read), a socket kOther. On failure `reader` stays empty.
  virtual FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) = 0;

  /// Starts writing a new content for `path` (see LineWriter). On failure
  /// `writer` stays empty and nothing is created.
  virtual FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) = 0;

  /// Makes `path` the process's working directory.
  virtual FsResult EnterFolder(const std::string& path) = 0;

  /// Creates the folder `path`; its parent must exist.
  virtual FsResult MakeFolder(const std::string& path) = 0;

  /// Calls `visit` for each item of folder `path` but "." and ".." in the system's order until it
  /// returns false; a link is kLink, not followed; a name that is no text keeps its bytes. Returns
  /// the failure to open (kNotFound) or to read on, after the items before it; kOk if `visit` ends.
  virtual FsResult ListFolder(const std::string& path, const ListVisitor& visit) = 0;

  /// Sets `identity` to that of what `path` names, links followed, nothing read or changed; every
  /// spelling of one file (case, 8.3 name, "..", link) gives one. kNotFound when nothing is there
  /// or could be (a file in place of a folder, a name refused); other failures when it cannot tell.
  virtual FsResult IdentifyFile(const std::string& path, FileIdentity& identity) = 0;

  /// Tells what `path` names without opening it for reading or changing it:
  /// with `followLinks` what a link leads to (kNothing when nothing), else a link as kLink.
  virtual FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) = 0;

  /// The path of the file `path` names, every link followed, as the system spells
  /// it (kNotFound when nothing is there); where the file is replaced, not the link.
  virtual FsResult ResolvePath(const std::string& path, std::string& resolved) = 0;

  /// The identity (as IdentifyFile) of the folder that holds `path`: its text up
  /// to the last separator, links followed; kNotFound when that folder is missing.
  virtual FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) = 0;

  /// A writer of the process's standard output: bytes as given (binary on
  /// Windows), nothing moved; Commit flushes and returns the first failure.
  virtual FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) = 0;

  /// True when `a` and `b` are one name in a folder of this file system: by default SameFileName
  /// (path.h); a file system over another passes it on.
  virtual bool SameName(std::string_view a, std::string_view b) const { return SameFileName(a, b); }

  /// A run or an export begins: the folders made so far no longer count as made in this run (see
  /// LineWriter::Commit). By default nothing.
  virtual void BeginRun() {}

  /// True when nothing asked of this file system reaches the disk, so a run over it only tells
  /// what a run would do (a dry run, a verification). By default false.
  virtual bool IsDryRun() const { return false; }
};

/// The real file system of this platform.
FileSystem& RealFileSystem();

}  // namespace vellport
