// The verification of an output tree (see verification.h): the run over a
// verifying file system, each entry's outcome turned into its verdict.
#include "conversion/verification.h"

#include <array>
#include <new>
#include <utility>

#include "conversion/conversion_run.h"
#include "conversion/problem_text.h"

namespace vellport {

namespace {

EntryCheck CheckOf(ItemMatch match) {
  switch (match) {
    case ItemMatch::kIdentical:
      return EntryCheck::kIdentical;
    case ItemMatch::kDiffers:
      return EntryCheck::kDiffers;
    case ItemMatch::kFolderMissing:
      return EntryCheck::kFolderMissing;
    case ItemMatch::kFileMissing:
      return EntryCheck::kItemMissing;
    case ItemMatch::kUnreadable:
      break;
  }
  return EntryCheck::kUnreadable;
}

// The reason of an entry's result that is not identical, in the user's words.
std::string Reason(const EntryVerdict& verdict, NameDecoder& decoder) {
  const ItemComparison& item = verdict.item;
  switch (verdict.check) {
    case EntryCheck::kDiffers:
      return text::ItemDiffers(item.firstDifference, ShownItemLine(item.onDisk, decoder),
                               ShownItemLine(item.given, decoder), item.differingLines);
    case EntryCheck::kFolderMissing:
      return text::ItemFolderMissing(item.givenLines);
    case EntryCheck::kItemMissing:
      return text::ItemMissing(item.givenLines);
    case EntryCheck::kUnreadable:
      return text::ItemUnreadable(item.error);
    case EntryCheck::kIdentical:
    case EntryCheck::kNotCompared:
      break;
  }
  return "";
}

// Turns each entry the run is done with into its verdict, from the verifying
// file system's outcome of its Item.dat, and reports the results that are not
// identical right after the entry's own problems.
class Checker final : public EntryListener {
 public:
  Checker(VerifyingFileSystem& fs, NameDecoder& decoder, const EntryTable& table)
      : fs_(fs), decoder_(decoder), table_(table) {}

  void EntryDone(int16_t k, bool committed, std::vector<Problem>& problems) override {
    EntryVerdict& verdict = verdicts_[k];
    verdict.slot = k;
    std::optional<ItemComparison> item = fs_.TakeComparison();
    if (!committed || !item) return;  // the run has said why
    verdict.check = CheckOf(item->match);
    verdict.item = std::move(*item);
    if (verdict.check == EntryCheck::kIdentical) return;
    try {
      problems.push_back({k, ShownName(table_[k]), verdict.item.path, Reason(verdict, decoder_)});
    } catch (const std::bad_alloc&) {
      // Only its words are lost; the next entry may well fit.
      verdict.check = EntryCheck::kNotCompared;
    }
  }

  const EntryVerdict& Verdict(int16_t k) const { return verdicts_[k]; }

 private:
  VerifyingFileSystem& fs_;
  NameDecoder& decoder_;
  const EntryTable& table_;
  std::array<EntryVerdict, kMaxEntries + 1> verdicts_;
};

void Count(VerificationReport& report) {
  VerificationCounts& counts = report.counts;
  for (const EntryVerdict& verdict : report.entries) {
    const std::uint64_t bookmarks = verdict.item.givenLines;
    switch (verdict.check) {
      case EntryCheck::kIdentical:
        ++counts.identical;
        counts.identicalBookmarks += bookmarks;
        break;
      case EntryCheck::kDiffers:
        ++counts.differing;
        counts.differingBookmarks += bookmarks;
        break;
      case EntryCheck::kFolderMissing:
        ++counts.folderMissing;
        counts.missingBookmarks += bookmarks;
        break;
      case EntryCheck::kItemMissing:
        ++counts.itemMissing;
        counts.missingBookmarks += bookmarks;
        break;
      case EntryCheck::kUnreadable:
        ++counts.unreadable;
        break;
      case EntryCheck::kNotCompared:
        ++counts.notCompared;
        break;
    }
  }
  counts.notCompared += report.run.counts.notRead;
  counts.notices = report.run.counts.notices;
}

}  // namespace

VerificationOutcome VerificationReport::Outcome() const {
  if (!run.started) return VerificationOutcome::kNotStarted;
  const bool allIdentical = counts.differing == 0 && counts.folderMissing == 0 &&
                            counts.itemMissing == 0 && counts.unreadable == 0 &&
                            counts.notCompared == 0 && !run.AnyFailure();
  return allIdentical ? VerificationOutcome::kAllIdentical : VerificationOutcome::kNotIdentical;
}

VerificationReport VerifyConversion(FileSystem& fs, NameDecoder& decoder, EntryTable& table,
                                    const std::string& inputFolder, const std::string& outputFolder,
                                    const FrontEndTerms& terms, ProgressSink& progress) {
  VerificationReport report;
  VerifyingFileSystem verifying(fs);
  Checker checker(verifying, decoder, table);
  report.run = RunConversion(verifying, decoder, table, inputFolder, outputFolder, terms, progress,
                             &checker);
  if (!report.run.started) return report;
  // Every entry of the list up to the hundredth is one of these.
  const RunCounts& run = report.run.counts;
  const int entries = run.folders + run.failed + run.skipped;
  report.entries.reserve(static_cast<std::size_t>(entries));
  for (int16_t k = 1; k <= entries; ++k) {
    EntryVerdict verdict = checker.Verdict(k);
    verdict.slot = k;
    report.entries.push_back(std::move(verdict));
  }
  Count(report);
  return report;
}

std::optional<std::string> ShownItemLine(const KeptLine& line, NameDecoder& decoder) {
  if (!line.present) return std::nullopt;
  const std::string_view bytes = line.bytes;
  std::string native;
  bool replaced = false;
  decoder.DecodeLossy(bytes, native, replaced);
  std::string shown;
  if (!replaced) {
    shown = ShownText(native);
  } else {
    // Character by character: the shortest piece that decodes without a
    // replacement is one; a byte that starts none is shown as such.
    constexpr std::size_t kLongestCharacter = 4;
    for (std::size_t i = 0; i < bytes.size();) {
      std::size_t length = 0;
      for (std::size_t n = 1; n <= kLongestCharacter && i + n <= bytes.size(); ++n) {
        decoder.DecodeLossy(bytes.substr(i, n), native, replaced);
        if (!replaced) {
          length = n;
          break;
        }
      }
      if (length == 0 && line.cut && bytes.size() - i < kLongestCharacter)
        break;  // split by the cut
      if (length == 0) {
        shown += ShownText(bytes.substr(i, 1));
        ++i;
      } else {
        shown += ShownText(native);
        i += length;
      }
    }
  }
  if (line.cut) shown += text::kCutMark;
  return shown;
}

}  // namespace vellport
