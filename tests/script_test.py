"""The built program's route for scripts (any argument), byte for byte.

Usage: script_test.py PATH-TO-QUORVANE PATH-TO-QUORVANE-FAILING-RANDOM PATH-TO-FAILING-CALLS VERSION

The second program is the same program with a random source that fails on
request (QUORVANE_TEST_RANDOM_FAILS); the library (failing_calls_linux.cpp),
loaded with LD_PRELOAD, refuses standard output's Nth write on request;
VERSION is project()'s.
"""
import collections
import math
import os
import re
import select
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import ALPHABETS  # noqa: E402

PROGRAM = None
FAILING_RANDOM_PROGRAM = None
FAILING_CALLS = None
VERSION = None
MANUAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "doc", "quorvane.1")
TRY = b"Try 'quorvane --help' for more information.\n"
MODES = {"-d": 1, "-l": 2, "-m": 3}
ATTRIBUTION = ("EFF Large Wordlist, \u00a9 2016 Electronic Frontier Foundation, https://www.eff.org/dice, CC BY 3.0 US, "
               "http://creativecommons.org/licenses/by/3.0/us/, dice numbers removed")


def run(arguments, program=None, env=None, stdin=subprocess.DEVNULL, **options):
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8", "TERM": "xterm"}
    environment.update(env or {})
    options.setdefault("stdout", subprocess.PIPE)
    return subprocess.run([program or PROGRAM] + arguments, stdin=stdin, stderr=subprocess.PIPE,
                          env=environment, timeout=120, **options)


def lines(output, count, length, mode):
    """The passwords of an output that must be exactly count lines of length characters."""
    found = output.split(b"\n")
    assert found[-1] == b"", f"the output does not end with a line end: {output[-40:]!r}"
    found = [line.decode("ascii") for line in found[:-1]]
    assert len(found) == count, (len(found), count)
    for line in found:
        assert len(line) == length, (len(line), length)
        assert set(line) <= set(ALPHABETS[mode]), line[:40]
    return found


class CommandLine(unittest.TestCase):
    def test_bad_arguments_through_the_program(self):
        cases = [
            (["-q", "16"], "unknown option '-q'"),
            (["--"], "missing LENGTH"),
            (["-d", "-l", "8"], "options '-d' and '-l' choose different modes"),
            (["-5"], "unknown option '-5'"),
            (["--", "-5"], "invalid LENGTH '-5': decimal digits only"),
            (["2147483648"], "LENGTH '2147483648' is out of range: at most 2147483647"),
            (["8", "9"], "extra operand '9'"),
            (["8", "--count"], "option '--count' needs a value"),
            ([""], "invalid LENGTH '': decimal digits only"),
        ]
        # Each problem on a line of its own, then the line pointing to --help.
        for arguments, problem in cases:
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual(result.returncode, 64)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, b"quorvane: " + problem.encode() + b"\n" + TRY)

    def test_options_after_the_length_whatever_posixly_correct_says(self):
        for env in ({}, {"POSIXLY_CORRECT": "1"}):
            with self.subTest(env):
                result = run(["12", "-d", "--count", "3"], env=env)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                lines(result.stdout, 3, 12, 1)

    def test_help_and_version(self):
        for arguments in (["--help"], ["-h"], ["-x", "16", "-h"], ["-dh", "5"]):
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertTrue(result.stdout.startswith(b"Usage: quorvane "), result.stdout[:40])
                self.assertTrue(result.stdout.isascii())
        help_text = run(["--help"]).stdout
        for arguments in (["--version"], ["-V"], ["-V", "--bogus"]):
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                first, licence, attribution, rest = result.stdout.split(b"\n")
                self.assertEqual(first, f"quorvane {VERSION}".encode())
                self.assertIn(b"License: ", licence)
                # The built-in word list's, as its licence asks, in UTF-8.
                self.assertEqual(attribution.decode(), ATTRIBUTION)
                self.assertEqual(rest, b"")
        # After "--", -h is an operand: no help.
        result = run(["--", "-h"])
        self.assertEqual(result.returncode, 64)
        self.assertNotEqual(result.stdout, help_text)

    def test_help_names_the_options_the_manual_names(self):
        help_text = run(["--help"]).stdout.decode()
        # "  -n, --count=COUNT" or, long only, "      --bits=N".
        in_help = set(re.findall(r"(?m)^  (?:(-\w), |    )(--\w[\w-]*)", help_text))
        with open(MANUAL, encoding="utf-8") as manual:
            page = manual.read()
        options = page.split(".SH OPTIONS", 1)[1].split("\n.SH ", 1)[0]
        # .BR \-d ", " \-\-digits or .BR \-\-bits =..., one option a paragraph.
        in_manual = {(short.replace("\\-", "-"), long.replace("\\-", "-"))
                     for short, long in re.findall(r'(?m)^\.BR (?:(\\-\w) ", " )?(\\-\\-\w(?:\w|\\-)*)', options)}
        self.assertGreaterEqual(len(in_help), 13, help_text)
        self.assertEqual(in_help, in_manual)
        # The synopses agree too.
        synopsis = page.split(".SH SYNOPSIS", 1)[1].split("\n.SH ", 1)[0]
        for short, long in in_help:
            self.assertIn(short.replace("-", "\\-"), synopsis)
            self.assertIn(long.replace("-", "\\-"), synopsis)


class Passwords(unittest.TestCase):
    def test_each_mode_gives_its_alphabet_and_length(self):
        for option, mode in [("-d", 1), ("--digits", 1), ("-l", 2), ("--letters", 2), ("-m", 3), (None, 3)]:
            for count, length in ((1000, 1), (1000, 16), (20, 500), (1, 100000)):
                with self.subTest(option=option, count=count, length=length):
                    result = run(([option] if option else []) + ["-n", str(count), str(length)])
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    found = lines(result.stdout, count, length, mode)
                    if length >= 16:
                        self.assertEqual(len(set(found)), count, "passwords repeat")

    def test_whole_at_the_edges_of_the_output_it_sizes_its_buffer_for(self):
        # A run's buffer is as large as all it writes, rounded up to 64
        # bytes, up to 64 KiB; a password checked for its classes must fit
        # it whole.
        for policy in ([], ["-c", "luds", "-e"]):
            for count, length in ((1, 4), (1, 62), (1, 63), (1, 64), (2, 31), (2, 32), (3, 21844), (3, 21845),
                                  (1, 65534), (1, 65535)):
                with self.subTest(policy=policy, count=count, length=length):
                    result = run(policy + ["-n", str(count), str(length)])
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    self.assertEqual(len(result.stdout), count * (length + 1))
                    self.assertEqual([len(line) for line in result.stdout.split(b"\n")], [length] * count + [0])

    def test_count_0_and_length_0(self):
        cases = [(["-n", "0", "16"], b""), (["--count=0", "0"], b""), (["0"], b"\n"), (["-n", "3", "0"], b"\n\n\n"),
                 (["-dn", "00", "5"], b"")]
        for arguments, expected in cases:
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, expected, b""))

    def test_a_terminal_gets_the_passwords_and_nothing_else(self):
        master, slave = os.openpty()
        process = subprocess.Popen([PROGRAM, "-l", "-n", "2", "30"], stdin=slave, stdout=slave, stderr=slave,
                                   env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "TERM": "xterm"})
        os.close(slave)
        self.assertEqual(process.wait(timeout=30), 0)
        seen = b""
        while select.select([master], [], [], 0.5)[0]:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
        os.close(master)
        # The terminal turns each line end into CR LF; no title, no clear.
        self.assertRegex(seen, rb"^[A-Za-z]{30}\r\n[A-Za-z]{30}\r\n$")

    def test_characters_fit_each_modes_distribution(self):
        # A mixed attempt is a digit (coin 0) or a letter draw (coin 1) whose
        # 0 starts the character again: a digit 53/1050, a letter 1/105.
        distributions = {
            "-d": {c: 1 / 10 for c in ALPHABETS[1]},
            "-l": {c: 1 / 52 for c in ALPHABETS[2]},
            "-m": {**{c: 53 / 1050 for c in ALPHABETS[1]}, **{c: 1 / 105 for c in ALPHABETS[2]}},
        }
        for option, probability in distributions.items():
            with self.subTest(option):
                result = run([option, "-n", "1000", "1000"])
                self.assertEqual(result.returncode, 0)
                counts = collections.Counter(result.stdout.replace(b"\n", b"").decode())
                self.assertLessEqual(set(counts), set(probability))
                total = sum(counts.values())
                self.assertEqual(total, 1_000_000)
                chi_square = sum((counts[c] - p * total) ** 2 / (p * total) for c, p in probability.items())
                # Exceeded by chance about once in 10^9 (Wilson-Hilferty, z = 6).
                df = len(probability) - 1
                bound = df * (1 - 2 / (9 * df) + 6 * math.sqrt(2 / (9 * df))) ** 3
                self.assertLess(chi_square, bound)


class Failures(unittest.TestCase):
    def test_a_full_device_is_a_write_error(self):
        for arguments in (["16"], ["-n", "100000", "16"], ["--help"], ["--version"]):
            with self.subTest(arguments), open("/dev/full", "wb") as full:
                result = run(arguments, stdout=full)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"quorvane: write error: No space left on device\n")

    def test_a_closed_output_is_a_write_error(self):
        result = run(["16"], stdout=None, pass_fds=(), preexec_fn=lambda: os.close(1))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"quorvane: write error: Bad file descriptor\n")

    def test_a_reader_that_goes_away_ends_it_at_once_by_sigpipe(self):
        started = time.monotonic()
        process = subprocess.Popen([PROGRAM, "-n", "100000000", "16"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env={"PATH": "/usr/bin:/bin"})
        self.assertRegex(process.stdout.readline(), rb"^[0-9A-Za-z]{16}\n$")
        process.stdout.close()
        self.assertEqual(process.wait(timeout=60), -signal.SIGPIPE)
        self.assertLess(time.monotonic() - started, 5, "it went on writing after the reader left")
        self.assertEqual(process.stderr.read(), b"")
        process.stderr.close()

    def test_a_failing_random_source_ends_with_status_2(self):
        cases = [("start", ["16"], b"quorvane: injected failure at the start of a pass\n"),
                 ("refill", ["-d", "-n", "3", "1000000"], b"quorvane: injected failure at a refill\n")]
        for when, arguments, message in cases:
            with self.subTest(when):
                result = run(arguments, program=FAILING_RANDOM_PROGRAM, env={"QUORVANE_TEST_RANDOM_FAILS": when})
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr, message)
                # Only whole buffers that were already full went out.
                self.assertEqual(len(result.stdout) % (64 * 1024), 0)
                self.assertLess(len(result.stdout), 1_000_000)
                self.assertRegex(result.stdout, rb"^[0-9]*$")
        result = run(["-n", "2", "16"], program=FAILING_RANDOM_PROGRAM)
        self.assertEqual(result.returncode, 0, "the test build fails only on request")
        lines(result.stdout, 2, 16, 3)


def whole_lines(output, length, block=64 * 1024):
    """The number of whole lines of length characters an output that failed
    holds: nothing follows its last line end but, when the line does not
    fit in a block, whole blocks of the next password."""
    found = output.split(b"\n")
    for number, line in enumerate(found[:-1]):
        assert len(line) == length, f"line {number} has {len(line)} characters, not {length}"
    rest = len(found[-1])
    if length < block:
        assert rest == 0, f"a line cut short at {rest} characters after {len(found) - 1} whole ones"
    else:
        assert rest % block == 0 and rest <= length, f"a long password cut short at {rest} characters"
    return len(found) - 1


class WholeLines(unittest.TestCase):
    """What a failure leaves on standard output: the blocks written before it,
    and they hold whole lines; only a password whose line does not fit in
    the 64 KiB buffer goes out in whole blocks of its own."""

    def test_a_write_refused_partway_leaves_whole_lines(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime must be the first library loaded")
        # Lines of 16 and their ends: 3855 to a block of 65535 bytes; lines
        # of 63 fill a block exactly, 1024 of them; and a password of 70000
        # goes out as a block of 65536, then the rest and its end of line.
        cases = [(["-d", "-n", "30000", "16"], 16, 3855), (["-c", "luds", "-n", "30000", "16"], 16, 3855),
                 (["-c", "luds", "-e", "-n", "30000", "16"], 16, 3855), (["-n", "3000", "63"], 63, 1024)]
        for arguments, length, per_block in cases:
            for refused in (2, 3):
                with self.subTest(arguments=arguments, refused=refused):
                    result = run(arguments, env={"LD_PRELOAD": FAILING_CALLS, "QUORVANE_FAILING_CALL": "write",
                                                 "QUORVANE_FAILING_WRITE": str(refused)})
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stderr, b"quorvane: write error: No space left on device\n")
                    self.assertEqual(whole_lines(result.stdout, length), (refused - 1) * per_block)
        for refused, written in ((1, 0), (2, 65536), (3, 70001)):
            with self.subTest(arguments="-n 3 70000", refused=refused):
                result = run(["-n", "3", "70000"], env={"LD_PRELOAD": FAILING_CALLS, "QUORVANE_FAILING_CALL": "write",
                                                        "QUORVANE_FAILING_WRITE": str(refused)})
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"quorvane: write error: No space left on device\n")
                whole_lines(result.stdout, 70000)
                self.assertEqual(len(result.stdout), written)

    def test_a_random_source_failing_late_leaves_whole_lines(self):
        # The twentieth read of random bytes fails, several blocks into the
        # output.
        result = run(["-d", "-n", "30000", "16"], program=FAILING_RANDOM_PROGRAM,
                     env={"QUORVANE_TEST_RANDOM_FAILS": "late-refill"})
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"quorvane: injected failure at a refill\n")
        count = whole_lines(result.stdout, 16)
        self.assertGreater(count, 0, "the failure came before any block was written")
        self.assertLess(count, 30000)
        self.assertEqual(count % 3855, 0, "not whole blocks of lines")
        self.assertRegex(result.stdout, rb"^[0-9\n]*$")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    FAILING_RANDOM_PROGRAM = os.path.abspath(sys.argv.pop(1))
    FAILING_CALLS = os.path.abspath(sys.argv.pop(1))
    VERSION = sys.argv.pop(1)
    unittest.main()
