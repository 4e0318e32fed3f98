// The program vellport-convert: the platform's entry point hands the arguments
// here as native text. An interrupt from the user ends it as interrupted,
// with its open temporary file removed and a sentence on standard error.
#include "cli/cli_text.h"
#include "cli/convert_cli.h"
#include "platform/interrupt.h"
#include "platform/process.h"

int VellportMain(const std::vector<std::string>& args) {
  vellport::EndOnInterrupt(vellport::cli_text::ErrorLine(vellport::cli_text::kInterrupted));
  return vellport::ConvertMain(args);
}
