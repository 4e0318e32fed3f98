// The Win32 interrupt's hold on the writers it cleans up (interrupt_win32.cc):
// it keeps the open writers and abandons them when it stops the process, and
// it takes an interrupt up where the thread working with the files asks it
// to, between that thread's steps.
#pragma once

namespace vellport::win32 {

/// A writer whose temporary file an interrupt removes by abandoning it.
class Abandonable {
 public:
  /// Removes the temporary file, as destroying the uncommitted writer would.
  virtual void AbandonNow() = 0;

 protected:
  ~Abandonable() = default;
};

/// Keeps `writer` for an interrupt to abandon until ReleaseWriter. Called on
/// the thread working with the files only, as are the two below.
void HoldWriter(Abandonable* writer);
void ReleaseWriter(Abandonable* writer);

/// When an interrupt has been asked for: abandons the held writers, says so
/// on standard error and ends the process as interrupted. Otherwise it
/// returns at once (one load of a flag).
void StopIfInterrupted();

}  // namespace vellport::win32
