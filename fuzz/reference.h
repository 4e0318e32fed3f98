// Reference models for the fuzz targets: plain, slow readings of the rules in
// the headers of the code under test, written without calling that code, so
// a target can compare what the code did with what the rules say.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/folder_list.h"
#include "platform/text_codec.h"

namespace vellport::fuzz {

/// Prints the failed property and its place, then aborts, so libFuzzer
/// reports the input as a crash and keeps it.
[[noreturn]] void Fail(const char* file, int line, const char* what);

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::vellport::fuzz::Fail(__FILE__, __LINE__, #condition))

/// Defines libFuzzer's entry point: each input goes to
/// `vellport::fuzz::Run(FuzzedDataProvider&)` of the target.
#define VELLPORT_FUZZ_TARGET()                                              \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    FuzzedDataProvider input(data, size);                                   \
    vellport::fuzz::Run(input);                                             \
    return 0;                                                               \
  }

/// The lines of `bytes`: LF ends a line, a CR right before that LF is
/// dropped, the last line counts without LF, every other byte is kept.
std::vector<std::string> SplitLines(std::string_view bytes);

/// True when `bytes` is well-formed UTF-8: no stray or missing continuation
/// bytes, no overlong form, no surrogate, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

/// The number rule of the folder list on decimal text: blanks and TABs
/// skipped, optional sign, digits, optional "." and fraction, no digits give
/// 0, rounded half to even, `fits` false outside -32768..32767.
struct ListNumber {
  bool fits = true;
  int value = 0;  // meaningful only when fits
};
ListNumber ReadListNumber(std::string_view text);

/// The faults that apply to an entry name, one bit per NameFault (bit
/// `1 << int(fault)`); 0 when the name can be one file-name component.
/// `undecodable` when the decoder refused it; a name that is not well-formed
/// UTF-8 is undecodable too.
unsigned NameFaults(std::string_view name, bool undecodable);

/// A parent value that names no slot and is not -1 (a number outside 16 bits).
inline constexpr int kNoSlot = 1 << 20;

/// One "name=" line of the folder list and the last "oya=" line after it.
struct ListEntry {
  std::string bytes;        // the text after "name=", undecoded
  int parent = 0;           // 0 until an "oya=" line; kNoSlot for a number that does not fit
  std::string parentText;   // the text after the last "oya=", undecoded
  bool parentLine = false;  // some "oya=" line belongs to it
};

/// The folder list as its lines say: every entry in list order (also those
/// beyond the hundredth), and the parent set by "oya=" lines before the first
/// name (slot 0), if any.
struct ListModel {
  std::vector<ListEntry> entries;
  bool slot0ParentSet = false;
  int slot0Parent = 0;
  std::string slot0ParentText;
};
ListModel ReadListModel(std::string_view content);

/// Effective parents of slots 1..n: entry k keeps its parent p when k and p
/// are usable, 1 <= p <= n, and k is on no cycle of such links; else -1.
/// `movedToTop[k]` for a usable k whose parent was not -1 but is now.
struct ParentModel {
  std::array<int, kMaxEntries + 1> parent{};
  std::array<bool, kMaxEntries + 1> movedToTop{};
};
ParentModel ResolveParentModel(const std::vector<int>& parents,
                               const std::array<bool, kMaxEntries + 1>& usable, int n);

/// The entries a run places from a folder list read through a decoder that
/// refuses only names with the byte 0xFF: slots 1..n (at most 100) with their
/// names and parents as the list says, which are usable, and the effective
/// parents.
struct PlanModel {
  int n = 0;
  std::vector<std::string> names;  // [1..n]
  std::vector<int> parents;        // [1..n]
  std::array<bool, kMaxEntries + 1> usable{};
  ParentModel links;
};
PlanModel PlanListModel(const ListModel& list);

/// The folder path of slot k below the base folder: for each entry from the
/// top down to k, `sep`, two digits of its slot (100 gives "00"), "-", and
/// its name without trailing dots and blanks.
std::string FolderPathModel(const std::vector<std::string>& names, const ParentModel& links, int k,
                            char sep);

/// One bookmark of a bookmark file: its title and address, undecoded.
struct BookmarkModel {
  std::string title;
  std::string address;
  bool operator==(const BookmarkModel&) const = default;
};

/// The bookmarks of a bookmark file, in file order: each "name=" line
/// starts one with its title, a "URL=" line sets its address (the last one
/// counts), and one with an address is taken when the next "name=" line or
/// the end comes. When `linesRead` >= 0 the reading fails after that many
/// lines and the bookmark still open then is lost; a last line without a
/// line end is only read with the read that finds the end, so a failure
/// after it loses that line too.
std::vector<BookmarkModel> BookmarksModel(std::string_view bookmarks, int linesRead = -1);

/// The item file a bookmark file gives: one "title TAB address CR LF" line
/// per bookmark with an address, written when the next "name=" line or the
/// end comes; the title starts empty in every file.
std::string ItemFileModel(std::string_view bookmarks);

}  // namespace vellport::fuzz
