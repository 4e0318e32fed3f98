// vellport-convert: the command line over the conversion run. Reading the
// options and running are separate from the entry point so tests can call them.
#pragma once

#include <string>
#include <vector>

#include "cli/exit_code.h"
#include "conversion/verification.h"

namespace vellport {

/// What ReadOptions returns when the options are complete and the run is to
/// go on; never an exit code.
inline constexpr int kGoOn = -1;

struct Options {
  std::string encoding;  // empty: the platform's default data code page
  std::string htmlFile;  // empty: no bookmark export
  bool dryRun = false;
  bool verify = false;  // compare the output tree with a run's instead of converting
  std::string webautoFolder;
  std::string outputFolder;
  bool convert = true;  // false with htmlFile and no output folder: the export alone
};

/// Reads the options of `args` (argv[0] first) into `options`, with
/// getopt_long:
///   [--encoding NAME] [--html FILE] [-n|--dry-run] [--] WEBAUTO_FOLDER [OUTPUT_FOLDER]
///   [--encoding NAME] --verify [--] WEBAUTO_FOLDER OUTPUT_FOLDER
/// (a value also as --encoding=NAME, --html=FILE; short options also
/// together, "-nV"; a long option also by an unambiguous start of its name,
/// "--dry", "--enc=CP932"). Options may stand anywhere before "--", before,
/// between or after the folders, whatever POSIXLY_CORRECT says, and are
/// taken in order; after "--" every argument is a folder, and so is "-".
/// Returns kGoOn with the folders set, as given; kExitConverted after
/// printing the usage (--help, -h) or the version (--version, -V) to
/// standard output; kExitNotStarted after printing a usage error and the line
/// after it to standard error (an unknown option, an ambiguous start of a
/// long option, --encoding or --html without a value or with an empty one,
/// --verify with --html or --dry-run, no folder, more than two folders, an
/// empty string as a folder, or only one folder without --html or with
/// --verify). May be called again: each call starts getopt_long afresh.
int ReadOptions(const std::vector<std::string>& args, Options& options);

/// Makes the folders and the --html file of `options` absolute paths,
/// resolved against the working directory now, as the system resolves them
/// (AbsolutePath; empty ones stay empty, and so does "-", standard output).
/// Returns kGoOn, or kExitNotStarted after printing a usage error naming the
/// path when a relative one cannot be resolved (the working directory cannot
/// be read).
int ResolvePaths(Options& options);

/// The exit code of a conversion run followed by an export: the worse of the
/// two, where "not started" counts as "some failed" unless neither started.
int CombinedExitCode(int runCode, int exportCode);

/// The exit code of a verification that ended with `outcome`.
int VerificationExitCode(VerificationOutcome outcome);

/// Runs vellport-convert with `args` (argv[0] first): with --verify only the
/// verification (VerifyConversion over the real file system: the same
/// progress, its problems and text::VerificationSummary last on standard
/// error, VerificationExitCode); else the conversion when an
/// output folder is given, then the bookmark export when --html is given
/// (the folders and the file resolved against the working directory at the
/// start), both over a DryRunFileSystem with --dry-run. An export file that
/// the export refuses for what it is (ExportTargetRefusal: the WebAuto data
/// or in its folder, no regular file, a stream) is refused before the run,
/// with exit code 2, nothing written and its problem naming the file.
/// `--html -` writes the export to standard output, which then holds it
/// alone: no progress of the run or the export is printed. Progress
/// goes to standard output; to standard error go, after each of the two, its
/// problems and, when it started, its summary (text::RunSummary,
/// text::ExportSummary) as the last line, so that the last line of a run that
/// started is a summary; every line on standard error begins with
/// "vellport-convert: ". When the progress cannot be written (standard output
/// closed), the run goes on to its end, and standard error says so once,
/// before the summary of the first of the two that lost some; the exit code
/// is the run's own. The working directory is the same afterwards as before.
/// The line an interrupt says (SetInterruptLine) is cli_text::InterruptedRun
/// with the run's count of folders whose Item.dat was written so far, set
/// again as the run tells of each (EntryListener); cli_text::Interrupted
/// when there is no run (the export alone, and a verification, which writes
/// nothing).
int ConvertMain(const std::vector<std::string>& args);

}  // namespace vellport
