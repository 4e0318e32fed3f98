// The POSIX half of the file system seam: buffered line reading with read(2),
// writing through a temporary file beside the target that rename(2) moves
// over it, chdir(2) and mkdir(2).
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/buffered_io.h"
#include "platform/file_system.h"

namespace vellport {
namespace {

// strerror_r is the XSI one (returns int) or the GNU one (returns the text);
// these two overloads take whichever the C library declares.
[[maybe_unused]] const char* PickMessage(int, const char* buffer) { return buffer; }
[[maybe_unused]] const char* PickMessage(const char* text, const char*) { return text; }

// The one place where an errno value becomes a result.
FsResult ErrnoResult(int err) {
  char buffer[256] = "";
  FsResult result;
  result.status = err == ENOENT ? FsStatus::kNotFound : FsStatus::kOther;
  const char* text = PickMessage(strerror_r(err, buffer, sizeof buffer), buffer);
  result.message = text != nullptr && *text != '\0' ? text : "error " + std::to_string(err);
  return result;
}

// A path the system calls would silently cut short is refused instead.
bool UsablePath(const std::string& path, FsResult& result) {
  if (path.find('\0') == std::string::npos) return true;
  result = ErrnoResult(EINVAL);
  return false;
}

class PosixReader final : public LineReader {
 public:
  explicit PosixReader(int fd) : fd_(fd) {}
  ~PosixReader() override { close(fd_); }

  ReadStatus ReadLine(std::string_view& view) override {
    const ReadStatus status =
        splitter_.Next(line_, [this](char* data, std::size_t capacity, std::size_t& got) {
          for (;;) {
            const ssize_t n = read(fd_, data, capacity);
            if (n >= 0) {
              got = static_cast<std::size_t>(n);
              return true;
            }
            if (errno != EINTR) break;
          }
          error_ = ErrnoResult(errno);
          return false;
        });
    view = line_;
    return status;
  }

  const FsResult& error() const override { return error_; }

 private:
  int fd_;
  LineSplitter splitter_;
  std::string line_;
  FsResult error_;
};

class PosixWriter final : public TempFileWriter {
 public:
  PosixWriter(int fd, std::string temp, std::string target)
      : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}
  ~PosixWriter() override { Abandon(); }

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t n = write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return ErrnoResult(errno);
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return FsResult::Ok();
  }

  FsResult CloseFile() override {
    if (fd_ < 0) return FsResult::Ok();
    const int closed = close(fd_);
    fd_ = -1;
    return closed == 0 ? FsResult::Ok() : ErrnoResult(errno);
  }

  FsResult MoveOverTarget() override {
    return rename(temp_.c_str(), target_.c_str()) == 0 ? FsResult::Ok() : ErrnoResult(errno);
  }

  void RemoveTemporary() override { unlink(temp_.c_str()); }

  int fd_;
  std::string temp_;
  std::string target_;
};

// A name for the temporary file that no other writer uses at the same time;
// the exclusive create decides in the end.
std::string TempName(const std::string& target) {
  static const std::uint32_t seed = (static_cast<std::uint32_t>(getpid()) * 2654435761u) ^
                                    static_cast<std::uint32_t>(time(nullptr));
  static std::atomic<std::uint32_t> counter{0};
  std::uint32_t value = seed + counter.fetch_add(1) * 0x9E3779B9u;
  value ^= value >> 16;
  value *= 0x85EBCA6Bu;
  value ^= value >> 13;
  char name[32];
  snprintf(name, sizeof name, "~vp%08x.tmp", static_cast<unsigned>(value));
  const std::size_t slash = target.rfind('/');
  return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + name;
}

class PosixFileSystem final : public FileSystem {
 public:
  char Separator() const override { return '/'; }

  bool FileExists(const std::string& path) override {
    struct stat info;
    FsResult unused;
    return UsablePath(path, unused) && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }

  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override {
    reader.reset();
    FsResult result;
    if (!UsablePath(path, result)) return result;
    int fd;
    do {
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrnoResult(errno);
    // A folder opens, but reading it would only fail later.
    struct stat info;
    const int err = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (err != 0) {
      close(fd);
      return ErrnoResult(err);
    }
    reader = std::make_unique<PosixReader>(fd);
    return result;
  }

  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override {
    writer.reset();
    FsResult result;
    if (!UsablePath(path, result)) return result;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string temp = TempName(path);
      // 0666 less the umask: the same permissions a plain create would give.
      const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        writer = std::make_unique<PosixWriter>(fd, std::move(temp), path);
        return result;
      }
      if (errno != EEXIST && errno != EINTR) return ErrnoResult(errno);
    }
    return ErrnoResult(EEXIST);
  }

  FsResult EnterFolder(const std::string& path) override {
    FsResult result;
    if (!UsablePath(path, result)) return result;
    if (chdir(path.c_str()) != 0) return ErrnoResult(errno);
    return result;
  }

  FsResult MakeFolder(const std::string& path) override {
    FsResult result;
    if (!UsablePath(path, result)) return result;
    if (mkdir(path.c_str(), 0777) != 0) return ErrnoResult(errno);
    return result;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace vellport
