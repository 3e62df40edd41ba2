"""The built program when the kernel's getrandom fails: every call it makes
in a run, failed in turn, in every way the kernel can fail it.

Usage: getrandom_failure_test.py PATH-TO-QUORVANE PATH-TO-GETRANDOM-LIBRARY

The library is preloaded (tests/getrandom_log.cpp): it logs the calls of a
clean run, so that the test knows how many there are, and fails the N-th
call on request. An error (EIO, or ENOSYS as a kernel without the call
gives on the first) ends the program with status 2 and one line on
standard error, never by a signal, and nothing of a password goes out after
its caption. A short read or an interrupted call is asked again: the whole
output, status 0.
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import TEXTS  # noqa: E402

PROGRAM = None
GETRANDOM_LIBRARY = None
LENGTH = TEXTS["length"].encode()
CAPTION = TEXTS["caption"].encode()
PAUSE = TEXTS["pause"].encode()

# The two routes, each with its input and a check of its whole output.
ROUTES = {
    "the route for scripts": (["-n", "3", "16"], None,
                              lambda out: re.fullmatch(rb"([0-9A-Za-z]{16}\n){3}", out) is not None),
    "the menu, two passes": ([], b"1\n5\n3\n7\n4\n",
                             lambda out: re.findall(re.escape(CAPTION) + rb"([0-9A-Za-z]*)\n" + re.escape(PAUSE), out)
                             and [len(p) for p in re.findall(re.escape(CAPTION) + rb"([0-9A-Za-z]*)\n", out)] == [5, 7]),
}


def run(arguments, stdin_bytes, env):
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8",
                   "LD_PRELOAD": GETRANDOM_LIBRARY}
    environment.update(env)
    return subprocess.run([PROGRAM] + arguments, input=stdin_bytes, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=environment, timeout=60)


def calls_in_a_clean_run(arguments, stdin_bytes):
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "getrandom")
        result = run(arguments, stdin_bytes, {"QUORVANE_GETRANDOM_LOG": log})
        assert result.returncode == 0, result
        with open(log, "rb") as entries:
            data = entries.read()
    calls, at = 0, 0
    while at < len(data):
        calls += 1
        at += 8 + int.from_bytes(data[at:at + 8], sys.byteorder)
    return calls


class FailingGetrandom(unittest.TestCase):
    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime must be loaded before any preloaded library")

    def test_every_call_failed_in_every_way(self):
        for route, (arguments, stdin_bytes, whole) in ROUTES.items():
            calls = calls_in_a_clean_run(arguments, stdin_bytes)
            self.assertGreaterEqual(calls, 2, "the key and libsodium's own draw")
            for call in range(1, calls + 1):
                ways = ["eio", "eio-on", "eintr", "eintr-on", "short", "short-on"] + (["enosys-on"] if call == 1 else [])
                for how in ways:
                    with self.subTest(route=route, call=call, how=how):
                        result = run(arguments, stdin_bytes, {"QUORVANE_GETRANDOM_FAILS": f"{call} {how}"})
                        if how.startswith(("eintr", "short")):
                            self.assertEqual((result.returncode, result.stderr), (0, b""))
                            self.assertTrue(whole(result.stdout), result.stdout[-200:])
                            continue
                        self.assertEqual(result.returncode, 2, result.stderr)
                        self.assertRegex(result.stderr, rb"^quorvane: cannot read the system's random source: [^\n]+\n$")
                        if arguments:
                            self.assertEqual(result.stdout, b"")
                        else:
                            self.assertTrue(result.stdout.endswith((LENGTH, CAPTION)),
                                            f"something after the caption: {result.stdout[-40:]!r}")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    GETRANDOM_LIBRARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
