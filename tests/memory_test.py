"""Where the program's secrets live: its memory, read from outside as root,
with /proc/PID/smaps telling which mapping each place belongs to: in the
menu while a long password is being written, at the pause (after a stop
and continue in the middle of the password too), in the route for scripts
while its write is blocked in the middle of its pass and once its pass is
over, and at the very end of both routes; with words (-W) too, from the
built-in list and from a list file.

Usage: memory_test.py PATH-TO-QUORVANE PATH-TO-GETRANDOM-LOG-LIBRARY PATH-TO-THE-BUILT-IN-LISTS-FILE

The library is preloaded into the program and logs every byte it asks the
kernel's getrandom for (tests/getrandom_log.cpp): the key of each pass. From
the key the test works out the keystream with libsodium, and so the bytes
the random pool holds. At the end the same library stops the program once
its own clean-up is over, for the last scan. The secrets looked for:
  the password: any 16 of its characters in a row;
  a passphrase: any 16 of its bytes in a row that take in a whole delimiter
    and a byte of the word on either side: the words themselves are no
    secret, and the list's own copy of a long one (a list file's, in the
    heap) would be found; no usable word holds the delimiter. With the
    built-in list, whose longest word is shorter, every 16 bytes of a
    passphrase are such. They are looked for in all memory but the
    program's files as they are (file_as_it_is): the libraries' messages
    hold English words with spaces between them, which a passphrase's
    words can match;
  its indices: the places of its words in the run's usable words (the
    list's distinct words, in their order, without those that hold the
    delimiter), worked out from the words printed; any 4 in a row of one
    passphrase, as 16-bit or 32-bit little-endian entries, at any alignment;
  the key: whole, or in pieces (key_pieces_found);
  the keystream: every 16-byte-aligned 16 bytes of it, as far as twice the
    output read and 16 KiB more (the pool draws less than that), at any
    alignment.
Each must be found only inside the locked mapping left out of dumps (VmFlags
lo and dd); while a password is being written each is found there, which
shows the scan can see it; once a pass is over, nowhere but the output
waiting to be written. The list file that gives the built-in list's order is
the one the build generated it from.
"""
import contextlib
import ctypes
import ctypes.util
import fcntl
import os
import random
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
import terminal  # noqa: E402
from terminal import CAPTION, MENU, PAUSE, process_state  # noqa: E402

PROGRAM = None
GETRANDOM_LOG = None
BUILT_IN_LIST = None
PIPE_SIZE = 65536
F_SETPIPE_SZ = 1031
PASSWORD_PIECE = 16
INDICES_IN_A_ROW = 4


def preloaded(log, stop_at_exit=False):
    """The environment that preloads the library, logging to `log`."""
    return {"LD_PRELOAD": GETRANDOM_LOG, "QUORVANE_GETRANDOM_LOG": log,
            **({"QUORVANE_STOP_AT_EXIT": "1"} if stop_at_exit else {})}


class Terminal(terminal.Terminal):
    """The program in a session of its own with a pseudo-terminal as its
    controlling terminal, its getrandom calls logged."""

    def __init__(self, log, stop_at_exit=False):
        super().__init__([PROGRAM], env=preloaded(log, stop_at_exit))


def mappings(pid):
    """Each mapping of the process: (start, end, permissions, name, VmFlags,
    its anonymous kB: a private file mapping's pages the process wrote)."""
    found = []
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5:
                start, end = (int(address, 16) for address in fields[0].split("-"))
                found.append([start, end, fields[1], fields[5] if len(fields) > 5 else "", [], 0])
            elif fields[0] == "VmFlags:":
                found[-1][4] = fields[1:]
            elif fields[0] == "Anonymous:":
                found[-1][5] = int(fields[1])
    return found


def secret_mappings(maps):
    return [(start, end) for start, end, _, _, flags, _ in maps if "lo" in flags and "dd" in flags]


def file_as_it_is(permissions, name, anonymous):
    """Whether a mapping holds nothing but its file's bytes: a private
    mapping of a file that the program cannot write and none of whose pages
    it ever wrote (before a part was made read-only), so that all it holds
    is what the file held. Strings in the libraries' files (English
    messages) can be a passphrase's words, and are no secret."""
    return name.startswith("/") and "w" not in permissions and permissions.endswith("p") and anonymous == 0


def memory(pid, maps):
    """(start, bytes, whether it may hold what the program made: every
    mapping but its files as they are) of every mapping that can be read
    through /proc/PID/mem."""
    regions = []
    with open(f"/proc/{pid}/mem", "rb", buffering=0) as mem:
        for start, end, permissions, name, _, anonymous in maps:
            if "r" not in permissions or name in ("[vvar]", "[vsyscall]") or end - start > 256 << 20:
                continue
            try:
                mem.seek(start)
                regions.append((start, mem.read(end - start), not file_as_it_is(permissions, name, anonymous)))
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


def keystream_pieces_found(regions, pieces):
    """Every address holding one of `pieces` (16-byte strings), at any
    alignment, in memory that may hold what the program made."""
    found = []
    for start, data, written in regions:
        if not written:
            continue
        for at in range(len(data) - 15):
            if data[at:at + 16] in pieces:
                found.append(start + at)
    return found


PRINTABLE_RUN = re.compile(rb"[!-~]{%d,}" % PASSWORD_PIECE)


def password_pieces_found(regions, text):
    """Every address where PASSWORD_PIECE characters in a row of `text` (the
    passwords, printable ASCII without the space) lie."""
    at = {}
    for start, data, _ in regions:
        for run in PRINTABLE_RUN.finditer(data):
            for i in range(run.start(), run.end() - PASSWORD_PIECE + 1):
                at.setdefault(data[i:i + PASSWORD_PIECE], []).append(start + i)
    found = []
    for i in range(len(text) - PASSWORD_PIECE + 1):
        found += at.pop(text[i:i + PASSWORD_PIECE], [])
    return sorted(found)


def list_words(path):
    """The distinct words of a list file, in the order of their first line,
    as the program reads them: a leading byte-order mark skipped, one word a
    line, ASCII blanks trimmed, empty lines ignored."""
    with open(path, "rb") as file:
        data = file.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    words = {}
    for line in data.split(b"\n"):
        word = line.strip(b" \t\r\v\f")
        if word:
            words.setdefault(word, len(words))
    return list(words)


def write_long_words_list(path):
    """A list file of 6000 distinct words of 3 to 24 bytes, some of them not
    ASCII, a few holding a hyphen, with a byte-order mark, CR LF line ends, a
    blank line and a word twice; returns its distinct words in order."""
    rng = random.Random(20161)
    letters = list("abcdefghijklmnopqrstuvwxyz") + ["é", "ß", "ø", "中", "語"]
    words = {}
    while len(words) < 5990:
        words.setdefault("".join(rng.choice(letters) for _ in range(rng.randint(3, 24))).encode(), None)
    for word in (b"x-ray", b"yo-yo", b"co-op", b"e-mail", b"t-shirt", b"up-to-date", b"re-enter", b"a-b",
                 b"well-known", b"one-off"):
        words.setdefault(word, None)
    words = list(words)
    rng.shuffle(words)
    lines = words[:100] + [b"", b"  " + words[5] + b"\t"] + words[100:]
    with open(path, "wb") as file:
        file.write(b"\xef\xbb\xbf" + b"\r\n".join(lines) + b"\r\n")
    return words


class Passphrases:
    """The secrets of a run with words, worked out from its output: the
    passphrases' text, and the indices of their words in the run's usable
    words (the list's, without those that hold the delimiter)."""

    def __init__(self, words, delimiter):
        self.delimiter = delimiter
        usable = [word for word in words if delimiter not in word]
        self.index = {word: i for i, word in enumerate(usable)}

    def text_pieces(self, output):
        """Every PASSWORD_PIECE bytes in a row of a line of `output` that
        take in a whole delimiter and a byte on either side of it."""
        pieces = set()
        size = len(self.delimiter)
        for line in output.split(b"\n"):
            at = line.find(self.delimiter)
            while at > 0:
                for start in range(max(0, at + size + 1 - PASSWORD_PIECE), min(at, len(line) - PASSWORD_PIECE + 1)):
                    pieces.add(line[start:start + PASSWORD_PIECE])
                at = line.find(self.delimiter, at + size)
        return pieces

    def indices(self, output):
        """The indices of each whole line's words; the last line, which may
        have been cut off, is left out."""
        lines = output.split(b"\n")[:-1]
        return [[self.index[word] for word in line.split(self.delimiter)] for line in lines]

    def index_pieces(self, output):
        """Any INDICES_IN_A_ROW indices in a row of one passphrase, as
        16-bit entries (where the list allows them) and as 32-bit ones."""
        short, long = set(), set()
        for indices in self.indices(output):
            for i in range(len(indices) - INDICES_IN_A_ROW + 1):
                row = indices[i:i + INDICES_IN_A_ROW]
                long.add(struct.pack(f"<{INDICES_IN_A_ROW}I", *row))
                if max(row) < 1 << 16:
                    short.add(struct.pack(f"<{INDICES_IN_A_ROW}H", *row))
        return short, long


def passphrase_pieces_found(regions, delimiter, pieces):
    """Every address where one of `pieces` (PASSWORD_PIECE bytes, each
    holding a whole delimiter with a byte before and after it) lies, in
    memory that may hold what the program made: each is looked for around
    the places where the delimiter lies."""
    found = set()
    size = len(delimiter)
    for start, data, made in regions:
        if not made:
            continue
        at = data.find(delimiter)
        while at >= 0:
            for i in range(max(0, at + size + 1 - PASSWORD_PIECE), at):
                if data[i:i + PASSWORD_PIECE] in pieces:
                    found.add(start + i)
            at = data.find(delimiter, at + 1)
    return sorted(found)


def index_pieces_found(regions, short, long):
    """Every address where one of the rows of indices lies, as 16-bit
    entries (`short`) or 32-bit ones (`long`), at any alignment: one pass
    over the memory, a row of 32-bit entries found by its first half, the
    size of a row of 16-bit ones."""
    size = 2 * INDICES_IN_A_ROW
    long_halves = {piece[:size] for piece in long}
    found = []
    for start, data, _ in regions:
        for at in range(len(data) - size + 1):
            piece = data[at:at + size]
            if piece in short or (piece in long_halves and data[at:at + 2 * size] in long):
                found.append(start + at)
    return found


def key_pieces_found(regions, key):
    """Where pieces of the key lie: any 8 of its bytes in a row, anywhere;
    and, in memory the program writes, one of its 4-byte words twice in a
    row (a vector register's broadcast, as a cipher's working state leaves
    it) or two of its distinct words in one mapping. One word alone is
    chance, and is not counted."""
    found = []
    windows = {key[i:i + 8] for i in range(len(key) - 7)}
    words = {key[i:i + 4] for i in range(0, len(key), 4)}
    for start, data, written in regions:
        for window in windows:
            at = data.find(window)
            while at >= 0:
                found.append(start + at)
                at = data.find(window, at + 1)
        if not written:
            continue
        seen = {}
        for word in words:
            at = data.find(word)
            if at >= 0:
                seen[word] = start + at
            at = data.find(word + word)
            if at >= 0:
                found.append(start + at)
        if len(seen) >= 2:
            found.extend(seen.values())
    return sorted(set(found))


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


def keystream_pieces(key, output_read):
    """Every 16-byte-aligned 16 bytes of ChaCha20 under key with a zero
    nonce, from block 0 (the program's random bytes for that key), as far as
    twice the output read and 16 KiB more."""
    global _sodium
    if _sodium is None:
        _sodium = ctypes.CDLL(ctypes.util.find_library("sodium") or "libsodium.so.23")
        if _sodium.sodium_init() < 0:
            raise AssertionError("libsodium did not start")
    size = (2 * output_read + (16 << 10) + 63) // 64 * 64
    out = ctypes.create_string_buffer(size)
    nonce = ctypes.create_string_buffer(8)
    if _sodium.crypto_stream_chacha20(out, ctypes.c_ulonglong(size), nonce, ctypes.c_char_p(key)) != 0:
        raise AssertionError("crypto_stream_chacha20 failed")
    stream = out.raw
    return {stream[i:i + 16] for i in range(0, size, 16)}


def outside(addresses, secret):
    return [hex(a) for a in addresses if not any(start <= a < end for start, end in secret)]


def wait_for_state(pid, wanted, seconds=10):
    deadline = time.monotonic() + seconds
    while process_state(pid) != wanted:
        if time.monotonic() > deadline:
            raise AssertionError(f"the program never reached state {wanted}: {process_state(pid)}")
        time.sleep(0.01)


def blocked_in_its_write(pid, seconds=30):
    """Waits until the program is in a write to its standard output."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/syscall") as call:
            fields = call.read().split()
        if len(fields) > 1 and fields[0] == "1" and int(fields[1], 16) == 1:
            return
        time.sleep(0.01)
    raise AssertionError("the program never blocked in its write")


def password_after_caption(seen):
    """The last password the terminal showed, without the title's sequences
    a stop and continue write in the middle of it."""
    shown = seen.split(CAPTION)[-1]
    for sequence in (terminal.SAVE_TITLE, terminal.RESTORE_TITLE, terminal.TITLE):
        shown = shown.replace(sequence, b"")
    return re.match(rb"[0-9A-Za-z]*", shown).group()


class SecretsOnlyInTheLockedMapping(unittest.TestCase):
    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' shadow memory is too large to read through, and their runtime "
                          "must be loaded first")
        if os.geteuid() != 0:
            self.skipTest("reading another process's memory needs root")
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = work.name
        self.log = os.path.join(work.name, "getrandom")

    def snapshot(self, pid):
        """The secret mappings and the readable memory, as one snapshot."""
        maps = mappings(pid)
        secret = secret_mappings(maps)
        self.assertTrue(secret, "no locked mapping left out of dumps")
        return secret, memory(pid, maps)

    def secrets_in(self, regions, output_read, password, passphrases=None):
        """Where each secret lies: the password's pieces (of `password`, the
        passwords' text), or with `passphrases` (a Passphrases) the pieces
        of the passphrases' text and of their indices; the key whole and in
        pieces, and the keystream as far as `output_read` bytes of output
        can have used it."""
        taken = [k for k in keys(self.log) if len(k) == 32]
        self.assertTrue(taken, "no key read from the kernel")
        key = taken[-1]
        if passphrases is None:
            text = {"password": password_pieces_found(regions, password)}
        else:
            pieces = passphrases.text_pieces(password)
            short, long = passphrases.index_pieces(password)
            self.assertTrue(pieces and long, "no passphrase to look for")
            text = {"passphrase": passphrase_pieces_found(regions, passphrases.delimiter, pieces),
                    "indices": index_pieces_found(regions, short, long)}
        return {**text, "key": places(regions, key), "key's pieces": key_pieces_found(regions, key),
                "keystream": keystream_pieces_found(regions, keystream_pieces(key, output_read))}

    def scan(self, pid, output_read, password, passphrases=None):
        secret, regions = self.snapshot(pid)
        return secret, self.secrets_in(regions, output_read, password, passphrases)

    def passphrases(self, arguments):
        """The Passphrases of a run with words, from its arguments; None for
        a run without -W."""
        if "-W" not in arguments:
            return None
        delimiter = b" "
        path = BUILT_IN_LIST
        for i, argument in enumerate(arguments):
            if argument.startswith("--delimiter="):
                delimiter = argument[len("--delimiter="):].encode()
            elif argument == "-w":
                path = arguments[i + 1]
        return Passphrases(list_words(path), delimiter)

    def run_arguments(self, arguments):
        """The arguments with the list file named "LIST" written (the long
        words' list) and given by its path."""
        if "LIST" not in arguments:
            return arguments
        path = os.path.join(self.work, "words")
        if not os.path.exists(path):
            write_long_words_list(path)
        return [path if argument == "LIST" else argument for argument in arguments]

    def assert_only_in_the_mapping(self, secret, found):
        for name, addresses in found.items():
            self.assertEqual(outside(addresses, secret), [], f"the {name} outside the mapping")

    def assert_nowhere(self, secret, found):
        self.assert_only_in_the_mapping(secret, found)
        for name, addresses in found.items():
            self.assertEqual([hex(a) for a in addresses], [], f"the {name} left in the mapping after the pass")

    @contextlib.contextmanager
    def program_at_the_menu(self, stop_at_exit=False):
        if os.path.exists(self.log):
            os.remove(self.log)
        t = Terminal(self.log, stop_at_exit)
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
                shown = {"password": False, "key": False, "key's pieces": False, "keystream": False}
                for _ in range(5):
                    time.sleep(0.1)
                    t.process.send_signal(signal.SIGSTOP)
                    wait_for_state(t.process.pid, "T")
                    t.drain()
                    password = t.seen[-32:]
                    self.assertRegex(password, rb"^[0-9A-Za-z]{32}$")
                    secret, found = self.scan(t.process.pid, len(t.seen), password)
                    self.assert_only_in_the_mapping(secret, found)
                    for name, addresses in found.items():
                        shown[name] = shown[name] or bool(addresses)
                    t.process.send_signal(signal.SIGCONT)
                    if all(shown.values()):
                        break
                # The positive control: what is looked for is seen.
                self.assertEqual(shown, {"password": True, "key": True, "key's pieces": True, "keystream": True})

    def test_while_the_route_for_scripts_waits_to_write_its_secrets_are_only_in_the_mapping(self):
        # With words: the built-in list, whose array is in the program's
        # file; that list with words left out for the delimiter, a copy in
        # the heap; and a list file of long words, in the heap.
        for arguments in (["-d", "-n", "100000", "39"], ["-l", "-n", "100000", "23"],
                          ["-m", "-n", "100000", "24"], ["-c", "luds", "-e", "-n", "100000", "20"],
                          ["-W", "-n", "100000", "6"], ["-W", "--delimiter=-", "-n", "100000", "7"],
                          ["-W", "-w", "LIST", "--delimiter=·", "-n", "30000", "5"]):
            with self.subTest(arguments=arguments):
                arguments = self.run_arguments(arguments)
                passphrases = self.passphrases(arguments)
                read_end, write_end = os.pipe()
                process = subprocess.Popen([PROGRAM] + arguments, stdout=write_end,
                                           env={"PATH": "/usr/bin:/bin", **preloaded(self.log)})
                os.close(write_end)
                try:
                    # A pipe's worth written, the buffer's next block waits
                    # in the program; read once the snapshot is taken. The
                    # words' indices may be drawn ahead of the text: the
                    # passphrases of another block are read for them.
                    blocked_in_its_write(process.pid)
                    secret, regions = self.snapshot(process.pid)
                    output = b""
                    while len(output) < PIPE_SIZE + ((64 if passphrases is None else 128) << 10):
                        chunk = os.read(read_end, 65536)
                        self.assertTrue(chunk, "the program ended")
                        output += chunk
                    found = self.secrets_in(regions, len(output), output, passphrases)
                finally:
                    process.kill()
                    process.wait()
                    os.close(read_end)
                    os.remove(self.log)
                self.assert_only_in_the_mapping(secret, found)
                # The positive control: the block waiting to be written, the
                # key and the pool are there, and the queue of indices.
                self.assertEqual({name: bool(addresses) for name, addresses in found.items()},
                                 {name: True for name in found})
                self.assertEqual(set(found), {"password", "key", "key's pieces", "keystream"} if passphrases is None
                                 else {"passphrase", "indices", "key", "key's pieces", "keystream"})

    def test_once_the_route_for_scripts_pass_is_over_only_its_output_is_left(self):
        # Where its output fits its buffer, the route for scripts ends its
        # one pass before its one write, which a full pipe holds: the
        # mapping is still there, with the output in it, and the pass's own
        # secrets (the key, the pool, the queues, the words' indices) wiped.
        for arguments in (["-m", "-n", "1000", "24"], ["-W", "-n", "1000", "6"],
                          ["-W", "-w", "LIST", "--delimiter=·", "-n", "300", "5"]):
            with self.subTest(arguments=arguments):
                arguments = self.run_arguments(arguments)
                passphrases = self.passphrases(arguments)
                read_end, write_end = os.pipe()
                fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
                os.write(write_end, b"x" * 4096)
                process = subprocess.Popen([PROGRAM] + arguments, stdout=write_end,
                                           env={"PATH": "/usr/bin:/bin", **preloaded(self.log)})
                os.close(write_end)
                try:
                    blocked_in_its_write(process.pid)
                    secret, regions = self.snapshot(process.pid)
                    output = b""
                    while chunk := os.read(read_end, 65536):
                        output += chunk
                    self.assertEqual(process.wait(timeout=30), 0)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                    os.close(read_end)
                output = output[4096:]
                self.assertEqual(output.count(b"\n"), int(arguments[arguments.index("-n") + 1]))
                found = self.secrets_in(regions, len(output), output, passphrases)
                os.remove(self.log)
                text = "password" if passphrases is None else "passphrase"
                # The positive control: the output waiting is seen, in the
                # mapping alone.
                self.assertTrue(found[text], "the output waiting to be written is not seen")
                self.assertEqual(outside(found.pop(text), secret), [], f"the {text} outside the mapping")
                self.assert_nowhere(secret, found)

    def test_once_a_pass_is_over_nothing_of_it_is_anywhere(self):
        # At the pause; and after the program was stopped in the middle of a
        # long password and continued, so that its handlers ran with the
        # pass's registers to save (the system drops Ctrl-Z for a session of
        # its own, but its handler runs all the same): then, still in the
        # password, what they saved is only in the mapping, and at the pause
        # nowhere.
        for mode, stop in ((b"1", None), (b"2", None), (b"3", None), (b"1", signal.SIGSTOP),
                           (b"2", signal.SIGTSTP), (b"3", signal.SIGSTOP), (b"3", signal.SIGTSTP)):
            length = 64 if stop is None else 1000000
            with self.subTest(mode=mode, stop=stop), self.program_at_the_menu() as t:
                t.send(mode + b"\n%d\n" % length)
                if stop is not None:
                    # Neither signal can come after the pass: until the
                    # test reads on, the full terminal holds the program in
                    # its password.
                    t.expect(CAPTION)
                    time.sleep(0.05)
                    t.process.send_signal(stop)
                    if stop == signal.SIGSTOP:
                        wait_for_state(t.process.pid, "T")
                    else:
                        # A continue sent while the stop is pending would
                        # discard it, and its handler would never run.
                        terminal.wait_until(lambda: not terminal.pending(t.process.pid, stop), 30,
                                            "the stop was never delivered")
                    t.process.send_signal(signal.SIGCONT)
                    blocked_in_its_write(t.process.pid)
                    # The output buffer's block, composed and not yet shown,
                    # has drawn from the keystream too.
                    secret, found = self.scan(t.process.pid, len(t.seen) + (64 << 10),
                                              password_after_caption(t.seen))
                    self.assert_only_in_the_mapping(secret, found)
                t.expect(PAUSE)
                password = password_after_caption(t.seen)
                self.assertEqual(len(password), length)
                secret, found = self.scan(t.process.pid, len(t.seen), password)
                self.assert_nowhere(secret, found)

    def test_at_the_end_nothing_of_a_pass_is_anywhere(self):
        # The preloaded library stops the program after its own clean-up.
        for route, what in (("menu", b"1"), ("menu", b"3"), ("script", ["-d", "-n", "1000", "39"]),
                            ("script", ["-m", "-n", "1000", "24"]), ("script", ["-c", "luds", "-n", "10", "20"]),
                            ("script", ["-W", "-n", "1000", "6"]), ("script", ["-W", "--delimiter=-", "-n", "10", "7"]),
                            ("script", ["-W", "-w", "LIST", "--delimiter=·", "-n", "1000", "5"])):
            with self.subTest(route=route, what=what):
                if route == "menu":
                    with self.program_at_the_menu(stop_at_exit=True) as t:
                        t.send(what + b"\n64\n")
                        t.expect(PAUSE)
                        t.send(b"x")
                        t.expect(MENU)
                        t.send(b"4\n")
                        wait_for_state(t.process.pid, "T")
                        t.drain()
                        password = password_after_caption(t.seen)
                        self.assertEqual(len(password), 64)
                        secret, found = self.scan(t.process.pid, len(t.seen), password)
                        t.process.send_signal(signal.SIGCONT)
                        self.assertEqual(t.process.wait(timeout=10), 0)
                else:
                    what = self.run_arguments(what)
                    passphrases = self.passphrases(what)
                    output_path = os.path.join(self.work, "output")
                    with open(output_path, "wb") as output:
                        process = subprocess.Popen([PROGRAM] + what, stdout=output,
                                                   env={"PATH": "/usr/bin:/bin", **preloaded(self.log, True)})
                    try:
                        wait_for_state(process.pid, "T")
                        with open(output_path, "rb") as output:
                            passwords = output.read()
                        self.assertEqual(passwords.count(b"\n"), int(what[what.index("-n") + 1]))
                        secret, found = self.scan(process.pid, len(passwords), passwords, passphrases)
                        process.send_signal(signal.SIGCONT)
                        self.assertEqual(process.wait(timeout=10), 0)
                    finally:
                        if process.poll() is None:
                            process.kill()
                            process.wait()
                        os.remove(self.log)
                self.assert_nowhere(secret, found)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    GETRANDOM_LOG = os.path.abspath(sys.argv.pop(1))
    BUILT_IN_LIST = os.path.abspath(sys.argv.pop(1))
    unittest.main()
