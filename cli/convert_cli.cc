// vellport-convert: reads the options, runs one conversion with a progress
// that prints each entry's name, and turns the report into stderr lines (the
// problems, then the summary) and an exit code. The words it prints are in
// cli_text.cc and, for the run's problems, conversion/problem_text.cc.
#include "cli/convert_cli.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/cli_text.h"
#include "conversion/bookmark_export.h"
#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "conversion/run_report.h"
#include "platform/dry_run_file_system.h"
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

void PrintUsageError(const std::string& message) {
  PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(message));
  PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(cli_text::kSeeHelp));
}

enum class ValueOption { kNotThis, kTaken, kMissing };

// An option with a value, as "--name VALUE" or "--name=VALUE": takes the value
// of args[i] (and moves i past it in the first form) when the argument is
// `name`.
ValueOption TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                      std::string& value) {
  const std::string_view arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) return ValueOption::kMissing;
    value = args[++i];
    return ValueOption::kTaken;
  }
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return ValueOption::kTaken;
  }
  return ValueOption::kNotThis;
}

// The options without a value, by their short and their long names.
enum class Flag { kHelp, kVersion, kDryRun };
struct FlagName {
  char letter;
  std::string_view name;
  Flag flag;
};
constexpr FlagName kFlags[] = {
    {'h', "--help", Flag::kHelp},
    {'V', "--version", Flag::kVersion},
    {'n', "--dry-run", Flag::kDryRun},
};

// Does what `flag` asks: kGoOn, or the exit code after the usage or the
// version.
int ApplyFlag(Flag flag, Options& options) {
  switch (flag) {
    case Flag::kHelp:
      PrintLine(ConsoleStream::kOut, cli_text::kUsage);
      return kExitConverted;
    case Flag::kVersion:
      PrintLine(ConsoleStream::kOut, cli_text::kVersionLine);
      return kExitConverted;
    case Flag::kDryRun:
      options.dryRun = true;
      break;
  }
  return kGoOn;
}

// The long option args[i] (and its value): kGoOn when it was read, else the
// exit code.
int ReadLongOption(const std::vector<std::string>& args, std::size_t& i, Options& options) {
  const std::string& arg = args[i];
  for (const FlagName& flag : kFlags) {
    if (arg == flag.name) return ApplyFlag(flag.flag, options);
  }
  // The options with a value: where the value goes, and the errors for a
  // missing and an empty one.
  struct ValueOptionText {
    std::string_view name;
    std::string* value;
    const char* missing;
    const char* empty;
  };
  const ValueOptionText valueOptions[] = {
      {"--encoding", &options.encoding, cli_text::kEncodingMissing, cli_text::kEncodingEmpty},
      {"--html", &options.htmlFile, cli_text::kHtmlMissing, cli_text::kHtmlEmpty},
  };
  for (const ValueOptionText& option : valueOptions) {
    switch (TakeValue(args, i, option.name, *option.value)) {
      case ValueOption::kMissing:
        PrintUsageError(option.missing);
        return kExitNotStarted;
      case ValueOption::kTaken:
        if (!option.value->empty()) return kGoOn;
        PrintUsageError(option.empty);
        return kExitNotStarted;
      case ValueOption::kNotThis:
        break;
    }
  }
  PrintUsageError(cli_text::UnknownOption(arg));
  return kExitNotStarted;
}

// The short options of args[i], one letter each, alone or together ("-nV"):
// kGoOn when they were read, else the exit code.
int ReadShortOptions(const std::string& arg, Options& options) {
  for (std::size_t at = 1; at < arg.size(); ++at) {
    const FlagName* found = nullptr;
    for (const FlagName& flag : kFlags) {
      if (arg[at] == flag.letter) found = &flag;
    }
    if (found == nullptr) {
      PrintUsageError(cli_text::UnknownOption(std::string("-") + arg[at]));
      return kExitNotStarted;
    }
    if (const int done = ApplyFlag(found->flag, options); done != kGoOn) return done;
  }
  return kGoOn;
}

}  // namespace

int ReadOptions(const std::vector<std::string>& args, Options& options) {
  std::vector<std::string> folders;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      folders.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const int done =
        arg[1] == '-' ? ReadLongOption(args, i, options) : ReadShortOptions(arg, options);
    if (done != kGoOn) return done;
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
    PrintUsageError(folders.empty() ? cli_text::kNoWebAutoFolder : cli_text::kNoOutputFolder);
    return kExitNotStarted;
  }
  options.webautoFolder = folders[0];
  options.convert = folders.size() == 2;
  if (options.convert) options.outputFolder = folders[1];
  return kGoOn;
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

namespace {

// Prints the problems of a run or an export and, when it started, the line
// about a progress that could not be shown (in the first block that lost
// some) and its summary as the block's last line; turns the report into an
// exit code.
int Finish(const RunReport& report, std::string (*summary)(const RunReport&, bool), bool dryRun,
           PrintingProgress& progress) {
  for (const Problem& problem : report.problems) {
    PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(text::FormatProblem(problem)));
  }
  if (!report.started) return kExitNotStarted;
  if (progress.TakeLost()) {
    PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(cli_text::kProgressNotShown));
  }
  PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(summary(report, dryRun)));
  return report.AnyFailure() ? kExitSomeFailed : kExitConverted;
}

}  // namespace

int ConvertMain(const std::vector<std::string>& args) {
  Options options;
  if (const int done = ReadOptions(args, options); done != kGoOn) return done;

  std::unique_ptr<NameDecoder> decoder = OpenNameDecoder(options.encoding);
  if (!decoder) {
    PrintLine(ConsoleStream::kErr, cli_text::ErrorLine(text::UnknownEncoding(options.encoding)));
    PrintUsageError(cli_text::EncodingHint(EncodingNamesTaken()));
    return kExitNotStarted;
  }

  // Folder creation leaves the working directory in the last entry's folder;
  // it is given back, so the process never ends inside the output tree. The
  // relative paths are resolved before that, against the folder the user
  // started in.
  const std::string workingFolder = CurrentFolder();
  if (const int done = ResolvePaths(options); done != kGoOn) return done;
  FileSystem& real = RealFileSystem();
  const std::string& htmlPath = options.htmlFile;
  DryRunFileSystem dryRun(real);
  FileSystem& fs = options.dryRun ? static_cast<FileSystem&>(dryRun) : real;
  PrintingProgress progress(htmlPath != kStandardOutputName);
  if (!htmlPath.empty()) {
    // What the file is, known only from the file system, is asked before the
    // run, so that a refused export leaves the output as it was too: any
    // refusal of the file (ExportTargetRefusal) names it, with exit code 2.
    EntryTable checked;
    if (std::optional<Problem> refused =
            ExportTargetRefusal(fs, *decoder, checked, options.webautoFolder, htmlPath)) {
      RunReport report;
      report.problems.push_back(std::move(*refused));
      return Finish(report, text::ExportSummary, options.dryRun, progress);
    }
  }
  EntryTable table;
  int code = kExitNotStarted;
  if (options.convert) {
    const RunReport report =
        RunConversion(fs, *decoder, table, options.webautoFolder, options.outputFolder, progress);
    if (!workingFolder.empty()) SetCurrentFolder(workingFolder);
    code = Finish(report, text::RunSummary, options.dryRun, progress);
  }
  if (!htmlPath.empty()) {
    EntryTable exportTable;
    const RunReport report =
        ExportBookmarks(fs, *decoder, exportTable, options.webautoFolder, htmlPath, progress);
    if (!workingFolder.empty()) SetCurrentFolder(workingFolder);
    const int exportCode = Finish(report, text::ExportSummary, options.dryRun, progress);
    code = options.convert ? CombinedExitCode(code, exportCode) : exportCode;
  }
  return code;
}

}  // namespace vellport
