// The words of every text the window shows itself (see window_text.h).
#include "frontend/window_text.h"

#include "version.h"

namespace vellport::window_text {

// Holds the wording as namespace-scope arrays and builds the few texts that need a run-time value.
// The arrays are const, so they get external linkage only because window_text.h, included above,
// declares them extern. The literals are plain narrow strings, so they are UTF-8 only when the
// compiler's execution character set is UTF-8.
const char kTitle[] = "Vellport";

const char kBrowseButton[] = "参照...";
const char kRunButton[] = "実行!!";
const char kWebAutoLabel[] = "WebAutoの場所";
const char kOutputLabel[] = "保存場所";
const char kOutputNote[] = "WebAutoというフォルダーを作って保存します";
// An array initializer must be a literal, so the macro has to expand to one.
const char kVersionLabel[] = VELLPORT_VERSION_TEXT;

const char kFontFace[] = "ＭＳ Ｐゴシック";

const char kExportMenuItem[] = "ブラウザー用HTMLを書き出す(&H)...";
const char kVerifyMenuItem[] = "変換結果を照合(&V)...";
const char kHtmlFileType[] = "HTML ファイル (*.html;*.htm)";

std::string ReplaceQuestion(std::string_view path) {
  return "「" + std::string(path) + "」は既にあります。\n上書きしますか?";
}

const char kRunNotStarted[] = "変換を始められませんでした。";
const char kRunFailed[] = "変換できなかったものがあります。";
const char kRunNoticesOnly[] = "変換しました。次の点をお知らせします。";
const char kExportNotStarted[] = "書き出しを始められませんでした。";
const char kExportFailed[] = "書き出せなかったものがあります。";
const char kExportNoticesOnly[] = "書き出しました。次の点をお知らせします。";
const char kVerifyNotStarted[] = "照合を始められませんでした。";
const char kVerifyNotIdentical[] = "今の変換の結果と一致しないものがあります。";
const char kVerifyNoticesOnly[] = "すべて今の変換の結果と一致しています。次の点をお知らせします。";

// The line break before `message` is added only with it, so an empty message leaves `path` as the
// very end.
std::string SettingsNotSaved(std::string_view path, std::string_view message) {
  std::string text =
      "設定ファイルを保存できませんでした。フォルダーの指定は次回の起動時に復元されません。\n\n";
  text += path;
  if (!message.empty()) {
    text += '\n';
    text += message;
  }
  return text;
}

const char kCloseListButton[] = "OK";

FrontEndTerms Terms() {
  // Filled by position: the labels themselves are passed, so a run's text names a field exactly as
  // the window does.
  return {kWebAutoLabel, kOutputLabel,
          "Vellportはフォルダー名をWindowsのシステムのコードページで読みます。コントロールパネルの"
          "「地域」で、Unicode対応ではないプログラムの言語（システムロケール）を日本語にしてから、"
          "もう一度実行してください。"};
}

}  // namespace vellport::window_text
