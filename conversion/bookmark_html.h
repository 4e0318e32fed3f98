// The bookmark HTML writer: the "NETSCAPE-Bookmark-file-1" kind of file that
// browsers import, as the export writes it. The text rules, and a streaming
// writer that holds only its nesting depth.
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

/// Appends native text (UTF-8) to `out` as the export writes it, both between
/// tags and inside a double-quoted attribute: "&", "<", ">" and '"' become
/// entities; control characters other than TAB (U+0000-U+001F, U+007F-U+009F)
/// and bytes that are not UTF-8 become U+FFFD. Returns true when anything was
/// replaced by U+FFFD (escaping does not count).
bool AppendHtmlText(std::string& out, std::string_view native);

/// Writes the export line by line through a LineWriter; each line ends in
/// CR LF (LineWriter::WriteLine). Holds only the nesting depth and two
/// reused buffers of one line, so memory stays flat however many bookmarks
/// pass. The calls must come in this order: OpenDocument, then any nesting
/// of BeginFolder / Bookmark / EndFolder, then CloseDocument; the caller
/// commits the writer.
class BookmarkHtmlWriter {
 public:
  BookmarkHtmlWriter(LineWriter& out, NameDecoder& decoder) : out_(out), decoder_(decoder) {}

  /// The header, then the top folder kExportTopFolder opened.
  void OpenDocument();
  /// Opens a folder named `name` (native text) inside the current one.
  /// Returns true when something in the name became U+FFFD.
  bool BeginFolder(std::string_view name);
  /// One bookmark of the current folder; `title` and `address` are data
  /// bytes, decoded with the decoder's lossy decoding and then written as
  /// AppendHtmlText writes. A bookmark with an empty address is left out.
  /// Returns true when something in the title or the address became U+FFFD,
  /// in the decoding or after it.
  bool Bookmark(std::string_view title, std::string_view address);
  /// For a tree walked in pre-order (the export's order): closes folders until `depth` - 1 are
  /// open, then opens `name` as BeginFolder does, so it is the `depth`-th level. A `depth` deeper
  /// than one below the current level opens just one.
  bool BeginFolderAt(int depth, std::string_view name);
  /// Closes the folder last opened; does nothing when only the top folder is
  /// open.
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
