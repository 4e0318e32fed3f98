// Fuzz target of ExportBookmarks on the tests' fake file system: a fuzzed
// folder list and bookmark files, an old HTML file, and failures the input
// places on the list, on the HTML file's creation and commit, and on each
// entry's bookmark file (open, read part-way, out of memory part-way).
// Properties: nothing is written but the HTML file, and only the list and
// the usable entries' bookmark files are read (or identified, with the HTML
// file); when the export is committed
// the HTML is well-formed for the format (a DOCTYPE, balanced DL lists, a
// folder's H3 followed by its list, every A and H3 right after a DT inside a
// list, text only in TITLE, H1, H3 and A, no raw '<', '>', '"' or '&' from
// the data outside entities, valid UTF-8, no control characters but TAB, CR
// and LF, CR only before LF); its tree is the top folder holding every
// usable entry exactly once, in the list's pre-order under its effective
// parent, each with its bookmarks in file order (those read before a
// failure); clean text comes out unchanged and text that is not gets U+FFFD
// and a notice; every failure is reported for its entry; otherwise the old
// file is untouched. The progress shows each entry's name in that order.
//
// Input, in FuzzedDataProvider order: the list, then each placed entry's
// bookmark file when its flags ask for one; from the end the run's flags and
// each entry's flags.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion/bookmark_export.h"
#include "conversion/bookmark_html.h"
#include "conversion/problem_text.h"
#include "fuzz/reference.h"
#include "fuzz/run_support.h"
#include "tests/fake_decoder.h"
#include "tests/fake_file_system.h"

namespace vellport::fuzz {
namespace {

using fakes::Failed;
using fakes::FakeOp;

constexpr const char* kInput = "C:\\WebAuto\\";
constexpr const char* kHtml = "D:\\Out\\bookmarks.html";
constexpr const char* kOldContent = "old export\r\n";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

enum RunFlag : unsigned {
  kListMissing = 1,
  kListOpenFails = 2,
  kListReadFails = 4,
  kCreateFails = 8,
  kCommitFails = 16,
  kOldHtml = 32,
  kRelativeHtml = 64,
  kNoInputFolder = 128,
};

enum EntryFlag : unsigned {
  kHasBookmarks = 1,
  kOpenFails = 2,
  kReadFails = 4,
  kOutOfMemory = 8,
};

// One folder or bookmark of the HTML, as an importer reads it: texts with
// their entities decoded, `depth` the number of lists around it.
struct Node {
  bool folder = false;
  int depth = 0;
  std::string name;  // the folder's name or the bookmark's title
  std::string href;  // a bookmark's address
  bool operator==(const Node&) const = default;
};

// Text between tags or inside the HREF value with its entities decoded; the
// data's '<', '>', '"' and '&' may only come as entities.
std::string Unescape(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    FUZZ_CHECK(text[i] != '<' && text[i] != '>' && text[i] != '"');
    if (text[i] != '&') {
      plain += text[i];
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : {std::pair<std::string_view, char>{"&amp;", '&'},
                                    {"&lt;", '<'},
                                    {"&gt;", '>'},
                                    {"&quot;", '"'}}) {
      if (text.substr(i).starts_with(entity)) {
        plain += c;
        i += entity.size() - 1;
        known = true;
        break;
      }
    }
    FUZZ_CHECK(known);
  }
  return plain;
}

bool Blank(std::string_view text) {
  return text.find_first_not_of(" \r\n") == std::string_view::npos;
}

// The bytes of the HTML are valid UTF-8 without control characters other
// than TAB, CR and LF (C1 controls included), and each line ends in CR LF.
void CheckBytes(const std::string& html) {
  FUZZ_CHECK(IsValidUtf8(html));
  FUZZ_CHECK(html.ends_with("\r\n"));
  for (std::size_t i = 0; i < html.size(); ++i) {
    const auto b = static_cast<unsigned char>(html[i]);
    FUZZ_CHECK(b >= 0x20 || b == '\t' || b == '\r' || b == '\n');
    FUZZ_CHECK(b != 0x7F);
    if (b == 0xC2) FUZZ_CHECK(static_cast<unsigned char>(html[i + 1]) > 0x9F);
    if (b == '\r') FUZZ_CHECK(html[i + 1] == '\n');
    if (b == '\n') FUZZ_CHECK(i > 0 && html[i - 1] == '\r');
  }
}

// Reads the HTML's structure, checking it as it goes, into its nodes.
std::vector<Node> ParseExport(const std::string& html) {
  CheckBytes(html);
  // The tags and the text after each.
  std::vector<std::string> tags;
  std::vector<std::string> texts;
  std::size_t i = 0;
  FUZZ_CHECK(Blank(std::string_view(html).substr(0, html.find('<'))));
  while ((i = html.find('<', i)) != std::string::npos) {
    const std::size_t close = html.find('>', i);
    FUZZ_CHECK(close != std::string::npos);
    tags.push_back(html.substr(i + 1, close - i - 1));
    const std::size_t next = std::min(html.find('<', close), html.size());
    texts.push_back(html.substr(close + 1, next - close - 1));
    i = close + 1;
  }
  const std::vector<std::string> header = {
      "!DOCTYPE NETSCAPE-Bookmark-file-1",
      "META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\"",
      "TITLE",
      "/TITLE",
      "H1",
      "/H1"};
  FUZZ_CHECK(tags.size() >= header.size() + 2);
  FUZZ_CHECK(std::equal(header.begin(), header.end(), tags.begin()));

  std::vector<Node> nodes;
  int depth = 0;
  bool inDt = false;  // a DT was just opened; an H3 or an A must follow
  for (std::size_t t = header.size(); t < tags.size(); ++t) {
    const std::string& tag = tags[t];
    const std::string& text = texts[t];
    if (tag == "DL") {
      FUZZ_CHECK(!inDt && t + 1 < tags.size() && tags[t + 1] == "p");
      ++depth;
      FUZZ_CHECK(Blank(text));
    } else if (tag == "/DL") {
      FUZZ_CHECK(!inDt && depth > 0 && t + 1 < tags.size() && tags[t + 1] == "p");
      --depth;
      FUZZ_CHECK(Blank(text));
      FUZZ_CHECK(depth > 0 || t + 2 == tags.size());  // nothing after the document's list
    } else if (tag == "p") {
      FUZZ_CHECK(tags[t - 1] == "DL" || tags[t - 1] == "/DL");
      FUZZ_CHECK(Blank(text));
    } else if (tag == "DT") {
      FUZZ_CHECK(!inDt && depth > 0 && text.empty());
      inDt = true;
    } else if (tag == "H3") {
      // A folder: its name, then its own list.
      FUZZ_CHECK(inDt && t + 2 < tags.size() && tags[t + 1] == "/H3" && tags[t + 2] == "DL");
      FUZZ_CHECK(Blank(texts[t + 1]));
      nodes.push_back({true, depth, Unescape(text), ""});
      inDt = false;
      ++t;
    } else if (tag.starts_with("A HREF=\"")) {
      FUZZ_CHECK(inDt && tag.ends_with("\"") && tag.size() >= 9);
      FUZZ_CHECK(t + 1 < tags.size() && tags[t + 1] == "/A" && Blank(texts[t + 1]));
      nodes.push_back({false, depth, Unescape(text), Unescape(tag.substr(8, tag.size() - 9))});
      inDt = false;
      ++t;
    } else {
      FUZZ_CHECK(false && "a tag the format does not have here");
    }
  }
  FUZZ_CHECK(depth == 0 && !inDt);
  return nodes;
}

// Text the export writes unchanged: valid UTF-8 without control characters
// other than TAB.
bool Clean(std::string_view text) {
  if (!IsValidUtf8(text)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b < 0x20 && b != '\t') || b == 0x7F) return false;
    if (b == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;
  }
  return true;
}

// `shown` is what the export made of data `text`: the same when clean, else
// with U+FFFD in it. True when it had to be replaced.
bool CheckShownText(const std::string& shown, const std::string& text) {
  if (Clean(text)) {
    FUZZ_CHECK(shown == text);
    return false;
  }
  FUZZ_CHECK(shown.find(kReplacement) != std::string::npos);
  FUZZ_CHECK(Clean(shown));
  return true;
}

// The usable entries in the export's order: each, then its children in list
// order (pre-order), with their depth below the top folder.
void Order(const ParentModel& links, const std::array<bool, kMaxEntries + 1>& usable, int n,
           int parent, int depth, std::vector<std::pair<int, int>>& order) {
  for (int k = 1; k <= n; ++k) {
    if (!usable[k] || links.parent[k] != parent) continue;
    order.push_back({k, depth});
    Order(links, usable, n, k, depth + 1, order);
  }
}

void Run(FuzzedDataProvider& input) {
  const unsigned runFlags = input.ConsumeIntegral<uint8_t>();
  const int listFailAfter = input.ConsumeIntegralInRange<int>(0, 255);
  const std::string list = input.ConsumeRandomLengthString();

  const std::string listPath = std::string(kInput) + "webauto.wfd";
  fakes::FakeFileSystem fs;
  fs.AddRoot("C:\\");
  fs.AddRoot("D:\\");
  fs.AddFolder(kInput);
  fs.AddFolder("D:\\Out");
  if ((runFlags & kListMissing) == 0) fs.AddFile(listPath, list);
  if ((runFlags & kListOpenFails) != 0) fs.FailOn(FakeOp::kOpen, listPath, Failed("x"));
  if ((runFlags & kListReadFails) != 0) {
    fs.FailOn(FakeOp::kRead, listPath, Failed("x"), listFailAfter);
  }
  if ((runFlags & kCreateFails) != 0) fs.FailOn(FakeOp::kCreate, kHtml, Failed("x"));
  if ((runFlags & kCommitFails) != 0) fs.FailOn(FakeOp::kCommit, kHtml, Failed("x"));
  if ((runFlags & kOldHtml) != 0) fs.AddFile(kHtml, kOldContent);

  // The entries as the list says, which are usable, and where they go.
  const ListModel model = ReadListModel(list);
  const PlanModel plan = PlanListModel(model);
  const int n = plan.n;
  const std::vector<std::string>& names = plan.names;
  const std::array<bool, kMaxEntries + 1>& usable = plan.usable;
  const ParentModel& links = plan.links;

  // The bookmark files, as the fake holds them: by path, a later entry of
  // the same name replacing what an earlier one set.
  std::vector<std::string> bookmarkPath(n + 1);
  std::map<std::string, std::string> files;
  std::set<std::string> openFails;
  std::map<std::string, int> readFailAfter;
  std::map<std::string, int> throwAfter;
  for (int k = 1; k <= n; ++k) {
    const unsigned flags = input.ConsumeIntegral<uint8_t>();
    const int after = input.ConsumeIntegralInRange<int>(0, 7);
    const std::string& path = bookmarkPath[k] = kInput + names[k] + ".wdt";
    if ((flags & kHasBookmarks) != 0) {
      files[path] = input.ConsumeRandomLengthString();
      fs.AddFile(path, files[path]);
    }
    if ((flags & kOpenFails) != 0) {
      openFails.insert(path);
      fs.FailOn(FakeOp::kOpen, path, Failed("x"));
    }
    if ((flags & kReadFails) != 0) {
      readFailAfter[path] = after;
      fs.FailOn(FakeOp::kRead, path, Failed("x"), after);
    }
    if ((flags & kOutOfMemory) != 0) {
      throwAfter[path] = after;
      fs.ThrowBadAllocOnRead(path, after);
    }
  }

  const std::string inputFolder = (runFlags & kNoInputFolder) != 0 ? "" : kInput;
  const std::string htmlPath = (runFlags & kRelativeHtml) != 0 ? "bookmarks.html" : kHtml;
  EntryTable table;
  fakes::PassThroughDecoder decoder;
  ShownTexts shown;
  const RunReport report =
      ExportBookmarks(fs, decoder, table, inputFolder, htmlPath, kFuzzTerms, shown);

  FUZZ_CHECK(fs.openFiles == 0 && fs.mostOpenFiles <= 2);
  if ((runFlags & (kNoInputFolder | kRelativeHtml)) != 0) {
    // Refused before anything is read.
    FUZZ_CHECK(!report.started && fs.log.empty() && report.AnyFailure());
    FUZZ_CHECK(shown.texts.empty());
    return;
  }
  const bool listRead = (runFlags & (kListMissing | kListOpenFails)) == 0 &&
                        ((runFlags & kListReadFails) == 0 ||
                         static_cast<std::size_t>(listFailAfter) > SplitLines(list).size());
  FUZZ_CHECK(report.started == (listRead && (runFlags & kCreateFails) == 0));
  FUZZ_CHECK(report.started || report.AnyFailure());

  // What the export touched: it reads the list and usable entries' files
  // and writes the HTML file only; it asks what the HTML file is and which
  // folder holds it, and when it is a file, which files the list and every
  // entry's bookmark file are.
  for (const std::string& entry : fs.log) {
    const auto [op, path] = SplitLogEntry(entry);
    if (op == "open" || op == "identify") {
      // The list, a bookmark file, or, when the list is missing, the WebAuto
      // folder, asked whether it is a file; and the HTML file's identity.
      bool allowed =
          path == listPath || path == "C:\\WebAuto" || (op == "identify" && path == kHtml);
      // Bookmark files are identified also for entries skipped for their
      // names, but only those that lie in the WebAuto folder.
      for (int k = 1; k <= n && !allowed; ++k) {
        const bool inFolder = names[k].find_first_of("\\/:") == std::string::npos;
        allowed = (usable[k] || (op == "identify" && inFolder)) && path == bookmarkPath[k];
      }
      FUZZ_CHECK(allowed);
      if (op == "identify") FUZZ_CHECK(listRead);
    } else if (op == "inspect" || op == "resolve" || op == "identify-folder") {
      // What the HTML file is, and whether its folder is the WebAuto folder.
      FUZZ_CHECK(path == kHtml && listRead);
    } else {
      FUZZ_CHECK((op == "create" || op == "commit") && path == kHtml && listRead);
    }
  }
  FUZZ_CHECK(std::count(fs.log.begin(), fs.log.end(), std::string("create ") + kHtml) ==
             (listRead ? 1 : 0));

  auto reported = [&](int k, bool failure) { return Reported(report, k, failure); };
  FUZZ_CHECK(RunNoticesAreRight(report, EncodingNoticeModel(names, n)));
  const bool committed = report.started && (runFlags & kCommitFails) == 0;
  // A problem of the export as a whole when it stopped or was not
  // committed, and none when all went well and the list fits the table.
  if (!committed) FUZZ_CHECK(reported(0, true));
  if (committed && static_cast<int>(model.entries.size()) <= kMaxEntries) {
    FUZZ_CHECK(!reported(0, true));
  }
  if (!committed) {
    // The old file, if any, is as it was.
    FUZZ_CHECK(fs.HasFile(kHtml) == ((runFlags & kOldHtml) != 0));
    if (fs.HasFile(kHtml)) FUZZ_CHECK(fs.Content(kHtml) == kOldContent);
    if (!report.started) {
      FUZZ_CHECK(shown.texts.empty());
      return;
    }
  }

  // The expected tree: the top folder, then each entry in order with its
  // bookmarks right after it.
  std::vector<std::pair<int, int>> order;
  Order(links, usable, n, -1, 1, order);
  std::vector<std::string> expectedShown;
  for (const auto& [k, depth] : order) expectedShown.push_back(names[k]);
  expectedShown.push_back(text::kFinishedText);
  FUZZ_CHECK(shown.texts == expectedShown);
  for (int k = 1; k <= n; ++k) {
    if (!usable[k]) FUZZ_CHECK(reported(k, true));
  }
  if (!committed) return;

  const std::vector<Node> nodes = ParseExport(fs.Content(kHtml));
  std::size_t at = 0;
  FUZZ_CHECK(!nodes.empty() && nodes[at++] == (Node{true, 1, kExportTopFolder, ""}));
  for (const auto& [k, depth] : order) {
    FUZZ_CHECK(at < nodes.size() && nodes[at++] == (Node{true, depth + 1, names[k], ""}));
    const std::string& path = bookmarkPath[k];
    const auto file = files.find(path);
    const bool opens = file != files.end() && openFails.count(path) == 0;
    int cut = -1;  // the lines read before the read fails or memory runs out
    const std::size_t lines = opens ? SplitLines(file->second).size() : 0;
    for (const auto* failures : {&readFailAfter, &throwAfter}) {
      const auto it = failures->find(path);
      if (it != failures->end() && static_cast<std::size_t>(it->second) <= lines) {
        cut = cut < 0 ? it->second : std::min(cut, it->second);
      }
    }
    const bool throws = throwAfter.count(path) != 0 && cut == throwAfter.at(path);
    FUZZ_CHECK(reported(k, true) == (!opens || cut >= 0));
    if (!opens) continue;
    bool replaced = false;
    for (const BookmarkModel& bookmark : BookmarksModel(file->second, cut)) {
      FUZZ_CHECK(at < nodes.size());
      const Node& node = nodes[at++];
      FUZZ_CHECK(!node.folder && node.depth == depth + 2);
      replaced = CheckShownText(node.name, bookmark.title) || replaced;
      replaced = CheckShownText(node.href, bookmark.address) || replaced;
    }
    // A replacement gives one notice; running out of memory may take it.
    if (replaced && !throws) FUZZ_CHECK(reported(k, false));
    if (!replaced && !links.movedToTop[k]) FUZZ_CHECK(!reported(k, false));
  }
  FUZZ_CHECK(at == nodes.size());
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
