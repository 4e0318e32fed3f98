// The POSIX interrupt's hold on the files it cleans up (interrupt_posix.cc):
// it keeps the temporary files of the open writers and unlinks them when the
// process is interrupted, and it waits while a scope holds it back.
#pragma once

#include <signal.h>

namespace vellport::posix {

/// Keeps `path` (an open writer's temporary file, valid and unchanged until ReleaseTemporary) for
/// an interrupt to unlink; returns its slot, or -1 when all are taken (that file is then left).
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
