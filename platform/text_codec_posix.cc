// The POSIX half of the text conversions: entry names are decoded with iconv
// (CP932 unless another encoding is named); the ANSI text of this platform is
// UTF-8, the program's native text, so those conversions change nothing.
#include <errno.h>
#include <iconv.h>

#include <string>

#include "platform/text_codec.h"

namespace vellport {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

class IconvDecoder final : public NameDecoder {
 public:
  explicit IconvDecoder(iconv_t converter) : converter_(converter) {}
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;
  ~IconvDecoder() override { iconv_close(converter_); }

  bool Decode(std::string_view bytes, std::string& native) override {
    native.clear();
    if (bytes.empty()) return true;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    native.resize(bytes.size() * 2 + 16);
    // The whole name is given at once, so an incomplete character at its end
    // (EINVAL) is as wrong as an invalid one (EILSEQ).
    while (!Convert(&in, &inLeft, native, used)) {
      if (errno != E2BIG) return false;
      native.resize(native.size() * 2);
    }
    // Ends a shift sequence of a stateful encoding.
    while (!Convert(nullptr, nullptr, native, used)) {
      if (errno != E2BIG) return false;
      native.resize(native.size() * 2);
    }
    native.resize(used);
    return true;
  }

  void DecodeLossy(std::string_view bytes, std::string& native, bool& replaced) override {
    native.clear();
    replaced = false;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    native.resize(bytes.size() * 2 + 16);
    while (inLeft > 0) {
      if (Convert(&in, &inLeft, native, used)) break;
      if (errno == E2BIG) {
        native.resize(native.size() * 2);
        continue;
      }
      // EILSEQ stops at the bad byte; EINVAL at a character cut short by the
      // end, which is just as bad here. Either way one byte is replaced and
      // skipped, and the state starts afresh for the rest.
      if (native.size() - used < 3) native.resize(native.size() * 2);
      native.replace(used, 3, "\xEF\xBF\xBD");
      used += 3;
      replaced = true;
      ++in;
      --inLeft;
      iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    }
    while (!Convert(nullptr, nullptr, native, used) && errno == E2BIG) {
      native.resize(native.size() * 2);
    }
    native.resize(used);
  }

 private:
  // One iconv call writing after the first `used` bytes of `out`; false with
  // errno set when it stopped early.
  bool Convert(char** in, std::size_t* inLeft, std::string& out, std::size_t& used) {
    char* next = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t converted = iconv(converter_, in, inLeft, &next, &outLeft);
    used = static_cast<std::size_t>(next - out.data());
    return converted != static_cast<std::size_t>(-1);
  }

  iconv_t converter_;
};

}  // namespace

std::unique_ptr<NameDecoder> OpenNameDecoder(const std::string& encoding) {
  const std::string name = encoding.empty() ? "CP932" : encoding;
  const iconv_t converter = iconv_open("UTF-8", name.c_str());
  if (converter == kNoConverter) return nullptr;
  return std::make_unique<IconvDecoder>(converter);
}

std::string AnsiToNative(std::string_view bytes) { return std::string(bytes); }

bool NativeToAnsi(std::string_view native, std::string& bytes) {
  bytes.assign(native.data(), native.size());
  return true;
}

bool AnsiIsUtf8() { return true; }

EncodingNames EncodingNamesTaken() { return EncodingNames::kIconv; }

}  // namespace vellport
