// The bookmark HTML writer: the "NETSCAPE-Bookmark-file-1" kind of file that browsers import,
// written as a stream that holds only its nesting depth.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/text_codec.h"

namespace vellport {

/// The first line of every export, which tells a bookmark HTML file.
inline constexpr const char* kBookmarkDoctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";

/// The name of the one top folder that holds the whole tree.
inline constexpr const char* kExportTopFolder = "WebAuto";

/// Appends native text to `out` with "&", "<", ">" and '"' as entities and control characters
/// but TAB and bytes that are no UTF-8 as U+FFFD; true when anything became U+FFFD.
bool AppendHtmlText(std::string& out, std::string_view native);

/// Writes the export through a LineWriter, each line ending in CR LF: OpenDocument, any nesting of
/// BeginFolder / Bookmark / EndFolder, then CloseDocument; the caller commits the writer.
class BookmarkHtmlWriter {
 public:
  BookmarkHtmlWriter(LineWriter& out, NameDecoder& decoder) : out_(out), decoder_(decoder) {}

  /// The header, then the top folder kExportTopFolder opened.
  void OpenDocument();
  /// Opens a folder named `name` (native text) inside the current one.
  /// Returns true when something in the name became U+FFFD.
  bool BeginFolder(std::string_view name);
  /// One bookmark of the current folder from data bytes, decoded lossily; none for an empty
  /// address. Returns true when something became U+FFFD.
  bool Bookmark(std::string_view title, std::string_view address);
  /// Closes folders until `depth` - 1 are open, then opens `name` as BeginFolder does (one level
  /// only when `depth` is deeper), for a tree walked in pre-order.
  bool BeginFolderAt(int depth, std::string_view name);
  /// Closes the folder last opened; nothing when only the top folder is open.
  void EndFolder();
  /// Closes every folder still open, the top folder and the document.
  void CloseDocument();

 private:
  // Starts line_ with the indentation of the current level plus `extra`.
  void Indent(int extra);

  LineWriter& out_;
  NameDecoder& decoder_;
  int depth_ = 0;        // folders opened with BeginFolder and not yet closed
  std::string line_;     // the line being put together, reused
  std::string decoded_;  // a title or address decoded, reused
};

}  // namespace vellport
