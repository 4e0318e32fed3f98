// The Win32 half of the text conversions: entry names are decoded from a code
// page (the system ANSI code page unless another is named) with
// MultiByteToWideChar and become UTF-8; ANSI text is the system ANSI code
// page, converted with no best-fit substitutes.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/encoding_names.h"
#include "platform/text_codec.h"
#include "platform/utf16_win32.h"

namespace vellport {
namespace {

class CodePageDecoder final : public NameDecoder {
 public:
  CodePageDecoder(UINT codePage, DWORD flags) : codePage_(codePage), flags_(flags) {}

  bool Decode(std::string_view bytes, std::string& native) override {
    native.clear();
    std::wstring wide;
    if (!win32::ToWide(codePage_, flags_, bytes, wide)) return false;
    native = win32::Narrow(wide);
    return true;
  }

  void DecodeLossy(std::string_view bytes, std::string& native, bool& replaced) override {
    replaced = false;
    std::wstring wide;
    // Without MB_ERR_INVALID_CHARS the system would put its own substitute
    // (U+30FB in code page 932) in place of an invalid character, and a
    // code page taking no flags cannot be checked at all.
    if (win32::ToWide(codePage_, flags_, bytes, wide) || flags_ == 0) {
      native = win32::Narrow(wide);
      return;
    }
    // Character by character. In a double-byte code page a lead byte takes
    // the next byte with it; otherwise the shortest run of bytes, up to the
    // longest character of the code page (4 in UTF-8), that decodes is one
    // character. When nothing decodes, the first byte becomes U+FFFD and the
    // next byte starts afresh.
    CPINFO info;
    const std::size_t longest =
        GetCPInfo(codePage_, &info) && info.MaxCharSize > 1 ? info.MaxCharSize : 1;
    const bool doubleByte = longest == 2;
    wide.clear();
    std::wstring piece;
    std::size_t i = 0;
    while (i < bytes.size()) {
      const std::size_t most = std::min(longest, bytes.size() - i);
      const bool lead = doubleByte && IsDBCSLeadByteEx(codePage_, static_cast<BYTE>(bytes[i]));
      std::size_t length = lead ? most : 1;
      bool decoded = win32::ToWide(codePage_, flags_, bytes.substr(i, length), piece);
      while (!decoded && length < most) {
        decoded = win32::ToWide(codePage_, flags_, bytes.substr(i, ++length), piece);
      }
      if (!decoded) {
        wide += L'\xFFFD';
        replaced = true;
        i += 1;
      } else {
        wide += piece;
        i += length;
      }
    }
    native = win32::Narrow(wide);
  }

 private:
  UINT codePage_;
  DWORD flags_;
};

// "CP932" or "WINDOWS-1252" style: the number after `prefix`, or 0.
UINT NumberAfter(const std::string& upper, std::string_view prefix) {
  if (upper.size() <= prefix.size() || upper.size() > prefix.size() + 5 ||
      upper.compare(0, prefix.size(), prefix) != 0) {
    return 0;
  }
  unsigned long number = 0;
  for (std::size_t i = prefix.size(); i < upper.size(); ++i) {
    if (upper[i] < '0' || upper[i] > '9') return 0;
    number = number * 10 + static_cast<unsigned long>(upper[i] - '0');
  }
  return number <= 65535 ? static_cast<UINT>(number) : 0;
}

// The code page an encoding name of the table stands for, or 0 when it
// names none.
UINT CodePageOf(const std::string& encoding) {
  const std::string upper = AsciiUpper(encoding);
  for (const EncodingName& row : EncodingNameTable()) {
    if (row.kind != EncodingNameKind::kCodePagePrefix) {
      if (upper == row.name) return row.codePage;
    } else if (const UINT number = NumberAfter(upper, row.name); number != 0) {
      return number;
    }
  }
  return 0;
}

}  // namespace

std::unique_ptr<NameDecoder> OpenNameDecoder(const std::string& encoding) {
  UINT codePage = CP_ACP;
  if (!encoding.empty()) {
    codePage = CodePageOf(encoding);
    // 0 to 3 are the placeholders CP_ACP, CP_OEMCP, CP_MACCP and CP_THREAD_ACP.
    if (codePage <= 3 || !IsValidCodePage(codePage)) return nullptr;
  }
  // A few code pages (ISO-2022, UTF-7, Symbol) take no flags at all; they are
  // decoded without the check for invalid characters.
  DWORD flags = MB_ERR_INVALID_CHARS;
  wchar_t probe[2];
  if (MultiByteToWideChar(codePage, flags, "a", 1, probe, 2) == 0 &&
      GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
  }
  return std::make_unique<CodePageDecoder>(codePage, flags);
}

std::string AnsiToNative(std::string_view bytes) {
  std::wstring wide;
  win32::ToWide(CP_ACP, 0, bytes, wide);
  return win32::Narrow(wide);
}

bool NativeToAnsi(std::string_view native, std::string& bytes) {
  bytes.clear();
  std::wstring wide;
  if (!win32::Widen(native, wide)) return false;
  // UTF-8 takes neither the flag nor the used-default report.
  const bool utf8 = GetACP() == CP_UTF8;
  BOOL usedDefault = FALSE;
  if (!win32::FromWide(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, bytes,
                       utf8 ? nullptr : &usedDefault) ||
      usedDefault) {
    bytes.clear();
    return false;
  }
  // The system's table maps U+F8F0 to U+F8F3 to the single bytes A0, FD, FE
  // and FF without a default character, yet those bytes are no characters
  // when read back; the bytes count only when they decode to the same text.
  std::wstring back;
  return win32::ToWide(CP_ACP, MB_ERR_INVALID_CHARS, bytes, back) && back == wide;
}

bool AnsiIsUtf8() { return GetACP() == CP_UTF8; }

EncodingNames EncodingNamesTaken() { return EncodingNames::kWindowsCodePages; }

}  // namespace vellport
