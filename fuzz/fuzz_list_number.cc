// Fuzz target of ParseListNumber: the whole input is the text after "oya=",
// read against the reference reading of the rule on decimal strings (any
// number of digits, exact rounding half to even). Property: `fits` agrees,
// and when the value fits it is the same.
#include <cstdint>
#include <string_view>

#include "conversion/folder_list.h"
#include "fuzz/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellport;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool fits = false;
  const int16_t value = ParseListNumber(text, fits);
  const fuzz::ListNumber expected = fuzz::ReadListNumber(text);
  FUZZ_CHECK(fits == expected.fits);
  if (expected.fits) FUZZ_CHECK(value == expected.value);
  return 0;
}
