// The POSIX half of the file system seam: buffered line reading with read(2)
// of regular files only, writing through a flock'ed temporary file beside the
// target that rename(2) moves over it (and the removal of temporary files
// that killed runs left), chdir(2) and mkdir(2).
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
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

class PosixReader final : public BufferedLineReader {
 public:
  PosixReader(int fd, BufferHome* home) : BufferedLineReader(home), fd_(fd) {}
  ~PosixReader() override { close(fd_); }

 private:
  FsResult ReadSome(char* data, std::size_t capacity, std::size_t& got) override {
    for (;;) {
      const ssize_t n = read(fd_, data, capacity);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return FsResult::Ok();
      }
      if (errno != EINTR) return ErrnoResult(errno);
    }
  }

  int fd_;
};

// An open descriptor, closed at the end of the scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// An open folder listing, closed at the end of the scope.
class Dir {
 public:
  explicit Dir(const std::string& path) : dir_(opendir(path.c_str())) {}
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  ~Dir() {
    if (dir_ != nullptr) closedir(dir_);
  }
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

// The folder part of `path` with its separator, or "" for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// True when `fd` and `path` are the same file and the file still has a name.
bool SameFile(int fd, const std::string& path) {
  struct stat open, named;
  return fstat(fd, &open) == 0 && open.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Removes the temporary files of `folder` left by writers that are gone. A
// live writer holds an exclusive flock on its temporary file, so a file is
// removed only when its lock can be taken at once, and only while holding it.
void RemoveLeftoverTemporaries(const std::string& folder) {
  Dir dir(folder.empty() ? std::string(".") : folder);
  if (dir.get() == nullptr) return;
  while (const dirent* entry = readdir(dir.get())) {
    if (!IsTempFileName(entry->d_name)) continue;
    const std::string path = folder + entry->d_name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    Fd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (SameFile(fd.get(), path)) unlink(path.c_str());
  }
}

class PosixWriter final : public TempFileWriter {
 public:
  // `lock` is a second descriptor of the temporary file holding its flock,
  // so the lock outlives the close before the move.
  PosixWriter(int fd, int lock, std::string temp, std::string target, BufferHome* home)
      : TempFileWriter(home),
        fd_(fd),
        lock_(lock),
        temp_(std::move(temp)),
        target_(std::move(target)) {}
  ~PosixWriter() override { Abandon(); }

 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t n = write(fd_.get(), data, size);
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
    if (fd_.get() < 0) return FsResult::Ok();
    return close(fd_.release()) == 0 ? FsResult::Ok() : ErrnoResult(errno);
  }

  FsResult MoveOverTarget() override {
    const int moved = rename(temp_.c_str(), target_.c_str());
    const int err = errno;
    if (moved == 0) lock_.Reset();
    return moved == 0 ? FsResult::Ok() : ErrnoResult(err);
  }

  void RemoveTemporary() override {
    unlink(temp_.c_str());
    lock_.Reset();
  }

  void RemoveLeftovers() override { RemoveLeftoverTemporaries(FolderOf(target_)); }

  Fd fd_;
  Fd lock_;
  std::string temp_;
  std::string target_;
};

// A name for the temporary file that no other writer uses at the same time;
// the exclusive create decides in the end.
std::string TempName(const std::string& target) {
  static const std::uint32_t seed = (static_cast<std::uint32_t>(getpid()) * 2654435761u) ^
                                    static_cast<std::uint32_t>(time(nullptr));
  static std::atomic<std::uint32_t> counter{0};
  return FolderOf(target) + TempFileName(MixTempValue(seed + counter.fetch_add(1) * 0x9E3779B9u));
}

// Creates a new temporary file for `target` and takes its lock. False with
// `err` set on a failure other than a name already taken.
bool CreateTemporary(const std::string& temp, int& fd, int& lock, int& err) {
  // 0666 less the umask: the same permissions a plain create would give.
  Fd file(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
  if (file.get() < 0) {
    err = errno;
    return false;
  }
  Fd locked(fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
  if (locked.get() < 0 || flock(locked.get(), LOCK_EX) != 0) {
    err = errno;
    unlink(temp.c_str());
    return false;
  }
  // Between the create and the lock, a cleaner may have taken the file for
  // a leftover and removed it; then the name is tried again.
  if (!SameFile(locked.get(), temp)) {
    err = EEXIST;
    return false;
  }
  fd = file.release();
  lock = locked.release();
  return true;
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
    // Without O_NONBLOCK a FIFO would wait here for a writer.
    int fd;
    do {
      fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrnoResult(errno);
    Fd file(fd);
    struct stat info;
    if (fstat(fd, &info) != 0) return ErrnoResult(errno);
    // A FIFO, device, socket or folder never ends or never reads as text.
    if (!S_ISREG(info.st_mode)) return FsResult{FsStatus::kNotRegularFile, {}};
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return ErrnoResult(errno);
    reader = std::make_unique<PosixReader>(file.release(), &readBuffer_);
    return result;
  }

  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override {
    writer.reset();
    FsResult result;
    if (!UsablePath(path, result)) return result;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string temp = TempName(path);
      int fd = -1;
      int lock = -1;
      int err = 0;
      if (CreateTemporary(temp, fd, lock, err)) {
        writer = std::make_unique<PosixWriter>(fd, lock, std::move(temp), path, &writeBuffer_);
        return result;
      }
      if (err != EEXIST && err != EINTR) return ErrnoResult(err);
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

 private:
  // Reused by one open reader and one open writer at a time.
  BufferHome readBuffer_;
  BufferHome writeBuffer_;
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace vellport
