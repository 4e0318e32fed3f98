// The entry point of the command-line programs on POSIX: the arguments are
// UTF-8 already and go to VellportMain unchanged. SIGPIPE is ignored, so a
// closed standard output (`vellport-convert ... | head -c 1`) makes writes
// fail with EPIPE instead of ending the program in the middle of a run.
#include <signal.h>

#include <string>
#include <vector>

#include "platform/process.h"

int main(int argc, char** argv) {
  vellport::SuppressErrorDialogs();
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  return VellportMain(args);
}
