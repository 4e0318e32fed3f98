// vellport-convert: reads the command line, runs the conversion and the bookmark export, or the
// verification, and turns their reports into lines on the console and one exit code. Apart from
// the entry point (convert_main.cc), so that tests call each step.
#pragma once

#include <string>
#include <vector>

#include "cli/exit_code.h"
#include "conversion/verification.h"

namespace vellport {

/// What ReadOptions and ResolvePaths return when the program is to go on; never an exit code.
inline constexpr int kGoOn = -1;

/// One command line, as ReadOptions reads it.
struct Options {
  std::string encoding;  // empty: the platform's default data code page
  std::string htmlFile;  // empty: no bookmark export
  bool dryRun = false;
  bool verify = false;  // compare the output tree with a run's instead of converting
  std::string webautoFolder;
  std::string outputFolder;
  bool convert = true;  // false with htmlFile and no output folder: the export alone
};

/// Reads `args` (argv[0] first) into `options` as cli_text::Usage tells, the folders as given;
/// may be called again. kGoOn; kExitConverted after printing the usage or the version to
/// standard output; kExitNotStarted after printing a usage error and kSeeHelp to standard error.
int ReadOptions(const std::vector<std::string>& args, Options& options);

/// Makes the folders and the --html file of `options` absolute now (AbsolutePath); empty ones
/// and "-" stay. kGoOn, or kExitNotStarted after a usage error naming a path it cannot resolve.
int ResolvePaths(Options& options);

/// The exit code of a conversion run followed by an export: the worse of the two, where "not
/// started" counts as "some failed" unless neither started.
int CombinedExitCode(int runCode, int exportCode);

/// The exit code of a verification that ended with `outcome`.
int VerificationExitCode(VerificationOutcome outcome);

/// Runs vellport-convert with `args` (argv[0] first) and returns its exit code, the working
/// directory as before: progress on standard output (none with "--html -"), then on standard error
/// each part's problems and its summary last, every line there after "vellport-convert: ".
int ConvertMain(const std::vector<std::string>& args);

}  // namespace vellport
