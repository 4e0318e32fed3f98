// Tests of vellport-convert's option reader, as one table from arguments to
// the exit code (or the options read) and the stream that was written, and
// of a run in this process: its exit code and the working directory after it.
#include "cli/convert_cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_text.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/test_util.h"
#include "version.h"

namespace vellport {
namespace {

namespace fs = std::filesystem;

// What a call printed, as the ANSI code page's bytes under Windows (the
// captured streams are files, not a console).
struct Printed {
  // Both streams are kept apart because the tests check which of the two a call wrote to and that
  // the other stayed empty.
  std::string out;
  std::string err;
};

// Runs ReadOptions alone with both streams redirected, then fills `printed` with what was caught,
// replacing what it held. Googletest allows one capturer per stream at a time, so each capture
// started here is also ended here, before the caller's next one.
int ReadCapturing(const std::vector<std::string>& args, Options& options, Printed& printed) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // No check that can return early may stand between the captures and the two reads after this
  // call: a stream left captured would swallow the test's own messages and stop the next capture.
  const int code = ReadOptions(args, options);
  printed.err = ::testing::internal::GetCapturedStderr();
  printed.out = ::testing::internal::GetCapturedStdout();
  return code;
}

// `args` after the program's name, as argv holds them.
std::vector<std::string> WithProgramName(const std::vector<std::string>& args) {
  // ReadOptions expects argv[0] in front, so the table rows leave it out and get it here. An empty
  // `args` still gives a list of one, which is the command line without arguments.
  std::vector<std::string> all = {"vellport-convert"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// Converts an expected text the way the captured output was converted, so that the two compare as
// bytes. A failed conversion is recorded as a test failure naming the text, but does not end the
// test: the caller goes on with whatever `bytes` holds.
std::string Ansi(const std::string& native) {
  std::string bytes;
  EXPECT_TRUE(NativeToAnsi(native, bytes)) << native;
  return bytes;
}

// Runs each command line through ReadOptions and checks three kinds of result: kGoOn with the
// options read and both streams silent, kExitConverted with text on standard output,
// kExitNotStarted with an error on standard error. The exact texts are left to the tests further
// down.
TEST(ConvertCliTest, ReadOptionsTable) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after argv[0]
    int code;                       // kGoOn or the exit code
    // With kGoOn: the options read.
    std::string encoding{};
    // The rows are filled by position, so the order of these fields is part of the table:
    // encoding, webauto, output, html, dryRun, convert, verify. A new field belongs at the end, or
    // the longer rows change their meaning. For example, the closing "", false, true, true of a
    // --verify row is no html, no dry run, convert, verify.
    std::string webauto{};
    std::string output{};
    std::string html{};
    bool dryRun = false;
    // The defaults match those of Options, so a row may stop after the output folder. It has to go
    // on to this field when --html comes with a single folder: there the expected value is false,
    // as in the row {"--html", "/x/b.html", "/in/"}.
    bool convert = true;
    bool verify = false;
  };
  // Several rows belong together and show a boundary. Arguments are taken in order: "--help
  // --fast" prints the usage, while "--fast --help" is an error. A shortened name must fit one
  // option: "--veri" and "--vers" are read, "--ver" is refused because --verify and --version both
  // begin with it. An option that needs a value takes the next argument whatever it looks like, so
  // "--html --" names a file "--" and does not end the options.
  const Case cases[] = {
      {"two folders", {"/in/", "/out/"}, kGoOn, "", "/in/", "/out/"},
      {"relative folders are read as given", {"in", "../out/"}, kGoOn, "", "in", "../out/"},
      {"--encoding NAME",
       {"--encoding", "UTF-8", "/in/", "/out/"},
       kGoOn,
       "UTF-8",
       "/in/",
       "/out/"},
      {"--encoding=NAME", {"--encoding=EUC-JP", "/in/", "/out/"}, kGoOn, "EUC-JP", "/in/", "/out/"},
      {"--encoding=NAME keeps a later '='",
       {"--encoding=A=B", "/in/", "/out/"},
       kGoOn,
       "A=B",
       "/in/",
       "/out/"},
      {"the last --encoding counts",
       {"--encoding", "A", "--encoding=B", "/in/", "/out/"},
       kGoOn,
       "B",
       "/in/",
       "/out/"},
      {"--encoding after the folders",
       {"/in/", "/out/", "--encoding", "X"},
       kGoOn,
       "X",
       "/in/",
       "/out/"},
      {"--encoding= between the folders",
       {"/in/", "--encoding=X", "/out/"},
       kGoOn,
       "X",
       "/in/",
       "/out/"},
      {"-- ends the options: an option-like folder",
       {"--", "--help", "/out/"},
       kGoOn,
       "",
       "--help",
       "/out/"},
      {"-- after an option", {"--encoding", "X", "--", "-a", "-b"}, kGoOn, "X", "-a", "-b"},
      {"-- between the folders", {"/in/", "--", "/out/"}, kGoOn, "", "/in/", "/out/"},
      {"-n after -- is a folder", {"/in/", "--", "-n"}, kGoOn, "", "/in/", "-n"},
      {"an option before -- still counts",
       {"-n", "--", "/in/", "/out/"},
       kGoOn,
       "",
       "/in/",
       "/out/",
       "",
       true},
      {"- is a folder", {"-", "/out/"}, kGoOn, "", "-", "/out/"},
      {"--html FILE", {"--html", "b.html", "/in/", "/out/"}, kGoOn, "", "/in/", "/out/", "b.html"},
      {"--html=FILE", {"--html=b.html", "/in/", "/out/"}, kGoOn, "", "/in/", "/out/", "b.html"},
      {"--html between the folders",
       {"/in/", "--html", "b.html", "/out/"},
       kGoOn,
       "",
       "/in/",
       "/out/",
       "b.html"},
      {"--html= after the folders",
       {"/in/", "/out/", "--html=b.html"},
       kGoOn,
       "",
       "/in/",
       "/out/",
       "b.html"},
      {"--html without an output folder: the export alone",
       {"--html", "/x/b.html", "/in/"},
       kGoOn,
       "",
       "/in/",
       "",
       "/x/b.html",
       false,
       false},
      {"--html after the only folder: the export alone",
       {"/in/", "--html", "b.html"},
       kGoOn,
       "",
       "/in/",
       "",
       "b.html",
       false,
       false},
      {"--dry-run", {"--dry-run", "/in/", "/out/"}, kGoOn, "", "/in/", "/out/", "", true},
      {"-n", {"-n", "/in/", "/out/"}, kGoOn, "", "/in/", "/out/", "", true},
      {"--dry-run after the folders",
       {"/in/", "/out/", "--dry-run"},
       kGoOn,
       "",
       "/in/",
       "/out/",
       "",
       true},
      {"-n between the folders", {"in", "-n", "out"}, kGoOn, "", "in", "out", "", true},
      {"-nn: short options together",
       {"-nn", "/in/", "/out/"},
       kGoOn,
       "",
       "/in/",
       "/out/",
       "",
       true},
      {"every option",
       {"--dry-run", "--encoding=UTF-8", "--html", "-", "/in/"},
       kGoOn,
       "UTF-8",
       "/in/",
       "",
       "-",
       true,
       false},
      {"--html takes an option-like value",
       {"--html", "--x", "/in/"},
       kGoOn,
       "",
       "/in/",
       "",
       "--x",
       false,
       false},
      {"--html takes -- as its value",
       {"--html", "--", "/in/"},
       kGoOn,
       "",
       "/in/",
       "",
       "--",
       false,
       false},
      {"--verify",
       {"--verify", "/in/", "/out/"},
       kGoOn,
       "",
       "/in/",
       "/out/",
       "",
       false,
       true,
       true},
      {"--verify after the folders, with --encoding",
       {"--encoding=X", "/in/", "/out/", "--verify"},
       kGoOn,
       "X",
       "/in/",
       "/out/",
       "",
       false,
       true,
       true},
      {"--verify between the folders",
       {"in", "--verify", "out"},
       kGoOn,
       "",
       "in",
       "out",
       "",
       false,
       true,
       true},
      {"--verify after -- is a folder", {"/in/", "--", "--verify"}, kGoOn, "", "/in/", "--verify"},
      {"--verify with --html", {"--verify", "--html", "b.html", "/in/", "/out/"}, kExitNotStarted},
      {"--verify with --html and no output folder",
       {"--html=b.html", "/in/", "--verify"},
       kExitNotStarted},
      {"--verify with -n", {"-n", "--verify", "/in/", "/out/"}, kExitNotStarted},
      {"--verify with --dry-run after it", {"--verify", "/in/", "/out/", "--dry"}, kExitNotStarted},
      {"--verify with one folder", {"--verify", "/in/"}, kExitNotStarted},
      {"--verify without folders", {"--verify"}, kExitNotStarted},
      {"--verify with three folders", {"--verify", "/in/", "/out/", "/more/"}, kExitNotStarted},
      {"--verify= is not --verify", {"--verify=1", "/in/", "/out/"}, kExitNotStarted},
      {"--help after --verify and --html", {"--verify", "--html=b.html", "--help"}, kExitConverted},
      {"--help", {"--help"}, kExitConverted},
      {"-h", {"-h"}, kExitConverted},
      {"--help before anything else", {"--help", "--fast", "a", "b", "c"}, kExitConverted},
      {"--help after the folders", {"/in/", "/out/", "--help"}, kExitConverted},
      {"-h after a value option", {"--encoding", "X", "-h"}, kExitConverted},
      {"--version", {"--version"}, kExitConverted},
      {"-V", {"-V"}, kExitConverted},
      {"-nV: the version, in a group", {"-nV", "/in/"}, kExitConverted},
      {"-V after the folders", {"/in/", "/out/", "-V"}, kExitConverted},
      {"no arguments", {}, kExitNotStarted},
      {"one folder", {"/in/"}, kExitNotStarted},
      {"three folders", {"/in/", "/out/", "/more/"}, kExitNotStarted},
      {"three folders around an option", {"/in/", "-n", "/out/", "/more/"}, kExitNotStarted},
      {"an empty WebAuto folder", {"", "/out/"}, kExitNotStarted},
      {"an empty output folder", {"/in/", ""}, kExitNotStarted},
      {"an empty output folder, with --html", {"--html", "b.html", "/in/", ""}, kExitNotStarted},
      {"an empty folder after --", {"--", "", "/out/"}, kExitNotStarted},
      {"--encoding last, without a name", {"--encoding"}, kExitNotStarted},
      {"--encoding after the folders, without a name",
       {"/in/", "/out/", "--encoding"},
       kExitNotStarted},
      {"--encoding with an empty name", {"--encoding", "", "/in/", "/out/"}, kExitNotStarted},
      {"--encoding= with an empty name", {"--encoding=", "/in/", "/out/"}, kExitNotStarted},
      {"an unknown long option", {"--fast", "/in/", "/out/"}, kExitNotStarted},
      {"an unknown long option after the folders", {"/in/", "/out/", "--fast"}, kExitNotStarted},
      {"an unknown option before --help", {"--fast", "--help"}, kExitNotStarted},
      {"an unknown short option", {"-x", "/in/", "/out/"}, kExitNotStarted},
      {"an unknown letter in a group", {"-nx", "/in/", "/out/"}, kExitNotStarted},
      {"a short option takes no value", {"-n=1", "/in/", "/out/"}, kExitNotStarted},
      {"a longer name is not --encoding", {"--encodings=X", "/in/", "/out/"}, kExitNotStarted},
      {"--help= is not --help", {"--help=1"}, kExitNotStarted},
      {"-- alone is no folder", {"--"}, kExitNotStarted},
      {"-- with one folder", {"--", "/in/"}, kExitNotStarted},
      {"--html alone, no folder", {"--html", "b.html"}, kExitNotStarted},
      {"--html last, without a file", {"/in/", "--html"}, kExitNotStarted},
      {"--html without a file", {"--html"}, kExitNotStarted},
      {"--html with an empty file", {"--html", "", "/in/"}, kExitNotStarted},
      {"--html= with an empty file", {"--html=", "/in/"}, kExitNotStarted},
      {"--dry-run alone", {"--dry-run"}, kExitNotStarted},
      {"--dry-run with one folder", {"--dry-run", "/in/"}, kExitNotStarted},
      {"-n with one folder", {"/in/", "-n"}, kExitNotStarted},
      {"--dry-run= is not --dry-run", {"--dry-run=1", "/in/", "/out/"}, kExitNotStarted},
      {"--html with three folders", {"--html", "b.html", "/in/", "/o1/", "/o2/"}, kExitNotStarted},
      // A long option by an unambiguous start of its name.
      {"--dry: --dry-run", {"--dry", "/in/", "/out/"}, kGoOn, "", "/in/", "/out/", "", true},
      {"--enc=NAME: --encoding", {"/in/", "--enc=CP932", "/out/"}, kGoOn, "CP932", "/in/", "/out/"},
      {"--e NAME: --encoding", {"--e", "X", "/in/", "/out/"}, kGoOn, "X", "/in/", "/out/"},
      {"--ht FILE: --html",
       {"/in/", "--ht", "b.html"},
       kGoOn,
       "",
       "/in/",
       "",
       "b.html",
       false,
       false},
      {"--he: --help", {"--he", "/in/"}, kExitConverted},
      {"--vers: --version", {"/in/", "/out/", "--vers"}, kExitConverted},
      {"--veri: --verify",
       {"--veri", "/in/", "/out/"},
       kGoOn,
       "",
       "/in/",
       "/out/",
       "",
       false,
       true,
       true},
      {"--v: --verify or --version", {"/in/", "/out/", "--v"}, kExitNotStarted},
      {"--ver: --verify or --version", {"--ver", "/in/", "/out/"}, kExitNotStarted},
      {"--h: --help or --html", {"--h", "/in/", "/out/"}, kExitNotStarted},
      {"--d=1: --dry-run takes no value", {"--d=1", "/in/", "/out/"}, kExitNotStarted},
      {"--e last, without a name", {"/in/", "/out/", "--e"}, kExitNotStarted},
      {"--ht= with an empty file", {"--ht=", "/in/"}, kExitNotStarted},
      {"--encodingX is no start of --encoding", {"--encodingX", "/in/", "/out/"}, kExitNotStarted},
      // UTF-8 arguments are bytes to the reader: kept as they are, a 0x5C too.
      {"UTF-8 values and folders",
       {"--encoding=表\\", "フォルダー\\", "出力"},
       kGoOn,
       "表\\",
       "フォルダー\\",
       "出力"},
      {"a letter that is not ASCII", {"-表", "/in/", "/out/"}, kExitNotStarted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh object for each row, so that a flag set by one command line cannot make a later row
    // pass.
    Options options;
    Printed printed;
    const int code = ReadCapturing(WithProgramName(c.args), options, printed);
    EXPECT_EQ(code, c.code);
    // The options are compared only when the program is to go on. For the other codes the rows
    // give no expected options, and the fields of `c` hold mere defaults.
    if (c.code == kGoOn) {
      EXPECT_EQ(options.encoding, c.encoding);
      EXPECT_EQ(options.webautoFolder, c.webauto);
      EXPECT_EQ(options.outputFolder, c.output);
      EXPECT_EQ(options.htmlFile, c.html);
      EXPECT_EQ(options.dryRun, c.dryRun);
      EXPECT_EQ(options.convert, c.convert);
      EXPECT_EQ(options.verify, c.verify);
      // Reading a valid command line must print nothing: the streams belong to the run that
      // follows.
      EXPECT_EQ(printed.out, "");
      EXPECT_EQ(printed.err, "");
    } else if (c.code == kExitConverted) {
      // Here it is enough that something was printed to standard output and nothing to standard
      // error; HelpShowsTheUsageAndVersionTheVersion compares the text itself.
      EXPECT_NE(printed.out, "");  // the usage or the version
      EXPECT_EQ(printed.err, "");
    } else {
      EXPECT_EQ(printed.out, "");
      // The reason, then where to read more, each line with the program's name.
      EXPECT_EQ(printed.err.rfind(Ansi("vellport-convert: "), 0), 0u) << printed.err;
      // The line break at the start of the searched text matters: it is found only if another line
      // stands before the pointer to --help. Together with the check of the beginning, this
      // demands a reason first, without fixing its wording here.
      EXPECT_NE(printed.err.find(Ansi(
                    "\nvellport-convert: 詳しくは vellport-convert --help を見てください。\n")),
                std::string::npos)
          << printed.err;
    }
  }
}

// Compares the whole of standard error with the expected reason, where ReadOptionsTable checks
// only its shape. The rows also fix which reason is given when a command line has more than one
// thing wrong.
TEST(ConvertCliTest, EachUsageErrorSaysWhatIsWrongThenWhereToReadMore) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after argv[0]
    // The bare message, without the program's name; ErrorLine adds that in the comparison below.
    std::string message;
  };
  // What is quoted depends on the argument. "-nxV" is read letter by letter: n is accepted, x
  // stops the reading before V could print the version, and the message names "-x". In "-n表" the
  // letter takes several bytes, so the argument is quoted whole and no character is cut. An
  // ambiguous "--h=x" is quoted without its value, but an unknown "--fast=1" with it. A clash with
  // --verify goes before the folder count, and uses the long name "--dry-run" even where "-n" was
  // typed.
  const Case cases[] = {
      {"no folder", {}, cli_text::kNoWebAutoFolder},
      {"-- followed by nothing", {"--"}, cli_text::kNoWebAutoFolder},
      {"only the WebAuto folder", {"/in/"}, cli_text::kNoOutputFolder},
      {"three folders: the third is named",
       {"/in/", "/out/", "/more/"},
       cli_text::TooManyFolders("/more/")},
      {"an empty WebAuto folder", {"", "/out/"}, cli_text::kWebAutoFolderEmpty},
      {"an empty output folder", {"/in/", ""}, cli_text::kOutputFolderEmpty},
      {"--encoding without a name", {"/in/", "/out/", "--encoding"}, cli_text::kEncodingMissing},
      {"--encoding= with an empty name",
       {"--encoding=", "/in/", "/out/"},
       cli_text::kEncodingEmpty},
      {"--html without a file", {"/in/", "--html"}, cli_text::kHtmlMissing},
      {"--html with an empty file", {"--html", "", "/in/"}, cli_text::kHtmlEmpty},
      {"an unknown option", {"--fast", "/in/", "/out/"}, cli_text::UnknownOption("--fast")},
      {"an unknown option after the folders, with its value",
       {"/in/", "/out/", "--fast=1"},
       cli_text::UnknownOption("--fast=1")},
      {"an unknown short option", {"/in/", "-x", "/out/"}, cli_text::UnknownOption("-x")},
      {"an unknown letter in a group, before -V", {"-nxV"}, cli_text::UnknownOption("-x")},
      {"an unknown letter before a known one",
       {"-xn", "/in/", "/out/"},
       cli_text::UnknownOption("-x")},
      {"a letter that is not ASCII: the whole argument",
       {"-n表", "/in/", "/out/"},
       cli_text::UnknownOption("-n表")},
      {"an ambiguous start of a long option, with the options it may be",
       {"--h", "/in/", "/out/"},
       cli_text::AmbiguousOption("--h", {"--html", "--help"})},
      {"an ambiguous start with a value: the name alone",
       {"/in/", "--h=x"},
       cli_text::AmbiguousOption("--h", {"--html", "--help"})},
      {"an empty name is no start of a name",
       {"--=x", "/in/", "/out/"},
       cli_text::UnknownOption("--=x")},
      {"a start of a name without its value",
       {"/in/", "/out/", "--enc"},
       cli_text::kEncodingMissing},
      {"a start of a name with an empty value", {"--ht=", "/in/"}, cli_text::kHtmlEmpty},
      {"a value for an option that takes none",
       {"--dry=1", "/in/", "/out/"},
       cli_text::UnknownOption("--dry=1")},
      {"--verify with --html",
       {"--verify", "--html", "b", "/in/", "/out/"},
       cli_text::NotWithVerify("--html")},
      {"--verify with --html, which would not need the output folder",
       {"/in/", "--verify", "--html=b"},
       cli_text::NotWithVerify("--html")},
      {"--verify with -n",
       {"/in/", "/out/", "-n", "--verify"},
       cli_text::NotWithVerify("--dry-run")},
      {"--verify with -n, before the folders are counted",
       {"--verify", "-n", "/in/", "/out/", "/more/"},
       cli_text::NotWithVerify("--dry-run")},
      {"--verify with only the WebAuto folder",
       {"--verify", "/in/"},
       cli_text::kVerifyNoOutputFolder},
      {"--verify without a folder", {"--verify"}, cli_text::kNoWebAutoFolder},
      {"--verify with three folders",
       {"--verify", "/in/", "/out/", "/more/"},
       cli_text::TooManyFolders("/more/")},
      {"an ambiguous start of --verify and --version",
       {"--ver", "/in/", "/out/"},
       cli_text::AmbiguousOption("--ver", {"--verify", "--version"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    Printed printed;
    EXPECT_EQ(ReadCapturing(WithProgramName(c.args), options, printed), kExitNotStarted);
    EXPECT_EQ(printed.out, "");
    // Two lines and nothing else: equality also catches a message printed twice or a further line.
    // The joined text is converted in one go, as the captured stream holds both lines.
    EXPECT_EQ(printed.err, Ansi(cli_text::ErrorLine(c.message) + "\n" +
                                cli_text::ErrorLine(cli_text::kSeeHelp) + "\n"));
  }
}

// Sets an environment variable for the time being and removes it again.
class ScopedEnvironment {
 public:
  // Sets the variable at once and keeps the pointer, not a copy of the name, so the string must
  // outlive the object. A string literal does.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    // The 1 lets the new value replace one that is already set; with 0 the test would run with
    // whatever the environment held.
    setenv(name, value, 1);
#endif
  }
  ~ScopedEnvironment() {
#if defined(_WIN32)
    // For _putenv_s an empty value removes the variable; it does not leave it set to an empty
    // text.
    _putenv_s(name_, "");
#else
    unsetenv(name_);
#endif
  }
  // No copies: the destructor of a copy would remove the variable while the first object is still
  // meant to hold it.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Not owned; read again by the destructor.
  const char* name_;
};

// Under POSIXLY_CORRECT, getopt-style readers stop looking for options at the first argument that
// is none. "/in/ /out/ -n" would then have three folders and fail. The rows put options after and
// between the folders and expect them to count all the same, while "--" still turns a following
// "-n" into a folder.
TEST(ConvertCliTest, OptionsAfterTheFoldersCountWhateverPosixlyCorrectSays) {
  // Named and declared before the loop so that it lasts through all rows. Its destructor also runs
  // when an ASSERT below leaves the test early, so the variable does not reach later tests.
  const ScopedEnvironment posix("POSIXLY_CORRECT", "1");
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after argv[0]
    bool dryRun;
    std::string encoding;
    std::string output;
  } cases[] = {
      {"-n after the folders", {"/in/", "/out/", "-n"}, true, "", "/out/"},
      {"--enc= between the folders", {"/in/", "--enc=X", "/out/"}, false, "X", "/out/"},
      {"-- after a folder", {"/in/", "--", "-n"}, false, "", "-n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    Printed printed;
    // Leaves the test if the reading failed, because the options compared below mean nothing then;
    // the captured error text tells why.
    ASSERT_EQ(ReadCapturing(WithProgramName(c.args), options, printed), kGoOn) << printed.err;
    EXPECT_EQ(options.webautoFolder, "/in/");
    EXPECT_EQ(options.outputFolder, c.output);
    EXPECT_EQ(options.dryRun, c.dryRun);
    EXPECT_EQ(options.encoding, c.encoding);
  }
}

// Replaces "{work}" by `work`, "{top}" by `top` and "{drive}" by `drive`.
std::string Expand(std::string text, const std::string& work, const std::string& top,
                   const std::string& drive) {
  // The tokens are replaced one after the other, {work} first. With work "/t/work" and drive "Z:",
  // "{work}/{drive}in" becomes "/t/work/{drive}in" and then "/t/work/Z:in".
  const std::pair<std::string, std::string> tokens[] = {
      {"{work}", work}, {"{top}", top}, {"{drive}", drive}};
  for (const auto& [token, value] : tokens) {
    // The search goes on behind the inserted value, not at its start, so a value that contains its
    // own token cannot make the loop run for ever.
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size())) {
      text.replace(at, token.size(), value);
    }
  }
  return text;
}

// Reads each command line with ReadOptions, resolves it with ResolvePaths and compares the three
// paths with those expected for this platform. On POSIX a relative path gets the working directory
// put in front and is otherwise kept; on Windows the expected paths are folded as the system does
// it.
TEST(ConvertCliTest, ResolvePathsMakesRelativePathsAbsoluteAsTheSystemDoes) {
  vellport::fakes::ScopedTempDir temp;  // gives the working directory back
  fs::create_directories(temp.path() / "work");
  // Has to come before `work` is read and before any path is resolved, since both depend on the
  // working directory.
  fs::current_path(temp.path() / "work");
  // Asked of CurrentFolder and not taken from temp.path(): the system may know the folder by
  // another name, for example when the temporary folder is reached through a link, and the
  // expected paths must begin with that name.
  const std::string work = CurrentFolder();
  ASSERT_FALSE(work.empty());
  // Tells the two platforms apart at run time, here and when the expected column is chosen, so
  // that both columns are compiled everywhere.
  const char sep = RealFileSystem().Separator();
  // The parent of the working directory, without a closing separator: "/t/work" gives "/t". It is
  // the expected start of "../in" where ".." is folded.
  const std::string top = work.substr(0, work.rfind(sep));
  // The working directory's drive on Windows ("Z:" under Wine); on POSIX
  // only text that looks like one.
  const std::string drive = sep == '\\' ? work.substr(0, 2) : "Z:";
  auto expand = [&](const std::string& text) { return Expand(text, work, top, drive); };
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after argv[0]; the tokens of Expand
    // The WebAuto folder, the output folder and the --html file after
    // ResolvePaths, on POSIX and on Windows.
    std::vector<std::string> posix;
    // Both lists hold three texts in the same order, and an empty text means that the path must
    // stay empty. A list without entries means that the row's paths are not compared on that
    // platform.
    std::vector<std::string> windows;
  };
  // "sub/../out" stays unfolded on POSIX, where `sub` may be a link and ".." then leads elsewhere
  // than the text suggests. A drive-relative "C:in" on Windows means `in` under that drive's
  // working directory, so from C:\t\work it becomes C:\t\work\in, while on POSIX the colon and the
  // backslash are ordinary characters of a name.
  const Case cases[] = {
      {"relative names",
       {"in", "out"},
       {"{work}/in", "{work}/out", ""},
       {"{work}\\in", "{work}\\out", ""}},
      {"./ and a closing separator",
       {"./in/", "out/"},
       {"{work}/./in/", "{work}/out/", ""},
       {"{work}\\in\\", "{work}\\out\\", ""}},
      {"../, kept on POSIX, folded on Windows",
       {"../in", "sub/../out"},
       {"{work}/../in", "{work}/sub/../out", ""},
       {"{top}\\in", "{work}\\out", ""}},
      {"- is a folder name",
       {"-", "--", "-n"},
       {"{work}/-", "{work}/-n", ""},
       {"{work}\\-", "{work}\\-n", ""}},
      {"options after the folders",
       {"in", "out", "--html", "b.html", "-n"},
       {"{work}/in", "{work}/out", "{work}/b.html"},
       {"{work}\\in", "{work}\\out", "{work}\\b.html"}},
      {"the export alone",
       {"--html=sub/b.html", "in"},
       {"{work}/in", "", "{work}/sub/b.html"},
       {"{work}\\in", "", "{work}\\sub\\b.html"}},
      {"a drive-relative name",
       {"{drive}in", "{drive}out", "--html", "{drive}b.html"},
       {"{work}/{drive}in", "{work}/{drive}out", "{work}/{drive}b.html"},
       {"{work}\\in", "{work}\\out", "{work}\\b.html"}},
      {"a root-relative name",
       {"\\in", "\\out", "--html", "\\x\\b.html"},
       {"{work}/\\in", "{work}/\\out", "{work}/\\x\\b.html"},
       {"{drive}\\in", "{drive}\\out", "{drive}\\x\\b.html"}},
      {"trailing dots and blanks, folded by Windows",
       {"in.", "out "},
       {"{work}/in.", "{work}/out ", ""},
       {"{work}\\in", "{work}\\out", ""}},
      // A leading "/" is the working drive's root on Windows and a Unix path
      // (drive Z:) under Wine: not checked there.
      {"POSIX paths stay as given",
       {"/abs/./in", "/abs/../out/"},
       {"/abs/./in", "/abs/../out/", ""},
       {}},
      {"Windows paths stay as given on Windows",
       {"{drive}\\abs\\..\\in", "\\\\srv\\share\\out"},
       {"{work}/{drive}\\abs\\..\\in", "{work}/\\\\srv\\share\\out", ""},
       {"{drive}\\abs\\..\\in", "\\\\srv\\share\\out", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    // The arguments hold tokens too: the drive and the absolute Windows paths are known only now.
    for (const std::string& arg : c.args) args.push_back(expand(arg));
    Options options;
    Printed printed;
    ASSERT_EQ(ReadCapturing(WithProgramName(args), options, printed), kGoOn) << printed.err;
    ::testing::internal::CaptureStderr();
    // Changes `options` in place, so the checks below see the resolved paths and not those that
    // ReadOptions stored.
    const int code = ResolvePaths(options);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kGoOn) << err;
    EXPECT_EQ(err, "");
    const std::vector<std::string>& expected = sep == '/' ? c.posix : c.windows;
    // Skips only the comparison of the paths. The exit code and the silence on standard error have
    // been checked by now, for this row as well.
    if (expected.empty()) continue;
    EXPECT_EQ(options.webautoFolder, expand(expected[0]));
    EXPECT_EQ(options.outputFolder, expand(expected[1]));
    EXPECT_EQ(options.htmlFile, expand(expected[2]));
  }
  // Resolving must not move the process: each row counts on `work` still being the working
  // directory, and so does the program's later work with relative names.
  EXPECT_EQ(CurrentFolder(), work);
}

// Takes the working directory away from under the process, so that a relative path has nothing to
// be joined to, and expects a usage error naming that path instead of a guess.
TEST(ConvertCliTest, ARelativePathWithoutAWorkingDirectoryIsAUsageError) {
  vellport::fakes::ScopedTempDir temp;  // gives the working directory back
  const fs::path gone = temp.path() / "gone";
  fs::create_directories(gone);
  fs::current_path(gone);
  std::error_code error;
  // The form with an error code, because a refusal is an expected result here and must not end the
  // test with an exception.
  fs::remove(gone, error);
  // The test needs both: the folder gone and CurrentFolder returning an empty text. Where either
  // fails, the situation cannot be produced and the test is skipped, not failed.
  if (error || !CurrentFolder().empty()) {
    GTEST_SKIP() << "the working directory cannot be removed here (Windows keeps it)";
  }
  Options options;
  options.webautoFolder = vellport::fakes::Utf8(temp.path() / "in");  // absolute: kept
  // The one relative path of the two. The --html file is left empty, and an empty path needs no
  // working directory, so the error can come only from this one.
  options.outputFolder = "out";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ResolvePaths(options), kExitNotStarted);
  // The message names the path as it was given, "out", followed by the same pointer to --help as
  // after an error of ReadOptions.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            Ansi(cli_text::ErrorLine(cli_text::NotResolved("out")) + "\n" +
                 cli_text::ErrorLine(cli_text::kSeeHelp) + "\n"));
  // An absolute path needs no working directory and comes through unchanged, even though the call
  // as a whole fails.
  EXPECT_EQ(options.webautoFolder, vellport::fakes::Utf8(temp.path() / "in"));
}

// Checks all nine pairs of a run's and an export's exit code. A run that did not start, followed
// by an export that converted, gives "some failed": something was done, so "not started" would be
// untrue.
TEST(ConvertCliTest, CombinedExitCodeIsTheWorseOneAndNotStartedOnlyWhenBothWereNot) {
  const int r = kExitConverted, f = kExitSomeFailed, n = kExitNotStarted;
  // The first index is the run, the second the export.
  const int table[3][3] = {
      // export: converted, some failed, not started
      {r, f, f},  // run converted
      {f, f, f},  // run some failed
      {f, f, n},  // run not started
  };
  for (int run = 0; run < 3; ++run) {
    for (int exported = 0; exported < 3; ++exported) {
      SCOPED_TRACE(std::to_string(run) + " " + std::to_string(exported));
      // The loop counters are passed as exit codes themselves. This needs kExitConverted,
      // kExitSomeFailed and kExitNotStarted to be 0, 1 and 2 in this order; renumbering them means
      // changing the loops as well as the table.
      EXPECT_EQ(CombinedExitCode(run, exported), table[run][exported]);
    }
  }
}

// A script sees just the exit code, so a difference, a missing entry and one that was not compared
// must all give a code other than that of success.
TEST(ConvertCliTest, VerificationExitCodeIsZeroOnlyWhenAllIsIdentical) {
  struct Case {
    const char* what;
    VerificationOutcome outcome;
    int code;
  } cases[] = {
      {"every entry identical", VerificationOutcome::kAllIdentical, kExitConverted},
      {"something differs, is missing or was not compared", VerificationOutcome::kNotIdentical,
       kExitSomeFailed},
      {"it could not start, as a run could not", VerificationOutcome::kNotStarted, kExitNotStarted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VerificationExitCode(c.outcome), c.code);
  }
}

// Compares the printed texts in full with their sources, then checks parts of the usage on their
// own, so that a mistake in cli_text::Usage itself is noticed too.
TEST(ConvertCliTest, HelpShowsTheUsageAndVersionTheVersion) {
  // Shared by the calls below on purpose or not, it does no harm: ReadOptions may be called again,
  // and only the streams and the code are compared here.
  Options options;
  Printed help;
  ASSERT_EQ(ReadCapturing({"vellport-convert", "--help"}, options, help), kExitConverted);
  // Usage ends without a line break; the one expected here is added when it is printed.
  EXPECT_EQ(help.out, Ansi(cli_text::Usage() + "\n"));
  EXPECT_EQ(help.out.rfind(Ansi("使い方: vellport-convert [--encoding 名前]"), 0), 0u) << help.out;
  // Each option at the start of its line, short form first.
  for (const char* option :
       {"--encoding ", "--html ", "-n, --dry-run ", "--verify ", "-h, --help ", "-V, --version "}) {
    // The line break and two blanks in front pin the option to the start of its line, so a mention
    // within a sentence does not count. The blank at the end keeps a longer name with the same
    // beginning from matching.
    EXPECT_NE(help.out.find(Ansi(std::string("\n  ") + option)), std::string::npos) << option;
  }
  for (const char* asked : {"--version", "-V"}) {
    SCOPED_TRACE(asked);
    Printed version;
    ASSERT_EQ(ReadCapturing({"vellport-convert", asked}, options, version), kExitConverted);
    // The macro is joined to the texts around it by the compiler, so it has to stay a plain string
    // literal.
    EXPECT_EQ(version.out, Ansi("vellport-convert " VELLPORT_VERSION_PLAIN "\n"));
    EXPECT_EQ(version.err, "");
  }
}

TEST(ConvertCliTest, VersionTextIsTheProjectVersionAsUsersKnowIt) {
  // Major + "." + two-digit minor + "β" (the line of --version), "Ver. " before
  // it (the window's label), the number alone in VELLPORT_VERSION_SHORT (the
  // resources and the release name).
  const int minor = VELLPORT_VERSION_MINOR;
  // The minor number is filled up to two digits: major 3 and minor 7 give "3.07", minor 12 gives
  // "3.12". Without the zero, "3.7" would look later than "3.12".
  const std::string number = std::to_string(VELLPORT_VERSION_MAJOR) + "." +
                             (minor < 10 ? "0" : "") + std::to_string(minor);
  EXPECT_EQ(std::string(VELLPORT_VERSION_SHORT), number);
  // The two bytes are "β" in UTF-8, written as numbers so that the comparison does not depend on
  // how the compiler reads the source file.
  EXPECT_EQ(std::string(VELLPORT_VERSION_PLAIN), number + "\xCE\xB2");
  EXPECT_EQ(std::string(VELLPORT_VERSION_TEXT), "Ver. " + number + "\xCE\xB2");
}

// ---- A run in this process ----

using fakes::WriteBytes;

// A run and a verification of its output leave the working directory where
// it was (folder creation, and the verification's entering of the folders it
// compares, move it into the last entry's folder).
TEST(ConvertCliTest, RunAndVerificationGiveBackTheWorkingDirectory) {
  // Declared first, so it is destroyed last, after the paths and texts made from it.
  vellport::fakes::ScopedTempDir temp;
  const fs::path in = temp.path() / "in";
  const fs::path out = temp.path() / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  // Two entries, the second below the first: oya=1 puts B under entry 1, and oya=-1 leaves A at
  // the top, as the path 01-A/02-B expected below shows. The nesting makes the run go more than
  // one folder deep before it has to come back.
  WriteBytes(in / "webauto.wfd", "name=A\r\noya=-1\r\nname=B\r\noya=1\r\n");
  WriteBytes(in / "A.wdt", "URL=a\r\n");
  WriteBytes(in / "B.wdt", "URL=b\r\n");
  const fs::path start = temp.path();
  // Moves to a known folder that is neither the input nor the output, so that ending up in one of
  // those is noticed.
  fs::current_path(start);
  const std::string before = CurrentFolder();

  // Joining with an empty name adds the closing separator. Both folders are absolute, so they mean
  // the same wherever the process stands.
  const std::string inArg = vellport::fakes::Utf8(in / "");
  const std::string outArg = vellport::fakes::Utf8(out / "");
  // The order of the rows matters: the second compares the output that the first has written, and
  // would find nothing to compare if it came first.
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"a run", {"vellport-convert", inArg, outArg}},
      {"a verification of its output", {"vellport-convert", "--verify", inArg, outArg}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Called in this process and not as a program of its own, since a child's working directory
    // would tell nothing about ours.
    const int code = ConvertMain(c.args);
    const std::string progress = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(code, kExitConverted) << progress << err;
    // The deepest file of the output. In the first row it shows that the run went down to the last
    // entry; in the second, that the verification left the output there.
    EXPECT_TRUE(fs::exists(out / "webauto" / "01-A" / "02-B" / "Item.dat"));
    EXPECT_EQ(CurrentFolder(), before);
    // Asks the file system as well: the name may be the same text while this check compares the
    // folders themselves.
    EXPECT_TRUE(fs::equivalent(fs::current_path(), start))
        << vellport::fakes::Utf8(fs::current_path());
  }
}

}  // namespace
}  // namespace vellport
