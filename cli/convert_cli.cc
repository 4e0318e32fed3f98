// vellport-convert: reads the options (with getopt_long), runs the conversion
// and then the bookmark export, each when asked for (over a dry-run file
// system with --dry-run), or the verification of an output tree instead, with
// a progress that prints each entry's name, and turns each report into stderr
// lines (its problems, then its summary) and all into one exit code. The words
// it prints are in cli_text.cc and, for the problems and summaries of the run,
// the export and the verification, conversion/problem_text.cc.
#include "cli/convert_cli.h"

#include <getopt.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/cli_text.h"
#include "conversion/bookmark_export.h"
#include "conversion/conversion_run.h"
#include "conversion/folder_list.h"
#include "conversion/problem_text.h"
#include "conversion/run_report.h"
#include "conversion/verification.h"
#include "platform/dry_run_file_system.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "platform/text_codec.h"

namespace vellport {

namespace {

// Prints each entry's name, unless `shown` is false (standard output then
// holds the export alone). After the first line that cannot be written it
// prints nothing more and remembers it; the run itself goes on.
class PrintingProgress : public ProgressSink {
 public:
  explicit PrintingProgress(bool shown) : shown_(shown) {}
  void Show(const std::string& text) override {
    if (shown_ && !lost_ && !PrintLine(ConsoleStream::kOut, text)) lost_ = true;
  }
  // True once, the first time it is asked after a line was lost.
  bool TakeLost() {
    if (!lost_ || told_) return false;
    told_ = true;
    return true;
  }

 private:
  bool shown_;
  bool lost_ = false;
  bool told_ = false;
};

// Makes the line an interrupt says (SetInterruptLine) tell how far the run
// got: it counts the entries the run tells it were committed, which the run
// counts as its folders, and says the count again after each. Without a run
// the line says only that the program stopped.
class InterruptLineCount final : public EntryListener {
 public:
  InterruptLineCount(bool run, bool dryRun) : run_(run), dryRun_(dryRun) { Say(); }
  void EntryDone(int16_t, bool committed, std::vector<Problem>&) override {
    if (!committed) return;
    ++folders_;
    Say();
  }

 private:
  void Say() {
    try {
      SetInterruptLine(cli_text::ErrorLine(run_ ? cli_text::InterruptedRun(folders_, dryRun_)
                                                : cli_text::Interrupted(dryRun_)));
    } catch (const std::bad_alloc&) {
      // The line keeps the count before; the run goes on.
    }
  }

  bool run_;
  bool dryRun_;
  int folders_ = 0;
};

void PrintUsageError(const std::string& message) {
  PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(message));
  PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(cli_text::kSeeHelp));
}

// The options, one row each: the long name, the short letter (0 for none),
// and what the option does: sets a flag, takes a value (with the usage errors
// for a missing and an empty one), or shows a text and ends the program. The
// reader, the getopt_long tables and the error for an ambiguous abbreviation
// all come from these rows.
struct OptionRow {
  const char* name;  // without "--"
  char letter = 0;
  bool Options::*flag = nullptr;
  std::string Options::*value = nullptr;
  const char* missing = nullptr;
  const char* empty = nullptr;
  std::string (*shows)() = nullptr;  // on standard output, then exit code 0
};

std::string VersionLine() { return cli_text::kVersionLine; }

const OptionRow kOptionRows[] = {
    {.name = "encoding",
     .value = &Options::encoding,
     .missing = cli_text::kEncodingMissing,
     .empty = cli_text::kEncodingEmpty},
    {.name = "html",
     .value = &Options::htmlFile,
     .missing = cli_text::kHtmlMissing,
     .empty = cli_text::kHtmlEmpty},
    {.name = "dry-run", .letter = 'n', .flag = &Options::dryRun},
    {.name = "verify", .flag = &Options::verify},
    {.name = "help", .letter = 'h', .shows = cli_text::Usage},
    {.name = "version", .letter = 'V', .shows = VersionLine},
};

// What getopt_long returns for the long form of row i: kLongCode + i, above
// every letter.
constexpr int kLongCode = 256;
// What it returns for a folder, with the optstring's leading "-".
constexpr int kFolderCode = 1;

// The long options for getopt_long, ended by an empty row.
std::vector<option> LongOptions() {
  std::vector<option> options;
  for (std::size_t i = 0; i < std::size(kOptionRows); ++i) {
    const OptionRow& row = kOptionRows[i];
    options.push_back({row.name, row.value ? required_argument : no_argument, nullptr,
                       kLongCode + static_cast<int>(i)});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// The short options for getopt_long. The leading "-" returns every argument
// in order, a folder as kFolderCode, whatever POSIXLY_CORRECT says, so that
// options may stand between and after the folders and are taken in order.
std::string ShortOptions() {
  std::string letters = "-";
  for (const OptionRow& row : kOptionRows) {
    if (row.letter == 0) continue;
    letters += row.letter;
    if (row.value) letters += ':';
  }
  return letters;
}

// The row of what getopt_long returned (or left in optopt after an error):
// a long form's code or a short letter; null for anything else.
const OptionRow* RowOf(int code) {
  if (code >= kLongCode && code < kLongCode + static_cast<int>(std::size(kOptionRows))) {
    return &kOptionRows[code - kLongCode];
  }
  for (const OptionRow& row : kOptionRows) {
    if (row.letter != 0 && code == static_cast<unsigned char>(row.letter)) return &row;
  }
  return nullptr;
}

// The usage error for the argument getopt_long refused, `optopt` being what
// it left there: a value missing; a long option that is no option's name or
// the start of several (optopt 0), or that is given a value it does not take;
// an unknown letter of a group of short options.
std::string RefusalOf(const std::string& argument, int optopt) {
  if (const OptionRow* row = RowOf(optopt)) {
    if (row->value) return row->missing;
    return cli_text::UnknownOption(argument);  // "--help=1"
  }
  if (optopt == 0) {
    const std::string_view name =
        std::string_view(argument).substr(0, argument.find('=')).substr(2);
    std::vector<std::string> candidates;
    for (const OptionRow& row : kOptionRows) {
      if (std::string_view(row.name).starts_with(name)) {
        candidates.push_back(std::string("--") + row.name);
      }
    }
    if (!name.empty() && candidates.size() > 1) {
      return cli_text::AmbiguousOption(std::string("--").append(name), candidates);
    }
    return cli_text::UnknownOption(argument);
  }
  // One byte of a character that is not ASCII shows nothing: the whole
  // argument is named then.
  const unsigned char letter = static_cast<unsigned char>(optopt);
  if (letter >= 0x80) return cli_text::UnknownOption(argument);
  return cli_text::UnknownOption(std::string("-") + static_cast<char>(letter));
}

// Does what `row` asks, with the value getopt_long found: kGoOn, or the exit
// code after the usage, the version or a usage error.
int Apply(const OptionRow& row, const char* value, Options& options) {
  if (row.shows) {
    PrintLine(ConsoleStream::kOut, row.shows());
    return kExitConverted;
  }
  if (row.flag) options.*row.flag = true;
  if (row.value) {
    if (*value == '\0') {
      PrintUsageError(row.empty);
      return kExitNotStarted;
    }
    options.*row.value = value;
  }
  return kGoOn;
}

// The checks of a whole command line, once every option is read, and its `folders`,
// as given: kGoOn with them in `options`, or kExitNotStarted after a usage error.
int TakeFolders(const std::vector<std::string>& folders, Options& options) {
  // A verification writes nothing: neither an export nor a dry run goes with it.
  if (options.verify && (!options.htmlFile.empty() || options.dryRun)) {
    PrintUsageError(cli_text::NotWithVerify(options.htmlFile.empty() ? "--dry-run" : "--html"));
    return kExitNotStarted;
  }

  if (folders.size() > 2) {
    PrintUsageError(cli_text::TooManyFolders(folders[2]));
    return kExitNotStarted;
  }
  if (!folders.empty() && folders[0].empty()) {
    PrintUsageError(cli_text::kWebAutoFolderEmpty);
    return kExitNotStarted;
  }
  if (folders.size() == 2 && folders[1].empty()) {
    PrintUsageError(cli_text::kOutputFolderEmpty);
    return kExitNotStarted;
  }
  if (folders.empty() || (folders.size() < 2 && options.htmlFile.empty())) {
    PrintUsageError(folders.empty()  ? cli_text::kNoWebAutoFolder
                    : options.verify ? cli_text::kVerifyNoOutputFolder
                                     : cli_text::kNoOutputFolder);
    return kExitNotStarted;
  }
  options.webautoFolder = folders[0];
  options.convert = folders.size() == 2;
  if (options.convert) options.outputFolder = folders[1];
  return kGoOn;
}

}  // namespace

int ReadOptions(const std::vector<std::string>& args, Options& options) {
  // getopt_long takes writable strings; these copies live through the call.
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  const std::vector<option> longOptions = LongOptions();
  const std::string shortOptions = ShortOptions();

  // optind 0 starts getopt_long afresh, in glibc and in MinGW-w64 alike, so
  // that every call reads its own arguments; opterr 0 leaves the words of
  // every message to cli_text.
  optind = 0;
  opterr = 0;
  std::vector<std::string> folders;
  for (;;) {
    // The argument getopt_long reads now: the one an error is about.
    const int at = std::max(optind, 1);
    const int code =
        getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (code == -1) break;
    if (code == kFolderCode) {
      folders.push_back(optarg);
      continue;
    }
    const OptionRow* row = RowOf(code);
    if (row == nullptr) {  // '?'
      PrintUsageError(RefusalOf(args[at], optopt));
      return kExitNotStarted;
    }
    if (const int done = Apply(*row, optarg, options); done != kGoOn) return done;
  }
  // After "--".
  for (int i = optind; i < argc; ++i) folders.push_back(args[i]);
  return TakeFolders(folders, options);
}

int ResolvePaths(Options& options) {
  std::string* const paths[] = {&options.webautoFolder, &options.outputFolder, &options.htmlFile};
  for (std::string* path : paths) {
    // No output folder, no --html, or the export to standard output.
    if (path->empty() || (path == &options.htmlFile && *path == kStandardOutputName)) continue;
    std::string absolute = AbsolutePath(*path);
    if (absolute.empty()) {
      PrintUsageError(cli_text::NotResolved(*path));
      return kExitNotStarted;
    }
    *path = std::move(absolute);
  }
  return kGoOn;
}

int CombinedExitCode(int runCode, int exportCode) {
  if (runCode == kExitNotStarted && exportCode == kExitNotStarted) return kExitNotStarted;
  auto started = [](int code) { return code == kExitNotStarted ? kExitSomeFailed : code; };
  return std::max(started(runCode), started(exportCode));
}

int VerificationExitCode(VerificationOutcome outcome) {
  switch (outcome) {
    case VerificationOutcome::kAllIdentical:
      return kExitConverted;
    case VerificationOutcome::kNotIdentical:
      return kExitSomeFailed;
    case VerificationOutcome::kNotStarted:
      break;
  }
  return kExitNotStarted;
}

namespace {

// Prints the problems of a run, an export or a verification and, when it
// started, the line `lost` about a progress that could not be shown (in the
// first block that lost some) and its summary as the block's last line.
template <typename Summary>
void PrintReport(const RunReport& report, Summary summary, const char* lost,
                 PrintingProgress& progress) {
  for (const Problem& problem : report.problems) {
    PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(text::FormatProblem(problem)));
  }
  if (!report.started) return;
  if (progress.TakeLost()) PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(lost));
  PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(summary()));
}

// PrintReport for a run or an export; turns the report into an exit code.
int Finish(const RunReport& report, std::string (*summary)(const RunReport&, bool), bool dryRun,
           PrintingProgress& progress) {
  PrintReport(
      report, [&] { return summary(report, dryRun); }, cli_text::kProgressNotShown, progress);
  if (!report.started) return kExitNotStarted;
  return report.AnyFailure() ? kExitSomeFailed : kExitConverted;
}

// The verification alone: its progress, its problems and its summary; its exit code.
int Verify(NameDecoder& decoder, const Options& options, const std::string& workingFolder,
           const FrontEndTerms& terms, PrintingProgress& progress) {
  EntryTable table;
  const VerificationReport report =
      VerifyConversion(RealFileSystem(), decoder, table, options.webautoFolder,
                       options.outputFolder, terms, progress);
  if (!workingFolder.empty()) SetCurrentFolder(workingFolder);
  PrintReport(
      report.run, [&] { return text::VerificationSummary(report.counts); },
      cli_text::kVerifyProgressNotShown, progress);
  return VerificationExitCode(report.Outcome());
}

// The conversion when an output folder is given, then the export when --html is, each
// followed by its report, over a dry run with --dry-run; the exit code of both.
int ConvertAndExport(NameDecoder& decoder, const Options& options, const std::string& workingFolder,
                     const FrontEndTerms& terms, PrintingProgress& progress) {
  DryRunFileSystem dryRun(RealFileSystem());
  FileSystem& fs = options.dryRun ? static_cast<FileSystem&>(dryRun) : RealFileSystem();
  const std::string& htmlPath = options.htmlFile;
  InterruptLineCount interruptLine(options.convert, options.dryRun);
  if (!htmlPath.empty()) {
    // What the file is, known only from the file system, is asked before the
    // run, so that a refused export leaves the output as it was too: any
    // refusal of the file (ExportTargetRefusal) names it, with exit code 2.
    EntryTable checked;
    if (std::optional<Problem> refused =
            ExportTargetRefusal(fs, decoder, checked, options.webautoFolder, htmlPath)) {
      RunReport report;
      report.problems.push_back(std::move(*refused));
      return Finish(report, text::ExportSummary, options.dryRun, progress);
    }
  }
  EntryTable table;
  int code = kExitNotStarted;
  if (options.convert) {
    const RunReport report = RunConversion(fs, decoder, table, options.webautoFolder,
                                           options.outputFolder, terms, progress, &interruptLine);
    if (!workingFolder.empty()) SetCurrentFolder(workingFolder);
    code = Finish(report, text::RunSummary, options.dryRun, progress);
  }
  if (!htmlPath.empty()) {
    EntryTable exportTable;
    const RunReport report =
        ExportBookmarks(fs, decoder, exportTable, options.webautoFolder, htmlPath, terms, progress);
    if (!workingFolder.empty()) SetCurrentFolder(workingFolder);
    const int exportCode = Finish(report, text::ExportSummary, options.dryRun, progress);
    code = options.convert ? CombinedExitCode(code, exportCode) : exportCode;
  }
  return code;
}

}  // namespace

int ConvertMain(const std::vector<std::string>& args) {
  Options options;
  if (const int done = ReadOptions(args, options); done != kGoOn) return done;

  std::unique_ptr<NameDecoder> decoder = OpenNameDecoder(options.encoding);
  if (!decoder) {
    PrintLine(ConsoleStream::kErr,
              cli_text::ErrorLine(text::UnknownEncoding(ShownText(options.encoding))));
    PrintUsageError(cli_text::EncodingHint(EncodingNamesTaken()));
    return kExitNotStarted;
  }

  // Folder creation leaves the working directory in the last entry's folder;
  // it is given back, so the process never ends inside the output tree. The
  // relative paths are resolved before that, against the folder the user
  // started in.
  const std::string workingFolder = CurrentFolder();
  if (const int done = ResolvePaths(options); done != kGoOn) return done;
  // "--html -": standard output holds the HTML alone.
  PrintingProgress progress(options.htmlFile != kStandardOutputName);
  const FrontEndTerms terms = cli_text::Terms();
  if (options.verify) return Verify(*decoder, options, workingFolder, terms, progress);
  return ConvertAndExport(*decoder, options, workingFolder, terms, progress);
}

}  // namespace vellport
