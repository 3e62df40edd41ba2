"""The built program's passwords through two standard statistical batteries:
rng-tools5's rngtest (FIPS 140-2) and a chosen part of dieharder.

Usage: battery.py PATH-TO-QUORVANE PATH-TO-QUORVANE-RECOVER-BITS

For each mode, every test reads a fresh pass of the program, driven through
its menu with piped input: the program's standard output goes, after the
texts before the password, to quorvane_recover_bits (unbiased bits as
bytes; see tests/recover_bits.cpp for why they are unbiased), and its
output to the test's standard input. The password's length is chosen so
that the bits cover what the test reads, with room to spare.

The pass rule: a correct build fails the whole run with probability about
1e-6 at most. That chance is shared out: 1e-7 for each mode's rngtest, and
the rest split evenly over every p-value dieharder prints, each failing
only below the share's half or above one minus it.

Prints, per mode and test, the characters generated, the bytes given, the
bytes written before the test closed its input (what it consumed, up to the
pipe's capacity), the result (rngtest's block failures, dieharder's
p-values) and the time; exits 1 if any test fails.
"""
import math
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import TEXTS  # noqa: E402

PROGRAM, RECOVER = sys.argv[1:3] if len(sys.argv) == 3 else (None, None)

# Everything the program writes before the password in the C locale (GBK),
# from the start: the menu screen, the length prompt and the caption.
HEAD = (TEXTS["banner"] + "\n" + TEXTS["heading"] + "\n" + TEXTS["note"] + "\n\n" + TEXTS["menu"]
        + TEXTS["length"] + TEXTS["caption"]).encode("gbk")

# Bits a character gives on average in a correct build: 8 digits of 10 give
# 3 bits; 32 letters of 52 give 5; the mixed mode's character is a digit
# with probability 53/105.
BITS_PER_CHARACTER = {1: 0.8 * 3, 2: 32 / 52 * 5, 3: 53 / 105 * 0.8 * 3 + 52 / 105 * 32 / 52 * 5}
MODE_NAMES = {1: "digits", 2: "letters", 3: "mixed"}
MAX_LENGTH = 2**31 - 1

# rngtest: blocks of 20,000 bits. A correct source fails about one block in
# 1,250; the bound is worked out for one in 1,000, which only raises it.
RNGTEST_BLOCKS = 20_000
RNGTEST_BLOCK_FAILURE = 1 / 1000
RNGTEST_CHANCE = 1e-7

# dieharder tests: number, name, result lines, and the bytes each reads from
# standard input, rounded up from what it was seen to read; a figure too
# small shows as "Error: EOF" and fails the run. Tests whose data fit a few
# seconds each.
DIEHARDER_TESTS = [
    (0, "diehard_birthdays", 1, 56_000_000),
    (3, "diehard_rank_6x8", 1, 281_000_000),
    (4, "diehard_bitstream", 1, 146_000_000),
    (8, "diehard_count_1s_str", 1, 66_000_000),
    (15, "diehard_runs", 2, 81_000_000),
    (100, "sts_monobit", 1, 81_000_000),
]
DIEHARDER_CHANCE = 1e-6 - 3 * RNGTEST_CHANCE
P_VALUES = 3 * sum(lines for _, _, lines, _ in DIEHARDER_TESTS)
P_FLOOR = DIEHARDER_CHANCE / P_VALUES / 2

RESULT_LINE = re.compile(r"^\s*(\w+)\|\s*(\d+)\|\s*(\d+)\|\s*(\d+)\|\s*([0-9.]+)\|\s*(PASSED|WEAK|FAILED)\s*$")


def binomial_bound(n, p, chance):
    """The least b with P(X > b) <= chance for X ~ Binomial(n, p)."""
    tail = 1.0
    b = 0
    log_p, log_q = math.log(p), math.log1p(-p)
    while True:
        tail -= math.exp(math.lgamma(n + 1) - math.lgamma(b + 1) - math.lgamma(n - b + 1) + b * log_p
                         + (n - b) * log_q)
        if tail <= chance:
            return b
        b += 1


def length_for(mode, size):
    """A password long enough that its bits cover size bytes with room to
    spare: 2% more than the average plus a million characters, far beyond
    chance's reach at these lengths."""
    length = math.ceil(size * 8 / BITS_PER_CHARACTER[mode] * 1.02) + 1_000_000
    if length > MAX_LENGTH:
        raise SystemExit(f"battery: {size} bytes need more than one password of mode {mode}")
    return length


def read_exactly(fd, size):
    data = b""
    while len(data) < size:
        chunk = os.read(fd, size - len(data))
        if not chunk:
            break
        data += chunk
    return data


def run_test(mode, size, command, timeout=240):
    """One pass of the program into the recovery tool into the command.
    Returns the command's standard output and error, and the recovery's
    figures."""
    length = length_for(mode, size)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"}
    program = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env)
    program.stdin.write(f"{mode}\n{length}\n4\n".encode())
    program.stdin.close()
    head = read_exactly(program.stdout.fileno(), len(HEAD))
    if head != HEAD:
        program.kill()
        raise SystemExit(f"battery: the program wrote {head!r} before the password")
    recover = subprocess.Popen([RECOVER, str(mode), str(length)], stdin=program.stdout,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    program.stdout.close()
    test = subprocess.Popen(command, stdin=recover.stdout, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    recover.stdout.close()
    problems = []
    try:
        out, err = test.communicate(timeout=timeout)
        recover_err = recover.stderr.read().decode()
        recover.wait(timeout=timeout)
        program_err = program.stderr.read()
        program.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        for process in (program, recover, test):
            process.kill()
            process.wait()
        return "", "", length, None, [f"{command[0]} did not end within {timeout} s"]
    if program.returncode != 0 or program_err:
        problems.append(f"the program ended with {program.returncode}: {program_err!r}")
    figures = re.fullmatch(r"characters (\d+) bits (\d+) bytes-written (\d+) reader-closed (yes|no)\n",
                           recover_err)
    if recover.returncode != 0 or not figures:
        problems.append(f"the recovery tool ended with {recover.returncode}: {recover_err!r}")
        figures = None
    return out.decode(errors="replace"), err.decode(errors="replace"), length, figures, problems


def rngtest(mode):
    bound = binomial_bound(RNGTEST_BLOCKS, RNGTEST_BLOCK_FAILURE, RNGTEST_CHANCE)
    # rngtest reads 32 bits before the first block.
    size = RNGTEST_BLOCKS * 2500 + 4
    start = time.monotonic()
    _, err, length, figures, problems = run_test(mode, size, ["rngtest", "-c", str(RNGTEST_BLOCKS)])
    counts = {name: int(value) for name, value in re.findall(r"FIPS 140-2 (successes|failures): (\d+)", err)}
    if set(counts) != {"successes", "failures"} or counts["successes"] + counts["failures"] != RNGTEST_BLOCKS:
        problems.append(f"rngtest did not test {RNGTEST_BLOCKS} blocks: {err!r}")
    elif counts["failures"] > bound:
        problems.append(f"rngtest: {counts['failures']} blocks failed, more than {bound}")
    report("rngtest", mode, length, figures, time.monotonic() - start,
           f"{counts.get('failures')} of {RNGTEST_BLOCKS} blocks failed (bound {bound})")
    return problems


def dieharder(mode, number, name, lines, size):
    start = time.monotonic()
    out, err, length, figures, problems = run_test(mode, size, ["dieharder", "-g", "200", "-d", str(number)])
    for word in ("EOF", "rewound"):
        if word in out or word in err:
            problems.append(f"dieharder {name}: '{word}' in its output: it ran short of data")
    results = [RESULT_LINE.match(line) for line in out.splitlines()]
    results = [result for result in results if result]
    if len(results) != lines or any(result.group(1) != name for result in results):
        problems.append(f"dieharder {name}: {len(results)} result lines, not {lines}: {out!r} {err!r}")
    p_values = [float(result.group(5)) for result in results]
    for p in p_values:
        if not P_FLOOR <= p <= 1 - P_FLOOR:
            problems.append(f"dieharder {name}: p-value {p}")
    report(name, mode, length, figures, time.monotonic() - start,
           "p " + ", ".join(f"{p:.8f}" for p in p_values))
    return problems


def report(test, mode, length, figures, seconds, result):
    if figures:
        given = int(figures.group(2)) // 8
        consumed = (f"closed after {int(figures.group(3)):,}" if figures.group(4) == "yes"
                    else "read to the end")
    else:
        given, consumed = 0, "?"
    print(f"{MODE_NAMES[mode]:8} {test:21} {length:>13,} characters {given:>13,} bytes given, {consumed:>24}"
          f"  {seconds:5.1f} s  {result}", flush=True)


def main():
    if PROGRAM is None:
        raise SystemExit(__doc__)
    start = time.monotonic()
    print(f"dieharder p-values fail outside [{P_FLOOR:.2e}, 1 - {P_FLOOR:.2e}]")
    problems = []
    for mode in (1, 2, 3):
        found = rngtest(mode)
        for test in DIEHARDER_TESTS:
            found += dieharder(mode, *test)
        problems += [f"{MODE_NAMES[mode]}: {problem}" for problem in found]
    print(f"the batteries took {time.monotonic() - start:.0f} s")
    for problem in problems:
        print("FAILED:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
