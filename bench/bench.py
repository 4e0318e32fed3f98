#!/usr/bin/env python3
"""Times vellport-convert against cp on generated WebAuto folders (called by bench/run.sh).

For each scale it makes (or reuses) the data set, checks that a run gives exactly
the expected tree and Item.dat bytes, then times `cp -r` of the input folder,
vellport-convert on it, with --baseline a second vellport-convert (an earlier
build, to compare with) in the same rounds, and, at 1x, vellport-convert.exe under Wine.
Right after each conversion (native and .exe) the same program verifies the tree it
wrote (--verify, which must find it identical), and that is timed too. The page cache
is warm, every run writes into a fresh folder on the same file system as the data,
dirty pages are flushed before each run, and the order of the runs flips every round
(a conversion and its verification stay in that order).
"""
import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time
from datetime import datetime

import gen_data

HERE = os.path.dirname(os.path.abspath(__file__))
GNU_TIME = "/usr/bin/time"
STARTUP = ".exe --version (Wine)"
CONVERT = "vellport-convert"
BASELINE = "vellport-convert (baseline)"
EXE = "vellport-convert.exe (Wine)"
VERIFY = "vellport-convert --verify"
EXE_VERIFY = ".exe --verify (Wine)"
# Each verification and the conversion whose tree it verifies.
VERIFIES = {VERIFY: CONVERT, EXE_VERIFY: EXE}


def fmt_scale(scale):
    return f"{scale:g}x"


def ensure_data(data_root, seed, scale):
    """The data folder for seed and scale, generated once; a change to the
    generator makes it anew."""
    with open(os.path.join(HERE, "gen_data.py"), "rb") as f:
        stamp = hashlib.sha256(f.read()).hexdigest()
    folder = os.path.join(data_root, f"seed{seed}-{fmt_scale(scale)}")
    stamp_path = os.path.join(folder, "generator.sha256")
    if os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        return folder
    print(f"generating {folder} ...", flush=True)
    shutil.rmtree(folder, ignore_errors=True)
    tmp = folder + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    gen_data.generate(tmp, seed, round(gen_data.BASE_PER_ENTRY * scale))
    with open(os.path.join(tmp, "generator.sha256"), "w") as f:
        f.write(stamp)
    os.rename(tmp, folder)
    return folder


def input_bytes(folder):
    webauto = os.path.join(folder, "webauto")
    return sum(e.stat().st_size for e in os.scandir(webauto))


def check_tree(data, out):
    """Problems of out/webauto against data/expected.tsv (empty when it matches)."""
    expected = {}
    for line in open(os.path.join(data, "expected.tsv"), encoding="utf-8"):
        rel, size, digest = line.rstrip("\n").split("\t")
        expected[rel] = (int(size), digest)
    base = os.path.join(out, "webauto")
    problems, seen = [], set()
    for root, dirs, files in os.walk(base):
        rel = os.path.relpath(root, base)
        if rel == ".":
            if files:
                problems.append(f"files in webauto/: {files}")
            continue
        seen.add(rel)
        if rel not in expected:
            problems.append(f"unexpected folder {rel}")
            continue
        if files != ["Item.dat"]:
            problems.append(f"{rel}: files {files}")
        if "Item.dat" in files:
            with open(os.path.join(root, "Item.dat"), "rb") as f:
                item = f.read()
            if (len(item), hashlib.sha256(item).hexdigest()) != expected[rel]:
                problems.append(f"{rel}/Item.dat: {len(item)} bytes, not the expected {expected[rel][0]} bytes")
    problems += [f"missing folder {rel}" for rel in expected if rel not in seen]
    return problems


def wine_cpu_seconds():
    """CPU seconds used so far by the wine server and the prefix's Windows processes."""
    total = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                stat = f.read().decode(errors="replace")
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        if comm.startswith("wine") or comm.endswith(".exe"):
            fields = stat[stat.rindex(")") + 2:].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
    return total / os.sysconf("SC_CLK_TCK")


def settle_wine(limit=60.0):
    """Waits until the services that a new wine server starts in the background
    have gone quiet (they would take CPU from the timed runs), at most `limit` seconds."""
    start = time.monotonic()
    quiet, before = 0, wine_cpu_seconds()
    while quiet < 4 and time.monotonic() - start < limit:
        time.sleep(0.5)
        now = wine_cpu_seconds()
        quiet = quiet + 1 if now - before < 0.02 else 0
        before = now
    print(f"wine settled after {time.monotonic() - start:.1f} s", flush=True)


class Runner:
    def __init__(self, work, env):
        self.out = os.path.join(work, "out")
        self.env = env
        self.gnu_time = os.access(GNU_TIME, os.X_OK)
        self.rss_file = os.path.join(work, "rss.txt")
        self.err_file = os.path.join(work, "stderr.txt")

    def fresh_out(self):
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        os.sync()  # earlier runs' dirty pages are not written back during this one
        return self.out

    def flush(self):
        """Flushes the dirty pages a conversion left, so that a verification of its
        tree right after it is not timed with their write-back."""
        os.sync()

    def run(self, argv, wrap_time=False):
        """Runs argv; returns (seconds, peak RSS in KiB). Exits on a failure.
        With wrap_time (and GNU time present) the peak RSS is GNU time's %M;
        otherwise it is wait4's ru_maxrss, the same counter, without the extra
        process in the timing."""
        gnu = wrap_time and self.gnu_time
        if gnu:
            argv = [GNU_TIME, "-f", "%M", "-o", self.rss_file] + argv
        start = time.perf_counter()
        # stderr goes to a file: Wine's helper processes may keep a pipe open.
        with open(self.err_file, "wb") as err:
            proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=err, env=self.env)
            _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            message = open(self.err_file, "rb").read().decode(errors="replace")
            sys.exit(f"bench: {' '.join(argv)} exited {proc.returncode}\n{message}")
        rss = int(open(self.rss_file).read().split()[-1]) if gnu else usage.ru_maxrss
        return seconds, rss


def main():
    ap = argparse.ArgumentParser(description="vellport-convert benchmark")
    ap.add_argument("--convert", required=True, help="the native vellport-convert")
    ap.add_argument("--baseline", help="another vellport-convert, timed in the same rounds")
    ap.add_argument("--exe", help="vellport-convert.exe, run under Wine at 1x")
    ap.add_argument("--wine-run", help="the Wine runner (cmake/wine-run.sh)")
    ap.add_argument("--work", required=True, help="data, Wine prefix and output folders")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--scales", default="0.25,1,4")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    scales = [float(s) for s in a.scales.split(",")]
    if a.exe and 1.0 not in scales:
        scales.append(1.0)
    work = os.path.abspath(a.work)
    env = dict(os.environ)

    data = {s: ensure_data(os.path.join(work, "data"), a.seed, s) for s in scales}
    sizes = {s: input_bytes(data[s]) for s in scales}
    runner = Runner(work, env)

    def cp(s):
        return ["cp", "-r", os.path.join(data[s], "webauto"), os.path.join(runner.out, "webauto")]

    def converter(program, *options):
        return lambda s: [program, *options, os.path.join(data[s], "webauto") + "/", runner.out + "/"]

    def exe(*options):
        def win(p):
            return "Z:" + p.replace("/", "\\") + "\\"

        return lambda s: [a.wine_run, a.exe, *options, win(os.path.join(data[s], "webauto")), win(runner.out)]

    # Groups of runs: the first of each into a fresh output folder, the others
    # (a verification) over the tree it left.
    groups = []
    for s in scales:
        groups += [[("cp -r", s, cp)], [(CONVERT, s, converter(a.convert)), (VERIFY, s, converter(a.convert, "--verify"))]]
        if a.baseline:
            groups.append([(BASELINE, s, converter(a.baseline))])
    if a.exe:
        groups.append([(EXE, 1.0, exe()), (EXE_VERIFY, 1.0, exe("--verify"))])
        # The same program doing no conversion: Wine's start-up cost per run.
        groups.append([(STARTUP, 1.0, lambda s: [a.wine_run, a.exe, "--version"])])
        prefix = os.path.join(work, "wine")
        env.update(VELLPORT_WINEPREFIX=prefix, WINEPREFIX=prefix, WINEARCH="win32")
        print("starting the wine server ...", flush=True)
        os.makedirs(prefix, exist_ok=True)
        # A server of the prefix that is already running (exit status 2) is used as it is.
        if subprocess.run(["wineserver", "-p"], env=env).returncode not in (0, 2):
            sys.exit("bench: the wine server did not start")
        subprocess.run([a.wine_run, "cmd", "/c", "exit"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        settle_wine()
    jobs = [job for group in groups for job in group]

    def run_group(group, wrap_time):
        """Runs a group's jobs in order, giving each one's name, scale and
        (seconds, peak RSS) right after it ran."""
        for i, (name, s, argv) in enumerate(group):
            if i == 0:
                runner.fresh_out()
            else:
                runner.flush()
            yield name, s, runner.run(argv(s), wrap_time=wrap_time)

    try:
        # The check runs also warm the page cache and give the peak RSS. A
        # verification exits with 0 only when it finds the tree identical.
        rss = {}
        for group in groups:
            for name, s, (_, peak) in run_group(group, wrap_time=True):
                rss[(name, s)] = peak
                if name in (CONVERT, BASELINE, EXE):
                    problems = check_tree(data[s], runner.out)
                    if problems:
                        sys.exit(f"bench: {name} at {fmt_scale(s)} made the wrong tree:\n  " + "\n  ".join(problems[:20]))
                    print(f"checked: {name} at {fmt_scale(s)} gives the expected tree and Item.dat bytes", flush=True)
                if name in VERIFIES:
                    # The .exe writes the ANSI code page (932) under Wine.
                    encoding = "cp932" if name == EXE_VERIFY else "utf-8"
                    summary = open(runner.err_file, "rb").read().decode(encoding, errors="replace")
                    print(f"checked: {name} at {fmt_scale(s)} finds the tree identical: {summary.strip()}", flush=True)

        load_before = os.getloadavg()
        times = {(n, s): [] for n, s, _ in jobs}
        for r in range(a.rounds):
            for group in groups if r % 2 == 0 else reversed(groups):
                for name, s, (seconds, _) in run_group(group, wrap_time=False):
                    times[(name, s)].append(seconds)
        load_after = os.getloadavg()
        shutil.rmtree(runner.out, ignore_errors=True)
    finally:
        if a.exe:
            subprocess.run(["wineserver", "-k"], env=env)

    commit = subprocess.run(["git", "-C", HERE, "describe", "--always", "--dirty"], capture_output=True, text=True).stdout.strip()
    print()
    print(f"vellport bench  {datetime.now():%Y-%m-%d %H:%M}  commit {commit}  seed {a.seed}  rounds {a.rounds}")
    print(f"load average {load_before[0]:.2f} before, {load_after[0]:.2f} after the timed rounds "
          f"({os.cpu_count()} CPUs reported; the machine is shared)")
    print(f"peak RSS: {'/usr/bin/time -f %M' if runner.gnu_time else 'wait4 ru_maxrss'} of the check run; "
          "times: wall-clock seconds, page cache warm")
    print()
    print(f"{'program':28} {'scale':>6} {'input MB':>9} {'median s':>9} {'min s':>8} {'max s':>8} {'MB/s':>7} {'peak RSS':>10}")
    med = {}
    for name, s, _ in jobs:
        t = times[(name, s)]
        med[(name, s)] = statistics.median(t)
        mb = sizes[s] / 1e6
        size, rate = ("-", "-") if name == STARTUP else (f"{mb:.1f}", f"{mb / med[(name, s)]:.0f}")
        print(f"{name:28} {fmt_scale(s):>6} {size:>9} {med[(name, s)]:9.3f} {min(t):8.3f} {max(t):8.3f} "
              f"{rate:>7} {rss[(name, s)] / 1024:7.1f} MiB")
    print()
    for s in scales:
        print(f"convert/cp at {fmt_scale(s):6} {med[(CONVERT, s)] / med[('cp -r', s)]:6.2f}")
        if a.baseline:
            print(f"baseline/cp at {fmt_scale(s):5} {med[(BASELINE, s)] / med[('cp -r', s)]:6.2f}   "
                  f"(convert/baseline {med[(CONVERT, s)] / med[(BASELINE, s)]:.3f})")
    if 1.0 in scales and 4.0 in scales:
        for name in (CONVERT, "cp -r"):
            print(f"scale 4x ({name}) {med[(name, 4.0)] / med[(name, 1.0)]:6.2f}   (time at 4x / time at 1x)")
    for name, converted in VERIFIES.items():
        for s in scales:
            if (name, s) not in med:
                continue
            print(f"verify/convert at {fmt_scale(s):5} {med[(name, s)] / med[(converted, s)]:6.2f}   "
                  f"({name}; peak RSS {(rss[(name, s)] - rss[(converted, s)]) / 1024:+.2f} MiB against the conversion's)")
    if a.exe:
        exe_1x, cp_1x = med[(EXE, 1.0)], med[("cp -r", 1.0)]
        print(f"exe/cp at 1x        {exe_1x / cp_1x:6.2f}   "
              f"(without Wine's start-up, {STARTUP}: {(exe_1x - med[(STARTUP, 1.0)]) / cp_1x:.2f})")


if __name__ == "__main__":
    main()
