// The one list of encoding names: the ones --help, the hint after an unknown
// encoding and the bash completion offer, and the ones the Windows build
// turns into a code page. The rows are in encoding_names.inc.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vellport {

enum class EncodingNameKind {
  kUsual,           // offered everywhere: help, hint, completion
  kOther,           // another name of a usual one's code page (the Windows build's list)
  kCodePagePrefix,  // followed by a code page's number: "CP" in "CP1252"
};

struct EncodingName {
  std::string_view name;  // in upper case
  unsigned codePage;      // on Windows; 0 for a prefix
  EncodingNameKind kind;
};

/// Every row of encoding_names.inc, in its order.
std::span<const EncodingName> EncodingNameTable();

/// The names of `kind` in the table's order, with `separator` between them;
/// a prefix is followed by `number` ("CP1252").
std::string JoinedEncodingNames(EncodingNameKind kind, std::string_view separator,
                                std::string_view number = "");

/// The first usual name of code page `codePage` in the table ("CP932" for
/// 932); empty when it has none.
std::string_view UsualEncodingName(unsigned codePage);

/// The code page of WebAuto's data as a rule (its usual name is CP932).
inline constexpr unsigned kWebAutoCodePage = 932;

/// The code page whose number the examples put after a prefix.
inline constexpr std::string_view kExampleCodePage = "1252";

}  // namespace vellport
