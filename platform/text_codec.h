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
  /// Decodes shown text (the export's titles, addresses) to valid UTF-8: a byte that starts no
  /// valid character, or one cut off, becomes U+FFFD; `replaced` tells whether any did. Code pages
  /// that Windows decodes without validation (ISO-2022, UTF-7 ...) never report one.
  virtual void DecodeLossy(std::string_view bytes, std::string& native, bool& replaced) = 0;
};

/// A decoder for `encoding`: empty for the system ANSI code page (POSIX: CP932), else an iconv
/// name, on Windows one of encoding_names.h in any ASCII case. Null when unknown or not installed.
std::unique_ptr<NameDecoder> OpenNameDecoder(const std::string& encoding);

/// Bytes in the system ANSI code page to native text, invalid ones replaced rather than refused
/// (POSIX: UTF-8 already, returned unchanged).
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
