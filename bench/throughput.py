#!/usr/bin/python3
"""Times the built program writing long passwords to /dev/null, beside the
kernel's random source read by dd and a common tr -dc recipe, in one run.

Usage: bench/throughput.py PATH-TO-QUORVANE [--count N] [--pairs P]

For each mode, the program and `dd if=/dev/urandom of=/dev/null bs=64k` for
the same number of bytes run alternately, P pairs; the medians give the
ratio of the program's characters per second to dd's bytes per second. The
tr -dc pipeline runs once per mode, on a tenth of the count, as a reference.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from peak_memory import peak_memory_kib  # noqa: E402

MODES = {1: ("digits", "0-9"), 2: ("letters", "A-Za-z"), 3: ("mixed", "A-Za-z0-9")}
TARGETS = {1: 1.0, 2: 1.0, 3: 0.8}


CPU = None


def timed(command, stdin_bytes=None, shell=False):
    start = time.perf_counter()
    subprocess.run(command, input=stdin_bytes, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, shell=shell, env={"LC_ALL": "C", "PATH": "/usr/bin:/bin"},
                   preexec_fn=lambda: os.sched_setaffinity(0, {CPU}))
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--count", type=int, default=100_000_000)
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--cpu", type=int, default=min(os.sched_getaffinity(0)))
    args = parser.parse_args()
    global CPU
    CPU = args.cpu
    count = args.count
    blocks = count // 65536
    dd = ["dd", "if=/dev/urandom", "of=/dev/null", "bs=64k", f"count={blocks}"]
    dd_bytes = blocks * 65536

    print(f"{count} characters per run, {args.pairs} pairs per mode, medians, on CPU {CPU}")
    print(f"{'mode':8} {'quorvane M/s':>13} {'dd MB/s':>9} {'ratio':>7} {'target':>7} {'tr -dc M/s':>11}")
    failed = False
    for mode, (name, tr_set) in MODES.items():
        script = f"{mode}\n{count}\n4\n".encode()
        ours, kernel = [], []
        for _ in range(args.pairs):
            ours.append(count / timed([args.program], script))
            kernel.append(dd_bytes / timed(dd))
        tr_count = count // 10
        tr_rate = tr_count / timed(f"tr -dc '{tr_set}' </dev/urandom | head -c {tr_count}", shell=True)
        ratio = statistics.median(ours) / statistics.median(kernel)
        failed |= ratio < TARGETS[mode]
        print(f"{name:8} {statistics.median(ours) / 1e6:13.0f} {statistics.median(kernel) / 1e6:9.0f} "
              f"{ratio:7.2f} {TARGETS[mode]:7.1f} {tr_rate / 1e6:11.1f}")
    short = peak_memory_kib([args.program], b"3\n10\n4\n")
    long = peak_memory_kib([args.program], f"3\n{count}\n4\n".encode())
    print(f"peak memory: {short} KiB for 10 characters, {long} KiB for {count}: "
          f"{long - short:+d} KiB (target: within 1024)")
    failed |= long - short > 1024
    return 1 if failed else 0


if __name__ == "__main__":
    raise SystemExit(main())
