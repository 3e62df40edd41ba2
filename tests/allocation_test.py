"""A pass never allocates: the built program's calls of malloc and its kin
(operator new among them), counted from its first pass on by a preloaded
library (tests/allocation_count_linux.cpp).

Usage: allocation_test.py PATH-TO-QUORVANE PATH-TO-ALLOCATION-COUNT-LIBRARY

Start-up allocates (the locale, the texts for the terminal, the streams, the
console, the standard output's sink) and is left out; every pass counts. The
library takes the first pass to begin at the first of two marks the program
makes itself: its first write to standard output, and its first request for
a key's 32 bytes from getrandom. In the menu that is the first menu prompt,
flushed before the choice is read; in the route for scripts it is the key
of its one pass, which writes nothing until its buffer is full. Marks made
by the program's own system calls hold whatever its functions are named and
wherever the key is fetched in a pass, and the program counted is the one
built and installed, not a copy of its wiring. Of the first pass the count
misses only what comes before the first prompt's flush (the title, the
clearing and the banner, put into the buffer); the second pass counts them
whole, so what goes unseen is only an allocation made once, in the first
pass, before its first byte is written.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import TEXTS  # noqa: E402

PROGRAM = None
ALLOCATION_COUNT = None


class PassesDoNotAllocate(unittest.TestCase):
    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime has its own allocator and must be loaded first")
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.log = os.path.join(work.name, "allocations")

    def counted(self, arguments, stdin_bytes):
        """The program's output and the library's log: its counts, and the
        stacks of the first allocations after the mark."""
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8",
                       "LD_PRELOAD": ALLOCATION_COUNT, "QUORVANE_ALLOCATION_LOG": self.log}
        if os.path.exists(self.log):
            os.remove(self.log)
        stdin = {"input": stdin_bytes} if stdin_bytes is not None else {"stdin": subprocess.DEVNULL}
        result = subprocess.run([PROGRAM] + arguments, capture_output=True, env=environment, timeout=60, **stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(self.log) as log:
            text = log.read()
        found = re.findall(r"^(before|after|marked) (\d+)$", text, re.M)
        self.assertEqual(sorted(name for name, _ in found), ["after", "before", "marked"], text)
        return result.stdout, {name: int(value) for name, value in found}, text

    def test_no_allocation_from_the_first_pass_on(self):
        caption = re.escape(TEXTS["caption"].encode())
        # (the run, its arguments, its input, what its output must hold:
        # the passes really ran, each to its end.) The long password and
        # the long lines go across the 64 KiB buffer's edges, so that its
        # writes come in the middle of a pass.
        cases = [
            ("the menu, two passes", [], b"1\n16\n3\n100000\n4\n",
             caption + rb"[0-9]{16}\n.*" + caption + rb"[0-9A-Za-z]{100000}\n"),
            ("the route for scripts, 1000 passwords", ["-l", "-n", "1000", "100"], None,
             rb"\A(?:[A-Za-z]{100}\n){1000}\Z"),
            ("the route for scripts, lines longer than the buffer", ["-n", "2", "70000"], None,
             rb"\A(?:[0-9A-Za-z]{70000}\n){2}\Z"),
        ]
        for name, arguments, stdin_bytes, output in cases:
            with self.subTest(name):
                written, counts, log = self.counted(arguments, stdin_bytes)
                self.assertRegex(written, re.compile(output, re.S))
                # The library stands in the way of every malloc: libstdc++'s
                # and the program's own at start-up are seen.
                self.assertGreater(counts["before"], 0, "no allocation seen at all: the library is not in the way")
                self.assertEqual(counts["marked"], 1, "the first pass was never seen to begin")
                self.assertEqual(counts["after"], 0, "allocations in a pass:\n" + symbolized(log))


def symbolized(log):
    """The log with the program's own frames named (addr2line), where it can."""
    if shutil.which("addr2line") is None:
        return log
    program = re.escape(os.path.basename(PROGRAM))

    def name(match):
        found = subprocess.run(["addr2line", "-f", "-C", "-e", PROGRAM, match.group(1)], capture_output=True,
                               text=True)
        return match.group(0) + "  " + found.stdout.split("\n")[0] if found.returncode == 0 else match.group(0)

    return re.sub(program + r"\(\+(0x[0-9a-f]+)\)\S*", name, log)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    ALLOCATION_COUNT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
