// The words of every text of the run and the export (see problem_text.h).
#include "conversion/problem_text.h"

#include "platform/encoding_names.h"

namespace vellport::text {

namespace {

// Only kWebAuto picks the first name; every other value yields the output folder's. The result
// refers into `terms`, so it must not outlive that object; the callers here join it to a string at
// once.
const std::string& FieldName(FolderField field, const FrontEndTerms& terms) {
  return field == FolderField::kWebAuto ? terms.webAutoFolder : terms.outputFolder;
}

// The end of an entry's failure when its Item.dat was not written: what its
// folder holds, or in a dry run what a run would leave there (the old
// Item.dat stays either way).
const char* ItemLeftWords(ItemLeft left, bool dryRun) {
  // kOldKept reads the same in both modes because the old file stays either way. kNone leaves the
  // switch for the shared ending below, which does change its tense with `dryRun`.
  switch (left) {
    case ItemLeft::kOldKept:
      return "以前のItem.datはそのままです。";
    case ItemLeft::kFolderOnly:
      return dryRun ? "フォルダーだけを作成します。" : "フォルダーだけを作成しました。";
    case ItemLeft::kNone:
      break;
  }
  return dryRun ? "このフォルダーにはItem.datを書き込みません。"
                : "このフォルダーにはItem.datを書き込んでいません。";
}

// The end of an export's text of an entry: "wrote", or in a dry run "would write".
const char* Exported(bool dryRun) { return dryRun ? "書き出します。" : "書き出しました。"; }

// The core's words for a status that carries no message of its own.
const char* StatusWords(FsStatus status) {
  // The statuses that break out yield an empty string, not null, and Because then leaves out its
  // parentheses altogether.
  switch (status) {
    case FsStatus::kNotRegularFile:
      return "通常のファイルではありません";
    case FsStatus::kLineTooLong:
      return "1行が16MiBを超えています";
    case FsStatus::kPathTooLong:
      return "パスが長すぎます";
    case FsStatus::kNotAbsolute:
      return "絶対パスではありません";
    case FsStatus::kOk:
    case FsStatus::kNotFound:
    case FsStatus::kOther:
      break;
  }
  return "";
}

// The core's words for a system error of a kind it knows; null for kNone.
const char* KindWords(FsErrorKind kind) {
  // Null is what sends Because on to the system's message, so a kind that is given words here no
  // longer shows that message.
  switch (kind) {
    case FsErrorKind::kNoSuchFile:
      return "ファイルまたはフォルダーが見つかりません";
    case FsErrorKind::kNotAFolder:
      return "フォルダーではないものがパスに含まれています";
    case FsErrorKind::kIsAFolder:
      return "ファイルではなくフォルダーです";
    case FsErrorKind::kAccessDenied:
      return "アクセスする権限がありません";
    case FsErrorKind::kReadOnly:
      return "読み取り専用のため書き込めません";
    case FsErrorKind::kDiskFull:
      return "ディスクの空きがありません";
    case FsErrorKind::kQuotaExceeded:
      return "ディスクの使用量の上限（クォータ）を超えています";
    case FsErrorKind::kNameTooLong:
      return "名前かパスが長すぎます";
    case FsErrorKind::kTooManyLinks:
      return "リンクの数が多すぎます";
    case FsErrorKind::kLinkLoop:
      return "シンボリックリンクが多すぎるか、循環しています";
    case FsErrorKind::kIoError:
      return "入出力エラーが起きました";
    case FsErrorKind::kExists:
      return "同じ名前のファイルかフォルダーがすでにあります";
    case FsErrorKind::kBusy:
      return "ほかのプログラムが使用中です";
    case FsErrorKind::kTooManyOpenFiles:
      return "開いているファイルが多すぎます";
    case FsErrorKind::kFileTooLarge:
      return "ファイルが大きすぎます";
    case FsErrorKind::kInvalidName:
      return "ファイル名かフォルダー名の書き方が正しくありません";
    case FsErrorKind::kReadOnlyFile:
      return "読み取り専用のファイルです";
    case FsErrorKind::kInUse:
      // This text alone holds a "。": a cause, then what to do. SharedCauses splits it at that
      // mark. The last sentence has no closing "。" because Because puts the words in parentheses
      // and SharedCauses adds the mark itself.
      return "ほかのプログラムがファイルを使用中です。そのプログラムを閉じてから、もう一度実行して"
             "ください";
    case FsErrorKind::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

// The space between the two characters is part of the text; the run tests look for exactly this
// string as the last thing shown.
const char kFinishedText[] = "終 了";

const char kCutMark[] = "…";

// Slot 0 marks a problem that belongs to no entry, so it gets no heading. A notice with slot 0
// whose file is the base folder becomes "D:\Out\webauto: " and then the reason.
std::string FormatProblem(const Problem& problem) {
  std::string line;
  if (problem.slot > 0) line += EntryHeading(problem.slot, problem.entry);
  if (!problem.file.empty()) line += problem.file + ": ";
  return line + problem.reason;
}

// Tries three sources in turn: the core's words for the kind, the system's message, then the words
// for the status. Callers put the result between a clause and its "。", so it carries its own
// parentheses and no full stop.
std::string Because(const FsResult& result) {
  std::string words;
  // A known kind wins even when the result also has a message, so kAccessDenied always reads
  // "（アクセスする権限がありません）" whatever the system said.
  if (const char* known = KindWords(result.kind)) {
    words = known;
  } else if (!result.message.empty()) {
    // An error the core has no words for: the system's own, with its number.
    words = result.systemCode == 0
                ? result.message
                : "エラー番号 " + std::to_string(result.systemCode) + ": " + result.message;
  } else {
    // Reached only with no known kind and no message, as for kLineTooLong set by status alone.
    words = StatusWords(result.status);
  }
  // With no words there must be no empty "（）"; the caller's sentence then simply ends, as in
  // "フォルダーを作成できません。".
  return words.empty() ? std::string() : "（" + words + "）";
}

// Ends in ": " so that FormatProblem can append the file or the reason directly. Slot 2 with the
// name Sport gives "2番目のフォルダー「Sport」: ".
std::string EntryHeading(int slot, std::string_view shownName) {
  return std::to_string(slot) + "番目のフォルダー「" + std::string(shownName) + "」: ";
}

// kNone yields an empty string, so a name without a fault has no reason to show.
std::string SkipReason(NameFault fault) {
  switch (fault) {
    case NameFault::kUndecodable:
      return "名前を文字に変換できないため、変換しませんでした。";
    case NameFault::kForbiddenChar:
      return "名前にファイル名に使えない文字（\\ / : * ? \" < > |）が含まれているため、"
             "変換しませんでした。";
    case NameFault::kControlChar:
      return "名前に制御文字が含まれているため、変換しませんでした。";
    case NameFault::kDotName:
      return "名前が「.」または「..」のため、変換しませんでした。";
    case NameFault::kReservedName:
      return "名前がWindowsの予約名（CON、PRN、AUX、NUL、CONIN$、CONOUT$、COM1～COM9、LPT1～LPT9、"
             "数字が上付きのCOMとLPT）のため、変換しませんでした。";
    case NameFault::kNone:
      break;
  }
  return "";
}

// Three of the faults share one frame that quotes the value as the list has it. With "7" and
// kOutsideList it reads "親フォルダーの指定（oya=7）が一覧のフォルダーを指していないため、最上位に作成しました。", so each `words` must
// start with its particle and fit before "ため".
std::string MovedToTop(std::string_view parentAsWritten, ParentLinkFault why) {
  const char* words = "";
  switch (why) {
    case ParentLinkFault::kOutsideList:
      words = "が一覧のフォルダーを指していない";
      break;
    case ParentLinkFault::kParentNotConverted:
      words = "の指すフォルダーが変換されない";
      break;
    case ParentLinkFault::kCycle:
      words = "が循環している";
      break;
    case ParentLinkFault::kNoParentLine:
      // Returns at once because there is no written value to quote in the shared frame.
      return "親フォルダーの指定（oya=の行）がないため、最上位に作成しました。";
  }
  return "親フォルダーの指定（oya=" + std::string(parentAsWritten) + "）" + words +
         "ため、最上位に作成しました。";
}

// The name comes from the front end's terms and becomes the subject of the sentence, so a term has
// to be a bare noun without a particle or full stop.
std::string FolderNotGiven(FolderField field, const FrontEndTerms& terms) {
  return FieldName(field, terms) + "が指定されていません。";
}

std::string FolderNotAbsolute(FolderField field, const FrontEndTerms& terms) {
  return FieldName(field, terms) +
         "は絶対パス（ドライブ名から始まる完全なパス）で指定してください。";
}

std::string ListMissing(const FrontEndTerms& terms) {
  return "フォルダー一覧が見つかりません。" + terms.webAutoFolder + "を確かめてください。";
}

std::string ListUnreadable(const FsResult& result) {
  return "フォルダー一覧を読み込めません" + Because(result) + "。";
}

std::string FolderNotMade(const FsResult& result) {
  return "フォルダーを作成できません" + Because(result) + "。";
}

// The std::string around the literal is needed: ItemLeftWords returns a const char*, and two such
// pointers cannot be joined with +.
std::string BookmarkMissing(ItemLeft left, bool dryRun) {
  return std::string("ブックマークファイルが見つかりません。") + ItemLeftWords(left, dryRun);
}

// ItemLeftWords is a whole sentence, so the cause has to be closed with "。" before it.
std::string BookmarkNotOpened(const FsResult& result, ItemLeft left, bool dryRun) {
  return "ブックマークファイルを開けません" + Because(result) + "。" + ItemLeftWords(left, dryRun);
}

std::string BookmarkUnreadable(const FsResult& result, ItemLeft left, bool dryRun) {
  return "ブックマークファイルを読み込めません" + Because(result) + "。" +
         ItemLeftWords(left, dryRun);
}

std::string ItemNotCreated(const FsResult& result, ItemLeft left, bool dryRun) {
  return "Item.datを作成できません" + Because(result) + "。" + ItemLeftWords(left, dryRun);
}

std::string ItemNotWritten(const FsResult& result, ItemLeft left, bool dryRun) {
  return "Item.datを書き込めません" + Because(result) + "。" + ItemLeftWords(left, dryRun);
}

std::string ParentFolderFailed() {
  return "親フォルダーを作成できなかったため、変換しませんでした。";
}

std::string OutOfMemory(ItemLeft left, bool dryRun) {
  return std::string("メモリが足りないため、変換できませんでした。") + ItemLeftWords(left, dryRun);
}

// `notRead` must not be negative, since the cast to unsigned would turn it into a huge number.
// 1234 is shown as "1,234".
std::string OverHundred(int notRead) {
  return "フォルダーが100個を超えています。101個目以降の" +
         GroupedCount(static_cast<std::uint64_t>(notRead)) + "個は変換しませんでした。";
}

std::string ExportPathNotAbsolute() {
  return "書き出すファイルは絶対パス（ドライブ名から始まる完全なパス）で指定してください。";
}

std::string ExportNotCreated(const FsResult& result) {
  return "書き出すファイルを作成できません" + Because(result) + "。";
}

// The closing sentence is unconditional, so this text fits only a failure that has left an earlier
// file as it was.
std::string ExportNotWritten(const FsResult& result) {
  return "書き出すファイルを書き込めません" + Because(result) + "。以前のファイルはそのままです。";
}

// The literal stops in mid-sentence on purpose: Exported supplies the verb and the "。", and so the
// tense of a dry run.
std::string ExportBookmarkMissing(bool dryRun) {
  return std::string("ブックマークファイルが見つかりません。空のフォルダーとして") +
         Exported(dryRun);
}

std::string ExportBookmarkNotOpened(const FsResult& result, bool dryRun) {
  return "ブックマークファイルを開けません" + Because(result) + "。空のフォルダーとして" +
         Exported(dryRun);
}

std::string ExportBookmarkUnreadable(const FsResult& result, bool dryRun) {
  return "ブックマークファイルを読み込めません" + Because(result) + "。読み込めたところまでを" +
         Exported(dryRun);
}

std::string ExportOutOfMemory() {
  return "メモリが足りないため、このフォルダーのブックマークを最後まで書き出せませんでした。";
}

std::string ExportReplacedText(bool dryRun) {
  return std::string(
             "タイトルかアドレスに文字に変換できないバイトがあったため、置換文字（U+FFFD）に"
             "置き換えて") +
         Exported(dryRun);
}

std::string UnknownEncoding(std::string_view name) {
  return "文字コード「" + std::string(name) + "」は使えません。";
}

std::string FolderIsAFile() { return "フォルダーではなくファイルです。"; }

namespace {

// What follows the first sentence of a notice that the names' encoding is
// likely wrong.
std::string EncodingAdvice(const FrontEndTerms& terms) {
  // `encodingFix` ends the notice as it stands, so the front end's term must bring its own
  // punctuation.
  return "名前の文字コードの指定が違うようです。WebAutoのデータはふつう" +
         std::string(UsualEncodingName(kWebAutoCodePage)) + "です。" + terms.encodingFix;
}

// The count of a text, grouped by thousands.
std::string Count(int count) { return GroupedCount(static_cast<std::uint64_t>(count)); }

}  // namespace

std::string NoNameDecoded(const FrontEndTerms& terms) {
  return "どのフォルダー名も文字に変換できませんでした。" + EncodingAdvice(terms);
}

// The text gives the total before the refused, the reverse of the parameters: refused 2 of names 3
// reads "フォルダー名3個のうち2個が".
std::string NamesLikelyMisread(int refused, int names, const FrontEndTerms& terms) {
  return "フォルダー名" + Count(names) + "個のうち" + Count(refused) +
         "個が、文字に変換できないか、変換すると制御文字を含むため、変換しませんでした。" +
         EncodingAdvice(terms);
}

// `count` is the number of all leftovers, while `shown` may hold just the first of them, so
// `count` must be at least the size of `shown`.
std::string LeftoverFolders(int count, const std::vector<std::string>& shown,
                            const FrontEndTerms& terms) {
  // Each path on a line of its own, indented, so none is broken in the
  // middle of a name and the advice stands apart.
  std::string text = "今回の変換にない番号付きのフォルダーが" + Count(count) +
                     "個あります（以前の変換の残りと思われます。削除も移動もしていません）:";
  // Paths go in as given, so they must already be printable; a raw line break would split a path
  // over two lines. The tests expect a tab to arrive here spelled "\x09".
  for (const std::string& path : shown) text += "\n  " + path;
  // The rest is derived, not passed in: 3002 leftovers with 20 shown give "ほか2,982個". When all are
  // shown the rest is 0 and the line is dropped.
  const int rest = count - static_cast<int>(shown.size());
  if (rest > 0) text += "\n  ほか" + Count(rest) + "個";
  return text +
         "\nこのツリーを読むプログラムには、同じブックマークが重ねて表示されることがあります。"
         "空の" +
         terms.outputFolder +
         "を指定するか、古いwebautoフォルダーを削除してから、もう一度実行してください。";
}

// Says that it is unknown whether leftovers exist, not that there are none, because a listing may
// fail after some items were already read.
std::string FolderNotListed(const FsResult& result) {
  return "フォルダーの中を調べられません" + Because(result) +
         "。以前の変換の残りのフォルダーがあるかどうかは分かりません。";
}

// Works on the decimal digits from the left and needs no locale, so the separator is the same on
// every system.
std::string GroupedCount(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits from it to the end are a multiple of three. For
    // 1234567 that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567. The test of i
    // keeps 123 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

namespace {

// The parts of a summary after its first sentence, "、" between them: each
// only when its count is not 0.
class SummaryParts {
 public:
  // A zero count returns before the separator is added, so skipped parts leave no stray "、".
  // Counts must not be negative, because Count casts them to unsigned. `after` follows the unit
  // and serves for a remark in parentheses.
  void Add(const std::string& what, int count, const char* unit, const std::string& after = "") {
    if (count == 0) return;
    if (!text_.empty()) text_ += "、";
    text_ += what + Count(count) + unit + after;
  }
  // The parts as one sentence; empty when there are none.
  std::string Sentence() const { return text_.empty() ? text_ : text_ + "。"; }

 private:
  // Being empty is the sign that no part was added; both the separator in Add and the full stop in
  // Sentence depend on it.
  std::string text_;
};

// The system causes a summary tells once when several entries failed for
// them, each with what to do; none when the cause's words end with it (after
// their first "。").
struct CauseAdvice {
  // Compared with a problem's `cause`, and also the key for the words from KindWords.
  FsErrorKind kind;
  // Null means that the advice is the second sentence of the cause's own words.
  const char* advice;
};
// The order here is the order of the sentences in the summary. Every kind listed must have words
// in KindWords, since SharedCauses builds a std::string from them without a null check. Kinds with
// equal advice are still counted apart: one full disk and one exceeded quota reach two in neither
// row.
const CauseAdvice kCauseAdvice[] = {
    {FsErrorKind::kDiskFull, "空きを作ってから、もう一度実行してください。"},
    {FsErrorKind::kQuotaExceeded, "空きを作ってから、もう一度実行してください。"},
    {FsErrorKind::kReadOnly, "書き込める場所を指定して、もう一度実行してください。"},
    {FsErrorKind::kReadOnlyFile, "読み取り専用を解除してから、もう一度実行してください。"},
    {FsErrorKind::kAccessDenied, "アクセスする権限を確かめてから、もう一度実行してください。"},
    {FsErrorKind::kInUse, nullptr},
    {FsErrorKind::kBusy, "使っているプログラムを閉じてから、もう一度実行してください。"},
};

// For each cause of kCauseAdvice that at least two entries' failures share,
// the cause once with their count and what to do.
std::string SharedCauses(const RunReport& report) {
  std::string text;
  for (const CauseAdvice& cause : kCauseAdvice) {
    int entries = 0;
    for (const Problem& problem : report.problems) {
      // Slot 0 leaves out problems of the whole run, and `failure` leaves out notices. It is
      // problems that are counted, so the number equals the entries as long as an entry adds one
      // failure per cause.
      if (problem.slot > 0 && problem.failure && problem.cause == cause.kind) ++entries;
    }
    // A cause met once is already told in full by that entry's own problem.
    if (entries < 2) continue;
    std::string words = KindWords(cause.kind);
    std::string advice = cause.advice != nullptr ? cause.advice : "";
    if (const std::size_t stop = words.find("。"); stop != std::string::npos) {
      // For kInUse this takes the sentence after the first "。" and closes it. It must come before
      // the resize, which cuts that sentence off. The mark is several bytes long, hence its size
      // instead of 1.
      advice = words.substr(stop + std::string_view("。").size()) + "。";
      words.resize(stop);
    }
    // Each cause adds complete sentences, so the result can follow SummaryParts::Sentence
    // directly, and is empty when no cause is shared.
    text += Count(entries) + "個のフォルダーが同じ理由（" + words + "）で失敗しました。" + advice;
  }
  return text;
}

// Bookmarks go straight to GroupedCount so that a large total does not pass through Count's int.
std::string FoldersAndBookmarks(const RunCounts& counts) {
  return "フォルダー" + Count(counts.folders) + "個、ブックマーク" +
         GroupedCount(counts.bookmarks) + "件";
}

}  // namespace

// Builds the text in a fixed order: what was converted, the non-zero other counts, then the shared
// causes. Both modes use the same pieces, and a dry run differs in verb forms, title and a last
// sentence.
std::string RunSummary(const RunReport& report, bool dryRun) {
  const RunCounts& counts = report.counts;
  const std::string made = dryRun ? "作成する" : "作成した";
  SummaryParts others;
  // `foldersOnly` is a part of `failed`, not an addition to it: failed 3 with foldersOnly 1 reads
  // "3個（うちフォルダーだけを作成したもの1個）".
  others.Add("変換できなかったフォルダー", counts.failed, "個",
             counts.foldersOnly == 0
                 ? std::string()
                 : "（うちフォルダーだけを" + made + "もの" + Count(counts.foldersOnly) + "個）");
  others.Add("名前のため変換しなかったフォルダー", counts.skipped, "個");
  others.Add("101個目以降で変換しなかったフォルダー", counts.notRead, "個");
  others.Add("お知らせ", counts.notices, "件");
  // The stem "書き込" is common to both modes; only the ending changes, "む" for a dry run and "んだ"
  // for a real one.
  const std::string converted = "Item.datを書き込" + std::string(dryRun ? "む" : "んだ") +
                                FoldersAndBookmarks(counts) + "。" + others.Sentence() +
                                SharedCauses(report);
  if (!dryRun) return "変換の結果: " + converted;
  return "変換の結果（試し実行）: " + converted +
         "試し実行のため、フォルダーもファイルも作成・書き込みしていません。";
}

// Shown in place of kStandardOutputName, the value that marks standard output in `exportedFile`.
const char kStandardOutputWords[] = "標準出力";

std::string ExportSummary(const RunReport& report, bool dryRun) {
  const RunCounts& counts = report.counts;
  // A path is set off from the particle after it; standard output is words.
  const std::string file = report.exportedFile == kStandardOutputName
                               ? std::string(kStandardOutputWords)
                               : "「" + report.exportedFile + "」";
  SummaryParts parts;
  parts.Add("ブックマークファイルが見つからないか開けなかったフォルダー", counts.foldersOnly, "個");
  // `failed` includes the folders of the line above, so they are taken off to avoid telling them
  // twice: failed 5 with foldersOnly 2 gives 2 and 3. `failed` must therefore not be below
  // `foldersOnly`.
  parts.Add("ブックマークを最後まで書き出せなかったフォルダー", counts.failed - counts.foldersOnly,
            "個");
  parts.Add("名前のため書き出さなかったフォルダー", counts.skipped, "個");
  parts.Add("101個目以降で書き出さなかったフォルダー", counts.notRead, "個");
  parts.Add("お知らせ", counts.notices, "件");
  const std::string others = parts.Sentence() + SharedCauses(report);
  const std::string contents = FoldersAndBookmarks(counts);
  // Handled before the check for an empty `exportedFile`, which therefore speaks of real exports
  // only.
  if (dryRun) {
    return "書き出しの結果（試し実行）: " + file + "に書き出すのは" + contents + "です。" + others +
           "試し実行のため、ファイルは作成・書き込みしていません。";
  }
  // An empty name means that no file was written, so the folder and bookmark totals are left out,
  // while the other counts and shared causes are still told.
  if (report.exportedFile.empty()) {
    return "書き出しの結果: ファイルを書き込めなかったため、何も書き出していません。" + others;
  }
  return "書き出しの結果: " + file + "に" + contents + "を書き出しました。" + others;
}

std::string ExportTargetIsWebAutoData() {
  return "WebAutoのデータ（フォルダー一覧かブックマークファイル）です。書き出すとデータが"
         "置き換わるため、書き出しませんでした。別のファイル名を指定してください。";
}

std::string ExportTargetNotChecked(const FsResult& result) {
  return "WebAutoのデータでないことを確かめられません" + Because(result) +
         "。データを守るため、書き出しませんでした。";
}

std::string ExportTargetIsStream() {
  return "名前に「:」があるため、ファイルのストリームを指しています。ストリームには書き出せない"
         "ため、書き出しませんでした。別のファイル名を指定してください。";
}

// Every kind but kFolder gets the words for special files, so a caller must not pass the kind of a
// regular file.
std::string ExportTargetNotAFile(NodeKind kind) {
  const char* what = kind == NodeKind::kFolder
                         ? "フォルダーです"
                         : "通常のファイルではありません（FIFO、ソケット、デバイスなど）";
  return std::string(what) +
         "。書き出すのは通常のファイルだけのため、書き出しませんでした。別のファイル名を指定して"
         "ください。";
}

std::string ExportTargetLeadsNowhere() {
  return "リンクの先にファイルがありません。書き出しませんでした。別のファイル名を指定してください"
         "。";
}

std::string ExportTargetBadName(const FsResult& result) {
  return "この名前のファイルは作れません" + Because(result) +
         "。書き出しませんでした。別のファイル名を指定してください。";
}

std::string ExportTargetNamedAsWebAutoData() {
  return "WebAutoのフォルダーの中で、フォルダー一覧（webauto.wfd）かブックマークファイル（.wdt）"
         "になる名前です。WebAutoのデータを守るため、書き出しませんでした。別のファイル名を指定して"
         "ください。";
}

std::string ExportTargetInWebAutoFolder() {
  return "WebAutoのフォルダーの中の、書き出したブックマークのHTMLファイルではないファイルです。"
         "WebAutoのデータを守るため、書き出しませんでした。別のフォルダーを指定してください。";
}

std::string ExportStandardOutputNotWritten(const FsResult& result) {
  return "標準出力に書き込めません" + Because(result) + "。";
}

// A missing optional means that side has no such line; an empty string is a line that is there and
// blank, shown as "「」". The caller should give at least one of the two, or the text denies the
// line on both sides.
std::string ItemDiffers(std::uint64_t line, const std::optional<std::string>& onDisk,
                        const std::optional<std::string>& wouldWrite, std::uint64_t differing) {
  std::string text =
      "Item.datが今の変換の結果と違います。最初に違うのは" + GroupedCount(line) + "行目で、";
  text += onDisk ? "Item.datでは「" + *onDisk + (wouldWrite ? "」、" : "」で、")
                 : std::string("Item.datにはこの行がなく、");
  text += wouldWrite ? "変換の結果では「" + *wouldWrite + "」です。"
                     : std::string("変換の結果にはこの行がありません。");
  return text + "違う行は全部で" + GroupedCount(differing) + "行です。";
}

// The count is of the bookmarks the conversion would write, as there is nothing on disk to count.
std::string ItemFolderMissing(std::uint64_t bookmarks) {
  return "Item.datを入れるフォルダーがありません（変換の結果のブックマークは" +
         GroupedCount(bookmarks) + "件）。";
}

std::string ItemMissing(std::uint64_t bookmarks) {
  return "Item.datがありません（変換の結果のブックマークは" + GroupedCount(bookmarks) + "件）。";
}

std::string ItemUnreadable(const FsResult& result) {
  return "Item.datを読み込めません" + Because(result) + "。照合できませんでした。";
}

std::string VerificationSummary(const VerificationCounts& counts) {
  std::string others;
  // Does the job of SummaryParts::Add for parts that carry two numbers. The part's text is built
  // before the call, so `any` decides only whether it is kept.
  auto add = [&others](const std::string& part, bool any) {
    if (!any) return;
    if (!others.empty()) others += "、";
    others += part;
  };
  add("一致しなかったフォルダー" + Count(counts.differing) + "個（ブックマーク" +
          GroupedCount(counts.differingBookmarks) + "件）",
      counts.differing > 0);
  // Two counts are told as one, since a missing folder and a missing Item.dat share a phrase and a
  // bookmark total.
  const int missing = counts.folderMissing + counts.itemMissing;
  add("フォルダーかItem.datがないもの" + Count(missing) + "個（ブックマーク" +
          GroupedCount(counts.missingBookmarks) + "件）",
      missing > 0);
  // Files that could not be read and entries not compared for another reason are added up here;
  // neither says whether the contents match.
  const int notCompared = counts.unreadable + counts.notCompared;
  add("照合できなかったフォルダー" + Count(notCompared) + "個", notCompared > 0);
  add("お知らせ" + Count(counts.notices) + "件", counts.notices > 0);
  // The identical counts are told even when they are 0. The full stop is added only when there are
  // other parts, so no lone "。" is left.
  return "照合の結果: 今の変換の結果と一致したフォルダー" + Count(counts.identical) +
         "個、ブックマーク" + GroupedCount(counts.identicalBookmarks) + "件。" +
         (others.empty() ? others : others + "。");
}

// Claims that everything matches without looking at the other counts, so the caller must choose it
// only when nothing differed, was missing or went uncompared.
std::string VerificationAllIdentical(const VerificationCounts& counts) {
  return "保存場所のItem.datはすべて今の変換の結果と一致しています（フォルダー" +
         Count(counts.identical) + "個、ブックマーク" + GroupedCount(counts.identicalBookmarks) +
         "件）。";
}

}  // namespace vellport::text
