// The words of every text of the run and the export (see problem_text.h).
#include "conversion/problem_text.h"

namespace vellport::text {

namespace {

const char* FieldName(FolderField field) {
  return field == FolderField::kWebAuto ? "WebAutoの場所" : "保存場所";
}

// The core's words for a status that carries no message of its own.
const char* StatusWords(FsStatus status) {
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
      return "ほかのプログラムがファイルを使用中です。そのプログラムを閉じてから、もう一度実行して"
             "ください";
    case FsErrorKind::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

const char kFinishedText[] = "終 了";

const char kCutMark[] = "…";

std::string FormatProblem(const Problem& problem) {
  std::string line;
  if (problem.slot > 0) line += EntryHeading(problem.slot, problem.entry);
  if (!problem.file.empty()) line += problem.file + ": ";
  return line + problem.reason;
}

std::string Because(const FsResult& result) {
  std::string words;
  if (const char* known = KindWords(result.kind)) {
    words = known;
  } else if (!result.message.empty()) {
    // An error the core has no words for: the system's own, with its number.
    words = result.systemCode == 0
                ? result.message
                : "エラー番号 " + std::to_string(result.systemCode) + ": " + result.message;
  } else {
    words = StatusWords(result.status);
  }
  return words.empty() ? std::string() : "（" + words + "）";
}

std::string EntryHeading(int slot, std::string_view shownName) {
  return std::to_string(slot) + "番目のフォルダー「" + std::string(shownName) + "」: ";
}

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
      return "親フォルダーの指定（oya=の行）がないため、最上位に作成しました。";
  }
  return "親フォルダーの指定（oya=" + std::string(parentAsWritten) + "）" + words +
         "ため、最上位に作成しました。";
}

std::string FolderNotGiven(FolderField field) {
  return std::string(FieldName(field)) + "が指定されていません。";
}

std::string FolderNotAbsolute(FolderField field) {
  return std::string(FieldName(field)) +
         "は絶対パス（ドライブ名から始まる完全なパス）で指定してください。";
}

std::string ListMissing() {
  return "フォルダー一覧が見つかりません。WebAutoの場所を確かめてください。";
}

std::string ListUnreadable(const FsResult& result) {
  return "フォルダー一覧を読み込めません" + Because(result) + "。";
}

std::string FolderNotMade(const FsResult& result) {
  return "フォルダーを作成できません" + Because(result) + "。";
}

std::string BookmarkMissing() {
  return "ブックマークファイルが見つかりません。フォルダーだけを作成しました。";
}

std::string BookmarkNotOpened(const FsResult& result) {
  return "ブックマークファイルを開けません" + Because(result) + "。フォルダーだけを作成しました。";
}

std::string BookmarkUnreadable(const FsResult& result) {
  return "ブックマークファイルを読み込めません" + Because(result) +
         "。Item.datは書き換えていません。";
}

std::string ItemNotCreated(const FsResult& result) {
  return "Item.datを作成できません" + Because(result) + "。";
}

std::string ItemNotWritten(const FsResult& result) {
  return "Item.datを書き込めません" + Because(result) + "。以前のItem.datはそのままです。";
}

std::string ParentFolderFailed() {
  return "親フォルダーを作成できなかったため、変換しませんでした。";
}

std::string OutOfMemory() {
  return "メモリが足りないため、変換できませんでした。以前のItem.datはそのままです。";
}

std::string OverHundred(int notRead) {
  return "フォルダーが100個を超えています。101個目以降の" + std::to_string(notRead) +
         "個は変換しませんでした。";
}

std::string ExportPathNotAbsolute() {
  return "書き出すファイルは絶対パス（ドライブ名から始まる完全なパス）で指定してください。";
}

std::string ExportNotCreated(const FsResult& result) {
  return "書き出すファイルを作成できません" + Because(result) + "。";
}

std::string ExportNotWritten(const FsResult& result) {
  return "書き出すファイルを書き込めません" + Because(result) + "。以前のファイルはそのままです。";
}

std::string ExportBookmarkMissing() {
  return "ブックマークファイルが見つかりません。空のフォルダーとして書き出しました。";
}

std::string ExportBookmarkNotOpened(const FsResult& result) {
  return "ブックマークファイルを開けません" + Because(result) +
         "。空のフォルダーとして書き出しました。";
}

std::string ExportBookmarkUnreadable(const FsResult& result) {
  return "ブックマークファイルを読み込めません" + Because(result) +
         "。読み込めたところまでを書き出しました。";
}

std::string ExportOutOfMemory() {
  return "メモリが足りないため、このフォルダーのブックマークを最後まで書き出せませんでした。";
}

std::string ExportReplacedText() {
  return "タイトルかアドレスに文字に変換できないバイトがあったため、置換文字（U+FFFD）に"
         "置き換えて書き出しました。";
}

std::string UnknownEncoding(std::string_view name) {
  return "文字コード「" + std::string(name) + "」は使えません。";
}

std::string FolderIsAFile() { return "フォルダーではなくファイルです。"; }

std::string NoNameDecoded() {
  return "どのフォルダー名も文字に変換できませんでした。名前の文字コードの指定が違うようです。"
         "WebAutoのデータはふつうCP932です。";
}

std::string LeftoverFolders(int count, const std::vector<std::string>& shown) {
  std::string text = "今回の変換にない番号付きのフォルダーが" + std::to_string(count) +
                     "個あります（以前の変換の残りと思われます。削除も移動もしていません）: ";
  for (const std::string& path : shown) text += "「" + path + "」";
  const int rest = count - static_cast<int>(shown.size());
  if (rest > 0) text += "ほか" + std::to_string(rest) + "個";
  return text +
         "。このツリーを読むプログラムには、同じブックマークが重ねて表示されることがあります。"
         "空の保存場所を選ぶか、古いwebautoフォルダーを削除してから、もう一度実行してください。";
}

std::string FolderNotListed(const FsResult& result) {
  return "フォルダーの中を調べられません" + Because(result) +
         "。以前の変換の残りのフォルダーがあるかどうかは分かりません。";
}

namespace {

// The words of the counts after the first sentence of a summary.
struct CountWords {
  const char* failed;
  const char* skipped;
  const char* notRead;
};

// The counts of entries not converted and of notices, each only when there
// are any, as one sentence; empty when there are none.
std::string OtherCounts(const RunCounts& counts, const CountWords& words) {
  std::string text;
  auto add = [&text](const char* what, int count, const char* unit) {
    if (count == 0) return;
    if (!text.empty()) text += "、";
    text += what + std::to_string(count) + unit;
  };
  add(words.failed, counts.failed, "個");
  add(words.skipped, counts.skipped, "個");
  add(words.notRead, counts.notRead, "個");
  add("お知らせ", counts.notices, "件");
  return text.empty() ? text : text + "。";
}

std::string FoldersAndBookmarks(const RunCounts& counts) {
  return "フォルダー" + std::to_string(counts.folders) + "個、ブックマーク" +
         std::to_string(counts.bookmarks) + "件";
}

}  // namespace

std::string RunSummary(const RunReport& report, bool dryRun) {
  const RunCounts& counts = report.counts;
  const std::string others =
      OtherCounts(counts, {"変換できなかったフォルダー", "名前のため変換しなかったフォルダー",
                           "101個目以降で変換しなかったフォルダー"});
  const std::string converted =
      "Item.datを書き込" + std::string(dryRun ? "む" : "んだ") + FoldersAndBookmarks(counts) + "。";
  if (!dryRun) return "変換の結果: " + converted + others;
  return "変換の結果（試し実行）: " + converted + others +
         "試し実行のため、フォルダーもファイルも作成・書き込みしていません。";
}

const char kStandardOutputWords[] = "標準出力";

std::string ExportSummary(const RunReport& report, bool dryRun) {
  const std::string file =
      report.exportedFile == kStandardOutputName ? kStandardOutputWords : report.exportedFile;
  const std::string others =
      OtherCounts(report.counts, {"ブックマークを最後まで書き出せなかったフォルダー",
                                  "名前のため書き出さなかったフォルダー",
                                  "101個目以降で書き出さなかったフォルダー"});
  const std::string contents = FoldersAndBookmarks(report.counts);
  if (dryRun) {
    return "書き出しの結果（試し実行）: " + file + "に書き出すのは" + contents + "です。" + others +
           "試し実行のため、ファイルは作成・書き込みしていません。";
  }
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

std::string ItemDiffers(std::uint64_t line, const std::optional<std::string>& onDisk,
                        const std::optional<std::string>& wouldWrite, std::uint64_t differing) {
  std::string text =
      "Item.datが今の変換の結果と違います。最初に違うのは" + std::to_string(line) + "行目で、";
  text += onDisk ? "Item.datでは「" + *onDisk + (wouldWrite ? "」、" : "」で、")
                 : std::string("Item.datにはこの行がなく、");
  text += wouldWrite ? "変換の結果では「" + *wouldWrite + "」です。"
                     : std::string("変換の結果にはこの行がありません。");
  return text + "違う行は全部で" + std::to_string(differing) + "行です。";
}

std::string ItemFolderMissing(std::uint64_t bookmarks) {
  return "Item.datを入れるフォルダーがありません（変換の結果のブックマークは" +
         std::to_string(bookmarks) + "件）。";
}

std::string ItemMissing(std::uint64_t bookmarks) {
  return "Item.datがありません（変換の結果のブックマークは" + std::to_string(bookmarks) + "件）。";
}

std::string ItemUnreadable(const FsResult& result) {
  return "Item.datを読み込めません" + Because(result) + "。照合できませんでした。";
}

std::string VerificationSummary(const VerificationCounts& counts) {
  std::string others;
  auto add = [&others](const std::string& part, bool any) {
    if (!any) return;
    if (!others.empty()) others += "、";
    others += part;
  };
  add("一致しなかったフォルダー" + std::to_string(counts.differing) + "個（ブックマーク" +
          std::to_string(counts.differingBookmarks) + "件）",
      counts.differing > 0);
  const int missing = counts.folderMissing + counts.itemMissing;
  add("フォルダーかItem.datがないもの" + std::to_string(missing) + "個（ブックマーク" +
          std::to_string(counts.missingBookmarks) + "件）",
      missing > 0);
  const int notCompared = counts.unreadable + counts.notCompared;
  add("照合できなかったフォルダー" + std::to_string(notCompared) + "個", notCompared > 0);
  add("お知らせ" + std::to_string(counts.notices) + "件", counts.notices > 0);
  return "照合の結果: 今の変換の結果と一致したフォルダー" + std::to_string(counts.identical) +
         "個、ブックマーク" + std::to_string(counts.identicalBookmarks) + "件。" +
         (others.empty() ? others : others + "。");
}

std::string VerificationAllIdentical(const VerificationCounts& counts) {
  return "保存場所のItem.datはすべて今の変換の結果と一致しています（フォルダー" +
         std::to_string(counts.identical) + "個、ブックマーク" +
         std::to_string(counts.identicalBookmarks) + "件）。";
}

}  // namespace vellport::text
