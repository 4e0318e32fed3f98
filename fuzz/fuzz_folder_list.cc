// Fuzz target of the folder list: ReadFolderList over a fuzzed list (through
// the tests' fake file system, optionally failing part-way), then the name
// checks, the parent links and the folder paths, each against a reference
// reading of its rules. Properties: at most 100 entries are placed and the
// rest counted; names, parents and the slots left alone are as the lines
// say; a name is refused exactly when a fault applies to it; the effective
// parents form a forest of usable entries; every usable entry's folder path
// is its chain of "NN-name" components, none empty, "." or "..", none with a
// separator in it; each "oya=" text is kept, made safe to show.
//
// Input: the list text first; from the end, whether the table holds an
// earlier read, and the line after which reading fails (-1 = never).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/folder_list.h"
#include "fuzz/reference.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"

namespace vellport::fuzz {
namespace {

constexpr const char* kListPath = "C:\\WebAuto\\webauto.wfd";

// The folder path's components after its leading separator.
std::vector<std::string> Components(const std::string& path, char sep) {
  std::vector<std::string> parts;
  FUZZ_CHECK(!path.empty() && path[0] == sep);
  std::size_t start = 1;
  for (;;) {
    const std::size_t end = path.find(sep, start);
    parts.push_back(path.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The "oya=" text as notices show it: printable ASCII kept, every other byte
// as \xNN, cut after kMaxParentText bytes with "…".
std::string ShownParentText(std::string_view raw) {
  std::string shown;
  for (std::size_t i = 0; i < raw.size() && i < kMaxParentText; ++i) {
    const auto b = static_cast<unsigned char>(raw[i]);
    if (b >= 0x20 && b < 0x7F) {
      shown += raw[i];
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      shown += hex;
    }
  }
  if (raw.size() > kMaxParentText) shown += "\xE2\x80\xA6";  // U+2026
  return shown;
}

void CheckFolderPath(const std::string& path, const std::string& expected, int depth, char sep) {
  FUZZ_CHECK(path == expected);
  const std::vector<std::string> parts = Components(path, sep);
  FUZZ_CHECK(static_cast<int>(parts.size()) == depth);
  for (const std::string& part : parts) {
    FUZZ_CHECK(!part.empty() && part != "." && part != "..");
    FUZZ_CHECK(part.find('\\') == std::string::npos && part.find('/') == std::string::npos);
  }
}

void Run(FuzzedDataProvider& input) {
  const bool earlierRead = input.ConsumeBool();
  const int failAfter = input.ConsumeIntegralInRange<int>(-1, 255);
  const std::string content = input.ConsumeRemainingBytesAsString();

  fakes::FakeFileSystem fs;
  fs.AddFolder("C:\\WebAuto");
  fs.AddFile(kListPath, content);
  if (failAfter >= 0) fs.FailOn(fakes::FakeOp::kRead, kListPath, fakes::Failed("x"), failAfter);

  EntryTable table;
  if (earlierRead) {
    for (int k = 0; k <= kMaxEntries; ++k) {
      table[k].Name = "old" + std::to_string(k);
      table[k].Parent = static_cast<int16_t>((k * 7) % 103 - 1);
    }
  }
  const EntryTable before = table;
  fakes::PassThroughDecoder decoder;
  const FolderListRead read = ReadFolderList(fs, table, kListPath, decoder);

  FUZZ_CHECK(read.count >= 0 && read.count <= kMaxEntries);
  FUZZ_CHECK(fs.openFiles == 0);  // the list is closed again
  const bool cutShort =
      failAfter >= 0 && static_cast<std::size_t>(failAfter) <= SplitLines(content).size();
  FUZZ_CHECK(read.error.ok() == !cutShort);
  if (!read.error.ok()) {
    FUZZ_CHECK(!read.error.ok());
    return;
  }

  const ListModel list = ReadListModel(content);
  const int n = read.count;
  const int entries = static_cast<int>(list.entries.size());
  FUZZ_CHECK(n == std::min(entries, static_cast<int>(kMaxEntries)));
  FUZZ_CHECK(read.notRead == entries - n);

  // A parent that does not fit 16 bits names no slot and is not -1.
  auto parentIs = [](int16_t stored, int expected) {
    return expected == kNoSlot ? stored < -1 || stored > kMaxEntries : stored == expected;
  };
  FUZZ_CHECK(table[0].Name == before[0].Name);
  FUZZ_CHECK(list.slot0ParentSet ? parentIs(table[0].Parent, list.slot0Parent)
                                 : table[0].Parent == before[0].Parent);
  if (list.slot0ParentSet) FUZZ_CHECK(table[0].ParentText == ShownParentText(list.slot0ParentText));
  for (int k = n + 1; k <= kMaxEntries; ++k) {
    FUZZ_CHECK(table[k].Name == before[k].Name && table[k].Parent == before[k].Parent);
  }

  std::vector<std::string> names(n + 1);
  std::vector<int> parents(n + 1, 0);
  std::array<bool, kMaxEntries + 1> usable{};
  for (int k = 1; k <= n; ++k) {
    const ListEntry& entry = list.entries[k - 1];
    // The decoder lets invalid UTF-8 through; only 0xFF is refused.
    const bool undecodable = entry.bytes.find('\xFF') != std::string::npos;
    FUZZ_CHECK(table[k].Name == entry.bytes);  // decoded unchanged, or kept raw
    FUZZ_CHECK(table[k].Undecodable == undecodable);
    FUZZ_CHECK(parentIs(table[k].Parent, entry.parent));
    FUZZ_CHECK(table[k].ParentText == ShownParentText(entry.parentText));
    FUZZ_CHECK(table[k].HasParentLine == entry.parentLine);
    names[k] = entry.bytes;
    parents[k] = entry.parent;

    const unsigned faults = NameFaults(entry.bytes, undecodable);
    const NameFault fault = CheckEntryName(table[k]);
    usable[k] = fault == NameFault::kNone;
    FUZZ_CHECK(usable[k] == (faults == 0));
    FUZZ_CHECK(usable[k] || (faults & (1u << static_cast<int>(fault))) != 0);
  }

  const ParentLinks links = ResolveParents(table, static_cast<int16_t>(n), usable);
  const ParentModel model = ResolveParentModel(parents, usable, n);
  for (int k = 1; k <= n; ++k) {
    if (!usable[k]) continue;
    FUZZ_CHECK(links.parent[k] == model.parent[k]);
    FUZZ_CHECK(links.movedToTop[k] == model.movedToTop[k]);
    // A forest of usable entries: each walk up reaches the top within n steps.
    int depth = 1;
    for (int j = links.parent[k]; j != -1; j = links.parent[j]) {
      FUZZ_CHECK(j >= 1 && j <= n && usable[j] && depth <= n);
      ++depth;
    }
    for (const char sep : {'\\', '/'}) {
      CheckFolderPath(EntryFolderPath(table, links, static_cast<int16_t>(k), sep),
                      FolderPathModel(names, model, k, sep), depth, sep);
    }
  }
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
