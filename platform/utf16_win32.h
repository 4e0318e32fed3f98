// Helpers of the Win32 half only: the one code-page conversion pair (MultiByteToWideChar,
// WideCharToMultiByte), native text (UTF-8) to and from the UTF-16 of the wide API (a file name's
// UTF-16 kept whole too), and the system's text for an error code.
#pragma once

#include <windows.h>

#include <climits>
#include <string>
#include <string_view>

namespace vellport::win32 {

/// Bytes of `codePage` to UTF-16 with MultiByteToWideChar `flags`. False when
/// the system refuses (with MB_ERR_INVALID_CHARS: an invalid or truncated
/// character) or `bytes` is too long; `wide` is then empty.
inline bool ToWide(UINT codePage, DWORD flags, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > INT_MAX) return false;
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  if (MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length) == length) {
    return true;
  }
  wide.clear();
  return false;
}

/// UTF-16 to bytes of `codePage` with WideCharToMultiByte `flags`, `usedDefault` (not for UTF-8)
/// telling whether a character became the default one. False when the system refuses or `wide`
/// is too long; `bytes` is then empty.
inline bool FromWide(UINT codePage, DWORD flags, std::wstring_view wide, std::string& bytes,
                     BOOL* usedDefault = nullptr) {
  bytes.clear();
  if (usedDefault != nullptr) *usedDefault = FALSE;
  if (wide.empty()) return true;
  // A UTF-16 unit becomes at most 4 bytes (a DBCS character 2, UTF-8 3 or 4
  // for a pair), so the result's length fits an int.
  if (wide.size() > INT_MAX / 4) return false;
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
  if (length <= 0) return false;
  bytes.resize(static_cast<std::size_t>(length));
  if (WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                          usedDefault) == length) {
    return true;
  }
  bytes.clear();
  return false;
}

/// UTF-8 to UTF-16. False when `text` is not valid UTF-8 (or too long).
inline bool Widen(std::string_view text, std::wstring& wide) {
  return ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, text, wide);
}

/// UTF-8 to UTF-16 for display: invalid bytes become U+FFFD.
inline std::wstring WidenForDisplay(std::string_view text) {
  std::wstring wide;
  ToWide(CP_UTF8, 0, text, wide);
  return wide;
}

/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
inline std::string Narrow(std::wstring_view wide) {
  std::string text;
  FromWide(CP_UTF8, 0, wide, text);
  return text;
}

/// UTF-16 to generalized UTF-8: as Narrow, but an unpaired surrogate becomes its own three bytes
/// (ED A0 80 to ED BF BF), so that the name stays apart from every other and is never valid UTF-8.
inline std::string NarrowKeepingSurrogates(std::wstring_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

/// A buffer that FormatMessage allocated, freed with LocalFree.
class LocalBuffer {
 public:
  LocalBuffer() = default;
  LocalBuffer(const LocalBuffer&) = delete;
  LocalBuffer& operator=(const LocalBuffer&) = delete;
  ~LocalBuffer() {
    if (text_ != nullptr) LocalFree(text_);
  }
  wchar_t* get() const { return text_; }
  wchar_t** out() { return &text_; }

 private:
  wchar_t* text_ = nullptr;
};

/// The system's own description of `code` in the user's language, without
/// the line end FormatMessage adds.
inline std::string ErrorText(DWORD code) {
  LocalBuffer buffer;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.out()), 0, nullptr);
  std::wstring_view message(buffer.get(), buffer.get() != nullptr ? length : 0);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'\t')) {
    message.remove_suffix(1);
  }
  std::string text = Narrow(message);
  if (text.empty()) text = "Windows error " + std::to_string(code);
  return text;
}

}  // namespace vellport::win32
