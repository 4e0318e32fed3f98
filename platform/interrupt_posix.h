// What the POSIX file system tells the interrupt handler (interrupt_posix.cc):
// the temporary files of its open writers, which an interrupted process
// removes, and a scope in which an interrupt waits.
#pragma once

#include <signal.h>

namespace vellport::posix {

/// Keeps `path`, the temporary file of an open writer, for an interrupted
/// process to unlink until ReleaseTemporary; `path` must stay valid and
/// unchanged until then. Returns the slot to release, or -1 when all slots
/// are taken (an interrupt then leaves that file, and a later run removes it).
int HoldTemporary(const char* path);
/// Forgets the slot HoldTemporary gave (nothing for -1).
void ReleaseTemporary(int slot);

/// Holds back the interrupting signals for its scope: creating a temporary
/// file and holding its path are one step as the handler sees them.
class InterruptsHeldBack {
 public:
  InterruptsHeldBack();
  ~InterruptsHeldBack();
  InterruptsHeldBack(const InterruptsHeldBack&) = delete;
  InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;

 private:
  sigset_t before_;
};

}  // namespace vellport::posix
