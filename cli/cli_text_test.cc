// Every text vellport-convert writes in its own words, word for word: a
// changed word, a lost line of the usage or two messages swapped fail here.
#include "cli/cli_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "conversion/problem_text.h"
#include "tests/test_util.h"
#include "version.h"

namespace vellport {
namespace {

// Pins the command line's messages in a table of actual and expected strings, then checks the
// layout of the help text, which a word-for-word copy cannot judge. Columns measures how wide a
// line is on a terminal and has a test of its own, because the limit of 80 columns is only as
// reliable as that count. The last two tests split Usage() into lines and look at width and at how
// each option's text ends. A reworded message needs its expected text changed here too, and a
// reworded help line must still pass those layout tests.
TEST(CliTextTest, EveryTextWordForWord) {
  struct Case {
    const char* what;
    // Both sides are std::string so that EXPECT_EQ compares contents; two const char* members
    // would be compared by address.
    std::string text;
    std::string expected;
  } cases[] = {
      {"usage", cli_text::Usage(),
       "使い方: vellport-convert [--encoding 名前] [--html ファイル] [-n | --dry-run]\n"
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
       "                   CP932、SHIFT_JIS、EUC-JP、UTF-8 です。\n"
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
       "ものがある、2 照合を始められなかった、です。"},
      // The number and the stage themselves are pinned with the version's
      // other forms in convert_cli_test.cc.
      {"version line", cli_text::kVersionLine,
       std::string("vellport-convert ") + VELLPORT_VERSION_PLAIN},
      {"error line", cli_text::ErrorLine("理由。"), "vellport-convert: 理由。"},
      {"error lines: each begins with the name",
       cli_text::ErrorLine("一行目。\n二行目。\n三行目。"),
       "vellport-convert: 一行目。\nvellport-convert: 二行目。\nvellport-convert: 三行目。"},
      {"error lines: a line end last gives an empty last line", cli_text::ErrorLine("理由。\n"),
       "vellport-convert: 理由。\nvellport-convert: "},
      {"error line of nothing", cli_text::ErrorLine(""), "vellport-convert: "},
      {"see --help", cli_text::kSeeHelp, "詳しくは vellport-convert --help を見てください。"},
      {"--encoding without a name", cli_text::kEncodingMissing,
       "--encoding の後に文字コード名がありません。"},
      {"--encoding with an empty name", cli_text::kEncodingEmpty,
       "--encoding の文字コード名が空です。"},
      {"--html without a file", cli_text::kHtmlMissing, "--html の後にファイル名がありません。"},
      {"--html with an empty file", cli_text::kHtmlEmpty, "--html のファイル名が空です。"},
      {"unknown option", cli_text::UnknownOption("--fast"), "不明なオプションです (「--fast」)。"},
      {"unknown option with a line feed and a tab, shown escaped",
       cli_text::UnknownOption("--fa\nst\t"), "不明なオプションです (「--fa\\x0Ast\\x09」)。"},
      {"unknown option that is not UTF-8", cli_text::UnknownOption("-\xE8"),
       "不明なオプションです (「-\\xE8」)。"},
      {"ambiguous option", cli_text::AmbiguousOption("--h", {"--html", "--help"}),
       "あいまいなオプションです (「--h」は --html、--help のどれとも取れます)。"},
      {"ambiguous option with a control character, shown escaped",
       cli_text::AmbiguousOption("--\x1B", {"--a", "--b", "--c"}),
       "あいまいなオプションです (「--\\x1B」は --a、--b、--c のどれとも取れます)。"},
      {"no WebAuto folder", cli_text::kNoWebAutoFolder, "WEBAUTOフォルダーを指定してください。"},
      {"no output folder", cli_text::kNoOutputFolder,
       "出力フォルダーを指定してください (--html のときだけ省けます)。"},
      {"too many folders", cli_text::TooManyFolders("/more/"),
       "フォルダーが多すぎます (「/more/」)。出力フォルダーは1つだけです。"},
      {"too many folders, one with a line feed", cli_text::TooManyFolders("/mo\nre/"),
       "フォルダーが多すぎます (「/mo\\x0Are/」)。出力フォルダーは1つだけです。"},
      {"--verify without an output folder", cli_text::kVerifyNoOutputFolder,
       "--verify では出力フォルダーも指定してください。"},
      {"--verify with --html", cli_text::NotWithVerify("--html"),
       "--verify と --html は一緒に使えません (照合は何も書きません)。"},
      {"--verify with --dry-run", cli_text::NotWithVerify("--dry-run"),
       "--verify と --dry-run は一緒に使えません (照合は何も書きません)。"},
      {"progress not shown", cli_text::kProgressNotShown,
       "標準出力に書き込めなかったため、進み具合を表示できませんでした。変換は最後まで行いました"
       "。"},
      {"progress of a verification not shown", cli_text::kVerifyProgressNotShown,
       "標準出力に書き込めなかったため、進み具合を表示できませんでした。照合は最後まで行いました"
       "。"},
      {"empty WebAuto folder", cli_text::kWebAutoFolderEmpty,
       "WEBAUTOフォルダーが空の文字列です。"},
      {"empty output folder", cli_text::kOutputFolderEmpty, "出力フォルダーが空の文字列です。"},
      {"relative path not resolved", cli_text::NotResolved("sub/b.html"),
       "sub/b.html: 作業フォルダーが分からないため、相対パスをたどれません。"},
      {"relative path with a carriage return not resolved", cli_text::NotResolved("sub\r/b.html"),
       "sub\\x0D/b.html: 作業フォルダーが分からないため、相対パスをたどれません。"},
      {"encodings to try, POSIX", cli_text::EncodingHint(EncodingNames::kIconv),
       "よく使う名前は CP932、SHIFT_JIS、EUC-JP、UTF-8 です。"
       "使える名前の一覧は「iconv -l」で表示できます。"},
      {"encodings to try, Windows", cli_text::EncodingHint(EncodingNames::kWindowsCodePages),
       "よく使う名前は CP932、SHIFT_JIS、EUC-JP、UTF-8 です。"
       "Windows 版で使えるのは、これらと SHIFT-JIS、SJIS、MS_KANJI、WINDOWS-31J、EUCJP、UTF8、"
       "インストールされているコードページの番号 (CP1252 や WINDOWS-1252 など) です。"},

      {"interrupted without a run", cli_text::Interrupted(false),
       "中断されたため、途中で終了しました。書きかけのファイルは残していません。"},
      {"interrupted dry run without a run", cli_text::Interrupted(true),
       "中断されたため、試し実行を途中で終了しました。"
       "試し実行のため、フォルダーもファイルも作成・書き込みしていません。"},
      {"interrupted run before its first Item.dat", cli_text::InterruptedRun(0, false),
       "中断されたため、途中で終了しました。それまでにItem.datを書き込んだフォルダーは0個です。"
       "書きかけのファイルは残していません。"},
      {"interrupted run", cli_text::InterruptedRun(42, false),
       "中断されたため、途中で終了しました。それまでにItem.datを書き込んだフォルダーは42個です。"
       "書きかけのファイルは残していません。"},
      // More than a run converts, to show the count grouped as the texts group it.
      {"interrupted run, a count of four digits", cli_text::InterruptedRun(1234, false),
       "中断されたため、途中で終了しました。それまでにItem.datを書き込んだフォルダーは1,234個です。"
       "書きかけのファイルは残していません。"},
      {"interrupted dry run", cli_text::InterruptedRun(7, true),
       "中断されたため、試し実行を途中で終了しました。"
       "それまでに調べたうち、Item.datを書き込むフォルダーは7個です。"
       "試し実行のため、フォルダーもファイルも作成・書き込みしていません。"},
      // The command line's terms, and the run's texts that take them.
      {"terms: the WebAuto folder", cli_text::Terms().webAutoFolder, "WEBAUTOフォルダー"},
      {"terms: the output folder", cli_text::Terms().outputFolder, "出力フォルダー"},
      {"terms: the encoding's fix", cli_text::Terms().encodingFix,
       "--encoding を省くか、--encoding CP932 を指定して、もう一度実行してください。"},
      {"list missing, in its terms", text::ListMissing(cli_text::Terms()),
       "フォルダー一覧が見つかりません。WEBAUTOフォルダーを確かめてください。"},
      {"no name decoded, in its terms", text::NoNameDecoded(cli_text::Terms()),
       "どのフォルダー名も文字に変換できませんでした。名前の文字コードの指定が違うようです。"
       "WebAutoのデータはふつうCP932です。--encoding を省くか、--encoding CP932 を指定して、"
       "もう一度実行してください。"},
      {"names misread, in its terms", text::NamesLikelyMisread(4, 5, cli_text::Terms()),
       "フォルダー名5個のうち4個が、文字に変換できないか、変換すると制御文字を含むため、"
       "変換しませんでした。名前の文字コードの指定が違うようです。WebAutoのデータはふつうCP932"
       "です。--encoding を省くか、--encoding CP932 を指定して、もう一度実行してください。"},
      {"leftover folders, in its terms", text::LeftoverFolders(1, {"02-a"}, cli_text::Terms()),
       "今回の変換にない番号付きのフォルダーが1個あります（以前の変換の残りと思われます。"
       "削除も移動もしていません）:\n  02-a\n"
       "このツリーを読むプログラムには、同じブックマークが重ねて表示されることがあります。"
       "空の出力フォルダーを指定するか、古いwebautoフォルダーを削除してから、もう一度実行して"
       "ください。"},
  };
  // EXPECT_EQ does not stop the loop, so one run reports every text that differs, and the trace
  // adds `what` to tell which row failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text, c.expected);
  }
}

// The columns a terminal gives `line` (UTF-8): two for a character of East
// Asian width W or F (the ranges of kana, kanji, hangul and the full-width
// forms, with their punctuation), one for any other.
int Columns(std::string_view line) {
  // Both ends of a range belong to it. The gaps matter as much as the ranges: 0xFF00 to 0xFF60
  // takes in the full-width forms and stops just before the half-width katakana, which must count
  // as one column.
  static const char32_t kWide[][2] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  int columns = 0;
  // The header has no increment because a character takes one to four bytes; the body moves `i` on
  // by the length it found.
  for (std::size_t i = 0; i < line.size();) {
    // Where char is signed, a lead byte such as 0xE3 would be negative, pass the test for less
    // than 0x80 and be taken for ASCII; the cast prevents that.
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    // The lead byte alone gives the length: 0x2D is 1, 0xC3 is 2, 0xE8 is 3 and 0xF0 is 4. This
    // relies on valid UTF-8 with `i` at the start of a character, since a continuation byte would
    // be read here as the start of two.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shift keeps just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. ASCII is left out because a shift by 1 would cut bit 6 and turn "a" (0x61)
    // into 0x21.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    // The second condition stops at the end of the line if its last character is cut short, so no
    // byte past the view is read.
    for (std::size_t k = 1; k < length && i + k < line.size(); ++k) {
      // Each continuation byte adds six bits. "表" is E8 A1 A8: 0x8, then 0x221, then 0x8868, which
      // lies in 0x4E00 to 0x9FFF and so takes two columns.
      c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    }
    bool wide = false;
    for (const auto& range : kWide) wide = wide || (c >= range[0] && c <= range[1]);
    columns += wide ? 2 : 1;
    // For a character cut short this can go beyond the size, which still ends the loop because its
    // condition is `<`.
    i += length;
  }
  return columns;
}

// The rows lie on both sides of the table's edges: the full-width parentheses (U+FF08, U+FF09)
// count two each and the half-width katakana (U+FF71, U+FF72) one each. "WEBAUTOフォルダー" is 7
// letters and 5 wide characters, 7 + 10 = 17. "café" has 5 bytes but 4 columns, so a count of
// bytes would fail.
TEST(CliTextTest, ColumnsCountWideCharactersAsTwo) {
  struct Case {
    const char* what;
    std::string line;
    int columns;
  } cases[] = {
      {"ASCII", "--help", 6},
      {"empty", "", 0},
      {"kanji and hiragana", "表示する", 8},
      {"katakana and the long vowel mark", "フォルダー", 10},
      {"Japanese punctuation", "、。「」・", 10},
      {"full-width parentheses", "（）", 4},
      {"half-width katakana", "ｱｲ", 2},
      {"mixed", "WEBAUTOフォルダー", 17},
      {"Latin letters outside ASCII", "café", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Columns(c.line), c.columns);
  }
}

TEST(CliTextTest, HelpFitsEightyColumns) {
  const std::vector<std::string> lines = fakes::Lines(cli_text::Usage());
  // Without this check the test would pass on an empty help text, or on one that was hardly split,
  // since the loop below would have little or nothing to measure.
  ASSERT_GT(lines.size(), 10u);
  for (const std::string& line : lines) {
    // A line of exactly 80 columns is allowed. Bytes would be the wrong measure, as a kana takes
    // three bytes but two columns; the line itself is printed on failure.
    EXPECT_LE(Columns(line), 80) << line;
  }
}

TEST(CliTextTest, EveryOptionOfHelpEndsTheSameWay) {
  // An option's text begins on a line that begins with "  -" and goes on
  // over the indented lines below it, up to the empty line after the
  // options; each ends with "。".
  std::vector<std::string> options;
  // Once set, it stays set, so an indented line further down, below the options, cannot be added
  // to the last option's text.
  bool ended = false;
  for (const std::string& line : fakes::Lines(cli_text::Usage())) {
    // The third character decides: a dash starts an option, while a continuation line has a space
    // there. The usage lines at the top are indented too, but they come while `options` is still
    // empty and so are passed over.
    if (line.starts_with("  -")) {
      options.push_back(line);
    } else if (!options.empty() && !ended && line.starts_with("   ")) {
      // The lines are joined into one string so that only the end of the whole text is judged; a
      // line in the middle may break off anywhere in a sentence.
      options.back() += line;
    } else if (!options.empty()) {
      // Reached by the first line after the options that is neither an option nor indented, which
      // is the empty line before the exit codes; the lines after it set the flag again without
      // effect.
      ended = true;
    }
  }
  // The six are --encoding, --html, --dry-run, --verify, --help and --version; a short form shares
  // the line of its long one and adds nothing. A new option in the help needs this number raised.
  // It also guards the loop below, which would pass without checking anything if no option had
  // been recognised.
  ASSERT_EQ(options.size(), 6u);
  for (const std::string& option : options) {
    // The comparison is with the very last bytes, so a space left after "。" fails as well.
    EXPECT_TRUE(option.ends_with("。")) << option;
  }
}

}  // namespace
}  // namespace vellport
