// The conversion run (see conversion_run.h): the folder list is read, the base
// folder made, and each entry's bookmark file turned into its "Item.dat".
#include "conversion/conversion_run.h"

#include <algorithm>
#include <cstdio>

#include "common/routines.h"

namespace vellport {

bool RunReport::AnyFailure() const {
  return !started ||
         std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return p.failure; });
}

namespace {

// The OS's description of a failure, in brackets, or nothing.
std::string Because(const FsResult& result) {
  return result.message.empty() ? std::string() : "（" + result.message + "）";
}

// An entry name made safe to show: control characters and bytes that are not
// text appear as \xNN.
std::string ShownName(const FolderEntry& entry) {
  std::string shown;
  for (std::size_t i = 0; i < entry.Name.size(); ++i) {
    const auto b = static_cast<unsigned char>(entry.Name[i]);
    const bool c1Control = !entry.Undecodable && b == 0xC2 && i + 1 < entry.Name.size() &&
                           static_cast<unsigned char>(entry.Name[i + 1]) <= 0x9F;
    if (b < 0x20 || b == 0x7F || (entry.Undecodable && b >= 0x80) || c1Control) {
      const int count = c1Control ? 2 : 1;
      for (int k = 0; k < count; ++k) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(entry.Name[i + k]));
        shown += hex;
      }
      i += count - 1;
    } else {
      shown += entry.Name[i];
    }
  }
  return shown;
}

const char* SkipReason(NameFault fault) {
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
      return "名前がWindowsの予約名（CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9）のため、"
             "変換しませんでした。";
    case NameFault::kNone:
      break;
  }
  return "";
}

// Why entry k was placed at the top level although its parent was not -1.
std::string MovedReason(const EntryTable& table, int16_t n,
                        const std::array<bool, kMaxEntries + 1>& usable, int16_t k) {
  const int16_t p = table[k].Parent;
  const std::string link = "親フォルダーの指定（oya=" + std::to_string(p) + "）";
  const char* why = p < 1 || p > n ? "が一覧のフォルダーを指していない"
                    : !usable[p]   ? "の指すフォルダーが変換されない"
                                   : "が循環している";
  return link + why + "ため、最上位に作成しました。";
}

// Refuses a folder path that is empty or not absolute; otherwise ends it with
// the separator.
bool PrepareFolder(std::string& folder, char sep, const char* what, RunReport& report) {
  if (folder.empty()) {
    report.problems.push_back({0, "", "", std::string(what) + "が指定されていません。"});
    return false;
  }
  if (RootLength(folder, sep) == 0) {
    report.problems.push_back(
        {0, "", folder,
         std::string(what) + "は絶対パス（ドライブ名から始まる完全なパス）で指定してください。"});
    return false;
  }
  if (folder.back() != sep) folder += sep;
  return true;
}

// Copies the bookmarks of one bookmark file into its item file: a bookmark is
// written when the next title line or the end of the file is reached, under
// the current title, if it has an address.
ReadStatus ConvertBookmarks(LineReader& bookmarks, LineWriter& items) {
  std::string title;
  std::string address;
  std::string line;
  ReadStatus status;
  std::string item;  // reused, so a long file costs no allocation per bookmark
  auto writeItem = [&] {
    if (address.empty()) return;
    item.assign(title).append(1, '\t').append(address);
    items.WriteLine(item);
  };
  while ((status = bookmarks.ReadLine(line)) == ReadStatus::kLine) {
    if (MatchKey(line, "name=")) {
      writeItem();
      title.swap(line);
      address.clear();
    } else if (MatchKey(line, "URL=")) {
      address.swap(line);
    }
  }
  if (status == ReadStatus::kEnd) writeItem();
  return status;
}

}  // namespace

RunReport RunConversion(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                        const std::string& inputFolder, const std::string& outputFolder,
                        ProgressSink& progress) {
  RunReport report;
  const char sep = fs.Separator();
  std::string in = inputFolder;
  std::string out = outputFolder;
  if (!PrepareFolder(in, sep, "WebAutoの場所", report) ||
      !PrepareFolder(out, sep, "保存場所", report)) {
    return report;
  }

  const std::string listPath = in + "webauto.wfd";
  const FolderListRead list = ReadFolderList(fs, table, listPath, decoder);
  if (!list.ok) {
    const bool missing = list.error.status == FsStatus::kNotFound;
    report.problems.push_back(
        {0, "", listPath,
         missing ? "フォルダー一覧が見つかりません。WebAutoの場所を確かめてください。"
                 : "フォルダー一覧を読み込めません" + Because(list.error) + "。"});
    return report;
  }

  const std::string base = out + "webauto";
  std::string level;
  if (FsResult made = MakeFolderPath(fs, base, &level); !made.ok()) {
    report.problems.push_back({0, "", level, "フォルダーを作成できません" + Because(made) + "。"});
    return report;
  }
  report.started = true;

  const int16_t n = list.count;
  std::array<bool, kMaxEntries + 1> usable{};
  for (int16_t k = 1; k <= n; ++k) {
    const NameFault fault = CheckEntryName(table[k]);
    usable[k] = fault == NameFault::kNone;
    if (!usable[k]) report.problems.push_back({k, ShownName(table[k]), "", SkipReason(fault)});
  }
  const ParentLinks links = ResolveParents(table, n, usable);
  for (int16_t k = 1; k <= n; ++k) {
    if (!links.movedToTop[k]) continue;
    report.problems.push_back({k, table[k].Name, "", MovedReason(table, n, usable, k), false});
  }
  if (list.notRead > 0) {
    report.problems.push_back({0, "", listPath,
                               "フォルダーが100個を超えています。101個目以降の" +
                                   std::to_string(list.notRead) + "個は変換しませんでした。"});
  }

  std::array<bool, kMaxEntries + 1> folderFailed{};
  for (int16_t k = 1; k <= n; ++k) {
    if (!usable[k]) continue;
    const FolderEntry& entry = table[k];
    bool underFailed = false;
    for (int16_t j = links.parent[k]; j > 0 && !underFailed; j = links.parent[j]) {
      underFailed = folderFailed[j];
    }
    if (underFailed) {
      folderFailed[k] = true;
      report.problems.push_back(
          {k, entry.Name, "", "親フォルダーを作成できなかったため、変換しませんでした。"});
      continue;
    }

    progress.Show(entry.Name);
    const std::string folder = base + EntryFolderPath(table, links, k, sep);
    const std::string bookmarkPath = in + entry.Name + ".wdt";
    std::unique_ptr<LineReader> bookmarks;
    const FsResult opened = fs.OpenForRead(bookmarkPath, bookmarks);

    if (FsResult made = MakeFolderPath(fs, folder, &level); !made.ok()) {
      folderFailed[k] = true;
      report.problems.push_back(
          {k, entry.Name, level, "フォルダーを作成できません" + Because(made) + "。"});
      continue;
    }
    if (!opened.ok()) {
      report.problems.push_back(
          {k, entry.Name, bookmarkPath,
           opened.status == FsStatus::kNotFound
               ? "ブックマークファイルが見つかりません。フォルダーだけを作成しました。"
               : "ブックマークファイルを開けません" + Because(opened) +
                     "。フォルダーだけを作成しました。"});
      continue;
    }

    const std::string itemPath = folder + sep + "Item.dat";
    std::unique_ptr<LineWriter> items;
    if (FsResult created = fs.CreateForWrite(itemPath, items); !created.ok()) {
      report.problems.push_back(
          {k, entry.Name, itemPath, "Item.datを作成できません" + Because(created) + "。"});
      continue;
    }
    if (ConvertBookmarks(*bookmarks, *items) == ReadStatus::kError) {
      report.problems.push_back({k, entry.Name, bookmarkPath,
                                 "ブックマークファイルを読み込めません" +
                                     Because(bookmarks->error()) +
                                     "。Item.datは書き換えていません。"});
      continue;
    }
    bookmarks.reset();
    if (FsResult committed = items->Commit(); !committed.ok()) {
      report.problems.push_back(
          {k, entry.Name, itemPath,
           "Item.datを書き込めません" + Because(committed) + "。以前のItem.datはそのままです。"});
    }
  }
  progress.Show(kFinishedText);
  return report;
}

std::string FormatProblem(const Problem& problem) {
  std::string text;
  if (problem.slot > 0) {
    text += std::to_string(problem.slot) + "番目のフォルダー「" + problem.entry + "」: ";
  }
  if (!problem.file.empty()) text += problem.file + ": ";
  return text + problem.reason;
}

}  // namespace vellport
