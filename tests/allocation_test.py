"""A pass never allocates: the built program's calls of malloc and its kin
(operator new among them), counted from its first pass on by a preloaded
library (tests/allocation_count_linux.cpp).

Usage: allocation_test.py PATH-TO-QUORVANE PATH-TO-ALLOCATION-COUNT-LIBRARY

Start-up allocates (the locale, the texts for the terminal, the streams, the
console, the standard output's sink) and is left out; every pass counts. The
library takes the first pass to begin at the first of two marks the program
makes itself: its first write to standard output, and its first request for
a key's 32 bytes from getrandom. Marks made by the program's own system
calls hold whatever its functions are named and wherever a pass fetches its
key, and the program counted is the one built and installed, not a copy of
its wiring. In a terminal a pass begins with a write (the title's save), so
the first pass counts whole. With pipes the first write is the first menu
prompt's flush, and what comes before it in the first pass (the banner, put
into the buffer) counts from the second pass on; in the route for scripts
the mark is the key of its one pass, which writes nothing until its buffer
is full. With words (-W) a list file is read, and the built-in list copied
without the words that hold the delimiter, before that key: a pass with
words allocates nothing once its list is loaded.
"""
import fcntl
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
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
        self.work = work.name
        self.log = os.path.join(work.name, "allocations")

    def environment(self, **more):
        if os.path.exists(self.log):
            os.remove(self.log)
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8", "LD_PRELOAD": ALLOCATION_COUNT,
                "QUORVANE_ALLOCATION_LOG": self.log, **more}

    def counted(self, arguments, stdin_bytes):
        """The program's output, run with pipes."""
        stdin = {"input": stdin_bytes} if stdin_bytes is not None else {"stdin": subprocess.DEVNULL}
        result = subprocess.run([PROGRAM] + arguments, capture_output=True, env=self.environment(), timeout=60,
                                **stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout

    def assert_no_allocation_in_a_pass(self):
        with open(self.log) as log:
            text = log.read()
        found = re.findall(r"^(before|after|marked) (\d+)$", text, re.M)
        self.assertEqual(sorted(name for name, _ in found), ["after", "before", "marked"], text)
        counts = {name: int(value) for name, value in found}
        # The library stands in the way of every malloc: libstdc++'s and
        # the program's own at start-up are seen.
        self.assertGreater(counts["before"], 0, "no allocation seen at all: the library is not in the way")
        self.assertEqual(counts["marked"], 1, "the first pass was never seen to begin")
        self.assertEqual(counts["after"], 0, "allocations in a pass:\n" + symbolized(text))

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
                self.assertRegex(self.counted(arguments, stdin_bytes), re.compile(output, re.S))
                self.assert_no_allocation_in_a_pass()

    def test_no_allocation_in_a_pass_with_words(self):
        # A list file of a few hundred words, one of them 40 bytes long;
        # and one of two long words, whose 4096 words for --bits=4096 make
        # lines longer than the 64 KiB buffer, the words' queue refilled
        # many times in each.
        words = [b"w%03d" % i for i in range(300)] + [b"x" * 40]
        listed = os.path.join(self.work, "words")
        with open(listed, "wb") as file:
            file.write(b"\n".join(words) + b"\n")
        two = os.path.join(self.work, "two")
        with open(two, "wb") as file:
            file.write(b"a" * 30 + b"\n" + b"b" * 30 + b"\n")
        word = rb"(?:w[0-9]{3}|x{40})"
        long_word = rb"(?:a{30}|b{30})"
        cases = [
            ("the built-in list, 1000 passphrases", ["-W", "-n", "1000", "6"],
             rb"\A(?:[a-z-]+(?: [a-z-]+){5}\n){1000}\Z"),
            ("the built-in list without the words that hold the delimiter", ["-W", "--delimiter=-", "-n", "1000", "7"],
             rb"\A(?:[a-z]+(?:-[a-z]+){6}\n){1000}\Z"),
            ("a list file, 1000 passphrases", ["-W", "-n", "1000", "--wordlist=" + listed, "5"],
             rb"\A(?:%s(?: %s){4}\n){1000}\Z" % (word, word)),
            ("a list file, no delimiter", ["-W", "-w", listed, "--delimiter=", "-n", "100", "3"],
             rb"\A(?:%s{3}\n){100}\Z" % word),
            ("passphrases longer than the buffer", ["-W", "-w", two, "--bits=4096", "-n", "2"],
             rb"\A(?:%s(?: %s){4095}\n){2}\Z" % (long_word, long_word)),
        ]
        for name, arguments, output in cases:
            with self.subTest(name):
                self.assertRegex(self.counted(arguments, None), re.compile(output, re.S))
                self.assert_no_allocation_in_a_pass()

    def test_the_menu_in_a_terminal_from_its_first_byte(self):
        # In a terminal a pass begins by saving the terminal's title, at
        # once: the count takes in the whole of the first pass too, and the
        # pause's wait for a key.
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        program = subprocess.Popen([PROGRAM], stdin=slave, stdout=slave, stderr=slave,
                                   env=self.environment(TERM="xterm"), start_new_session=True,
                                   preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        self.addCleanup(lambda: program.poll() is None and program.kill())
        shown = b""
        for prompt, answer in (("menu", b"1\n"), ("length", b"16\n"), ("pause", b"x"), ("menu", b"3\n"),
                               ("length", b"100000\n"), ("pause", b"x"), ("menu", b"4\n")):
            waited = shown.count(TEXTS[prompt].encode())
            deadline = time.monotonic() + 30
            while shown.count(TEXTS[prompt].encode()) == waited:
                ready = select.select([master], [], [], max(0.0, deadline - time.monotonic()))[0]
                self.assertTrue(ready, f"no {prompt} prompt after {shown[-200:]!r}")
                shown += os.read(master, 65536)
            os.write(master, answer)
        self.assertEqual(program.wait(timeout=30), 0)
        caption = re.escape(TEXTS["caption"].encode())
        passwords = caption + rb"[0-9]{16}\r\n.*" + caption + rb"[0-9A-Za-z]{100000}\r\n"
        self.assertRegex(shown, re.compile(passwords, re.S))
        self.assert_no_allocation_in_a_pass()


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
