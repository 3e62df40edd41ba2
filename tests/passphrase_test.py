"""The built program's passphrases (-W), byte for byte: the built-in list and
lists read from files, the delimiter, the strength, every refusal and every
error of a list with its message and status, the precedence of the command
line over the list, and whole lines when the output fails.

Usage: passphrase_test.py PATH-TO-QUORVANE PATH-TO-QUORVANE-FAILING-RANDOM PATH-TO-FAILING-CALLS WORD-LIST

The second program is the same program with a random source that fails on
request (QUORVANE_TEST_RANDOM_FAILS); the library (failing_calls_linux.cpp),
loaded with LD_PRELOAD, refuses standard output's Nth write on request;
WORD-LIST is the file the build made the built-in list from.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

PROGRAM = None
FAILING_RANDOM_PROGRAM = None
FAILING_CALLS = None
BUILT_IN = None
TRY = b"Try 'quorvane --help' for more information.\n"
LARGEST_LIST = 64 * 1024 * 1024
BLOCK = 64 * 1024


def run(arguments, env=None, program=None, **options):
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8"}
    environment.update(env or {})
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stdin", subprocess.DEVNULL)
    return subprocess.run([program or PROGRAM] + arguments, stderr=subprocess.PIPE, env=environment, timeout=120,
                          **options)


def traced(arguments, log):
    """The program run under strace, its calls on files logged to `log`.
    LeakSanitizer cannot run under ptrace: a sanitized build goes without
    it here."""
    return subprocess.run(["strace", "-f", "-o", log, "-e", "trace=%file", PROGRAM] + arguments,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                          env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "ASAN_OPTIONS": "detect_leaks=0"})


def built_in_words():
    with open(BUILT_IN, "rb") as listing:
        return listing.read().split()


def read_line(line, words, delimiter):
    """The words of a passphrase's line, read back: split at the delimiter,
    which no usable word holds, or with an empty delimiter one word at a
    time, the list having no word that begins another."""
    if delimiter:
        found = line.split(delimiter)
    else:
        found = []
        rest = line
        while rest:
            size = next((size for size in range(1, len(rest) + 1) if rest[:size] in words), None)
            assert size is not None, f"no word of the list at {rest[:40]!r} in {line[:80]!r}"
            found.append(rest[:size])
            rest = rest[size:]
    unknown = [word for word in found if word not in words]
    assert not unknown, f"not words of the list: {unknown[:5]!r} in {line[:80]!r}"
    return found


def passphrases(output, count, length, words, delimiter=b" "):
    """The passphrases of an output that must be exactly count lines of
    length words of `words`, with `delimiter` between them."""
    found = output.split(b"\n")
    assert found[-1] == b"", f"the output does not end with a line end: {output[-40:]!r}"
    found = found[:-1]
    assert len(found) == count, (len(found), count)
    known = set(words)
    lines = []
    for line in found:
        read = read_line(line, known, delimiter) if line else []
        assert len(read) == length, (len(read), length, line[:80])
        lines.append(read)
    return lines


class ListFiles:
    """Files and FIFOs made for one test, removed after it."""

    def __init__(self, test):
        self.folder = tempfile.mkdtemp(prefix="quorvane-lists-")
        test.addCleanup(shutil.rmtree, self.folder, True)

    def file(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as made:
            made.write(content)
        return path

    def fifo(self, name):
        path = os.path.join(self.folder, name)
        os.mkfifo(path)
        return path


def feed_fifo(path, content):
    """A writer that opens the FIFO, writes `content` and closes it, in a
    thread of its own; a reader that stops reading early breaks the pipe."""
    def write():
        try:
            with open(path, "wb") as fifo:
                fifo.write(content)
        except BrokenPipeError:
            pass
    writer = threading.Thread(target=write, daemon=True)
    writer.start()
    return writer


class BuiltInList(unittest.TestCase):
    def test_six_words_of_the_list_with_a_space_between(self):
        words = built_in_words()
        self.assertEqual(len(set(words)), 7776)
        result = run(["-W", "6"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        passphrases(result.stdout, 1, 6, words)
        self.assertEqual(result.stdout.count(b" "), 5)
        # Many lines, options in any order, the words spread over the list.
        result = run(["6", "-n", "2000", "--words"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        lines = passphrases(result.stdout, 2000, 6, words)
        self.assertEqual(len({tuple(line) for line in lines}), 2000, "passphrases repeat")
        self.assertGreater(len({word for line in lines for word in line}), 5000)

    def test_strength(self):
        # log2(7776) = 12.92481...; with "-" the four words that hold it go,
        # leaving 7772.
        cases = [(["-S", "-W", "6"], b"77.54\n"), (["-S", "-W", "7", "--delimiter=-"], b"90.46\n"),
                 (["-S", "-W", "7"], b"90.47\n"), (["-S", "-W", "0"], b"0.00\n"), (["-SW", "1"], b"12.92\n"),
                 (["-W", "-S", "--bits=128"], b"129.24\n"), (["-W", "-S", "--bits=77"], b"77.54\n"),
                 (["-W", "-S", "--bits=78"], b"90.47\n"), (["-W", "-S", "--bits", "1"], b"12.92\n"),
                 (["-W", "-S", "-n", "5", "6"], b"77.54\n"), (["-W", "-S", "-n", "0", "6"], b"77.54\n"),
                 (["-W", "-S", "--delimiter=", "2"], b"25.84\n")]
        for arguments, expected in cases:
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, expected, b""))

    def test_bits_gives_the_fewest_words_that_reach_it(self):
        words = built_in_words()
        # 12.92 bits a word: 64 bits take 5 words (64.62), 65 take 6; 77
        # take 6 (77.54), 78 take 7; 4096 take 317 (4097.16).
        for bits, length in ((1, 1), (12, 1), (13, 2), (64, 5), (65, 6), (77, 6), (78, 7), (128, 10), (4096, 317)):
            with self.subTest(bits=bits):
                result = run(["-W", f"--bits={bits}", "-n", "3"])
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                passphrases(result.stdout, 3, length, words)

    def test_count_0_and_length_0(self):
        cases = [(["-W", "-n", "0", "6"], b""), (["-W", "0"], b"\n"), (["-W", "-n", "3", "0"], b"\n\n\n"),
                 (["-W", "-n", "0", "0"], b""), (["-W", "-n", "0", "--bits=64"], b"")]
        for arguments, expected in cases:
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, expected, b""))

    def test_delimiters(self):
        words = built_in_words()
        hyphenated = {w for w in words if b"-" in w}
        self.assertEqual(hyphenated, {b"drop-down", b"felt-tip", b"t-shirt", b"yo-yo"})
        for delimiter in ("-", "", "\u00e9", "\U0001f511", ", ", "::x"):
            with self.subTest(delimiter=delimiter):
                result = run(["-W", f"--delimiter={delimiter}", "-n", "500", "5"])
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                usable = [w for w in words if delimiter.encode() not in w] if delimiter else words
                lines = passphrases(result.stdout, 500, 5, usable, delimiter.encode())
                if delimiter == "-":
                    self.assertFalse({w for line in lines for w in line} & hyphenated)
        # The delimiter in its own argument, as other long options take
        # their values.
        result = run(["-W", "--delimiter", "+", "4"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        passphrases(result.stdout, 1, 4, words, b"+")

    def test_the_bytes_are_written_whatever_the_locale(self):
        for locale in ("C", "C.UTF-8", "POSIX"):
            with self.subTest(locale):
                result = run(["-W", "--delimiter=\u00e9", "3"], env={"LC_ALL": locale})
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout.count("\u00e9".encode()), 2)

    def test_opens_no_file_of_the_list_it_was_built_from(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "trace")
            result = traced(["-W", "6"], log)
            self.assertEqual(result.returncode, 0, result.stderr)
            passphrases(result.stdout, 1, 6, built_in_words())
            with open(log, encoding="utf-8", errors="replace") as trace:
                calls = trace.read()
        self.assertIn("execve(", calls, "strace logged nothing")
        listed = os.path.realpath(BUILT_IN)
        for needle in ("xkcdpass", listed, os.path.basename(listed)):
            self.assertNotIn(needle, calls)


class WordListFiles(unittest.TestCase):
    def test_the_reading_rules(self):
        files = ListFiles(self)
        cases = [
            ("CR LF lines", b"alpha\r\nbeta\r\ngamma\r\n", [b"alpha", b"beta", b"gamma"]),
            ("a byte-order mark", b"\xef\xbb\xbfalpha\nbeta\n", [b"alpha", b"beta"]),
            ("blanks trimmed at both ends", b" \talpha \x0b\n\x0cbeta\r\r\n  gamma\t\n", [b"alpha", b"beta", b"gamma"]),
            ("empty and blank lines", b"\n\nalpha\n \t\n\r\nbeta\n\n", [b"alpha", b"beta"]),
            ("a last line without an end", b"alpha\nbeta", [b"alpha", b"beta"]),
            ("duplicates once", b"alpha\nbeta\nalpha\n alpha\nbeta\r\n", [b"alpha", b"beta"]),
            ("no normalisation", "\u00e9t\u00e9\ne\u0301te\u0301\n".encode(),
             ["\u00e9t\u00e9".encode(), "e\u0301te\u0301".encode()]),
            ("spaces inside a word kept", b"ice cream\nsun\nmoon\n", [b"ice cream", b"sun", b"moon"]),
            ("words of any script", "\u043a\u043b\u044e\u0447\n\u9375\n\U0001f511\n".encode(),
             ["\u043a\u043b\u044e\u0447".encode(), "\u9375".encode(), "\U0001f511".encode()]),
        ]
        for name, content, words in cases:
            with self.subTest(name):
                path = files.file(name.replace(" ", "-"), content)
                # "/" in no word, so that every word is usable.
                strength = run(["-W", "-S", "--delimiter=/", "-w", path, "1"])
                self.assertEqual((strength.returncode, strength.stderr), (0, b""))
                expected = math.floor(100 * math.log2(len(words)) + 1e-6) / 100
                self.assertEqual(strength.stdout, f"{expected:.2f}\n".encode())
                # 200 draws of one word: every word comes, and nothing else.
                result = run(["-W", "--delimiter=/", "-n", "200", "-w", path, "1"])
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                drawn = {tuple(line) for line in passphrases(result.stdout, 200, 1, words, b"/")}
                self.assertEqual(drawn, {(w,) for w in words})

    def test_words_holding_the_delimiter_are_left_out_for_the_run(self):
        files = ListFiles(self)
        path = files.file("spaced", b"ice cream\nsun\nmoon\nhalf-moon\n")
        for delimiter, usable in ((" ", [b"sun", b"moon", b"half-moon"]), ("-", [b"ice cream", b"sun", b"moon"]),
                                  ("/", [b"ice cream", b"sun", b"moon", b"half-moon"])):
            with self.subTest(delimiter=delimiter):
                strength = run(["-W", "-S", f"--delimiter={delimiter}", "-w", path, "1"])
                expected = math.floor(100 * math.log2(len(usable)) + 1e-6) / 100
                self.assertEqual((strength.returncode, strength.stdout), (0, f"{expected:.2f}\n".encode()))
                result = run(["-W", f"--delimiter={delimiter}", "-n", "200", "-w", path, "1"])
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                drawn = {line[0] for line in passphrases(result.stdout, 200, 1, usable, delimiter.encode())}
                self.assertEqual(drawn, set(usable))

    def test_bits_counts_the_usable_words(self):
        # Of five words "-" leaves three: 1.58 bits a word, so 4 bits take 3
        # words (4.75), where the five would take 2 (4.64).
        files = ListFiles(self)
        path = files.file("five", b"a-b\nc-d\ne\nf\ng\n")
        for arguments, expected in ((["--delimiter=-", "--bits=4"], b"4.75\n"), (["--bits=4"], b"4.64\n")):
            with self.subTest(arguments):
                result = run(["-W", "-S", "-w", path] + arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, expected, b""))
        result = run(["-W", "--delimiter=-", "--bits=4", "-w", path])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        passphrases(result.stdout, 1, 3, [b"e", b"f", b"g"], b"-")

    def test_forms_of_the_option(self):
        files = ListFiles(self)
        path = files.file("two", b"sun\nmoon\n")
        for arguments in (["-w", path], ["-w" + path], ["--wordlist", path], ["--wordlist=" + path],
                          ["--wordlist=/nonexistent", "-w", path]):
            with self.subTest(arguments):
                result = run(["-W", "-n", "20", "3"] + arguments)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                passphrases(result.stdout, 20, 3, [b"sun", b"moon"])

    def test_a_fifo_and_a_pipe(self):
        files = ListFiles(self)
        fifo = files.fifo("fifo")
        writer = feed_fifo(fifo, b"sun\r\nmoon\nstar")
        result = run(["-W", "-w", fifo, "-n", "50", "4"])
        writer.join(timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        lines = passphrases(result.stdout, 50, 4, [b"sun", b"moon", b"star"])
        self.assertEqual({w for line in lines for w in line}, {b"sun", b"moon", b"star"})
        # Standard input named as the list, a pipe.
        result = run(["-W", "-w", "/dev/stdin", "-S", "2"], input=b"a\nb\nc\nd\n", stdin=None)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"4.00\n", b""))

    def test_a_list_of_64_mib_and_one_byte_more(self):
        files = ListFiles(self)
        # Blanks count: two words padded with spaces to the size.
        body = b"sun\nmoon\n"
        at_most = files.file("largest", body + b" " * (LARGEST_LIST - len(body)))
        result = run(["-W", "-S", "-w", at_most, "3"])
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"3.00\n", b""))
        message = "quorvane: word list '{}': larger than 64 MiB (67108864 bytes)\n"
        one_more = files.file("too-large", body + b" " * (LARGEST_LIST + 1 - len(body)))
        result = run(["-W", "-S", "-w", one_more, "3"])
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (65, b"", message.format(one_more).encode()))
        # Through a FIFO, whose size nothing tells before it is read.
        for size, status in ((LARGEST_LIST, 0), (LARGEST_LIST + 1, 65)):
            with self.subTest(fifo=size):
                fifo = files.fifo(f"fifo-{size}")
                writer = feed_fifo(fifo, body + b"\n" * (size - len(body)))
                result = run(["-W", "-S", "-w", fifo, "3"])
                writer.join(timeout=60)
                self.assertEqual(result.returncode, status, result.stderr)
                if status:
                    self.assertEqual((result.stdout, result.stderr), (b"", message.format(fifo).encode()))

    def test_errors_of_the_list(self):
        files = ListFiles(self)
        missing = os.path.join(files.folder, "missing")
        gone = f"cannot read word list '{missing}': No such file or directory"

        def bad(name, content):
            """A list file's arguments, and how its messages begin."""
            path = files.file(name, content)
            return ["-w", path, "6"], f"word list '{path}'"

        cases = [("a missing file", ["-w", missing, "6"], 66, gone),
                 ("a missing file, COUNT 0", ["-n", "0", "-w", missing, "6"], 66, gone),
                 ("a missing file, with -S", ["-S", "-w", missing, "6"], 66, gone),
                 ("a missing file, with --bits", ["--bits=64", "-w", missing], 66, gone),
                 ("a missing file, LENGTH 0", ["-w", missing, "0"], 66, gone),
                 ("a folder", ["-w", files.folder, "6"], 66,
                  f"cannot read word list '{files.folder}': Is a directory"),
                 ("a name that is not printable ASCII", ["-w", os.fsencode(files.folder) + b"/\xc3\xa9\x1b", "6"], 66,
                  f"cannot read word list '{files.folder}/\\xC3\\xA9\\x1B': No such file or directory"),
                 ("an empty name", ["--wordlist=", "6"], 66, "cannot read word list '': No such file or directory")]
        for name, content, status, problem in [
                ("not UTF-8, its line named", b"sun\nmoon\n\xe9t\xe9\n", 65, ", line 3: not valid UTF-8"),
                ("an overlong form", b"sun\n\xc0\xafmoon\n", 65, ", line 2: not valid UTF-8"),
                ("a surrogate", b"\xed\xa0\x80\nsun\nmoon\n", 65, ", line 1: not valid UTF-8"),
                ("a character cut at the end", b"sun\nmoon\n\xe2\x82", 65, ", line 3: not valid UTF-8"),
                ("lines counted after a byte-order mark and blank lines", b"\xef\xbb\xbfsun\n\n\r\nmo\xffon\n", 65,
                 ", line 4: not valid UTF-8"),
                ("a control character", b"sun\nmo\x07on\n", 65, ", line 2: holds the control character U+0007"),
                ("DEL", b"sun\nmoon\x7f\n", 65, ", line 2: holds the control character U+007F"),
                ("a C1 control", b"sun\nmoon\n\xc2\x85star\n", 65, ", line 3: holds the control character U+0085"),
                ("an empty file", b"", 65, ": fewer than two distinct words"),
                ("one word twice", b"sun\n sun\r\n\n", 65, ": fewer than two distinct words"),
                ("a byte-order mark and blanks only", b"\xef\xbb\xbf \n\t\r\n", 65, ": fewer than two distinct words")]:
            arguments, list_name = bad(name.replace(" ", "-"), content)
            cases.append((name, arguments, status, list_name + problem))
        arguments, list_name = bad("prefix", b"moon\nsun\nsunny\n")
        cases.append(("the empty delimiter where a word begins another", ["--delimiter="] + arguments, 65,
                      list_name + ": 'sun' begins 'sunny', so two draws could print the same text with an empty "
                      "delimiter"))
        arguments, list_name = bad("hyphens", b"a-b\nc-d\ne\n")
        cases.append(("fewer than two words left by the delimiter", ["--delimiter=-"] + arguments, 65,
                      list_name + ": fewer than two words left once those holding the delimiter '-' are left out"))
        for name, arguments, status, problem in cases:
            with self.subTest(name):
                result = run(["-W"] + arguments)
                self.assertEqual((result.returncode, result.stdout), (status, b""))
                # No pointer to --help: the command line was right.
                self.assertEqual(result.stderr, b"quorvane: " + problem.encode() + b"\n")
        if os.geteuid() == 0:
            self.skipTest("root reads a file whatever its mode: no unreadable file to test")
        unreadable = files.file("unreadable", b"sun\nmoon\n")
        os.chmod(unreadable, 0)
        result = run(["-W", "-w", unreadable, "6"])
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (66, b"", f"quorvane: cannot read word list '{unreadable}': Permission denied\n".encode()))


class Precedence(unittest.TestCase):
    """-h and -V never read the list, and every usage error is found before
    it is read: a list no one ever writes to, a FIFO, would hold the program
    forever, and strace shows that the file is never opened."""

    def cases(self, path):
        return [
            (["-W", "-w", path, "-h"], 0, b"Usage: quorvane "),
            (["--help", "-W", "--wordlist", path, "6"], 0, b"Usage: quorvane "),
            (["-W", "-w", path, "-V", "6"], 0, b"quorvane "),
            (["-W", "-w", path, "-d", "6"], 64, b""),
            (["-W", "-w", path, "--delimiter=--", "6"], 64, b""),
            (["-W", "-w", path, "--bits=0"], 64, b""),
            (["-W", "-w", path, "--bits=64", "6"], 64, b""),
            (["-W", "-w", path, "6", "7"], 64, b""),
            (["-W", "-w", path], 64, b""),
            (["-w", path, "6"], 64, b""),
        ]

    def test_a_fifo_no_one_writes_is_never_opened(self):
        files = ListFiles(self)
        fifo = files.fifo("never-written")
        for arguments, status, begins in self.cases(fifo):
            with self.subTest(arguments):
                result = run(arguments)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stdout.startswith(begins), result.stdout[:40])
                if status == 64:
                    self.assertTrue(result.stderr.startswith(b"quorvane: ") and result.stderr.endswith(TRY))

    def test_strace_sees_no_open_of_the_list(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        files = ListFiles(self)
        path = files.file("listed-words", b"sun\nmoon\n")
        # The same list read where nothing on the command line is wrong,
        # once, which shows the trace would see it.
        for arguments, status, opens in [(c[0], c[1], 0) for c in self.cases(path)] + [(["-W", "-w", path, "6"], 0, 1)]:
            with self.subTest(arguments):
                log = os.path.join(files.folder, "trace")
                result = traced(arguments, log)
                self.assertEqual(result.returncode, status, result.stderr)
                with open(log, encoding="utf-8", errors="replace") as trace:
                    opened = [line for line in trace if "open" in line and "listed-words" in line]
                self.assertEqual(len(opened), opens, opened)

    def test_a_usage_error_before_a_missing_list(self):
        result = run(["-W", "-w", "/nonexistent/list", "-c", "l", "6"])
        self.assertEqual(result.returncode, 64)
        self.assertEqual(result.stderr, b"quorvane: options '-W' and '-c' conflict: a passphrase is made of words, "
                                        b"and takes no character option\n" + TRY)


def whole_passphrases(output, words, delimiter, length):
    """The number of whole passphrases an output that failed holds: nothing
    follows its last line end."""
    found = output.split(b"\n")
    assert found[-1] == b"", f"a line cut short: {found[-1][-40:]!r}"
    passphrases(output, len(found) - 1, length, words, delimiter)
    return len(found) - 1


class WholeLines(unittest.TestCase):
    """What a refused write leaves on standard output: the blocks written
    before it, each holding whole passphrases; a passphrase whose line does
    not fit in the 64 KiB buffer goes out in whole blocks of its own."""

    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime must be the first library loaded")

    def refused(self, arguments, refused):
        return run(arguments, env={"LD_PRELOAD": FAILING_CALLS, "QUORVANE_FAILING_CALL": "write",
                                   "QUORVANE_FAILING_WRITE": str(refused)})

    def test_a_write_refused_partway_leaves_whole_passphrases(self):
        words = built_in_words()
        for delimiter in (" ", "\u00e9"):
            for refused in (1, 2, 3):
                with self.subTest(delimiter=delimiter, refused=refused):
                    result = self.refused(["-W", f"--delimiter={delimiter}", "-n", "30000", "6"], refused)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stderr, b"quorvane: write error: No space left on device\n")
                    count = whole_passphrases(result.stdout, words, delimiter.encode(), 6)
                    # Each block as full as whole lines make it: less than a
                    # line short of 64 KiB.
                    longest = 6 * max(len(w) for w in words) + 5 * len(delimiter.encode()) + 1
                    self.assertLessEqual(len(result.stdout), (refused - 1) * BLOCK)
                    self.assertGreaterEqual(len(result.stdout), (refused - 1) * (BLOCK - longest + 1))
                    if refused == 1:
                        self.assertEqual(count, 0)

    def test_a_passphrase_longer_than_the_buffer_goes_out_in_whole_blocks(self):
        files = ListFiles(self)
        # Two words of 20 letters: 4096 bits take 4096 words, a line of
        # 4096 * 20 + 4095 + 1 = 86016 bytes.
        first, second = b"a" * 20, b"b" * 20
        path = files.file("long", first + b"\n" + second + b"\n")
        line = 4096 * 20 + 4095 + 1
        whole = run(["-W", "-w", path, "--bits=4096", "-n", "3"])
        self.assertEqual((whole.returncode, whole.stderr), (0, b""))
        passphrases(whole.stdout, 3, 4096, [first, second])
        for refused, written in ((1, 0), (2, BLOCK), (3, line), (4, line + BLOCK)):
            with self.subTest(refused=refused):
                result = self.refused(["-W", "-w", path, "--bits=4096", "-n", "3"], refused)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"quorvane: write error: No space left on device\n")
                self.assertEqual(len(result.stdout), written)
                self.assertTrue(set(result.stdout) <= set(b"ab \n"))

    def test_a_failing_random_source_ends_with_status_2_after_whole_lines(self):
        words = built_in_words()
        result = run(["-W", "6"], program=FAILING_RANDOM_PROGRAM, env={"QUORVANE_TEST_RANDOM_FAILS": "start"})
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (2, b"", b"quorvane: injected failure at the start of a pass\n"))
        # Neither -W 0 nor -S draws: no pass, so no failure.
        for arguments, expected in ((["-W", "-n", "2", "0"], b"\n\n"), (["-W", "-S", "6"], b"77.54\n")):
            with self.subTest(arguments):
                result = run(arguments, program=FAILING_RANDOM_PROGRAM, env={"QUORVANE_TEST_RANDOM_FAILS": "start"})
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, expected, b""))
        result = run(["-W", "-n", "100000", "6"], program=FAILING_RANDOM_PROGRAM,
                     env={"QUORVANE_TEST_RANDOM_FAILS": "late-refill"})
        self.assertEqual((result.returncode, result.stderr), (2, b"quorvane: injected failure at a refill\n"))
        count = whole_passphrases(result.stdout, words, b" ", 6)
        self.assertGreater(count, 0, "the failure came before any block was written")
        self.assertLess(count, 100000)

    def test_a_run_that_fits_its_buffer_goes_out_in_one_write(self):
        # The buffer is sized from COUNT, LENGTH, the longest word and the
        # delimiter: words all as long as the longest make every line the
        # longest, and totals of whole cache lines leave no rounding to hide
        # a byte too few. A second write, refused, would show it.
        files = ListFiles(self)
        path = files.file("sevens", b"aaaaaaa\nbbbbbbb\nccccccc\n")
        cases = [(["-n", "16", "1"], 16 * 8), (["-n", "32", "--delimiter=::x", "2"], 32 * (7 + 3 + 7 + 1)),
                 (["-n", "64", "--delimiter=, ", "2"], 64 * 17), (["-n", "64", "--delimiter=\u00e9", "3"], 64 * 26),
                 (["-n", "4096", "1"], 4096 * 8), (["-n", "32", "--delimiter=", "3"], 32 * 22)]
        for arguments, size in cases:
            with self.subTest(arguments):
                self.assertEqual(size % 64, 0)
                result = self.refused(["-W", "-w", path] + arguments, 2)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(len(result.stdout), size)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    FAILING_RANDOM_PROGRAM = os.path.abspath(sys.argv.pop(1))
    FAILING_CALLS = os.path.abspath(sys.argv.pop(1))
    BUILT_IN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
