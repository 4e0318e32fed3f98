// The bookmark-file rule: where an entry's bookmark file "NAME.wdt" is, and
// which bookmarks its lines hold. The run and the export read bookmark files
// by it alone.
#pragma once

#include <string>
#include <string_view>

#include "common/routines.h"
#include "conversion/folder_list.h"
#include "platform/file_system.h"
#include "platform/line_scan.h"

namespace vellport {

/// The bookmark file of `entry` in the prepared WebAuto folder `in` (ending with a separator).
inline std::string BookmarkFilePath(const std::string& in, const FolderEntry& entry) {
  return in + entry.Name + ".wdt";
}

/// Makes `view` show a copy of itself in `kept` (unless it does already), to outlive the next read.
inline void KeepView(std::string_view& view, std::string& kept) {
  if (view.data() == kept.data() && view.size() == kept.size()) return;
  kept.assign(view);
  view = kept;
}

/// Calls `emit(title, address)` for each bookmark of `lines` with an address, in file order: a
/// "name=" line starts one (its title), the last "URL=" line before the next counts. Returns kEnd,
/// or kError after a failed read (`lines.error()`), after which nothing more is emitted.
template <typename Emit>
ReadStatus ForEachBookmark(LineReader& lines, Emit&& emit) {
  // Lines are split from each buffer here, while it is in the cache; title and address view them
  // and are copied (into strings reused for the whole file) only when a bookmark is still open at
  // the next read: no allocation per bookmark.
  std::string_view block;
  std::string_view title;
  std::string_view address;
  std::string titleKept;
  std::string addressKept;
  ReadStatus status;
  while ((status = lines.ReadBlock(block)) == ReadStatus::kLine) {
    ForEachLine(block.data(), block.data() + block.size(), [&](std::string_view line) {
      if (MatchKey(line, "name=")) {
        if (!address.empty()) emit(title, address);
        title = line;
        address = {};
      } else if (MatchKey(line, "URL=")) {
        address = line;
      }
      return true;
    });
    KeepView(title, titleKept);
    KeepView(address, addressKept);
  }
  if (status == ReadStatus::kEnd && !address.empty()) emit(title, address);
  return status;
}

}  // namespace vellport
