// The program vellport-convert: the platform's entry point hands the arguments
// here as native text.
#include "cli/convert_cli.h"
#include "platform/process.h"

int VellportMain(const std::vector<std::string>& args) { return vellport::ConvertMain(args); }
