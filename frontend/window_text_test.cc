// Every text the window shows in its own words, word for word: a changed
// word, a caption on the wrong control's constant or two headings swapped
// fail here.
#include "frontend/window_text.h"

#include <gtest/gtest.h>

#include <string>

#include "version.h"

namespace vellport {
namespace {

TEST(WindowTextTest, EveryTextWordForWord) {
  struct Case {
    const char* what;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text, c.expected);
  }
}

}  // namespace
}  // namespace vellport
