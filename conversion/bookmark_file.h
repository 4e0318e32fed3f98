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

/// The bookmark file of `entry` in the prepared WebAuto folder `in` (ending
/// with a separator): its name and ".wdt".
inline std::string BookmarkFilePath(const std::string& in, const FolderEntry& entry) {
  return in + entry.Name + ".wdt";
}

/// Copies what `view` shows into `kept` and makes `view` show `kept`, unless
/// it does already; used to keep a view past the next read.
inline void KeepView(std::string_view& view, std::string& kept) {
  if (view.data() == kept.data() && view.size() == kept.size()) return;
  kept.assign(view);
  view = kept;
}

/// The bookmark-file rule: reads `lines` to the end and calls
/// `emit(title, address)` (two std::string_view) for each bookmark that has
/// an address, in file order. A "name=" line starts a new bookmark with the
/// text after the key as its title; a "URL=" line sets the current
/// bookmark's address (the last one counts); the bookmark is emitted when the
/// next "name=" line or the end of the file is reached. The title is empty
/// until the first "name=" line. Nothing is emitted after a read error.
/// Returns kEnd, or kError when a read failed (`lines.error()` tells why).
template <typename Emit>
ReadStatus ForEachBookmark(LineReader& lines, Emit&& emit) {
  // The lines come a buffer at a time and are split here, each handled while
  // it is in the cache; title and address view them until the next read, and
  // are copied into strings reused across the whole file only when a
  // bookmark is still open then: no allocation per bookmark.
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
