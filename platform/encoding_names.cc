// The table of encoding names (see encoding_names.h); its rows are the data
// file encoding_names.inc.
#include "platform/encoding_names.h"

namespace vellport {
namespace {

using enum EncodingNameKind;

// Row order matters: names are joined in it, and a code page takes its name from its first usual
// row.
constexpr EncodingName kNames[] = {
#include "platform/encoding_names.inc"
};

}  // namespace

std::span<const EncodingName> EncodingNameTable() { return kNames; }

std::string JoinedEncodingNames(EncodingNameKind kind, std::string_view separator,
                                std::string_view number) {
  std::string joined;
  for (const EncodingName& row : kNames) {
    if (row.kind != kind) continue;
    // Tests the text so far, not the row's position, so skipped rows leave no stray separator.
    if (!joined.empty()) joined += separator;
    joined += row.name;
    if (kind == kCodePagePrefix) joined += number;
  }
  return joined;
}

std::string_view UsualEncodingName(unsigned codePage) {
  for (const EncodingName& row : kNames) {
    // Without the kind check, 0 would match a prefix row, whose code page is 0.
    if (row.kind == kUsual && row.codePage == codePage) return row.name;
  }
  return {};
}

}  // namespace vellport
