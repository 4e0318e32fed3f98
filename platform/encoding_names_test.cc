// Tests of the table of encoding names: every name it offers opens a decoder
// of the encoding it names, in the build at hand (iconv on POSIX, the table's
// code page on Windows), so no text can promise a name that the program
// refuses or reads otherwise; and the names are joined in the table's order.
#include "platform/encoding_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "platform/text_codec.h"

namespace vellport {
namespace {

// What each name of the table must mean, told here apart from the table: a
// text that decodes to 表 (or to café) in that encoding and in none of the
// others.
struct Meaning {
  const char* name;  // a prefix with the example's number
  std::string bytes;
  std::string native;
};
const std::string kCp932 = "\x95\x5C";  // 表, whose second byte is 0x5C
const std::string kEucJp = "\xC9\xBD";
const std::string kUtf8 = "\xE8\xA1\xA8";
const Meaning kMeanings[] = {
    {"CP932", kCp932, "表"},  {"SHIFT_JIS", kCp932, "表"},   {"SHIFT-JIS", kCp932, "表"},
    {"SJIS", kCp932, "表"},   {"MS_KANJI", kCp932, "表"},    {"WINDOWS-31J", kCp932, "表"},
    {"EUC-JP", kEucJp, "表"}, {"EUCJP", kEucJp, "表"},       {"UTF-8", kUtf8, "表"},
    {"UTF8", kUtf8, "表"},    {"CP1252", "caf\xE9", "café"}, {"WINDOWS-1252", "caf\xE9", "café"},
};

const Meaning* MeaningOf(const std::string& name) {
  for (const Meaning& meaning : kMeanings) {
    if (name == meaning.name) return &meaning;
  }
  return nullptr;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

TEST(EncodingNamesTest, EveryNameOpensADecoderOfTheEncodingItNames) {
  ASSERT_FALSE(EncodingNameTable().empty());
  for (const EncodingName& row : EncodingNameTable()) {
    // A prefix stands for nothing alone: it is tried with the example's number.
    std::string name(row.name);
    if (row.kind == EncodingNameKind::kCodePagePrefix) name += kExampleCodePage;
    const Meaning* meaning = MeaningOf(name);
    ASSERT_NE(meaning, nullptr) << name << ": what it means is not told in this test";
    for (const std::string& spelt : {name, Lower(name)}) {
      SCOPED_TRACE(spelt);
      const std::unique_ptr<NameDecoder> decoder = OpenNameDecoder(spelt);
      ASSERT_NE(decoder, nullptr);
      std::string native;
      EXPECT_TRUE(decoder->Decode(meaning->bytes, native));
      EXPECT_EQ(native, meaning->native);
    }
  }
}

TEST(EncodingNamesTest, NamesAreJoinedInTheTablesOrder) {
  struct Case {
    const char* what;
    EncodingNameKind kind;
    const char* separator;
    const char* number;
    std::string expected;
  } cases[] = {
      // The usual names, as --help and the hint show them.
      {"usual", EncodingNameKind::kUsual, "、", "", "CP932、SHIFT_JIS、EUC-JP、UTF-8"},
      // The Windows build's other names of the same code pages.
      {"other", EncodingNameKind::kOther, ", ", "",
       "SHIFT-JIS, SJIS, MS_KANJI, WINDOWS-31J, EUCJP, UTF8"},
      // Each prefix takes the number.
      {"prefixes", EncodingNameKind::kCodePagePrefix, " / ", "1252", "CP1252 / WINDOWS-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JoinedEncodingNames(c.kind, c.separator, c.number), c.expected);
  }
}

TEST(EncodingNamesTest, TheUsualNameOfACodePageIsItsFirstUsualRow) {
  struct Case {
    unsigned codePage;
    std::string_view expected;
  } cases[] = {
      {kWebAutoCodePage, "CP932"},  // before SHIFT_JIS, the same code page
      {20932, "EUC-JP"},            // before EUCJP, another name of it
      {65001, "UTF-8"},
      {1252, ""},  // only through a prefix
      {0, ""},     // the prefixes' code page is no code page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(UsualEncodingName(c.codePage), c.expected);
  }
}

}  // namespace
}  // namespace vellport
