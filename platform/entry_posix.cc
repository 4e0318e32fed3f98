// The entry point of the command-line programs on POSIX: the arguments are
// UTF-8 already and go to VellportMain unchanged.
#include <string>
#include <vector>

#include "platform/process.h"

int main(int argc, char** argv) {
  vellport::SuppressErrorDialogs();
  std::vector<std::string> args(argv, argv + argc);
  return VellportMain(args);
}
