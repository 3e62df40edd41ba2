"""Every signal that ends or stops a program, in every state of a session,
with the caller's default disposition and with the signal ignored by the
caller: one table of what each leaves behind.

Each row starts the built program on a pseudo-terminal of its own and
reports what it saw: whether the program still runs, the terminal's mode,
the title's saves and restores, and what the next prompt does with a typed
1 and Enter. The stops are made from a job-control shell (bash -i on a
pseudo-terminal that is its controlling terminal), as a user makes them.

Usage: signal_table_test.py PATH-TO-QUORVANE
Set QUORVANE_SIGNAL_TABLE=1 to print the table as it ran.
"""
import contextlib
import multiprocessing
import os
import platform
import re
import signal
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
import terminal  # noqa: E402
from terminal import (CAPTION, CLEAR, LENGTH, MENU, PAUSE, RESTORE_TITLE, SAVE_TITLE, TITLE,  # noqa: E402
                      Terminal, process_state)

PROGRAM = None
# The numbers of the system calls that poll() may make, as /proc/PID/syscall shows them.
POLL_CALLS = {"x86_64": ("7", "271"), "aarch64": ("73",)}.get(platform.machine(), ())
PROMPT = b"<quorvane-table-prompt>"

# The menu and the length question come twice: in the first pass, and after
# a pause has ended, when the pause has changed the terminal and put it back.
STATES = ("menu", "length", "password", "pause", "menu after a pause", "length after a pause")
DISPOSITIONS = ("default", "ignored")
# How each signal is sent: from the keyboard where a user sends it so,
# otherwise from outside, as kill does.
KEYS = {"INT": b"\x03", "QUIT": b"\x1c", "TSTP": b"\x1a"}
ENDINGS = ("INT", "TERM", "HUP", "QUIT")
ACTIONS = ENDINGS + ("TSTP then fg", "TSTP then kill")
# Every other signal whose default action ends a process, of the real-time
# ones two, and the fault signals sent from outside (the sanitizers report
# those themselves): in every state with the default disposition, and
# ignored in the pause.
OTHER_ENDINGS = ("USR1", "USR2", "ALRM", "PIPE", "STKFLT", "PWR", "XCPU", "XFSZ", "VTALRM", "PROF", "IO",
                 "RTMIN+3", "RTMAX")
if not os.environ.get("QUORVANE_SANITIZED"):
    OTHER_ENDINGS += ("ABRT", "SEGV", "BUS", "FPE", "ILL", "TRAP", "SYS")
# Long enough that the program is still writing it when the terminal's
# buffer and its own are full; short enough to drain in a moment.
LONG_PASSWORD = b"1000000"

# What a typed 1 and Enter does at the prompt each state leads to.
NEXT = {"menu": "asks the length", "length": "a password of 1, then the pause",
        "password": "ends the pause, the menu waits", "pause": "ends the pause, the menu waits",
        "menu after a pause": "asks the length", "length after a pause": "a password of 1, then the pause"}


def number_of(name):
    """The signal's number from the table's name of it (RTMIN+3 included)."""
    if name.startswith("RTMIN+"):
        return signal.SIGRTMIN + int(name[len("RTMIN+"):])
    return int(getattr(signal, "SIG" + name))


NAMES = {number_of(name): name for name in ENDINGS + ("TSTP",) + OTHER_ENDINGS}


class TableTerminal(Terminal):
    """The program (or the shell that starts it) on a terminal, with the
    given signals ignored and every other of the table's signals at its
    default action, whatever this test inherited."""

    def __init__(self, command, ignored=(), **options):
        self.ignored = ignored
        super().__init__(command, **options)

    def _take_terminal(self):
        for number, name in NAMES.items():
            signal.signal(number, signal.SIG_IGN if name in self.ignored else signal.SIG_DFL)
        super()._take_terminal()


def reach(t, state, pid):
    """Takes a fresh session to the state; in the password state the program
    (pid) is left blocked in the middle of writing, nothing being read. The
    states after a pause come after a first pass of 5 characters and a key."""
    t.expect(MENU)
    if state.endswith(" after a pause"):
        t.send(b"1\n5\n")
        t.expect(PAUSE)
        t.send(b"k")
        t.expect(MENU)
        state = state[:-len(" after a pause")]
    if state == "menu":
        return
    t.send(b"1\n")
    t.expect(LENGTH)
    if state == "length":
        return
    if state == "password":
        t.send(LONG_PASSWORD + b"\n")
        t.expect(CAPTION)
        terminal.blocked_in_its_write(pid)
        return
    t.send(b"5\n")
    t.expect(PAUSE)


def mode_of(t):
    return termios.tcgetattr(t.slave)


def mode_to_come(before, state):
    """The mode the state's next prompt should have: a password being
    written leads to the pause, which reads keys without echo."""
    if state != "password":
        return before
    pause = [list(field) if isinstance(field, list) else field for field in before]
    pause[3] &= ~(termios.ICANON | termios.ECHO)
    pause[6][termios.VMIN] = 1
    pause[6][termios.VTIME] = 0
    return pause


def last_prompt(seen):
    found = {name: seen.rfind(marker) for name, marker in (("menu", MENU), ("length", LENGTH), ("pause", PAUSE))}
    name, at = max(found.items(), key=lambda item: item[1])
    return name if at >= 0 else None


def what_one_does(t, pid_alive):
    """Types 1 and Enter at the prompt shown last and names what follows."""
    start = len(t.seen)
    t.send(b"1\n")
    t.drain(0.5)
    after = t.seen[start:]
    if not pid_alive():
        return "the program ended"
    found = sorted((after.find(marker), name) for name, marker in
                   (("length", LENGTH), ("pause", PAUSE), ("menu", MENU)) if marker in after)
    if not found:
        return "nothing"
    first = found[0][1]
    if first == "length":
        return "asks the length"
    if first == "pause":
        if re.search(re.escape(CAPTION) + rb"[0-9]\r\n" + re.escape(PAUSE), after):
            return "a password of 1, then the pause"
        return "a pause without a password of 1"
    if first == "menu" and after.startswith(b"\r\n" + TITLE + CLEAR) and after.endswith(MENU):
        return "ends the pause, the menu waits"
    return "the menu, unasked"


def leave(t, pid_alive):
    """Ends a session that still runs the way a user does: a key for a pause,
    1 for a length, 4 at the menu."""
    for _ in range(10):
        if not pid_alive():
            return
        prompt = last_prompt(t.seen)
        t.send({"menu": b"4\n", "length": b"1\n", "pause": b"k"}.get(prompt, b"\n"))
        t.drain(0.3)


def titles(t):
    return t.seen.count(SAVE_TITLE), t.seen.count(RESTORE_TITLE)


def after_the_signal(t, state, pid_alive):
    """Lets the program react, reading at once so that a blocked write moves
    on; a program still writing a password is read up to its pause."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        t.drain(0.5)
        if not pid_alive() or state != "password" or t.seen.endswith(PAUSE):
            return


def ending_row(state, disposition, action):
    """A signal that ends by default, to the program as the leader of the
    terminal's session: what it leaves is read straight from the terminal."""
    number = number_of(action)
    t = TableTerminal([PROGRAM], ignored=(action,) if disposition == "ignored" else ())
    try:
        original = mode_of(t)
        reach(t, state, t.process.pid)
        before = mode_to_come(mode_of(t), state)
        if action in KEYS:
            t.send(KEYS[action])
        else:
            t.process.send_signal(number)
            if state == "password":
                # The terminal still full once the handler waits for room:
                # the restore must wait rather than be dropped.
                terminal.wait_until(lambda: reacted(t.process.pid, number), 30, "the signal was never taken")

        def alive():
            return t.process.poll() is None

        after_the_signal(t, state, alive)
        row = {"running": alive()}
        if row["running"]:
            row["mode"] = "as before the signal" if mode_of(t) == before else "changed"
            row["next"] = what_one_does(t, alive)
            leave(t, alive)
        else:
            t.drain(0.2)
            row["mode"] = "as before the program" if mode_of(t) == original else "changed"
        row["ended"] = ended(t.process.wait(timeout=10))
        row["titles"] = titles(t)
        return row
    finally:
        t.close()


def reacted(pid, number):
    """Whether the program, blocked in its write when sent the signal, has
    taken it: ended, waiting in a handler's poll for the terminal's room,
    or back in its write with the signal no longer pending (ignored, or
    handled without a write)."""
    try:
        if process_state(pid) in ("gone", "Z"):
            return True
        if not terminal.pending(pid, number) and terminal.in_its_write(pid):
            return True
        with open(f"/proc/{pid}/syscall") as call:
            return call.read().split()[0] in POLL_CALLS
    except (FileNotFoundError, ProcessLookupError):
        return True
    except PermissionError:
        # Without root the call is hidden: taken, and asleep again.
        return not terminal.pending(pid, number) and process_state(pid) == "S"


def ended(status):
    if status < 0:
        return "by " + NAMES.get(-status, str(-status))
    return f"status {status}"


def ended_as_zombie(pid):
    """How a process not yet reaped ended, from the exit code the kernel
    keeps for its parent (the 52nd field of /proc/PID/stat)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            code = int(stat.read().rsplit(")", 1)[1].split()[49])
    except (FileNotFoundError, ProcessLookupError):
        return None  # reaped in the meantime: the shell has the answer
    return ended(-(code & 0x7f) if code & 0x7f else code >> 8)


def shell_command(t, line):
    t.send(line + b"\n")
    return t.expect(PROMPT)


def shell_mode(t):
    return re.search(rb"[\r\n]([0-9a-f]+(?::[0-9a-f]+){10,})\r\n", shell_command(t, b"stty -g")).group(1)


def child_of(pid):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            found = children.read().split()
        if found:
            return int(found[0])
        time.sleep(0.02)
    raise AssertionError("the shell started no program")


def wait_for_state(pid, wanted, seconds, t=None):
    """Whether the process reaches one of the states (a letter of
    /proc/PID/stat; "gone" once reaped) within `seconds`, reading the
    terminal meanwhile when given one, so that no write waits on it."""
    deadline = time.monotonic() + seconds
    while True:
        if process_state(pid) in wanted:
            return True
        if time.monotonic() >= deadline:
            return False
        if t is None:
            time.sleep(0.02)
        elif not t.quiet_for(0.02):
            try:
                t.seen += os.read(t.master, 65536)
            except OSError:
                pass


def stop_row(state, disposition, action):
    """Ctrl-Z to the program as a job of an interactive shell, then fg or
    kill %1 as the user types them."""
    t = TableTerminal(["bash", "--norc", "--noprofile", "-i"], env={"PS1": PROMPT.decode()})
    program = None
    try:
        t.expect(PROMPT)
        shell_before = shell_mode(t)
        launched = len(t.seen)
        if disposition == "ignored":
            t.send(b"sh -c 'trap \"\" TSTP; exec \"$0\"' " + PROGRAM.encode() + b"\n")
        else:
            t.send(PROGRAM.encode() + b"\n")
        program = child_of(t.process.pid)

        def alive():
            return not wait_for_state(program, ("gone", "Z"), 0)

        reach(t, state, program)
        before = mode_to_come(mode_of(t), state)
        t.send(KEYS["TSTP"])
        # Generous: on a loaded machine the stop can take more than a
        # second, and a stop taken for none sends the kill to a stopped job.
        stopped = wait_for_state(program, ("T",), 5, t)
        row = {"stopped": stopped}
        at_prompt = False
        if stopped:
            t.expect(PROMPT)
            row["titles when stopped"] = titles(t)
            if action == "TSTP then fg":
                # Twice: the second stop finds its handler in place again.
                saves = t.seen.count(SAVE_TITLE)
                t.send(b"fg\n")
                wait_for_state(program, ("R", "S"), 5, t)
                # Its handler is put back once it runs again: a stop before
                # then would take the default one.
                terminal.wait_until(lambda: terminal.catches(program, signal.SIGTSTP), 30,
                                    "the stop's handler was never put back")
                # And the title it saves again read off the terminal: the
                # Ctrl-Z below makes the terminal discard output not yet
                # read. A program that never saves it is the row's to show.
                deadline = time.monotonic() + 10
                while t.seen.count(SAVE_TITLE) == saves and time.monotonic() < deadline:
                    t.drain(0.05)
                t.send(KEYS["TSTP"])
                row["stopped after fg"] = wait_for_state(program, ("T",), 10, t)
                if row["stopped after fg"]:
                    t.expect(PROMPT)
                    row["titles when stopped again"] = titles(t)
                t.send(b"fg\n")
                wait_for_state(program, ("R", "S"), 5, t)
            else:
                t.send(b"kill %1\n")
                t.expect(PROMPT)
                at_prompt = True
                if not wait_for_state(program, ("gone", "Z"), 10, t):
                    row["stopped again"] = process_state(program) == "T"
        elif action == "TSTP then kill":
            # Nothing stopped, the program keeps the terminal: the kill
            # comes from elsewhere.
            os.kill(program, signal.SIGTERM)
        after_the_signal(t, state, alive)
        row["running"] = alive()
        if row["running"]:
            row["mode"] = "as before the signal" if mode_of(t) == before else "changed"
            row["next"] = what_one_does(t, alive)
            leave(t, alive)
            t.expect(PROMPT)
        elif not at_prompt:
            t.expect(PROMPT)
        status = shell_command(t, b"echo status=$?")
        # The program's own state decides: the shell's table of jobs may
        # learn of an end long after it (a job killed while stopped stays
        # "Stopped" there now and then, its process already a zombie).
        zombie = wait_for_state(program, ("Z",), 0) and ended_as_zombie(program)
        if not wait_for_state(program, ("gone", "Z"), 0):
            row["ended"] = "still a stopped job" if process_state(program) == "T" else "still running"
        elif zombie:
            row["ended"] = zombie
        elif b"Terminated" in t.seen[launched:]:
            row["ended"] = "by TERM"
        else:
            row["ended"] = "status " + re.search(rb"status=([0-9]+)", status).group(1).decode()
        row["titles"] = titles(t)
        row["shell's mode"] = "as before" if shell_mode(t) == shell_before else "changed"
        t.send(b"exit\n")
        t.process.wait(timeout=10)
        return row
    finally:
        if program is not None and not wait_for_state(program, ("gone", "Z"), 0):
            # It may be reaped between the look and the kill.
            with contextlib.suppress(ProcessLookupError):
                os.kill(program, signal.SIGKILL)
        t.close()


def run_row(row):
    state, disposition, action = row
    try:
        if action.startswith("TSTP"):
            return stop_row(state, disposition, action)
        return ending_row(state, disposition, action)
    except Exception as error:  # a row's failure is its outcome, reported with the others
        return {"error": f"{type(error).__name__}: {error}"}


def expected(state, disposition, action):
    """What each row must show: an ending signal ends the program by itself
    and puts the terminal back; an ignored one changes nothing; a stop puts
    the terminal and title back while the job is stopped, fg takes the state
    again (and a second stop after it does the same), kill %1 ends it at
    once."""
    goes_on = {"running": True, "mode": "as before the signal", "next": NEXT[state], "ended": "status 0"}
    if not action.startswith("TSTP"):
        if disposition == "ignored":
            return {**goes_on, "titles": (1, 1)}
        return {"running": False, "mode": "as before the program", "ended": "by " + action, "titles": (1, 1)}
    shell = {"shell's mode": "as before"}
    if disposition == "ignored":
        if action == "TSTP then fg":
            return {"stopped": False, **goes_on, "titles": (1, 1), **shell}
        return {"stopped": False, "running": False, "ended": "by TERM", "titles": (1, 1), **shell}
    stopped = {"stopped": True, "titles when stopped": (1, 1), **shell}
    if action == "TSTP then fg":
        return {**stopped, "stopped after fg": True, "titles when stopped again": (2, 2), **goes_on, "titles": (3, 3)}
    return {**stopped, "running": False, "ended": "by TERM", "titles": (1, 1)}


ROWS = ([(state, disposition, action) for state in STATES for disposition in DISPOSITIONS for action in ACTIONS]
        + [(state, "default", action) for state in STATES for action in OTHER_ENDINGS]
        + [("pause", "ignored", action) for action in OTHER_ENDINGS])


class SignalTable(unittest.TestCase):
    maxDiff = None

    def test_every_signal_in_every_state_and_disposition(self):
        if not os.path.exists("/bin/bash"):
            self.skipTest("no bash for the stops from a job-control shell")
        # Rows are independent sessions on terminals of their own, run a few
        # at a time: most of a row is waiting for the program.
        with multiprocessing.get_context("fork").Pool(6) as pool:
            outcomes = pool.map(run_row, ROWS, chunksize=1)
        if os.environ.get("QUORVANE_SIGNAL_TABLE"):
            for row, outcome in zip(ROWS, outcomes):
                print(" | ".join(row), "|", outcome, file=sys.stderr)
        for row, outcome in zip(ROWS, outcomes):
            with self.subTest(state=row[0], disposition=row[1], action=row[2]):
                self.assertEqual(outcome, expected(*row))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
