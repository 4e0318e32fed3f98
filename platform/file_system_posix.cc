// The POSIX half of the file system seam: line reading of regular files only,
// through mapped windows (pread(2) where a file cannot be mapped), writing
// through a flock'ed temporary file beside the target that rename(2) moves
// over it unless the target is read-only (and the removal of temporary files
// that killed runs left), chdir(2), mkdir(2), folder listings with
// readdir(3), the identity of a file from stat(2), what a path names from
// lstat(2) and realpath(3), and standard output written with write(2).
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/buffered_line_reader.h"
#include "platform/file_system.h"
#include "platform/interrupt_posix.h"
#include "platform/io_buffer.h"
#include "platform/path.h"
#include "platform/stream_writer.h"
#include "platform/temp_file_writer.h"

namespace vellport {
namespace {

// strerror_r is the XSI one (returns int) or the GNU one (returns the text);
// these two overloads take whichever the C library declares.
[[maybe_unused]] const char* PickMessage(int, const char* buffer) { return buffer; }
[[maybe_unused]] const char* PickMessage(const char* text, const char*) { return text; }

// The kind of an errno value, for the core's own words.
FsErrorKind KindOf(int err) {
  switch (err) {
    case ENOENT:
      return FsErrorKind::kNoSuchFile;
    case ENOTDIR:
      return FsErrorKind::kNotAFolder;
    case EISDIR:
      return FsErrorKind::kIsAFolder;
    case EACCES:
    case EPERM:
      return FsErrorKind::kAccessDenied;
    case EROFS:
      return FsErrorKind::kReadOnly;
    case ENOSPC:
      return FsErrorKind::kDiskFull;
    case EDQUOT:
      return FsErrorKind::kQuotaExceeded;
    case ENAMETOOLONG:
      return FsErrorKind::kNameTooLong;
    case EMLINK:
      return FsErrorKind::kTooManyLinks;
    case ELOOP:
      return FsErrorKind::kLinkLoop;
    case EIO:
      return FsErrorKind::kIoError;
    case EEXIST:
      return FsErrorKind::kExists;
    case EBUSY:
    case ETXTBSY:
      return FsErrorKind::kBusy;
    case EMFILE:
    case ENFILE:
      return FsErrorKind::kTooManyOpenFiles;
    case EFBIG:
      return FsErrorKind::kFileTooLarge;
    default:
      return FsErrorKind::kNone;
  }
}

// The one place where an errno value becomes a result.
FsResult ErrnoResult(int err) {
  char buffer[256] = "";
  FsResult result;
  result.status = err == ENOENT ? FsStatus::kNotFound : FsStatus::kOther;
  const char* text = PickMessage(strerror_r(err, buffer, sizeof buffer), buffer);
  result.message = text != nullptr && *text != '\0' ? text : "error " + std::to_string(err);
  result.kind = KindOf(err);
  result.systemCode = static_cast<unsigned long>(err);
  return result;
}

// True when `path` is a regular file without any write permission bit, a
// link followed: what Wine shows as read-only (for a link, too). Its owner's
// rights and root's do not count, so the file is kept whoever runs the
// program, as Windows keeps one.
bool IsReadOnlyFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A read-only target, refused as Windows refuses to replace one.
FsResult ReadOnlyFileResult() {
  FsResult result = ErrnoResult(EACCES);
  result.kind = FsErrorKind::kReadOnlyFile;
  return result;
}

// A path the system calls would silently cut short is refused instead.
bool UsablePath(const std::string& path, FsResult& result) {
  if (path.find('\0') == std::string::npos) return true;
  result = ErrnoResult(EINVAL);
  return false;
}

// Writes all `size` bytes to the descriptor `fd`, again after an interrupted
// call.
FsResult WriteAllTo(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoResult(errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return FsResult::Ok();
}

// A file is read through windows of kMapWindow bytes mapped one after the
// other: the system hands over the pages it has cached instead of copying
// them into a buffer, and at most one window is mapped at a time, so memory
// stays flat. A file that another program shortens while a window is mapped
// would end the process with SIGBUS at the next touch of a page past its new
// end; the handler below puts a page of zeros there instead and marks the
// window, and the reader then fails with EIO before it hands out more lines.
constexpr std::size_t kMapWindow = 2 * 1024 * 1024;

// The mapped window of one live reader, as the SIGBUS handler sees it.
struct WindowSlot {
  std::atomic<bool> taken{false};
  std::atomic<char*> start{nullptr};
  std::atomic<std::size_t> size{0};
  std::atomic<bool> lost{false};
};

// More readers than slots read with pread(2).
WindowSlot g_windows[8];
struct sigaction g_previousBusAction;
std::size_t g_pageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
  char* const at = static_cast<char*>(info->si_addr);
  for (WindowSlot& slot : g_windows) {
    char* const start = slot.start.load(std::memory_order_acquire);
    if (start == nullptr || at < start || at >= start + slot.size.load()) continue;
    const int saved = errno;
    char* const page = start + (static_cast<std::size_t>(at - start) & ~(g_pageSize - 1));
    void* const zeros =
        mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    errno = saved;
    if (zeros == MAP_FAILED) break;
    slot.lost.store(true);
    return;  // the access is made again and reads zeros
  }
  // Not a window of a reader: as the handler before would, or the default
  // action, which a fault gets when it comes again.
  if ((g_previousBusAction.sa_flags & SA_SIGINFO) != 0) {
    g_previousBusAction.sa_sigaction(signal, info, context);
  } else if (g_previousBusAction.sa_handler != SIG_DFL &&
             g_previousBusAction.sa_handler != SIG_IGN) {
    g_previousBusAction.sa_handler(signal);
  } else {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
    // A signal sent by a program rather than by a fault does not come again
    // by itself; it is pending until this handler returns.
    if (info->si_code <= 0) raise(signal);
  }
}

// Installs the SIGBUS handler once; false when that failed (then nothing is
// mapped).
bool BusHandlerInstalled() {
  static const bool installed = [] {
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) g_pageSize = static_cast<std::size_t>(page);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    return sigaction(SIGBUS, &action, &g_previousBusAction) == 0;
  }();
  return installed;
}

WindowSlot* TakeWindowSlot() {
  if (!BusHandlerInstalled()) return nullptr;
  for (WindowSlot& slot : g_windows) {
    if (!slot.taken.exchange(true)) {
      slot.lost.store(false);
      return &slot;
    }
  }
  return nullptr;
}

#if defined(MAP_POPULATE)
constexpr int kMapFlags = MAP_PRIVATE | MAP_POPULATE;  // one call maps the whole window
#else
constexpr int kMapFlags = MAP_PRIVATE;
#endif

class PosixReader final : public BufferedLineReader {
 public:
  // `size` is the file's size when opened: that much is mapped, what the
  // file has grown by since is read.
  PosixReader(int fd, std::uint64_t size, BufferHome* home)
      : BufferedLineReader(home), fd_(fd), mapEnd_(size) {
    if (mapEnd_ > 0) slot_ = TakeWindowSlot();
  }
  ~PosixReader() override {
    Unmap();
    if (slot_ != nullptr) slot_->taken.store(false);
    close(fd_);
  }

 private:
  FsResult NextPiece(const char*& data, std::size_t& size) override {
    Unmap();
    if (slot_ != nullptr && slot_->lost.load()) return ErrnoResult(EIO);
    if (slot_ != nullptr && offset_ < mapEnd_) {
      const std::size_t length =
          static_cast<std::size_t>(std::min<std::uint64_t>(kMapWindow, mapEnd_ - offset_));
      void* const window =
          mmap(nullptr, length, PROT_READ, kMapFlags, fd_, static_cast<off_t>(offset_));
      if (window != MAP_FAILED) {
        window_ = static_cast<char*>(window);
        windowSize_ = length;
        slot_->size.store(length);
        slot_->start.store(window_, std::memory_order_release);
        offset_ += length;
        data = window_;
        size = length;
        return FsResult::Ok();
      }
      mapEnd_ = offset_;  // this file is not mapped: read from here on
    }
    return BufferedLineReader::NextPiece(data, size);
  }

  // Reads on from `offset_`, where the mapped windows ended.
  FsResult ReadSome(char* data, std::size_t capacity, std::size_t& got) override {
    for (;;) {
      const ssize_t n = pread(fd_, data, capacity, static_cast<off_t>(offset_));
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        offset_ += got;
        return FsResult::Ok();
      }
      if (errno != EINTR) return ErrnoResult(errno);
    }
  }

  bool PiecesLost(FsResult& why) override {
    if (slot_ == nullptr || !slot_->lost.load()) return false;
    why = ErrnoResult(EIO);
    return true;
  }

  void Unmap() {
    if (window_ == nullptr) return;
    slot_->start.store(nullptr, std::memory_order_release);
    munmap(window_, windowSize_);
    window_ = nullptr;
  }

  int fd_;
  std::uint64_t mapEnd_;
  std::uint64_t offset_ = 0;  // of the next window or read
  WindowSlot* slot_ = nullptr;
  char* window_ = nullptr;
  std::size_t windowSize_ = 0;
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
  // `cleanLeftovers` is false in a folder that cannot hold leftovers.
  PosixWriter(int fd, int lock, std::string temp, std::string target, bool cleanLeftovers,
              BufferHome* home)
      : TempFileWriter(home),
        fd_(fd),
        lock_(lock),
        temp_(std::move(temp)),
        target_(std::move(target)),
        cleanLeftovers_(cleanLeftovers),
        held_(posix::HoldTemporary(temp_.c_str())) {}
  ~PosixWriter() override { Abandon(); }

 private:
  // Written on the calling thread: a second thread writing one buffer while
  // the run fills the next measured no faster, because the buffer's lines
  // then move between processor cores each time they are filled again.
  FsResult WriteAll(const char* data, std::size_t size) override {
    return WriteAllTo(fd_.get(), data, size);
  }

  FsResult CloseFile() override {
    if (fd_.get() < 0) return FsResult::Ok();
    return close(fd_.release()) == 0 ? FsResult::Ok() : ErrnoResult(errno);
  }

  FsResult MoveOverTarget() override {
    if (IsReadOnlyFile(target_)) return ReadOnlyFileResult();
    const int moved = rename(temp_.c_str(), target_.c_str());
    const int err = errno;
    if (moved != 0) return ErrnoResult(err);
    // An interrupt now would only unlink a name that is gone.
    posix::ReleaseTemporary(held_);
    held_ = -1;
    lock_.Reset();
    return FsResult::Ok();
  }

  void RemoveTemporary() override {
    unlink(temp_.c_str());
    posix::ReleaseTemporary(held_);
    held_ = -1;
    lock_.Reset();
  }

  void RemoveLeftovers() override {
    if (cleanLeftovers_) RemoveLeftoverTemporaries(std::string(FolderOf(target_, '/')));
  }

  Fd fd_;
  Fd lock_;
  std::string temp_;
  std::string target_;
  bool cleanLeftovers_;
  int held_;  // the slot of temp_ for an interrupt, or -1
};

// A name for the temporary file that no other writer uses at the same time;
// the exclusive create decides in the end.
std::string TempName(const std::string& target) {
  static const std::uint32_t seed = (static_cast<std::uint32_t>(getpid()) * 2654435761u) ^
                                    static_cast<std::uint32_t>(time(nullptr));
  static std::atomic<std::uint32_t> counter{0};
  return std::string(FolderOf(target, '/')) +
         TempFileName(MixTempValue(seed + counter.fetch_add(1) * 0x9E3779B9u));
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

// What a listed item is, from the type readdir gives or, when the file
// system gives none, from lstat (through the open folder, so a name is never
// looked up along another path); an item that has gone meanwhile is kOther.
ListedKind ListedKindOf(DIR* dir, const dirent& entry) {
  unsigned char type = entry.d_type;
  if (type == DT_UNKNOWN) {
    struct stat info;
    if (fstatat(dirfd(dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
      return ListedKind::kOther;
    type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
  }
  return type == DT_DIR   ? ListedKind::kFolder
         : type == DT_LNK ? ListedKind::kLink
                          : ListedKind::kOther;
}

// The kind of node a stat(2) mode tells.
NodeKind NodeKindOf(mode_t mode) {
  if (S_ISREG(mode)) return NodeKind::kFile;
  if (S_ISDIR(mode)) return NodeKind::kFolder;
  if (S_ISLNK(mode)) return NodeKind::kLink;
  return NodeKind::kSpecial;
}

// Standard output, written as the bytes come.
class PosixStandardOutput final : public StreamWriter {
 private:
  FsResult WriteAll(const char* data, std::size_t size) override {
    return WriteAllTo(STDOUT_FILENO, data, size);
  }
};

class PosixFileSystem final : public FileSystem {
 public:
  char Separator() const override { return '/'; }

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
    reader = std::make_unique<PosixReader>(file.release(), static_cast<std::uint64_t>(info.st_size),
                                           &readBuffer_);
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
      // An interrupt comes before the file is made or after the writer holds it.
      const posix::InterruptsHeldBack heldBack;
      if (CreateTemporary(temp, fd, lock, err)) {
        const bool clean = FolderOf(path, '/') != lastMade_;
        writer =
            std::make_unique<PosixWriter>(fd, lock, std::move(temp), path, clean, &writeBuffer_);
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
    lastMade_ = path.empty() || !IsPathSeparator(path.back(), '/') ? path + '/' : path;
    return result;
  }

  FsResult ListFolder(const std::string& path, const ListVisitor& visit) override {
    FsResult result;
    if (!UsablePath(path, result)) return result;
    Dir dir(path);
    if (dir.get() == nullptr) return ErrnoResult(errno);
    for (;;) {
      // readdir returns null at the end and on a failure; only a failure sets errno.
      errno = 0;
      const dirent* entry = readdir(dir.get());
      if (entry == nullptr) return errno == 0 ? result : ErrnoResult(errno);
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      if (!visit(name, ListedKindOf(dir.get(), *entry))) return result;
    }
  }

  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override {
    FsResult result;
    if (!UsablePath(path, result)) return result;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
      const int err = errno;
      result = ErrnoResult(err);
      // A file where a folder of the path should be: nothing can be there.
      if (err == ENOTDIR) result.status = FsStatus::kNotFound;
      return result;
    }
    identity.volume = static_cast<std::uint64_t>(info.st_dev);
    identity.index = static_cast<std::uint64_t>(info.st_ino);
    return result;
  }

  FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) override {
    FsResult result;
    if (!UsablePath(path, result)) return result;
    struct stat info;
    if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0) {
      const int err = errno;
      // Nothing there, or a file where a folder of the path should be.
      if (err != ENOENT && err != ENOTDIR) return ErrnoResult(err);
      kind = NodeKind::kNothing;
      return result;
    }
    kind = NodeKindOf(info.st_mode);
    return result;
  }

  FsResult ResolvePath(const std::string& path, std::string& resolved) override {
    FsResult result;
    if (!UsablePath(path, result)) return result;
    const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    if (real == nullptr) return ErrnoResult(errno);
    resolved = real.get();
    return result;
  }

  FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) override {
    const std::string folder(FolderOf(path, '/'));
    return IdentifyFile(folder.empty() ? std::string(".") : folder, identity);
  }

  FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) override {
    writer.reset();
    struct stat info;
    if (fstat(STDOUT_FILENO, &info) != 0) return ErrnoResult(errno);
    writer = std::make_unique<PosixStandardOutput>();
    return FsResult::Ok();
  }

  void BeginRun() override { lastMade_.clear(); }

 private:
  // The folder made last in this run, with a separator at its end as
  // FolderOf gives it (empty before the run's first): made since any earlier
  // run ended, it holds no temporary files of a killed run, so a writer there
  // does not look for them.
  std::string lastMade_;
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
