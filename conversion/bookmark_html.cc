// The bookmark HTML writer (see bookmark_html.h): the text rules and the
// streaming writer.
#include "conversion/bookmark_html.h"

#include "conversion/folder_list.h"

namespace vellport {
namespace {

// Writes bookmarks as nested HTML lists, line by line. OpenDocument starts the outer list and the
// top folder, the folder and bookmark calls fill it, and CloseDocument ends whatever is still
// open, so calls must come in that order. depth_ counts the open folders below the top one and
// drives both indentation and closing. Folder names are escaped as they are, while titles and
// addresses are decoded first; a true result means some text became U+FFFD.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Spaces per nesting level, as browsers write the format.
constexpr int kIndentWidth = 4;

bool AppendDecoded(std::string& out, NameDecoder& decoder, std::string_view bytes,
                   std::string& decoded) {
  bool replaced = false;
  decoder.DecodeLossy(bytes, decoded, replaced);
  // The append stands left of || so that the text is written even when decoding has already
  // replaced something.
  return AppendHtmlText(out, decoded) || replaced;
}

}  // namespace

bool AppendHtmlText(std::string& out, std::string_view native) {
  bool replaced = false;
  std::size_t i = 0;
  while (i < native.size()) {
    const char c = native[i];
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      ++i;
      if ((b < 0x20 && c != '\t') || b == 0x7F) {
        out += kReplacement;
        replaced = true;
      } else if (c == '&') {
        out += "&amp;";
      } else if (c == '<') {
        out += "&lt;";
      } else if (c == '>') {
        out += "&gt;";
      } else if (c == '"') {
        out += "&quot;";
      } else {
        out += c;
      }
      continue;
    }
    const std::size_t length = Utf8SequenceLength(native.substr(i));
    // U+0080-U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1Control =
        length == 2 && b == 0xC2 && static_cast<unsigned char>(native[i + 1]) <= 0x9F;
    if (length == 0 || c1Control) {
      out += kReplacement;
      replaced = true;
      // A zero length still consumes one byte, so the loop moves on; C2 85 is skipped whole and
      // gives one replacement, not two.
      i += length == 0 ? 1 : length;
    } else {
      out.append(native, i, length);
      i += length;
    }
  }
  return replaced;
}

void BookmarkHtmlWriter::Indent(int extra) {
  // assign discards the previous line, so this must run before anything is appended.
  line_.assign(static_cast<std::size_t>((depth_ + extra) * kIndentWidth), ' ');
}

void BookmarkHtmlWriter::OpenDocument() {
  depth_ = 0;
  out_.WriteLine(kBookmarkDoctype);
  out_.WriteLine("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">");
  out_.WriteLine("<TITLE>Bookmarks</TITLE>");
  out_.WriteLine("<H1>Bookmarks</H1>");
  out_.WriteLine("<DL><p>");
  line_.assign(kIndentWidth, ' ');
  line_ += "<DT><H3>";
  AppendHtmlText(line_, kExportTopFolder);
  line_ += "</H3>";
  out_.WriteLine(line_);
  line_.assign(kIndentWidth, ' ');
  line_ += "<DL><p>";
  out_.WriteLine(line_);
}

// The top folder's own lines sit one level in; its contents two levels.
bool BookmarkHtmlWriter::BeginFolder(std::string_view name) {
  Indent(2);
  line_ += "<DT><H3>";
  const bool replaced = AppendHtmlText(line_, name);
  line_ += "</H3>";
  out_.WriteLine(line_);
  Indent(2);
  line_ += "<DL><p>";
  out_.WriteLine(line_);
  ++depth_;
  return replaced;
}

// Closes folders until fewer than `depth` are open: with depth_ 3 and depth 2, two are closed and
// the new one becomes level 2. A jump deeper opens just one level.
bool BookmarkHtmlWriter::BeginFolderAt(int depth, std::string_view name) {
  while (depth_ > 0 && depth_ >= depth) EndFolder();
  return BeginFolder(name);
}

bool BookmarkHtmlWriter::Bookmark(std::string_view title, std::string_view address) {
  if (address.empty()) return false;
  Indent(2);
  line_ += "<DT><A HREF=\"";
  bool replaced = AppendDecoded(line_, decoder_, address, decoded_);
  line_ += "\">";
  replaced = AppendDecoded(line_, decoder_, title, decoded_) || replaced;
  line_ += "</A>";
  out_.WriteLine(line_);
  return replaced;
}

void BookmarkHtmlWriter::EndFolder() {
  if (depth_ == 0) return;
  // Lowered before indenting, so the closing tag lines up with the folder's opening lines.
  --depth_;
  Indent(2);
  line_ += "</DL><p>";
  out_.WriteLine(line_);
}

void BookmarkHtmlWriter::CloseDocument() {
  while (depth_ > 0) EndFolder();
  line_.assign(kIndentWidth, ' ');
  line_ += "</DL><p>";
  out_.WriteLine(line_);
  // Ends the outer list; the indented line before it ended the top folder's.
  out_.WriteLine("</DL><p>");
}

}  // namespace vellport
