// Tests of the line breaking of the window's texts: where a line breaks, that
// a quoted name or a path is never cut in the middle of a name, and that the
// lines hold every character of the text, in order.
#include "frontend/text_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/folder_list.h"
#include "tests/fixed_width_font.h"
#include "tests/test_util.h"

namespace vellport {
namespace {

using fakes::Utf8Text;

// A measure as a font of fixed widths gives it: an ASCII character is one
// pixel wide, any other two.
int Width(std::string_view text) { return fakes::FixedWidth(text, 1, 2); }

std::vector<std::string> Lines(std::initializer_list<std::u8string_view> lines) {
  std::vector<std::string> result;
  for (std::u8string_view line : lines) result.push_back(Utf8Text(line));
  return result;
}

TEST(TextWrapTest, BreaksOnlyWhereNoNameIsCut) {
  struct Case {
    const char* what;
    std::u8string_view text;
    int width;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // What fits stays one line; an empty text is one empty line.
      {"fits", u8"abc def", 7, Lines({u8"abc def"})},
      {"empty", u8"", 5, Lines({u8""})},
      // After a blank, which stays at the end of the line.
      {"at a blank", u8"abc def ghi", 8, Lines({u8"abc def ", u8"ghi"})},
      // Its own lines start lines, the empty ones too.
      {"own lines", u8"ab\n\ncd", 5, Lines({u8"ab", u8"", u8"cd"})},
      // After Japanese commas and stops, before an opening quote, after a
      // closing one; never between two characters of a word.
      {"after a comma", u8"あいう、えおか", 10, Lines({u8"あいう、", u8"えおか"})},
      {"after a stop", u8"あい。うえお", 8, Lines({u8"あい。", u8"うえお"})},
      {"before an opening quote", u8"ああ「い」", 8, Lines({u8"ああ", u8"「い」"})},
      {"after a closing quote", u8"「い」ああ", 7, Lines({u8"「い」", u8"ああ"})},
      // A closing mark, a colon or a blank never starts a line: the break
      // comes before the word they follow.
      {"colon after a quote", u8"ab 「い」: x", 9, Lines({u8"ab ", u8"「い」: x"})},
      {"stop after a word", u8"ab あい。", 6, Lines({u8"ab ", u8"あい。"})},
      // A quoted name is not broken at its blank or between its characters,
      // but after a separator in it.
      {"blank in a quoted name", u8"x 「06-旅 行」", 12, Lines({u8"x ", u8"「06-旅 行」"})},
      {"quoted path at its separator", u8"「02-スポーツ\\03-野球」", 16,
       Lines({u8"「02-スポーツ\\", u8"03-野球」"})},
      // An absolute path breaks only after a separator, also at a blank of
      // a name, up to ": " where the words begin again.
      {"absolute path", u8"C:\\Web データ\\Missing.wdt: 見つかりません", 18,
       Lines({u8"C:\\Web データ\\", u8"Missing.wdt: ", u8"見つかりません"})},
      {"absolute path, not at the blank of a name", u8"C:\\Web データ\\a.wdt: 無い", 12,
       Lines({u8"C:\\", u8"Web データ\\", u8"a.wdt: 無い"})},
      {"path after words, ending at 。", u8"結果: C:\\a b\\06-旅行。ok", 10,
       Lines({u8"結果: C:\\", u8"a b\\", u8"06-旅行。", u8"ok"})},
      {"UNC path: not after its two backslashes", u8"場所: \\\\srv\\share", 8,
       Lines({u8"場所: ", u8"\\\\srv\\", u8"share"})},
      // A line of its own that holds a separator and no sentence marks is a
      // path: its blanks are part of names.
      {"a line that is a path, not at its blank", u8"a\\02-My Folder", 12,
       Lines({u8"a\\", u8"02-My Folder"})},
      {"a line that is a path", u8"02-My Folder\\03-x y", 14,
       Lines({u8"02-My Folder\\", u8"03-x y"})},
      // A separator in words (a relative path) still allows a break after it.
      {"separator in words", u8"相対 In\\sub\\dir: だめ、です", 9,
       Lines({u8"相対 In\\", u8"sub\\dir: ", u8"だめ、", u8"です"})},
      // A part with no place to break that alone is too wide fills the line
      // and the next ones, broken between characters, never inside one.
      {"too long for any break", u8"ab あいうえおか", 6, Lines({u8"ab あ", u8"いうえ", u8"おか"})},
      {"narrower than a character", u8"あい", 1, Lines({u8"あ", u8"い"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = WrapText(Utf8Text(c.text), c.width, Width);
    EXPECT_EQ(lines, c.expected);
  }
}

TEST(TextWrapTest, LinesFitAndHoldEveryCharacterInOrder) {
  // The notice about an earlier run's folders, as long as it gets, at widths
  // from narrow to wide: each line fits, unless it is one character, and the
  // lines joined are the text.
  const std::string text = Utf8Text(
      u8"今回の変換にない番号付きのフォルダーが3個あります（以前の変換の残りと思われます。"
      u8"削除も移動もしていません）: 「02-スポーツ\\03-野球」「06-旅行」「07-ニュース 速報」"
      u8"。空の保存場所を選ぶか、古いwebautoフォルダーを削除してから、もう一度実行してください。");
  for (int width = 1; width <= 120; ++width) {
    SCOPED_TRACE(width);
    const std::vector<std::string> lines = WrapText(text, width, Width);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_TRUE(Width(line) <= width || Utf8SequenceLength(line) == line.size()) << line;
      joined += line;
    }
    EXPECT_EQ(joined, text);
    // Wide enough for the longest name, no name is cut.
    // (The longest is followed by 。, which never starts a line.)
    if (width >= Width(Utf8Text(u8"「07-ニュース 速報」。"))) {
      for (std::u8string_view name : {u8"「06-旅行」", u8"「07-ニュース 速報」", u8"03-野球」"}) {
        const std::string shown = Utf8Text(name);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
          return l.find(shown) != l.npos;
        })) << shown;
      }
    }
  }
}

}  // namespace
}  // namespace vellport
