#!/usr/bin/python3
"""The program's costs beside its yardsticks, in one run, as medians:

1. one run of each of these, round after round, alternated and pinned to one
   CPU, with CPU time, peak memory and minor page faults from wait4, taken by
   bench/session_cost.cpp: the floor (bench/minimal_c_program.c: getrandom
   and a write of 17 bytes), the minimal C++ program
   (bench/minimal_program.cpp; both built with the same compiler and
   hardening as the program), pwgen -s 16 1, the route for scripts'
   password (quorvane 16), one passphrase of six words from the built-in
   list (quorvane -W 6), one menu pass (a 16-character password) and a
   session of three (one in each mode, in the C.UTF-8 locale), dd and tr -dc;
2. long passwords written to /dev/null against dd reading the kernel's
   random source and against tr -dc keeping the mode's characters from it,
   alternated, all pinned to one CPU; and, without a target, piped into cat
   against what the same pipe carries from /dev/zero;
3. the peak memory of a long password against a short one;
4. the route for scripts: 10^6 passwords of 16 characters in each mode
   against the shell recipe tr -dc | fold | head, alternated, both pinned to
   one CPU, beside pwgen -s 16 100000 once;
5. character policies: 10^6 passwords of 16 with -c luds against the
   recipe over every printable character (tr -dc '[:graph:]'), alternated
   and pinned to one CPU; -c luds -e against -c luds, 10^7 passwords of 16
   each (--each-class-count), as CPU time (user and system, from wait4,
   taken by bench/session_cost.cpp), alternated round after round on one
   CPU, medians of five rounds; and the peak memory of a policy's run, few
   against many passwords, short against long;
6. passphrases: 10^6 of six words from the built-in list (quorvane -W 6)
   against the shell recipe shuf -r | paste over the list's file, alternated,
   both pinned to one CPU; and the peak memory of few against many;
7. only with --baseline PATH (another quorvane, such as the release build
   of an earlier commit): the route for scripts' throughput of this program
   against that one, each mode (-d, -l, -m), -c luds and -c luds -e, 10^7
   passwords of 16 a run (--baseline-count), as CPU time from wait4, all
   ten alternated round after round on one CPU, and printed as the ratio of
   the medians of seven rounds (--baseline-rounds), new over old: below 1
   is faster; and the start-up of one password (quorvane 16) in both, its
   CPU time, peak memory and minor page faults, as in 1. It sets no target:
   it is how "within 3% of before" and "the start-up does not move" are
   measured, by anyone, on any machine.

Usage: bench/throughput.py PATH-TO-QUORVANE --driver PATH --minimal PATH --minimal-c PATH
                           [--word-list PATH] [--count N] [--pairs P] [--rounds R] [--short]
                           [--each-class-count N] [--each-class-rounds R]
                           [--baseline PATH [--baseline-count N] [--baseline-rounds R]]

The drivers are built by the release preset (build/release/bench/); the
word list's file is the one the program's built-in list was made from
(QUORVANE_WORD_LIST), by default Debian's xkcdpass's copy. pwgen
must be installed: the route for scripts' targets are set against it, and
without it the benchmark stops with status 1, in its short form too. The
exit status is also 1 when a target is missed; with --short (a few runs of
small sizes, which the tests use so that the benchmark keeps working) it is
never failed by a figure.

On a shared machine, read the ratios: each pair is measured in the same
run, alternated, so that a load on the machine falls on both sides.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

MODES = {1: ("digits", "0-9"), 2: ("letters", "A-Za-z"), 3: ("mixed", "A-Za-z0-9")}
PASS = "1\n16\n4\n"
SESSION = "1\n16\n2\n16\n3\n16\n4\n"
ENV = {"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"}
# A menu pass, and a session of three, against the minimal C++ program; the
# memory allowance is also that of every run against its yardstick.
CPU_RATIO_TARGET = 1.25
MEMORY_TARGET_KIB = 1024
# quorvane 16 against pwgen -s 16 1 (the aim is 1.0), and against the
# minimal C++ program.
PWGEN_CPU_RATIO_TARGET = 1.1
PWGEN_FAULT_RATIO_TARGET = 1.25
SCRIPT_CPU_RATIO_TARGET = 1.1
# Long passwords, each mode at least this many times dd's rate from
# /dev/urandom.
RATE_TARGETS = {"digits": 2.0, "letters": 1.5, "mixed": 1.2}
# Every mode, and the policies, at least this many times the tr recipe's rate.
RECIPE_RATE_TARGET = 10.0
RECIPE = "tr -dc 'A-Za-z0-9' </dev/urandom | fold -w {length} | head -n {count}"
SCRIPT_MODES = {"-d": "digits", "-l": "letters", "-m": "mixed"}
GRAPH_RECIPE = "tr -dc '[:graph:]' </dev/urandom | fold -w {length} | head -n {count}"
# -c luds -e 16 draws 1.215 passwords for each one it writes: its CPU time
# at most this many times -c luds 16's.
EACH_CLASS_CPU_RATIO_TARGET = 1.35
# One passphrase of six words at most this many times the CPU of one
# password of 16 characters: the list is the program's own, in its file.
WORDS_CPU_RATIO_TARGET = 1.1
WORD_LIST = "/usr/lib/python3/dist-packages/xkcdpass/static/eff-long"
WORDS_RECIPE = "shuf -r -n {draws} --random-source=/dev/urandom '{word_list}' | paste -d ' ' - - - - - -"
# The route for scripts' runs compared with --baseline.
BASELINE_RUNS = (("-d", ["-d"]), ("-l", ["-l"]), ("-m", ["-m"]), ("-c luds", ["-c", "luds"]),
                 ("-c luds -e", ["-c", "luds", "-e"]))


def cpu_name():
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def session_costs(driver, rounds, programs, cpu):
    """programs: (name, input, argv) runs, alternated round after round, all
    on the one CPU. Returns {name: (median CPU ms, median peak KiB, median
    minor page faults)}."""
    command = [driver, "--cpu", str(cpu), str(rounds)]
    for i, (name, stdin, argv) in enumerate(programs):
        if i:
            command.append("---")
        command += [name, stdin] + argv
    output = subprocess.run(command, capture_output=True, text=True, check=True, env=ENV).stdout
    runs = {name: ([], [], []) for name, _, _ in programs}
    for line in output.splitlines():
        name, cpu_us, peak_kib, faults = line.split()
        runs[name][0].append(int(cpu_us) / 1000)
        runs[name][1].append(int(peak_kib))
        runs[name][2].append(int(faults))
    return {name: tuple(statistics.median(figures) for figures in run) for name, run in runs.items()}


def target(missed, name, holds, figure=None):
    """Notes a target missed, by name; with a figure, also prints it and
    whether the target holds."""
    if not holds:
        missed.append(name)
    if figure is not None:
        print(f"  {'holds ' if holds else 'MISSED'}  {name}: {figure}")


def timed(command, stdin_bytes=None, cpu=None):
    start = time.perf_counter()
    subprocess.run(command, input=stdin_bytes, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, shell=isinstance(command, str), env=ENV,
                   preexec_fn=None if cpu is None else lambda: os.sched_setaffinity(0, {cpu}))
    return time.perf_counter() - start


def compare_with_baseline(args, program):
    """7. The route for scripts' CPU time, this program's against the
    baseline's, every run alternated with every other."""
    baseline = os.path.abspath(args.baseline)
    count = str(args.baseline_count)
    runs = []
    # The driver's lines are split at spaces: none in a run's name.
    for name, options in BASELINE_RUNS:
        runs.append(("new" + name.replace(" ", ""), "", [program] + options + ["-n", count, "16"]))
        runs.append(("old" + name.replace(" ", ""), "", [baseline] + options + ["-n", count, "16"]))
    costs = session_costs(os.path.abspath(args.driver), args.baseline_rounds, runs, args.cpu)
    print(f"\n7. against {baseline}: {count} passwords of 16 a run, CPU time (user and system, wait4), "
          f"{args.baseline_rounds} rounds of all ten alternated on CPU {args.cpu}; medians, new over old")
    print(f"{'run':12} {'new ms':>8} {'old ms':>8} {'new/old':>8}")
    for name, _ in BASELINE_RUNS:
        new, old = costs["new" + name.replace(" ", "")][0], costs["old" + name.replace(" ", "")][0]
        print(f"{name:12} {new:8.1f} {old:8.1f} {new / old:8.3f}")
    start = session_costs(os.path.abspath(args.driver), args.rounds,
                          [("new", "", [program, "16"]), ("old", "", [baseline, "16"])], args.cpu)
    print(f"quorvane 16, {args.rounds} rounds of both alternated on CPU {args.cpu}; medians, new over old")
    print(f"{'':17} {'new':>9} {'old':>9} {'new/old':>8}")
    for i, figure in enumerate(("CPU ms", "peak KiB", "minor page faults")):
        print(f"{figure:17} {start['new'][i]:9.3f} {start['old'][i]:9.3f} {start['new'][i] / start['old'][i]:8.3f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--driver", required=True, help="bench/session_cost.cpp, built")
    parser.add_argument("--minimal", required=True, help="bench/minimal_program.cpp, built")
    parser.add_argument("--minimal-c", required=True, help="bench/minimal_c_program.c, built")
    parser.add_argument("--word-list", default=WORD_LIST, help="the file the built-in word list was made from")
    parser.add_argument("--count", type=int, default=100_000_000)
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--script-count", type=int, default=1_000_000, help="passwords a run of the route for scripts")
    parser.add_argument("--script-pairs", type=int, default=5)
    parser.add_argument("--each-class-count", type=int, default=10_000_000,
                        help="passwords a run of -c luds -e against -c luds")
    parser.add_argument("--each-class-rounds", type=int, default=5)
    parser.add_argument("--baseline", help="another quorvane, compared run for run on the route for scripts")
    parser.add_argument("--baseline-count", type=int, default=10_000_000, help="passwords a run against --baseline")
    parser.add_argument("--baseline-rounds", type=int, default=7)
    parser.add_argument("--cpu", type=int, default=min(os.sched_getaffinity(0)))
    parser.add_argument("--short", action="store_true", help="a few small runs; no figure fails it")
    args = parser.parse_args()
    if args.short:
        args.count, args.pairs, args.rounds = 1_000_000, 1, 3
        args.script_count, args.script_pairs = 100_000, 1
        args.each_class_count, args.each_class_rounds = 100_000, 1
        args.baseline_count, args.baseline_rounds = 100_000, 1
    program = os.path.abspath(args.program)
    if not shutil.which("pwgen", path=ENV["PATH"]):
        print("throughput.py: pwgen is missing; the route for scripts is measured against pwgen -s 16 1 "
              "(Debian's package pwgen)", file=sys.stderr)
        return 1
    missed = []

    print(f"CPU: {cpu_name()}, {os.cpu_count()} cores; medians")

    # 1. One password, and one menu pass, against the yardsticks.
    programs = [("floor-c", "", [os.path.abspath(args.minimal_c)]),
                ("minimal", "12\n", [os.path.abspath(args.minimal)]),
                ("pwgen", "", ["pwgen", "-s", "16", "1"]),
                ("quorvane16", "", [program, "16"]),
                ("words6", "", [program, "-W", "6"]),
                ("menu-pass", PASS, [program]),
                ("menu", SESSION, [program]),
                ("dd", "", ["dd", "if=/dev/urandom", "bs=16", "count=1", "status=none"]),
                ("tr-dc", "", ["sh", "-c", "tr -dc A-Za-z0-9 </dev/urandom | head -c 16"])]
    costs = session_costs(os.path.abspath(args.driver), args.rounds, programs, args.cpu)
    floor_cpu = costs["floor-c"][0]
    base_cpu, base_peak, _ = costs["minimal"]
    pwgen_cpu, pwgen_peak, pwgen_faults = costs["pwgen"]
    print(f"\n1. one run of each, {args.rounds} rounds, alternated, on CPU {args.cpu}: floor-c "
          f"(bench/minimal_c_program.c), minimal (the C++ program), quorvane16 (quorvane 16), "
          f"words6 (quorvane -W 6), menu-pass ({PASS.encode()!r}), menu ({SESSION.encode()!r})")
    print(f"{'program':10} {'CPU ms':>7} {'xfloor':>6} {'xminimal':>8} {'xpwgen':>6} {'peak KiB':>8} "
          f"{'+minimal':>8} {'+pwgen':>6} {'faults':>6} {'xpwgen':>6}")
    for name, (cpu, peak, faults) in costs.items():
        print(f"{name:10} {cpu:7.3f} {cpu / floor_cpu:6.2f} {cpu / base_cpu:8.2f} {cpu / pwgen_cpu:6.2f} "
              f"{peak:8.0f} {peak - base_peak:+8.0f} {peak - pwgen_peak:+6.0f} {faults:6.0f} "
              f"{faults / pwgen_faults:6.2f}")
    print("targets:")
    script_cpu, script_peak, script_faults = costs["quorvane16"]
    target(missed, f"quorvane16 CPU at most {PWGEN_CPU_RATIO_TARGET}x pwgen's",
           script_cpu <= PWGEN_CPU_RATIO_TARGET * pwgen_cpu, f"{script_cpu / pwgen_cpu:.2f}x")
    target(missed, f"quorvane16 peak memory at most pwgen's {MEMORY_TARGET_KIB:+d} KiB",
           script_peak - pwgen_peak <= MEMORY_TARGET_KIB, f"{script_peak - pwgen_peak:+.0f} KiB")
    target(missed, f"quorvane16 minor page faults at most {PWGEN_FAULT_RATIO_TARGET}x pwgen's",
           script_faults <= PWGEN_FAULT_RATIO_TARGET * pwgen_faults, f"{script_faults / pwgen_faults:.2f}x")
    target(missed, f"quorvane16 CPU at most {SCRIPT_CPU_RATIO_TARGET}x the minimal program's",
           script_cpu <= SCRIPT_CPU_RATIO_TARGET * base_cpu, f"{script_cpu / base_cpu:.2f}x")
    words_cpu = costs["words6"][0]
    target(missed, f"words6 CPU at most {WORDS_CPU_RATIO_TARGET}x quorvane16's",
           words_cpu <= WORDS_CPU_RATIO_TARGET * script_cpu, f"{words_cpu / script_cpu:.2f}x")
    for name in ("menu-pass", "menu"):
        cpu, peak, _ = costs[name]
        target(missed, f"{name} CPU at most {CPU_RATIO_TARGET}x the minimal program's",
               cpu <= CPU_RATIO_TARGET * base_cpu, f"{cpu / base_cpu:.2f}x")
        target(missed, f"{name} peak memory at most the minimal program's {MEMORY_TARGET_KIB:+d} KiB",
               peak - base_peak <= MEMORY_TARGET_KIB, f"{peak - base_peak:+.0f} KiB")
    target(missed, "quorvane16 peak memory at most the menu's", script_peak <= costs["menu"][1],
           f"{script_peak - costs['menu'][1]:+.0f} KiB")

    # 2. Long passwords against the kernel's rate and the tr recipe's.
    count = args.count
    blocks = max(1, count // 65536)
    dd_bytes = blocks * 65536
    dd = ["dd", "if=/dev/urandom", "of=/dev/null", "bs=64k", f"count={blocks}"]
    tr_count = count // 10
    print(f"\n2. {count} characters to /dev/null, {args.pairs} rounds per mode alternated with dd and with "
          f"tr -dc (on a tenth), all on CPU {args.cpu}")
    print(f"{'mode':8} {'quorvane M/s':>13} {'dd MB/s':>9} {'ratio':>7} {'target':>7} {'tr -dc M/s':>11} "
          f"{'ratio':>7} {'target':>7}")
    for mode, (name, tr_set) in MODES.items():
        script = f"{mode}\n{count}\n4\n".encode()
        tr = f"tr -dc '{tr_set}' </dev/urandom | head -c {tr_count}"
        ours, kernel, recipe = [], [], []
        for _ in range(args.pairs):
            ours.append(count / timed([program], script, args.cpu))
            kernel.append(dd_bytes / timed(dd, cpu=args.cpu))
            recipe.append(tr_count / timed(tr, cpu=args.cpu))
        ratio = statistics.median(ours) / statistics.median(kernel)
        tr_ratio = statistics.median(ours) / statistics.median(recipe)
        target(missed, f"2. {name} at least {RATE_TARGETS[name]}x dd", ratio >= RATE_TARGETS[name])
        target(missed, f"2. {name} at least {RECIPE_RATE_TARGET}x tr -dc", tr_ratio >= RECIPE_RATE_TARGET)
        print(f"{name:8} {statistics.median(ours) / 1e6:13.0f} {statistics.median(kernel) / 1e6:9.0f} "
              f"{ratio:7.2f} {RATE_TARGETS[name]:7.1f} {statistics.median(recipe) / 1e6:11.1f} "
              f"{tr_ratio:7.1f} {RECIPE_RATE_TARGET:7.1f}")
    print(f"piped into cat >/dev/null (no CPU pinned), {args.pairs} pairs per mode, against dd from /dev/zero:")
    zero = f"dd if=/dev/zero bs=64k count={blocks} status=none | cat >/dev/null"
    for mode, (name, _) in MODES.items():
        piped = f"printf '{mode}\\n{count}\\n4\\n' | '{program}' | cat >/dev/null"
        ours, zeros = [], []
        for _ in range(args.pairs):
            ours.append(count / timed(piped))
            zeros.append(dd_bytes / timed(zero))
        print(f"{name:8} {statistics.median(ours) / 1e6:13.0f} M/s, the pipe from /dev/zero "
              f"{statistics.median(zeros) / 1e6:.0f} MB/s: {statistics.median(ours) / statistics.median(zeros):.2f}")

    # 3. Memory stays flat with the length.
    memory = session_costs(os.path.abspath(args.driver), max(1, args.pairs // 2),
                           [("short", "3\n10\n4\n", [program]), ("long", f"3\n{count}\n4\n", [program])],
                           args.cpu)
    short, long = memory["short"][1], memory["long"][1]
    print(f"\n3. peak memory: {short:.0f} KiB for 10 characters, {long:.0f} KiB for {count}: "
          f"{long - short:+.0f} KiB (target: within {MEMORY_TARGET_KIB})")
    target(missed, "3. memory flat with the length", long - short <= MEMORY_TARGET_KIB)

    # 4. Many short passwords from the route for scripts.
    count = args.script_count
    recipe = RECIPE.format(length=16, count=count)
    print(f"\n4. {count} passwords of 16 characters to /dev/null, {args.script_pairs} pairs per mode alternated "
          f"with the recipe, both on CPU {args.cpu}:\n   {recipe}")
    print(f"{'mode':8} {'quorvane M/s':>13} {'recipe M/s':>11} {'ratio':>7} {'target':>7}")
    for option, name in SCRIPT_MODES.items():
        ours, theirs = [], []
        for _ in range(args.script_pairs):
            ours.append(count / timed([program, option, "-n", str(count), "16"], cpu=args.cpu))
            theirs.append(count / timed(recipe, cpu=args.cpu))
        ratio = statistics.median(ours) / statistics.median(theirs)
        target(missed, f"4. {name} at least {RECIPE_RATE_TARGET}x the recipe", ratio >= RECIPE_RATE_TARGET)
        print(f"{name:8} {statistics.median(ours) / 1e6:13.2f} {statistics.median(theirs) / 1e6:11.2f} "
              f"{ratio:7.1f} {RECIPE_RATE_TARGET:7.1f}")
    pwgen_count = count // 10
    rate = pwgen_count / timed(["pwgen", "-s", "16", str(pwgen_count)], cpu=args.cpu)
    print(f"pwgen -s 16 {pwgen_count}, once: {rate / 1e3:.1f} thousand a second")

    # 5. Character policies: uniform over all four classes, and every class
    # required, each beside its reference in the same run.
    recipe = GRAPH_RECIPE.format(length=16, count=count)
    uniform = [program, "-c", "luds", "-n", str(count), "16"]
    each_class = [program, "-c", "luds", "-e", "-n", str(count), "16"]
    ours, theirs = [], []
    for _ in range(args.script_pairs):
        ours.append(count / timed(uniform, cpu=args.cpu))
        theirs.append(count / timed(recipe, cpu=args.cpu))
    rate_ratio = statistics.median(ours) / statistics.median(theirs)
    print(f"\n5. {count} passwords of 16 characters to /dev/null, {args.script_pairs} pairs, alternated, "
          f"on CPU {args.cpu}")
    print(f"-c luds: {statistics.median(ours) / 1e6:.2f} M/s, {recipe}: {statistics.median(theirs) / 1e6:.2f} M/s: "
          f"{rate_ratio:.1f} (target at least {RECIPE_RATE_TARGET})")
    target(missed, f"5. -c luds at least {RECIPE_RATE_TARGET}x the recipe", rate_ratio >= RECIPE_RATE_TARGET)
    checked_count = args.each_class_count
    cpu_costs = session_costs(os.path.abspath(args.driver), args.each_class_rounds,
                              [("each-class", "", [program, "-c", "luds", "-e", "-n", str(checked_count), "16"]),
                               ("uniform", "", [program, "-c", "luds", "-n", str(checked_count), "16"])], args.cpu)
    checked, unchecked = cpu_costs["each-class"][0], cpu_costs["uniform"][0]
    print(f"{checked_count} passwords of 16, CPU time (user and system, wait4), {args.each_class_rounds} rounds "
          f"alternated on CPU {args.cpu}: -c luds -e {checked:.0f} ms, -c luds {unchecked:.0f} ms")
    target(missed, f"5. -c luds -e CPU at most {EACH_CLASS_CPU_RATIO_TARGET}x -c luds's",
           checked <= EACH_CLASS_CPU_RATIO_TARGET * unchecked, f"{checked / unchecked:.2f}x")
    memory = session_costs(os.path.abspath(args.driver), max(1, args.pairs // 2),
                           [("few", "", [program, "-c", "luds", "-e", "-n", "10", "16"]),
                            ("many", "", each_class),
                            ("checked", "", [program, "-c", "luds", "-e", "65535"]),
                            ("long", "", [program, "-c", "luds", str(args.count)])], args.cpu)
    few = memory["few"][1]
    print(f"peak memory: {few:.0f} KiB for 10 passwords of 16 with -e; "
          + ", ".join(f"{memory[name][1] - few:+.0f} KiB for {what}"
                      for name, what in (("many", f"{count} of them"), ("checked", "one of 65535 with -e"),
                                         ("long", f"one of {args.count} without")))
          + f" (target: within {MEMORY_TARGET_KIB})")
    target(missed, "5. a policy's memory flat with the count and the length",
           all(memory[name][1] - few <= MEMORY_TARGET_KIB for name in ("many", "checked", "long")))

    # 6. Passphrases against the shell recipe, and their memory.
    count = args.script_count
    recipe = WORDS_RECIPE.format(draws=6 * count, word_list=args.word_list)
    words = [program, "-W", "-n", str(count), "6"]
    ours, theirs = [], []
    for _ in range(args.script_pairs):
        ours.append(count / timed(words, cpu=args.cpu))
        theirs.append(count / timed(recipe, cpu=args.cpu))
    rate_ratio = statistics.median(ours) / statistics.median(theirs)
    print(f"\n6. {count} passphrases of 6 words to /dev/null, {args.script_pairs} pairs, alternated, "
          f"on CPU {args.cpu}")
    print(f"-W 6: {statistics.median(ours) / 1e6:.3f} M/s, {recipe}: {statistics.median(theirs) / 1e6:.3f} M/s: "
          f"{rate_ratio:.1f} (target at least {RECIPE_RATE_TARGET})")
    target(missed, f"6. -W 6 at least {RECIPE_RATE_TARGET}x the recipe", rate_ratio >= RECIPE_RATE_TARGET)
    memory = session_costs(os.path.abspath(args.driver), max(1, args.pairs // 2),
                           [("few", "", [program, "-W", "-n", "10", "6"]), ("many", "", words)], args.cpu)
    few, many = memory["few"][1], memory["many"][1]
    print(f"peak memory: {few:.0f} KiB for 10 passphrases of 6 words, {many:.0f} KiB for {count}: "
          f"{many - few:+.0f} KiB (target: within {MEMORY_TARGET_KIB})")
    target(missed, "6. passphrases' memory flat with the count", many - few <= MEMORY_TARGET_KIB)

    if args.baseline:
        compare_with_baseline(args, program)
    print(f"\ntargets missed: {'; '.join(missed)}" if missed else "\nevery target holds")
    return 1 if missed and not args.short else 0


if __name__ == "__main__":
    raise SystemExit(main())
