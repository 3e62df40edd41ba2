"""Where the program's secrets live: its memory, read from outside as root
while a long password is being written and during the pause, with
/proc/PID/smaps telling which mapping each place belongs to.

Usage: memory_test.py PATH-TO-QUORVANE PATH-TO-GETRANDOM-LOG-LIBRARY

The library is preloaded into the program and logs every byte it asks the
kernel's getrandom for (tests/getrandom_log.cpp): the key of each pass. From
the key the test works out the keystream with libsodium, and so the bytes
the random pool holds. The secrets looked for:
  the password: the last characters the terminal showed;
  the key: the latest 32 bytes from the kernel;
  the pool: the start of each 64-byte block of the keystream's first 4 MiB
    (the pool is refilled with whole blocks).
Each must be found only inside the locked mapping left out of dumps (VmFlags
lo and dd); while the password is being written each is found there, which
shows the scan can see it.
"""
import contextlib
import ctypes
import ctypes.util
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
import terminal  # noqa: E402
from terminal import CAPTION, MENU, PAUSE  # noqa: E402

PROGRAM = None
GETRANDOM_LOG = None
KEYSTREAM_SIZE = 4 << 20


class Terminal(terminal.Terminal):
    """The program in a session of its own with a pseudo-terminal as its
    controlling terminal, its getrandom calls logged."""

    def __init__(self, log):
        super().__init__([PROGRAM], env={"LD_PRELOAD": GETRANDOM_LOG, "QUORVANE_GETRANDOM_LOG": log})


def mappings(pid):
    """Each mapping of the process: (start, end, permissions, name, VmFlags)."""
    found = []
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5:
                start, end = (int(address, 16) for address in fields[0].split("-"))
                found.append([start, end, fields[1], fields[5] if len(fields) > 5 else "", []])
            elif fields[0] == "VmFlags:":
                found[-1][4] = fields[1:]
    return found


def secret_mappings(maps):
    return [(start, end) for start, end, _, _, flags in maps if "lo" in flags and "dd" in flags]


def memory(pid, maps):
    """(start, bytes, whether the program can write it or it is anonymous)
    of every mapping that can be read through /proc/PID/mem."""
    regions = []
    with open(f"/proc/{pid}/mem", "rb", buffering=0) as mem:
        for start, end, permissions, name, _ in maps:
            if "r" not in permissions or name in ("[vvar]", "[vsyscall]") or end - start > 256 << 20:
                continue
            try:
                mem.seek(start)
                regions.append((start, mem.read(end - start), "w" in permissions or not name.startswith("/")))
            except OSError:
                continue
    return regions


def places(regions, needle):
    """Every address where needle starts."""
    found = []
    for start, data, _ in regions:
        at = data.find(needle)
        while at >= 0:
            found.append(start + at)
            at = data.find(needle, at + 1)
    return found


def block_starts_found(regions, blocks):
    """Every address holding the first 16 bytes of one of the keystream's
    blocks (blocks: a set of those 16-byte starts), at any alignment, in
    memory the program writes: the pages of its files it cannot write hold
    nothing it made."""
    found = []
    for start, data, written in regions:
        if not written:
            continue
        for at in range(len(data) - 15):
            if data[at:at + 16] in blocks:
                found.append(start + at)
    return found


def keys(log):
    """The byte strings the program took from getrandom, in order."""
    with open(log, "rb") as file:
        data = file.read()
    taken = []
    while data:
        (count,) = struct.unpack("=Q", data[:8])
        taken.append(data[8:8 + count])
        data = data[8 + count:]
    return taken


_sodium = None


def keystream(key, size):
    """ChaCha20 under key with a zero nonce, from block 0: the program's
    random bytes for that key."""
    global _sodium
    if _sodium is None:
        _sodium = ctypes.CDLL(ctypes.util.find_library("sodium") or "libsodium.so.23")
        if _sodium.sodium_init() < 0:
            raise AssertionError("libsodium did not start")
    out = ctypes.create_string_buffer(size)
    nonce = ctypes.create_string_buffer(8)
    if _sodium.crypto_stream_chacha20(out, ctypes.c_ulonglong(size), nonce, ctypes.c_char_p(key)) != 0:
        raise AssertionError("crypto_stream_chacha20 failed")
    return out.raw


def outside(addresses, secret):
    return [hex(a) for a in addresses if not any(start <= a < end for start, end in secret)]


class SecretsOnlyInTheLockedMapping(unittest.TestCase):
    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' shadow memory is too large to read through, and their runtime "
                          "must be loaded first")
        if os.geteuid() != 0:
            self.skipTest("reading another process's memory needs root")
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.log = os.path.join(work.name, "getrandom")

    def scan(self, pid):
        """The places of the password's last characters' needle, the key and
        the pool's blocks, and the secret mappings, as one snapshot."""
        maps = mappings(pid)
        secret = secret_mappings(maps)
        self.assertTrue(secret, "no locked mapping left out of dumps")
        regions = memory(pid, maps)
        taken = [k for k in keys(self.log) if len(k) == 32]
        self.assertTrue(taken, "no key read from the kernel")
        key = taken[-1]
        blocks = {stream[i:i + 16] for stream in [keystream(key, KEYSTREAM_SIZE)]
                  for i in range(0, KEYSTREAM_SIZE, 64)}
        return secret, regions, key, blocks

    @contextlib.contextmanager
    def program_at_the_menu(self):
        if os.path.exists(self.log):
            os.remove(self.log)
        t = Terminal(self.log)
        try:
            t.expect(MENU)
            yield t
        finally:
            t.close()

    def test_while_a_password_is_written_its_secrets_are_only_in_the_mapping(self):
        for mode in (b"1", b"2", b"3"):
            with self.subTest(mode=mode), self.program_at_the_menu() as t:
                t.send(mode + b"\n2000000000\n")
                t.expect(CAPTION)
                # Stopped in the middle of writing its buffer, the program
                # holds the characters the terminal took last, unless
                # that write had just begun a new buffer: a few tries.
                shown = {"password": False, "key": False, "pool": False}
                for _ in range(5):
                    time.sleep(0.1)
                    t.process.send_signal(signal.SIGSTOP)
                    t.drain()
                    password = t.seen[-32:]
                    self.assertRegex(password, rb"^[0-9A-Za-z]{32}$")
                    secret, regions, key, blocks = self.scan(t.process.pid)
                    found = {"password": places(regions, password), "key": places(regions, key),
                             "pool": block_starts_found(regions, blocks)}
                    for name, addresses in found.items():
                        self.assertEqual(outside(addresses, secret), [], f"the {name} outside the mapping")
                        shown[name] = shown[name] or bool(addresses)
                    t.process.send_signal(signal.SIGCONT)
                    if all(shown.values()):
                        break
                # The positive control: what is looked for is seen.
                self.assertEqual(shown, {"password": True, "key": True, "pool": True})

    def test_during_the_pause_nothing_of_the_pass_is_anywhere(self):
        for mode in (b"1", b"2", b"3"):
            with self.subTest(mode=mode), self.program_at_the_menu() as t:
                t.send(mode + b"\n64\n")
                t.expect(PAUSE)
                password = t.seen.split(CAPTION)[-1][:64]
                self.assertRegex(password, rb"^[0-9A-Za-z]{64}$")
                secret, regions, key, blocks = self.scan(t.process.pid)
                for name, addresses in (("password", places(regions, password[-32:])),
                                        ("key", places(regions, key)),
                                        ("pool", block_starts_found(regions, blocks))):
                    self.assertEqual(outside(addresses, secret), [], f"the {name} outside the mapping")
                    self.assertEqual([hex(a) for a in addresses], [],
                                     f"the {name} left in the mapping after the pass")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    GETRANDOM_LOG = os.path.abspath(sys.argv.pop(1))
    unittest.main()
