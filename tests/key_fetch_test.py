"""When the built program asks the kernel for a key: once for each password
of at least one character in the menu, once for a whole run of the route
for scripts, and never where nothing is drawn.

Usage: key_fetch_test.py PATH-TO-QUORVANE PATH-TO-GETRANDOM-LOG-LIBRARY

The library is preloaded and logs every getrandom call that delivers bytes
(tests/getrandom_log.cpp). A key is 32 bytes; libsodium's own calls at its
set-up ask for 16, and the C library's allocator asks the kernel without
the preload seeing it.
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
GETRANDOM_LOG = None
KEY_SIZE = 32


def key_fetches(arguments, stdin_bytes):
    """The program's exit status and how many 32-byte reads it made."""
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "getrandom")
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C",
                       "LD_PRELOAD": GETRANDOM_LOG, "QUORVANE_GETRANDOM_LOG": log}
        result = subprocess.run([PROGRAM] + arguments, input=stdin_bytes, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=environment, timeout=60)
        sizes = []
        if os.path.exists(log):
            with open(log, "rb") as entries:
                data = entries.read()
            at = 0
            while at < len(data):
                (size,) = struct.unpack_from("=Q", data, at)
                sizes.append(size)
                at += 8 + size
        return result.returncode, result.stderr, sizes.count(KEY_SIZE)


class KeyFetches(unittest.TestCase):
    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime must be loaded before any preloaded library")

    def test_a_key_only_when_a_character_is_drawn(self):
        rows = [
            ("empty password", [], b"1\n0\n4\n", 0),
            ("negative length", [], b"3\n-5\n4\n", 0),
            ("no number for the length", [], b"2\nabc\n4\n", 0),
            ("input ends at the length", [], b"3\n", 0),
            ("menu left", [], b"4\n", 0),
            ("one password", [], b"1\n5\n4\n", 1),
            ("a key each password", [], b"1\n5\n2\n0\n3\n7\n4\n", 2),
            ("no lines", ["-n", "0", "16"], None, 0),
            ("empty lines", ["-n", "5", "0"], None, 0),
            ("help", ["--help"], None, 0),
            ("one run, one key", ["-n", "1000", "16"], None, 1),
            ("a policy's run with rejections, one key", ["-c", "luds", "-e", "-n", "1000", "16"], None, 1),
            ("a strength, none", ["-S", "-c", "luds", "-e", "-n", "1000", "16"], None, 0),
            ("a strength by --bits, none", ["-S", "--bits=128"], None, 0),
        ]
        for name, arguments, stdin_bytes, expected in rows:
            with self.subTest(name):
                status, errors, keys = key_fetches(arguments, stdin_bytes)
                self.assertEqual((status, errors), (0, b""))
                self.assertEqual(keys, expected)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    GETRANDOM_LOG = os.path.abspath(sys.argv.pop(1))
    unittest.main()
