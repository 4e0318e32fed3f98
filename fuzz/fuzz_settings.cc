// Fuzz target of the settings file, on the tests' fake file system:
// LoadSettings of a fuzzed config.ini (its open or a read may fail) against
// a reference reading of the rules, then SaveSettings of two fuzzed values
// over it (its creation or commit may fail) and a load of what was saved.
// Properties: a failed open or read changes neither field; otherwise each
// field is the value of its key's last line; a save writes exactly the three
// lines, or on failure leaves the old file as it was; values without a line
// end come back unchanged from a save and a load.
//
// Input, in FuzzedDataProvider order: the file, the two values; from the
// end, the failures to inject.
#include <cstdint>
#include <string>

#include "frontend/settings.h"
#include "fuzz/reference.h"
#include "platform/text_codec.h"
#include "tests/fake_file_system.h"

namespace vellport::fuzz {
namespace {

constexpr const char* kPath = "C:\\Vellport\\config.ini";

struct Fields {
  std::string input;
  std::string output;
  bool operator==(const Fields&) const = default;
};

// What a load of a whole file `content` makes of `fields`.
Fields LoadModel(std::string_view content, Fields fields) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  bool utf8 = false;
  bool first = true;
  for (std::string line : SplitLines(content)) {
    if (first && line.starts_with(kBom)) {
      utf8 = true;
      line.erase(0, kBom.size());
    }
    first = false;
    for (auto [key, field] :
         {std::pair<std::string_view, std::string*>{"InputFolder=", &fields.input},
          {"OutputFolder=", &fields.output}}) {
      if (!line.starts_with(key)) continue;
      const std::string value = line.substr(key.size());
      *field = utf8 ? value : AnsiToNative(value);
      break;
    }
  }
  return fields;
}

// The bytes a successful save writes.
std::string SavedModel(const Fields& fields) {
  std::string input = fields.input;
  std::string output = fields.output;
  std::string bom;
  if (!AnsiIsUtf8() &&
      (!NativeToAnsi(fields.input, input) || !NativeToAnsi(fields.output, output))) {
    input = fields.input;
    output = fields.output;
    bom = "\xEF\xBB\xBF";
  }
  return bom + "InputFolder=" + input + "\r\nOutputFolder=" + output + "\r\n\r\n";
}

Fields Load(fakes::FakeFileSystem& fs, Fields fields) {
  LoadSettings(fs, kPath, fields.input, fields.output);
  FUZZ_CHECK(fs.openFiles == 0);
  return fields;
}

void Run(FuzzedDataProvider& input) {
  const bool failOpen = input.ConsumeBool();
  const int failReadAfter = input.ConsumeIntegralInRange<int>(-1, 8);
  const bool failCreate = input.ConsumeBool();
  const bool failCommit = input.ConsumeBool();
  const std::string content = input.ConsumeRandomLengthString();
  const Fields saved{input.ConsumeRandomLengthString(), input.ConsumeRandomLengthString()};
  const Fields initial{"initial input", "initial output"};

  {  // Loading the fuzzed file.
    fakes::FakeFileSystem fs;
    fs.AddFolder("C:\\Vellport");
    fs.AddFile(kPath, content);
    if (failOpen) fs.FailOn(fakes::FakeOp::kOpen, kPath, fakes::Failed("x"));
    if (failReadAfter >= 0) {
      fs.FailOn(fakes::FakeOp::kRead, kPath, fakes::Failed("x"), failReadAfter);
    }
    const bool cutShort =
        failOpen || (failReadAfter >= 0 &&
                     static_cast<std::size_t>(failReadAfter) <= SplitLines(content).size());
    FUZZ_CHECK(Load(fs, initial) == (cutShort ? initial : LoadModel(content, initial)));
  }

  {  // Saving over it and loading what was saved.
    fakes::FakeFileSystem fs;
    fs.AddFolder("C:\\Vellport");
    fs.AddFile(kPath, content);
    if (failCreate) fs.FailOn(fakes::FakeOp::kCreate, kPath, fakes::Failed("x"));
    if (failCommit) fs.FailOn(fakes::FakeOp::kCommit, kPath, fakes::Failed("x"));
    const FsResult result = SaveSettings(fs, kPath, saved.input, saved.output);
    FUZZ_CHECK(fs.openFiles == 0);
    if (failCreate || failCommit) {
      FUZZ_CHECK(!result.ok());
      FUZZ_CHECK(fs.Content(kPath) == content);
      return;
    }
    FUZZ_CHECK(result.ok());
    FUZZ_CHECK(fs.Content(kPath) == SavedModel(saved));
    const Fields loaded = Load(fs, initial);
    FUZZ_CHECK(loaded == LoadModel(fs.Content(kPath), initial));
    const bool oneLineEach =
        saved.input.find('\n') == std::string::npos && saved.output.find('\n') == std::string::npos;
    if (oneLineEach) FUZZ_CHECK(loaded == saved);
  }
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
