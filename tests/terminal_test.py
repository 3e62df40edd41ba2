"""The built program in a pseudo-terminal: what only a terminal shows.

Usage: terminal_test.py PATH-TO-QUORVANE
"""
import os
import select
import signal
import subprocess
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import TEXTS  # noqa: E402

PROGRAM = None
TITLE = b"\x1b]0;Quorvane2.0\x07"
CLEAR = b"\x1b[H\x1b[2J\x1b[3J"
MENU = TEXTS["menu"].encode()
LENGTH = TEXTS["length"].encode()
PAUSE = TEXTS["pause"].encode()


class Terminal:
    """The program with a pseudo-terminal as its controlling terminal."""

    def __init__(self, term="xterm", controlling=True):
        self.master, self.slave = os.openpty()
        env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
        if term is not None:
            env["TERM"] = term
        if controlling:
            # A session of its own, as a login shell's job would have.
            options = {"start_new_session": True, "preexec_fn": self._take_terminal}
        else:
            # A process group of its own in this session, so that a stop
            # signal stops it (the kernel drops those of an orphaned group).
            options = {"process_group": 0}
        self.process = subprocess.Popen([PROGRAM], stdin=self.slave, stdout=self.slave, stderr=self.slave,
                                        env=env, **options)
        self.seen = b""
        self.cursor = 0

    def _take_terminal(self):
        import fcntl
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    def expect(self, marker, timeout=10):
        """Waits for marker after what earlier calls took; returns what came before it and it."""
        deadline = time.monotonic() + timeout
        while self.seen.find(marker, self.cursor) < 0:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"no {marker!r} in {self.seen[self.cursor:][-300:]!r}")
            ready, _, _ = select.select([self.master], [], [], remaining)
            if ready:
                try:
                    self.seen += os.read(self.master, 65536)
                except OSError:
                    raise AssertionError(f"terminal closed before {marker!r}: {self.seen[-300:]!r}")
        start = self.cursor
        self.cursor = self.seen.index(marker, self.cursor) + len(marker)
        return self.seen[start:self.cursor]

    def quiet_for(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        return not ready

    def send(self, data):
        os.write(self.master, data)

    def mode(self):
        return termios.tcgetattr(self.slave)[3]

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        os.close(self.master)
        os.close(self.slave)


class TerminalSessions(unittest.TestCase):
    def setUp(self):
        self.terminal = Terminal()
        self.addCleanup(self.terminal.close)

    def start_pause(self, mode=b"1", length=b"8"):
        t = self.terminal
        shown = t.expect(MENU)
        t.send(mode + b"\n")
        shown += t.expect(LENGTH)
        t.send(length + b"\n")
        return shown + t.expect(PAUSE)

    def test_title_and_clear_start_every_pass(self):
        t = self.terminal
        first = self.start_pause()
        self.assertTrue(first.startswith(TITLE + CLEAR + b"Quorvane2.0\r\n"), first[:80])
        t.send(b"x")
        second = t.expect(MENU)
        self.assertTrue(second.startswith(b"\r\n" + TITLE + CLEAR + b"Quorvane2.0\r\n"), second[:80])

    def test_pause_waits_for_one_key_without_echo(self):
        t = self.terminal
        shown = self.start_pause()
        self.assertRegex(shown, rb"\r\n[^\r\n]*[0-9]{8}\r\n" + PAUSE + rb"$")
        self.assertTrue(t.quiet_for(0.5), "the pause did not wait")
        lflag = t.mode()
        self.assertFalse(lflag & termios.ICANON)
        self.assertFalse(lflag & termios.ECHO)
        t.send(b"q")
        after = t.expect(MENU)
        self.assertTrue(after.startswith(b"\r\n" + TITLE), after[:40])
        self.assertNotIn(b"q", after)
        lflag = t.mode()
        self.assertTrue(lflag & termios.ICANON and lflag & termios.ECHO, "terminal not restored")
        t.send(b"4\n")
        self.assertEqual(t.process.wait(timeout=10), 0)

    def test_keys_that_send_several_bytes_leave_nothing_behind(self):
        keys = [("arrow up", b"\x1b[A"), ("F5", b"\x1b[15~"), ("F1", b"\x1bOP"), ("Home", b"\x1b[1~"),
                ("a character of an input method", "密".encode())]
        t = self.terminal
        t.expect(MENU)
        for name, key in keys:
            with self.subTest(name):
                t.send(b"1\n")
                t.expect(LENGTH)
                t.send(b"3\n")
                t.expect(PAUSE)
                t.send(key)
                # Were any of the key's bytes left, this menu read would
                # fail and the program would end instead of asking again.
                t.expect(MENU)
        t.send(b"1\n")
        t.expect(LENGTH)
        t.send(b"3\n")
        self.assertRegex(t.expect(PAUSE), rb"[0-9]{3}\r\n" + PAUSE)
        self.assertIsNone(t.process.poll())

    def test_signals_during_the_pause_restore_the_terminal(self):
        cases = [("Ctrl-C", signal.SIGINT, lambda t: t.send(b"\x03")),
                 ("SIGTERM", signal.SIGTERM, lambda t: t.process.send_signal(signal.SIGTERM)),
                 ("SIGHUP", signal.SIGHUP, lambda t: t.process.send_signal(signal.SIGHUP))]
        for name, number, deliver in cases:
            with self.subTest(name):
                t = Terminal()
                try:
                    original = termios.tcgetattr(t.slave)
                    self.terminal = t
                    self.start_pause()
                    self.assertFalse(t.mode() & termios.ICANON)
                    deliver(t)
                    self.assertEqual(t.process.wait(timeout=10), -number)
                    self.assertEqual(termios.tcgetattr(t.slave), original)
                finally:
                    t.close()

    def test_end_of_input_at_the_length_does_not_wait(self):
        t = self.terminal
        t.expect(MENU)
        t.send(b"2\n")
        t.expect(LENGTH)
        t.send(b"\x04")  # end of input on an empty line
        self.assertEqual(t.process.wait(timeout=10), 0)
        t.expect(PAUSE + b"\r\n")


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


class StopAndContinue(unittest.TestCase):
    def test_stop_restores_the_terminal_and_continue_resumes_the_wait(self):
        t = Terminal(controlling=False)
        self.addCleanup(t.close)
        original = termios.tcgetattr(t.slave)
        t.expect(MENU)
        t.send(b"1\n")
        t.expect(LENGTH)
        t.send(b"4\n")
        t.expect(PAUSE)
        self.assertFalse(t.mode() & termios.ICANON)
        t.process.send_signal(signal.SIGTSTP)
        deadline = time.monotonic() + 10
        while process_state(t.process.pid) != "T":
            self.assertLess(time.monotonic(), deadline, "not stopped")
            time.sleep(0.02)
        self.assertEqual(termios.tcgetattr(t.slave), original)
        t.process.send_signal(signal.SIGCONT)
        deadline = time.monotonic() + 10
        while t.mode() & termios.ICANON:
            self.assertLess(time.monotonic(), deadline, "pause mode not taken again")
            time.sleep(0.02)
        self.assertTrue(t.quiet_for(0.3), "continuing is not a key press")
        t.send(b"k")
        t.expect(MENU)
        t.send(b"4\n")
        self.assertEqual(t.process.wait(timeout=10), 0)


class HalfTerminals(unittest.TestCase):
    """One standard stream a terminal, the other a pipe: not interactive, so
    no escape sequences, and a pause that neither waits nor reads."""

    def test_output_to_a_terminal_input_from_a_pipe(self):
        master, slave = os.openpty()
        try:
            process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=slave, stderr=slave,
                                       env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "TERM": "xterm"})
            process.communicate(b"1\n3\n", timeout=10)
            self.assertEqual(process.returncode, 0)
            seen = b""
            while select.select([master], [], [], 0.2)[0]:
                seen += os.read(master, 65536)
            self.assertNotIn(b"\x1b", seen)
            self.assertRegex(seen, rb"[0-9]{3}\r\n" + PAUSE + rb"\r\n")
            self.assertEqual(seen.count(MENU), 2)
        finally:
            os.close(master)
            os.close(slave)

    def test_input_from_a_terminal_output_to_a_pipe(self):
        master, slave = os.openpty()
        try:
            process = subprocess.Popen([PROGRAM], stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "TERM": "xterm"})
            os.write(master, b"1\n3\n4\n")
            out, _ = process.communicate(timeout=10)
            self.assertEqual(process.returncode, 0)
            self.assertNotIn(b"\x1b", out)
            # The pause consumed nothing: the 4 after the length still ended it.
            self.assertRegex(out, rb"[0-9]{3}\n" + PAUSE + rb"\n")
            self.assertEqual(out.count(MENU), 2)
        finally:
            os.close(master)
            os.close(slave)


class DumbTerminals(unittest.TestCase):
    def test_no_escape_sequences_without_a_capable_term(self):
        for term in (None, "dumb", ""):
            with self.subTest(term=term):
                t = Terminal(term=term)
                try:
                    t.expect(MENU)
                    self.assertNotIn(b"\x1b", t.seen)
                    t.send(b"4\n")
                    self.assertEqual(t.process.wait(timeout=10), 0)
                finally:
                    t.close()


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
