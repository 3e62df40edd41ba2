"""What the built program leaves in the processor's vector registers once a
pass is over: nothing of the key or the passwords; and no symbol bound
lazily once the program runs, which would save them all on the stack.

Usage: register_test.py PATH-TO-QUORVANE PATH-TO-GETRANDOM-LOG-LIBRARY

Standard output is a pipe of one page, full before the program starts, so
that the route for scripts' one write, which comes after its pass has
ended, blocks. The test then reads the program's whole extended register
state (PTRACE_GETREGSET, NT_X86_XSTATE: every xmm, ymm and zmm register) as
the program left it at that call, and searches it for pieces of the key,
which the preloaded library logs (tests/getrandom_log.cpp), and of the
passwords (or passphrases), which the pipe gives once the program goes on.
Linux on x86-64, as root.

The loader's log of its bindings (LD_DEBUG=bindings), on the same pipe or
terminal as the program's output, shows where each binding happens: none
after control reaches the route for scripts, and none in the menu from its
first length prompt on (the first key is fetched after it).
"""
import ctypes
import fcntl
import os
import platform
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
import terminal  # noqa: E402
from terminal import LENGTH, MENU, PAUSE  # noqa: E402

PROGRAM = None
GETRANDOM_LOG = None

F_SETPIPE_SZ = 1031
PTRACE_DETACH, PTRACE_GETREGSET, PTRACE_SEIZE, PTRACE_INTERRUPT = 17, 0x4204, 0x4206, 0x4207
NT_X86_XSTATE = 0x202
WALL = 0x40000000
SYS_WRITE = 1

_libc = ctypes.CDLL(None, use_errno=True)
_libc.ptrace.restype = ctypes.c_long
_libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p]


class IoVec(ctypes.Structure):
    _fields_ = [("base", ctypes.c_void_p), ("length", ctypes.c_size_t)]


def ptrace(request, pid, address=None, data=None):
    if _libc.ptrace(request, pid, address, data) == -1:
        error = ctypes.get_errno()
        raise OSError(error, f"ptrace {request:#x}: {os.strerror(error)}")


def extended_registers(pid):
    """The whole saved xsave area of a thread stopped in a system call."""
    ptrace(PTRACE_SEIZE, pid)
    try:
        ptrace(PTRACE_INTERRUPT, pid)
        os.waitpid(pid, WALL)
        area = ctypes.create_string_buffer(16384)
        vector = IoVec(ctypes.cast(area, ctypes.c_void_p), ctypes.sizeof(area))
        ptrace(PTRACE_GETREGSET, pid, NT_X86_XSTATE, ctypes.addressof(vector))
        return area.raw[:vector.length]
    finally:
        ptrace(PTRACE_DETACH, pid)


def blocked_in_its_write(pid, deadline):
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/syscall") as call:
            fields = call.read().split()
        if fields and fields[0] == str(SYS_WRITE) and int(fields[1], 16) == 1:
            return True
        time.sleep(0.01)
    return False


def pieces(secret, size):
    return {secret[i:i + size] for i in range(max(1, len(secret) - size + 1))}


def key_pieces_in(block, key):
    """Any 8 bytes of the key in a row, one of its words twice in a row (a
    broadcast), or two of its distinct words: one word alone is chance."""
    found = [piece for piece in pieces(key, 8) if piece in block]
    words = {key[i:i + 4] for i in range(0, 32, 4)}
    found += [word for word in words if word + word in block]
    present = [word for word in words if word in block]
    return found + (present if len(present) >= 2 else [])


class VectorRegisters(unittest.TestCase):
    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime must be loaded before any preloaded library")
        if platform.machine() != "x86_64":
            self.skipTest("the register state read is x86-64's")
        if os.geteuid() != 0:
            self.skipTest("reading another process's registers needs root")

    def test_nothing_of_the_pass_stays_in_the_registers(self):
        for arguments in (["-d", "5"], ["-m", "-n", "1000", "16"], ["-d", "-n", "1000", "39"],
                          ["-W", "-n", "1000", "6"]):
            with self.subTest(arguments=arguments), tempfile.TemporaryDirectory() as work:
                log = os.path.join(work, "getrandom")
                read_end, write_end = os.pipe()
                fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
                os.write(write_end, b"x" * 4096)
                environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C",
                               "LD_PRELOAD": GETRANDOM_LOG, "QUORVANE_GETRANDOM_LOG": log}
                process = subprocess.Popen([PROGRAM] + arguments, stdout=write_end, env=environment)
                os.close(write_end)
                try:
                    self.assertTrue(blocked_in_its_write(process.pid, time.monotonic() + 30),
                                    "the program never blocked in its write")
                    block = extended_registers(process.pid)
                    output = b""
                    while chunk := os.read(read_end, 65536):
                        output += chunk
                    self.assertEqual(process.wait(timeout=30), 0)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                    os.close(read_end)
                with open(log, "rb") as entries:
                    data = entries.read()
                keys, at = [], 0
                while at < len(data):
                    size = int.from_bytes(data[at:at + 8], sys.byteorder)
                    keys += [data[at + 8:at + 8 + size]] if size == 32 else []
                    at += 8 + size
                self.assertEqual(len(keys), 1)
                self.assertGreater(len(block), 512, "no extended state read")
                self.assertEqual(key_pieces_in(block, keys[0]), [], "the key in the registers")
                passwords = output[4096:].split(b"\n")[:-1]
                self.assertTrue(passwords)
                found = [p for password in passwords for p in pieces(password, min(8, len(password))) if p in block]
                self.assertEqual(found, [], "a password in the registers")


class NoLazyBinding(unittest.TestCase):
    """The C++ runtime linked in and every symbol bound at load (BIND_NOW):
    a lazy binding saves the whole register file on the stack, after the
    end of a pass has cleared it."""

    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' builds keep the shared C++ runtime, bound lazily")
        self.environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "LD_DEBUG": "bindings"}

    def assert_nothing_bound_after(self, seen, marker):
        before, found, after = seen.partition(marker)
        self.assertTrue(found, f"no {marker!r} in {seen[-300:]!r}")
        self.assertIn(b"binding file", before, "the loader's log is not read")
        self.assertEqual([line for line in after.splitlines() if b"binding file" in line], [])

    def test_no_symbol_is_bound_once_the_program_works(self):
        # The menu route's C library binds realloc (setlocale's reading of
        # locale.alias) and calloc (btowc's loading of the locale's
        # conversions) lazily as the route starts, before its first prompt.
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        word_list = os.path.join(work.name, "words")
        with open(word_list, "wb") as file:
            file.write(b"".join(b"word%d\n" % i for i in range(100)))
        for arguments, given, marker in ((["-d", "5"], b"", b"transferring control: "),
                                         (["-m", "-n", "1000", "16"], b"", b"transferring control: "),
                                         (["-c", "luds", "-e", "-n", "3", "20"], b"", b"transferring control: "),
                                         (["-W", "-n", "3", "6"], b"", b"transferring control: "),
                                         (["-W", "-w", word_list, "--delimiter=-", "-n", "3", "6"], b"",
                                          b"transferring control: "),
                                         ([], b"1\n8\n2\n9\n3\n0\n4\n", LENGTH)):
            with self.subTest(arguments=arguments):
                result = subprocess.run([PROGRAM] + arguments, input=given, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, env=self.environment, timeout=30)
                self.assertEqual(result.returncode, 0, result.stdout[-300:])
                self.assert_nothing_bound_after(result.stdout, marker)

    def test_no_symbol_is_bound_in_a_terminal_session(self):
        # With the terminal session's handlers run at the pause.
        t = terminal.Terminal([PROGRAM], env=self.environment)
        try:
            t.expect(MENU)
            t.send(b"3\n20\n")
            t.expect(PAUSE)
            for sent in (signal.SIGTSTP, signal.SIGCONT):
                t.process.send_signal(sent)
                t.drain(0.2)
            t.send(b"x")
            t.expect(MENU)
            t.send(b"4\n")
            self.assertEqual(t.process.wait(timeout=10), 0)
            t.drain()
        finally:
            t.close()
        self.assert_nothing_bound_after(t.seen, LENGTH)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    GETRANDOM_LOG = os.path.abspath(sys.argv.pop(1))
    unittest.main()
