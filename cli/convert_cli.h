// vellport-convert: the command line over the conversion run. Reading the
// options and running are separate from the entry point so tests can call them.
#pragma once

#include <string>
#include <vector>

namespace vellport {

/// The exit codes of vellport-convert.
enum ExitCode {
  kExitConverted = 0,   // every entry converted (notices may have been printed)
  kExitSomeFailed = 1,  // some entry failed or was skipped
  kExitNotStarted = 2,  // usage error, unknown encoding, or the run could not start
};

struct Options {
  std::string encoding;  // empty: the platform's default data code page
  std::string webautoFolder;
  std::string outputFolder;
};

/// The version text the program reports.
inline constexpr const char* kVersionText = "Ver. 1.00β";

/// Runs vellport-convert with `args` (argv[0] first). Progress goes to
/// standard output, problems to standard error.
int ConvertMain(const std::vector<std::string>& args);

}  // namespace vellport
