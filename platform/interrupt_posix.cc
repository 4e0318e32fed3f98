// The POSIX half of the interrupt (see interrupt.h): a handler of SIGINT,
// SIGTERM and SIGHUP that unlinks the held temporary files, writes the
// prepared line and ends the process by the same signal.
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <iterator>
#include <string>

#include "platform/interrupt.h"
#include "platform/interrupt_posix.h"

namespace vellport {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// A run holds one writer at a time; a few slots to spare.
std::atomic<const char*> g_temporaries[4];

// The line for standard error with its LF. SetInterruptLine makes the next
// one in the buffer the handler is not pointed at and then points it there,
// so the handler, which interrupts that very thread, always finds a whole
// line. The buffers are never freed: a signal may come while the static
// objects are destroyed at the end.
std::string* const g_lines = new std::string[2];
std::atomic<const std::string*> g_line{nullptr};

void WriteWhole(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Only async-signal-safe calls. The other interrupting signals stay held
// back while it runs (sa_mask), so a second Ctrl+C cannot cut it short.
void OnInterrupt(int signal) {
  for (std::atomic<const char*>& slot : g_temporaries) {
    if (const char* path = slot.load()) unlink(path);
  }
  if (const std::string* line = g_line.load())
    WriteWhole(STDERR_FILENO, line->data(), line->size());
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the default action ends the process
}

sigset_t Interrupts() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kInterrupts) sigaddset(&set, signal);
  return set;
}

}  // namespace

void SetInterruptLine(const std::string& line) {
  std::string& next = g_lines[g_line.load() == &g_lines[0] ? 1 : 0];
  next.assign(line).push_back('\n');
  g_line.store(&next);
}

bool EndOnInterrupt(const std::string& line) {
  SetInterruptLine(line);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_mask = Interrupts();
  bool installed = true;
  for (int signal : kInterrupts) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) != 0) {
      installed = false;
      continue;
    }
    if (before.sa_handler == SIG_IGN) continue;  // started with it ignored: it stays so
    if (sigaction(signal, &action, nullptr) != 0) installed = false;
  }
  return installed;
}

namespace posix {

int HoldTemporary(const char* path) {
  for (std::size_t i = 0; i < std::size(g_temporaries); ++i) {
    const char* empty = nullptr;
    if (g_temporaries[i].compare_exchange_strong(empty, path)) return static_cast<int>(i);
  }
  return -1;
}

void ReleaseTemporary(int slot) {
  if (slot >= 0) g_temporaries[slot].store(nullptr);
}

InterruptsHeldBack::InterruptsHeldBack() {
  const sigset_t interrupts = Interrupts();
  pthread_sigmask(SIG_BLOCK, &interrupts, &before_);
}

InterruptsHeldBack::~InterruptsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace posix
}  // namespace vellport
