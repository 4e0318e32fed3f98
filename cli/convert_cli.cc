// vellport-convert: reads the options, runs one conversion with a progress
// that prints each entry's name, and turns the report into stderr lines and
// an exit code.
#include "cli/convert_cli.h"

#include <memory>

#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"
#include "platform/process.h"
#include "platform/text_codec.h"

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

class PrintingProgress : public ProgressSink {
 public:
  void Show(const std::string& text) override { PrintLine(ConsoleStream::kOut, text); }
};

void PrintUsageError(const std::string& message) {
  PrintLine(ConsoleStream::kErr, "vellport-convert: " + message);
  PrintLine(ConsoleStream::kErr, "詳しくは vellport-convert --help を見てください。");
}

// Reads the options. Returns -1 to go on, or the exit code to end with.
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
    } else if (arg == "--help" || arg == "-h") {
      PrintLine(ConsoleStream::kOut, kUsage);
      return kExitConverted;
    } else if (arg == "--version") {
      PrintLine(ConsoleStream::kOut, std::string("vellport-convert ") + kVersionText);
      return kExitConverted;
    } else if (arg == "--encoding" || arg.rfind("--encoding=", 0) == 0) {
      if (!folders.empty()) {
        PrintUsageError("--encoding はフォルダーより前に指定してください。");
        return kExitNotStarted;
      }
      if (arg == "--encoding") {
        if (i + 1 >= args.size()) {
          PrintUsageError("--encoding の後に文字コード名がありません。");
          return kExitNotStarted;
        }
        options.encoding = args[++i];
      } else {
        options.encoding = arg.substr(11);
      }
      if (options.encoding.empty()) {
        PrintUsageError("文字コード名が空です。");
        return kExitNotStarted;
      }
    } else {
      PrintUsageError("知らないオプションです: " + arg);
      return kExitNotStarted;
    }
  }
  if (folders.size() != 2) {
    PrintUsageError(folders.size() < 2 ? "フォルダーを2つ指定してください。"
                                       : "フォルダーが多すぎます。");
    return kExitNotStarted;
  }
  options.webautoFolder = folders[0];
  options.outputFolder = folders[1];
  return -1;
}

}  // namespace

int ConvertMain(const std::vector<std::string>& args) {
  Options options;
  if (int done = ReadOptions(args, options); done >= 0) return done;

  std::unique_ptr<NameDecoder> decoder = OpenNameDecoder(options.encoding);
  if (!decoder) {
    PrintUsageError(text::UnknownEncoding(options.encoding));
    return kExitNotStarted;
  }

  EntryTable table;
  PrintingProgress progress;
  const RunReport report = RunConversion(RealFileSystem(), *decoder, table, options.webautoFolder,
                                         options.outputFolder, progress);
  for (const Problem& problem : report.problems) {
    PrintLine(ConsoleStream::kErr, FormatProblem(problem));
  }
  if (!report.started) return kExitNotStarted;
  return report.AnyFailure() ? kExitSomeFailed : kExitConverted;
}

}  // namespace vellport
