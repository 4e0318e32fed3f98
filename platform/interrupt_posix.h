// The POSIX interrupt's hold on the files it cleans up (interrupt_posix.cc):
// it keeps the temporary files of the open writers and unlinks them when the
// process is interrupted, and it waits while a scope holds it back.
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
