// The POSIX half of the path rules (see path.h): a file name is its bytes.
#include "platform/path.h"

namespace vellport {

bool SameFileName(std::string_view a, std::string_view b) { return a == b; }

}  // namespace vellport
