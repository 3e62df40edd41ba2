"""The built program's character policies (-c, -x, -B, -e, --symbols) and
strengths (-S, --bits), from outside.

Usage: policy_test.py PATH-TO-QUORVANE
"""
import collections
import itertools
import os
import subprocess
import sys
import unittest

PROGRAM = None
TRY = b"Try 'quorvane --help' for more information.\n"


def run(arguments):
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8"}
    return subprocess.run([PROGRAM] + arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=environment, timeout=120)


class Uniformity(unittest.TestCase):
    # -c ld less all but 1, a and b, every class required, LENGTH 4: two
    # more than the classes, where placing one of each class and shuffling
    # is no longer uniform. 3^4 - 2^4 - 1 = 64 passwords meet it.
    ARGUMENTS = ["-c", "ld", "-x", "cdefghijklmnopqrstuvwxyz023456789", "-e", "-n", "64000", "4"]
    # The 0.999 quantile of chi-square with 63 degrees of freedom.
    CHI_SQUARE_LIMIT = 103.4

    def test_every_password_of_the_policy_equally_often_and_no_other(self):
        meeting = {"".join(p) for p in itertools.product("1ab", repeat=4)
                   if "1" in p and ("a" in p or "b" in p)}
        self.assertEqual(len(meeting), 64)
        result = run(self.ARGUMENTS)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(len(result.stdout), 64000 * 5)
        self.assertTrue(result.stdout.endswith(b"\n"))
        counts = collections.Counter(result.stdout.decode("ascii").split("\n")[:-1])
        self.assertEqual(sum(counts.values()), 64000)
        self.assertEqual(set(counts) - meeting, set(), "passwords outside the policy were written")
        self.assertEqual(set(counts), meeting)
        expected = 64000 / 64
        chi_square = sum((counts[p] - expected) ** 2 / expected for p in meeting)
        self.assertLess(chi_square, self.CHI_SQUARE_LIMIT, sorted(counts.items(), key=lambda item: item[1]))

    def test_each_character_of_the_allowed_set_and_every_class_in_each_line(self):
        result = run(["-c", "luds", "-B", "-e", "-n", "20000", "8"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        lines = result.stdout.decode("ascii").split("\n")[:-1]
        self.assertEqual(len(lines), 20000)
        allowed = set(chr(c) for c in range(0x21, 0x7F)) - set("0Oo1lI|")
        self.assertEqual(len(allowed), 87)
        for line in lines:
            self.assertEqual(len(line), 8)
            self.assertTrue(any(c.islower() for c in line) and any(c.isupper() for c in line)
                            and any(c.isdigit() for c in line) and any(not c.isalnum() for c in line), line)
        self.assertEqual(set("".join(lines)), allowed)


class Strengths(unittest.TestCase):
    def test_printed_strengths(self):
        rows = [
            (["-c", "luds", "-e", "-S", "16"], b"104.59\n"),
            (["-S", "16"], b"87.99\n"),
            (["-S", "--bits=128"], b"131.99\n"),
            (["-S", "-c", "luds", "--bits=128"], b"131.09\n"),
            (["-S", "-d", "-B", "--bits=9"], b"9.00\n"),
            (["-S", "-n", "0", "0"], b"0.00\n"),
            # Where a double floors to .87 (strength_test.cpp has the figures' source).
            (["-S", "-l", "1963488629"], b"11192748566.86\n"),
            (["-S", "-c", "luds", "2147483647"], b"14075872371.78\n"),
        ]
        for arguments, expected in rows:
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, expected, b""))

    def test_bits_choose_the_length(self):
        for arguments, length in ((["--bits=128"], 24), (["-c", "luds", "--bits=128"], 20),
                                  (["-d", "--bits=128"], 39)):
            with self.subTest(arguments):
                result = run(arguments + ["-n", "3"])
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual([len(line) for line in result.stdout.split(b"\n")], [length] * 3 + [0])


class UsageErrors(unittest.TestCase):
    def test_a_policy_problem_is_one_line_status_64_and_nothing_written(self):
        rows = [
            (["-c", "lx", "8"], b"invalid CLASSES 'lx' for '-c': class letters are l, u, d and s"),
            (["-x", "\x7f", "8"], b"invalid CHARS '\\x7F' for '-x': printable ASCII only"),
            (["-e", "-c", "luds", "3"], b"LENGTH '3' is too short for '-e': each of the 4 classes needs a character"),
            (["-e", "65536"], b"LENGTH '65536' is too long for '-e': at most 65535"),
            (["--bits=4097"], b"BITS '4097' for '--bits' is out of range: 1 to 4096"),
            (["--symbols=!", "-c", "s", "5"], b"'--symbols' gives 1 character: a policy needs at least two"),
            (["-l", "-x", "abcdefghijklmnopqrstuvwxyz", "8"], b"'-x' leaves no lower-case letter of those '-l' chose"),
            (["-c", "ul", "-c", "d", "8"], b"option '-c' is given twice with different classes, 'ul' and 'd'"),
            (["--each-class", "-c", "lu", "1"],
             b"LENGTH '1' is too short for '--each-class': each of the 2 classes needs a character"),
            (["-c", "z", "-d", "5"], b"invalid CLASSES 'z' for '-c': class letters are l, u, d and s"),
            (["--=5"], b"unknown option '--=5'"),
        ]
        for arguments, message in rows:
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (64, b"", b"quorvane: " + message + b"\n" + TRY))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
