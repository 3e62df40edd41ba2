#!/usr/bin/python3
"""The program's costs beside its yardsticks, in one run, as medians:

1. a one-pass session (a 16-character password in each mode, in the
   C.UTF-8 locale) against the minimal C++ program (bench/minimal_program.cpp,
   built with the same compiler and flags), pwgen -s 16 1, dd and tr -dc:
   CPU time and peak memory from wait4, taken by bench/session_cost.cpp;
2. long passwords written to /dev/null against dd reading the kernel's
   random source, alternated, both pinned to one CPU; and, without a target,
   piped into cat against what the same pipe carries from /dev/zero;
3. the peak memory of a long password against a short one;
4. the route for scripts: one password (quorvane 16) against the minimal
   program and an interactive pass, from the same alternated runs as 1;
   and 10^6 passwords of 16 characters in each mode against the shell
   recipe tr -dc | fold | head, alternated, both pinned to one CPU, beside
   pwgen -s 16 100000 once;
5. character policies: 10^6 passwords of 16 with -c luds against the
   recipe over every printable character (tr -dc '[:graph:]'), and
   -c luds -e 16 against -c luds 16, each pair alternated and pinned to one
   CPU; and the peak memory of a policy's run, few against many passwords,
   short against long.

Usage: bench/throughput.py PATH-TO-QUORVANE --driver PATH --minimal PATH
                           [--count N] [--pairs P] [--rounds R] [--short]

The drivers are built by the release preset (build/release/bench/). The
exit status is 1 when a target is missed; with --short (a few runs of small
sizes, which the tests use so that the benchmark keeps working) it is never
failed by a figure.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import time

MODES = {1: ("digits", "0-9"), 2: ("letters", "A-Za-z"), 3: ("mixed", "A-Za-z0-9")}
SESSION = "1\n16\n2\n16\n3\n16\n4\n"
ENV = {"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"}
CPU_RATIO_TARGET = 1.25
MEMORY_TARGET_KIB = 1024
RATE_TARGET = 2.0
SCRIPT_CPU_RATIO_TARGET = 1.1
SCRIPT_RATE_TARGET = 10.0
RECIPE = "tr -dc 'A-Za-z0-9' </dev/urandom | fold -w {length} | head -n {count}"
SCRIPT_MODES = {"-d": "digits", "-l": "letters", "-m": "mixed"}
GRAPH_RECIPE = "tr -dc '[:graph:]' </dev/urandom | fold -w {length} | head -n {count}"
EACH_CLASS_TIME_TARGET = 1.4


def cpu_name():
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def session_costs(driver, rounds, programs):
    """programs: (name, input, argv) runs, alternated round after round.
    Returns {name: (median CPU ms, median peak KiB)}."""
    command = [driver, str(rounds)]
    for i, (name, stdin, argv) in enumerate(programs):
        if i:
            command.append("---")
        command += [name, stdin] + argv
    output = subprocess.run(command, capture_output=True, text=True, check=True, env=ENV).stdout
    runs = {name: ([], []) for name, _, _ in programs}
    for line in output.splitlines():
        name, cpu_us, peak_kib = line.split()
        runs[name][0].append(int(cpu_us) / 1000)
        runs[name][1].append(int(peak_kib))
    return {name: (statistics.median(cpu), statistics.median(peak)) for name, (cpu, peak) in runs.items()}


def timed(command, stdin_bytes=None, cpu=None):
    start = time.perf_counter()
    subprocess.run(command, input=stdin_bytes, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, shell=isinstance(command, str), env=ENV,
                   preexec_fn=None if cpu is None else lambda: os.sched_setaffinity(0, {cpu}))
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--driver", required=True, help="bench/session_cost.cpp, built")
    parser.add_argument("--minimal", required=True, help="bench/minimal_program.cpp, built")
    parser.add_argument("--count", type=int, default=100_000_000)
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--script-count", type=int, default=1_000_000, help="passwords a run of the route for scripts")
    parser.add_argument("--script-pairs", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=min(os.sched_getaffinity(0)))
    parser.add_argument("--short", action="store_true", help="a few small runs; no figure fails it")
    args = parser.parse_args()
    if args.short:
        args.count, args.pairs, args.rounds = 1_000_000, 1, 3
        args.script_count, args.script_pairs = 100_000, 1
    program = os.path.abspath(args.program)
    failed = False

    print(f"CPU: {cpu_name()}, {os.cpu_count()} cores; medians")

    # 1. One pass in each mode against the yardsticks.
    programs = [("minimal", "12\n", [os.path.abspath(args.minimal)]),
                ("quorvane", SESSION, [program]),
                ("quorvane16", "", [program, "16"]),
                ("dd", "", ["dd", "if=/dev/urandom", "bs=16", "count=1", "status=none"]),
                ("tr-dc", "", ["sh", "-c", "tr -dc A-Za-z0-9 </dev/urandom | head -c 16"])]
    if shutil.which("pwgen"):
        programs.append(("pwgen", "", ["pwgen", "-s", "16", "1"]))
    costs = session_costs(os.path.abspath(args.driver), args.rounds, programs)
    base_cpu, base_peak = costs["minimal"]
    print(f"\n1. one session, {args.rounds} runs of each, alternated ({SESSION.encode()!r} for quorvane)")
    print(f"{'program':10} {'CPU ms':>8} {'ratio':>6} {'peak KiB':>9} {'+KiB':>6}")
    for name, (cpu, peak) in costs.items():
        print(f"{name:10} {cpu:8.2f} {cpu / base_cpu:6.2f} {peak:9.0f} {peak - base_peak:+6.0f}")
    cpu, peak = costs["quorvane"]
    print(f"targets: quorvane (the menu, three passes) ratio at most {CPU_RATIO_TARGET}, "
          f"at most {MEMORY_TARGET_KIB:+d} KiB; quorvane16 (quorvane 16, the route for scripts) "
          f"ratio at most {SCRIPT_CPU_RATIO_TARGET}, peak at most the menu's")
    failed |= cpu / base_cpu > CPU_RATIO_TARGET or peak - base_peak > MEMORY_TARGET_KIB
    script_cpu, script_peak = costs["quorvane16"]
    failed |= script_cpu / base_cpu > SCRIPT_CPU_RATIO_TARGET or script_peak > peak

    # 2. Long passwords against the kernel's rate.
    count = args.count
    blocks = max(1, count // 65536)
    dd_bytes = blocks * 65536
    dd = ["dd", "if=/dev/urandom", "of=/dev/null", "bs=64k", f"count={blocks}"]
    print(f"\n2. {count} characters to /dev/null, {args.pairs} pairs per mode alternated with dd, "
          f"both on CPU {args.cpu}; tr -dc once on a tenth")
    print(f"{'mode':8} {'quorvane M/s':>13} {'dd MB/s':>9} {'ratio':>7} {'target':>7} {'tr -dc M/s':>11}")
    for mode, (name, tr_set) in MODES.items():
        script = f"{mode}\n{count}\n4\n".encode()
        ours, kernel = [], []
        for _ in range(args.pairs):
            ours.append(count / timed([program], script, args.cpu))
            kernel.append(dd_bytes / timed(dd, cpu=args.cpu))
        tr_count = count // 10
        tr_rate = tr_count / timed(f"tr -dc '{tr_set}' </dev/urandom | head -c {tr_count}", cpu=args.cpu)
        ratio = statistics.median(ours) / statistics.median(kernel)
        failed |= ratio < RATE_TARGET
        print(f"{name:8} {statistics.median(ours) / 1e6:13.0f} {statistics.median(kernel) / 1e6:9.0f} "
              f"{ratio:7.2f} {RATE_TARGET:7.1f} {tr_rate / 1e6:11.1f}")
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
                           [("short", "3\n10\n4\n", [program]), ("long", f"3\n{count}\n4\n", [program])])
    short, long = memory["short"][1], memory["long"][1]
    print(f"\n3. peak memory: {short:.0f} KiB for 10 characters, {long:.0f} KiB for {count}: "
          f"{long - short:+.0f} KiB (target: within {MEMORY_TARGET_KIB})")
    failed |= long - short > MEMORY_TARGET_KIB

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
        failed |= ratio < SCRIPT_RATE_TARGET
        print(f"{name:8} {statistics.median(ours) / 1e6:13.2f} {statistics.median(theirs) / 1e6:11.2f} "
              f"{ratio:7.1f} {SCRIPT_RATE_TARGET:7.1f}")
    if shutil.which("pwgen"):
        pwgen_count = count // 10
        rate = pwgen_count / timed(["pwgen", "-s", "16", str(pwgen_count)], cpu=args.cpu)
        print(f"pwgen -s 16 {pwgen_count}, once: {rate / 1e3:.1f} thousand a second")

    # 5. Character policies: uniform over all four classes, and every class
    # required, each beside its reference in the same run.
    recipe = GRAPH_RECIPE.format(length=16, count=count)
    uniform = [program, "-c", "luds", "-n", str(count), "16"]
    each_class = [program, "-c", "luds", "-e", "-n", str(count), "16"]
    ours, theirs, checked, unchecked = [], [], [], []
    for _ in range(args.script_pairs):
        ours.append(count / timed(uniform, cpu=args.cpu))
        theirs.append(count / timed(recipe, cpu=args.cpu))
    for _ in range(args.script_pairs):
        checked.append(timed(each_class, cpu=args.cpu))
        unchecked.append(timed(uniform, cpu=args.cpu))
    rate_ratio = statistics.median(ours) / statistics.median(theirs)
    time_ratio = statistics.median(checked) / statistics.median(unchecked)
    failed |= rate_ratio < SCRIPT_RATE_TARGET or time_ratio > EACH_CLASS_TIME_TARGET
    print(f"\n5. {count} passwords of 16 characters to /dev/null, {args.script_pairs} pairs each, alternated, "
          f"on CPU {args.cpu}")
    print(f"-c luds: {statistics.median(ours) / 1e6:.2f} M/s, {recipe}: {statistics.median(theirs) / 1e6:.2f} M/s: "
          f"{rate_ratio:.1f} (target at least {SCRIPT_RATE_TARGET})")
    print(f"-c luds -e: {statistics.median(checked):.3f} s, -c luds: {statistics.median(unchecked):.3f} s: "
          f"{time_ratio:.2f} (target at most {EACH_CLASS_TIME_TARGET})")
    memory = session_costs(os.path.abspath(args.driver), max(1, args.pairs // 2),
                           [("few", "", [program, "-c", "luds", "-e", "-n", "10", "16"]),
                            ("many", "", each_class),
                            ("checked", "", [program, "-c", "luds", "-e", "65535"]),
                            ("long", "", [program, "-c", "luds", str(args.count)])])
    few = memory["few"][1]
    print(f"peak memory: {few:.0f} KiB for 10 passwords of 16 with -e; "
          + ", ".join(f"{memory[name][1] - few:+.0f} KiB for {what}"
                      for name, what in (("many", f"{count} of them"), ("checked", "one of 65535 with -e"),
                                         ("long", f"one of {args.count} without")))
          + f" (target: within {MEMORY_TARGET_KIB})")
    failed |= any(memory[name][1] - few > MEMORY_TARGET_KIB for name in ("many", "checked", "long"))
    return 1 if failed and not args.short else 0


if __name__ == "__main__":
    raise SystemExit(main())
