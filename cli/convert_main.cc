// The program vellport-convert: the platform's entry point hands the arguments
// here as native text. An interrupt from the user ends it as interrupted,
// with its open temporary file removed and a sentence on standard error that
// tells how many folders a run had written.
#include "cli/cli_text.h"
#include "cli/convert_cli.h"
#include "platform/interrupt.h"
#include "platform/process.h"

int VellportMain(const std::vector<std::string>& args) {
  // ConvertMain sets the line again once it knows what it does, and as a
  // run writes each Item.dat.
  vellport::EndOnInterrupt(vellport::cli_text::ErrorLine(vellport::cli_text::Interrupted(false)));
  return vellport::ConvertMain(args);
}
