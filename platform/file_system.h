// The file system seam: the only file operations the core uses, with a status
// instead of exceptions. A real implementation per operating system
// (file_system_posix.cc, file_system_win32.cc), one for dry runs over another
// (dry_run_file_system.h) and an in-memory fake in tests/.
//
// Paths are native text (UTF-8) in the platform's own syntax; the Win32 half
// turns them into UTF-16 at the API. File contents are bytes and never decoded.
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

/// The longest line a reader accepts, in bytes without its line end; a longer
/// one is a read error (kLineTooLong), so memory stays bounded on any input.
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

/// The outcome of one file system operation. `message` is the operating
/// system's own description of a failure (localized), empty on success;
/// `kind` says which of the errors the core words itself it was, and
/// `systemCode` is the system's number for it (errno or a Win32 error code;
/// 0 when the failure is the program's own).
struct FsResult {
  FsStatus status = FsStatus::kOk;
  std::string message;
  FsErrorKind kind = FsErrorKind::kNone;
  unsigned long systemCode = 0;

  bool ok() const { return status == FsStatus::kOk; }
  static FsResult Ok() { return {}; }
};

enum class ReadStatus { kLine, kEnd, kError };

/// A text file opened for reading, one line at a time, buffered.
/// A line ends at LF; a CR right before that LF is dropped. The last line
/// counts even without a line end. Nothing else in a line is altered. A line
/// longer than kMaxLineLength is a read error with kLineTooLong.
class LineReader {
 public:
  virtual ~LineReader() = default;
  /// kLine: `line` views the next line; the view stays valid until the next
  /// call or the reader's end. kEnd: no more lines. kError: the read failed;
  /// `error()` tells why, and further calls return kError.
  virtual ReadStatus ReadLine(std::string_view& line) = 0;
  /// The same, with the line copied into `line`.
  ReadStatus ReadLine(std::string& line) {
    std::string_view view;
    const ReadStatus status = ReadLine(view);
    line.assign(view);
    return status;
  }
  /// Reads the next lines as one piece: kLine with `block` viewing one or
  /// more whole lines, each ending in LF and with the CR of a CR LF still in
  /// place, so that splitting it by the rule above (ForEachLine in
  /// platform/line_scan.h) gives the lines ReadLine would give, in order.
  /// The view stays valid until the next call. kEnd and kError as ReadLine.
  /// Lets a caller work through a whole buffer of lines in its own loop. The
  /// rule is the line splitter's (platform/line_splitter.h); a reader gives
  /// lines through one.
  virtual ReadStatus ReadBlock(std::string_view& block) = 0;
  /// Reads the file's next bytes as they stand, no line rule applied: kLine
  /// with `piece` viewing them until the next call, kEnd and kError as
  /// ReadLine; for a reader read only this way. Exact in both halves and the
  /// fake; by default the blocks of ReadBlock.
  virtual ReadStatus ReadPiece(std::string_view& piece) { return ReadBlock(piece); }
  virtual const FsResult& error() const = 0;
};

/// A text file being written. Lines go to a temporary file beside the target
/// ("~vp" + 8 hex digits + ".tmp" in the same folder); only `Commit` moves it
/// over the target, so a failed or abandoned write never leaves a partial file
/// and never harms the previous one. Destroying an uncommitted writer removes
/// the temporary file. Writes are buffered; nothing is flushed per line. A
/// successful Commit also removes the temporary files of that name shape in
/// the same folder that no live writer holds, open or closed before its move
/// (left by a killed run); a writer created in the folder that the file
/// system had made last in this run (since FileSystem::BeginRun) skips that,
/// as a folder made since holds none.
class LineWriter {
 public:
  virtual ~LineWriter() = default;
  /// Appends `text` and then CR LF. A failure is kept and returned by Commit.
  virtual void WriteLine(std::string_view text) = 0;
  /// Appends raw bytes without a line end (a byte-order mark, or a line
  /// written in pieces); a short piece costs a copy into the buffer.
  virtual void WriteBytes(std::string_view bytes) = 0;
  /// Appends `first`, the byte `between`, `second` and CR LF: one call for a
  /// line of two fields.
  virtual void WriteFields(std::string_view first, char between, std::string_view second) {
    WriteBytes(first);
    WriteBytes(std::string_view(&between, 1));
    WriteLine(second);
  }
  /// Flushes, closes and moves the temporary file over the target. Returns
  /// the first failure of any write, the close or the move; after a failure
  /// the temporary file is gone and the target is as it was. A read-only
  /// target (Windows: the read-only attribute; POSIX: a regular file without
  /// any write permission bit, for root too) is kept: kReadOnlyFile. On
  /// Windows a move refused while another program holds either file open is
  /// tried again for about three seconds, then fails with kInUse.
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

/// What tells one file from another: two paths name the same file exactly
/// when their identities are equal (POSIX: the device and the inode; Windows:
/// the volume serial number and the file index).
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

/// A relative path is taken from the working directory at each call, so the
/// working directory must not change while a writer is open.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The path separator of this file system: '\\' on Windows, '/' on POSIX.
  virtual char Separator() const = 0;

  /// Opens `path` for reading. Only a regular file is read: a FIFO, device
  /// or folder is refused with kNotRegularFile (no message) without waiting
  /// or reading; a socket does not open at all (kOther). On failure `reader`
  /// stays empty.
  virtual FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) = 0;

  /// Starts writing a new content for `path` (see LineWriter). On failure
  /// `writer` stays empty and nothing is created.
  virtual FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) = 0;

  /// Makes `path` the process's working directory.
  virtual FsResult EnterFolder(const std::string& path) = 0;

  /// Creates the folder `path`; its parent must exist.
  virtual FsResult MakeFolder(const std::string& path) = 0;

  /// Lists the folder `path` without looking into anything in it: `visit` is
  /// called once for each item but "." and "..", in the system's order, until
  /// it returns false. Nothing is kept between calls, so memory stays flat for
  /// any number of items. A link is reported as kLink whatever it points to
  /// and is never followed (a link to a file may be reported as kOther where
  /// the system shows it as a file, as Wine does). A name is native text
  /// when the system's name can be: a POSIX name that is not UTF-8 is given as
  /// its bytes, and a Windows name holding an unpaired surrogate as generalized
  /// UTF-8 (the surrogate as its three bytes), so neither is valid UTF-8.
  /// Returns the failure of opening the folder (kNotFound when it does not
  /// exist), or of reading it part-way, after the items read before it were
  /// visited; kOk also when `visit` ended the listing.
  virtual FsResult ListFolder(const std::string& path, const ListVisitor& visit) = 0;

  /// Tells which file or folder `path` names, links followed, without
  /// reading or changing it: kOk with `identity` set; kNotFound when nothing
  /// is there and nothing can be created there as it stands (the name, or a
  /// folder on its way, is missing, a file stands where a folder should, or
  /// the system refuses the name); any other status when the system cannot
  /// tell (no permission, the file held open by a program that shares
  /// nothing ...). Every spelling of a name reaches the same identity: case
  /// on Windows, trailing dots and blanks, short 8.3 names, ".." and "/",
  /// hard and symbolic links.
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

  /// True when `a` and `b` are one name in a folder of this file system, as
  /// it compares names: by default this platform's rule (SameFileName in
  /// platform/path.h); a file system over another one passes it on.
  virtual bool SameName(std::string_view a, std::string_view b) const { return SameFileName(a, b); }

  /// A run or an export begins: what the file system remembers of the folders
  /// it has made holds only for the run that made them (see LineWriter), and
  /// is forgotten here. By default there is nothing to forget.
  virtual void BeginRun() {}
};

/// The real file system of this platform.
FileSystem& RealFileSystem();

}  // namespace vellport
