// Tests of the text conversions: decoding entry names from CP932 and other
// encodings, and the system ANSI code page (UTF-8 on POSIX; under Wine with
// LANG=ja_JP.UTF-8 it is 932).
#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {
namespace {

// The Windows half is recognised by its separator, so one test source serves
// both builds.
bool OnWindows() { return RealFileSystem().Separator() == '\\'; }

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  bool ok;
  std::string native;  // when ok
};

TEST(NameDecoderTest, Cp932) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  const DecodeCase cases[] = {
      {"ASCII", "abc 123", true, "abc 123"},
      {"empty input", "", true, ""},
      {"表 has 0x5C as its second byte", "\x95\x5C", true, "表"},
      {"表示", "\x95\x5C\x8E\xA6", true, "表示"},
      {"ソ has 0x5C as its second byte", "\x83\x5C", true, "ソ"},
      {"0x5C alone is a backslash in CP932",
       "a\x5C"
       "b",
       true, "a\\b"},
      {"half-width katakana", "\xB1", true, "ｱ"},
      {"hiragana between ASCII", "x\x82\xA0y", true, "xあy"},
      {"NEC special: circled one", "\x87\x40", true, "①"},
      {"a lone lead byte at the end", "\x82", false, ""},
      {"a lone lead byte after text", "ab\x82", false, ""},
      {"a bad trail byte", "\x82\x20", false, ""},
      {"an unassigned code", "\x85\x40", false, ""},
      {"an invalid single byte A0", "\xA0", false, ""},
      {"an invalid single byte FD", "\xFD", false, ""},
  };
  for (const DecodeCase& row : cases) {
    SCOPED_TRACE(std::string(row.what) + " [" + Hex(row.bytes) + "]");
    std::string native = "stale";
    EXPECT_EQ(decoder->Decode(row.bytes, native), row.ok);
    if (row.ok) {
      EXPECT_EQ(native, row.native) << Hex(native);
    }
  }
}

TEST(NameDecoderTest, RecoversAfterAFailure) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  std::string native;
  EXPECT_FALSE(decoder->Decode("\x82", native));
  ASSERT_TRUE(decoder->Decode("\x83\x5C", native));
  EXPECT_EQ(native, "ソ");
  EXPECT_FALSE(decoder->Decode("\x82\x20", native));
  ASSERT_TRUE(decoder->Decode("ok", native));
  EXPECT_EQ(native, "ok");
}

TEST(NameDecoderTest, DefaultEncoding) {
  // CP932 on POSIX, the system ANSI code page on Windows.
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("");
  ASSERT_NE(decoder, nullptr);
  const std::string bytes = "\x95\x5C\x8E\xA6 \x83\x5C";
  std::string native;
  ASSERT_TRUE(decoder->Decode(bytes, native));
  if (OnWindows()) {
    EXPECT_EQ(native, AnsiToNative(bytes));
  } else {
    EXPECT_EQ(native, "表示 ソ");
  }
  EXPECT_TRUE(decoder->Decode("", native));
  EXPECT_EQ(native, "");
}

TEST(NameDecoderTest, OtherEncodingNames) {
  struct Case {
    const char* encoding;
    std::string bytes;
    bool ok;
    std::string native;
  };
  const Case cases[] = {
      {"cp932", "\x95\x5C", true, "表"},
      {"Windows-31J", "\x83\x5C", true, "ソ"},
      {"SHIFT_JIS", "\x95\x5C\x8E\xA6", true, "表示"},
      {"sjis", "\xB1", true, "ｱ"},
      {"UTF-8", "\xC3\xA9t\xC3\xA9", true, "été"},
      {"UTF-8", "\xC3", false, ""},
      {"UTF-8", "a\xFF", false, ""},
      {"utf8", "\xE8\xA1\xA8", true, "表"},
      {"EUC-JP", "\xC6\xFC\xCB\xDC", true, "日本"},
      {"eucjp", "\xC9\xBD", true, "表"},
      {"EUC-JP", "\xC6", false, ""},  // a character cut short
      {"CP1252", "caf\xE9", true, "café"},
      {"WINDOWS-1252", "\x80", true, "€"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.encoding) + " [" + Hex(row.bytes) + "]");
    const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder(row.encoding);
    ASSERT_NE(decoder, nullptr);
    std::string native;
    EXPECT_EQ(decoder->Decode(row.bytes, native), row.ok);
    if (row.ok) {
      EXPECT_EQ(native, row.native) << Hex(native);
    }
  }
}

TEST(NameDecoderTest, UnknownEncodingNames) {
  for (const char* encoding : {"NO-SUCH-ENCODING", "CP99999", "CP", "WINDOWS-", "CP0"}) {
    SCOPED_TRACE(encoding);
    EXPECT_EQ(OpenNameDecoder(encoding), nullptr);
  }
}

TEST(AnsiTextTest, ConversionsOfTheAnsiCodePage) {
  struct Case {
    const char* what;
    std::string native;
    bool ok;            // under ANSI code page 932
    std::string bytes;  // when ok
  };
  const Case cases[] = {
      {"ASCII", "Vellport 1.00", true, "Vellport 1.00"},
      {"empty", "", true, ""},
      {"表示 ends in 0x5C bytes", "表示", true, "\x95\x5C\x8E\xA6"},
      {"ソ", "ソ", true, "\x83\x5C"},
      {"half-width katakana", "ｱ", true, "\xB1"},
      {"full-width tilde", "～", true, "\x81\x60"},
      {"é has only a best-fit substitute", "é", false, ""},
      {"¥ would become a backslash", "¥", false, ""},
      {"overline would become a tilde", "‾", false, ""},
      {"wave dash", "〜", false, ""},
      {"€ is not in CP932", "€", false, ""},
      {"emoji", "\xF0\x9F\x98\x80", false, ""},
      // U+F8F0 is mapped to the byte A0 with no default character used, but
      // A0 alone is no valid character when read back.
      {"U+F8F0 becomes a byte that does not read back", "\xEF\xA3\xB0", false, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    std::string bytes = "stale";
    if (AnsiIsUtf8()) {
      // The ANSI text is native text itself: nothing changes.
      EXPECT_TRUE(NativeToAnsi(row.native, bytes));
      EXPECT_EQ(bytes, row.native);
      EXPECT_EQ(AnsiToNative(row.native), row.native);
      continue;
    }
    EXPECT_EQ(NativeToAnsi(row.native, bytes), row.ok);
    if (row.ok) {
      EXPECT_EQ(Hex(bytes), Hex(row.bytes));
      EXPECT_EQ(AnsiToNative(row.bytes), row.native);
    }
  }
}

TEST(AnsiTextTest, InvalidAnsiBytesAreReplaced) {
  if (AnsiIsUtf8()) {
    EXPECT_EQ(AnsiToNative("\x82"), "\x82");
    return;
  }
  // A lone lead byte is not refused: it becomes some character, and the
  // text around it stays.
  const std::string native = AnsiToNative("a\x82");
  ASSERT_GE(native.size(), 2u);
  EXPECT_EQ(native[0], 'a');
  EXPECT_NE(native, "a\x82");
  std::string bytes;
  EXPECT_FALSE(NativeToAnsi("\xFF not UTF-8", bytes)) << "native text must be UTF-8";
}

struct LossyCase {
  const char* what;
  std::string bytes;
  std::string native;
  bool replaced;
};

// Decodes each row with a fresh result and a stale one in the outputs, so a
// decoder that forgets to clear either is caught.
void CheckLossy(NameDecoder& decoder, const LossyCase& row) {
  SCOPED_TRACE(std::string(row.what) + " [" + Hex(row.bytes) + "]");
  std::string native = "stale";
  bool replaced = !row.replaced;
  decoder.DecodeLossy(row.bytes, native, replaced);
  EXPECT_EQ(Hex(native), Hex(row.native)) << native;
  EXPECT_EQ(replaced, row.replaced);
}

TEST(NameDecoderTest, LossyCp932) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  const LossyCase cases[] = {
      {"empty input", "", "", false},
      {"ASCII", "Vellport 1.00", "Vellport 1.00", false},
      {"表 and ソ have 0x5C as their second byte", "\x95\x5C \x83\x5C", "表 ソ", false},
      {"NUL is a character of the code page", std::string("a\0b", 3), std::string("a\0b", 3),
       false},
      {"TAB and CR pass", "a\tb\rc", "a\tb\rc", false},
      {"an invalid single byte between text", "a\xA0z", "a\xEF\xBF\xBDz", true},
      {"FD between 表 and ソ", "\x95\x5C\xFD\x83\x5C", "表\xEF\xBF\xBDソ", true},
      {"a truncated last character", "ab\x82", "ab\xEF\xBF\xBD", true},
      {"a truncated character after ソ", "\x83\x5C\x83", "ソ\xEF\xBF\xBD", true},
      {"a lead byte alone", "\x82", "\xEF\xBF\xBD", true},
      // The byte after a bad lead byte starts afresh: here it is a blank.
      {"a bad trail byte", "\x82\x20", "\xEF\xBF\xBD ", true},
      // ... and here 0x5C, which alone is a backslash.
      {"an unassigned code with 0x5C second", "\x82\x5C", "\xEF\xBF\xBD\\", true},
      {"an unassigned code", "\x85\x40", "\xEF\xBF\xBD@", true},
      {"two bad bytes in a row", "\xFD\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD", true},
      {"half-width katakana and NEC special", "\xB1\x87\x40", "ｱ①", false},
  };
  for (const LossyCase& row : cases) CheckLossy(*decoder, row);
}

TEST(NameDecoderTest, LossyUtf8) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("UTF-8");
  ASSERT_NE(decoder, nullptr);
  const LossyCase cases[] = {
      {"valid", "\xC3\xA9t\xC3\xA9", "été", false},
      {"an invalid byte",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       true},
      // Each byte of a cut-short character is replaced on its own.
      {"a truncated character at the end", "x\xE8\xA1", "x\xEF\xBF\xBD\xEF\xBF\xBD", true},
      {"a four-byte character after a bad byte", "\xFF\xF0\x9F\x98\x80",
       "\xEF\xBF\xBD\xF0\x9F\x98\x80", true},
  };
  for (const LossyCase& row : cases) CheckLossy(*decoder, row);
}

TEST(NameDecoderTest, LossyDecodingStartsEachTextAfresh) {
  const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder("CP932");
  ASSERT_NE(decoder, nullptr);
  std::string native;
  bool replaced = false;
  decoder->DecodeLossy("ab\x82", native, replaced);
  EXPECT_TRUE(replaced);
  // The lead byte left at the end of the last text must not join this one.
  decoder->DecodeLossy("\x40", native, replaced);
  EXPECT_EQ(native, "@");
  EXPECT_FALSE(replaced);
  std::string strict;
  ASSERT_TRUE(decoder->Decode("\x83\x5C", strict));
  EXPECT_EQ(strict, "ソ");
}

}  // namespace
}  // namespace vellport
