// The words of every text vellport-convert writes itself (see cli_text.h).
#include "cli/cli_text.h"

#include "version.h"

namespace vellport::cli_text {

const char kUsage[] =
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

const char kVersionLine[] = "vellport-convert " VELLPORT_VERSION_PLAIN;

std::string ErrorLine(std::string_view message) {
  return "vellport-convert: " + std::string(message);
}

const char kSeeHelp[] = "詳しくは vellport-convert --help を見てください。";

const char kEncodingMissing[] = "--encoding の後に文字コード名がありません。";
const char kEncodingEmpty[] = "文字コード名が空です。";
const char kHtmlMissing[] = "--html の後にファイル名がありません。";
const char kHtmlEmpty[] = "--html のファイル名が空です。";

std::string UnknownOption(std::string_view argument) {
  return "知らないオプションです: " + std::string(argument);
}

std::string OptionAfterFolder(std::string_view name) {
  return std::string(name) + " はフォルダーより前に指定してください。";
}

const char kNoWebAutoFolder[] = "WEBAUTOフォルダーを指定してください。";
const char kNoOutputFolder[] = "出力フォルダーを指定してください (--html のときだけ省けます)。";
const char kTooManyFolders[] = "フォルダーが多すぎます。出力フォルダーは1つだけです。";

const char kHtmlNotResolved[] = "作業フォルダーが分からないため、--html の相対パスをたどれません。";
const char kHtmlIsWebAutoData[] =
    "--html のファイルが WEBAUTOフォルダーのフォルダー一覧かブックマークファイルです。"
    "書き出すとそのデータが置き換わるため、別のファイル名を指定してください。";

const char kProgressNotShown[] =
    "標準出力に書き込めなかったため、進み具合を表示できませんでした。変換は最後まで行いました。";

const char kInterrupted[] =
    "中断されたため、途中で終了しました。書きかけのファイルは残していません。";

}  // namespace vellport::cli_text
