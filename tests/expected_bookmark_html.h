// The lines every bookmark HTML document of the export begins and ends with,
// as the tests of the writer (conversion/bookmark_html_test.cc) and of the
// whole export (conversion/bookmark_export_test.cc) expect them around the
// entries' folders.
#pragma once

#include <string>
#include <vector>

namespace vellport::fakes {

/// The lines before the entries' folders: the document's head and the
/// opening of the top folder "WebAuto".
inline const std::vector<std::string> kBookmarkHtmlHeader = {
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>",
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
    "<TITLE>Bookmarks</TITLE>",
    "<H1>Bookmarks</H1>",
    "<DL><p>",
    "    <DT><H3>WebAuto</H3>",
    "    <DL><p>",
};

/// The lines after them: the ends of the top folder and of the document.
inline const std::vector<std::string> kBookmarkHtmlFooter = {"    </DL><p>", "</DL><p>"};

}  // namespace vellport::fakes
