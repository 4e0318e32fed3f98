// The Win32 half of the file system seam, wide-character API only: buffered
// line reading with ReadFile, writing through a temporary file beside the
// target that MoveFileExW moves over it, SetCurrentDirectoryW and
// CreateDirectoryW. Paths arrive as UTF-8 and are turned into UTF-16 here.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/buffered_io.h"
#include "platform/file_system.h"
#include "platform/utf16_win32.h"

namespace vellport {
namespace {

// The one place where a Win32 error code becomes a result.
FsResult WinResult(DWORD code) {
  FsResult result;
  result.status = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? FsStatus::kNotFound
                                                                               : FsStatus::kOther;
  result.message = win32::ErrorText(code);
  return result;
}

FsResult LastResult() { return WinResult(GetLastError()); }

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

class Win32Reader final : public LineReader {
 public:
  explicit Win32Reader(HANDLE file) : file_(file) {}

  ReadStatus ReadLine(std::string_view& view) override {
    const ReadStatus status =
        splitter_.Next(line_, [this](char* data, std::size_t capacity, std::size_t& got) {
          DWORD read = 0;
          if (!ReadFile(file_.get(), data, static_cast<DWORD>(capacity), &read, nullptr)) {
            error_ = LastResult();
            return false;
          }
          got = read;
          return true;
        });
    view = line_;
    return status;
  }

  const FsResult& error() const override { return error_; }

 private:
  Handle file_;
  LineSplitter splitter_;
  std::string line_;
  FsResult error_;
};

class Win32Writer final : public TempFileWriter {
 public:
  Win32Writer(HANDLE file, std::wstring temp, std::wstring target)
      : file_(file), temp_(std::move(temp)), target_(std::move(target)) {}
  ~Win32Writer() override { Abandon(); }

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD written = 0;
      if (!WriteFile(file_.get(), data, static_cast<DWORD>(size), &written, nullptr)) {
        return LastResult();
      }
      data += written;
      size -= written;
    }
    return FsResult::Ok();
  }

  FsResult CloseFile() override { return file_.Close() ? FsResult::Ok() : LastResult(); }

  FsResult MoveOverTarget() override {
    return MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING) ? FsResult::Ok()
                                                                                  : LastResult();
  }

  void RemoveTemporary() override { DeleteFileW(temp_.c_str()); }

  Handle file_;
  std::wstring temp_;
  std::wstring target_;
};

// A name for the temporary file that no other writer uses at the same time;
// the exclusive create (CREATE_NEW) decides in the end.
std::wstring TempName(const std::wstring& target) {
  static const std::uint32_t seed = (GetCurrentProcessId() * 2654435761u) ^ GetTickCount();
  static std::atomic<std::uint32_t> counter{0};
  LARGE_INTEGER ticks;
  QueryPerformanceCounter(&ticks);
  std::uint32_t value =
      (seed + counter.fetch_add(1) * 0x9E3779B9u) ^ static_cast<std::uint32_t>(ticks.QuadPart);
  value ^= value >> 16;
  value *= 0x85EBCA6Bu;
  value ^= value >> 13;
  wchar_t name[32];
  swprintf(name, sizeof name / sizeof name[0], L"~vp%08x.tmp", static_cast<unsigned>(value));
  // The folder part ends at the last separator, or after "C:" in "C:name".
  const std::size_t end = target.find_last_of(L"\\/:");
  return (end == std::wstring::npos ? std::wstring() : target.substr(0, end + 1)) + name;
}

class Win32FileSystem final : public FileSystem {
 public:
  char Separator() const override { return '\\'; }

  bool FileExists(const std::string& path) override {
    std::wstring wide;
    FsResult unused;
    if (!WidePath(path, wide, unused)) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  }

  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override {
    reader.reset();
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastResult();
    reader = std::make_unique<Win32Reader>(file);
    return result;
  }

  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override {
    writer.reset();
    FsResult result;
    std::wstring target;
    if (!WidePath(path, target, result)) return result;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::wstring temp = TempName(target);
      const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        writer = std::make_unique<Win32Writer>(file, std::move(temp), std::move(target));
        return result;
      }
      const DWORD code = GetLastError();
      if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return WinResult(code);
    }
    return WinResult(ERROR_FILE_EXISTS);
  }

  FsResult EnterFolder(const std::string& path) override {
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    if (!SetCurrentDirectoryW(wide.c_str())) return LastResult();
    return result;
  }

  FsResult MakeFolder(const std::string& path) override {
    FsResult result;
    std::wstring wide;
    if (!WidePath(path, wide, result)) return result;
    if (!CreateDirectoryW(wide.c_str(), nullptr)) return LastResult();
    return result;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}

}  // namespace vellport
