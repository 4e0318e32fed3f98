// A name decoder for the core's tests: names pass through unchanged (the test
// data is written as native text), and any name holding the byte 0xFF counts
// as undecodable; the lossy decoding turns each 0xFF into U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_codec.h"

namespace vellport::fakes {

class PassThroughDecoder : public NameDecoder {
 public:
  bool Decode(std::string_view bytes, std::string& native) override {
    if (bytes.find('\xFF') != std::string_view::npos) return false;
    native.assign(bytes);
    return true;
  }
  void DecodeLossy(std::string_view bytes, std::string& native, bool& replaced) override {
    native.clear();
    replaced = false;
    for (char c : bytes) {
      if (c == '\xFF') {
        native += "\xEF\xBF\xBD";
        replaced = true;
      } else {
        native += c;
      }
    }
  }
};

}  // namespace vellport::fakes
