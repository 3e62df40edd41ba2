"""The Windows program under Wine in a pseudo-terminal, where its standard
output is a console.

Usage: console_windows_test.py WINE-RUN PATH-TO-QUORVANE.EXE

With LANG=C.UTF-8 Wine's console shows code page 437, not 936, so the
program converts its texts to UTF-8 and writes them with WriteConsoleW.
Wine's console draws itself on the terminal: UTF-8, each line end as
CR CR LF, long lines wrapped at the terminal's width, and escape sequences
around every write (the cursor hidden and shown, lines erased, the window
title as OSC 0). The checks read the text left once those sequences and the
CRs are taken out, so they hold whatever Wine puts around it. The pause's
prompt is the command interpreter's own and its wording is not checked.
"""
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import ALPHABETS, TEXTS  # noqa: E402
import locked_memory  # noqa: E402

WINE_RUN = None
PROGRAM = None

# Wine starts slowly, a new prefix most of all (20 s and more): every wait
# is generous.
TIMEOUT = 90
ROWS, COLUMNS = 24, 80

# A console password long enough to fill the 64 KiB output buffer and go on
# past it; not a multiple of the width, so that its last line is short.
LONG = 70003

SCREEN = "\n".join([TEXTS["banner"], TEXTS["heading"], TEXTS["note"], "", TEXTS["menu"]])
ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07")


def readable(raw):
    """The text a person reads: no escape sequences, no CRs."""
    return ESCAPE.sub("", raw.decode("utf-8", errors="replace")).replace("\r", "")


class WineConsole:
    """The program under Wine with a pseudo-terminal on all three standard
    descriptors, read as it writes."""

    def __init__(self, arguments=(), locale="C.UTF-8", locales=None, folder=None):
        """`locale` the Unix locale Wine takes its code pages from, found in
        the folder `locales` if given."""
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE", "LOCPATH")}
        environment["LANG"] = locale
        if locales:
            environment["LOCPATH"] = locales
        self.process = subprocess.Popen([WINE_RUN, PROGRAM, *arguments], stdin=slave, stdout=slave, stderr=slave,
                                        env=environment, cwd=folder, start_new_session=True)
        os.close(slave)
        self.master = master
        self.raw = b""
        self.ended = False
        # Where the next expectation starts looking, in the readable text.
        self.position = 0

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        os.close(self.master)

    def _read(self, deadline):
        ready, _, _ = select.select([self.master], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            return
        try:
            data = os.read(self.master, 65536)
        except OSError:  # EIO: every process holding the terminal is gone
            data = b""
        if data:
            self.raw += data
        else:
            self.ended = True

    def text(self):
        return readable(self.raw)

    def expect(self, pattern, right_after=False):
        """Waits for pattern (a regular expression) after the last match, or
        right after it, and returns its match."""
        compiled = re.compile(pattern, re.S)
        find = compiled.match if right_after else compiled.search
        deadline = time.monotonic() + TIMEOUT
        while True:
            match = find(self.text(), self.position)
            if match:
                self.position = match.end()
                return match
            if self.ended or time.monotonic() > deadline:
                if self.process.poll() == 125:
                    raise unittest.SkipTest("Wine cannot start on this machine")
                raise AssertionError(f"no {pattern[:80]!r} in {self.text()[self.position:][-600:]!r} "
                                     f"(status {self.process.poll()})")
            self._read(deadline)

    def wait_until(self, ready, what):
        """Reads until ready(text) holds for the readable text, then waits
        for the program's end and returns its status. The output's end is no
        state to wait for: a process of Wine's own may hold the terminal
        open after the program."""
        deadline = time.monotonic() + TIMEOUT
        while not ready(self.text()):
            if self.ended or time.monotonic() > deadline:
                if self.process.poll() == 125:
                    raise unittest.SkipTest("Wine cannot start on this machine")
                raise AssertionError(f"no {what} in {self.text()[-600:]!r} (status {self.process.poll()})")
            self._read(deadline)
        return self.process.wait(timeout=TIMEOUT)

    def send(self, keys):
        # Wine's console puts the terminal in raw mode only when the program
        # first reads; keys typed before then go through the terminal's own
        # line editing (Enter arriving as LF, which Wine does not take for
        # Enter), so wait for the raw mode. On Linux the master end reads
        # the terminal's settings.
        deadline = time.monotonic() + TIMEOUT
        while termios.tcgetattr(self.master)[3] & termios.ICANON:
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError(f"the terminal never left line mode (status {self.process.poll()})")
            time.sleep(0.05)
        os.write(self.master, keys)

    def wait(self):
        deadline = time.monotonic() + TIMEOUT
        while not self.ended and time.monotonic() < deadline:
            self._read(deadline)
        return self.process.wait(timeout=TIMEOUT)


class ConsoleSessions(unittest.TestCase):
    def setUp(self):
        self.console = WineConsole()
        self.addCleanup(self.console.close)

    def menu(self):
        return self.console.expect(re.escape(SCREEN))

    def password_pass(self, mode, length):
        """One pass up to the pause's prompt; returns the password, read
        across the lines Wine wraps it in."""
        self.console.send(f"{mode}\r".encode())
        self.console.expect(re.escape(TEXTS["length"]))
        self.console.send(f"{length}\r".encode())
        self.console.expect(re.escape(TEXTS["caption"]))
        # Exactly `length` characters of the alphabet with only line ends
        # among them, then the password's own line end and the interpreter's
        # prompt: a character too many or too few breaks the match. The
        # caption goes out on its own before the password is drawn, and
        # Wine's console draws the line again from its start (CR, then the
        # caption) when the password continues it.
        alphabet = "[" + re.escape(ALPHABETS[mode]) + "]"
        caption_again = "(?:" + re.escape(TEXTS["caption"]) + ")*"
        match = self.console.expect(caption_again + r"((?:\n*" + alphabet + "){" + str(length) + r"})\n+\S",
                                    right_after=True)
        return match.group(1).replace("\n", "")

    def test_texts_password_pause_and_exit(self):
        self.menu()
        self.assertIn(b"\x1b]0;Quorvane2.0\x07", self.console.raw, "the title command did not reach the console")
        if not locked_memory.lock_refused_reason(1024):
            # The output buffer and its UTF-16 copy, not the CR LF copy too.
            kib = locked_memory.locked_kib(self.console.process.pid)
            self.assertGreaterEqual(kib, 64 + 128)
            self.assertLessEqual(kib, 60 * locked_memory.PAGE_KIB)
        self.assertRegex(self.password_pass(1, 12), r"^[0-9]{12}$")
        # One key, no Enter: the pause takes it. Had the pause not waited,
        # the key would begin the menu's next line and end the program.
        self.console.send(b"x")
        self.menu()
        self.assertRegex(self.password_pass(3, 5), r"^[0-9A-Za-z]{5}$")
        self.console.send(b" ")
        self.menu()
        self.console.send(b"4\r")
        self.assertEqual(self.console.wait(), 0)
        text = self.console.text()
        self.assertNotIn("\ufffd", text, "bytes that are not UTF-8 reached the terminal")
        self.assertEqual(text.count(SCREEN), 3)

    def test_long_passwords_cross_the_output_buffer(self):
        self.menu()
        for mode in (1, 3):
            password = self.password_pass(mode, LONG)
            self.assertEqual(len(password), LONG, mode)
            self.assertTrue(set(password) <= set(ALPHABETS[mode]), mode)
            self.console.send(b"x")
            self.menu()
        self.console.send(b"4\r")
        self.assertEqual(self.console.wait(), 0)
        self.assertNotIn("\ufffd", self.console.text())


# The code page of Wine's console follows the Unix locale: 936 for
# zh_CN.UTF-8, made by the test in a folder of its own, as the system may
# have no such locale.
CONSOLES = {"437": "C.UTF-8", "936": "zh_CN.UTF-8"}
# Words beyond ASCII (none wider than a column but the Chinese), each a line
# ending in CR LF.
WORDS = ["caf\u00e9", "na\u00efve", "\u043a\u043b\u044e\u0447", "\u5bc6\u7801"]
LIST_NAME = "w\u00f6rter.txt"
ARROW = "\u2192"


class ConsolesOfEachCodePage(unittest.TestCase):
    """The route for scripts writes its UTF-8 to a console of any code page
    as UTF-16, so that every character shows as itself; the menu keeps its
    GBK bytes for a console of code page 936."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.locales = os.path.join(cls.folder, "locales")
        os.makedirs(cls.locales)
        made = subprocess.run(["localedef", "--no-warnings=ascii", "-i", "zh_CN", "-f", "UTF-8",
                               os.path.join(cls.locales, "zh_CN.UTF-8")], capture_output=True)
        cls.locale_made = os.path.isdir(os.path.join(cls.locales, "zh_CN.UTF-8"))
        cls.locale_problem = made.stderr[-200:]
        with open(os.path.join(cls.folder, LIST_NAME), "wb") as file:
            file.write("".join(word + "\r\n" for word in WORDS).encode("utf-8"))
        # Two words of 15 two-byte characters; with a three-byte delimiter a
        # passphrase of 4096 words runs across three output buffers, cut
        # inside characters.
        cls.long_words = ["\u00e9" * 15, "\u0436" * 15]
        with open(os.path.join(cls.folder, "long.txt"), "wb") as file:
            file.write("".join(word + "\r\n" for word in cls.long_words).encode("utf-8"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def console(self, code_page, arguments=()):
        if code_page == "936" and not self.locale_made:
            self.skipTest(f"localedef cannot make zh_CN.UTF-8 here: {self.locale_problem!r}")
        console = WineConsole(arguments, CONSOLES[code_page], self.locales, self.folder)
        self.addCleanup(console.close)
        return console

    def test_passphrases_show_as_their_characters(self):
        word = "(?:" + "|".join(map(re.escape, WORDS)) + ")"
        for code_page in CONSOLES:
            with self.subTest(code_page=code_page):
                console = self.console(code_page, ["-W", "-n", "5", f"--delimiter={ARROW}",
                                                   f"--wordlist={LIST_NAME}", "3"])
                line = re.compile("^" + word + "(?:" + ARROW + word + "){2}$", re.M)
                status = console.wait_until(lambda text: len(line.findall(text)) >= 5, "five passphrases")
                self.assertEqual(status, 0)
                self.assertNotIn("\ufffd", console.text())
                self.assertEqual(len(line.findall(console.text())), 5)

    def test_a_passphrase_across_output_buffers(self):
        for code_page in CONSOLES:
            with self.subTest(code_page=code_page):
                console = self.console(code_page, ["-W", f"--delimiter={ARROW}", "--wordlist=long.txt", "4096"])
                # Whole once the last delimiter is followed by a whole word
                # and the line's end.
                last_word = re.compile(ARROW + "(?:" + "|".join("(?:\n*" + c + "){15}" for c in "\u00e9\u0436")
                                       + ")\n")
                status = console.wait_until(
                    lambda text: text.count(ARROW) >= 4095 and last_word.search(text, text.rfind(ARROW)),
                    "a whole passphrase of 4096 words")
                self.assertEqual(status, 0)
                text = console.text()
                self.assertNotIn("\ufffd", text)
                # Wine wraps the line at the terminal's width.
                runs = re.findall("[" + "".join(set("".join(self.long_words))) + ARROW + "]+", text.replace("\n", ""))
                self.assertTrue(runs, text[-300:])
                words = max(runs, key=len).split(ARROW)
                self.assertEqual(len(words), 4096)
                self.assertEqual(set(words), set(self.long_words))

    def test_the_menu_keeps_its_gbk_on_a_936_console(self):
        console = self.console("936")
        console.expect(re.escape(SCREEN))
        console.send(b"1\r")
        console.expect(re.escape(TEXTS["length"]))
        console.send(b"6\r")
        console.expect(re.escape(TEXTS["caption"]) + r"[0-9]{6}\n")
        console.send(b"x")
        console.expect(re.escape(SCREEN))
        console.send(b"4\r")
        self.assertEqual(console.process.wait(timeout=TIMEOUT), 0)
        self.assertNotIn("\ufffd", console.text())


if __name__ == "__main__":
    WINE_RUN = os.path.abspath(sys.argv.pop(1))
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
