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

/// What ReadOptions returns when the options are complete and the run is to
/// go on; never an exit code.
inline constexpr int kGoOn = -1;

struct Options {
  std::string encoding;  // empty: the platform's default data code page
  std::string webautoFolder;
  std::string outputFolder;
};

/// Reads the options of `args` (argv[0] first) into `options`:
///   [--encoding NAME | --encoding=NAME] [--] WEBAUTO_FOLDER OUTPUT_FOLDER
/// Options come before the folders; after "--" every argument is a folder,
/// and so is "-". Returns kGoOn with both folders set; kExitConverted after
/// printing the usage (--help, -h) or the version (--version) to standard
/// output; kExitNotStarted after printing a usage error to standard error
/// (an unknown option, --encoding without a name or after a folder, an
/// empty name, not exactly two folders).
int ReadOptions(const std::vector<std::string>& args, Options& options);

/// Runs vellport-convert with `args` (argv[0] first). Progress goes to
/// standard output, problems to standard error. When the progress cannot be
/// written (standard output closed), the run goes on to its end, standard
/// error says so once, and the exit code is the run's own. The working
/// directory is the same afterwards as before.
int ConvertMain(const std::vector<std::string>& args);

}  // namespace vellport
