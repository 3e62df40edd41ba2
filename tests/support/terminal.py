"""The built program on a pseudo-terminal, for the end-to-end tests that need
one (terminal_test.py, signal_table_test.py, memory_test.py): the terminal,
what the program writes to it, and the state of a process."""
import fcntl
import os
import select
import subprocess
import termios
import time

from console_texts import TEXTS

SAVE_TITLE = b"\x1b[22;0t"
RESTORE_TITLE = b"\x1b[23;0t"
TITLE = b"\x1b]0;Quorvane2.0\x07"
CLEAR = b"\x1b[H\x1b[2J\x1b[3J"
MENU = TEXTS["menu"].encode()
LENGTH = TEXTS["length"].encode()
CAPTION = TEXTS["caption"].encode()
PAUSE = TEXTS["pause"].encode()


class Terminal:
    """command (the program, or what starts it) with a pseudo-terminal as
    its standard streams and, by default, its controlling terminal."""

    def __init__(self, command, term="xterm", controlling=True, cwd=None, env=None):
        self.master, self.slave = os.openpty()
        env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", **(env or {})}
        if term is not None:
            env["TERM"] = term
        if controlling:
            # A session of its own, as a login shell's job would have.
            options = {"start_new_session": True, "preexec_fn": self._take_terminal}
        else:
            # A process group of its own in this session, so that a stop
            # signal stops it (the kernel drops those of an orphaned group).
            options = {"process_group": 0}
        self.process = subprocess.Popen(command, stdin=self.slave, stdout=self.slave, stderr=self.slave, env=env,
                                        cwd=cwd, **options)
        self.seen = b""
        self.cursor = 0

    def _take_terminal(self):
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

    def drain(self, seconds=0.05):
        """Reads whatever comes until the terminal is quiet for `seconds`."""
        while not self.quiet_for(seconds):
            try:
                self.seen += os.read(self.master, 65536)
            except OSError:
                return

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


def process_state(pid):
    """The process's state: the letter of /proc/PID/stat (R, S, T, Z...),
    or "gone" once it is reaped. A process reaped while its file is read
    makes the read fail with ESRCH rather than the open."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError):
        return "gone"


def wait_until(condition, seconds, failure):
    """Waits for condition() to hold, at most `seconds`: a bound generous
    enough for a loaded machine, since only a fault reaches it."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(failure)
        time.sleep(0.01)


def in_its_write(pid):
    """Whether the process waits in a write to its standard output (a full
    terminal or pipe holds it there). Without root, the program's closed
    process hides its system call: asleep, it can only wait for room."""
    try:
        with open(f"/proc/{pid}/syscall") as call:
            fields = call.read().split()
    except (FileNotFoundError, ProcessLookupError):
        return False
    except PermissionError:
        return process_state(pid) == "S"
    return len(fields) > 1 and fields[0] == "1" and int(fields[1], 16) == 1


def blocked_in_its_write(pid, seconds=30):
    wait_until(lambda: in_its_write(pid), seconds, "the program never blocked in its write")


def catches(pid, number):
    """Whether the process has a handler for signal `number` (SigCgt)."""
    with open(f"/proc/{pid}/status") as status:
        caught = next(line for line in status if line.startswith("SigCgt:")).split()[1]
    return bool(int(caught, 16) >> (number - 1) & 1)


def pending(pid, number):
    """Whether signal `number` waits to be delivered to the process."""
    with open(f"/proc/{pid}/status") as status:
        masks = [line.split()[1] for line in status if line.startswith(("SigPnd:", "ShdPnd:"))]
    return any(int(mask, 16) >> (number - 1) & 1 for mask in masks)
