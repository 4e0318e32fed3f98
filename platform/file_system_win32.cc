// The Win32 half of the file system seam, wide-character API only: buffered
// line reading with ReadFile of disk files only, writing through a temporary
// file beside the target that is closed and then moved over it with
// MoveFileExW (tried again for a few seconds while another program holds
// either file open; a read-only target is never replaced), the removal of
// temporary files that killed runs left, SetCurrentDirectoryW,
// CreateDirectoryW, folder listings with FindFirstFileExW, the identity of a
// file from GetFileInformationByHandle, what a path names from its
// attributes, its full path and GetFinalPathNameByHandleW, and standard
// output with WriteFile. Each operation, and each piece read or written,
// first takes up an interrupt (interrupt_win32.h). Paths arrive as UTF-8 and
// are turned into UTF-16 here.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/buffered_line_reader.h"
#include "platform/file_system.h"
#include "platform/interrupt_win32.h"
#include "platform/io_buffer.h"
#include "platform/live_temp_file_win32.h"
#include "platform/path.h"
#include "platform/stream_writer.h"
#include "platform/system_function_win32.h"
#include "platform/temp_file_writer.h"
#include "platform/utf16_win32.h"

namespace vellport {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which the MinGW headers lack.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The kind of a Win32 error code, for the core's own words.
FsErrorKind KindOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return FsErrorKind::kNoSuchFile;
    case ERROR_DIRECTORY:
      return FsErrorKind::kNotAFolder;
    case ERROR_ACCESS_DENIED:
      return FsErrorKind::kAccessDenied;
    case ERROR_WRITE_PROTECT:
      return FsErrorKind::kReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FsErrorKind::kDiskFull;
    case kErrorDiskQuotaExceeded:
      return FsErrorKind::kQuotaExceeded;
    case ERROR_FILENAME_EXCED_RANGE:
      return FsErrorKind::kNameTooLong;
    case ERROR_TOO_MANY_LINKS:
      return FsErrorKind::kTooManyLinks;
    case ERROR_CANT_RESOLVE_FILENAME:
      return FsErrorKind::kLinkLoop;
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
      return FsErrorKind::kIoError;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FsErrorKind::kExists;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
      return FsErrorKind::kBusy;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FsErrorKind::kTooManyOpenFiles;
    case ERROR_FILE_TOO_LARGE:
      return FsErrorKind::kFileTooLarge;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return FsErrorKind::kInvalidName;
    default:
      return FsErrorKind::kNone;
  }
}

// The one place where a Win32 error code becomes a result.
FsResult WinResult(DWORD code) {
  FsResult result;
  result.status = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? FsStatus::kNotFound
                                                                               : FsStatus::kOther;
  result.message = win32::ErrorText(code);
  result.kind = KindOf(code);
  result.systemCode = code;
  return result;
}

FsResult LastResult() { return WinResult(GetLastError()); }

// Writes all `size` bytes to `file`, taking up an interrupt first.
FsResult WriteAllTo(HANDLE file, const char* data, std::size_t size) {
  win32::StopIfInterrupted();
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr)) return LastResult();
    data += written;
    size -= written;
  }
  return FsResult::Ok();
}

// UTF-16 for the API; a NUL inside or invalid UTF-8 is refused rather than
// letting the system see a different name.
bool WidePath(const std::string& path, std::wstring& wide, FsResult& result) {
  if (path.find('\0') == std::string::npos && win32::Widen(path, wide)) return true;
  result = WinResult(ERROR_INVALID_NAME);
  return false;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // False when closing failed (the last buffered data may be lost).
  bool Close() {
    if (!valid()) return true;
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != FALSE;
  }

 private:
  HANDLE handle_;
};

class Win32Reader final : public BufferedLineReader {
 public:
  Win32Reader(HANDLE file, BufferHome* home) : BufferedLineReader(home), file_(file) {}

 private:
  FsResult ReadSome(char* data, std::size_t capacity, std::size_t& got) override {
    win32::StopIfInterrupted();
    DWORD read = 0;
    if (!ReadFile(file_.get(), data, static_cast<DWORD>(capacity), &read, nullptr)) {
      return LastResult();
    }
    got = read;
    return FsResult::Ok();
  }

  Handle file_;
};

// An open folder search, closed at the end of the scope.
class Search {
 public:
  Search(const std::wstring& pattern, WIN32_FIND_DATAW& found)
      : handle_(FindFirstFileW(pattern.c_str(), &found)) {}
  explicit Search(HANDLE handle) : handle_(handle) {}
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() {
    if (valid()) FindClose(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// True when `path` ends in either separator.
bool EndsWithSeparator(const std::wstring& path) {
  return !path.empty() && IsPathSeparator(path.back(), '\\');
}

// Removes the temporary files of `folder` left by writers that are gone; a
// live writer's stays, open or marked (live_temp_file_win32.h).
void RemoveLeftoverTemporaries(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const Search search(folder + L"~vp*.tmp", found);
  if (!search.valid()) return;
  do {
    // The search also matches short names; the long name decides.
    const std::wstring_view name(found.cFileName);
    std::string narrow(name.begin(), name.end());
    const bool ascii = std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; });
    if (!ascii || !IsTempFileName(narrow)) continue;
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    win32::RemoveIfLeftover(folder + found.cFileName);
  } while (FindNextFileW(search.get(), &found));
}

// The NT path of `path`, or empty when it has none that is plain to give.
std::wstring NtPath(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (got == 0 || got >= length) return {};
  full.resize(got);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\??\\" + full;
  if (full.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + full.substr(4);
  if (full.rfind(L"\\\\.\\", 0) == 0) return L"\\??\\" + full.substr(4);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
  return {};
}

// The waits between the tries of a replace that another program refuses by
// holding the target or the temporary file open (a virus scanner, the
// search indexer, cloud sync, the program reading the tree): about three
// seconds in all, as copy tools wait, and none when the first try works.
constexpr DWORD kInUseWaits[] = {50, 100, 200, 400, 800, 1600};

// True when `attributes` (of GetFileAttributesW) are a read-only file's.
bool IsReadOnlyFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A read-only target, refused as Windows refuses to replace one (Wine would).
FsResult ReadOnlyFileResult() {
  FsResult result = WinResult(ERROR_ACCESS_DENIED);
  result.kind = FsErrorKind::kReadOnlyFile;
  return result;
}

// The error code of opening `path` with `access`, sharing everything; 0
// when it opens.
DWORD OpenError(const std::wstring& path, DWORD access) {
  const HANDLE file =
      CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return ERROR_SUCCESS;
}

// Why a move over `target` failed with `code`.
enum class Refusal {
  kInUse,         // another program holds a file open, or a delete is pending: try again
  kReadOnlyFile,  // the target has the read-only attribute
  kOther,         // anything else, told by its code
};

Refusal WhyRefused(const std::wstring& target, DWORD code) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return Refusal::kInUse;
  if (code != ERROR_ACCESS_DENIED) return Refusal::kOther;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (IsReadOnlyFile(attributes)) return Refusal::kReadOnlyFile;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Refusal::kOther;
  }
  // An open handle refuses the move (Wine: any; Windows: one without delete
  // sharing, which refuses this open too), and a pending delete refuses
  // every open. Only a target that opens, but not for deletion, is refused
  // by its permissions.
  if (OpenError(target, DELETE) != ERROR_ACCESS_DENIED) return Refusal::kInUse;
  return OpenError(target, 0) == ERROR_SUCCESS ? Refusal::kOther : Refusal::kInUse;
}

// Moves the closed temporary file `temp` over `target`, trying again while
// another program holds either open; an interrupt is taken up between the
// waits. A read-only target is kept.
FsResult ReplaceTarget(const std::wstring& temp, const std::wstring& target) {
  if (IsReadOnlyFile(GetFileAttributesW(target.c_str()))) return ReadOnlyFileResult();
  for (std::size_t tries = 0;; ++tries) {
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return FsResult::Ok();
    const DWORD code = GetLastError();
    switch (WhyRefused(target, code)) {
      case Refusal::kReadOnlyFile:
        return ReadOnlyFileResult();
      case Refusal::kOther:
        return WinResult(code);
      case Refusal::kInUse:
        break;
    }
    if (tries == std::size(kInUseWaits)) {
      FsResult result = WinResult(code);
      result.kind = FsErrorKind::kInUse;
      return result;
    }
    Sleep(kInUseWaits[tries]);
    win32::StopIfInterrupted();
  }
}

class Win32Writer final : public TempFileWriter, public win32::Abandonable {
 public:
  // `cleanLeftovers` is false in a folder that cannot hold leftovers.
  Win32Writer(HANDLE file, std::wstring temp, std::wstring target, bool cleanLeftovers,
              BufferHome* home)
      : TempFileWriter(home),
        file_(file),
        temp_(std::move(temp)),
        target_(std::move(target)),
        cleanLeftovers_(cleanLeftovers) {
    win32::HoldWriter(this);
  }
  ~Win32Writer() override {
    Abandon();
    win32::ReleaseWriter(this);
  }

  // Also in the middle of Commit, whose last writes or waits may take the
  // interrupt up.
  void AbandonNow() override { RemoveTemporary(); }

  // Marks the temporary file as live until it is moved or removed, so no
  // clean-up takes it for a leftover once it is closed; false, with
  // GetLastError set, when the system cannot.
  bool MarkLive() { return mark_.Make(file_.get()); }

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    return WriteAllTo(file_.get(), data, size);
  }

  // Closed before the move, so that no handle of this writer is ever open
  // on the target: another writer's replace of it, a scanner or the program
  // reading the tree would be refused by one.
  FsResult CloseFile() override { return file_.Close() ? FsResult::Ok() : LastResult(); }

  FsResult MoveOverTarget() override {
    FsResult moved = ReplaceTarget(temp_, target_);
    if (moved.ok()) {
      // Moved, the temporary file is no longer there for an interrupt to
      // remove, nor for a clean-up to keep.
      win32::ReleaseWriter(this);
      mark_.Release();
    }
    return moved;
  }

  void RemoveTemporary() override {
    CloseFile();
    DeleteFileW(temp_.c_str());
    mark_.Release();
    win32::ReleaseWriter(this);
  }

  void RemoveLeftovers() override {
    if (cleanLeftovers_) RemoveLeftoverTemporaries(std::wstring(FolderOf(target_, '\\')));
  }

  Handle file_;
  win32::LiveTempFileMark mark_;
  std::wstring temp_;
  std::wstring target_;
  bool cleanLeftovers_;
};

// A name for the temporary file that no other writer uses at the same time;
// the exclusive create (CREATE_NEW) decides in the end.
std::wstring TempName(const std::wstring& target) {
  static const std::uint32_t seed = (GetCurrentProcessId() * 2654435761u) ^ GetTickCount();
  static std::atomic<std::uint32_t> counter{0};
  LARGE_INTEGER ticks;
  QueryPerformanceCounter(&ticks);
  const std::string name = TempFileName(MixTempValue((seed + counter.fetch_add(1) * 0x9E3779B9u) ^
                                                     static_cast<std::uint32_t>(ticks.QuadPart)));
  return std::wstring(FolderOf(target, '\\')) + std::wstring(name.begin(), name.end());
}

// The search of every item of a folder (`pattern` ends in "\*"), with only
// the names the listing needs (Windows 7 and later, and a larger fetch), or
// as XP searches where the system does not know those.
HANDLE FindEveryItem(const std::wstring& pattern, WIN32_FIND_DATAW& found) {
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search != INVALID_HANDLE_VALUE || GetLastError() != ERROR_INVALID_PARAMETER) return search;
  return FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &found, FindExSearchNameMatch,
                          nullptr, 0);
}

// `path` in the form that the MAX_PATH limit does not apply to ("\\?\C:\..."
// or "\\?\UNC\server\share\..."), or `path` itself when it has none.
std::wstring ExtendedLengthPath(const std::wstring& path) {
  const std::wstring nt = NtPath(path);
  return nt.empty() ? path : L"\\\\?\\" + nt.substr(4);
}

// What a found item is: a reparse point (a symbolic link, a junction) before
// a folder, since that is what it is first.
ListedKind ListedKindOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return ListedKind::kLink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ListedKind::kFolder;
  return ListedKind::kOther;
}

// Opens `path` to ask about it, links followed: no access asked and every
// kind of sharing granted, so the file opens whoever else has it open, and
// nothing is read. Backup semantics let a folder open as well.
HANDLE OpenForAsking(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The identity of what `path` names (FileSystem::IdentifyFile).
FsResult IdentifyWide(const std::wstring& path, FileIdentity& identity) {
  const Handle file(OpenForAsking(path));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    FsResult result = WinResult(code);
    // A name the system refuses can name no file.
    if (code == ERROR_INVALID_NAME) result.status = FsStatus::kNotFound;
    return result;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) return LastResult();
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return FsResult::Ok();
}

// True when the system takes `path` for a device (NUL, CON, COM1 ..., with or
// without an extension, as this version of Windows maps them): its full
// path is in the device namespace.
bool IsDeviceName(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  return got != 0 && got < length && full.rfind(L"\\\\.\\", 0) == 0;
}

// True when the missing `path` is a link that leads nowhere: a search by its
// name finds the link itself (Windows), or ends with "no more files" instead
// of "not found", as Wine's does for a host link whose target is missing.
bool LeadsNowhere(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const Search search(path, found);
  if (search.valid()) return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return GetLastError() == ERROR_NO_MORE_FILES;
}

// What `path` opens as, links followed: a disk file or folder, or else a
// pipe or a character device (kSpecial); kNothing when a link leads nowhere.
// `failed` is the code of an earlier question that had no answer, returned
// when the path does not open either.
FsResult OpenedKind(const std::wstring& path, DWORD failed, NodeKind& kind) {
  const Handle file(OpenForAsking(path));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      kind = NodeKind::kNothing;
      return FsResult::Ok();
    }
    return WinResult(failed != ERROR_SUCCESS ? failed : code);
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    kind = NodeKind::kSpecial;
    return FsResult::Ok();
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) return LastResult();
  kind =
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NodeKind::kFolder : NodeKind::kFile;
  return FsResult::Ok();
}

// GetFinalPathNameByHandleW (Vista and later, looked up at run time since
// the program runs on XP too).
using GetFinalPathFunction = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

GetFinalPathFunction GetFinalPathOrNull() {
  static const auto function =
      win32::SystemFunction<GetFinalPathFunction>(L"kernel32.dll", "GetFinalPathNameByHandleW");
  return function;
}

// The path of the open `file` with every link followed, in its plain form
// ("C:\..." or "\\server\share\..." where the system gives it with "\\?\");
// empty when the system cannot tell.
std::wstring FinalPath(HANDLE file) {
  const GetFinalPathFunction getFinalPath = GetFinalPathOrNull();
  if (getFinalPath == nullptr) return {};
  const DWORD length = getFinalPath(file, nullptr, 0, 0);
  if (length == 0) return {};
  std::wstring finalPath(length, L'\0');
  const DWORD got = getFinalPath(file, finalPath.data(), length, 0);
  if (got == 0 || got >= length) return {};
  finalPath.resize(got);
  if (finalPath.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + finalPath.substr(8);
  if (finalPath.size() >= 7 && finalPath.rfind(L"\\\\?\\", 0) == 0 && finalPath[5] == L':') {
    return finalPath.substr(4);
  }
  return finalPath;
}

// Standard output, written as the bytes come; WriteFile takes them as they
// are, so the stream gets what a file would.
class Win32StandardOutput final : public StreamWriter {
 public:
  explicit Win32StandardOutput(HANDLE out) : out_(out) {}

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    return WriteAllTo(out_, data, size);
  }

  HANDLE out_;  // the process's, never closed here
};

class Win32FileSystem final : public FileSystem {
 public:
  char Separator() const override { return '\\'; }

  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override {
    reader.reset();
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      // A folder does not open as a file (access denied).
      const DWORD attributes = GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FsResult{FsStatus::kNotRegularFile, {}};
      }
      return WinResult(code);
    }
    Handle opened(file);
    // A pipe (a FIFO under Wine) or a character device never reads as text.
    if (GetFileType(file) != FILE_TYPE_DISK) return FsResult{FsStatus::kNotRegularFile, {}};
    reader = std::make_unique<Win32Reader>(opened.release(), &readBuffer_);
    return result;
  }

  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override {
    writer.reset();
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring target;
    if (!WidePath(path, target, result)) return result;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::wstring temp = TempName(target);
      // Shared with nobody while it is written.
      const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        const bool clean = FolderOf(target, '\\') != lastMade_;
        auto made = std::make_unique<Win32Writer>(file, std::move(temp), std::move(target), clean,
                                                  &writeBuffer_);
        if (!made->MarkLive()) {
          const DWORD code = GetLastError();
          made.reset();  // the temporary file goes with it
          return WinResult(code);
        }
        writer = std::move(made);
        return result;
      }
      const DWORD code = GetLastError();
      if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return WinResult(code);
    }
    return WinResult(ERROR_FILE_EXISTS);
  }

  FsResult EnterFolder(const std::string& path) override {
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    // Windows keeps the working directory in a buffer of MAX_PATH characters,
    // a trailing backslash included, and refuses a longer one. Wine accepts it
    // but then overruns that buffer and faults later, so the limit is checked
    // here rather than left to the system.
    if (wide.size() + (EndsWithSeparator(wide) ? 0 : 1) >= MAX_PATH) {
      return WinResult(ERROR_FILENAME_EXCED_RANGE);
    }
    if (!SetCurrentDirectoryW(wide.c_str())) return LastResult();
    return result;
  }

  FsResult MakeFolder(const std::string& path) override {
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    if (!CreateDirectoryW(wide.c_str(), nullptr)) return LastResult();
    lastMade_ = EndsWithSeparator(wide) ? wide : wide + L'\\';
    return result;
  }

  FsResult ListFolder(const std::string& path, const ListVisitor& visit) override {
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    std::wstring pattern = wide + (EndsWithSeparator(wide) ? L"*" : L"\\*");
    if (pattern.size() >= MAX_PATH) pattern = ExtendedLengthPath(pattern);
    WIN32_FIND_DATAW found;
    const Search search(FindEveryItem(pattern, found));
    if (!search.valid()) {
      const DWORD code = GetLastError();
      // Nothing matched: a folder without even "." and ".." (a drive's root).
      const DWORD attributes = GetFileAttributesW(wide.c_str());
      if (code == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return result;
      }
      return WinResult(code);
    }
    do {
      const std::wstring_view name(found.cFileName);
      if (name == L"." || name == L"..") continue;
      if (!visit(win32::NarrowKeepingSurrogates(name), ListedKindOf(found.dwFileAttributes))) {
        return result;
      }
    } while (FindNextFileW(search.get(), &found));
    const DWORD code = GetLastError();
    return code == ERROR_NO_MORE_FILES ? result : WinResult(code);
  }

  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override {
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    return IdentifyWide(wide, identity);
  }

  FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) override {
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    if (IsDeviceName(wide)) {
      kind = NodeKind::kSpecial;
      return result;
    }
    // The attributes of a reparse point are its own, not those of where it leads.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        kind = !followLinks && LeadsNowhere(wide) ? NodeKind::kLink : NodeKind::kNothing;
        return result;
      }
      // Wine gives a host FIFO or device no attributes (ERROR_INVALID_PARAMETER);
      // it opens, and what it opens as tells.
      return OpenedKind(wide, code, kind);
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !followLinks) {
      kind = NodeKind::kLink;
      return result;
    }
    return OpenedKind(wide, ERROR_SUCCESS, kind);
  }

  FsResult ResolvePath(const std::string& path, std::string& resolved) override {
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    const Handle file(OpenForAsking(wide));
    if (!file.valid()) return LastResult();
    const std::wstring finalPath = FinalPath(file.get());
    if (finalPath.empty()) {
      // The system cannot tell (XP, some network drives): the name is the
      // file's own unless it is a reparse point.
      const DWORD attributes = GetFileAttributesW(wide.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) return LastResult();
      if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return WinResult(ERROR_NOT_SUPPORTED);
      resolved = path;
      return result;
    }
    resolved = win32::Narrow(finalPath);
    return result;
  }

  FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) override {
    win32::StopIfInterrupted();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    const std::wstring folder(FolderOf(wide, '\\'));
    return IdentifyWide(folder.empty() ? std::wstring(L".") : folder, identity);
  }

  FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) override {
    writer.reset();
    win32::StopIfInterrupted();
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return WinResult(ERROR_INVALID_HANDLE);
    writer = std::make_unique<Win32StandardOutput>(out);
    return FsResult::Ok();
  }

  void BeginRun() override { lastMade_.clear(); }

 private:
  // The folder made last in this run, with a separator at its end as
  // FolderOf gives it (empty before the run's first): made since any earlier
  // run ended, it holds no temporary files of a killed run, so a writer there
  // does not look for them.
  std::wstring lastMade_;
  // Reused by one open reader and one open writer at a time.
  BufferHome readBuffer_;
  BufferHome writeBuffer_;
};

}  // namespace

FileSystem& RealFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}

}  // namespace vellport
