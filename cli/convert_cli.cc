// vellport-convert: reads the options, runs one conversion with a progress
// that prints each entry's name, and turns the report into stderr lines and
// an exit code. Every text the program prints itself is in this file.
#include "cli/convert_cli.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "common/routines.h"
#include "conversion/bookmark_export.h"
#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "platform/dry_run_file_system.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "version.h"

namespace vellport {

namespace {

constexpr const char* kUsage =
    "使い方: vellport-convert [--encoding 名前] [--html ファイル] [--dry-run]\n"
    "                         WEBAUTOフォルダー [出力フォルダー]\n"
    "\n"
    "WEBAUTOフォルダーの webauto.wfd と各フォルダーのブックマークファイル (名前.wdt) を読み、\n"
    "出力フォルダーの中に webauto フォルダーを作って、フォルダーごとに Item.dat を書きます。\n"
    "フォルダーは絶対パスで指定してください。\n"
    "\n"
    "  --encoding 名前  フォルダー名の文字コード (既定: Windows ではシステムの\n"
    "                   ANSI コードページ、それ以外では CP932)\n"
    "  --html ファイル  ブラウザーが読み込めるブックマーク HTML ファイル (UTF-8) も\n"
    "                   書き出します (変換の後)。出力フォルダーを省くと、この\n"
    "                   ファイルだけを書きます。相対パスは今の作業フォルダーから\n"
    "                   たどります。WEBAUTOフォルダーの webauto.wfd や .wdt\n"
    "                   ファイルは指定できません。\n"
    "  --dry-run        すべて読み、同じ進み具合・問題・終了コードを表示しますが、\n"
    "                   フォルダーもファイルも作りません\n"
    "  --help           この説明を表示して終了します\n"
    "  --version        バージョンを表示して終了します\n"
    "\n"
    "終了コード: 0 すべて変換した / 1 変換できなかったフォルダーがある / 2 変換を始められなかった\n"
    "変換と書き出しの両方を行うときは悪いほうの値です。片方だけ始められなかったときは 1、\n"
    "両方とも始められなかったときだけ 2 です。";

// Said once at the end of a run whose progress could not be written.
constexpr const char* kProgressNotShown =
    "標準出力に書き込めなかったため、進み具合を表示できませんでした。変換は最後まで行いました。";

// Prints each entry's name. After the first line that cannot be written it
// prints nothing more and remembers it; the run itself goes on.
class PrintingProgress : public ProgressSink {
 public:
  void Show(const std::string& text) override {
    if (!lost_ && !PrintLine(ConsoleStream::kOut, text)) lost_ = true;
  }
  bool lost() const { return lost_; }

 private:
  bool lost_ = false;
};

void PrintUsageError(const std::string& message) {
  PrintLine(ConsoleStream::kErr, "vellport-convert: " + message);
  PrintLine(ConsoleStream::kErr, "詳しくは vellport-convert --help を見てください。");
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
    if (arg == "--help" || arg == "-h") {
      PrintLine(ConsoleStream::kOut, kUsage);
      return kExitConverted;
    }
    if (arg == "--version") {
      PrintLine(ConsoleStream::kOut, "vellport-convert " VELLPORT_VERSION_TEXT);
      return kExitConverted;
    }
    // The options with a value, their value and what an empty one is called.
    struct ValueOptionText {
      std::string_view name;
      std::string* value;
      const char* missing;
      const char* empty;
    };
    const ValueOptionText valueOptions[] = {
        {"--encoding", &options.encoding, "--encoding の後に文字コード名がありません。",
         "文字コード名が空です。"},
        {"--html", &options.htmlFile, "--html の後にファイル名がありません。",
         "--html のファイル名が空です。"},
    };
    std::string_view known;
    bool taken = false;
    for (const ValueOptionText& option : valueOptions) {
      switch (TakeValue(args, i, option.name, *option.value)) {
        case ValueOption::kMissing:
          PrintUsageError(option.missing);
          return kExitNotStarted;
        case ValueOption::kTaken:
          if (option.value->empty()) {
            PrintUsageError(option.empty);
            return kExitNotStarted;
          }
          known = option.name;
          taken = true;
          break;
        case ValueOption::kNotThis:
          break;
      }
      if (taken) break;
    }
    if (!taken && arg == "--dry-run") {
      options.dryRun = true;
      known = arg;
    }
    if (known.empty()) {
      PrintUsageError("知らないオプションです: " + arg);
      return kExitNotStarted;
    }
    if (!folders.empty()) {
      PrintUsageError(std::string(known) + " はフォルダーより前に指定してください。");
      return kExitNotStarted;
    }
  }
  if (folders.empty() || (folders.size() < 2 && options.htmlFile.empty())) {
    PrintUsageError(folders.empty() ? "WEBAUTOフォルダーを指定してください。"
                                    : "出力フォルダーを指定してください (--html "
                                      "のときだけ省けます)。");
    return kExitNotStarted;
  }
  if (folders.size() > 2) {
    PrintUsageError("フォルダーが多すぎます。出力フォルダーは1つだけです。");
    return kExitNotStarted;
  }
  options.webautoFolder = folders[0];
  options.convert = folders.size() == 2;
  if (options.convert) options.outputFolder = folders[1];
  return kGoOn;
}

namespace {

bool IsAbsoluteText(const std::string& path, char separator) {
  if (!path.empty() && IsPathSeparator(path[0], separator)) return true;
  return separator == '\\' && path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The levels of a path, "." dropped and ".." taking away the level before,
// each in lower case (ASCII letters only).
std::vector<std::string> Levels(const std::string& path, char separator) {
  std::vector<std::string> levels;
  std::string level;
  auto end = [&] {
    if (level == "..") {
      if (!levels.empty()) levels.pop_back();
    } else if (!level.empty() && level != ".") {
      levels.push_back(level);
    }
    level.clear();
  };
  for (char c : path) {
    if (IsPathSeparator(c, separator)) {
      end();
    } else {
      level += Lower(c);
    }
  }
  end();
  return levels;
}

}  // namespace

std::string AbsoluteFile(const std::string& file, const std::string& workingFolder,
                         char separator) {
  if (IsAbsoluteText(file, separator)) return file;
  if (workingFolder.empty()) return std::string();
  std::string joined = workingFolder;
  if (!IsPathSeparator(joined.back(), separator)) joined += separator;
  return joined + file;
}

bool NamesWebAutoData(const std::string& file, const std::string& webautoFolder, char separator) {
  std::vector<std::string> levels = Levels(file, separator);
  const std::vector<std::string> folder = Levels(webautoFolder, separator);
  if (levels.empty()) return false;
  const std::string name = levels.back();
  levels.pop_back();
  if (levels != folder) return false;
  return name == "webauto.wfd" || (name.size() >= 4 && name.ends_with(".wdt"));
}

int CombinedExitCode(int runCode, int exportCode) {
  if (runCode == kExitNotStarted && exportCode == kExitNotStarted) return kExitNotStarted;
  auto started = [](int code) { return code == kExitNotStarted ? kExitSomeFailed : code; };
  return std::max(started(runCode), started(exportCode));
}

namespace {

// Prints the problems of a run or an export and turns its report into an
// exit code.
int Finish(const RunReport& report) {
  for (const Problem& problem : report.problems) {
    PrintLine(ConsoleStream::kErr, text::FormatProblem(problem));
  }
  if (!report.started) return kExitNotStarted;
  return report.AnyFailure() ? kExitSomeFailed : kExitConverted;
}

}  // namespace

int ConvertMain(const std::vector<std::string>& args) {
  Options options;
  if (const int done = ReadOptions(args, options); done != kGoOn) return done;

  std::unique_ptr<NameDecoder> decoder = OpenNameDecoder(options.encoding);
  if (!decoder) {
    PrintUsageError(text::UnknownEncoding(options.encoding));
    return kExitNotStarted;
  }

  // Folder creation leaves the working directory in the last entry's folder;
  // it is given back, so the process never ends inside the output tree. The
  // export file is resolved before that, against the folder the user gave.
  const std::string workingFolder = CurrentFolder();
  FileSystem& real = RealFileSystem();
  std::string htmlPath;
  if (!options.htmlFile.empty()) {
    htmlPath = AbsoluteFile(options.htmlFile, workingFolder, real.Separator());
    if (htmlPath.empty()) {
      PrintUsageError("作業フォルダーが分からないため、--html の相対パスをたどれません。");
      return kExitNotStarted;
    }
    if (NamesWebAutoData(htmlPath, options.webautoFolder, real.Separator())) {
      PrintUsageError(
          "--html のファイルが WEBAUTOフォルダーのフォルダー一覧かブックマークファイルです。"
          "書き出すとそのデータが置き換わるため、別のファイル名を指定してください。");
      return kExitNotStarted;
    }
  }

  DryRunFileSystem dryRun(real);
  FileSystem& fs = options.dryRun ? static_cast<FileSystem&>(dryRun) : real;
  EntryTable table;
  PrintingProgress progress;
  int code = kExitNotStarted;
  bool ran = false;
  if (options.convert) {
    const RunReport report =
        RunConversion(fs, *decoder, table, options.webautoFolder, options.outputFolder, progress);
    if (!workingFolder.empty()) SetCurrentFolder(workingFolder);
    code = Finish(report);
    ran = true;
  }
  if (!htmlPath.empty()) {
    EntryTable exportTable;
    const RunReport report =
        ExportBookmarks(fs, *decoder, exportTable, options.webautoFolder, htmlPath, progress);
    if (!workingFolder.empty()) SetCurrentFolder(workingFolder);
    const int exportCode = Finish(report);
    code = ran ? CombinedExitCode(code, exportCode) : exportCode;
  }
  if (progress.lost())
    PrintLine(ConsoleStream::kErr, std::string("vellport-convert: ") + kProgressNotShown);
  return code;
}

}  // namespace vellport
