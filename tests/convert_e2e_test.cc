// End-to-end tests of vellport-convert: small WebAuto folders with Japanese
// names in CP932 are made on disk, the program is run as a user would run it
// (the native build directly, the Windows build under Wine with the Japanese
// code page), and the tree, the bytes, the output and the exit code checked.
//
// Usage: convert_e2e_tests --convert=PROGRAM [--wine=WINE_RUNNER]
//                          [--hold-file=TOOL] [--console-event=TOOL]
//                          [--html-checker=PYTHON,SCRIPT]
// With --html-checker, the bookmark exports are read back by
// tests/check_bookmark_html.py run by that Python. Under Wine, the TOOLs are
// the Windows build's vellport-hold-file.exe, which holds a file open while
// the program runs, and vellport-console-event.exe, which starts the program
// and sends it a console event.
#include <gtest/gtest.h>
#include <algorithm>

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_text.h"
#include "cli/exit_code.h"
#include "conversion/problem_text.h"
#include "conversion/run_report.h"
#include "conversion/verification.h"
#include "platform/ascii_case.h"
#include "tests/test_util.h"
#include "version.h"

extern char** environ;

namespace {

using vellport::kExitConverted;
using vellport::kExitNotStarted;
using vellport::kExitSomeFailed;
using vellport::RunCounts;
using vellport::RunReport;
using vellport::VerificationCounts;
using vellport::fakes::FromUtf8;
using vellport::fakes::Lines;
using vellport::fakes::ReadBytes;
using vellport::fakes::ScopedTempDir;
using vellport::fakes::TreeSnapshot;
using vellport::fakes::WriteBytes;

namespace fs = std::filesystem;

std::string gConvert;  // the program under test
std::string gWine;     // the Wine runner, for the Windows build
std::string gPython;   // the Python and the script that read a bookmark export back
std::string gChecker;
std::string gHoldFile;      // the Windows tool that holds a file open, for the Windows build
std::string gConsoleEvent;  // the Windows tool that sends a console event, for the Windows build

bool UnderWine() { return !gWine.empty(); }

std::string Cp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<size_t>(-1)) << utf8;
  out.resize(out.size() - outLeft);
  return out;
}

struct Result {
  int exitCode = -1;
  std::string out;  // as UTF-8, line ends as "\n"
  std::string err;
};

std::string FromConsole(std::string bytes) {
  std::string text;
  for (char c : bytes) {
    if (c != '\r') text += c;
  }
  if (!UnderWine()) return text;
  // The Windows build writes redirected output in the ANSI code page (932).
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out(text.size() * 3 + 4, '\0');
  char* in = text.data();
  size_t inLeft = text.size();
  char* o = out.data();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string LastLine(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return lines.empty() ? std::string() : lines.back();
}

// The summary lines the program prints for a run or an export with these
// counts (folders, bookmarks, failed, skipped, not read, notices).
std::string RunSummaryLine(const RunCounts& counts, bool dryRun = false) {
  RunReport report;
  report.started = true;
  report.counts = counts;
  return "vellport-convert: " + vellport::text::RunSummary(report, dryRun);
}
std::string ExportSummaryLine(const RunCounts& counts, const std::string& file,
                              bool dryRun = false) {
  RunReport report;
  report.started = true;
  report.counts = counts;
  report.exportedFile = file;
  return "vellport-convert: " + vellport::text::ExportSummary(report, dryRun);
}

// The lines the program writes to standard error for `message`: each of its
// lines with the program's name before it.
std::vector<std::string> ErrorLines(const std::string& message) {
  return Lines(vellport::cli_text::ErrorLine(message));
}

// `lines`, then `more`.
std::vector<std::string> Then(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The summary line the program prints for a verification with these counts.
std::string VerificationSummaryLine(const VerificationCounts& counts) {
  return "vellport-convert: " + vellport::text::VerificationSummary(counts);
}

// True when a line of `err` is a summary of a run, an export or a verification.
bool HasSummary(const std::string& err) {
  for (const std::string& line : Lines(err)) {
    if (line.rfind("vellport-convert: 変換の結果", 0) == 0 ||
        line.rfind("vellport-convert: 書き出しの結果", 0) == 0 ||
        line.rfind("vellport-convert: 照合の結果", 0) == 0) {
      return true;
    }
  }
  return false;
}

// A failure of `kind`, as the program words it.
vellport::FsResult Failure(vellport::FsErrorKind kind) {
  vellport::FsResult result;
  result.status = vellport::FsStatus::kOther;
  result.kind = kind;
  return result;
}

// The temporary files of a writer (~vp*.tmp) anywhere below `root`.
std::vector<std::string> TemporariesBelow(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = vellport::fakes::Utf8(entry.path().filename());
    if (name.starts_with("~vp") && name.ends_with(".tmp")) {
      found.push_back(vellport::fakes::Utf8(entry.path()));
    }
  }
  return found;
}

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(top_)) << top_;
    webauto = top_ / FromUtf8("ウェブ") / "WebAuto";
    output = top_ / FromUtf8("出力");
    fs::create_directories(webauto);
    fs::create_directories(output);
  }

  // The path as the program under test takes it: a Windows path on drive Z:
  // under Wine, the POSIX path otherwise; folders end with a separator.
  std::string Arg(const fs::path& p, bool folder = true) const {
    const std::u8string u = p.u8string();
    std::string s(u.begin(), u.end());
    if (UnderWine()) {
      for (char& c : s) {
        if (c == '/') c = '\\';
      }
      s = "Z:" + s;
    }
    if (folder) s += UnderWine() ? '\\' : '/';
    return s;
  }

  // Runs the program with `args`, stdin from /dev/null and stdout and stderr
  // into files; with `closedStdout`, stdout is a pipe whose reading end is
  // already closed, as after `| head -c 1`.
  Result Run(std::vector<std::string> args, bool closedStdout = false,
             const fs::path& workingFolder = {}) {
    return RunAfter({}, std::move(args), closedStdout, workingFolder);
  }

  // Run, with the program started by the command `before` (a program and its
  // arguments; the program under test and its arguments follow them). Every
  // line the program writes to standard error begins with its name.
  Result RunAfter(const std::vector<std::string>& before, std::vector<std::string> args,
                  bool closedStdout = false, const fs::path& workingFolder = {}) {
    std::vector<std::string> argv = before;
    for (std::string& arg : ConvertArgv(args)) argv.push_back(std::move(arg));
    Result result = Spawn(argv, closedStdout, workingFolder, /*console=*/true);
    ExpectNamedLines(result.err);
    return result;
  }

  // The command that runs the program under test with `args`.
  static std::vector<std::string> ConvertArgv(const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    if (UnderWine()) argv.push_back(gWine);
    argv.push_back(gConvert);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  // Every line the program under test wrote to standard error begins with its name.
  static void ExpectNamedLines(const std::string& err) {
    for (const std::string& line : Lines(err)) {
      EXPECT_EQ(line.rfind("vellport-convert: ", 0), 0u) << line;
    }
  }

  // Starts the program under test with `args`, its output going to the
  // files of `tag`, and goes on at once; FinishConvert waits for it.
  pid_t StartConvert(const std::vector<std::string>& args, const std::string& tag) {
    return Start(ConvertArgv(args), false, {}, tag);
  }
  Result FinishConvert(pid_t pid, const std::string& tag) {
    if (pid == 0) return Result();
    int signal = 0;
    Result result = Collect(pid, /*console=*/true, signal, tag);
    if (signal != 0) ADD_FAILURE() << "ended by signal " << signal;
    ExpectNamedLines(result.err);
    return result;
  }

  // Starts the Windows tool that holds `file` open, sharing only reading
  // (tests/hold_file_win32.cc): once `temporaries` temporary files of a
  // writer are in the file's folder, it holds it `milliseconds` more. Returns
  // once the file is held, with the tool's process id (0 when it failed);
  // `tag` keeps the files of tools holding at the same time apart.
  pid_t HoldOpen(const fs::path& file, int milliseconds, int temporaries,
                 const std::string& tag = "hold") {
    if (gHoldFile.empty()) {
      ADD_FAILURE() << "no --hold-file: the tool that holds a file open is needed under Wine";
      return 0;
    }
    const fs::path ready = top_ / (tag + ".ready");
    fs::remove(ready);
    const pid_t pid = Start({gWine, gHoldFile, Arg(file, false), Arg(ready, false),
                             std::to_string(milliseconds), std::to_string(temporaries)},
                            false, {}, tag);
    for (int waited = 0; pid != 0 && waited < 60000 && !fs::exists(ready); waited += 5) {
      usleep(5000);
    }
    EXPECT_TRUE(fs::exists(ready)) << "the file was not held";
    return pid;
  }
  // Waits for the tool HoldOpen started; it must have held the file as asked.
  void EndHold(pid_t pid, const std::string& tag = "hold") {
    if (pid == 0) return;
    int signal = 0;
    const Result held = Collect(pid, /*console=*/false, signal, tag);
    EXPECT_EQ(held.exitCode, 0) << held.err;
  }

  // Runs `argv` (the program first), its output read as the program under
  // test writes it when `console`, as UTF-8 otherwise.
  Result Spawn(std::vector<std::string> argv, bool closedStdout, const fs::path& workingFolder,
               bool console) {
    const pid_t pid = Start(argv, closedStdout, workingFolder);
    if (pid == 0) return Result();
    int signal = 0;
    Result result = Collect(pid, console, signal);
    if (signal != 0) ADD_FAILURE() << "ended by signal " << signal;
    return result;
  }

  // Starts `argv` with stdin from /dev/null and stdout and stderr into
  // files (those of `tag`, so programs running at the same time keep theirs
  // apart); with `closedStdout`, stdout is a pipe whose reading end is
  // already closed. Returns its process id, or 0 when it cannot start.
  pid_t Start(std::vector<std::string> argv, bool closedStdout, const fs::path& workingFolder,
              const std::string& tag = "") {
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!workingFolder.empty())
      posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    int pipeEnds[2] = {-1, -1};
    if (closedStdout) {
      EXPECT_EQ(pipe(pipeEnds), 0);
      close(pipeEnds[0]);
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
      posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, OutPath(tag).c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, ErrPath(tag).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (closedStdout) close(pipeEnds[1]);
    EXPECT_EQ(spawned, 0) << "cannot start " << cargv[0];
    return spawned == 0 ? pid : 0;
  }

  // Waits for the program `pid` started (with `tag`) and reads what it
  // wrote; `signal` is the signal that ended it, 0 when it exited.
  Result Collect(pid_t pid, bool console, int& signal, const std::string& tag = "") {
    int status = 0;
    waitpid(pid, &status, 0);
    Result result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const std::string out = ReadBytes(OutPath(tag));
    const std::string err = ReadBytes(ErrPath(tag));
    result.out = console ? FromConsole(out) : out;
    result.err = console ? FromConsole(err) : err;
    fs::remove(OutPath(tag));
    fs::remove(ErrPath(tag));
    return result;
  }

  std::string OutPath(const std::string& tag = "") const {
    return (top_ / (tag + "stdout.txt")).string();
  }
  std::string ErrPath(const std::string& tag = "") const {
    return (top_ / (tag + "stderr.txt")).string();
  }

  // The path `p` as the program under test takes it, with `sep` between its
  // levels (under Wine on drive Z:) and `end` after it.
  std::string Spelt(const fs::path& p, const std::string& sep, const std::string& end = "") const {
    std::string spelt = UnderWine() ? "Z:" : "";
    for (char c : vellport::fakes::Utf8(p)) {
      if (c == '/') {
        spelt += sep;
      } else {
        spelt += c;
      }
    }
    return spelt + end;
  }

  // Run, with standard output kept as the bytes the program wrote (standard
  // error read as usual).
  Result RunRaw(const std::vector<std::string>& args, bool closedStdout = false) {
    std::vector<std::string> argv;
    if (UnderWine()) argv.push_back(gWine);
    argv.push_back(gConvert);
    argv.insert(argv.end(), args.begin(), args.end());
    Result result = Spawn(argv, closedStdout, {}, /*console=*/false);
    result.err = FromConsole(result.err);
    return result;
  }

  Result Convert() { return Run({Arg(webauto), Arg(output)}); }
  // The same, as a dry run when `dry`.
  Result Convert(bool dry) {
    return dry ? Run({"--dry-run", Arg(webauto), Arg(output)}) : Convert();
  }
  // The separator of the program under test.
  std::string Sep() const { return UnderWine() ? "\\" : "/"; }

  // The folder list, written in CP932 from UTF-8 text.
  void List(const std::string& utf8) { WriteBytes(webauto / "webauto.wfd", Cp932(utf8)); }
  // A bookmark file named after `name` (UTF-8 on disk, as the program opens it).
  void Bookmarks(const std::string& name, const std::string& bytes) {
    WriteBytes(webauto / FromUtf8(name + ".wdt"), bytes);
  }
  std::string Item(const std::string& relUtf8) {
    return ReadBytes(output / "webauto" / FromUtf8(relUtf8) / "Item.dat");
  }

  // The tree of a bookmark export as tests/check_bookmark_html.py reads it,
  // one line each; nothing (and a skip is due) without the checker.
  std::vector<std::string> ExportTree(const fs::path& html) {
    std::vector<std::string> lines;
    if (gPython.empty()) return lines;
    const Result read = Spawn({gPython, gChecker, html.string()}, false, {}, /*console=*/false);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.err, "");
    std::istringstream text(read.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  // A small tree with Japanese names and titles: ニュース > 表示, Tools.
  void SmallTree() {
    List(
        "name=ニュース\r\nno=1\r\noya=-1\r\n"
        "name=表示\r\nno=2\r\noya=1\r\n"
        "name=Tools\r\nno=3\r\noya=-1\r\n");
    Bookmarks("ニュース", "name=" + Cp932("毎日新聞") + "\r\nURL=http://example.jp/?a=1&b=2\r\n");
    Bookmarks("表示", "name=" + Cp932("表<示>") + "\r\nURL=http://x/" + Cp932("表") + "\r\n");
    Bookmarks("Tools", "");
  }
  // The checker's reading of SmallTree's export.
  const std::vector<std::string> kSmallTree = {
      "WebAuto",
      "  ニュース",
      "    毎日新聞\thttp://example.jp/?a=1&b=2",
      "    表示",
      "      表<示>\thttp://x/表",
      "  Tools",
  };
  // The progress of one pass over SmallTree.
  const std::string kSmallProgress = "ニュース\n表示\nTools\n終 了\n";

  ScopedTempDir temp_;  // removed with everything in it after each test
  const fs::path top_ = temp_.path();
  fs::path webauto;
  fs::path output;
};

TEST_F(ConvertTest, ConvertsANestedJapaneseTree) {
  List(
      "name=ニュース\r\nno=1\r\noya=-1\r\n"
      "name=表示\r\nno=2\r\noya=1\r\n"    // 表 is 95 5C in CP932
      "name=ソフト\r\nno=3\r\noya=2\r\n"  // ソ is 83 5C
      "name=Tools\r\nno=4\r\noya=-1\r\n");
  const std::string title = Cp932("毎日新聞");
  Bookmarks("ニュース", "name=" + title + "\r\nURL=http://example.jp/\r\n");
  Bookmarks("表示", "name=a\tb\r\nURL=u1\r\nURL=u2\r\nname=none\r\n");
  Bookmarks("ソフト", "URL=http://x/" + Cp932("ソ") + "\n");
  Bookmarks("Tools", "");
  const auto before = TreeSnapshot(webauto);

  const Result r = Convert();
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  EXPECT_EQ(r.out, "ニュース\n表示\nソフト\nTools\n終 了\n");
  EXPECT_EQ(r.err, RunSummaryLine({4, 3, 0, 0, 0, 0}) + "\n");
  EXPECT_EQ(Item("01-ニュース"), title + "\thttp://example.jp/\r\n");
  EXPECT_EQ(Item("01-ニュース/02-表示"), "a\tb\tu2\r\n");
  EXPECT_EQ(Item("01-ニュース/02-表示/03-ソフト"), "\thttp://x/" + Cp932("ソ") + "\r\n");
  EXPECT_EQ(Item("04-Tools"), "");
  // Exactly these folders and files, and nothing else anywhere.
  const std::map<std::string, std::string> expected = {
      {"webauto", "<dir>"},
      {"webauto/01-ニュース", "<dir>"},
      {"webauto/01-ニュース/Item.dat", title + "\thttp://example.jp/\r\n"},
      {"webauto/01-ニュース/02-表示", "<dir>"},
      {"webauto/01-ニュース/02-表示/Item.dat", "a\tb\tu2\r\n"},
      {"webauto/01-ニュース/02-表示/03-ソフト", "<dir>"},
      {"webauto/01-ニュース/02-表示/03-ソフト/Item.dat", "\thttp://x/" + Cp932("ソ") + "\r\n"},
      {"webauto/04-Tools", "<dir>"},
      {"webauto/04-Tools/Item.dat", ""},
  };
  EXPECT_EQ(TreeSnapshot(output), expected);
  EXPECT_EQ(TreeSnapshot(webauto), before);

  // A second run replaces the item files and keeps files of the user's.
  Bookmarks("Tools", "name=t\r\nURL=v\r\n");
  WriteBytes(output / "webauto" / "04-Tools" / "memo.txt", "mine");
  const Result again = Run({Arg(webauto, false), Arg(output, false)});
  EXPECT_EQ(again.exitCode, kExitConverted) << again.err;
  EXPECT_EQ(Item("04-Tools"), "t\tv\r\n");
  EXPECT_EQ(ReadBytes(output / "webauto" / "04-Tools" / "memo.txt"), "mine");
}

// A bookmark file of several megabytes: titles and addresses fall across
// the pieces the program reads it in (mapped windows or reads), with CR LF
// and LF, ignored lines and a CR kept at a title's end. Item.dat is what the
// bookmark rule makes of the file, byte for byte.
TEST_F(ConvertTest, ABigBookmarkFileArrivesByteForByte) {
  std::mt19937 random(9);
  auto text = [&](std::size_t length) {
    std::string t(length, 'a');
    for (char& c : t) c = "abcXYZ09-_/.?&=\x95\x5C\x83\t"[random() % 19];
    return t;
  };
  std::string bytes;
  std::string expected;
  std::string title;
  std::string address;
  auto lineEnd = [&] { return random() % 4 == 0 ? "\n" : "\r\n"; };
  while (bytes.size() < (std::size_t{5} << 20)) {
    if (!address.empty()) expected += title + "\t" + address + "\r\n";
    title = text(random() % 60);
    if (random() % 50 == 0) {
      title += '\r';  // kept: only the CR right before an LF goes
      bytes += "name=" + title + "\r\n";
    } else {
      bytes += "name=" + title + lineEnd();
    }
    address = random() % 20 == 0 ? "" : "http://" + text(20 + random() % 100);
    if (!address.empty()) bytes += "URL=" + address + lineEnd();
    if (random() % 2 == 0) bytes += std::string("date=2004/01/01 00:00:00") + lineEnd();
    if (random() % 3 == 0) bytes += "memo=" + text(random() % 80) + lineEnd();
  }
  if (!address.empty()) expected += title + "\t" + address + "\r\n";
  List("name=Big\r\nno=1\r\noya=-1\r\n");
  Bookmarks("Big", bytes);

  const Result r = Convert();
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  const std::string item = Item("01-Big");
  EXPECT_EQ(item.size(), expected.size());
  EXPECT_TRUE(item == expected) << "Item.dat differs from the bookmark rule's result";
}

TEST_F(ConvertTest, ReportsSkippedAndFailedEntriesAndGoesOn) {
  List(
      "name=..\\..\\外\r\noya=-1\r\n"  // would leave the WebAuto folder
      "name=なし\r\noya=-1\r\n"        // its bookmark file is missing
      "name=CON\r\noya=-1\r\n"
      "name=良い.\r\noya=-1\r\n");
  Bookmarks("良い.", "name=t\r\nURL=u\r\n");
  const Result r = Convert();
  EXPECT_EQ(r.exitCode, kExitSomeFailed);
  EXPECT_EQ(r.out, "なし\n良い.\n終 了\n");
  EXPECT_NE(r.err.find("外"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("なし.wdt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("CON"), std::string::npos) << r.err;
  EXPECT_EQ(LastLine(r.err), RunSummaryLine({1, 1, 1, 2, 0, 0, 1}));
  EXPECT_TRUE(fs::is_directory(output / "webauto" / FromUtf8("02-なし")));
  EXPECT_FALSE(fs::exists(output / "webauto" / FromUtf8("02-なし") / "Item.dat"));
  EXPECT_EQ(Item("04-良い"), "t\tu\r\n");
  EXPECT_FALSE(fs::exists(top_ / FromUtf8("外")));
  EXPECT_FALSE(fs::exists(output / FromUtf8("外")));
}

TEST_F(ConvertTest, BrokenParentLinksAreReportedButCountAsConverted) {
  List("name=自分\r\noya=1\r\nname=子\r\noya=1\r\nname=遠い\r\noya=77\r\n");
  for (const char* name : {"自分", "子", "遠い"}) Bookmarks(name, "");
  const Result r = Convert();
  EXPECT_EQ(r.exitCode, kExitConverted);
  EXPECT_EQ(Lines(r.err).size(), 3u) << r.err;  // two notices and the summary
  EXPECT_EQ(LastLine(r.err), RunSummaryLine({3, 0, 0, 0, 0, 2}));
  EXPECT_TRUE(
      fs::exists(output / "webauto" / FromUtf8("01-自分") / FromUtf8("02-子") / "Item.dat"));
  EXPECT_TRUE(fs::exists(output / "webauto" / FromUtf8("03-遠い") / "Item.dat"));
}

TEST_F(ConvertTest, AFileInTheWayFailsThatEntryOnly) {
  List("name=A\r\noya=-1\r\nname=B\r\noya=1\r\nname=C\r\noya=-1\r\n");
  for (const char* name : {"A", "B", "C"}) Bookmarks(name, "URL=x\r\n");
  fs::create_directories(output / "webauto");
  WriteBytes(output / "webauto" / "01-A", "a file");
  const Result r = Convert();
  EXPECT_EQ(r.exitCode, kExitSomeFailed);
  EXPECT_EQ(r.err, "vellport-convert: 1番目のフォルダー「A」: " + Arg(output) + "webauto" + Sep() +
                       "01-A: " + vellport::text::FolderIsAFile() +
                       "\nvellport-convert: 2番目のフォルダー「B」: " +
                       vellport::text::ParentFolderFailed() + "\n" +
                       RunSummaryLine({1, 1, 2, 0, 0, 0}) + "\n");
  EXPECT_EQ(ReadBytes(output / "webauto" / "01-A"), "a file");
  EXPECT_EQ(Item("03-C"), "\tx\r\n");
  EXPECT_EQ(r.out.substr(r.out.size() - std::string("終 了\n").size()), "終 了\n");
}

TEST_F(ConvertTest, ARunThatCannotStartWritesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"no folder list", {Arg(webauto), Arg(output)}},
      {"no arguments", {}},
      {"one folder", {Arg(webauto)}},
      {"three folders", {Arg(webauto), Arg(output), Arg(output)}},
      {"unknown option", {"--fast", Arg(webauto), Arg(output)}},
      {"unknown encoding", {"--encoding", "NO-SUCH-CODE", Arg(webauto), Arg(output)}},
      {"no folder list, options after the folders",
       {Arg(webauto), Arg(output), "--encoding", "CP932", "-n"}},
      {"no folder list, a relative folder", {"WebAuto", Arg(output)}},
      {"empty folder", {"", Arg(output)}},
      {"empty output folder", {Arg(webauto), ""}},
      {"-- followed by nothing", {"--"}},
      {"unknown short option", {Arg(webauto), "-x", Arg(output)}},
      {"--encoding after the folders without a name", {Arg(webauto), Arg(output), "--encoding"}},
      {"--html and no folder", {"--html", Arg(top_ / "b.html", false)}},
      {"--html and two output folders",
       {"--html", Arg(top_ / "b.html", false), Arg(webauto), Arg(output), Arg(output)}},
      {"no folder list, --html after the folders",
       {Arg(webauto), Arg(output), "--html", Arg(top_ / "b.html", false)}},
      {"--html with an empty file", {"--html=", Arg(webauto), Arg(output)}},
      {"--dry-run and one folder", {"--dry-run", Arg(webauto)}},
      {"no folder list, with --html", {"--html", Arg(top_ / "b.html", false), Arg(webauto)}},
      {"no folder list, with --html and a run",
       {"--html", Arg(top_ / "b.html", false), Arg(webauto), Arg(output)}},
      {"no folder list, dry run", {"--dry-run", Arg(webauto), Arg(output)}},
      {"no folder list, verification", {"--verify", Arg(webauto), Arg(output)}},
      {"--verify with --html", {"--verify", "--html", Arg(top_ / "b.html", false), Arg(webauto)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, kExitNotStarted);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
    EXPECT_FALSE(HasSummary(r.err)) << r.err;
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_FALSE(fs::exists(top_ / "b.html"));
  }
  // With a list, an output folder that cannot be made stops the run too.
  List("name=A\r\noya=-1\r\n");
  WriteBytes(output / "webauto", "a file");
  const Result r = Convert();
  EXPECT_EQ(r.exitCode, kExitNotStarted);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(HasSummary(r.err)) << r.err;
  EXPECT_EQ(ReadBytes(output / "webauto"), "a file");
}

TEST_F(ConvertTest, HandlesOddButUsableNamesAndTheHundredthEntry) {
  // LF-only line ends; an empty name; trailing dots and blanks; 101 entries.
  std::string list = "name=\noya=-1\nname=末尾 . \noya=1\n";
  Bookmarks("", "URL=empty\n");
  Bookmarks("末尾 . ", "URL=trail\n");
  for (int k = 3; k <= 101; ++k) {
    std::string name = "e";
    name += std::to_string(k);
    list += "name=" + name + "\noya=-1\n";
    Bookmarks(name, k == 100 ? "URL=hundred\n" : "");
  }
  List(list);
  const Result r = Convert();
  EXPECT_EQ(r.exitCode, kExitSomeFailed);  // the 101st entry was not converted
  EXPECT_NE(r.err.find("1個"), std::string::npos) << r.err;
  EXPECT_EQ(Item("01-"), "\tempty\r\n");
  EXPECT_EQ(Item("01-/02-末尾"), "\ttrail\r\n");
  EXPECT_EQ(Item("00-e100"), "\thundred\r\n");
  EXPECT_FALSE(fs::exists(output / "webauto" / "01-e101"));
  EXPECT_EQ(LastLine(r.err), RunSummaryLine({100, 3, 0, 0, 1, 0}));
  EXPECT_EQ(r.out.substr(r.out.size() - std::string("e100\n終 了\n").size()), "e100\n終 了\n");
}

TEST_F(ConvertTest, AClosedStandardOutputDoesNotStopTheRun) {
  // Enough entries that the progress cannot all sit in a buffer, and one
  // missing bookmark file, so the run's own exit code is not 0.
  std::string list;
  for (int k = 1; k <= 40; ++k) {
    const std::string name = "entry" + std::to_string(k);
    list += "name=" + name + "\r\noya=-1\r\n";
    if (k != 7) Bookmarks(name, "URL=u" + std::to_string(k) + "\r\n");
  }
  List(list);
  const Result r = Run({Arg(webauto), Arg(output)}, /*closedStdout=*/true);
  EXPECT_EQ(r.exitCode, kExitSomeFailed) << r.err;
  for (int k = 1; k <= 40; ++k) {
    if (k == 7) continue;
    char folder[16];
    std::snprintf(folder, sizeof folder, "%02d-entry%d", k, k);
    EXPECT_EQ(Item(folder), "\tu" + std::to_string(k) + "\r\n") << folder;
  }
  EXPECT_NE(r.err.find("entry7.wdt"), std::string::npos) << r.err;
  const std::string notice = "進み具合を表示できませんでした";
  const std::size_t first = r.err.find(notice);
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(notice, first + 1), std::string::npos) << "said more than once:\n" << r.err;
  // Said after the problems, right before the summary, which stays last.
  const std::vector<std::string> lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 3u) << r.err;
  EXPECT_NE(lines[1].find(notice), std::string::npos) << r.err;
  EXPECT_EQ(lines[2], RunSummaryLine({39, 39, 1, 0, 0, 0, 1}));
}

// With a run and an export, both lose their progress; the line that says so
// comes once, before the run's summary, and the export's summary is last.
TEST_F(ConvertTest, AClosedStandardOutputIsToldOnceWithARunAndAnExport) {
  SmallTree();
  const fs::path html = top_ / "b.html";
  const Result r = Run({"--html", Arg(html, false), Arg(webauto), Arg(output)},
                       /*closedStdout=*/true);
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  EXPECT_EQ(r.err, vellport::cli_text::ErrorLine(vellport::cli_text::kProgressNotShown) + "\n" +
                       RunSummaryLine({3, 2, 0, 0, 0, 0}) + "\n" +
                       ExportSummaryLine({3, 2, 0, 0, 0, 0}, Arg(html, false)) + "\n");
  EXPECT_EQ(Item("01-ニュース"), Cp932("毎日新聞") + "\thttp://example.jp/?a=1&b=2\r\n");
  EXPECT_TRUE(fs::exists(html));
}

TEST_F(ConvertTest, EndsCleanlyAfterADeepOutputTree) {
  // The last entry's folder is more than 600 characters long. Natively every
  // level is made. Windows keeps a working directory of at most MAX_PATH
  // characters, so there the entries past that length are reported instead;
  // either way the program ends by itself with the run's exit code (Wine
  // faults when a longer one was ever set).
  const std::string level(60, 'd');
  std::string list;
  for (int k = 1; k <= 11; ++k) {
    const std::string name = level + std::to_string(k);
    list += "name=" + name + "\r\noya=" + std::to_string(k - 1 == 0 ? -1 : k - 1) + "\r\n";
    Bookmarks(name, "URL=deep\r\n");
  }
  List(list);
  const Result r = Convert();
  fs::path folder = output / "webauto";
  for (int k = 1; k <= 11; ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", k);
    folder /= prefix + level + std::to_string(k);
    // Characters of the folder as the program gets it, trailing separator
    // included (all of them in one UTF-16 unit).
    const std::string arg = Arg(folder);
    const auto characters = std::count_if(arg.begin(), arg.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    const bool fitsWindows = characters < 260;
    if (UnderWine() && !fitsWindows) {
      EXPECT_FALSE(fs::exists(folder / "Item.dat"));
    } else {
      EXPECT_EQ(ReadBytes(folder / "Item.dat"), "\tdeep\r\n");
    }
  }
  EXPECT_GT(Arg(folder).size(), 600u);
  EXPECT_EQ(r.err.find("wine:"), std::string::npos) << r.err;
  if (UnderWine()) {
    EXPECT_EQ(r.exitCode, kExitSomeFailed) << r.err;
  } else {
    EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
    EXPECT_EQ(r.err, RunSummaryLine({11, 11, 0, 0, 0, 0}) + "\n");
  }
}

TEST_F(ConvertTest, ReadsNamesInAnotherEncodingWhenAsked) {
  WriteBytes(webauto / "webauto.wfd", "name=日本\r\noya=-1\r\n");  // UTF-8
  Bookmarks("日本", "URL=u\r\n");
  const Result r = Run({"--encoding", "UTF-8", Arg(webauto), Arg(output)});
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  EXPECT_EQ(Item("01-日本"), "\tu\r\n");
}

// Bytes as a problem shows the name the list wrote when its decoded form is
// no text: printable ASCII as it is, every other byte as \xNN.
std::string ShownBytes(const std::string& bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      shown += hex;
    }
  }
  return shown;
}

// CP932 data read as EUC-JP: CP932's lead bytes become C1 control
// characters or no text at all, so every Japanese name is skipped. Each is
// shown by the bytes the list holds (\x83, not U+0083's \xC2\x83), and one
// notice says the encoding is likely wrong and what to type.
TEST_F(ConvertTest, AWrongEncodingIsToldOnceWithTheFixAndTheNamesAsTheFileHoldsThem) {
  struct Name {
    const char* name;
    vellport::NameFault fault;  // read as EUC-JP, by glibc and by Windows' code page 20932 alike
  } names[] = {
      {"ニュース", vellport::NameFault::kControlChar},
      {"スポーツ", vellport::NameFault::kControlChar},
      {"野球", vellport::NameFault::kUndecodable},
      {"旅行", vellport::NameFault::kUndecodable},
  };
  std::string list;
  for (const Name& name : names) list += "name=" + std::string(name.name) + "\r\noya=-1\r\n";
  List(list + "name=Tools\r\noya=-1\r\n");
  Bookmarks("Tools", "URL=u\r\n");
  const Result r = Run({"--encoding=EUC-JP", Arg(webauto), Arg(output)});
  EXPECT_EQ(r.exitCode, kExitSomeFailed);
  EXPECT_EQ(r.out, "Tools\n終 了\n");
  std::vector<std::string> expected;
  int slot = 0;
  for (const Name& name : names) {
    expected.push_back("vellport-convert: " + std::to_string(++slot) + "番目のフォルダー「" +
                       ShownBytes(Cp932(name.name)) +
                       "」: " + vellport::text::SkipReason(name.fault));
  }
  expected.push_back("vellport-convert: " + Arg(webauto / "webauto.wfd", false) + ": " +
                     vellport::text::NamesLikelyMisread(4, 5, vellport::cli_text::Terms()));
  expected.push_back(RunSummaryLine({1, 1, 0, 4, 0, 1}));
  EXPECT_EQ(Lines(r.err), expected);
  EXPECT_NE(r.err.find("--encoding CP932 を指定して"), std::string::npos) << r.err;

  // As the hint says: the names are read right.
  const Result fixed = Run({"--encoding", "CP932", Arg(webauto), Arg(output)});
  EXPECT_EQ(fixed.exitCode, kExitSomeFailed) << fixed.err;  // their bookmark files are missing
  EXPECT_EQ(fixed.out, "ニュース\nスポーツ\n野球\n旅行\nTools\n終 了\n");
  EXPECT_EQ(fixed.err.find("文字コードの指定が違う"), std::string::npos) << fixed.err;
}

TEST_F(ConvertTest, WritesTheExportAfterTheRun) {
  SmallTree();
  const fs::path html = top_ / FromUtf8("書き出し.html");
  const Result r = Run({"--html", Arg(html, false), Arg(webauto), Arg(output)});
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  EXPECT_EQ(r.out, kSmallProgress + kSmallProgress);  // the run, then the export
  EXPECT_EQ(r.err, RunSummaryLine({3, 2, 0, 0, 0, 0}) + "\n" +
                       ExportSummaryLine({3, 2, 0, 0, 0, 0}, Arg(html, false)) + "\n");
  EXPECT_EQ(Item("01-ニュース/02-表示"), Cp932("表<示>") + "\thttp://x/" + Cp932("表") + "\r\n");
  const std::string bytes = ReadBytes(html);
  EXPECT_EQ(bytes.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("毎日新聞"), std::string::npos) << bytes;  // UTF-8
  if (gPython.empty()) GTEST_SKIP() << "no --html-checker: the export was not read back";
  EXPECT_EQ(ExportTree(html), kSmallTree);
}

TEST_F(ConvertTest, HtmlWithoutAnOutputFolderWritesOnlyTheExport) {
  SmallTree();
  const fs::path html = top_ / "b.html";
  WriteBytes(html, "an old file");
  const auto before = TreeSnapshot(webauto);
  const Result r = Run({"--html", Arg(html, false), Arg(webauto)});
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  EXPECT_EQ(r.out, kSmallProgress);
  EXPECT_EQ(r.err, ExportSummaryLine({3, 2, 0, 0, 0, 0}, Arg(html, false)) + "\n");
  EXPECT_TRUE(fs::is_empty(output));
  EXPECT_EQ(TreeSnapshot(webauto), before);
  EXPECT_EQ(ReadBytes(html).rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>", 0), 0u);
  if (!gPython.empty()) {
    EXPECT_EQ(ExportTree(html), kSmallTree);
  }
}

TEST_F(ConvertTest, ARelativeHtmlFileIsTakenFromTheStartingFolder) {
  // The run moves the working directory into the output tree; the file must
  // still land in the folder the program was started in.
  SmallTree();
  const fs::path start = top_ / FromUtf8("作業");
  fs::create_directories(start / "sub");
  const Result r =
      Run({"--html", "sub/b.html", Arg(webauto), Arg(output)}, /*closedStdout=*/false, start);
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  EXPECT_TRUE(fs::exists(start / "sub" / "b.html"));
  for (const auto& entry : fs::recursive_directory_iterator(output)) {
    EXPECT_NE(entry.path().filename(), "b.html") << entry.path();
  }
  if (!gPython.empty()) {
    EXPECT_EQ(ExportTree(start / "sub" / "b.html"), kSmallTree);
  }
}

TEST_F(ConvertTest, RefusesAnHtmlFileThatIsTheWebAutoData) {
  SmallTree();
  fs::create_directory(webauto / "sub");
  const auto before = TreeSnapshot(webauto);
  const struct {
    fs::path name;
    std::string reason;
  } names[] = {
      {webauto / "webauto.wfd", vellport::text::ExportTargetIsWebAutoData()},
      {webauto / FromUtf8("ニュース.wdt"), vellport::text::ExportTargetIsWebAutoData()},
      // Not listed, still the user's data.
      {webauto / "Other.wdt", vellport::text::ExportTargetNamedAsWebAutoData()},
      {webauto / "sub" / ".." / "webauto.wfd", vellport::text::ExportTargetIsWebAutoData()},
  };
  for (const auto& [name, reason] : names) {
    SCOPED_TRACE(name.string());
    for (bool withRun : {false, true}) {
      std::vector<std::string> args = {"--html", Arg(name, false), Arg(webauto)};
      if (withRun) args.push_back(Arg(output));
      const Result r = Run(args);
      EXPECT_EQ(r.exitCode, kExitNotStarted);
      EXPECT_EQ(r.out, "");
      // The file, named as given, and why.
      EXPECT_EQ(r.err, "vellport-convert: " + Arg(name, false) + ": " + reason + "\n");
      EXPECT_TRUE(fs::is_empty(output));
      EXPECT_EQ(TreeSnapshot(webauto), before);
    }
  }
  // The same name is fine elsewhere.
  const Result r = Run({"--html", Arg(top_ / "webauto.wfd", false), Arg(webauto)});
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  EXPECT_TRUE(fs::exists(top_ / "webauto.wfd"));
}

TEST_F(ConvertTest, ExitCodeOfARunAndAnExportIsTheWorseOne) {
  SmallTree();
  const fs::path html = top_ / "b.html";
  {
    SCOPED_TRACE("the run cannot start, the export is written");
    WriteBytes(output / "webauto", "a file");
    const Result r = Run({"--html", Arg(html, false), Arg(webauto), Arg(output)});
    EXPECT_EQ(r.exitCode, kExitSomeFailed) << r.err;
    EXPECT_NE(r.err, "");
    EXPECT_EQ(LastLine(r.err), ExportSummaryLine({3, 2, 0, 0, 0, 0}, Arg(html, false)));
    EXPECT_EQ(Lines(r.err).size(), 2u) << "the run's problem, no summary of it:\n" << r.err;
    EXPECT_EQ(r.out, kSmallProgress);
    EXPECT_TRUE(fs::exists(html));
    fs::remove(output / "webauto");
    fs::remove(html);
  }
  {
    SCOPED_TRACE("the run converts, the export cannot be created");
    const fs::path noFolder = top_ / "missing" / "b.html";
    const Result r = Run({"--html", Arg(noFolder, false), Arg(webauto), Arg(output)});
    EXPECT_EQ(r.exitCode, kExitSomeFailed) << r.err;
    // The run's summary, then the export's problem and no summary of it.
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], RunSummaryLine({3, 2, 0, 0, 0, 0}));
    EXPECT_NE(lines[1].find("b.html"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(output / "webauto" / "03-Tools" / "Item.dat"));
    EXPECT_FALSE(fs::exists(top_ / "missing"));
  }
  {
    SCOPED_TRACE("a bookmark file is missing: both report it");
    fs::remove(webauto / "Tools.wdt");
    const Result r = Run({"--html", Arg(html, false), Arg(webauto), Arg(output)});
    EXPECT_EQ(r.exitCode, kExitSomeFailed) << r.err;
    std::size_t count = 0;
    for (std::size_t at = r.err.find("Tools.wdt"); at != std::string::npos;
         at = r.err.find("Tools.wdt", at + 1))
      ++count;
    EXPECT_EQ(count, 2u) << r.err;
    // Each block ends with its own summary.
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 4u) << r.err;
    EXPECT_EQ(lines[1], RunSummaryLine({2, 2, 1, 0, 0, 0}));
    // The run keeps Tools' old Item.dat; the export writes its folder empty.
    EXPECT_EQ(lines[3], ExportSummaryLine({3, 2, 1, 0, 0, 0, 1}, Arg(html, false)));
  }
}

TEST_F(ConvertTest, ADryRunWritesNothingAndSaysWhatTheRunThenSays) {
  struct Case {
    const char* what;
    bool missingBookmarks;  // Tools.wdt is missing: exit code 1
    bool html;
    bool convert;
  };
  const Case cases[] = {
      {"a run", false, false, true},
      {"a run with a failure", true, false, true},
      {"a run and an export", true, true, true},
      {"an export alone", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(webauto);
    fs::remove_all(output);
    fs::create_directories(webauto);
    fs::create_directories(output / "webauto" / FromUtf8("01-ニュース"));
    SmallTree();
    if (c.missingBookmarks) fs::remove(webauto / "Tools.wdt");
    // An earlier run's file and one of the user's.
    WriteBytes(output / "webauto" / FromUtf8("01-ニュース") / "Item.dat", "old\r\n");
    WriteBytes(output / "webauto" / "memo.txt", "mine");
    const fs::path html = top_ / "b.html";
    fs::remove(html);
    std::vector<std::string> args;
    if (c.html) args = {"--html", Arg(html, false)};
    args.push_back(Arg(webauto));
    if (c.convert) args.push_back(Arg(output));
    std::vector<std::string> dryArgs = {"--dry-run"};
    dryArgs.insert(dryArgs.end(), args.begin(), args.end());

    const auto outputBefore = TreeSnapshot(output);
    const auto webautoBefore = TreeSnapshot(webauto);
    const auto topBefore = TreeSnapshot(top_);
    const Result dry = Run(dryArgs);
    EXPECT_EQ(TreeSnapshot(output), outputBefore);
    EXPECT_EQ(TreeSnapshot(webauto), webautoBefore);
    EXPECT_EQ(TreeSnapshot(top_), topBefore);
    EXPECT_FALSE(fs::exists(html));

    const Result real = Run(args);
    EXPECT_EQ(dry.exitCode, real.exitCode);
    EXPECT_EQ(dry.exitCode, c.missingBookmarks ? kExitSomeFailed : kExitConverted) << dry.err;
    EXPECT_EQ(dry.out, real.out);
    // The same problems, a dry run's telling what a run would leave or
    // write; each block's summary, the dry one saying that nothing was made.
    const int failed = c.missingBookmarks ? 1 : 0;
    const RunCounts run = {3 - failed, 2, failed, 0, 0, 0, failed};
    const RunCounts exported = {3, 2, failed, 0, 0, 0, failed};
    std::vector<std::string> realLines = Lines(real.err);
    std::vector<std::string> dryLines = Lines(dry.err);
    for (bool isDry : {false, true}) {
      std::vector<std::string>& lines = isDry ? dryLines : realLines;
      SCOPED_TRACE(isDry ? "dry run" : "real run");
      // Tools' problem line ends with `reason`, which is cut off: the rest
      // must be alike in both.
      auto cutReason = [&lines](std::size_t i, const std::string& reason) {
        ASSERT_LT(i, lines.size());
        ASSERT_TRUE(lines[i].ends_with(": " + reason)) << lines[i];
        lines[i].resize(lines[i].size() - reason.size());
      };
      std::vector<std::string> exportProblems;  // after the run's summary
      if (c.html) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), ExportSummaryLine(exported, Arg(html, false), isDry));
        lines.pop_back();
        if (failed > 0) {
          cutReason(lines.size() - 1, vellport::text::ExportBookmarkMissing(isDry));
          exportProblems.push_back(lines.back());
          lines.pop_back();
        }
      }
      if (c.convert) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), RunSummaryLine(run, isDry));
        lines.pop_back();
        // Tools' folder is new: only it is made.
        if (failed > 0) {
          cutReason(0, vellport::text::BookmarkMissing(vellport::ItemLeft::kFolderOnly, isDry));
        }
      }
      lines.insert(lines.end(), exportProblems.begin(), exportProblems.end());
    }
    EXPECT_EQ(dryLines, realLines);
    EXPECT_EQ(realLines.size(),
              static_cast<std::size_t>((c.convert ? failed : 0) + (c.html ? failed : 0)));
    EXPECT_NE(real.out, "");
    if (c.convert) {
      EXPECT_NE(TreeSnapshot(output), outputBefore);  // the real run wrote
    }
    EXPECT_EQ(fs::exists(html), c.html);
  }
}

// A dry run answers as the real run, whatever separators spell the paths:
// on Windows "\\" and "/" and both, natively "/" and runs of it; with and
// without one at the end; new output levels and a missing export folder.
// The same progress, problems and exit code.
TEST_F(ConvertTest, ADryRunAnswersAsTheRunForEverySpellingOfThePaths) {
  SmallTree();
  const std::string own = UnderWine() ? "\\" : "/";
  const std::string other = UnderWine() ? "/" : "//";
  const fs::path deep = output / "newA" / "newB";  // newA is missing
  const fs::path missing = top_ / "missing" / "x.html";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    fs::path start = {};  // the working folder, for relative paths
  };
  std::vector<Case> cases = {
      {"new levels", {Spelt(webauto, own, own), Spelt(deep, own)}, kExitConverted},
      {"new levels, the other separator",
       {Spelt(webauto, other, other), Spelt(deep, other)},
       kExitConverted},
      {"ending in the other separator",
       {Spelt(webauto, other), Spelt(deep, other, other)},
       kExitConverted},
      {"mixed", {Spelt(webauto, own, other), Spelt(deep, other, own)}, kExitConverted},
      {"the export into a missing folder",
       {"--html", Spelt(missing, other), Spelt(webauto, own)},
       kExitNotStarted},
      {"the same after a run",
       {"--html", Spelt(missing, own), Spelt(webauto, other, other), Spelt(deep, other)},
       kExitSomeFailed},
      {"the export beside the folders",
       {"--html", Spelt(top_ / "b.html", other), Spelt(webauto, other, other)},
       kExitConverted},
  };
  // Relative paths from the top folder, the export in the tree the run makes:
  // the folders spelt with "." and "..", the export file without them.
  const std::string s = Sep();
  const std::string inTree = "出力" + s + "webauto" + s + "bm.html";
  const std::vector<std::pair<const char*, std::string>> outputs = {
      {"the output as ./output", "." + s + "出力"},
      {"the output as output/.", "出力" + s + "."},
      {"the output through a missing folder and ..", "x" + s + ".." + s + "出力"},
      {"the output through ../", "出力" + s + ".." + s + "出力" + s},
  };
  for (const auto& [what, spelt] : outputs) {
    cases.push_back({what, {"--html", inTree, Spelt(webauto, own), spelt}, kExitConverted, top_});
  }
  cases.push_back(
      {"the export through . and ..",
       {"--html", "." + s + "出力" + s + "webauto" + s + ".." + s + "webauto" + s + "bm.html",
        Spelt(webauto, own), Spelt(output, own)},
       kExitConverted,
       top_});
  if (UnderWine()) {
    // Windows finds names without case: the export names the folder the run
    // makes in other case, and with "/".
    cases.push_back({"the output in upper case, the export as the folder is",
                     {"--html", Spelt(output / "webauto" / "bm.html", own), Spelt(webauto, own),
                      vellport::AsciiUpper(Spelt(output, own))},
                     kExitConverted});
    cases.push_back({"the export's folder in upper case and with /",
                     {"--html", Spelt(output, "/") + "/WEBAUTO/bm.html", Spelt(webauto, own),
                      Spelt(output, own)},
                     kExitConverted});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(output);
    fs::create_directories(output);
    fs::remove(top_ / "b.html");
    fs::remove_all(top_ / "x");
    const auto before = TreeSnapshot(top_);
    std::vector<std::string> dryArgs = {"--dry-run"};
    dryArgs.insert(dryArgs.end(), c.args.begin(), c.args.end());
    const Result dry = Run(dryArgs, /*closedStdout=*/false, c.start);
    EXPECT_EQ(TreeSnapshot(top_), before) << "the dry run wrote";
    const Result real = Run(c.args, /*closedStdout=*/false, c.start);
    EXPECT_EQ(real.exitCode, c.exitCode) << real.err;
    EXPECT_EQ(dry.exitCode, real.exitCode);
    EXPECT_EQ(dry.out, real.out);
    // The same problems, and a summary where the real run has one (the dry
    // one's says that nothing was made).
    auto split = [](const std::string& err, std::vector<std::string>& problems) {
      int summaries = 0;
      for (const std::string& line : Lines(err)) {
        if (HasSummary(line)) {
          ++summaries;
        } else {
          problems.push_back(line);
        }
      }
      return summaries;
    };
    std::vector<std::string> dryProblems;
    std::vector<std::string> realProblems;
    EXPECT_EQ(split(dry.err, dryProblems), split(real.err, realProblems)) << dry.err << real.err;
    EXPECT_EQ(dryProblems, realProblems);
    if (c.exitCode == kExitConverted) {
      EXPECT_NE(TreeSnapshot(top_), before) << "the real run wrote";
    }
  }
}

// However --html names the folder list or a bookmark file the run and the
// export read, it is refused before anything is written, with a run too: by
// the file's identity for every spelling the system takes, and a stream of a
// file on Windows.
TEST_F(ConvertTest, RefusesAnHtmlFileThatIsTheWebAutoDataHoweverItIsNamed) {
  SmallTree();
  fs::create_directories(webauto / "sub");
  fs::create_hard_link(webauto / "webauto.wfd", top_ / "hard.html");
  fs::create_symlink(webauto / "Tools.wdt", top_ / "sym.html");
  fs::create_directory_symlink(webauto, top_ / "linked");
  const auto webautoBefore = TreeSnapshot(webauto);
  const auto topBefore = TreeSnapshot(top_);
  enum class Why { kIdentity, kStream };
  struct Case {
    const char* what;
    std::string file;
    Why why;
  };
  const std::string own = UnderWine() ? "\\" : "/";
  const std::string in = Spelt(webauto, own, own);
  const std::string up = Spelt(webauto / "sub", own, own) + ".." + own;
  std::vector<Case> cases = {
      {"through ..", up + "webauto.wfd", Why::kIdentity},
      {"a run of separators", Spelt(webauto, own, own + own) + "Tools.wdt", Why::kIdentity},
      {"a hard link", Spelt(top_ / "hard.html", own), Why::kIdentity},
      {"a symbolic link", Spelt(top_ / "sym.html", own), Why::kIdentity},
      {"through a link to the folder", Spelt(top_ / "linked", own, own) + "webauto.wfd",
       Why::kIdentity},
  };
  if (UnderWine()) {
    const std::vector<Case> windows = {
        {"a trailing dot", in + "webauto.wfd.", Why::kIdentity},
        {"a trailing blank", in + "webauto.wfd ", Why::kIdentity},
        {"trailing dots", in + "Tools.wdt...", Why::kIdentity},
        {"another case and a trailing blank", in + "tools.WDT ", Why::kIdentity},
        {"another case", in + "WEBAUTO.WFD", Why::kIdentity},
        {"/", Spelt(webauto, "/", "/") + "webauto.wfd", Why::kIdentity},
        {"/ and a trailing dot", Spelt(webauto, "/", "/") + "webauto.wfd.", Why::kIdentity},
        {".. and a trailing dot", up + "webauto.wfd.", Why::kIdentity},
        {"the data stream", in + "webauto.wfd::$DATA", Why::kStream},
        {"a named stream", in + "Tools.wdt:stream", Why::kStream},
    };
    cases.insert(cases.end(), windows.begin(), windows.end());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool withRun : {false, true}) {
      SCOPED_TRACE(withRun ? "with a run" : "the export alone");
      std::vector<std::string> args = {"--html", c.file, in};
      if (withRun) args.push_back(Spelt(output, own, own));
      const Result r = Run(args);
      EXPECT_EQ(r.exitCode, kExitNotStarted);
      EXPECT_EQ(r.out, "") << "the run ran";
      const std::string why = c.why == Why::kIdentity ? vellport::text::ExportTargetIsWebAutoData()
                                                      : vellport::text::ExportTargetIsStream();
      EXPECT_EQ(r.err, "vellport-convert: " + c.file + ": " + why + "\n");
      EXPECT_TRUE(fs::is_empty(output));
      EXPECT_EQ(TreeSnapshot(webauto), webautoBefore);
      EXPECT_EQ(TreeSnapshot(top_), topBefore) << "something was made";
    }
  }
}

// What a folder holds, without reading a file (a FIFO would wait): each
// name with its kind, a link with where it leads.
std::vector<std::string> Nodes(const fs::path& folder) {
  std::vector<std::string> nodes;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::file_status status = fs::symlink_status(entry.path());
    std::string node = vellport::fakes::Utf8(entry.path().filename()) + " " +
                       std::to_string(static_cast<int>(status.type()));
    if (fs::is_symlink(status)) node += " -> " + fs::read_symlink(entry.path()).string();
    if (fs::is_regular_file(status)) node += " " + ReadBytes(entry.path());
    nodes.push_back(node);
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

// The export writes only a regular file of its own: in the WebAuto folder no
// name the system takes for WebAuto's data (the 101st entry's bookmark file,
// an unlisted one) and no existing file but an earlier export; elsewhere no
// FIFO, device or link that leads nowhere, while a link to a file writes
// that file and stays. Each refusal comes before the run, names the file and
// why, and leaves everything as it was.
TEST_F(ConvertTest, TheExportWritesOnlyARegularFileOfItsOwn) {
  std::string list;
  for (int k = 1; k <= 101; ++k) {
    const std::string name = "E" + std::to_string(k);
    list += "name=" + name + "\r\noya=-1\r\n";
    Bookmarks(name, "name=t\r\nURL=http://e/" + std::to_string(k) + "\r\n");
  }
  List(list);
  Bookmarks("Old", "URL=http://old/\r\n");
  WriteBytes(webauto / "memo.txt", "mine");
  // An earlier export into the WebAuto folder, under a new name: taken.
  const Result first = Run({"--html", Arg(webauto / "earlier.html", false), Arg(webauto)});
  ASSERT_EQ(first.exitCode, kExitSomeFailed) << first.err;  // the 101st is not read
  const std::string exported = ReadBytes(webauto / "earlier.html");
  ASSERT_EQ(exported.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n", 0), 0u);
  WriteBytes(webauto / "earlier.html", exported + "<!-- older -->\r\n");

  const fs::path special = top_ / "special";
  fs::create_directory(special);
  ASSERT_EQ(mkfifo((special / "fifo").c_str(), 0600), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(mknod((special / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  }
  fs::create_symlink("nowhere.html", special / "dangling.html");
  WriteBytes(special / "real.html", "a file of the user's");
  fs::create_symlink("real.html", special / "link.html");
  fs::create_symlink(webauto / "memo.txt", special / "memo.html");

  using namespace vellport::text;
  const vellport::FsResult badName = {vellport::FsStatus::kOther, "",
                                      vellport::FsErrorKind::kInvalidName};
  struct Case {
    const char* what;
    std::string file;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"the 101st entry's bookmark file", Arg(webauto / "E101.wdt", false),
       ExportTargetNamedAsWebAutoData()},
      {"an unlisted bookmark file", Arg(webauto / "Old.wdt", false),
       ExportTargetNamedAsWebAutoData()},
      {"a new bookmark file name", Arg(webauto / "New.wdt", false),
       ExportTargetNamedAsWebAutoData()},
      {"a file of the user's in the WebAuto folder", Arg(webauto / "memo.txt", false),
       ExportTargetInWebAutoFolder()},
      {"a link to it", Arg(special / "memo.html", false), ExportTargetInWebAutoFolder()},
      {"a FIFO", Arg(special / "fifo", false), ExportTargetNotAFile(vellport::NodeKind::kSpecial)},
      {"a link that leads nowhere", Arg(special / "dangling.html", false),
       ExportTargetLeadsNowhere()},
      {"a folder", Arg(special, false), ExportTargetNotAFile(vellport::NodeKind::kFolder)},
  };
  if (root) {
    cases.push_back({"a device node", Arg(special / "null", false),
                     ExportTargetNotAFile(vellport::NodeKind::kSpecial)});
  }
  if (UnderWine()) {
    const std::string in = Arg(webauto);
    const std::vector<Case> windows = {
        {"trailing dots and blanks", in + "E101.wdt. .", ExportTargetNamedAsWebAutoData()},
        {"another case", in + "old.WDT", ExportTargetNamedAsWebAutoData()},
        {"a new name with a trailing blank", in + "New.wdt ", ExportTargetNamedAsWebAutoData()},
        {"the device NUL", Arg(special) + "NUL",
         ExportTargetNotAFile(vellport::NodeKind::kSpecial)},
        // Devices that do not open here: told by the name as the system maps it.
        {"the console", Arg(special) + "CON", ExportTargetNotAFile(vellport::NodeKind::kSpecial)},
        {"the printer", Arg(special) + "PRN", ExportTargetNotAFile(vellport::NodeKind::kSpecial)},
        {"a name Windows refuses", Arg(special) + "a<b.html", ExportTargetBadName(badName)},
    };
    cases.insert(cases.end(), windows.begin(), windows.end());
  }
  const auto webautoBefore = TreeSnapshot(webauto);
  const std::vector<std::string> specialBefore = Nodes(special);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Run({"--html", c.file, Arg(webauto), Arg(output)});
    EXPECT_EQ(r.exitCode, kExitNotStarted);
    EXPECT_EQ(r.out, "") << "the run ran";
    EXPECT_EQ(r.err, "vellport-convert: " + c.file + ": " + c.reason + "\n");
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_EQ(TreeSnapshot(webauto), webautoBefore);
    EXPECT_EQ(Nodes(special), specialBefore);
  }

  // Taken: an earlier export in the WebAuto folder is replaced, and a link
  // to a file writes the file and stays a link.
  struct Taken {
    const char* what;
    std::string file;
    fs::path written;
  };
  std::vector<Taken> taken = {
      {"an earlier export", Arg(webauto / "earlier.html", false), webauto / "earlier.html"},
      {"a link to a file", Arg(special / "link.html", false), special / "real.html"},
  };
  if (!UnderWine()) {
    taken.push_back(
        {"a colon is no stream on Linux", Arg(top_ / "a:b.html", false), top_ / "a:b.html"});
  }
  for (const Taken& t : taken) {
    SCOPED_TRACE(t.what);
    const Result r = Run({"--html", t.file, Arg(webauto)});
    EXPECT_EQ(r.exitCode, kExitSomeFailed) << r.err;
    EXPECT_EQ(LastLine(r.err), ExportSummaryLine({100, 100, 0, 0, 1, 0}, t.file));
    EXPECT_EQ(ReadBytes(t.written), exported);
  }
  EXPECT_TRUE(fs::is_symlink(special / "link.html"));
  EXPECT_EQ(fs::read_symlink(special / "link.html"), "real.html");
  // Nothing else changed, and no temporary file is left.
  auto webautoAfter = TreeSnapshot(webauto);
  webautoAfter["earlier.html"] = webautoBefore.at("earlier.html");
  EXPECT_EQ(webautoAfter, webautoBefore);
  std::vector<std::string> specialAfter = Nodes(special);
  std::erase(specialAfter, "real.html 1 " + exported);
  std::vector<std::string> specialExpected = specialBefore;
  std::erase(specialExpected, "real.html 1 a file of the user's");
  EXPECT_EQ(specialAfter, specialExpected);
  // A device node needs root to be made.
  if (!root) GTEST_SKIP() << "not root: the row of a device node was not run (mknod needs root)";
}

// `--html -` writes the export to standard output, byte for byte what a file
// gets, and nothing else there: no progress of the export or of a run given
// with it; the summaries on standard error call it standard output. A dry
// run writes nothing to it, and a closed standard output fails the export.
TEST_F(ConvertTest, DashWritesTheExportToStandardOutputAlone) {
  SmallTree();
  const Result toFile = Run({"--html", Arg(top_ / "b.html", false), Arg(webauto)});
  ASSERT_EQ(toFile.exitCode, kExitConverted) << toFile.err;
  const std::string document = ReadBytes(top_ / "b.html");
  ASSERT_FALSE(document.empty());
  const std::string summary = ExportSummaryLine({3, 2, 0, 0, 0, 0}, "-");

  const Result alone = RunRaw({"--html", "-", Arg(webauto)});
  EXPECT_EQ(alone.exitCode, kExitConverted) << alone.err;
  EXPECT_EQ(alone.out, document);
  EXPECT_EQ(alone.err, summary + "\n");

  const Result withRun = RunRaw({"--html", "-", Arg(webauto), Arg(output)});
  EXPECT_EQ(withRun.exitCode, kExitConverted) << withRun.err;
  EXPECT_EQ(withRun.out, document);
  EXPECT_EQ(withRun.err, RunSummaryLine({3, 2, 0, 0, 0, 0}) + "\n" + summary + "\n");
  EXPECT_TRUE(fs::exists(output / "webauto" / "03-Tools" / "Item.dat"));

  const auto before = TreeSnapshot(top_);
  const Result dry = RunRaw({"--dry-run", "--html=-", Arg(webauto), Arg(output)});
  EXPECT_EQ(dry.exitCode, kExitConverted) << dry.err;
  EXPECT_EQ(dry.out, "");
  EXPECT_EQ(LastLine(dry.err), ExportSummaryLine({3, 2, 0, 0, 0, 0}, "-", true));
  EXPECT_EQ(TreeSnapshot(top_), before);
  EXPECT_FALSE(fs::exists(top_ / "-"));

  // A pipe whose reader has gone: the export fails as a file that cannot be
  // written does, and says why.
  const Result closed = RunRaw({"--html", "-", Arg(webauto)}, /*closedStdout=*/true);
  EXPECT_EQ(closed.exitCode, kExitSomeFailed) << closed.err;
  const std::vector<std::string> lines = Lines(closed.err);
  ASSERT_EQ(lines.size(), 2u) << closed.err;
  const std::string bare = vellport::text::ExportStandardOutputNotWritten({});
  const std::string stem = bare.substr(0, bare.rfind("。"));
  EXPECT_EQ(lines[0].rfind("vellport-convert: " + stem + "（", 0), 0u) << closed.err;
  RunReport failed;
  failed.started = true;
  failed.counts = {3, 2, 0, 0, 0, 0};
  EXPECT_EQ(lines[1], "vellport-convert: " + vellport::text::ExportSummary(failed, false));
  EXPECT_FALSE(fs::exists(top_ / "-"));
}

// The interrupt tests' WebAuto folder `folder`: `entries` entries at the
// top, each a hard link of one bookmark file of at least `size` bytes. With
// `bookmarks` its lines are bookmarks, and the Item.dat each entry gets is
// returned; without, they are "name=" lines only, which are read and give
// nothing to write (an empty Item.dat, nothing in an export). The first four
// entries are e1 to e4, the others e5-xxx... with 40 more characters: the
// paths of their temporary files are longer, so their writers never reuse
// the memory of the first four's, where a hold on the interrupt that was
// never given back would still find the file of the writer at hand. The
// entry `missing` (0 for none) has no bookmark file, so it fails and gets
// no Item.dat.
std::string LongWebAuto(const fs::path& folder, int entries, std::size_t size, bool bookmarks,
                        int missing = 0) {
  std::string content;
  std::string item;
  for (int i = 0; content.size() < size; ++i) {
    const std::string number = std::to_string(i);
    content += "name=t" + number + "\r\n";
    if (!bookmarks) continue;
    content += "URL=http://example.jp/" + number + "/index.html\r\n";
    item += "t" + number + "\thttp://example.jp/" + number + "/index.html\r\n";
  }
  fs::create_directories(folder);
  WriteBytes(folder / "e1.wdt", content);
  std::string list;
  for (int k = 1; k <= entries; ++k) {
    const std::string name = "e" + std::to_string(k) + (k > 4 ? "-" + std::string(40, 'x') : "");
    list += "name=" + name + "\r\noya=-1\r\n";
    if (k > 1 && k != missing) fs::create_hard_link(folder / "e1.wdt", folder / (name + ".wdt"));
  }
  WriteBytes(folder / "webauto.wfd", list);
  return item;
}

// How a test interrupts the program: a signal sent with kill once the
// progress shows `afterLines` lines, or under Wine a console event
// (`signal` 0) that tests/console_event_win32.cc sends then.
struct Interrupt {
  int signal;
  const char* event;
  int afterLines;
};

// What the program under test does in an interrupt test.
enum class Task { kRun, kDryRun, kExport, kRunAndExport, kVerify };

class InterruptTest : public ConvertTest {
 protected:
  // The arguments for `task` over `from`, into the output folder and the
  // export file `html`.
  std::vector<std::string> Args(Task task, const fs::path& from) const {
    switch (task) {
      case Task::kRun:
        return {Arg(from), Arg(output)};
      case Task::kDryRun:
        return {"--dry-run", Arg(from), Arg(output)};
      case Task::kExport:
        return {"--html", Arg(html, false), Arg(from)};
      case Task::kVerify:
        return {"--verify", Arg(from), Arg(output)};
      case Task::kRunAndExport:
        break;
    }
    return {"--html", Arg(html, false), Arg(from), Arg(output)};
  }

  // Starts the program with `args` (after the command `before`), interrupts
  // it as `how` says and collects it; `endedBy` is the signal that ended it.
  Result RunInterrupted(const std::vector<std::string>& before,
                        const std::vector<std::string>& args, const Interrupt& how, int& endedBy) {
    std::vector<std::string> argv = before;
    if (UnderWine()) argv.push_back(gWine);
    EXPECT_TRUE(how.signal != 0 || !gConsoleEvent.empty()) << "no --console-event given";
    if (how.signal == 0) {
      argv.insert(argv.end(), {gConsoleEvent, how.event, std::to_string(how.afterLines),
                               Arg(OutPath(), false), Arg(gConvert, false)});
    } else {
      argv.push_back(gConvert);
    }
    argv.insert(argv.end(), args.begin(), args.end());
    endedBy = 0;
    const pid_t pid = Start(argv, false, {});
    if (pid == 0) return Result();
    bool sent = how.signal == 0;
    for (int waited = 0; waited < 60000 && !sent; waited += 2) {
      const std::string shown = ReadBytes(OutPath());
      if (std::count(shown.begin(), shown.end(), '\n') >= how.afterLines) {
        sent = kill(pid, how.signal) == 0;
      } else {
        usleep(2000);
      }
    }
    EXPECT_TRUE(sent) << "the progress did not come";
    return Collect(pid, /*console=*/true, endedBy);
  }

  // The program ended as interrupted: natively by the signal itself (so a
  // shell sees 128 + its number), under Wine with 130; before the progress
  // of what it was doing ended (`ended` runs or exports before it had), and
  // with no temporary file left anywhere.
  void ExpectEndedAsInterrupted(const Result& r, int endedBy, const Interrupt& how,
                                long ended = 0) {
    if (UnderWine()) {
      EXPECT_EQ(endedBy, 0);
      EXPECT_EQ(r.exitCode, 130);
    } else {
      EXPECT_EQ(endedBy, how.signal);
    }
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), vellport::text::kFinishedText), ended)
        << "it went to its end";
    EXPECT_EQ(TemporariesBelow(top_), std::vector<std::string>{});
  }

  // The Item.dat files in the output, each checked to be `item` whole.
  int WholeItems(const std::string& item) {
    int items = 0;
    if (!fs::exists(output)) return 0;
    for (const auto& entry : fs::recursive_directory_iterator(output)) {
      if (entry.path().filename() != "Item.dat") continue;
      ++items;
      EXPECT_TRUE(ReadBytes(entry.path()) == item) << "partial: " << entry.path();
    }
    return items;
  }

  // The line an interrupted program says last on stderr, with its line end.
  static std::string Said(const std::string& line) {
    return vellport::cli_text::ErrorLine(line) + "\n";
  }

  const fs::path html = top_ / "bookmarks.html";
};

// An interrupt in the middle: the program says how far the run got in its
// last line on stderr (the run's count of folders whose Item.dat it wrote,
// which are all whole), leaves no temporary file, and ends as interrupted.
// The run is made long with a hundred bookmark files of 4 MiB each (hard
// links of one file), the seventh missing: that entry fails and is not
// counted. The export reads files of "name=" lines, which give it nothing to
// write, so that it is interrupted while it only reads, as is the
// verification of a tree made from them.
TEST_F(InterruptTest, AnInterruptedRunSaysHowFarItGotAndLeavesNoPartialFile) {
  const fs::path names = top_ / "names";
  constexpr int kMissing = 7;
  const std::string item = LongWebAuto(webauto, 100, std::size_t{4} << 20, true, kMissing);
  LongWebAuto(names, 100, std::size_t{4} << 20, false);
  // The Item.dat files of the first `n` entries.
  auto written = [](int n) { return n >= kMissing ? n - 1 : n; };
  struct Row {
    const char* what;
    Interrupt how;
    Task task;
    bool native;
    bool wine;
  } rows[] = {
      {"SIGINT after the second entry", {SIGINT, "", 2}, Task::kRun, true, true},
      // Every writer's hold on the interrupt is given back: past the slots
      // that a few writers at once would use.
      {"SIGINT after the tenth entry", {SIGINT, "", 11}, Task::kRun, true, true},
      // Wine ends at once on SIGTERM and SIGHUP.
      {"SIGTERM after the fifth entry", {SIGTERM, "", 6}, Task::kRun, true, false},
      {"SIGHUP after the third entry", {SIGHUP, "", 3}, Task::kRun, true, false},
      {"Ctrl+Break after the third entry", {0, "break", 3}, Task::kRun, false, true},
      {"the console closed after the third entry", {0, "close", 3}, Task::kRun, false, true},
      {"a dry run, after the second entry", {SIGINT, "", 2}, Task::kDryRun, true, true},
      {"the export alone while it reads", {SIGINT, "", 2}, Task::kExport, true, true},
      // The run's 100 lines and 終 了, then the export's second.
      {"the export after a run, while it reads",
       {SIGINT, "", 103},
       Task::kRunAndExport,
       true,
       true},
      {"a verification while it reads", {SIGINT, "", 2}, Task::kVerify, true, true},
  };
  for (const Row& row : rows) {
    if (!(UnderWine() ? row.wine : row.native)) continue;
    SCOPED_TRACE(row.what);
    fs::remove_all(output);
    fs::create_directories(output);
    const bool reads = row.task != Task::kRun && row.task != Task::kDryRun;
    if (row.task == Task::kVerify) {
      ASSERT_EQ(Run({Arg(names), Arg(output)}).exitCode, kExitConverted);
    }
    const auto before = TreeSnapshot(output);
    int endedBy = 0;
    const Result r = RunInterrupted({}, Args(row.task, reads ? names : webauto), row.how, endedBy);
    ExpectEndedAsInterrupted(r, endedBy, row.how, row.task == Task::kRunAndExport ? 1 : 0);
    EXPECT_FALSE(fs::exists(html)) << "the export was left";
    const int shown = static_cast<int>(Lines(r.out).size());
    switch (row.task) {
      case Task::kRun: {
        const int items = WholeItems(item);
        EXPECT_LT(items, 99) << "the run was not stopped";
        EXPECT_TRUE(items == written(shown - 1) || items == written(shown)) << shown << " shown";
        EXPECT_EQ(r.err, Said(vellport::cli_text::InterruptedRun(items, false)));
        break;
      }
      case Task::kDryRun:
        EXPECT_TRUE(fs::is_empty(output)) << "the dry run made something";
        // Every entry shown before the last one is done; the last may be.
        EXPECT_TRUE(r.err == Said(vellport::cli_text::InterruptedRun(written(shown - 1), true)) ||
                    r.err == Said(vellport::cli_text::InterruptedRun(written(shown), true)))
            << shown << " shown: " << r.err;
        EXPECT_LT(shown, 100) << "the dry run was not stopped";
        break;
      case Task::kExport:
        EXPECT_TRUE(fs::is_empty(output));
        EXPECT_EQ(r.err, Said(vellport::cli_text::Interrupted(false)));
        EXPECT_LT(shown, 100) << "the export was not stopped";
        break;
      case Task::kRunAndExport:
        // The run went to its end; the line counts all of its Item.dat.
        EXPECT_EQ(WholeItems(""), 100);
        EXPECT_EQ(r.err, RunSummaryLine({100, 0, 0, 0, 0, 0}) + "\n" +
                             Said(vellport::cli_text::InterruptedRun(100, false)));
        EXPECT_LT(shown, 201) << "the export was not stopped";
        break;
      case Task::kVerify:
        EXPECT_EQ(TreeSnapshot(output), before) << "the verification changed the tree";
        EXPECT_EQ(r.err, Said(vellport::cli_text::Interrupted(false)));
        EXPECT_LT(shown, 100) << "the verification was not stopped";
        break;
    }
  }
}

// An interrupt while one long bookmark file is read, with nothing to write
// meanwhile: it is taken up before the file's end (on Windows at the next
// piece read; a check at each file only would come after the file, or the
// console's wait of 5 s would end the program without its line). The file
// holds 256 MiB of "name=" lines; the run has its temporary file open the
// whole time.
TEST_F(InterruptTest, AnInterruptWhileAFileIsOnlyReadIsTakenUpAtOnce) {
  LongWebAuto(webauto, 1, std::size_t{256} << 20, false);
  for (const Task task : {Task::kRun, Task::kDryRun}) {
    const bool dry = task == Task::kDryRun;
    SCOPED_TRACE(dry ? "dry run" : "run");
    fs::remove_all(output);
    fs::create_directories(output);
    const Interrupt how = {SIGINT, "", 1};
    int endedBy = 0;
    const Result r = RunInterrupted({}, Args(task, webauto), how, endedBy);
    ExpectEndedAsInterrupted(r, endedBy, how);
    EXPECT_EQ(r.out, "e1\n");
    EXPECT_EQ(r.err, Said(vellport::cli_text::InterruptedRun(0, dry)));
    EXPECT_EQ(WholeItems(""), 0);
  }
}

// A signal that the program was started with ignored (nohup, a shell's trap
// '' or a background job of a script) stays ignored: sent in the middle, it
// does not stop the run, which goes to its end.
TEST_F(InterruptTest, ASignalIgnoredAtTheStartStaysIgnored) {
  if (UnderWine()) GTEST_SKIP() << "POSIX signals";
  const std::string item = LongWebAuto(webauto, 100, std::size_t{1} << 20, true);
  // The shell ignores the signal, then runs the program in its place.
  auto trapped = [](const char* signal) -> std::vector<std::string> {
    return {"/bin/sh", "-c", std::string("trap '' ") + signal + "; exec \"$0\" \"$@\""};
  };
  struct Row {
    const char* what;
    std::vector<std::string> before;
    int signal;
  } rows[] = {
      {"nohup, SIGHUP", {"/usr/bin/nohup"}, SIGHUP},
      {"trap '' INT, SIGINT", trapped("INT"), SIGINT},
      {"trap '' TERM, SIGTERM", trapped("TERM"), SIGTERM},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(output);
    fs::create_directories(output);
    int endedBy = 0;
    const Result r =
        RunInterrupted(row.before, Args(Task::kRun, webauto), {row.signal, "", 2}, endedBy);
    EXPECT_EQ(endedBy, 0);
    EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 101u);
    EXPECT_EQ(LastLine(r.out), vellport::text::kFinishedText);
    EXPECT_EQ(r.err, RunSummaryLine({100, 100u * Lines(item).size(), 0, 0, 0, 0}) + "\n");
    EXPECT_EQ(WholeItems(item), 100);
  }
}

// Files that other programs hold open, read-only files, and runs at the
// same time. On Windows a virus scanner, the search indexer, cloud sync or
// the program that reads the tree may hold a just-written Item.dat open for
// a moment; the Windows build then tries again for a few seconds before it
// names the file as in use (POSIX replaces a file that is open).

TEST_F(ConvertTest, AFileHeldOpenForAMomentIsWaitedFor) {
  List("name=A\r\noya=-1\r\nname=B\r\noya=-1\r\n");
  Bookmarks("A", "name=old\r\nURL=a\r\n");
  Bookmarks("B", "name=old\r\nURL=b\r\n");
  ASSERT_EQ(Convert().exitCode, kExitConverted);
  Bookmarks("A", "name=new\r\nURL=a\r\n");
  Bookmarks("B", "name=new\r\nURL=b\r\n");
  const fs::path held = output / "webauto" / "01-A" / "Item.dat";
  // Under Wine by another program, for a second from when the run's
  // temporary file beside it appears; natively by this test, all along.
  pid_t holder = 0;
  std::ifstream open;
  if (UnderWine()) {
    holder = HoldOpen(held, 1000, 1);
  } else {
    open.open(held, std::ios::binary);
    ASSERT_TRUE(open.is_open());
  }
  const Result r = Convert();
  EndHold(holder);
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  EXPECT_EQ(r.out, "A\nB\n終 了\n");
  EXPECT_EQ(r.err, RunSummaryLine({2, 2, 0, 0, 0, 0}) + "\n");
  EXPECT_EQ(Item("01-A"), "new\ta\r\n");
  EXPECT_EQ(Item("02-B"), "new\tb\r\n");
  EXPECT_EQ(TemporariesBelow(output), std::vector<std::string>{});
}

// Held past the waits (about three seconds), an Item.dat and the export file
// are each one failure named as in use; the other entries are converted,
// and the old files stay as they were.
TEST_F(ConvertTest, AFileHeldOpenLongerThanTheWaitsIsNamedInUseAndTheRunGoesOn) {
  if (!UnderWine()) GTEST_SKIP() << "POSIX replaces a file that another program holds open";
  List("name=A\r\noya=-1\r\nname=B\r\noya=-1\r\nname=C\r\noya=-1\r\n");
  for (const std::string name : {"A", "B", "C"})
    Bookmarks(name, "name=old\r\nURL=" + name + "\r\n");
  const fs::path html = top_ / "b.html";
  const std::vector<std::string> args = {"--html", Arg(html, false), Arg(webauto), Arg(output)};
  ASSERT_EQ(Run(args).exitCode, kExitConverted);
  const std::string oldHtml = ReadBytes(html);
  for (const std::string name : {"A", "B", "C"})
    Bookmarks(name, "name=new\r\nURL=" + name + "\r\n");
  // Each from when the temporary file of its writer appears beside it.
  const pid_t itemHolder = HoldOpen(output / "webauto" / "02-B" / "Item.dat", 6000, 1, "item");
  const pid_t htmlHolder = HoldOpen(html, 6000, 1, "html");
  const Result r = Run(args);
  EndHold(itemHolder, "item");
  EndHold(htmlHolder, "html");
  EXPECT_EQ(r.exitCode, kExitSomeFailed);
  EXPECT_EQ(r.out, "A\nB\nC\n終 了\nA\nB\nC\n終 了\n");
  const vellport::FsResult inUse = Failure(vellport::FsErrorKind::kInUse);
  EXPECT_EQ(r.err, "vellport-convert: 2番目のフォルダー「B」: " + Arg(output) +
                       "webauto\\02-B\\Item.dat: " +
                       vellport::text::ItemNotWritten(inUse, vellport::ItemLeft::kOldKept, false) +
                       "\n" + RunSummaryLine({2, 2, 1, 0, 0, 0}) + "\nvellport-convert: " +
                       Arg(html, false) + ": " + vellport::text::ExportNotWritten(inUse) + "\n" +
                       ExportSummaryLine({3, 3, 0, 0, 0, 0}, "") + "\n");
  EXPECT_EQ(Item("01-A"), "new\tA\r\n");
  EXPECT_EQ(Item("02-B"), "old\tB\r\n");
  EXPECT_EQ(Item("03-C"), "new\tC\r\n");
  EXPECT_EQ(ReadBytes(html), oldHtml);
  EXPECT_EQ(TemporariesBelow(top_), std::vector<std::string>{});
}

// Two runs that both wait for one held Item.dat: once it is let go, one
// replaces it and then clears the folder of leftovers while the other still
// waits, its temporary file closed. That file is no leftover: both runs end
// well, and the Item.dat is one of theirs.
TEST_F(ConvertTest, TwoRunsWaitingForOneHeldFileBothSucceed) {
  if (!UnderWine()) GTEST_SKIP() << "POSIX replaces a file that another program holds open";
  const fs::path other = top_ / FromUtf8("ウェブ2") / "WebAuto";
  fs::create_directories(other);
  List("name=A\r\noya=-1\r\n");
  WriteBytes(other / "webauto.wfd", "name=A\r\noya=-1\r\n");
  Bookmarks("A", "name=old\r\nURL=u\r\n");
  ASSERT_EQ(Convert().exitCode, kExitConverted);
  Bookmarks("A", "name=a\r\nURL=u\r\n");
  WriteBytes(other / "A.wdt", "name=b\r\nURL=u\r\n");
  // Let go half a second after both runs' temporary files are there.
  const pid_t holder = HoldOpen(output / "webauto" / "01-A" / "Item.dat", 500, 2);
  const pid_t first = StartConvert({Arg(webauto), Arg(output)}, "a");
  const pid_t second = StartConvert({Arg(other), Arg(output)}, "b");
  const Result a = FinishConvert(first, "a");
  const Result b = FinishConvert(second, "b");
  EndHold(holder);
  for (const Result* r : {&a, &b}) {
    EXPECT_EQ(r->exitCode, kExitConverted) << r->err;
    EXPECT_EQ(r->err, RunSummaryLine({1, 1, 0, 0, 0, 0}) + "\n");
  }
  const std::string item = Item("01-A");
  EXPECT_TRUE(item == "a\tu\r\n" || item == "b\tu\r\n") << item;
  EXPECT_EQ(TemporariesBelow(output), std::vector<std::string>{});
}

// An interrupt while the run waits for a held Item.dat is taken up between
// the waits: the run stops there (the next entry never starts), says so,
// removes its temporary file, and the old Item.dat stays.
TEST_F(ConvertTest, AnInterruptWhileWaitingForAHeldFileStopsTheRunThere) {
  if (!UnderWine()) GTEST_SKIP() << "POSIX replaces a file that another program holds open";
  List("name=A\r\noya=-1\r\nname=B\r\noya=-1\r\n");
  Bookmarks("A", "name=old\r\nURL=a\r\n");
  Bookmarks("B", "name=old\r\nURL=b\r\n");
  ASSERT_EQ(Convert().exitCode, kExitConverted);
  Bookmarks("A", "name=new\r\nURL=a\r\n");
  const fs::path folder = output / "webauto" / "01-A";
  const pid_t holder = HoldOpen(folder / "Item.dat", 5000, 1);
  const pid_t run = StartConvert({Arg(webauto), Arg(output)}, "run");
  // Sent a moment after the temporary file appears: by then it is written,
  // closed and waiting to replace the Item.dat.
  for (int waited = 0; waited < 60000 && TemporariesBelow(folder).empty(); waited += 2) {
    usleep(2000);
  }
  usleep(300 * 1000);
  EXPECT_EQ(kill(run, SIGINT), 0);
  const Result r = FinishConvert(run, "run");
  EndHold(holder);
  EXPECT_EQ(r.exitCode, 130);
  EXPECT_EQ(r.out, "A\n");
  EXPECT_NE(r.err.find(vellport::cli_text::ErrorLine(vellport::cli_text::InterruptedRun(0, false))),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Item("01-A"), "old\ta\r\n");
  EXPECT_EQ(TemporariesBelow(output), std::vector<std::string>{});
}

// Two runs started together into one fresh output, from two WebAuto folders
// with the same folders but other bookmarks, twenty times: both end well
// each time, each Item.dat is one run's in full, and no temporary file is
// left. Under Wine a replace that meets the other run's move of the same
// name is tried again, and a run's clean-up never takes the other's
// temporary file, closed before its move, for a leftover.
TEST_F(ConvertTest, TwoRunsRacingIntoOneFreshOutputBothSucceed) {
  const fs::path other = top_ / FromUtf8("ウェブ2") / "WebAuto";
  fs::create_directories(other);
  constexpr int kEntries = 99;
  constexpr int kLines = 100;
  std::string list;
  std::string progress;
  std::vector<std::string> folders;  // of each entry, below webauto
  std::vector<std::string> itemsA;   // and its Item.dat from each run
  std::vector<std::string> itemsB;
  for (int k = 1; k <= kEntries; ++k) {
    const std::string name = "e" + std::to_string(k);
    // Every third entry inside the one before it, so the runs share nested
    // folders too.
    const bool nested = k % 3 == 0;
    list += "name=" + name + "\r\noya=" + (nested ? std::to_string(k - 1) : "-1") + "\r\n";
    progress += name + "\n";
    char own[8];
    std::snprintf(own, sizeof own, "%02d-", k);
    folders.push_back((nested ? folders.back() + "/" : "") + own + name);
    std::string bookmarksA;
    std::string bookmarksB;
    itemsA.emplace_back();
    itemsB.emplace_back();
    for (int line = 0; line < kLines; ++line) {
      const std::string tail = name + "/" + std::to_string(line) + "\r\n";
      bookmarksA += "name=a\r\nURL=http://a.example/" + tail;
      bookmarksB += "name=b\r\nURL=http://b.example/" + tail;
      itemsA.back() += "a\thttp://a.example/" + tail;
      itemsB.back() += "b\thttp://b.example/" + tail;
    }
    Bookmarks(name, bookmarksA);
    WriteBytes(other / (name + ".wdt"), bookmarksB);
  }
  List(list);
  WriteBytes(other / "webauto.wfd", list);
  progress += "終 了\n";
  const std::string summary = RunSummaryLine({kEntries, kEntries * kLines, 0, 0, 0, 0}) + "\n";

  for (int round = 1; round <= 20 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(output / "webauto");
    const pid_t first = StartConvert({Arg(webauto), Arg(output)}, "a");
    const pid_t second = StartConvert({Arg(other), Arg(output)}, "b");
    const Result a = FinishConvert(first, "a");
    const Result b = FinishConvert(second, "b");
    for (const Result* r : {&a, &b}) {
      EXPECT_EQ(r->exitCode, kExitConverted) << r->err;
      EXPECT_EQ(r->err, summary);
      EXPECT_EQ(r->out, progress);
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
      const std::string item = Item(folders[i]);
      EXPECT_TRUE(item == itemsA[i] || item == itemsB[i]) << folders[i] << " is neither run's";
    }
    EXPECT_EQ(TemporariesBelow(output), std::vector<std::string>{});
  }
}

// A read-only Item.dat or export file is kept in both builds, as Windows
// keeps one (Wine, and root on Linux, could replace it): the file is named
// read-only, the run goes on, and once it may be written again it is
// replaced as before.
TEST_F(ConvertTest, AReadOnlyItemDatOrExportFileIsKeptAndNamed) {
  SmallTree();
  const fs::path html = top_ / "b.html";
  const std::vector<std::string> args = {"--html", Arg(html, false), Arg(webauto), Arg(output)};
  ASSERT_EQ(Run(args).exitCode, kExitConverted);
  const fs::path item = output / "webauto" / FromUtf8("01-ニュース") / "Item.dat";
  const std::string oldItem = ReadBytes(item);
  const std::string oldHtml = ReadBytes(html);
  Bookmarks("ニュース", "name=new\r\nURL=http://new.example/\r\n");
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(item, write, fs::perm_options::remove);
  fs::permissions(html, write, fs::perm_options::remove);
  const Result r = Run(args);
  EXPECT_EQ(r.exitCode, kExitSomeFailed);
  EXPECT_EQ(r.out, kSmallProgress + kSmallProgress);
  const vellport::FsResult readOnly = Failure(vellport::FsErrorKind::kReadOnlyFile);
  EXPECT_EQ(r.err,
            "vellport-convert: 1番目のフォルダー「ニュース」: " + Arg(output) + "webauto" + Sep() +
                "01-ニュース" + Sep() + "Item.dat: " +
                vellport::text::ItemNotWritten(readOnly, vellport::ItemLeft::kOldKept, false) +
                "\n" + RunSummaryLine({2, 1, 1, 0, 0, 0}) + "\nvellport-convert: " +
                Arg(html, false) + ": " + vellport::text::ExportNotWritten(readOnly) + "\n" +
                ExportSummaryLine({3, 2, 0, 0, 0, 0}, "") + "\n");
  EXPECT_EQ(ReadBytes(item), oldItem);
  EXPECT_EQ(ReadBytes(html), oldHtml);
  EXPECT_EQ(Item("01-ニュース/02-表示"), Cp932("表<示>") + "\thttp://x/" + Cp932("表") + "\r\n");
  EXPECT_EQ(TemporariesBelow(top_), std::vector<std::string>{});

  fs::permissions(item, fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(html, fs::perms::owner_write, fs::perm_options::add);
  const Result again = Run(args);
  EXPECT_EQ(again.exitCode, kExitConverted) << again.err;
  EXPECT_EQ(ReadBytes(item), "new\thttp://new.example/\r\n");
  EXPECT_NE(ReadBytes(html), oldHtml);
}

TEST_F(ConvertTest, FoldersAnEarlierRunLeftAreNoticedAndKeptAtTheTopAndNested) {
  // An earlier run: ニュース with 天気 inside, ソフトウェア second.
  List("name=ニュース\r\noya=-1\r\nname=ソフトウェア\r\noya=-1\r\nname=天気\r\noya=1\r\n");
  for (const char* name : {"ニュース", "ソフトウェア", "天気", "スポーツ", "野球"}) {
    Bookmarks(name, "URL=u\r\n");
  }
  ASSERT_EQ(Convert().exitCode, kExitConverted);
  // Beside them, of the same shape: a file at the top and inside ニュース, and
  // a link to a folder that holds a folder of that shape too.
  const fs::path base = output / "webauto";
  WriteBytes(base / "05-file", "mine");
  WriteBytes(base / FromUtf8("01-ニュース") / "06-memo", "mine");
  fs::create_directories(top_ / "elsewhere" / "01-inside");
  fs::create_directory_symlink(top_ / "elsewhere", base / "07-link");
  // ソフトウェア's new folder is a link the user made, to a folder with an old
  // folder inside: written through, never looked into.
  fs::create_directories(top_ / "soft" / "09-old");
  fs::create_directory_symlink(top_ / "soft", base / FromUtf8("04-ソフトウェア"));
  // WebAuto now: スポーツ second with 野球 in it, ソフトウェア fourth, 天気 gone.
  List(
      "name=ニュース\r\noya=-1\r\nname=スポーツ\r\noya=-1\r\nname=野球\r\noya=2\r\n"
      "name=ソフトウェア\r\noya=-1\r\n");
  const auto before = TreeSnapshot(output);

  for (const bool dry : {true, false}) {
    SCOPED_TRACE(dry ? "dry run" : "run");
    const Result r = Convert(dry);
    EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
    EXPECT_EQ(r.out, "ニュース\nスポーツ\n野球\nソフトウェア\n終 了\n");
    const std::string sep = UnderWine() ? "\\" : "/";
    // One path a line, each line with the program's name.
    const std::vector<std::string> notice =
        ErrorLines(Arg(output) + "webauto: " +
                   vellport::text::LeftoverFolders(
                       3, {"01-ニュース" + sep + "03-天気", "02-ソフトウェア", "07-link"},
                       vellport::cli_text::Terms()));
    ASSERT_EQ(notice.size(), 5u);
    EXPECT_EQ(notice[2], "vellport-convert:   02-ソフトウェア");
    EXPECT_EQ(Lines(r.err), Then(notice, {RunSummaryLine({4, 4, 0, 0, 0, 1}, dry)}));
  }
  // Nothing was removed or moved: the earlier tree is all still there.
  const auto after = TreeSnapshot(output);
  for (const auto& [path, content] : before) {
    const auto found = after.find(path);
    ASSERT_NE(found, after.end()) << path;
    if (content != "<dir>") {
      EXPECT_EQ(found->second, content) << path;
    }
  }
  EXPECT_EQ(ReadBytes(base / "05-file"), "mine");
  EXPECT_EQ(ReadBytes(top_ / "soft" / "Item.dat"), "\tu\r\n") << "written through the link";
}

// Windows compares names without case in every script it knows the case
// of: an earlier run's folder in another case is the folder this run writes
// into, and what that holds is looked through. POSIX tells them apart.
TEST_F(ConvertTest, TheLeftoverSearchComparesNamesAsTheSystemDoes) {
  // Full-width Ａ and Greek Ω now; an earlier run left ａ and ω, each with an
  // older folder inside.
  List("name=Ａ\r\noya=-1\r\nname=Ω\r\noya=-1\r\n");
  Bookmarks("Ａ", "URL=a\r\n");
  Bookmarks("Ω", "URL=o\r\n");
  const fs::path base = output / "webauto";
  fs::create_directories(base / FromUtf8("01-ａ") / "05-old");
  fs::create_directories(base / FromUtf8("02-ω") / "07-older");
  const std::vector<std::string> leftovers =
      UnderWine()
          ? std::vector<std::string>{"01-Ａ" + Sep() + "05-old", "02-Ω" + Sep() + "07-older"}
          : std::vector<std::string>{"01-ａ", "02-ω"};
  for (const bool dry : {true, false}) {
    SCOPED_TRACE(dry ? "dry run" : "run");
    const Result r = Convert(dry);
    EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
    const std::vector<std::string> notice =
        ErrorLines(Arg(output) + "webauto: " +
                   vellport::text::LeftoverFolders(2, leftovers, vellport::cli_text::Terms()));
    EXPECT_EQ(Lines(r.err), Then(notice, {RunSummaryLine({2, 2, 0, 0, 0, 1}, dry)}));
  }
  // Written into the earlier run's folder on Windows, beside it elsewhere.
  EXPECT_EQ(fs::exists(base / FromUtf8("01-ａ") / "Item.dat"), UnderWine());
  EXPECT_EQ(fs::exists(base / FromUtf8("01-Ａ")), !UnderWine());
}

TEST_F(ConvertTest, ALeftoverFolderWhoseNameIsNotTextIsShownByItsBytes) {
  List("name=A\r\noya=-1\r\n");
  Bookmarks("A", "");
  fs::create_directories(output / "webauto" / "02-\xFF");
  const Result r = Convert();
  EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
  // Natively the byte as \xFF; Wine shows it as U+FFFD, which the Windows
  // program writes in the ANSI code page as "?".
  const std::string shown = UnderWine() ? "02-?" : "02-\\xFF";
  EXPECT_EQ(
      Lines(r.err),
      Then(ErrorLines(Arg(output) + "webauto: " +
                      vellport::text::LeftoverFolders(1, {shown}, vellport::cli_text::Terms())),
           {RunSummaryLine({1, 0, 0, 0, 0, 1})}));
  EXPECT_TRUE(fs::is_directory(output / "webauto" / "02-\xFF"));
}

TEST_F(ConvertTest, AnswersHelpAndVersion) {
  for (const char* asked : {"--help", "-h"}) {
    SCOPED_TRACE(asked);
    const Result help = Run({asked});
    EXPECT_EQ(help.exitCode, kExitConverted);
    EXPECT_EQ(help.out, vellport::cli_text::Usage() + "\n");
    for (const char* option : {"-n, --dry-run", "-h, --help", "-V, --version"}) {
      EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.err, "");
  }
  for (const char* asked : {"--version", "-V"}) {
    SCOPED_TRACE(asked);
    const Result version = Run({asked});
    EXPECT_EQ(version.exitCode, kExitConverted);
    EXPECT_EQ(version.out, "vellport-convert " VELLPORT_VERSION_PLAIN "\n");
    EXPECT_EQ(version.err, "");
  }
  EXPECT_TRUE(fs::is_empty(output));
}

// Relative folders and export files are taken from the folder the program
// was started in: plain, with "./" and with "../", with the options before
// or after them; under Wine also the drive-relative ("Z:name") and the
// root-relative ("\tmp\...") forms, where the system puts them.
TEST_F(ConvertTest, RelativePathsAreTakenFromTheStartingFolder) {
  SmallTree();
  const fs::path inside = top_ / FromUtf8("作業");
  fs::create_directories(inside);
  const std::string s = Sep();
  struct Case {
    std::string what;
    fs::path start;
    std::vector<std::string> args;
    fs::path html;  // where the export must land
  };
  std::vector<Case> cases = {
      {"plain", top_, {"--html", "b.html", "ウェブ" + s + "WebAuto", "出力"}, top_ / "b.html"},
      {"./ and closing separators",
       top_,
       {"./ウェブ/WebAuto/", "./出力/", "--html=./b.html"},
       top_ / "b.html"},
      {"../, options after the folders",
       inside,
       {".." + s + "ウェブ" + s + "WebAuto", ".." + s + "出力", "--html", "../b.html", "--encoding",
        "CP932"},
       top_ / "b.html"},
      {"an option between the folders",
       inside,
       {"../ウェブ/WebAuto", "--html", "b.html", "../出力"},
       inside / "b.html"},
  };
  if (UnderWine()) {
    // The program's working directory is the starting folder on drive Z:.
    auto rootRelative = [this](const fs::path& p, bool folder) { return Arg(p, folder).substr(2); };
    cases.push_back({"drive-relative",
                     top_,
                     {"Z:ウェブ\\WebAuto", "Z:出力", "--html", "Z:b.html"},
                     top_ / "b.html"});
    cases.push_back({"root-relative",
                     inside,
                     {rootRelative(webauto, true), rootRelative(output, false), "--html",
                      rootRelative(top_ / "c.html", false)},
                     top_ / "c.html"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(output / "webauto");
    fs::remove(top_ / "b.html");
    fs::remove(inside / "b.html");
    const Result r = Run(c.args, /*closedStdout=*/false, c.start);
    EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
    // The run's summary, then the export's, which names the file as the
    // program resolved it.
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], RunSummaryLine({3, 2, 0, 0, 0, 0}));
    const std::string exported = ExportSummaryLine({3, 2, 0, 0, 0, 0}, "\x01");
    const std::size_t file = exported.find('\x01');
    EXPECT_TRUE(lines[1].starts_with(exported.substr(0, file)) &&
                lines[1].ends_with(c.html.filename().string() + exported.substr(file + 1)))
        << lines[1];
    EXPECT_EQ(r.out, kSmallProgress + kSmallProgress);
    EXPECT_EQ(Item("01-ニュース"), Cp932("毎日新聞") + "\thttp://example.jp/?a=1&b=2\r\n");
    EXPECT_TRUE(fs::exists(c.html)) << c.html;
  }
}

TEST_F(ConvertTest, ShortFormsAndOptionsAfterTheFolders) {
  SmallTree();
  const auto before = TreeSnapshot(top_);
  // -n after the folders is the dry run: the progress, nothing made.
  const Result dry = Run({Arg(webauto), Arg(output), "-n"});
  EXPECT_EQ(dry.exitCode, kExitConverted) << dry.err;
  EXPECT_EQ(dry.out, kSmallProgress);
  EXPECT_EQ(dry.err, RunSummaryLine({3, 2, 0, 0, 0, 0}, /*dryRun=*/true) + "\n");
  EXPECT_EQ(TreeSnapshot(top_), before);
  // --dry and --enc=: long options by the start of their names.
  const Result shortened = Run({Arg(webauto), Arg(output), "--dry", "--enc=CP932"});
  EXPECT_EQ(shortened.exitCode, kExitConverted) << shortened.err;
  EXPECT_EQ(shortened.out, kSmallProgress);
  EXPECT_EQ(shortened.err, RunSummaryLine({3, 2, 0, 0, 0, 0}, /*dryRun=*/true) + "\n");
  EXPECT_EQ(TreeSnapshot(top_), before);
  // After "--", "-n" is a folder.
  const Result folder = Run({"--", Arg(webauto), "-n"}, /*closedStdout=*/false, output);
  EXPECT_EQ(folder.exitCode, kExitConverted) << folder.err;
  EXPECT_TRUE(fs::is_directory(output / "-n" / "webauto" / FromUtf8("01-ニュース")));
}

// Every command line that is refused exits with 2, writes nothing and names
// what is wrong with it, then where to read more.
TEST_F(ConvertTest, ARefusedCommandLineNamesTheOffendingArgument) {
  SmallTree();
  const std::string html = Arg(top_ / "b.html", false);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string named;      // in the first line
    std::size_t lines = 2;  // the reason and where to read more, each one line
  };
  const Case cases[] = {
      {"an unknown option", {"--fast", Arg(webauto), Arg(output)}, "--fast"},
      {"an ambiguous start of an option", {Arg(webauto), "--h", Arg(output)}, "--h"},
      {"a line feed in an unknown option, shown escaped",
       {"--fa\nst", Arg(webauto), Arg(output)},
       "--fa\\x0Ast"},
      {"a line feed in a third folder, shown escaped",
       {Arg(webauto), Arg(output), "ex\ntra"},
       "ex\\x0Atra"},
      {"a line feed in an unknown encoding, shown escaped",
       {"--enc", "no\nsuch", Arg(webauto), Arg(output)},
       "no\\x0Asuch",
       3},  // and the names to try
      {"an unknown short option after the folders", {Arg(webauto), Arg(output), "-x"}, "-x"},
      {"a value missing after the folders",
       {Arg(webauto), Arg(output), "--encoding"},
       "--encoding"},
      {"an empty value", {"--html=", Arg(webauto)}, "--html"},
      {"an unknown encoding", {Arg(webauto), Arg(output), "--encoding", "cp-932"}, "cp-932", 3},
      {"a third folder", {Arg(webauto), Arg(output), "extra"}, "extra"},
      {"an empty WebAuto folder", {"", Arg(output)}, "WEBAUTOフォルダー"},
      {"an empty output folder", {"--html", html, Arg(webauto), ""}, "出力フォルダー"},
      {"--verify with --html", {"--verify", Arg(webauto), Arg(output), "--html", html}, "--html"},
      {"--verify with --dry-run", {"-n", Arg(webauto), Arg(output), "--verify"}, "--dry-run"},
      {"--verify with only the WebAuto folder", {"--verify", Arg(webauto)}, "--verify"},
  };
  const auto before = TreeSnapshot(webauto);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, kExitNotStarted);
    EXPECT_EQ(r.out, "");
    const std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(firstLine.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err).size(), c.lines) << r.err;
    const std::string last = vellport::cli_text::ErrorLine(vellport::cli_text::kSeeHelp) + "\n";
    EXPECT_TRUE(r.err.size() > last.size() && r.err.ends_with(last)) << r.err;
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_FALSE(fs::exists(top_ / "b.html"));
    EXPECT_EQ(TreeSnapshot(webauto), before);
  }
  // An unknown encoding: the names to try, and where the others are listed.
  const Result r = Run({"--encoding", "cp-932", Arg(webauto), Arg(output)});
  using vellport::cli_text::ErrorLine;
  EXPECT_EQ(r.err, ErrorLine(vellport::text::UnknownEncoding("cp-932")) + "\n" +
                       ErrorLine(vellport::cli_text::EncodingHint(
                           UnderWine() ? vellport::EncodingNames::kWindowsCodePages
                                       : vellport::EncodingNames::kIconv)) +
                       "\n" + ErrorLine(vellport::cli_text::kSeeHelp) + "\n");
}

// The run makes only "webauto" in the output folder and writes no .wfd or
// .wdt, so the WebAuto folder itself, or a folder inside it, may be the
// output folder; the WebAuto data stays as it was.
TEST_F(ConvertTest, TheOutputFolderMayBeTheWebAutoFolderOrInsideIt) {
  SmallTree();
  const auto before = TreeSnapshot(webauto);
  for (const fs::path& out : {webauto, webauto / "sub"}) {
    SCOPED_TRACE(out.string());
    fs::remove_all(webauto / "webauto");
    fs::remove_all(webauto / "sub");
    const Result r = Run({Arg(webauto), Arg(out)});
    EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
    EXPECT_EQ(r.err, RunSummaryLine({3, 2, 0, 0, 0, 0}) + "\n");
    EXPECT_TRUE(
        fs::exists(out / "webauto" / FromUtf8("01-ニュース") / FromUtf8("02-表示") / "Item.dat"));
    auto after = TreeSnapshot(webauto);
    // Everything but the folders the run made is as it was.
    std::erase_if(after, [](const auto& entry) {
      const std::string& path = entry.first;
      return path == "webauto" || path.starts_with("webauto/") || path == "sub" ||
             path.starts_with("sub/");
    });
    EXPECT_EQ(after, before);
  }
}

// ---- The verification (--verify) ----

// `root` (as "") and, when it is a folder, everything under it, each with its
// bytes and its time of last change: a verification that wrote a file, even
// with the same bytes, or made and removed one in a folder, changes it.
std::map<std::string, std::string> StampedTree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(root)) return tree;
  if (!fs::is_directory(root)) {
    tree[""] = ReadBytes(root);
  } else {
    tree[""] = "<dir>";
    for (const auto& [path, content] : TreeSnapshot(root)) tree[path] = content;
  }
  for (auto& [path, content] : tree) {
    const fs::path at = path.empty() ? root : root / FromUtf8(path);
    content += "@" + std::to_string(fs::last_write_time(at).time_since_epoch().count());
  }
  return tree;
}

// The WebAuto folder of a verification: ニュース (3 bookmarks) > スポーツ (2),
// Tools (1), and with kWithSkipped "a*b", skipped for its name, or with
// kOverHundred E4 .. E101 with one bookmark each.
enum class VerifyInput { kThree, kWithSkipped, kOverHundred };

class VerifyTest : public ConvertTest {
 protected:
  void Input(VerifyInput input) {
    std::string list =
        "name=ニュース\r\noya=-1\r\nname=スポーツ\r\noya=1\r\nname=Tools\r\noya=-1\r\n";
    Bookmarks("ニュース",
              "name=n1\r\nURL=http://n/1\r\nname=n2\r\nURL=http://n/2\r\nname=n3\r\n"
              "URL=http://n/3\r\n");
    Bookmarks("スポーツ", "name=" + Cp932("野球") +
                              "\r\nURL=http://s/1\r\ndate=1\r\nname=s2\r\nURL=http://s/2\r\n");
    Bookmarks("Tools", "name=tool\r\nURL=http://t/\r\n");
    if (input == VerifyInput::kWithSkipped) list += "name=a*b\r\noya=-1\r\n";
    if (input == VerifyInput::kOverHundred) {
      for (int k = 4; k <= 101; ++k) {
        const std::string name = "E" + std::to_string(k);
        list += "name=" + name + "\r\noya=-1\r\n";
        Bookmarks(name, "name=e\r\nURL=http://e/\r\n");
      }
    }
    List(list);
  }

  // The Item.dat of the output folder `rel` ("/" between levels), on disk and
  // as the program names it.
  fs::path ItemPath(const std::string& rel) const {
    return output / "webauto" / FromUtf8(rel) / "Item.dat";
  }
  std::string ItemArg(const std::string& rel) const {
    std::string spelt = Arg(output) + "webauto" + Sep();
    for (char c : rel) spelt += c == '/' ? Sep() : std::string(1, c);
    return spelt + Sep() + "Item.dat";
  }

  // The line of an entry's problem as the program prints it.
  std::string ProblemLine(int slot, const std::string& entry, const std::string& file,
                          const std::string& reason) const {
    return "vellport-convert: " + vellport::text::FormatProblem({slot, entry, file, reason});
  }

  // Replaces the first `from` in the Item.dat of `rel` by `to`.
  void ReplaceInItem(const std::string& rel, const std::string& from, const std::string& to) {
    std::string bytes = ReadBytes(ItemPath(rel));
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << rel;
    bytes.replace(at, from.size(), to);
    WriteBytes(ItemPath(rel), bytes);
  }

  // Converts the input afresh (into an empty output folder), for a verification.
  Result ConvertAfresh(VerifyInput input) {
    fs::remove_all(webauto);
    fs::remove_all(output);
    fs::create_directories(webauto);
    fs::create_directories(output);
    Input(input);
    return Convert();
  }

  // Verifies the two folders; nothing under either may change.
  Result Verify(const std::vector<std::string>& args) {
    const auto input = StampedTree(webauto);
    const auto out = StampedTree(output);
    Result r = Run(args);
    EXPECT_EQ(StampedTree(webauto), input) << "the verification changed the WebAuto folder";
    EXPECT_EQ(StampedTree(output), out) << "the verification changed the output folder";
    return r;
  }
  Result Verify() { return Verify({"--verify", Arg(webauto), Arg(output)}); }

  const std::string kNews = "01-ニュース";
  const std::string kSport = "01-ニュース/02-スポーツ";
  const std::string kTools = "03-Tools";
};

// A table of differences planted in a freshly converted tree, each with its
// results on standard error, its summary last and its exit code; the progress
// is the run's, and nothing is written.
TEST_F(VerifyTest, EachPlantedDifferenceGivesItsResultSummaryAndExitCode) {
  using vellport::text::ItemDiffers;
  struct Row {
    const char* what;
    VerifyInput input;
    std::function<void()> plant;
    std::vector<std::string> problems;  // the lines before the summary
    VerificationCounts counts;
    int exitCode;
  };
  auto folderMissing = [&](int slot, const std::string& entry, const std::string& rel,
                           std::uint64_t bookmarks) {
    return ProblemLine(slot, entry, ItemArg(rel), vellport::text::ItemFolderMissing(bookmarks));
  };
  const std::vector<std::string> allMissing = {folderMissing(1, "ニュース", kNews, 3),
                                               folderMissing(2, "スポーツ", kSport, 2),
                                               folderMissing(3, "Tools", kTools, 1)};
  const VerificationCounts allMissingCounts = {.folderMissing = 3, .missingBookmarks = 6};
  const Row rows[] = {
      {"a clean tree: nothing but the summary",
       VerifyInput::kThree,
       nullptr,
       {},
       {.identical = 3, .identicalBookmarks = 6},
       kExitConverted},
      // 球 (8B 85) becomes 究 (8B 86).
      {"one byte of a title",
       VerifyInput::kThree,
       [&] { ReplaceInItem(kSport, "\x8B\x85", "\x8B\x86"); },
       {ProblemLine(
           2, "スポーツ", ItemArg(kSport),
           ItemDiffers(1, "野究\\x09http://s/1\\x0D\\x0A", "野球\\x09http://s/1\\x0D\\x0A", 1))},
       {.identical = 2, .identicalBookmarks = 4, .differing = 1, .differingBookmarks = 2},
       kExitSomeFailed},
      // Every line after it is off by one.
      {"a line removed",
       VerifyInput::kThree,
       [&] { ReplaceInItem(kNews, "n1\thttp://n/1\r\n", ""); },
       {ProblemLine(
           1, "ニュース", ItemArg(kNews),
           ItemDiffers(1, "n2\\x09http://n/2\\x0D\\x0A", "n1\\x09http://n/1\\x0D\\x0A", 3))},
       {.identical = 2, .identicalBookmarks = 3, .differing = 1, .differingBookmarks = 3},
       kExitSomeFailed},
      {"a line added at the end",
       VerifyInput::kThree,
       [&] { ReplaceInItem(kTools, "t/\r\n", "t/\r\nextra\thttp://x/\r\n"); },
       {ProblemLine(3, "Tools", ItemArg(kTools),
                    ItemDiffers(2, "extra\\x09http://x/\\x0D\\x0A", std::nullopt, 1))},
       {.identical = 2, .identicalBookmarks = 5, .differing = 1, .differingBookmarks = 1},
       kExitSomeFailed},
      {"CR LF changed to LF",
       VerifyInput::kThree,
       [&] {
         std::string bytes = ReadBytes(ItemPath(kSport));
         std::erase(bytes, '\r');
         WriteBytes(ItemPath(kSport), bytes);
       },
       {ProblemLine(
           2, "スポーツ", ItemArg(kSport),
           ItemDiffers(1, "野球\\x09http://s/1\\x0A", "野球\\x09http://s/1\\x0D\\x0A", 2))},
       {.identical = 2, .identicalBookmarks = 4, .differing = 1, .differingBookmarks = 2},
       kExitSomeFailed},
      {"an empty Item.dat where bookmarks are due",
       VerifyInput::kThree,
       [&] { WriteBytes(ItemPath(kNews), ""); },
       {ProblemLine(1, "ニュース", ItemArg(kNews),
                    ItemDiffers(1, std::nullopt, "n1\\x09http://n/1\\x0D\\x0A", 3))},
       {.identical = 2, .identicalBookmarks = 3, .differing = 1, .differingBookmarks = 3},
       kExitSomeFailed},
      {"Item.dat missing",
       VerifyInput::kThree,
       [&] { fs::remove(ItemPath(kTools)); },
       {ProblemLine(3, "Tools", ItemArg(kTools), vellport::text::ItemMissing(1))},
       {.identical = 2, .identicalBookmarks = 5, .itemMissing = 1, .missingBookmarks = 1},
       kExitSomeFailed},
      // The folder inside it is missing too.
      {"an entry folder missing",
       VerifyInput::kThree,
       [&] { fs::remove_all(output / "webauto" / FromUtf8(kNews)); },
       {allMissing[0], allMissing[1]},
       {.identical = 1, .identicalBookmarks = 1, .folderMissing = 2, .missingBookmarks = 5},
       kExitSomeFailed},
      // Reported as a run reports it: a notice, and still all identical.
      {"an extra numbered folder",
       VerifyInput::kThree,
       [&] { fs::create_directories(output / "webauto" / "04-Old"); },
       ErrorLines(Arg(output) + "webauto: " +
                  vellport::text::LeftoverFolders(1, {"04-Old"}, vellport::cli_text::Terms())),
       {.identical = 3, .identicalBookmarks = 6, .notices = 1},
       kExitConverted},
      {"an entry beyond the hundredth",
       VerifyInput::kOverHundred,
       nullptr,
       {"vellport-convert: " + Arg(webauto) + "webauto.wfd: " + vellport::text::OverHundred(1)},
       {.identical = 100, .identicalBookmarks = 103, .notCompared = 1},
       kExitSomeFailed},
      {"an entry skipped for its name",
       VerifyInput::kWithSkipped,
       nullptr,
       {ProblemLine(4, "a*b", "", vellport::text::SkipReason(vellport::NameFault::kForbiddenChar))},
       {.identical = 3, .identicalBookmarks = 6, .notCompared = 1},
       kExitSomeFailed},
      {"no webauto in the output folder", VerifyInput::kThree,
       [&] { fs::remove_all(output / "webauto"); }, allMissing, allMissingCounts, kExitSomeFailed},
      {"an output folder that does not exist", VerifyInput::kThree, [&] { fs::remove_all(output); },
       allMissing, allMissingCounts, kExitSomeFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Result converted = ConvertAfresh(row.input);
    ASSERT_NE(converted.exitCode, kExitNotStarted) << converted.err;
    if (row.plant) row.plant();
    const Result r = Verify();
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    EXPECT_EQ(r.out, converted.out) << "the progress is the run's";
    std::string expected;
    for (const std::string& line : row.problems) expected += line + "\n";
    EXPECT_EQ(r.err, expected + VerificationSummaryLine(row.counts) + "\n");
  }
}

// A verification that cannot start, for the reasons a run cannot: the run's
// problem and exit code 2, no summary, no progress, nothing written.
TEST_F(VerifyTest, AVerificationThatCannotStartSaysWhatARunSays) {
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"no folder list", [&] { fs::remove(webauto / "webauto.wfd"); }},
      {"a folder in place of the folder list",
       [&] {
         fs::remove(webauto / "webauto.wfd");
         fs::create_directories(webauto / "webauto.wfd");
       }},
      {"no WebAuto folder", [&] { fs::remove_all(webauto); }},
      {"a file given as the WebAuto folder",
       [&] {
         fs::remove_all(webauto);
         WriteBytes(webauto, "a file");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ConvertAfresh(VerifyInput::kThree).exitCode, kExitConverted);
    c.plant();
    const Result r = Verify();
    EXPECT_EQ(r.exitCode, kExitNotStarted) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
    EXPECT_FALSE(HasSummary(r.err)) << r.err;
    const Result run = Convert();
    EXPECT_EQ(run.exitCode, kExitNotStarted);
    EXPECT_EQ(r.err, run.err);
  }
}

// The same folder given twice, and an output folder inside the WebAuto
// folder: compared as given, all identical, nothing written.
TEST_F(VerifyTest, FoldersThatOverlapAreComparedAsGiven) {
  Input(VerifyInput::kThree);
  for (const fs::path& out : {webauto, webauto / "sub"}) {
    SCOPED_TRACE(vellport::fakes::Utf8(out));
    fs::remove_all(webauto / "webauto");
    fs::remove_all(webauto / "sub");
    const Result converted = Run({Arg(webauto), Arg(out)});
    ASSERT_EQ(converted.exitCode, kExitConverted) << converted.err;
    const Result r = Verify({"--verify", Arg(webauto), Arg(out)});
    EXPECT_EQ(r.exitCode, kExitConverted) << r.err;
    EXPECT_EQ(r.out, converted.out);
    EXPECT_EQ(r.err, VerificationSummaryLine({.identical = 3, .identicalBookmarks = 6}) + "\n");
  }
}

// The option may stand anywhere before "--", with --encoding, relative
// folders taken from the starting folder; a difference is found all the same.
TEST_F(VerifyTest, TheOptionAnywhereWithRelativeFolders) {
  ASSERT_EQ(ConvertAfresh(VerifyInput::kThree).exitCode, kExitConverted);
  ReplaceInItem(kTools, "tool", "tooL");
  const std::string problem =
      ProblemLine(3, "Tools", ItemArg(kTools),
                  vellport::text::ItemDiffers(1, "tooL\\x09http://t/\\x0D\\x0A",
                                              "tool\\x09http://t/\\x0D\\x0A", 1)) +
      "\n" +
      VerificationSummaryLine(
          {.identical = 2, .identicalBookmarks = 5, .differing = 1, .differingBookmarks = 1}) +
      "\n";
  const std::string relativeOutput = vellport::fakes::Utf8(output.filename()) + Sep();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    fs::path workingFolder;
  } cases[] = {
      {"the option first", {"--verify", Arg(webauto), Arg(output)}, {}},
      {"the option last, with --encoding",
       {Arg(webauto), Arg(output), "--enc=CP932", "--verify"},
       {}},
      {"a start of its name, between the folders", {Arg(webauto), "--veri", Arg(output)}, {}},
      {"relative folders", {"--verify", "--", Arg(webauto), relativeOutput}, top_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = Run(c.args, /*closedStdout=*/false, c.workingFolder);
    EXPECT_EQ(r.exitCode, kExitSomeFailed) << r.err;
    if (c.workingFolder.empty()) {
      EXPECT_EQ(r.err, problem);
    } else {
      // The file is named as the folder was given.
      EXPECT_NE(r.err.find(vellport::text::ItemDiffers(1, "tooL\\x09http://t/\\x0D\\x0A",
                                                       "tool\\x09http://t/\\x0D\\x0A", 1)),
                std::string::npos)
          << r.err;
      EXPECT_EQ(LastLine(r.err), Lines(problem).back());
    }
  }
}

// With standard output closed the verification still goes to its end, and
// says once, before its summary, that its progress could not be shown.
TEST_F(VerifyTest, AClosedStandardOutputDoesNotStopTheVerification) {
  ASSERT_NE(ConvertAfresh(VerifyInput::kOverHundred).exitCode, kExitNotStarted);
  fs::remove(ItemPath("00-E100"));
  const Result r = Run({"--verify", Arg(webauto), Arg(output)}, /*closedStdout=*/true);
  EXPECT_EQ(r.exitCode, kExitSomeFailed) << r.err;
  EXPECT_EQ(
      r.err,
      "vellport-convert: " + Arg(webauto) + "webauto.wfd: " + vellport::text::OverHundred(1) +
          "\n" + ProblemLine(100, "E100", ItemArg("00-E100"), vellport::text::ItemMissing(1)) +
          "\n" + vellport::cli_text::ErrorLine(vellport::cli_text::kVerifyProgressNotShown) + "\n" +
          VerificationSummaryLine({.identical = 99,
                                   .identicalBookmarks = 102,
                                   .itemMissing = 1,
                                   .missingBookmarks = 1,
                                   .notCompared = 1}) +
          "\n");
}

// The reasons for a failure are the program's own Japanese words, never the
// system's text (English on Linux): for a file given as a folder in both
// builds, and natively, where the machine allows it, a read-only file system,
// a full disk and a folder the user may not write to.
TEST_F(ConvertTest, SystemErrorsAreToldInTheProgramsOwnWords) {
  SmallTree();
  WriteBytes(top_ / "out.txt", "a file");
  const std::string list = Arg(webauto / "webauto.wfd", false);
  const Result inputIsAFile = Run({list, Arg(output)});
  EXPECT_EQ(inputIsAFile.exitCode, kExitNotStarted);
  EXPECT_EQ(inputIsAFile.err,
            "vellport-convert: " + list + ": " + vellport::text::FolderIsAFile() + "\n");
  // Named without the separator it was given with.
  const Result outputIsAFile = Run({Arg(webauto), Arg(top_ / "out.txt", true)});
  EXPECT_EQ(outputIsAFile.exitCode, kExitNotStarted);
  EXPECT_EQ(outputIsAFile.err, "vellport-convert: " + Arg(top_ / "out.txt", false) + ": " +
                                   vellport::text::FolderIsAFile() + "\n");
  EXPECT_TRUE(fs::is_empty(output));
  EXPECT_EQ(ReadBytes(top_ / "out.txt"), "a file");
}

// Why a mount namespace of the program's own cannot be had here, or empty.
// Under Wine the wine server, which opens the files for the program, stays
// outside it; without root, or without unshare, there is none.
std::string NoOwnMounts() {
  if (UnderWine()) return "the wine server opens the files, outside the program's mounts";
  if (geteuid() != 0) return "needs root";
  if (access("/usr/bin/unshare", X_OK) != 0 ||
      std::system("/usr/bin/unshare -m true >/dev/null 2>&1") != 0) {
    return "needs unshare -m";
  }
  return "";
}

// The command before the program that runs it in a mount namespace of its
// own, where `script` has prepared the folder given to it as "$1".
std::vector<std::string> InOwnMounts(const std::string& script, const fs::path& folder) {
  return {"/usr/bin/unshare", "-m", "/bin/sh", "-c", script + " && shift && exec \"$@\"", "sh",
          folder.string()};
}

TEST_F(ConvertTest, AReadOnlyFileSystemIsToldInJapanese) {
  SmallTree();
  if (const std::string why = NoOwnMounts(); !why.empty()) GTEST_SKIP() << why;
  const Result r =
      RunAfter(InOwnMounts(R"(mount --bind "$1" "$1" && mount -o remount,bind,ro "$1")", output),
               {Arg(webauto), Arg(output)});
  EXPECT_EQ(r.exitCode, kExitNotStarted);
  EXPECT_EQ(r.err, "vellport-convert: " + Arg(output) + "webauto: " +
                       vellport::text::FolderNotMade(Failure(vellport::FsErrorKind::kReadOnly)) +
                       "\n");
}

TEST_F(ConvertTest, AFullDiskIsToldInJapanese) {
  List("name=A\r\noya=-1\r\n");
  std::string big;
  // An Item.dat of about 256 KiB, on a disk of 64 KiB.
  while (big.size() < 256 * 1024)
    big += "name=title\r\nURL=http://example.jp/" + std::string(80, 'x') + "\r\n";
  Bookmarks("A", big);
  if (const std::string why = NoOwnMounts(); !why.empty()) GTEST_SKIP() << why;
  const Result r = RunAfter(InOwnMounts(R"(mount -t tmpfs -o size=64k vellport-full "$1")", output),
                            {Arg(webauto), Arg(output)});
  EXPECT_EQ(r.exitCode, kExitSomeFailed);
  EXPECT_EQ(r.out, "A\n終 了\n");
  EXPECT_EQ(r.err, "vellport-convert: 1番目のフォルダー「A」: " + Arg(output) +
                       "webauto/01-A/Item.dat: " +
                       vellport::text::ItemNotWritten(Failure(vellport::FsErrorKind::kDiskFull),
                                                      vellport::ItemLeft::kFolderOnly, false) +
                       "\n" + RunSummaryLine({0, 0, 1, 0, 0, 0, 1}) + "\n");
  EXPECT_TRUE(fs::is_empty(output));  // the disk was in the namespace only
}

// A tmpfs of `size` mounted on a new folder for the life of the object, so
// that both builds, the Wine server included, write into it; `why` says why
// there is none (mounting needs root, as CI runs).
class SmallDisk {
 public:
  SmallDisk(const fs::path& folder, const std::string& size) : folder_(folder) {
    if (geteuid() != 0) {
      why = "needs root to mount a small tmpfs";
      return;
    }
    fs::create_directories(folder_);
    const std::string command = "mount -t tmpfs -o size=" + size + " vellport-small '" +
                                folder_.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) why = "mount -t tmpfs failed";
  }
  ~SmallDisk() {
    // Lazily: a Wine server may hold the folder a moment longer.
    if (why.empty() && std::system(("umount -l '" + folder_.string() + "'").c_str()) != 0) {
      ADD_FAILURE() << "cannot unmount " << folder_;
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  std::string why;

 private:
  fs::path folder_;
};

// A full disk of 2 MB: every entry whose Item.dat no longer fits is named,
// each says what its folder holds (only the folder in a fresh output, the
// old Item.dat, kept byte for byte, where there was one), and the summary
// says the cause once, with how many folders it failed and what to do.
TEST_F(ConvertTest, AFullTwoMegabyteOutputSaysTheCauseOnceAndWhatEachFolderHolds) {
  const fs::path disk = top_ / "disk";
  const SmallDisk small(disk, "2m");
  if (!small.why.empty()) GTEST_SKIP() << small.why;
  // 40 entries of 100 KiB each: about twenty fit.
  constexpr int kEntries = 40;
  std::string bookmarks;
  std::string item;
  for (int i = 0; bookmarks.size() < 100 * 1024; ++i) {
    const std::string line = "http://example.jp/" + std::to_string(i) + "/" + std::string(60, 'x');
    bookmarks += "name=t\r\nURL=" + line + "\r\n";
    item += "t\t" + line + "\r\n";
  }
  const int perItem = static_cast<int>(std::count(item.begin(), item.end(), '\n'));
  std::string list;
  for (int k = 1; k <= kEntries; ++k) list += "name=E" + std::to_string(k) + "\r\noya=-1\r\n";
  List(list);
  auto folderOf = [](int k) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-E%d", k, k);
    return std::string(name);
  };
  for (const bool oldItems : {false, true}) {
    SCOPED_TRACE(oldItems ? "over old Item.dat files" : "a fresh output");
    fs::remove_all(disk / "webauto");
    if (oldItems) {
      // An earlier run, of one bookmark each.
      for (int k = 1; k <= kEntries; ++k) Bookmarks("E" + std::to_string(k), "URL=old\r\n");
      ASSERT_EQ(Run({Arg(webauto), Arg(disk)}).exitCode, kExitConverted);
    }
    for (int k = 1; k <= kEntries; ++k) Bookmarks("E" + std::to_string(k), bookmarks);
    const Result r = Run({Arg(webauto), Arg(disk)});
    EXPECT_EQ(r.exitCode, kExitSomeFailed);
    // The entries in list order: those that fit, then those that did not.
    int written = 0;
    while (written < kEntries &&
           ReadBytes(disk / "webauto" / folderOf(written + 1) / "Item.dat") == item)
      ++written;
    ASSERT_GT(written, 0) << r.err;
    ASSERT_LT(written, kEntries - 1) << "too few failed to share the cause";
    const vellport::ItemLeft left =
        oldItems ? vellport::ItemLeft::kOldKept : vellport::ItemLeft::kFolderOnly;
    RunReport report;
    report.started = true;
    report.counts = {written,
                     static_cast<std::uint64_t>(written) * perItem,
                     kEntries - written,
                     0,
                     0,
                     0,
                     oldItems ? 0 : kEntries - written};
    std::vector<std::string> expected;
    for (int k = written + 1; k <= kEntries; ++k) {
      report.problems.push_back({k, "", "", "", true, vellport::FsErrorKind::kDiskFull});
      expected.push_back(
          "vellport-convert: " + std::to_string(k) + "番目のフォルダー「E" + std::to_string(k) +
          "」: " + Arg(disk) + "webauto" + Sep() + folderOf(k) + Sep() + "Item.dat: " +
          vellport::text::ItemNotWritten(Failure(vellport::FsErrorKind::kDiskFull), left, false));
      EXPECT_EQ(ReadBytes(disk / "webauto" / folderOf(k) / "Item.dat"),
                oldItems ? "\told\r\n" : "");
      EXPECT_TRUE(fs::is_directory(disk / "webauto" / folderOf(k)));
    }
    expected.push_back("vellport-convert: " + vellport::text::RunSummary(report, false));
    EXPECT_EQ(Lines(r.err), expected);
    const std::string once = "同じ理由（ディスクの空きがありません）で失敗しました";
    const std::size_t at = r.err.find(once);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(once, at + 1), std::string::npos) << r.err;
    for (const auto& entry : fs::recursive_directory_iterator(disk)) {
      const std::string name = vellport::fakes::Utf8(entry.path().filename());
      EXPECT_FALSE(name.starts_with("~vp")) << "left: " << entry.path();
    }
  }
}

TEST_F(ConvertTest, AFolderTheUserMayNotWriteToIsToldInJapanese) {
  // Wine runs only for the owner of its prefix.
  if (UnderWine()) GTEST_SKIP() << "the Wine prefix is root's";
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv";
  }
  SmallTree();
  // The user "nobody" may read the WebAuto folder, but not write the output.
  fs::permissions(top_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(output, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const Result r =
      RunAfter({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
               {Arg(webauto), Arg(output)});
  fs::permissions(output, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.exitCode, kExitNotStarted) << r.err;
  EXPECT_EQ(r.err,
            "vellport-convert: " + Arg(output) + "webauto: " +
                vellport::text::FolderNotMade(Failure(vellport::FsErrorKind::kAccessDenied)) +
                "\n");
  EXPECT_TRUE(fs::is_empty(output));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--convert=", 0) == 0) gConvert = arg.substr(10);
    if (arg.rfind("--wine=", 0) == 0) gWine = arg.substr(7);
    if (arg.rfind("--hold-file=", 0) == 0) gHoldFile = arg.substr(12);
    if (arg.rfind("--console-event=", 0) == 0) gConsoleEvent = arg.substr(16);
    if (arg.rfind("--html-checker=", 0) == 0) {
      const std::string both = arg.substr(15);
      const std::size_t comma = both.find(',');
      gPython = both.substr(0, comma);
      gChecker = comma == std::string::npos ? std::string() : both.substr(comma + 1);
    }
  }
  if (gConvert.empty() || (!gPython.empty() && gChecker.empty())) {
    std::fprintf(stderr,
                 "usage: %s --convert=PROGRAM [--wine=RUNNER] [--hold-file=TOOL] "
                 "[--console-event=TOOL] [--html-checker=PYTHON,SCRIPT]\n",
                 argv[0]);
    return 2;
  }
  // Absolute, as some runs start in another working folder.
  gConvert = fs::absolute(gConvert).string();
  if (!gWine.empty()) gWine = fs::absolute(gWine).string();
  if (!gHoldFile.empty()) gHoldFile = fs::absolute(gHoldFile).string();
  if (!gConsoleEvent.empty()) gConsoleEvent = fs::absolute(gConsoleEvent).string();
  return RUN_ALL_TESTS();
}
