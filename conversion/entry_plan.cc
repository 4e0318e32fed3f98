// The folder fields, the entry plan, and the run's problems for a bookmark
// file and for a folder not made (see entry_plan.h).
#include "conversion/entry_plan.h"

#include <memory>

#include "common/routines.h"
#include "platform/path.h"

namespace vellport {

namespace {

// True when `folder`, less its closing separators, names a regular file: it
// opens for reading (a folder is refused as not regular). `shown` is then the
// name without the separators.
bool IsAFile(FileSystem& fs, const std::string& folder, std::string& shown) {
  const char sep = fs.Separator();
  std::size_t end = folder.size();
  while (end > 0 && IsPathSeparator(folder[end - 1], sep)) --end;
  // Nothing is left to open when the path is empty or made of separators alone, such as "/".
  if (end == 0) return false;
  shown = folder.substr(0, end);
  // The open is only a probe: nothing is read, and the reader is released on return.
  std::unique_ptr<LineReader> reader;
  return fs.OpenForRead(shown, reader).ok();
}

}  // namespace

bool PrepareFolderField(std::string& folder, char sep, FolderField which,
                        const FrontEndTerms& terms, RunReport& report) {
  if (folder.empty()) {
    report.problems.push_back({0, "", "", text::FolderNotGiven(which, terms)});
    return false;
  }
  if (RootLength(folder, sep) == 0) {
    report.problems.push_back({0, "", folder, text::FolderNotAbsolute(which, terms)});
    return false;
  }
  // The emptiness check above makes back() valid here. The caller's string is changed in place, so
  // file names can be appended to it directly.
  if (!IsPathSeparator(folder.back(), sep)) folder += sep;
  return true;
}

FolderListRead ReadListReporting(FileSystem& fs, EntryTable& table, const std::string& listPath,
                                 NameDecoder& decoder, const FrontEndTerms& terms,
                                 RunReport& report) {
  FolderListRead list = ReadFolderList(fs, table, listPath, decoder);
  if (list.error.ok()) return list;
  // A file given as the WebAuto folder is named as such, rather than the
  // list inside it that cannot be: opening the list then fails as not found
  // (Windows) or not a folder (POSIX).
  const bool maybeAFile =
      list.error.status == FsStatus::kNotFound || list.error.kind == FsErrorKind::kNotAFolder;
  // The second open is tried only after the two errors a file in the folder's place can cause;
  // other errors go straight to the list's own message.
  if (std::string file;
      maybeAFile && IsAFile(fs, std::string(FolderOf(listPath, fs.Separator())), file)) {
    report.problems.push_back({0, "", file, text::FolderIsAFile()});
    return list;
  }
  report.problems.push_back({0, "", listPath,
                             list.error.status == FsStatus::kNotFound
                                 ? text::ListMissing(terms)
                                 : text::ListUnreadable(list.error)});
  // A read that broke off partway still has the entries before the error in count, so callers must
  // go by error, not by count.
  return list;
}

bool EncodingLooksWrong(const EntryTable& table, int16_t n) {
  int misread = 0;
  for (int16_t k = 1; k <= n; ++k) {
    const std::string& bytes = table[k].NameBytes;
    // The raw bytes are tested, since decoding may have changed the name. Without the cast, a
    // signed char of 0x80 or more would be negative and never match.
    const bool beyondAscii = std::any_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // An ASCII name with a control character is no text either, but says nothing about the
    // encoding, so it is not counted.
    if (beyondAscii && NameIsNoText(table[k])) ++misread;
  }
  // Four fifths in whole numbers, measured against all n names: of 5 names, 4 misread give 20 >=
  // 20 and pass, 3 give 15 and do not. The first test keeps an empty list from passing as 0 >= 0.
  return misread > 0 && misread * 5 >= n * 4;
}

EntryPlan PlanEntries(const EntryTable& table, const FolderListRead& list,
                      const std::string& listPath, const FrontEndTerms& terms,
                      std::vector<Problem>& problems) {
  EntryPlan plan;
  const int16_t n = plan.count = list.count;
  int undecoded = 0;
  for (int16_t k = 1; k <= n; ++k) {
    const NameFault fault = CheckEntryName(table[k]);
    plan.usable[k] = fault == NameFault::kNone;
    if (fault == NameFault::kUndecodable) ++undecoded;
    if (plan.usable[k]) continue;
    ++plan.skipped;
    problems.push_back({k, ShownName(table[k]), "", text::SkipReason(fault)});
  }
  if (EncodingLooksWrong(table, n)) {
    const int noText =
        static_cast<int>(std::count_if(table.begin() + 1, table.begin() + 1 + n,
                                       [](const FolderEntry& e) { return NameIsNoText(e); }));
    // At least one name was misread here, so n is not 0 and undecoded == n cannot hold for an
    // empty list.
    problems.push_back(
        {0, "", listPath,
         undecoded == n ? text::NoNameDecoded(terms) : text::NamesLikelyMisread(noText, n, terms),
         false});
  }
  // This needs usable filled for every slot first, because a parent may stand later in the list
  // than its child.
  plan.links = ResolveParents(table, n, plan.usable);
  for (int16_t k = 1; k <= n; ++k) {
    if (!plan.links.movedToTop[k]) continue;
    const int16_t p = table[k].Parent;
    // The order matters. An entry without a parent line holds 0, which would otherwise pass for
    // outside the list, and the range test must come before p indexes usable, as p can be -32768.
    // What remains is a cycle: with slots 1 and 2 naming each other, both end up here.
    const ParentLinkFault why = !table[k].HasParentLine ? ParentLinkFault::kNoParentLine
                                : p < 1 || p > n        ? ParentLinkFault::kOutsideList
                                : !plan.usable[p]       ? ParentLinkFault::kParentNotConverted
                                                        : ParentLinkFault::kCycle;
    problems.push_back(
        {k, ShownName(table[k]), "", text::MovedToTop(table[k].ParentText, why), false});
  }
  if (list.notRead > 0) problems.push_back({0, "", listPath, text::OverHundred(list.notRead)});
  return plan;
}

Problem BookmarkFileProblem(const EntryTable& table, int16_t k, const std::string& path,
                            const FsResult& result, bool duringRead, ItemLeft left, bool dryRun) {
  std::string reason = duringRead ? text::BookmarkUnreadable(result, left, dryRun)
                       : result.status == FsStatus::kNotFound
                           ? text::BookmarkMissing(left, dryRun)
                           : text::BookmarkNotOpened(result, left, dryRun);
  return {k, ShownName(table[k]), path, std::move(reason), true, result.kind};
}

Problem FolderNotMadeProblem(FileSystem& fs, const std::string& level, const FsResult& result) {
  // For a level "/out/A/" where "/out/A" is a regular file, the problem names "/out/A" and the
  // original error is not shown.
  if (std::string file; IsAFile(fs, level, file)) return {0, "", file, text::FolderIsAFile()};
  return {0, "", level, text::FolderNotMade(result), true, result.kind};
}

}  // namespace vellport
