// Every text the window shows in its own words, word for word: a changed
// word, a caption on the wrong control's constant or two headings swapped
// fail here.
#include "frontend/window_text.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/problem_text.h"
#include "version.h"

namespace vellport {
namespace {

// Pairs each text with its expected wording in one table and compares them in a single loop. The
// expected side is spelled out again rather than taken from the constants, so an intended change
// of wording has to be made here too. The version label is the exception: its number comes from
// version.h, and only the "Ver. " before it is fixed here. The last rows pass Terms() to the
// functions of `text`, which shows the labels and the advice inside finished sentences. A new
// kWebAutoLabel, for example, fails four rows: the label, its term, the empty folder and the
// missing list.
TEST(WindowTextTest, EveryTextWordForWord) {
  // An aggregate whose rows are filled by position: name, actual text, expected text. The
  // initializers run while the array is built, so every call to ReplaceQuestion, SettingsNotSaved,
  // Terms and the `text` functions is over before the loop starts.
  struct Case {
    // Names the row in a failure message and is not compared.
    const char* what;
    // A std::string, so that the constants, which are char arrays, are compared by content and not
    // by address, and so that the results of the functions fit the same table.
    std::string text;
    std::string expected;
  } cases[] = {
      {"title", window_text::kTitle, "Vellport"},
      {"browse buttons", window_text::kBrowseButton, "参照..."},
      {"run button", window_text::kRunButton, "実行!!"},
      {"WebAuto folder label", window_text::kWebAutoLabel, "WebAutoの場所"},
      {"output folder label", window_text::kOutputLabel, "保存場所"},
      {"output folder note", window_text::kOutputNote, "WebAutoというフォルダーを作って保存します"},
      // The plain form itself is pinned with the version's other forms in
      // cli/convert_cli_test.cc.
      {"version label", window_text::kVersionLabel, std::string("Ver. ") + VELLPORT_VERSION_PLAIN},
      {"font face", window_text::kFontFace, "ＭＳ Ｐゴシック"},
      {"export menu item", window_text::kExportMenuItem, "ブラウザー用HTMLを書き出す(&H)..."},
      {"verify menu item", window_text::kVerifyMenuItem, "変換結果を照合(&V)..."},
      {"HTML file type", window_text::kHtmlFileType, "HTML ファイル (*.html;*.htm)"},
      {"replace question", window_text::ReplaceQuestion("D:\\出力\\webauto.html"),
       "「D:\\出力\\webauto.html」は既にあります。\n上書きしますか?"},
      {"run not started", window_text::kRunNotStarted, "変換を始められませんでした。"},
      {"run with failures", window_text::kRunFailed, "変換できなかったものがあります。"},
      {"run with notices only", window_text::kRunNoticesOnly,
       "変換しました。次の点をお知らせします。"},
      {"export not started", window_text::kExportNotStarted, "書き出しを始められませんでした。"},
      {"export with failures", window_text::kExportFailed, "書き出せなかったものがあります。"},
      {"export with notices only", window_text::kExportNoticesOnly,
       "書き出しました。次の点をお知らせします。"},
      {"verification not started", window_text::kVerifyNotStarted, "照合を始められませんでした。"},
      {"verification with differences", window_text::kVerifyNotIdentical,
       "今の変換の結果と一致しないものがあります。"},
      {"verification all identical, with notices", window_text::kVerifyNoticesOnly,
       "すべて今の変換の結果と一致しています。次の点をお知らせします。"},
      {"settings not saved",
       window_text::SettingsNotSaved("C:\\Prog\\config.ini", "拒否されました"),
       "設定ファイルを保存できませんでした。フォルダーの指定は次回の起動時に復元されません。\n\n"
       "C:\\Prog\\config.ini\n拒否されました"},
      {"settings not saved, no system message",
       window_text::SettingsNotSaved("C:\\Prog\\config.ini", ""),
       "設定ファイルを保存できませんでした。フォルダーの指定は次回の起動時に復元されません。\n\n"
       "C:\\Prog\\config.ini"},
      {"problem list's button", window_text::kCloseListButton, "OK"},
      // The window's terms, and the run's texts that take them.
      {"terms: the WebAuto folder", window_text::Terms().webAutoFolder, "WebAutoの場所"},
      {"terms: the output folder", window_text::Terms().outputFolder, "保存場所"},
      {"terms: the encoding's fix", window_text::Terms().encodingFix,
       "Vellportはフォルダー名をWindowsのシステムのコードページで読みます。コントロールパネルの"
       "「地域」で、Unicode対応ではないプログラムの言語（システムロケール）を日本語にしてから、"
       "もう一度実行してください。"},
      {"WebAuto folder empty, in its terms",
       text::FolderNotGiven(FolderField::kWebAuto, window_text::Terms()),
       "WebAutoの場所が指定されていません。"},
      {"output folder not absolute, in its terms",
       text::FolderNotAbsolute(FolderField::kOutput, window_text::Terms()),
       "保存場所は絶対パス（ドライブ名から始まる完全なパス）で指定してください。"},
      {"list missing, in its terms", text::ListMissing(window_text::Terms()),
       "フォルダー一覧が見つかりません。WebAutoの場所を確かめてください。"},
      {"no name decoded, in its terms", text::NoNameDecoded(window_text::Terms()),
       "どのフォルダー名も文字に変換できませんでした。名前の文字コードの指定が違うようです。"
       "WebAutoのデータはふつうCP932です。Vellportはフォルダー名をWindowsのシステムのコード"
       "ページで読みます。コントロールパネルの「地域」で、Unicode対応ではないプログラムの言語"
       "（システムロケール）を日本語にしてから、もう一度実行してください。"},
      {"leftover folders, in its terms", text::LeftoverFolders(1, {"02-a"}, window_text::Terms()),
       "今回の変換にない番号付きのフォルダーが1個あります（以前の変換の残りと思われます。"
       "削除も移動もしていません）:\n  02-a\n"
       "このツリーを読むプログラムには、同じブックマークが重ねて表示されることがあります。"
       "空の保存場所を指定するか、古いwebautoフォルダーを削除してから、もう一度実行してください。"},
  };
  for (const Case& c : cases) {
    // Every row fails on the same source line below, so this trace is what tells which row it was.
    SCOPED_TRACE(c.what);
    // EXPECT_EQ and not ASSERT_EQ: a mismatch does not end the loop, and one run reports every
    // text that differs.
    EXPECT_EQ(c.text, c.expected);
  }
}

}  // namespace
}  // namespace vellport
