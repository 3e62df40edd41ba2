"""The Windows program under Wine with piped input and output.

Usage: program_windows_test.py WINE-RUN PATH-TO-QUORVANE.EXE PATH-TO-QUORVANE_RUN_UTF16.EXE

Its own texts are checked byte for byte (GBK, CR LF). The command
interpreter's pause prompt and whatever its cls writes to a pipe are not the
program's: they are allowed only where those commands run (after a password
line, and before a banner) and their wording is not checked.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import ALPHABETS, TEXTS  # noqa: E402
import locked_memory  # noqa: E402

WINE_RUN = None
PROGRAM = None
# Starts the program with arguments in UTF-16 that Wine cannot pass from a
# Unix command line (a lone surrogate).
RUN_UTF16 = None

# The pause prompt is the command interpreter's own on Windows.
GBK = {key: value.encode("gbk") for key, value in TEXTS.items() if key != "pause"}
SCREEN = GBK["banner"] + b"\r\n" + GBK["heading"] + b"\r\n" + GBK["note"] + b"\r\n\r\n" + GBK["menu"]
PASS = re.compile(re.escape(GBK["length"] + GBK["caption"]) + rb"([0-9A-Za-z]*)\r\n(.*)", re.S)


def run(stdin_bytes):
    # The whole input at once: the interpreter's pause may read the pipe.
    result = subprocess.run([WINE_RUN, PROGRAM], input=stdin_bytes, capture_output=True, timeout=300)
    if result.returncode == 125:
        raise AssertionError("Wine cannot start on this machine: " + result.stderr.decode(errors="replace"))
    return result


def passwords(output):
    """The password of each pass; fails unless the output is screens and
    passes in order, with nothing after the last menu prompt."""
    pieces = output.split(SCREEN)
    assert len(pieces) >= 2, f"no menu screen in {output[:200]!r}"
    assert SCREEN not in pieces[0]
    assert pieces[-1] == b"", f"something after the last menu prompt: {pieces[-1][:200]!r}"
    found = []
    for piece in pieces[1:-1]:
        match = PASS.fullmatch(piece)
        assert match, f"not a password pass: {piece[:200]!r}"
        interpreter = match.group(2)
        for text in GBK.values():
            assert text not in interpreter, f"program text among the interpreter's output: {interpreter!r}"
        found.append(match.group(1).decode())
    return found


class PipedSessions(unittest.TestCase):
    def test_texts_are_exact_gbk_with_crlf(self):
        result = run(b"1\n12\n4\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        found = passwords(result.stdout)
        self.assertEqual(len(found), 1)
        self.assertRegex(found[0], r"^[0-9]{12}$")
        self.assertTrue(result.stdout.rstrip(b"\r\n").endswith(SCREEN))
        self.assertNotIn(b"\n", result.stdout.replace(b"\r\n", b""), "a line end without CR")
        # The interpreter complains on standard error of a command it cannot
        # run: title, cls and pause all ran.
        self.assertEqual(result.stderr, b"")

    def test_every_mode_gives_its_length_and_alphabet(self):
        lengths = [1, 12, 500, 100000]
        script = "".join(f"{mode}\n{length}\n" for mode in (1, 2, 3) for length in lengths) + "4\n"
        result = run(script.encode())
        self.assertEqual(result.returncode, 0, result.stderr)
        found = passwords(result.stdout)
        self.assertEqual(len(found), 12)
        for index, password in enumerate(found):
            mode, length = 1 + index // len(lengths), lengths[index % len(lengths)]
            self.assertEqual(len(password), length)
            self.assertTrue(set(password) <= set(ALPHABETS[mode]), (mode, password[:40]))
        self.assertEqual(len(set(found[4:])), 8, "passwords repeat")

    def test_input_that_ends_or_fails(self):
        cases = [
            ("choice 4", b"4\n", []),
            ("end at the menu", b"", []),
            ("letters at the menu", b"abc\n1\n5\n", []),
            ("end at the length", b"3\n", [""]),
            ("bad length then a fresh pass", b"2\nabc\n1\n3\n4\n", ["", "ddd"]),
            ("number at the very end", b"2\n7", ["lllllll"]),
            ("crlf line ends", b"1\r\n4\r\n4\r\n", ["dddd"]),
            ("ctrl-z ends the input, answers after it unread", b"2\n\x1a\n1\n3\n4\n", [""]),
            ("ctrl-z in a number", b"1\n1\x1a2\n", ["d"]),
            ("nul and invalid utf-8 as the length", b"2\n\0\xff\xc3(\n4\n", [""]),
            ("junk line as the length", b"1\n" + b"x" * 10_000_000 + b"\n4\n", [""]),
        ]
        for name, stdin_bytes, expected in cases:
            with self.subTest(name):
                result = run(stdin_bytes)
                self.assertEqual(result.returncode, 0, result.stderr)
                found = passwords(result.stdout)
                self.assertEqual([len(p) for p in found], [len(p) for p in expected])
                for password, shape in zip(found, expected):
                    self.assertTrue(set(password) <= set(ALPHABETS[1 if shape.startswith("d") else 2]))

    def test_unreadable_input_is_a_read_error(self):
        with tempfile.TemporaryDirectory() as folder:
            write_only = os.path.join(folder, "answers")
            open(write_only, "wb").close()
            for name, flags, path in [("a file opened write-only", os.O_WRONLY | os.O_APPEND, write_only),
                                      ("a directory", os.O_RDONLY | os.O_DIRECTORY, folder)]:
                with self.subTest(name):
                    descriptor = os.open(path, flags)
                    try:
                        result = subprocess.run([WINE_RUN, PROGRAM], stdin=descriptor, capture_output=True,
                                                timeout=300)
                    finally:
                        os.close(descriptor)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertRegex(result.stderr, rb"^quorvane: read error: [^\r\n]+\r?\n$")
                    self.assertTrue(result.stdout.endswith(SCREEN), "the output stops at the menu prompt")

    def test_lost_output_is_a_write_error(self):
        process = subprocess.Popen([WINE_RUN, PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        process.stdin.write(b"1\n2000000000\n")
        process.stdin.close()
        process.stdout.read(1000)
        process.stdout.close()
        self.assertEqual(process.wait(timeout=300), 1)
        self.assertTrue(process.stderr.read().startswith(b"quorvane: write error: "))
        process.stderr.close()
        with open("/dev/full", "wb") as full:
            result = subprocess.run([WINE_RUN, PROGRAM], input=b"1\n10\n4\n", stdout=full,
                                    stderr=subprocess.PIPE, timeout=300)
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.startswith(b"quorvane: write error: "), result.stderr)


def run_with(arguments, folder=None, stdout=subprocess.PIPE, helper=False):
    """The program run with `arguments` (str, which Wine hands it in UTF-16
    through the Unix locale's UTF-8), in `folder` if given."""
    environment = {key: value for key, value in os.environ.items() if key not in ("LC_ALL", "LC_CTYPE", "LANGUAGE")}
    environment["LANG"] = "C.UTF-8"
    command = [WINE_RUN, RUN_UTF16, PROGRAM] if helper else [WINE_RUN, PROGRAM]
    result = subprocess.run(command + arguments, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
                            cwd=folder, env=environment, timeout=300)
    if result.returncode == 125:
        raise AssertionError("Wine cannot start on this machine: " + result.stderr.decode(errors="replace"))
    return result


class Scripting(unittest.TestCase):
    """The route for scripts: arguments read the same way as on Linux, the
    passwords alone on standard output with CR LF line ends."""

    def test_a_password_per_mode(self):
        for arguments, mode in ((["-d", "-n", "2", "20"], 1), (["--letters", "-n", "2", "20"], 2),
                                (["-n", "2", "20"], 3)):
            with self.subTest(arguments):
                result = run_with(arguments)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertRegex(result.stdout, rb"^[0-9A-Za-z]{20}\r\n[0-9A-Za-z]{20}\r\n$")
                self.assertTrue(set(result.stdout.decode().split()[0]) <= set(ALPHABETS[mode]))

    def test_a_bad_option_and_the_version(self):
        result = run_with(["-q", "16"])
        self.assertEqual(result.returncode, 64)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr.replace(b"\r\n", b"\n"),
                         b"quorvane: unknown option '-q'\nTry 'quorvane --help' for more information.\n")
        result = run_with(["--version"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertRegex(result.stdout, rb"^quorvane \d+\.\d+\.\d+\r\n.*License: [^\r\n]*\r\n")
        # The list's attribution, its copyright sign in UTF-8, as every text
        # of the route for scripts goes to a file or a pipe.
        self.assertIn("EFF Large Wordlist, \u00a9 2016 Electronic Frontier Foundation".encode(), result.stdout)
        self.assertTrue(result.stdout.endswith(b"\r\n"))
        self.assertNotIn(b"\n", result.stdout.replace(b"\r\n", b""), "a line end without CR")


class Policies(unittest.TestCase):
    def test_policy_strength_and_usage_error(self):
        result = run_with(["-c", "ld", "-x", "cdefghijklmnopqrstuvwxyz023456789", "-e", "-n", "200", "4"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        lines = result.stdout.split(b"\r\n")
        self.assertEqual(len(lines), 201)
        self.assertEqual(lines[-1], b"")
        for line in lines[:-1]:
            self.assertRegex(line, rb"^[1ab]{4}$")
            self.assertIn(b"1", line)
            self.assertRegex(line, rb"[ab]")
        result = run_with(["-S", "-c", "luds", "-e", "16"])
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"104.59\r\n", b""))
        result = run_with(["-c", "luds", "-B", "--bits=128", "-n", "2"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertRegex(result.stdout, rb"^([!-~]{20}\r\n){2}$")
        self.assertFalse(set(result.stdout.decode()) & set("0Oo1lI|"))
        result = run_with(["-e", "-c", "luds", "3"])
        self.assertEqual(result.returncode, 64)
        self.assertEqual(result.stderr.replace(b"\r\n", b"\n"),
                         b"quorvane: LENGTH '3' is too short for '-e': each of the 4 classes needs a character\n"
                         b"Try 'quorvane --help' for more information.\n")


# The list the program carries, as the build reads it.
BUILT_IN_LIST = "/usr/lib/python3/dist-packages/xkcdpass/static/eff-long"
# Words beyond ASCII, each a line ending in CR LF: accented, Cyrillic,
# Chinese and beyond the basic plane.
WORDS = ["caf\u00e9", "na\u00efve", "\u043a\u043b\u044e\u0447", "\u5bc6\u7801", "\U0001f511key"]
# A name beyond the ANSI code page (1252 under Wine's C.UTF-8).
LIST_NAME = "w\u00f6rter-\u5bc6\u7801.txt"
USAGE_HINT = b"Try 'quorvane --help' for more information.\n"


def lines_of(output):
    """The lines of standard output, each ended by CR LF, none by LF alone."""
    assert output.endswith(b"\r\n"), output[-40:]
    lines = output[:-2].split(b"\r\n")
    for line in lines:
        assert b"\n" not in line and b"\r" not in line, f"a line end that is not CR LF in {line[:80]!r}"
    return [line.decode("utf-8") for line in lines]


class Passphrases(unittest.TestCase):
    """-W under Wine: the built-in list, lists named by their UTF-8 names
    (converted from the UTF-16 command line), UTF-8 out to a file or a pipe
    with CR LF line ends, and the list's errors."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        with open(os.path.join(self.folder, LIST_NAME), "wb") as file:
            file.write("".join(word + "\r\n" for word in WORDS).encode("utf-8"))

    def test_the_built_in_list(self):
        result = run_with(["-W", "-n", "3", "6"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        lines = lines_of(result.stdout)
        self.assertEqual(len(lines), 3)
        known = None
        if os.path.exists(BUILT_IN_LIST):
            with open(BUILT_IN_LIST, encoding="utf-8") as file:
                known = set(file.read().split())
        for line in lines:
            words = line.split(" ")
            self.assertEqual(len(words), 6, line)
            for word in words:
                self.assertRegex(word, r"^[a-z-]+$")
                if known is not None:
                    self.assertIn(word, known)
        result = run_with(["-S", "-W", "6"])
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"77.54\r\n", b""))

    def test_a_list_with_a_name_beyond_ascii_and_crlf_lines(self):
        for delimiter in (" ", "\u2192", "-\u00b7", ""):
            with self.subTest(delimiter=delimiter):
                result = run_with(["-W", "-n", "40", f"--delimiter={delimiter}", f"--wordlist={LIST_NAME}", "3"],
                                  folder=self.folder)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                lines = lines_of(result.stdout)
                self.assertEqual(len(lines), 40)
                pattern = "^(?:" + "|".join(map(re.escape, WORDS)) + ")"
                pattern += ("(?:" + re.escape(delimiter) + "(?:" + "|".join(map(re.escape, WORDS)) + ")){2}$")
                for line in lines:
                    self.assertRegex(line, pattern)
                self.assertGreater(len(set(lines)), 1)
        # Five words, three a passphrase: 125 passphrases, 6.96 bits.
        result = run_with(["-S", "-W", f"--wordlist={LIST_NAME}", "3"], folder=self.folder)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"6.96\r\n", b""))

    def test_a_file_gets_utf8_with_crlf(self):
        # Standard output a file rather than a pipe, with a passphrase longer
        # than the output buffer among short ones.
        words = ["\u00e9" * 15, "\u0436" * 15]
        with open(os.path.join(self.folder, "long.txt"), "w", encoding="utf-8", newline="") as file:
            file.write("\r\n".join(words) + "\r\n")
        output = os.path.join(self.folder, "out.txt")
        for count, length in (("1", "4096"), ("30", "4")):
            with self.subTest(length=length):
                with open(output, "wb") as file:
                    result = run_with(["-W", "--delimiter=\u2192", "--wordlist=long.txt", "-n", count, length],
                                      folder=self.folder, stdout=file)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                with open(output, "rb") as file:
                    lines = lines_of(file.read())
                self.assertEqual(len(lines), int(count))
                for line in lines:
                    self.assertEqual(line.split("\u2192"), [w for w in line.split("\u2192") if w in words])
                    self.assertEqual(len(line.split("\u2192")), int(length))

    def test_the_lists_errors(self):
        with open(os.path.join(self.folder, "one.txt"), "wb") as file:
            file.write(b"only\r\nonly\r\n")
        with open(os.path.join(self.folder, "latin1.txt"), "wb") as file:
            file.write(b"fine\r\ncaf\xe9\r\n")
        cases = [
            ("missing", ["--wordlist=missing.txt"], 66, rb"^quorvane: cannot read word list 'missing\.txt': [^\r\n]+$"),
            ("missing beyond ascii", ["--wordlist=w\u00f6rter.txt"], 66,
             rb"^quorvane: cannot read word list 'w\\xC3\\xB6rter\.txt': [^\r\n]+$"),
            ("a folder", ["--wordlist=."], 66, rb"^quorvane: cannot read word list '\.': [^\r\n]+$"),
            ("one distinct word", ["--wordlist=one.txt"], 65, rb"^quorvane: [^\r\n]*'one\.txt'[^\r\n]*$"),
            ("not UTF-8 on line 2", ["--wordlist=latin1.txt"], 65,
             rb"^quorvane: [^\r\n]*'latin1\.txt'[^\r\n]*\b2\b[^\r\n]*$"),
        ]
        for name, arguments, status, message in cases:
            with self.subTest(name):
                result = run_with(["-W", "6"] + arguments, folder=self.folder)
                self.assertEqual((result.returncode, result.stdout), (status, b""))
                self.assertRegex(result.stderr.replace(b"\r\n", b"\n"), message + rb"\n\Z")

    def test_a_lone_surrogate_is_a_usage_error(self):
        cases = [
            ("as LENGTH", ["\\ud800"], 1, 0xD800),
            ("in the delimiter", ["-W", "--delimiter=a\\udfffb", "6"], 2, 0xDFFF),
            ("in the list's name, after a good pair", ["-W", "--wordlist=\\ud83d\\udd11\\udd11.txt", "6"], 2, 0xDD11),
            ("two arguments: the first named", ["\\udc00", "-W", "\\ud800"], 1, 0xDC00),
            ("before -h", ["\\ud800", "-h"], 1, 0xD800),
        ]
        for name, arguments, place, unit in cases:
            with self.subTest(name):
                result = run_with(arguments, folder=self.folder, helper=True)
                self.assertEqual((result.returncode, result.stdout), (64, b""))
                self.assertEqual(result.stderr.replace(b"\r\n", b"\n"),
                                 f"quorvane: argument {place} holds a lone surrogate (U+{unit:04X}) and cannot be "
                                 f"read as text\n".encode() + USAGE_HINT)
        # A whole pair is a character: the key between words, and the word
        # that holds it left out.
        result = run_with(["-W", "-n", "20", "--delimiter=\\ud83d\\udd11", f"--wordlist={LIST_NAME}", "2"],
                          folder=self.folder, helper=True)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        kept = "(?:" + "|".join(map(re.escape, WORDS[:4])) + ")"
        for line in lines_of(result.stdout):
            self.assertRegex(line, "^" + kept + "\U0001f511" + kept + "$")


class LockedPages(unittest.TestCase):
    """The secret memory as Wine's mlock counts it: sized to the route, with
    only the CR LF copy a pipe needs."""

    def setUp(self):
        reason = locked_memory.lock_refused_reason(1024)
        if reason:
            self.skipTest(reason)

    def test_the_mapping_is_sized_to_the_route(self):
        kib = locked_memory.locked_kib_while_writing([WINE_RUN, PROGRAM, "16"], os.environ)
        self.assertEqual(kib, locked_memory.PAGE_KIB, "quorvane 16 locks other than one page")
        kib = locked_memory.locked_kib_at_prompt([WINE_RUN, PROGRAM], os.environ, GBK["menu"])
        # At least the output buffer and its CR LF copy; fewer pages than
        # with the console's copy too, and few enough for the working set.
        self.assertGreaterEqual(kib, 64 + 128)
        self.assertLessEqual(kib, 60 * locked_memory.PAGE_KIB)


if __name__ == "__main__":
    WINE_RUN = os.path.abspath(sys.argv.pop(1))
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    RUN_UTF16 = os.path.abspath(sys.argv.pop(1))
    unittest.main()
