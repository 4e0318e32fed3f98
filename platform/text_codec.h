// Conversions between the bytes of the data files and the program's native
// text (UTF-8). Only entry names and the settings file are ever converted;
// titles and addresses stay bytes. UTF-16 appears only inside the Win32 half.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vellport {

/// Decodes entry names from the code page of the WebAuto data to native text.
class NameDecoder {
 public:
  virtual ~NameDecoder() = default;
  /// False when `bytes` is not valid text in the data code page (an invalid
  /// or truncated character); `native` is then unspecified.
  virtual bool Decode(std::string_view bytes, std::string& native) = 0;
  /// Decodes text that is shown rather than used as a name (titles and
  /// addresses in the bookmark export): a byte where no valid character of
  /// the data code page starts, or a character cut short by the end of
  /// `bytes`, becomes U+FFFD and decoding goes on with the next byte.
  /// `native` is always valid UTF-8; `replaced` is set to whether any U+FFFD
  /// was put in. Code pages decoded without validation (ISO-2022, UTF-7 and
  /// the like on Windows) never report a replacement.
  virtual void DecodeLossy(std::string_view bytes, std::string& native, bool& replaced) = 0;
};

/// Opens a decoder for `encoding`. An empty name chooses the platform's
/// default: the system ANSI code page on Windows, CP932 on POSIX. Otherwise
/// the name is an iconv encoding name; on Windows one of the table of
/// encoding_names.h, in any case of ASCII letters, for an installed code page.
/// Returns null when the encoding is unknown; the caller words that for the
/// user.
std::unique_ptr<NameDecoder> OpenNameDecoder(const std::string& encoding);

/// Bytes of a text in the system ANSI code page to native text. On POSIX the
/// ANSI text is UTF-8 already and is returned unchanged. Bytes that are not
/// valid are replaced rather than refused.
std::string AnsiToNative(std::string_view bytes);

/// Native text to the system ANSI code page. False when a character has no
/// exact representation there (no best-fit substitutes are taken).
bool NativeToAnsi(std::string_view native, std::string& bytes);

/// True when the system ANSI code page is UTF-8 itself (POSIX), so the
/// settings file never needs a byte-order mark.
bool AnsiIsUtf8();

/// Which names OpenNameDecoder takes.
enum class EncodingNames {
  kIconv,             // every name `iconv -l` lists (POSIX)
  kWindowsCodePages,  // the names of encoding_names.h (Windows)
};
EncodingNames EncodingNamesTaken();

}  // namespace vellport
