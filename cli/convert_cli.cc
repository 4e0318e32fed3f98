// vellport-convert: reads the options, runs one conversion with a progress
// that prints each entry's name, and turns the report into stderr lines and
// an exit code. Every text the program prints itself is in this file.
#include "cli/convert_cli.h"

#include <memory>
#include <string_view>

#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "version.h"

namespace vellport {

namespace {

constexpr const char* kUsage =
    "使い方: vellport-convert [--encoding 名前] WEBAUTOフォルダー 出力フォルダー\n"
    "\n"
    "WEBAUTOフォルダーの webauto.wfd と各フォルダーのブックマークファイル (名前.wdt) を読み、\n"
    "出力フォルダーの中に webauto フォルダーを作って、フォルダーごとに Item.dat を書きます。\n"
    "フォルダーは絶対パスで指定してください。\n"
    "\n"
    "  --encoding 名前  フォルダー名の文字コード (既定: Windows ではシステムの\n"
    "                   ANSI コードページ、それ以外では CP932)\n"
    "  --help           この説明を表示して終了します\n"
    "  --version        バージョンを表示して終了します\n"
    "\n"
    "終了コード: 0 すべて変換した / 1 変換できなかったフォルダーがある / 2 変換を始められなかった";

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
    switch (TakeValue(args, i, "--encoding", options.encoding)) {
      case ValueOption::kMissing:
        PrintUsageError("--encoding の後に文字コード名がありません。");
        return kExitNotStarted;
      case ValueOption::kTaken:
        if (!folders.empty()) {
          PrintUsageError("--encoding はフォルダーより前に指定してください。");
          return kExitNotStarted;
        }
        if (options.encoding.empty()) {
          PrintUsageError("文字コード名が空です。");
          return kExitNotStarted;
        }
        continue;
      case ValueOption::kNotThis:
        break;
    }
    PrintUsageError("知らないオプションです: " + arg);
    return kExitNotStarted;
  }
  if (folders.size() != 2) {
    PrintUsageError(folders.size() < 2 ? "フォルダーを2つ指定してください。"
                                       : "フォルダーが多すぎます。");
    return kExitNotStarted;
  }
  options.webautoFolder = folders[0];
  options.outputFolder = folders[1];
  return kGoOn;
}

int ConvertMain(const std::vector<std::string>& args) {
  Options options;
  if (const int done = ReadOptions(args, options); done != kGoOn) return done;

  std::unique_ptr<NameDecoder> decoder = OpenNameDecoder(options.encoding);
  if (!decoder) {
    PrintUsageError(text::UnknownEncoding(options.encoding));
    return kExitNotStarted;
  }

  // Folder creation leaves the working directory in the last entry's folder;
  // it is given back, so the process never ends inside the output tree.
  const std::string workingFolder = CurrentFolder();
  EntryTable table;
  PrintingProgress progress;
  const RunReport report = RunConversion(RealFileSystem(), *decoder, table, options.webautoFolder,
                                         options.outputFolder, progress);
  if (!workingFolder.empty()) SetCurrentFolder(workingFolder);

  for (const Problem& problem : report.problems) {
    PrintLine(ConsoleStream::kErr, FormatProblem(problem));
  }
  if (progress.lost())
    PrintLine(ConsoleStream::kErr, std::string("vellport-convert: ") + kProgressNotShown);
  if (!report.started) return kExitNotStarted;
  return report.AnyFailure() ? kExitSomeFailed : kExitConverted;
}

}  // namespace vellport
