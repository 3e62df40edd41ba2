"""The built program in a pseudo-terminal: what only a terminal shows.

Usage: terminal_test.py PATH-TO-QUORVANE PATH-TO-FAILING-CALLS-LIBRARY
"""
import itertools
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import TEXTS  # noqa: E402
import terminal  # noqa: E402
from terminal import CLEAR, LENGTH, MENU, PAUSE, RESTORE_TITLE, SAVE_TITLE, TITLE, process_state  # noqa: E402

PROGRAM = None
FAILING_CALLS = None


class Terminal(terminal.Terminal):
    """The program, or command, on a pseudo-terminal."""

    def __init__(self, command=None, **options):
        super().__init__(command or [PROGRAM], **options)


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
        self.assertTrue(first.startswith(SAVE_TITLE + TITLE + CLEAR + b"Quorvane2.0\r\n"), first[:80])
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

    def test_the_terminals_title_comes_back_at_the_end(self):
        cases = [("the menu left", lambda t: t.send(b"4\n"), 0),
                 ("Ctrl-C at the menu", lambda t: t.send(b"\x03"), -signal.SIGINT),
                 ("end of input", lambda t: t.send(b"\x04"), 0)]
        for name, leave, status in cases:
            with self.subTest(name):
                t = Terminal()
                try:
                    t.expect(MENU)
                    leave(t)
                    self.assertEqual(t.process.wait(timeout=10), status)
                    rest = t.expect(RESTORE_TITLE)
                    self.assertEqual(rest.count(RESTORE_TITLE), 1)
                    self.assertEqual(t.seen.count(SAVE_TITLE), 1)
                    self.assertTrue(t.quiet_for(0.1))
                finally:
                    t.close()

    def test_keys_typed_ahead_of_the_pause_stay_for_the_menu(self):
        # A key, then 4 and Enter a moment later (or at once, as a paste
        # does): the pause takes the key, the menu the 4.
        for delay, after in ((0, b"4\n"), (0.01, b"4\n"), (0.02, b"4\n"), (0, b"\n" * 200 + b"4\n")):
            with self.subTest(delay=delay, after=after[:4]):
                t = Terminal()
                try:
                    self.terminal = t
                    self.start_pause()
                    t.send(b"k")
                    time.sleep(delay)
                    t.send(after)
                    self.assertEqual(t.process.wait(timeout=10), 0)
                finally:
                    t.close()

    def test_answers_and_keys_typed_ahead_for_three_passes_each_go_where_meant(self):
        # Each letter is meant for a pause, each number for the menu; typed
        # all at once at the menu, or during the first pause.
        caption = re.escape(TEXTS["caption"].encode())
        for name, before_pause, during_pause in (
                ("at the menu", b"1\n5\nx2\n6\ny3\n7\nz4\n", b""),
                ("during the first pause", b"1\n5\n", b"x2\n6\ny3\n7\nz4\n")):
            with self.subTest(name):
                t = Terminal()
                try:
                    t.expect(MENU)
                    t.send(before_pause)
                    if during_pause:
                        t.expect(PAUSE)
                        t.send(during_pause)
                    self.assertEqual(t.process.wait(timeout=10), 0)
                    while not t.quiet_for(0.1):
                        t.seen += os.read(t.master, 65536)
                    passwords = re.findall(caption + rb"([0-9A-Za-z]*)\r\n" + re.escape(PAUSE), t.seen)
                    self.assertEqual([len(password) for password in passwords], [5, 6, 7])
                finally:
                    t.close()

    def test_a_key_typed_while_the_password_is_written_ends_the_pause(self):
        t = self.terminal
        t.expect(MENU)
        t.send(b"1\n300000\n")
        t.expect(LENGTH)
        t.send(b"k")
        t.expect(PAUSE)
        # The key was already there: the pause ends at once.
        t.expect(MENU, timeout=5)
        t.send(b"4\n")
        self.assertEqual(t.process.wait(timeout=10), 0)

    def test_end_of_input_at_the_length_does_not_wait(self):
        t = self.terminal
        t.expect(MENU)
        t.send(b"2\n")
        t.expect(LENGTH)
        t.send(b"\x04")  # end of input on an empty line
        self.assertEqual(t.process.wait(timeout=10), 0)
        t.expect(PAUSE + b"\r\n")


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
        # Stopped, the terminal shows its own title; continued, the program's.
        self.assertEqual(t.expect(RESTORE_TITLE), RESTORE_TITLE)
        t.process.send_signal(signal.SIGCONT)
        deadline = time.monotonic() + 10
        while t.mode() & termios.ICANON:
            self.assertLess(time.monotonic(), deadline, "pause mode not taken again")
            time.sleep(0.02)
        self.assertEqual(t.expect(TITLE), SAVE_TITLE + TITLE)
        self.assertTrue(t.quiet_for(0.3), "continuing is not a key press")
        t.send(b"k")
        t.expect(MENU)
        t.send(b"4\n")
        self.assertEqual(t.process.wait(timeout=10), 0)


class HalfTerminals(unittest.TestCase):
    """One standard stream a terminal, the other a pipe: not interactive, so
    no escape sequences, and a pause that neither waits nor reads."""

    # (name, standard input a terminal, standard output a terminal)
    CASES = [
        ("output to a terminal, input from a pipe", False, True),
        ("input from a terminal, output to a pipe", True, False),
    ]
    # Two passes, then 4: had a pause read anything, the answers after it
    # would be out of step.
    INPUT = b"1\n3\n2\n2\n4\n"

    def test_no_escapes_and_a_pause_that_reads_nothing(self):
        for name, input_terminal, output_terminal in self.CASES:
            with self.subTest(name):
                master, slave = os.openpty()
                process = subprocess.Popen(
                    [PROGRAM], stdin=slave if input_terminal else subprocess.PIPE,
                    stdout=slave if output_terminal else subprocess.PIPE, stderr=subprocess.PIPE,
                    env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "TERM": "xterm"})
                try:
                    if input_terminal:
                        os.write(master, self.INPUT)
                        out, errors = process.communicate(timeout=10)
                    else:
                        out, errors = process.communicate(self.INPUT, timeout=10)
                    self.assertEqual(process.returncode, 0, errors)
                    if output_terminal:
                        out = b""
                        while select.select([master], [], [], 0.2)[0]:
                            out += os.read(master, 65536)
                    # A terminal's output ends its lines with CR LF.
                    end = b"\r\n" if output_terminal else b"\n"
                    self.assertNotIn(b"\x1b", out)
                    self.assertRegex(out, rb"[0-9]{3}" + end + PAUSE + end)
                    self.assertRegex(out, rb"[A-Za-z]{2}" + end + PAUSE + end)
                    self.assertEqual(out.count(MENU), 3)
                    self.assertTrue(out.endswith(MENU), out[-100:])
                finally:
                    if process.poll() is None:
                        process.kill()
                    process.communicate()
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



# What ends the menu's prompt and the pause's in the UTF-8 and GBK texts.
MENU_END = b"  4."
PAUSE_END = b". . ."


class KeysWholeOrInPieces(unittest.TestCase):
    """Keys at the pause, as one write or a byte at a time 10 ms apart (as a
    remote connection may deliver them), each followed by 1 and Enter, which
    must reach the menu: a byte of the key left behind would spoil the
    answer, a byte of the answer taken with the key would leave the menu
    waiting. What each key is lies in the key table
    (tests/key_grammar_posix_test.cpp); here, that the console reads a key
    as the locale the program set has it, and waits for the rest."""

    # Keys by locale: a name, the key's bytes, and whether the answer must
    # wait for the key to be over (an ESC alone takes what follows at once,
    # as Alt with it).
    KEYS = {
        "C.UTF-8": [("a character of three bytes", "密".encode(), False), ("a lone Escape", b"\x1b", True)],
        # In UTF-8 the first byte would start a character the second does
        # not continue: the GBK locale's own measure takes both.
        "zh_CN.GBK": [("a character of two bytes", "密".encode("gbk"), False)],
    }

    @classmethod
    def setUpClass(cls):
        cls.locales = tempfile.mkdtemp()
        subprocess.run(["localedef", "--no-warnings=ascii", "-i", "zh_CN", "-f", "GBK",
                        os.path.join(cls.locales, "zh_CN.GBK")], capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locales)

    def test_a_key_ends_one_pause_and_leaves_the_answer(self):
        for locale, keys in self.KEYS.items():
            with self.subTest(locale=locale):
                env = {"LC_ALL": locale}
                if locale != "C.UTF-8":
                    if not os.path.isdir(os.path.join(self.locales, locale)):
                        self.skipTest(f"localedef cannot make {locale} here")
                    env["LOCPATH"] = self.locales
                t = Terminal(env=env)
                try:
                    t.expect(MENU_END)
                    t.send(b"1\n3\n")
                    t.expect(PAUSE_END)
                    for name, key, wait in keys:
                        for pieces in ([key], [bytes([byte]) for byte in key]):
                            with self.subTest(locale=locale, key=name, pieces=len(pieces)):
                                for piece in pieces[:-1]:
                                    t.send(piece)
                                    time.sleep(0.01)
                                if wait:
                                    # The pause ends once the program has
                                    # waited for the rest of the key in
                                    # vain; what is typed before it ends
                                    # would be taken into the key.
                                    t.send(pieces[-1])
                                    t.expect(MENU_END)
                                    t.send(b"1\n")
                                else:
                                    t.send(pieces[-1] + b"1\n")
                                    t.expect(MENU_END)
                                t.send(b"3\n")
                                shown = t.expect(PAUSE_END)
                                self.assertRegex(shown, rb"[0-9]{3}\r\n[^\r\n]*" + re.escape(PAUSE_END) + b"$")
                    t.send(b"k4\n")
                    self.assertEqual(t.process.wait(timeout=10), 0)
                finally:
                    t.close()


class JobControl(unittest.TestCase):
    """quorvane as a job of an interactive shell on its controlling terminal."""

    PROMPT = b"<quorvane-test-prompt>"

    def command(self, t, line):
        t.send(line + b"\n")
        return t.expect(self.PROMPT)

    def shell_mode(self, t):
        return re.search(rb"[\r\n]([0-9a-f]+(?::[0-9a-f]+){10,})\r\n", self.command(t, b"stty -g")).group(1)

    def shell_with_the_program_at_the_pause(self):
        """An interactive shell whose job is the program at its pause; the
        shell's terminal mode before the job started."""
        t = Terminal(command=["bash", "--norc", "--noprofile", "-i"], env={"PS1": self.PROMPT.decode()})
        self.addCleanup(t.close)
        t.expect(self.PROMPT)
        mode = self.shell_mode(t)
        t.send(PROGRAM.encode() + b"\n")
        t.expect(MENU)
        t.send(b"1\n5\n")
        t.expect(PAUSE)
        return t, mode

    def test_a_job_sent_to_the_background_at_the_pause_takes_its_mode_again_in_the_foreground(self):
        t, mode = self.shell_with_the_program_at_the_pause()
        t.send(b"\x1a")
        t.expect(self.PROMPT)
        # In the background the pause's read stops the job (SIGTTIN); the
        # terminal stays the shell's.
        self.command(t, b"bg")
        # The job runs until its read; the shell shows the stop once it
        # has reaped it.
        jobs = b""
        deadline = time.monotonic() + 30
        while b"Stopped" not in jobs:
            self.assertLess(time.monotonic(), deadline, f"the job is not stopped: {jobs!r}")
            jobs = self.command(t, b"jobs -l")
        self.assertEqual(self.shell_mode(t), mode, "the shell's terminal mode changed")
        t.send(b"fg\n")
        t.expect(TITLE)
        # A key typed before the pause's mode is back would wait in the
        # line the terminal edits.
        terminal.wait_until(lambda: not t.mode() & termios.ICANON, 30, "pause mode not taken again")
        t.send(b"k")
        t.expect(MENU)
        t.send(b"4\n")
        t.expect(self.PROMPT)
        self.assertEqual(self.shell_mode(t), mode, "the shell's terminal mode changed")
        t.send(b"exit\n")
        t.process.wait(timeout=10)


class RestoresAtEveryEnd(unittest.TestCase):
    def test_a_storm_of_signals_after_the_end_restores_the_title_once(self):
        for run in range(30):
            with self.subTest(run=run):
                t = Terminal()
                try:
                    t.expect(MENU)
                    t.send(b"4\n")
                    # Two signals in turn, so that a handler may arrive
                    # inside the other's.
                    storm = itertools.cycle((signal.SIGUSR2, signal.SIGUSR1))
                    while t.process.poll() is None:
                        try:
                            os.kill(t.process.pid, next(storm))
                        except ProcessLookupError:
                            break
                    self.assertIn(t.process.wait(timeout=10), (0, -signal.SIGUSR2, -signal.SIGUSR1))
                    while not t.quiet_for(0.1):
                        t.seen += os.read(t.master, 65536)
                    self.assertEqual(t.seen.count(SAVE_TITLE), 1)
                    self.assertEqual(t.seen.count(RESTORE_TITLE), 1)
                finally:
                    t.close()

    def test_a_stop_at_the_menu_restores_the_title_and_a_continue_sets_it_again(self):
        t = Terminal(controlling=False)
        self.addCleanup(t.close)
        t.expect(MENU)
        t.process.send_signal(signal.SIGTSTP)
        self.assertEqual(t.expect(RESTORE_TITLE), RESTORE_TITLE)
        # Continued once stopped, as a shell does: a continue sent before
        # the stop is dropped by it.
        deadline = time.monotonic() + 10
        while process_state(t.process.pid) != "T":
            self.assertLess(time.monotonic(), deadline, "not stopped")
            time.sleep(0.02)
        t.process.send_signal(signal.SIGCONT)
        self.assertEqual(t.expect(TITLE), SAVE_TITLE + TITLE)
        t.send(b"4\n")
        self.assertEqual(t.process.wait(timeout=10), 0)
        self.assertEqual(t.expect(RESTORE_TITLE), b"4\r\n" + RESTORE_TITLE)
        self.assertTrue(t.quiet_for(0.1))


class UnprivilegedUser(unittest.TestCase):
    """A user who may not open the terminal anew (after su or sudo -u): the
    program's own descriptor serves."""

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("a terminal owned by another user needs root")
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        os.chmod(self.folder, 0o755)
        self.program = os.path.join(self.folder, "quorvane")
        shutil.copy(PROGRAM, self.program)
        os.chmod(self.program, 0o755)

    def test_a_signal_restores_the_terminal_the_user_cannot_open(self):
        t = Terminal(command=NOBODY + [self.program])
        self.addCleanup(t.close)
        opened = subprocess.run(NOBODY + ["sh", "-c", 'exec 3>"$0"', os.ttyname(t.slave)], capture_output=True)
        self.assertNotEqual(opened.returncode, 0, "nobody may open the terminal: no case to test")
        original = termios.tcgetattr(t.slave)
        t.expect(MENU)
        t.send(b"1\n5\n")
        t.expect(PAUSE)
        self.assertFalse(t.mode() & termios.ICANON)
        t.process.send_signal(signal.SIGTERM)
        self.assertEqual(t.process.wait(timeout=10), -signal.SIGTERM)
        self.assertEqual(termios.tcgetattr(t.slave), original)
        t.expect(RESTORE_TITLE)


class FailingCalls(unittest.TestCase):
    """System calls made to fail from outside, through a small library loaded
    with LD_PRELOAD."""

    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime must be the first library loaded")

    def environment(self, call):
        return {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "LD_PRELOAD": FAILING_CALLS,
                "QUORVANE_FAILING_CALL": call}

    def test_a_failing_prctl_still_takes_the_core_limit(self):
        process = subprocess.Popen(["sh", "-c", 'ulimit -c unlimited && exec "$0"', PROGRAM], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.environment("prctl"))
        self.addCleanup(lambda: (process.kill(), process.wait()))
        seen = b""
        while MENU not in seen:
            chunk = os.read(process.stdout.fileno(), 65536)
            self.assertTrue(chunk, "no menu")
            seen += chunk
        with open(f"/proc/{process.pid}/maps") as maps:
            self.assertIn(FAILING_CALLS, maps.read(), "the failing prctl is not loaded")
        with open(f"/proc/{process.pid}/limits") as limits:
            core = [line for line in limits if line.startswith("Max core file size")][0].split()
        self.assertEqual(core[4:6], ["0", "0"], "core size limit")
        process.stdin.write(b"4\n")
        process.stdin.close()
        self.assertEqual(process.wait(timeout=10), 0)

    def test_a_failing_poll_is_a_read_error_not_a_spin(self):
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, write_end)
        os.set_blocking(read_end, False)
        process = subprocess.Popen([PROGRAM], stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=self.environment("poll"))
        os.close(read_end)
        _, errors = process.communicate(timeout=10)
        self.assertEqual((process.returncode, errors), (1, b"quorvane: read error: Invalid argument\n"))

    def test_a_failing_poll_at_the_pause_ends_the_key_as_a_timeout_does(self):
        # On a terminal in its blocking mode only the pause polls: for the
        # rest of a key begun with ESC. A wait that fails must neither spin
        # nor take the next thing typed into the key.
        t = Terminal(env={"LD_PRELOAD": FAILING_CALLS, "QUORVANE_FAILING_CALL": "poll"})
        self.addCleanup(t.close)
        t.expect(MENU)
        with open(f"/proc/{t.process.pid}/maps") as maps:
            self.assertIn(FAILING_CALLS, maps.read(), "the failing poll is not loaded")
        t.send(b"1\n3\n")
        t.expect(PAUSE)
        t.send(b"\x1b")
        t.expect(MENU, timeout=5)
        time.sleep(0.2)
        # Taken into the key, the 4 would be Alt+4, and the menu would wait
        # for another line.
        t.send(b"4\n")
        self.assertEqual(t.process.wait(timeout=10), 0)

    def test_a_failing_poll_is_a_write_error_not_a_spin(self):
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, read_end)
        os.set_blocking(write_end, False)
        try:
            while True:
                os.write(write_end, b"x")
        except BlockingIOError:
            pass
        process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=write_end, stderr=subprocess.PIPE,
                                   env=self.environment("poll"))
        os.close(write_end)
        _, errors = process.communicate(b"4\n", timeout=10)
        self.assertEqual((process.returncode, errors), (1, b"quorvane: write error: Invalid argument\n"))

NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def as_nobody(limits, *command):
    """command run as the unprivileged user nobody, after the given ulimit settings."""
    return NOBODY + ["sh", "-c", limits + ' && exec "$@"', "sh"] + list(command)


def comm(pid):
    with open(f"/proc/{pid}/comm") as name:
        return name.read().strip()


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(name + ":"):
                return line.split(":", 1)[1].strip()
    raise AssertionError(f"no {name} in /proc/{pid}/status")


class ProcessProtection(unittest.TestCase):
    """What another process of the same user, a crash or the swap could take
    from the program while a password is in its memory. Run as the
    unprivileged user nobody, since root passes every check by right."""

    @classmethod
    def setUpClass(cls):
        if os.environ.get("QUORVANE_SANITIZED"):
            raise unittest.SkipTest("the sanitizers take over mlock (a no-op) and SIGSEGV (a report)")
        cls.folder = tempfile.mkdtemp()
        os.chmod(cls.folder, 0o777)
        # Where nobody can reach it.
        cls.program = os.path.join(cls.folder, "quorvane")
        shutil.copy(PROGRAM, cls.program)
        os.chmod(cls.program, 0o755)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def setUp(self):
        self.work = tempfile.mkdtemp(dir=self.folder)
        os.chmod(self.work, 0o777)

    def cores(self):
        return [name for name in os.listdir(self.work) if name.startswith("core")]

    def start(self, state, limits="ulimit -c unlimited"):
        """The program as nobody, in the given state: writing a long password, or in the pause."""
        t = Terminal(command=as_nobody(limits, self.program), cwd=self.work)
        self.addCleanup(t.close)
        t.expect(MENU)
        if state == "writing":
            t.send(b"1\n2000000000\n")
            # The terminal's buffer fills and the program blocks in the
            # middle of the password, which is then in its memory.
            t.expect(TEXTS["caption"].encode())
            terminal.blocked_in_its_write(t.process.pid)
        else:
            t.send(b"1\n12\n")
            t.expect(PAUSE)
        return t

    def read_memory_as_nobody(self, pid):
        """How opening /proc/PID/mem and attaching with ptrace go for nobody: an empty string for success."""
        probe = ("import ctypes, errno, os, sys\n"
                 "pid = int(sys.argv[1])\n"
                 "try:\n"
                 "    open(f'/proc/{pid}/mem', 'rb').close()\n"
                 "    opened = ''\n"
                 "except OSError as error:\n"
                 "    opened = 'mem: ' + error.strerror\n"
                 "libc = ctypes.CDLL(None, use_errno=True)\n"
                 "if libc.ptrace(16, pid, 0, 0) == 0:\n"  # PTRACE_ATTACH
                 "    attached = ''\n"
                 "    libc.ptrace(17, pid, 0, 0)\n"  # PTRACE_DETACH
                 "else:\n"
                 "    attached = 'ptrace: ' + os.strerror(ctypes.get_errno())\n"
                 "print(opened + '|' + attached)\n")
        result = subprocess.run(NOBODY + [sys.executable, "-c", probe, str(pid)], capture_output=True, text=True,
                                timeout=30, check=True)
        return result.stdout.strip()

    def control(self, limits="ulimit -c unlimited"):
        """An ordinary process of nobody's, started the same way, in the same folder."""
        process = subprocess.Popen(as_nobody(limits, "sleep", "60"), cwd=self.work)
        self.addCleanup(lambda: (process.kill(), process.wait()))
        # Until it is sleep, it is a program that changed its user, whose
        # memory stays closed to that user whatever this machine allows.
        terminal.wait_until(lambda: comm(process.pid) == "sleep", 30, "the control never became sleep")
        return process

    def test_memory_is_closed_to_the_same_user_and_locked(self):
        control = self.control()
        if self.read_memory_as_nobody(control.pid) != "|":
            self.skipTest("this machine keeps one process of a user from another's memory anyway")
        for state in ("writing", "pause"):
            with self.subTest(state):
                t = self.start(state)
                pid = t.process.pid
                self.assertEqual(self.read_memory_as_nobody(pid), "mem: Permission denied|ptrace: Operation not permitted")
                # At least the output buffer's 64 KiB and the random pool's 16.
                self.assertGreaterEqual(int(status_field(pid, "VmLck").split()[0]), 80, "not all locked")
                with open(f"/proc/{pid}/smaps") as smaps:
                    flags = [line.split()[1:] for line in smaps if line.startswith("VmFlags:")]
                self.assertTrue(any("lo" in mapping and "dd" in mapping for mapping in flags),
                                "no locked mapping left out of dumps")
                with open(f"/proc/{pid}/limits") as limits:
                    core = [line for line in limits if line.startswith("Max core file size")][0].split()
                self.assertEqual(core[4:6], ["0", "0"], "core size limit")

    def test_a_crash_or_quit_leaves_no_core_file(self):
        with open("/proc/sys/kernel/core_pattern") as pattern:
            core_pattern = pattern.read().strip()
        control = self.control()
        control.send_signal(signal.SIGQUIT)
        control.wait(timeout=10)
        if not self.cores():
            self.skipTest(f"core pattern {core_pattern!r} writes no core file in the working folder: "
                          "the core size limit is checked by the other test")
        for name in self.cores():
            os.remove(os.path.join(self.work, name))
        for state in ("writing", "pause"):
            for number in (signal.SIGQUIT, signal.SIGSEGV, signal.SIGABRT):
                with self.subTest(state=state, signal=number.name):
                    t = self.start(state)
                    t.process.send_signal(number)
                    self.assertEqual(t.process.wait(timeout=10), -number)
                    self.assertEqual(self.cores(), [])

    def test_a_refused_lock_still_gives_the_password(self):
        t = self.start("pause", limits="ulimit -l 0")
        shown = t.seen
        self.assertRegex(shown, rb"\r\n[^\r\n]*[0-9]{12}\r\n" + PAUSE + rb"$")
        self.assertEqual(status_field(t.process.pid, "VmLck"), "0 kB")
        t.send(b"k")
        t.expect(MENU)
        t.send(b"4\n")
        self.assertEqual(t.process.wait(timeout=10), 0)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    FAILING_CALLS = os.path.abspath(sys.argv.pop(1))
    unittest.main()
