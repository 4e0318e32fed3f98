// The words of every text vellport-convert writes itself (see cli_text.h).
#include "cli/cli_text.h"

#include "conversion/folder_list.h"
#include "conversion/problem_text.h"
#include "platform/encoding_names.h"
#include "version.h"

namespace vellport::cli_text {

// Holds the Japanese messages of the command line: fixed sentences are constants, and sentences
// that carry an argument, a path, a count or an encoding name are functions that build a fresh
// string. What the user typed goes through ShownText before it is quoted, while option names
// chosen by the caller are joined as they stand. Nothing here prints: the caller wraps a finished
// message in ErrorLine, which alone adds the prefix for standard error, and no function keeps
// state between calls.
std::string Usage() {
  return "使い方: vellport-convert [--encoding 名前] [--html ファイル] [-n | --dry-run]\n"
         "                         [--] WEBAUTOフォルダー [出力フォルダー]\n"
         "        vellport-convert [--encoding 名前] --verify\n"
         "                         [--] WEBAUTOフォルダー 出力フォルダー\n"
         "        vellport-convert -h | --help | -V | --version\n"
         "\n"
         "WEBAUTOフォルダーの webauto.wfd と各フォルダーのブックマークファイル\n"
         "(名前.wdt) を読み、出力フォルダーの中に webauto フォルダーを作って、\n"
         "フォルダーごとに Item.dat を書きます。フォルダーは相対パスでも指定できます\n"
         "(今の作業フォルダーからたどります)。空の文字列はフォルダーになりません。\n"
         "出力フォルダーは WEBAUTOフォルダーそのものやその中でもかまいません\n"
         "(作るのは webauto フォルダーとその中だけで、.wfd や .wdt は書きません)。\n"
         "オプションはフォルダーの前にも後にも置けます。-- の後の引数はすべて\n"
         "フォルダーです。長いオプションは、ほかと区別できるところまで省略できます\n"
         "(--dry、--enc=CP932 など)。\n"
         "\n"
         "  --encoding 名前  フォルダー名の文字コードです (既定: Windows ではシステムの\n"
         "                   ANSI コードページ、それ以外では CP932)。よく使う名前は\n"
         "                   " +
         JoinedEncodingNames(EncodingNameKind::kUsual, "、") +
         " です。\n"
         "  --html ファイル  ブラウザーが読み込めるブックマーク HTML ファイル (UTF-8) も\n"
         "                   書き出します (変換の後)。出力フォルダーを省くと、この\n"
         "                   ファイルだけを書きます。相対パスは今の作業フォルダーから\n"
         "                   たどります。- は標準出力です (HTML だけを出します)。\n"
         "                   書くのは通常のファイルだけで、WEBAUTOフォルダーの中では\n"
         "                   前に書き出した HTML ファイルか新しい名前 (webauto.wfd\n"
         "                   と .wdt を除く) にだけ書きます。\n"
         "  -n, --dry-run    すべて読み、同じ進み具合・問題・終了コードを表示しますが、\n"
         "                   フォルダーもファイルも作りません。\n"
         "  --verify         変換する代わりに、出力フォルダーの webauto の各 Item.dat を\n"
         "                   今の変換で書く内容とバイトごとに照合します。何も作らず、\n"
         "                   何も書きません。一致しないもの (最初に違う行) とないものを\n"
         "                   エラー出力に示し、最後にまとめを表示します。--html や\n"
         "                   --dry-run とは一緒に使えません。\n"
         "  -h, --help       この説明を表示して終了します。\n"
         "  -V, --version    バージョンを表示して終了します。\n"
         "\n"
         "終了コード: 0 すべて変換した、1 変換できなかったフォルダーがある、\n"
         "2 変換を始められなかった。変換と書き出しの両方を行うときは悪いほうの値で、\n"
         "片方だけ始められなかったときは 1、両方とも始められなかったときだけ 2 です。\n"
         "--verify では 0 すべて一致した、1 一致しないもの、ないもの、照合できなかった\n"
         "ものがある、2 照合を始められなかった、です。";
}

// The two literals are joined at compile time, so VELLPORT_VERSION_PLAIN must expand to a string
// literal; the space before the closing quote separates name and version.
const char kVersionLine[] = "vellport-convert " VELLPORT_VERSION_PLAIN;

std::string ErrorLine(std::string_view message) {
  const std::string_view prefix = "vellport-convert: ";
  std::string lines(prefix);
  for (const char c : message) {
    lines += c;
    // Going byte by byte is enough for UTF-8, where the byte 0x0A does not occur inside a longer
    // character. The prefix follows each line feed at once, so a message that ends in one gains a
    // last line holding the prefix alone.
    if (c == '\n') lines += prefix;
  }
  return lines;
}

const char kSeeHelp[] = "詳しくは vellport-convert --help を見てください。";

const char kEncodingMissing[] = "--encoding の後に文字コード名がありません。";
const char kEncodingEmpty[] = "--encoding の文字コード名が空です。";
const char kHtmlMissing[] = "--html の後にファイル名がありません。";
const char kHtmlEmpty[] = "--html のファイル名が空です。";

std::string UnknownOption(std::string_view argument) {
  return "不明なオプションです (「" + ShownText(argument) + "」)。";
}

std::string AmbiguousOption(std::string_view name, const std::vector<std::string>& candidates) {
  std::string joined;
  for (const std::string& candidate : candidates) {
    // The separator goes in front of each candidate but the first: "--html" and "--help" give
    // "--html、--help", and a single candidate gets none.
    if (!joined.empty()) joined += "、";
    joined += candidate;
  }
  return "あいまいなオプションです (「" + ShownText(name) + "」は " + joined +
         " のどれとも取れます)。";
}

const char kNoWebAutoFolder[] = "WEBAUTOフォルダーを指定してください。";
const char kNoOutputFolder[] = "出力フォルダーを指定してください (--html のときだけ省けます)。";

std::string TooManyFolders(std::string_view argument) {
  return "フォルダーが多すぎます (「" + ShownText(argument) + "」)。出力フォルダーは1つだけです。";
}

const char kVerifyNoOutputFolder[] = "--verify では出力フォルダーも指定してください。";

// `option` is inserted without ShownText, so it must be a fixed name from the caller such as
// "--html", not text taken from the command line.
std::string NotWithVerify(std::string_view option) {
  return "--verify と " + std::string(option) + " は一緒に使えません (照合は何も書きません)。";
}

const char kProgressNotShown[] =
    "標準出力に書き込めなかったため、進み具合を表示できませんでした。変換は最後まで行いました。";
const char kVerifyProgressNotShown[] =
    "標準出力に書き込めなかったため、進み具合を表示できませんでした。照合は最後まで行いました。";

const char kWebAutoFolderEmpty[] = "WEBAUTOフォルダーが空の文字列です。";
const char kOutputFolderEmpty[] = "出力フォルダーが空の文字列です。";

std::string NotResolved(std::string_view path) {
  return ShownText(path) + ": 作業フォルダーが分からないため、相対パスをたどれません。";
}

std::string EncodingHint(EncodingNames names) {
  const std::string usual =
      "よく使う名前は " + JoinedEncodingNames(EncodingNameKind::kUsual, "、") + " です。";
  if (names == EncodingNames::kIconv)
    return usual + "使える名前の一覧は「iconv -l」で表示できます。";
  // Reached for any value except kIconv, so a further EncodingNames value would get the Windows
  // wording until it has a branch of its own.
  return usual + "Windows 版で使えるのは、これらと " +
         JoinedEncodingNames(EncodingNameKind::kOther, "、") +
         "、インストールされているコードページの番号 (" +
         JoinedEncodingNames(EncodingNameKind::kCodePagePrefix, " や ", kExampleCodePage) +
         " など) です。";
}

FrontEndTerms Terms() {
  // The values fill FrontEndTerms by position: WebAuto folder, output folder, encoding advice. The
  // first two are both plain text, so exchanging them would still compile, and the run's messages
  // would then name the wrong folder.
  return {"WEBAUTOフォルダー", "出力フォルダー",
          "--encoding を省くか、--encoding " + std::string(UsualEncodingName(kWebAutoCodePage)) +
              " を指定して、もう一度実行してください。"};
}

namespace {

// The sentence after an interrupt's first one: no file is left half written.
std::string NoPartialFile(bool dryRun) {
  return dryRun ? "試し実行のため、フォルダーもファイルも作成・書き込みしていません。"
                : "書きかけのファイルは残していません。";
}

std::string Stopped(bool dryRun) {
  return dryRun ? "中断されたため、試し実行を途中で終了しました。"
                : "中断されたため、途中で終了しました。";
}

}  // namespace

std::string Interrupted(bool dryRun) { return Stopped(dryRun) + NoPartialFile(dryRun); }

std::string InterruptedRun(int folders, bool dryRun) {
  // The count must not be negative: the cast would turn -1 into 2^64 - 1. Grouping makes 1234 read
  // "1,234".
  const std::string count = text::GroupedCount(static_cast<std::uint64_t>(folders));
  const std::string sofar = dryRun ? "それまでに調べたうち、Item.datを書き込むフォルダーは"
                                   : "それまでにItem.datを書き込んだフォルダーは";
  // The first and last sentences come from the same helpers as in Interrupted, so the two forms
  // differ only by the count between them.
  return Stopped(dryRun) + sofar + count + "個です。" + NoPartialFile(dryRun);
}

}  // namespace vellport::cli_text
