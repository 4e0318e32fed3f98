// The exit codes of vellport-convert, shared by the program and the tests
// that run it (an interrupt ends it by its signal instead, see interrupt.h).
#pragma once

namespace vellport {

/// The exit codes of vellport-convert.
enum ExitCode {
  kExitConverted = 0,   // every entry converted (notices may have been printed)
  kExitSomeFailed = 1,  // some entry failed or was skipped
  kExitNotStarted = 2,  // usage error, unknown encoding, or the run could not start
};

}  // namespace vellport
