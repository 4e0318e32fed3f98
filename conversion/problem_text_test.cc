// Every text of the run and the export, word for word: a changed word or
// two reasons swapped fail here.
#include "conversion/problem_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vellport {
namespace {

// Builds a result from a status and, if wanted, the system's message, leaving the error kind and
// the system's number at their defaults. That matters to the expected texts: with no number set, a
// message appears in the brackets just as given, whereas a result carrying a number gets an
// "エラー番号" prefix, as the test of known error kinds checks at its end.
FsResult Status(FsStatus status, std::string message = "") { return {status, std::move(message)}; }

// A front end's terms in words no front end uses, so a text that shows them
// took them from its terms.
const FrontEndTerms kTerms = {"W欄", "O欄", "直し方。"};

// The texts are all built while the table is initialised, before the first row is compared. A call
// that crashed or threw would therefore stop the test without a row's name. Some rows differ in
// one argument only: the two MovedToTop calls with an empty parent text must give different
// sentences, because only the ParentLinkFault tells a missing "oya=" line from one with nothing
// after it.
TEST(ProblemTextTest, EveryTextWordForWord) {
  // A failure with the system's words but no known kind and no number, so Because puts the message
  // alone in the brackets. Each row using it thus shows where its sentence places the cause,
  // before the closing "。".
  const FsResult os = Status(FsStatus::kOther, "アクセスが拒否されました");
  // The same status without a message. Because gives nothing for it, so the brackets must vanish
  // as well: the expected text runs straight from "Item.datを書き込めません" to its "。" with no empty pair
  // left between.
  const FsResult bare = Status(FsStatus::kOther);
  struct Case {
    const char* what;
    // Holds a copy, because the text functions return temporary strings; a pointer into one would
    // dangle once its row was initialised. It also lets the constants kFinishedText and kCutMark
    // sit in the same table and be compared by content.
    std::string text;
    // Adjacent literals in a row join into one string with nothing between them. Where a literal
    // is split is a matter of line width only, so "oya=" followed by "70000" on the next line
    // expects "oya=70000". A space or line break wanted in the text has to be written inside the
    // quotes.
    std::string expected;
  } cases[] = {
      {"undecodable name", text::SkipReason(NameFault::kUndecodable),
       "名前を文字に変換できないため、変換しませんでした。"},
      {"forbidden character", text::SkipReason(NameFault::kForbiddenChar),
       "名前にファイル名に使えない文字（\\ / : * ? \" < > |）が含まれているため、"
       "変換しませんでした。"},
      {"control character", text::SkipReason(NameFault::kControlChar),
       "名前に制御文字が含まれているため、変換しませんでした。"},
      {"dot name", text::SkipReason(NameFault::kDotName),
       "名前が「.」または「..」のため、変換しませんでした。"},
      {"reserved name", text::SkipReason(NameFault::kReservedName),
       "名前がWindowsの予約名（CON、PRN、AUX、NUL、CONIN$、CONOUT$、COM1～COM9、LPT1～LPT9、"
       "数字が上付きのCOMとLPT）のため、変換しませんでした。"},
      {"no fault", text::SkipReason(NameFault::kNone), ""},
      {"parent outside the list", text::MovedToTop("70000", ParentLinkFault::kOutsideList),
       "親フォルダーの指定（oya="
       "70000）が一覧のフォルダーを指していないため、最上位に作成しました。"},
      {"parent not converted", text::MovedToTop("2", ParentLinkFault::kParentNotConverted),
       "親フォルダーの指定（oya=2）の指すフォルダーが変換されないため、最上位に作成しました。"},
      {"cycle", text::MovedToTop("1", ParentLinkFault::kCycle),
       "親フォルダーの指定（oya=1）が循環しているため、最上位に作成しました。"},
      {"no oya= line", text::MovedToTop("", ParentLinkFault::kNoParentLine),
       "親フォルダーの指定（oya=の行）がないため、最上位に作成しました。"},
      {"an empty oya= line", text::MovedToTop("", ParentLinkFault::kOutsideList),
       "親フォルダーの指定（oya=）が一覧のフォルダーを指していないため、最上位に作成しました。"},
      {"WebAuto folder empty", text::FolderNotGiven(FolderField::kWebAuto, kTerms),
       "W欄が指定されていません。"},
      {"output folder empty", text::FolderNotGiven(FolderField::kOutput, kTerms),
       "O欄が指定されていません。"},
      {"WebAuto folder not absolute", text::FolderNotAbsolute(FolderField::kWebAuto, kTerms),
       "W欄は絶対パス（ドライブ名から始まる完全なパス）で指定してください。"},
      {"output folder not absolute", text::FolderNotAbsolute(FolderField::kOutput, kTerms),
       "O欄は絶対パス（ドライブ名から始まる完全なパス）で指定してください。"},
      {"list missing", text::ListMissing(kTerms),
       "フォルダー一覧が見つかりません。W欄を確かめてください。"},
      {"list unreadable", text::ListUnreadable(os),
       "フォルダー一覧を読み込めません（アクセスが拒否されました）。"},
      {"list with an over-long line", text::ListUnreadable(Status(FsStatus::kLineTooLong)),
       "フォルダー一覧を読み込めません（1行が16MiBを超えています）。"},
      {"folder not made", text::FolderNotMade(os),
       "フォルダーを作成できません（アクセスが拒否されました）。"},
      {"folder path too long", text::FolderNotMade(Status(FsStatus::kPathTooLong)),
       "フォルダーを作成できません（パスが長すぎます）。"},
      {"folder path not absolute", text::FolderNotMade(Status(FsStatus::kNotAbsolute)),
       "フォルダーを作成できません（絶対パスではありません）。"},
      {"bookmark file missing", text::BookmarkMissing(ItemLeft::kFolderOnly, false),
       "ブックマークファイルが見つかりません。フォルダーだけを作成しました。"},
      {"bookmark file not opened", text::BookmarkNotOpened(os, ItemLeft::kFolderOnly, false),
       "ブックマークファイルを開けません（アクセスが拒否されました）。フォルダーだけを作成しました"
       "。"},
      {"bookmark file not a regular file",
       text::BookmarkNotOpened(Status(FsStatus::kNotRegularFile), ItemLeft::kOldKept, false),
       "ブックマークファイルを開けません（通常のファイルではありません）。"
       "以前のItem.datはそのままです。"},
      {"bookmark file unreadable", text::BookmarkUnreadable(os, ItemLeft::kOldKept, false),
       "ブックマークファイルを読み込めません（アクセスが拒否されました）。"
       "以前のItem.datはそのままです。"},
      {"bookmark file with an over-long line",
       text::BookmarkUnreadable(Status(FsStatus::kLineTooLong), ItemLeft::kNone, false),
       "ブックマークファイルを読み込めません（1行が16MiBを超えています）。"
       "このフォルダーにはItem.datを書き込んでいません。"},
      {"item file not created", text::ItemNotCreated(os, ItemLeft::kFolderOnly, false),
       "Item.datを作成できません（アクセスが拒否されました）。フォルダーだけを作成しました。"},
      {"item file not written", text::ItemNotWritten(os, ItemLeft::kOldKept, false),
       "Item.datを書き込めません（アクセスが拒否されました）。以前のItem.datはそのままです。"},
      {"item file not written into a fresh folder",
       text::ItemNotWritten(os, ItemLeft::kFolderOnly, false),
       "Item.datを書き込めません（アクセスが拒否されました）。フォルダーだけを作成しました。"},
      {"item file not written, none there before", text::ItemNotWritten(os, ItemLeft::kNone, false),
       "Item.datを書き込めません（アクセスが拒否されました）。"
       "このフォルダーにはItem.datを書き込んでいません。"},
      {"failure without words", text::ItemNotWritten(bare, ItemLeft::kOldKept, false),
       "Item.datを書き込めません。以前のItem.datはそのままです。"},
      {"parent folder failed", text::ParentFolderFailed(),
       "親フォルダーを作成できなかったため、変換しませんでした。"},
      {"out of memory", text::OutOfMemory(ItemLeft::kOldKept, false),
       "メモリが足りないため、変換できませんでした。以前のItem.datはそのままです。"},
      {"out of memory in a fresh folder", text::OutOfMemory(ItemLeft::kFolderOnly, false),
       "メモリが足りないため、変換できませんでした。フォルダーだけを作成しました。"},
      {"over a hundred", text::OverHundred(2),
       "フォルダーが100個を超えています。101個目以降の2個は変換しませんでした。"},
      {"thousands over a hundred", text::OverHundred(30000),
       "フォルダーが100個を超えています。101個目以降の30,000個は変換しませんでした。"},
      {"unknown encoding", text::UnknownEncoding("NO-SUCH"), "文字コード「NO-SUCH」は使えません。"},
      {"export path not absolute", text::ExportPathNotAbsolute(),
       "書き出すファイルは絶対パス（ドライブ名から始まる完全なパス）で指定してください。"},
      {"export file not created", text::ExportNotCreated(os),
       "書き出すファイルを作成できません（アクセスが拒否されました）。"},
      {"export file not written", text::ExportNotWritten(os),
       "書き出すファイルを書き込めません（アクセスが拒否されました）。以前のファイルはそのままです"
       "。"},
      {"export file not written, no words", text::ExportNotWritten(bare),
       "書き出すファイルを書き込めません。以前のファイルはそのままです。"},
      {"exported bookmark file missing", text::ExportBookmarkMissing(false),
       "ブックマークファイルが見つかりません。空のフォルダーとして書き出しました。"},
      {"exported bookmark file not opened", text::ExportBookmarkNotOpened(os, false),
       "ブックマークファイルを開けません（アクセスが拒否されました）。"
       "空のフォルダーとして書き出しました。"},
      {"exported bookmark file unreadable",
       text::ExportBookmarkUnreadable(Status(FsStatus::kLineTooLong), false),
       "ブックマークファイルを読み込めません（1行が16MiBを超えています）。"
       "読み込めたところまでを書き出しました。"},
      // A dry export tells what an export would write.
      {"exported bookmark file missing in a dry run", text::ExportBookmarkMissing(true),
       "ブックマークファイルが見つかりません。空のフォルダーとして書き出します。"},
      {"exported bookmark file not opened in a dry run", text::ExportBookmarkNotOpened(os, true),
       "ブックマークファイルを開けません（アクセスが拒否されました）。"
       "空のフォルダーとして書き出します。"},
      {"exported bookmark file unreadable in a dry run", text::ExportBookmarkUnreadable(os, true),
       "ブックマークファイルを読み込めません（アクセスが拒否されました）。"
       "読み込めたところまでを書き出します。"},
      {"export out of memory", text::ExportOutOfMemory(),
       "メモリが足りないため、このフォルダーのブックマークを最後まで書き出せませんでした。"},
      {"finished", text::kFinishedText, "終 了"},
      {"cut mark", text::kCutMark, "…"},
      {"export replaced text", text::ExportReplacedText(false),
       "タイトルかアドレスに文字に変換できないバイトがあったため、置換文字（U+FFFD）に"
       "置き換えて書き出しました。"},
      {"export replaced text in a dry run", text::ExportReplacedText(true),
       "タイトルかアドレスに文字に変換できないバイトがあったため、置換文字（U+FFFD）に"
       "置き換えて書き出します。"},
      {"folder field that is a file", text::FolderIsAFile(), "フォルダーではなくファイルです。"},
      {"no name decoded", text::NoNameDecoded(kTerms),
       "どのフォルダー名も文字に変換できませんでした。名前の文字コードの指定が違うようです。"
       "WebAutoのデータはふつうCP932です。直し方。"},
      {"most names misread", text::NamesLikelyMisread(4, 5, kTerms),
       "フォルダー名5個のうち4個が、文字に変換できないか、変換すると制御文字を含むため、"
       "変換しませんでした。名前の文字コードの指定が違うようです。"
       "WebAutoのデータはふつうCP932です。直し方。"},
      {"export file is the WebAuto data", text::ExportTargetIsWebAutoData(),
       "WebAutoのデータ（フォルダー一覧かブックマークファイル）です。書き出すとデータが"
       "置き換わるため、書き出しませんでした。別のファイル名を指定してください。"},
      {"export file not told apart", text::ExportTargetNotChecked(os),
       "WebAutoのデータでないことを確かめられません（アクセスが拒否されました）。"
       "データを守るため、書き出しませんでした。"},
      {"export file not told apart, no words", text::ExportTargetNotChecked(bare),
       "WebAutoのデータでないことを確かめられません。データを守るため、書き出しませんでした。"},
      {"export file is a stream", text::ExportTargetIsStream(),
       "名前に「:」があるため、ファイルのストリームを指しています。ストリームには書き出せない"
       "ため、書き出しませんでした。別のファイル名を指定してください。"},
      {"export file is a folder", text::ExportTargetNotAFile(NodeKind::kFolder),
       "フォルダーです。書き出すのは通常のファイルだけのため、書き出しませんでした。"
       "別のファイル名を指定してください。"},
      {"export file is a FIFO or device", text::ExportTargetNotAFile(NodeKind::kSpecial),
       "通常のファイルではありません（FIFO、ソケット、デバイスなど）。書き出すのは通常のファイル"
       "だけのため、書き出しませんでした。別のファイル名を指定してください。"},
      {"export file is a link that leads nowhere", text::ExportTargetLeadsNowhere(),
       "リンクの先にファイルがありません。書き出しませんでした。別のファイル名を指定してください"
       "。"},
      {"export file name refused by the system",
       text::ExportTargetBadName({FsStatus::kOther, "x", FsErrorKind::kInvalidName, 123}),
       "この名前のファイルは作れません（ファイル名かフォルダー名の書き方が正しくありません）。"
       "書き出しませんでした。別のファイル名を指定してください。"},
      {"export file named as the WebAuto data", text::ExportTargetNamedAsWebAutoData(),
       "WebAutoのフォルダーの中で、フォルダー一覧（webauto.wfd）かブックマークファイル（.wdt）に"
       "なる名前です。WebAutoのデータを守るため、書き出しませんでした。別のファイル名を指定して"
       "ください。"},
      {"export file in the WebAuto folder", text::ExportTargetInWebAutoFolder(),
       "WebAutoのフォルダーの中の、書き出したブックマークのHTMLファイルではないファイルです。"
       "WebAutoのデータを守るため、書き出しませんでした。別のフォルダーを指定してください。"},
      {"standard output not written", text::ExportStandardOutputNotWritten(os),
       "標準出力に書き込めません（アクセスが拒否されました）。"},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure's message, since the comparison stands on one source line
    // shared by the whole table.
    SCOPED_TRACE(c.what);
    // EXPECT_EQ records a mismatch and goes on, so one run shows every row that no longer fits. An
    // ASSERT would leave the test at the first one.
    EXPECT_EQ(c.text, c.expected);
  }
}

// Every failure of an entry whose Item.dat was not written says what its
// folder holds: the old Item.dat only when there was one.
TEST(ProblemTextTest, EveryItemDatFailureEndsWithWhatTheFolderHolds) {
  // The kind is set along with a message and a number, and the kind has to win: the heads below
  // expect the core's words for a full disk, and neither "No space" nor 28 may show up in a text.
  const FsResult full = {FsStatus::kOther, "No space", FsErrorKind::kDiskFull, 28};
  // One ending for each pair of ItemLeft and dryRun. kFolderOnly and kNone change their verb in a
  // dry run, from what was done to what would be done, while kOldKept reads the same both ways
  // because the old file stays in either case.
  struct Tail {
    ItemLeft left;
    bool dryRun;
    const char* words;
  } tails[] = {
      {ItemLeft::kOldKept, false, "以前のItem.datはそのままです。"},
      {ItemLeft::kFolderOnly, false, "フォルダーだけを作成しました。"},
      {ItemLeft::kNone, false, "このフォルダーにはItem.datを書き込んでいません。"},
      // A dry run tells what a run would leave: the old file stays either way.
      {ItemLeft::kOldKept, true, "以前のItem.datはそのままです。"},
      {ItemLeft::kFolderOnly, true, "フォルダーだけを作成します。"},
      {ItemLeft::kNone, true, "このフォルダーにはItem.datを書き込みません。"},
  };
  // The part of a failure's text that comes before the ending, with the function that makes the
  // whole. As the head is the same for all six endings, a function that let `left` or `dryRun`
  // alter its first sentence would fail here.
  struct Failure {
    const char* head;
    // A plain function pointer is enough: the functions that take a cause already have this
    // signature, and a lambda without captures converts to it. A lambda that captured something
    // would not compile here.
    std::string (*text)(const FsResult&, ItemLeft, bool);
  } failures[] = {
      {"ブックマークファイルが見つかりません。",
       [](const FsResult&, ItemLeft left, bool dryRun) {
         // BookmarkMissing takes no cause, so the lambda drops the FsResult to fit the common
         // signature. Its head accordingly has no brackets, and the same holds for OutOfMemory.
         return text::BookmarkMissing(left, dryRun);
       }},
      {"ブックマークファイルを開けません（ディスクの空きがありません）。", text::BookmarkNotOpened},
      {"ブックマークファイルを読み込めません（ディスクの空きがありません）。",
       text::BookmarkUnreadable},
      {"Item.datを作成できません（ディスクの空きがありません）。", text::ItemNotCreated},
      {"Item.datを書き込めません（ディスクの空きがありません）。", text::ItemNotWritten},
      {"メモリが足りないため、変換できませんでした。",
       [](const FsResult&, ItemLeft left, bool dryRun) { return text::OutOfMemory(left, dryRun); }},
  };
  // Every failure is paired with every ending, six by six, which makes 36 texts. A new ItemLeft
  // value needs its rows in `tails`, and a new failure text of this sort one row in `failures`;
  // the loops then cover the combinations.
  for (const Failure& failure : failures) {
    for (const Tail& tail : tails) {
      SCOPED_TRACE(std::string(failure.head) + tail.words);
      EXPECT_EQ(failure.text(full, tail.left, tail.dryRun), std::string(failure.head) + tail.words);
    }
  }
}

// A report of a run or an export that started, with these counts and, for an
// export, the file it wrote.
RunReport Counted(RunCounts counts, std::string exportedFile = "") {
  // Only three members are set; the problems stay empty, so a summary made from this report has no
  // shared cause to tell. The summaries are meant for a run that started, hence the flag below.
  RunReport report;
  report.started = true;
  report.counts = counts;
  // An empty name has a meaning of its own for ExportSummary: the file could not be written, and
  // the text says nothing was exported. "-" stands for standard output, while "D:\\-" is an
  // ordinary file and is quoted like one.
  report.exportedFile = std::move(exportedFile);
  return report;
}

// A report of a run or an export like Counted, with failures of entries 1,
// 2 ... for these causes, one each.
RunReport WithCauses(RunCounts counts, const std::vector<FsErrorKind>& causes,
                     std::string exportedFile = "") {
  // The counts are taken as the caller gives them and are not derived from `causes`. A caller has
  // to keep the two in step: three causes go with a failed count of 3, or the summary's figures
  // would contradict the sentence about the shared cause.
  RunReport report = Counted(counts, std::move(exportedFile));
  // Slot 0 marks a problem of the run itself, which the shared causes leave out. Incrementing
  // before use makes the first entry 1, and gives each cause an entry of its own, so two equal
  // causes count as two folders.
  int slot = 0;
  for (const FsErrorKind cause : causes) {
    // The fifth value tells a failure (true) from a notice (false), and the last is the cause the
    // summary groups by. The name and the reason are fillers, as the summaries expected below
    // quote neither.
    report.problems.push_back({++slot, "e", "", "理由。", true, cause});
  }
  return report;
}

TEST(ProblemTextTest, LeftoverFoldersAndSummariesWordForWord) {
  // The shown paths are independent of the count given with them. With a count of 2 both are named
  // and no further line follows; with 1002 the remainder is 1002 - 2, so the text adds "ほか1,000個".
  // The doubled backslash is one character, making the second path a folder inside another.
  const std::vector<std::string> two = {"02-ソフトウェア", "02-スポーツ\\03-野球"};
  // folders, bookmarks, failed, skipped, not read, notices, folders only
  const RunCounts clean = {4, 12, 0, 0, 0, 0};
  // The bookmark count does not fit in 32 bits, so a narrower type on the way to the text would
  // show. The skipped and unread counts, 2 and 5, differ from each other and from the failed
  // count, so phrases attached to the wrong number are noticed.
  const RunCounts mixed = {3, 1234567890123, 1, 2, 5, 1};
  // Shows which zeros are printed: the folders and bookmarks always open the summary, here with 0
  // bookmarks, but the failed, skipped and unread counts drop out. The notices then form a
  // sentence of their own instead of ending a list.
  const RunCounts notices = {2, 0, 0, 0, 0, 3};
  // The last value, 2, is a part of the 3 failures and not an addition to them. A run's summary
  // puts it in brackets after the 3, as the folders of which only the folder was made.
  const RunCounts fullDisk = {1, 999, 3, 0, 0, 0, 2};
  const RunCounts thousands = {1000, 30000000, 0, 0, 0, 1200};
  // An export splits the same two fields differently: of 3 failures, 2 were written as empty
  // folders because their bookmark file was missing or could not be opened, and the remaining 3 -
  // 2 = 1 was cut short. When both are 3, as in a later row, the cut-short phrase disappears.
  const RunCounts halfExported = {5, 7, 3, 0, 0, 0, 2};
  // Three equal causes yield one sentence that counts three folders. A cause is told from two
  // entries on; with three different causes, one entry each, the summary has no such sentence.
  const std::vector<FsErrorKind> threeFull = {FsErrorKind::kDiskFull, FsErrorKind::kDiskFull,
                                              FsErrorKind::kDiskFull};
  // The rows with several causes also fix their order, which does not follow the problems:
  // kAccessDenied comes first in the list, yet the kReadOnly sentence is printed first. The kInUse
  // row checks that its words are divided, with only the cause inside the brackets and the advice
  // once after them.
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"leftover folders, all named", text::LeftoverFolders(2, two, kTerms),
       "今回の変換にない番号付きのフォルダーが2個あります（以前の変換の残りと思われます。"
       "削除も移動もしていません）:\n"
       "  02-ソフトウェア\n"
       "  02-スポーツ\\03-野球\n"
       "このツリーを読むプログラムには、同じブックマークが重ねて表示されることがあります。"
       "空のO欄を指定するか、古いwebautoフォルダーを削除してから、もう一度実行してください。"},
      {"leftover folders, the rest counted", text::LeftoverFolders(1002, two, kTerms),
       "今回の変換にない番号付きのフォルダーが1,002個あります（以前の変換の残りと思われます。"
       "削除も移動もしていません）:\n"
       "  02-ソフトウェア\n"
       "  02-スポーツ\\03-野球\n"
       "  ほか1,000個\n"
       "このツリーを読むプログラムには、同じブックマークが重ねて表示されることがあります。"
       "空のO欄を指定するか、古いwebautoフォルダーを削除してから、もう一度実行してください。"},
      {"folder not listed",
       text::FolderNotListed(Status(FsStatus::kOther, "アクセスが拒否されました")),
       "フォルダーの中を調べられません（アクセスが拒否されました）。"
       "以前の変換の残りのフォルダーがあるかどうかは分かりません。"},
      {"clean run", text::RunSummary(Counted(clean), false),
       "変換の結果: Item.datを書き込んだフォルダー4個、ブックマーク12件。"},
      {"run with everything", text::RunSummary(Counted(mixed), false),
       "変換の結果: Item.datを書き込んだフォルダー3個、ブックマーク1,234,567,890,123件。"
       "変換できなかったフォルダー1個、名前のため変換しなかったフォルダー2個、"
       "101個目以降で変換しなかったフォルダー5個、お知らせ1件。"},
      {"run with notices only", text::RunSummary(Counted(notices), false),
       "変換の結果: Item.datを書き込んだフォルダー2個、ブックマーク0件。お知らせ3件。"},
      {"run whose counts have thousands", text::RunSummary(Counted(thousands), false),
       "変換の結果: Item.datを書き込んだフォルダー1,000個、ブックマーク30,000,000件。"
       "お知らせ1,200件。"},
      {"run on a full disk: the folders made, the cause once",
       text::RunSummary(WithCauses(fullDisk, threeFull), false),
       "変換の結果: Item.datを書き込んだフォルダー1個、ブックマーク999件。"
       "変換できなかったフォルダー3個（うちフォルダーだけを作成したもの2個）。"
       "3個のフォルダーが同じ理由（ディスクの空きがありません）で失敗しました。"
       "空きを作ってから、もう一度実行してください。"},
      {"one entry of a cause is told by its own line only",
       text::RunSummary(WithCauses(fullDisk, {FsErrorKind::kDiskFull, FsErrorKind::kIoError,
                                              FsErrorKind::kAccessDenied}),
                        false),
       "変換の結果: Item.datを書き込んだフォルダー1個、ブックマーク999件。"
       "変換できなかったフォルダー3個（うちフォルダーだけを作成したもの2個）。"},
      {"several causes, each once, in the table's order",
       text::RunSummary(
           WithCauses({0, 0, 6, 0, 0, 0}, {FsErrorKind::kAccessDenied, FsErrorKind::kReadOnly,
                                           FsErrorKind::kAccessDenied, FsErrorKind::kReadOnly,
                                           FsErrorKind::kBusy, FsErrorKind::kBusy}),
           false),
       "変換の結果: Item.datを書き込んだフォルダー0個、ブックマーク0件。"
       "変換できなかったフォルダー6個。"
       "2個のフォルダーが同じ理由（読み取り専用のため書き込めません）で失敗しました。"
       "書き込める場所を指定して、もう一度実行してください。"
       "2個のフォルダーが同じ理由（アクセスする権限がありません）で失敗しました。"
       "アクセスする権限を確かめてから、もう一度実行してください。"
       "2個のフォルダーが同じ理由（ほかのプログラムが使用中です）で失敗しました。"
       "使っているプログラムを閉じてから、もう一度実行してください。"},
      {"files in use and read-only files: the words of in use say what to do themselves",
       text::RunSummary(
           WithCauses({0, 0, 4, 0, 0, 0}, {FsErrorKind::kInUse, FsErrorKind::kReadOnlyFile,
                                           FsErrorKind::kReadOnlyFile, FsErrorKind::kInUse}),
           false),
       "変換の結果: Item.datを書き込んだフォルダー0個、ブックマーク0件。"
       "変換できなかったフォルダー4個。"
       "2個のフォルダーが同じ理由（読み取り専用のファイルです）で失敗しました。"
       "読み取り専用を解除してから、もう一度実行してください。"
       "2個のフォルダーが同じ理由（ほかのプログラムがファイルを使用中です）で失敗しました。"
       "そのプログラムを閉じてから、もう一度実行してください。"},
      {"a quota, the run's own failures and notices not counted",
       [] {
         // The report is put together inside a lambda called on the spot, since it needs problems
         // added one by one, which a table row cannot do. The two quota failures made here are the
         // only ones that the expected sentence counts.
         RunReport report = WithCauses({0, 0, 2, 0, 0, 1, 2},
                                       {FsErrorKind::kQuotaExceeded, FsErrorKind::kQuotaExceeded});
         // A failure of the run itself, with slot 0 and the same cause as the two entries. If it
         // were counted, the sentence would speak of 3 folders instead of 2.
         report.problems.push_back({0, "", "", "理由。", true, FsErrorKind::kQuotaExceeded});
         // A notice that carries the cause of the failure added next. Only one disk-full failure
         // remains when the notice is left out, too few for a sentence; counting both would add a
         // second sentence, which the expected text does not have.
         report.problems.push_back({3, "e", "", "理由。", false, FsErrorKind::kDiskFull});
         report.problems.push_back({4, "e", "", "理由。", true, FsErrorKind::kDiskFull});
         return text::RunSummary(report, false);
       }(),
       "変換の結果: Item.datを書き込んだフォルダー0個、ブックマーク0件。"
       "変換できなかったフォルダー2個（うちフォルダーだけを作成したもの2個）、お知らせ1件。"
       "2個のフォルダーが同じ理由（ディスクの使用量の上限（クォータ）を超えています）で"
       "失敗しました。空きを作ってから、もう一度実行してください。"},
      {"dry run", text::RunSummary(Counted(clean), true),
       "変換の結果（試し実行）: Item.datを書き込むフォルダー4個、ブックマーク12件。"
       "試し実行のため、フォルダーもファイルも作成・書き込みしていません。"},
      {"dry run with everything", text::RunSummary(Counted(mixed), true),
       "変換の結果（試し実行）: Item.datを書き込むフォルダー3個、ブックマーク1,234,567,890,123件。"
       "変換できなかったフォルダー1個、名前のため変換しなかったフォルダー2個、"
       "101個目以降で変換しなかったフォルダー5個、お知らせ1件。"
       "試し実行のため、フォルダーもファイルも作成・書き込みしていません。"},
      {"dry run with folders it would make only", text::RunSummary(Counted(fullDisk), true),
       "変換の結果（試し実行）: Item.datを書き込むフォルダー1個、ブックマーク999件。"
       "変換できなかったフォルダー3個（うちフォルダーだけを作成するもの2個）。"
       "試し実行のため、フォルダーもファイルも作成・書き込みしていません。"},
      {"clean export", text::ExportSummary(Counted(clean, "D:\\b.html"), false),
       "書き出しの結果: 「D:\\b.html」にフォルダー4個、ブックマーク12件を書き出しました。"},
      {"export with everything", text::ExportSummary(Counted(mixed, "D:\\b.html"), false),
       "書き出しの結果: 「D:\\b.html」にフォルダー3個、ブックマーク1,234,567,890,123件を"
       "書き出しました。ブックマークを最後まで書き出せなかったフォルダー1個、"
       "名前のため書き出さなかったフォルダー2個、101個目以降で書き出さなかったフォルダー5個、"
       "お知らせ1件。"},
      {"export with bookmark files missing and one cut short",
       text::ExportSummary(Counted(halfExported, "D:\\b.html"), false),
       "書き出しの結果: 「D:\\b.html」にフォルダー5個、ブックマーク7件を書き出しました。"
       "ブックマークファイルが見つからないか開けなかったフォルダー2個、"
       "ブックマークを最後まで書き出せなかったフォルダー1個。"},
      {"export whose bookmark files all failed for one cause",
       text::ExportSummary(WithCauses({3, 0, 3, 0, 0, 0, 3}, threeFull, "D:\\b.html"), false),
       "書き出しの結果: 「D:\\b.html」にフォルダー3個、ブックマーク0件を書き出しました。"
       "ブックマークファイルが見つからないか開けなかったフォルダー3個。"
       "3個のフォルダーが同じ理由（ディスクの空きがありません）で失敗しました。"
       "空きを作ってから、もう一度実行してください。"},
      {"export not written", text::ExportSummary(Counted(mixed), false),
       "書き出しの結果: ファイルを書き込めなかったため、何も書き出していません。"
       "ブックマークを最後まで書き出せなかったフォルダー1個、名前のため書き出さなかったフォルダー2"
       "個、"
       "101個目以降で書き出さなかったフォルダー5個、お知らせ1件。"},
      {"dry export", text::ExportSummary(Counted(clean, "D:\\b.html"), true),
       "書き出しの結果（試し実行）: 「D:\\b.html」に書き出すのはフォルダー4個、ブックマーク12件"
       "です。試し実行のため、ファイルは作成・書き込みしていません。"},
      {"export to standard output", text::ExportSummary(Counted(clean, "-"), false),
       "書き出しの結果: 標準出力にフォルダー4個、ブックマーク12件を書き出しました。"},
      {"dry export to standard output", text::ExportSummary(Counted(clean, "-"), true),
       "書き出しの結果（試し実行）: 標準出力に書き出すのはフォルダー4個、ブックマーク12件です。"
       "試し実行のため、ファイルは作成・書き込みしていません。"},
      {"export to a file named like standard output",
       text::ExportSummary(Counted(clean, "D:\\-"), false),
       "書き出しの結果: 「D:\\-」にフォルダー4個、ブックマーク12件を書き出しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the whole summary, so the order of its sentences and the "、" or "。" between the
    // counts are checked together with the numbers.
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(ProblemTextTest, VerificationTextsWordForWord) {
  const FsResult os = Status(FsStatus::kOther, "アクセスが拒否されました");
  // Relies on the members starting at 0: only two are set, and the expected summary ends after the
  // identical folders because every other count is left out when it is 0.
  VerificationCounts identical;
  identical.identical = 4;
  identical.identicalBookmarks = 12;
  // Starts from the identical counts, so the first sentence stays the same with 4 folders and 12
  // bookmarks, and the rest of the text comes from the fields set below.
  VerificationCounts mixed = identical;
  mixed.differing = 2;
  mixed.differingBookmarks = 1234567890123;
  // The summary adds up two fields here: 1 missing folder and 2 missing Item.dat files are told as
  // 3. The 7 missing bookmarks cover both sorts together.
  mixed.folderMissing = 1;
  mixed.itemMissing = 2;
  mixed.missingBookmarks = 7;
  // Added to the entries not compared: 1 unreadable and 3 not compared give the 4 folders the text
  // says could not be checked.
  mixed.unreadable = 1;
  mixed.notCompared = 3;
  mixed.notices = 1;
  // Nothing identical was found, and the summary still opens with 0 folders and 0 bookmarks. With
  // no Item.dat missing from an existing folder, the sum of missing ones is 3 + 0.
  VerificationCounts missing;
  missing.folderMissing = 3;
  missing.missingBookmarks = 6;
  // The backslashes are doubled because the text holds the escapes as visible characters, already
  // made safe to show; ItemDiffers is expected to quote them unchanged. A single backslash would
  // also go wrong in C++ itself, where "\x09b" is read as one escape that swallows the "b".
  const std::string line5 = "a\\x09b\\x0D\\x0A";
  // The rows for ItemDiffers pass std::nullopt when one side has no such line. The text then says
  // that the line is absent there, rather than quoting an empty line. The line number and the
  // number of differing lines are both grouped, as in "12,345行目".
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"a line that differs", text::ItemDiffers(5, line5, "c\\x09d", 3),
       "Item.datが今の変換の結果と違います。最初に違うのは5行目で、Item.datでは"
       "「a\\x09b\\x0D\\x0A」、変換の結果では「c\\x09d」です。違う行は全部で3行です。"},
      {"a line only the run writes", text::ItemDiffers(1, std::nullopt, line5, 12),
       "Item.datが今の変換の結果と違います。最初に違うのは1行目で、Item.datにはこの行がなく、"
       "変換の結果では「a\\x09b\\x0D\\x0A」です。違う行は全部で12行です。"},
      {"a line only Item.dat has", text::ItemDiffers(4, line5, std::nullopt, 1),
       "Item.datが今の変換の結果と違います。最初に違うのは4行目で、Item.datでは"
       "「a\\x09b\\x0D\\x0A」で、変換の結果にはこの行がありません。違う行は全部で1行です。"},
      {"a line that differs in thousands", text::ItemDiffers(12345, std::nullopt, "x", 1000000),
       "Item.datが今の変換の結果と違います。最初に違うのは12,345行目で、Item.datにはこの行がなく、"
       "変換の結果では「x」です。違う行は全部で1,000,000行です。"},
      {"a folder missing", text::ItemFolderMissing(3),
       "Item.datを入れるフォルダーがありません（変換の結果のブックマークは3件）。"},
      {"an Item.dat missing", text::ItemMissing(0),
       "Item.datがありません（変換の結果のブックマークは0件）。"},
      {"an Item.dat unreadable", text::ItemUnreadable(os),
       "Item.datを読み込めません（アクセスが拒否されました）。照合できませんでした。"},
      {"an Item.dat that is no file", text::ItemUnreadable(Status(FsStatus::kNotRegularFile)),
       "Item.datを読み込めません（通常のファイルではありません）。照合できませんでした。"},
      {"all identical", text::VerificationSummary(identical),
       "照合の結果: 今の変換の結果と一致したフォルダー4個、ブックマーク12件。"},
      {"everything", text::VerificationSummary(mixed),
       "照合の結果: 今の変換の結果と一致したフォルダー4個、ブックマーク12件。"
       "一致しなかったフォルダー2個（ブックマーク1,234,567,890,123件）、"
       "フォルダーかItem.datがないもの3個（ブックマーク7件）、照合できなかったフォルダー4個、"
       "お知らせ1件。"},
      {"nothing there", text::VerificationSummary(missing),
       "照合の結果: 今の変換の結果と一致したフォルダー0個、ブックマーク0件。"
       "フォルダーかItem.datがないもの3個（ブックマーク6件）。"},
      {"the window's sentence", text::VerificationAllIdentical(identical),
       "保存場所のItem.datはすべて今の変換の結果と一致しています（フォルダー4個、ブックマーク12件）"
       "。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(ProblemTextTest, GroupedCountPutsACommaBeforeEachThreeDigits) {
  struct Case {
    // Has to be 64 bits wide for the last row, the largest value of the type. Its 20 digits make a
    // first group of two followed by six groups of three, so the longest result has 26 characters.
    std::uint64_t count;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},  // three digits: no comma yet
      {1000, "1,000"},
      {12345, "12,345"},    // a first group of two
      {123456, "123,456"},  // of three: no comma before it
      {1000001, "1,000,001"},
      {30000000, "30,000,000"},
      {1234567890123, "1,234,567,890,123"},                   // a bookmark count of a summary
      {18446744073709551615u, "18,446,744,073,709,551,615"},  // the largest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The comma depends on the digits still to come, not on those already written: 12345 has three
    // left after "12", giving "12,345". The start of the number is the exception, so 123456 must
    // not become ",123,456".
    EXPECT_EQ(text::GroupedCount(c.count), c.expected);
  }
}

// Covers the order of the fallbacks when no error kind is set. A message is shown as it is;
// without one, four statuses have words of the core's own, and kOther, kNotFound and kOk give an
// empty string, brackets included, so a caller can append the result without testing it.
TEST(ProblemTextTest, BecauseWordsTheStatusesWithoutAMessage) {
  struct Case {
    FsResult result;
    std::string expected;
  } cases[] = {
      {Status(FsStatus::kOther, "ディスクがいっぱいです"), "（ディスクがいっぱいです）"},
      {Status(FsStatus::kNotFound, "見つかりません"), "（見つかりません）"},
      {Status(FsStatus::kOther), ""},
      {Status(FsStatus::kNotFound), ""},
      {Status(FsStatus::kOk), ""},
      {Status(FsStatus::kNotRegularFile), "（通常のファイルではありません）"},
      {Status(FsStatus::kLineTooLong), "（1行が16MiBを超えています）"},
      {Status(FsStatus::kPathTooLong), "（パスが長すぎます）"},
      {Status(FsStatus::kNotAbsolute), "（絶対パスではありません）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(text::Because(c.result), c.expected);
  }
}

// A system error of a kind the core knows is told in the core's words, not
// the system's (which would be English on Linux), whatever message it came with.
TEST(ProblemTextTest, BecauseWordsEveryKnownKindOfSystemErrorItself) {
  // One row for each kind with words of its own. A kind added to the core needs a row here, as
  // nothing in the test would notice its absence. The kInUse words are two sentences, the cause
  // and what to do, which is why the run summary shows them in two places.
  struct Case {
    FsErrorKind kind;
    std::string expected;
  } cases[] = {
      {FsErrorKind::kNoSuchFile, "（ファイルまたはフォルダーが見つかりません）"},
      {FsErrorKind::kNotAFolder, "（フォルダーではないものがパスに含まれています）"},
      {FsErrorKind::kIsAFolder, "（ファイルではなくフォルダーです）"},
      {FsErrorKind::kAccessDenied, "（アクセスする権限がありません）"},
      {FsErrorKind::kReadOnly, "（読み取り専用のため書き込めません）"},
      {FsErrorKind::kDiskFull, "（ディスクの空きがありません）"},
      {FsErrorKind::kQuotaExceeded, "（ディスクの使用量の上限（クォータ）を超えています）"},
      {FsErrorKind::kNameTooLong, "（名前かパスが長すぎます）"},
      {FsErrorKind::kTooManyLinks, "（リンクの数が多すぎます）"},
      {FsErrorKind::kLinkLoop, "（シンボリックリンクが多すぎるか、循環しています）"},
      {FsErrorKind::kIoError, "（入出力エラーが起きました）"},
      {FsErrorKind::kExists, "（同じ名前のファイルかフォルダーがすでにあります）"},
      {FsErrorKind::kBusy, "（ほかのプログラムが使用中です）"},
      {FsErrorKind::kTooManyOpenFiles, "（開いているファイルが多すぎます）"},
      {FsErrorKind::kFileTooLarge, "（ファイルが大きすぎます）"},
      {FsErrorKind::kInvalidName, "（ファイル名かフォルダー名の書き方が正しくありません）"},
      {FsErrorKind::kReadOnlyFile, "（読み取り専用のファイルです）"},
      {FsErrorKind::kInUse,
       "（ほかのプログラムがファイルを使用中です。そのプログラムを閉じてから、もう一度実行してくだ"
       "さい）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FsResult result = Status(FsStatus::kOther, "System words");
    result.kind = c.kind;
    // The number is the same for every row and belongs to no more than one of the kinds. Words
    // chosen by number instead of by kind would come out alike for all rows and fail.
    result.systemCode = 28;
    EXPECT_EQ(text::Because(result), c.expected);
    // Checks the same kind once more without a message, because the words must come from the kind
    // alone and not depend on the system having supplied any.
    result.message.clear();
    EXPECT_EQ(text::Because(result), c.expected);
  }
  // Any other system error keeps the system's words, with its number.
  FsResult other = Status(FsStatus::kOther, "the system's own words");
  // The kind is still the default, so only the message and the number are available, and both are
  // shown: "エラー番号 95: " and then the message.
  other.systemCode = 95;
  EXPECT_EQ(text::Because(other), "（エラー番号 95: the system's own words）");
  // The same cause inside a full sentence: Because brings its own brackets, and the surrounding
  // text adds only its beginning and the final "。".
  EXPECT_EQ(text::ListUnreadable(other),
            "フォルダー一覧を読み込めません（エラー番号 95: the system's own words）。");
}

// The parts are joined by ": " and a missing one takes its separator with it. Entry 3 named News
// with a file gives heading, path and reason with two separators; the run's own problem with a
// file has one, and without a file the reason stands alone.
TEST(ProblemTextTest, FormatProblemNamesTheEntryTheFileAndTheReason) {
  struct Case {
    const char* what;
    // The rows set the slot, the name, the file and the reason, and leave the remaining members at
    // their defaults. Slot 0 is what suppresses the heading, not the empty name: slot 2 without a
    // name still gets its heading, with nothing between 「 and 」.
    Problem problem;
    std::string expected;
  } cases[] = {
      {"entry and file",
       {3, "News", "C:\\W\\News.wdt", "理由。"},
       "3番目のフォルダー「News」: C:\\W\\News.wdt: 理由。"},
      {"the run's, without a file", {0, "", "", "理由。"}, "理由。"},
      {"the run's, with a file",
       {0, "", "C:\\W\\webauto.wfd", "理由。"},
       "C:\\W\\webauto.wfd: 理由。"},
      {"an entry without a name or file", {2, "", "", "理由。"}, "2番目のフォルダー「」: 理由。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::FormatProblem(c.problem), c.expected);
  }
}

}  // namespace
}  // namespace vellport
