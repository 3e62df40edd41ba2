"""The built program with piped input and output, byte for byte.

Usage: program_test.py PATH-TO-QUORVANE PATH-TO-QUORVANE-FAILING-RANDOM

The second program is the same program with a random source that fails on
request (QUORVANE_TEST_RANDOM_FAILS), built for these tests only.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import ALPHABETS, TEXTS  # noqa: E402
import locked_memory  # noqa: E402
from peak_memory import peak_memory_kib  # noqa: E402
import memory_limits  # noqa: E402

PROGRAM = None
FAILING_RANDOM_PROGRAM = None



def run(stdin_bytes, locale="C", stdout=subprocess.PIPE, timeout=60, program=None, env=None, **options):
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": locale, "TERM": "xterm"}
    environment.update(env or {})
    return subprocess.run([program or PROGRAM], input=stdin_bytes, stdout=stdout, stderr=subprocess.PIPE,
                          env=environment, timeout=timeout, **options)


def texts(encoding):
    return {key: value.encode(encoding) for key, value in TEXTS.items()}


def menu_screen(t):
    return t["banner"] + b"\n" + t["heading"] + b"\n" + t["note"] + b"\n\n" + t["menu"]


def password_pass(t, password):
    return menu_screen(t) + t["length"] + t["caption"] + password + b"\n" + t["pause"] + b"\n"


def passwords(output, t):
    """The password of each pass, checked against the pass's exact frame."""
    frame = re.compile(re.escape(menu_screen(t) + t["length"] + t["caption"]) + b"([0-9A-Za-z]*)\n"
                       + re.escape(t["pause"]) + b"\n")
    found = []
    position = 0
    while True:
        match = frame.match(output, position)
        if not match:
            break
        found.append(match.group(1).decode())
        position = match.end()
    return found, output[position:]


class PipedSessions(unittest.TestCase):
    def test_exact_gbk_bytes_in_the_c_locale(self):
        gbk = texts("gbk")
        result = run(b"1\n12\n4\n")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, b"")
        found, rest = passwords(result.stdout, gbk)
        self.assertEqual(len(found), 1)
        self.assertRegex(found[0], r"^[0-9]{12}$")
        self.assertEqual(result.stdout, password_pass(gbk, found[0].encode()) + menu_screen(gbk))
        self.assertEqual(rest, menu_screen(gbk))

    def test_utf8_locale_gets_utf8_texts(self):
        utf8 = texts("utf-8")
        result = run(b"2\n9\n4\n", locale="C.UTF-8")
        self.assertEqual(result.returncode, 0)
        found, rest = passwords(result.stdout, utf8)
        self.assertEqual(len(found), 1)
        self.assertEqual(rest, menu_screen(utf8))

    def test_every_mode_gives_its_length_and_alphabet(self):
        gbk = texts("gbk")
        lengths = [1, 12, 500, 100000]
        script = "".join(f"{mode}\n{length}\n" for mode in (1, 2, 3) for length in lengths) + "4\n"
        result = run(script.encode())
        self.assertEqual(result.returncode, 0)
        found, rest = passwords(result.stdout, gbk)
        self.assertEqual(rest, menu_screen(gbk))
        self.assertEqual(len(found), 12)
        for index, password in enumerate(found):
            mode, length = 1 + index // len(lengths), lengths[index % len(lengths)]
            self.assertEqual(len(password), length)
            self.assertTrue(set(password) <= set(ALPHABETS[mode]), (mode, password[:40]))
        self.assertTrue(any(c.isdigit() for c in found[11]) and any(c.isalpha() for c in found[11]))

    def test_passes_in_the_same_second_differ(self):
        result = run(b"3\n16\n" * 50 + b"4\n")
        found, _ = passwords(result.stdout, texts("gbk"))
        self.assertEqual(len(found), 50)
        self.assertEqual(len(set(found)), 50)

    def test_input_that_ends_or_fails(self):
        gbk = texts("gbk")
        empty_pass = password_pass(gbk, b"")
        cases = [
            ("end at the menu", b"", menu_screen(gbk)),
            ("blank lines then end", b"\n\n   \n", menu_screen(gbk)),
            ("letters at the menu", b"abc\n1\n5\n", menu_screen(gbk)),
            ("choice 0", b"0\n", menu_screen(gbk)),
            ("end at the length", b"3\n", empty_pass + menu_screen(gbk)),
            ("bad length then a fresh pass", b"2\nabc\n4\n", empty_pass + menu_screen(gbk)),
            ("negative length", b"3\n-5\n4\n", empty_pass + menu_screen(gbk)),
            ("crlf line ends", b"1\r\n0\r\n4\r\n", empty_pass + menu_screen(gbk)),
        ]
        for name, stdin_bytes, expected in cases:
            with self.subTest(name):
                result = run(stdin_bytes)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, expected)

    def test_number_at_the_very_end_is_a_good_length(self):
        result = run(b"2\n7")
        self.assertEqual(result.returncode, 0)
        found, rest = passwords(result.stdout, texts("gbk"))
        self.assertEqual([len(p) for p in found], [7])
        self.assertEqual(rest, menu_screen(texts("gbk")))

    def test_one_line_answers_both_questions(self):
        result = run(b"1 6\n4\n")
        found, _ = passwords(result.stdout, texts("gbk"))
        self.assertEqual([len(p) for p in found], [6])

    def test_full_device_is_a_write_error(self):
        with open("/dev/full", "wb") as full:
            result = run(b"1\n10\n4\n", stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"quorvane: write error: No space left on device\n")

    def test_input_faults_have_defined_outcomes(self):
        gbk = texts("gbk")
        empty_pass = password_pass(gbk, b"")
        cases = [
            ("one line without an end", b"1", empty_pass + menu_screen(gbk)),
            ("nul and invalid utf-8 at the menu", b"\0\xff\xfe\xc3\n1\n5\n", menu_screen(gbk)),
            ("nul and invalid utf-8 as the length", b"2\n\0\xff\xc3(\n4\n", empty_pass + menu_screen(gbk)),
            ("junk line as the length", b"1\n" + b"x" * 10_000_000 + b"\n4\n", empty_pass + menu_screen(gbk)),
            ("junk line at the menu", b"y" * 10_000_000, menu_screen(gbk)),
        ]
        for name, stdin_bytes, expected in cases:
            with self.subTest(name):
                result = run(stdin_bytes)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.stderr, b"")

    def test_a_long_junk_line_takes_no_memory(self):
        small = peak_memory_kib([PROGRAM], b"1\nx\n4\n")
        large = peak_memory_kib([PROGRAM], b"1\n" + b"x" * 10_000_000 + b"\n4\n")
        self.assertLess(large - small, 2048, f"{small} KiB, then {large} KiB")

    def test_passphrases_take_no_more_memory_with_the_count(self):
        few = peak_memory_kib([PROGRAM, "-W", "-n", "10", "6"], b"")
        many = peak_memory_kib([PROGRAM, "-W", "-n", "1000000", "6"], b"")
        self.assertLess(many - few, 1024, f"{few} KiB, then {many} KiB")

    def test_standard_streams_that_are_not_open(self):
        gbk = texts("gbk")
        result = run(b"1\n5\n4\n", stdout=None, pass_fds=(), preexec_fn=lambda: os.close(1))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"quorvane: write error: Bad file descriptor\n")
        result = run(None, stdin=None, preexec_fn=lambda: os.close(0))
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, menu_screen(gbk))

    def test_random_source_failures_end_with_status_2(self):
        """The key is fetched once the length is read, the caption goes out
        before the first draw, and nothing of a password cut short is
        written: only the whole buffers already full before the failure."""
        gbk = texts("gbk")
        head = menu_screen(gbk) + gbk["length"] + gbk["caption"]
        buffer = 64 * 1024
        for when, length, ends_with in (("start", 20, menu_screen(gbk) + gbk["length"]),
                                        ("refill", 1_000_000, head),
                                        ("late-refill", 1_000_000, None)):
            with self.subTest(when=when):
                result = run(f"1\n{length}\n4\n".encode(), program=FAILING_RANDOM_PROGRAM,
                             env={"QUORVANE_TEST_RANDOM_FAILS": when})
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr, b"quorvane: injected failure at the start of a pass\n"
                                 if when == "start" else b"quorvane: injected failure at a refill\n")
                if ends_with is not None:
                    self.assertEqual(result.stdout, ends_with)
                    continue
                self.assertTrue(result.stdout.startswith(head))
                written = result.stdout[len(head):]
                self.assertRegex(written, rb"^[0-9]+$")
                self.assertEqual(len(written) % buffer, 0, "a buffer not yet full went out")
                self.assertLess(len(written), length)

        # Nothing to draw, no key to fetch: a source that cannot start does
        # not stop an empty password.
        result = run(b"1\n0\n4\n", program=FAILING_RANDOM_PROGRAM, env={"QUORVANE_TEST_RANDOM_FAILS": "start"})
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, password_pass(gbk, b"") + menu_screen(gbk))

        result = run(b"1\n20\n4\n", program=FAILING_RANDOM_PROGRAM)
        self.assertEqual(result.returncode, 0, "the test build fails only on request")

    def test_a_mistake_of_the_programs_own_is_not_lack_of_memory(self):
        result = run(b"1\n20\n4\n", program=FAILING_RANDOM_PROGRAM, env={"QUORVANE_TEST_RANDOM_FAILS": "mistake"})
        self.assertEqual(result.returncode, 70)
        self.assertEqual(result.stderr, b"quorvane: internal error: the secret memory is too small\n")
        self.assertEqual(result.stdout, b"", "written before the program started")

    def test_closed_pipe_ends_by_sigpipe(self):
        env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}
        process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=env)
        process.stdin.write(b"1\n2000000000\n")
        process.stdin.close()
        process.stdout.read(1000)
        process.stdout.close()
        self.assertEqual(process.wait(timeout=60), -signal.SIGPIPE)
        process.stderr.close()


class BufferEdges(unittest.TestCase):
    """The output buffer holds 64 KiB: passwords that end on its end, one
    character either side, and passwords across many of its ends."""

    BUFFER = 64 * 1024

    def test_a_password_ending_at_the_buffers_end(self):
        gbk = texts("gbk")
        # The caption is flushed before the first draw: the buffer then
        # starts with the password.
        for mode in (1, 2, 3):
            for beside in (-1, 0, 1):
                length = self.BUFFER + beside
                with self.subTest(mode=mode, length=length):
                    result = run(f"{mode}\n{length}\n4\n".encode())
                    self.assertEqual(result.returncode, 0)
                    found, rest = passwords(result.stdout, gbk)
                    self.assertEqual([len(p) for p in found], [length])
                    self.assertTrue(set(found[0]) <= set(ALPHABETS[mode]))
                    self.assertEqual(rest, menu_screen(gbk))

    def test_passwords_across_many_buffer_ends(self):
        gbk = texts("gbk")
        lengths = [5 * self.BUFFER + 17, 1_000_003]
        script = "".join(f"{mode}\n{length}\n" for mode in (1, 2, 3) for length in lengths) + "4\n"
        result = run(script.encode())
        self.assertEqual(result.returncode, 0)
        found, rest = passwords(result.stdout, gbk)
        self.assertEqual([len(p) for p in found], lengths * 3)
        for index, password in enumerate(found):
            self.assertTrue(set(password) <= set(ALPHABETS[1 + index // 2]), index)
        self.assertEqual(rest, menu_screen(gbk))


class HostileStreams(unittest.TestCase):
    """Standard streams as an earlier program or a careless caller leaves them."""

    def test_a_read_error_is_reported_not_taken_for_the_end(self):
        gbk = texts("gbk")
        directory = os.open("/", os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, directory)
        write_only = os.open("/dev/null", os.O_WRONLY)
        self.addCleanup(os.close, write_only)
        for name, stdin, reason in (("a directory", directory, b"Is a directory"),
                                    ("a write-only descriptor", write_only, b"Bad file descriptor")):
            with self.subTest(name):
                result = run(None, stdin=stdin)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"quorvane: read error: " + reason + b"\n")
                self.assertEqual(result.stdout, menu_screen(gbk))

    def test_non_blocking_input_and_output_wait_instead_of_failing(self):
        import fcntl
        gbk = texts("gbk")
        input_read, input_write = os.pipe()
        output_read, output_write = os.pipe()
        for descriptor in (input_read, output_write):
            fcntl.fcntl(descriptor, fcntl.F_SETFL, fcntl.fcntl(descriptor, fcntl.F_GETFL) | os.O_NONBLOCK)
        environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}
        process = subprocess.Popen([PROGRAM], stdin=input_read, stdout=output_write, stderr=subprocess.PIPE,
                                   env=environment)
        os.close(input_read)
        os.close(output_write)
        # The program finds no input yet, and later a password far larger
        # than the pipe, read slowly.
        time.sleep(0.3)
        self.assertIsNone(process.poll(), "the missing input was taken for its end")
        os.write(input_write, b"1\n300000\n4\n")
        os.close(input_write)
        received = b""
        with os.fdopen(output_read, "rb") as reader:
            while True:
                time.sleep(0.001)
                chunk = reader.read1(8192)
                if not chunk:
                    break
                received += chunk
        self.assertEqual(process.wait(timeout=60), 0, process.stderr.read())
        process.stderr.close()
        found, rest = passwords(received, gbk)
        self.assertEqual([len(p) for p in found], [300000])
        self.assertEqual(rest, menu_screen(gbk))


def under_limits(limits, stdin_bytes, locale="C.UTF-8"):
    """The program run by a shell that first sets the given ulimit options."""
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": locale}
    return subprocess.run(["sh", "-c", limits + ' && exec "$0"', PROGRAM], input=stdin_bytes,
                          capture_output=True, env=environment, timeout=60)


class ResourceLimits(unittest.TestCase):
    """Little memory or stack: a defined outcome, never an abort or a crash."""

    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime needs far more memory and stack than the program")

    def test_lack_of_memory_at_every_allocation_ends_with_status_3(self):
        # Both routes at each limit: the menu, and the route for scripts.
        utf8 = texts("utf-8")
        head = menu_screen(utf8) + utf8["length"] + utf8["caption"]

        def menu_lacked_memory(test, result):
            # What came out is the beginning of the session, in the
            # locale's encoding, and nothing follows the failure.
            test.assertEqual(result.stdout[:len(head)], head[:len(result.stdout)])
            test.assertRegex(result.stdout[len(head):], rb"^[0-9A-Za-z]*$")

        def menu_ran_whole(test, result):
            found, rest = passwords(result.stdout, utf8)
            test.assertEqual([len(p) for p in found], [20])
            test.assertEqual(rest, menu_screen(utf8))

        def script_lacked_memory(test, result):
            test.assertEqual(result.stdout, b"")

        def script_ran_whole(test, result):
            test.assertEqual(result.stderr, b"")
            test.assertRegex(result.stdout, rb"^([0-9A-Za-z]{20}\n){3}$")

        memory_limits.sweep(self, PROGRAM, [
            memory_limits.Route("the menu", [], b"3\n20\n4\n", {"LC_ALL": "C.UTF-8"}, menu_lacked_memory,
                                menu_ran_whole),
            memory_limits.Route("the route for scripts", ["-n", "3", "20"], b"", {}, script_lacked_memory,
                                script_ran_whole)])

    def test_a_small_stack_is_enough(self):
        # Twice what a minimal C++ program needs here (16 KiB); where the
        # stack starts varies from run to run, so several runs.
        for attempt in range(10):
            result = under_limits("ulimit -s 32", b"1\n5\n2\n5\n3\n1000\n4\n")
            self.assertEqual(result.returncode, 0, (attempt, result.stderr))
            found, _ = passwords(result.stdout, texts("utf-8"))
            self.assertEqual([len(p) for p in found], [5, 5, 1000])



class LocalesThatCannotBeHad(unittest.TestCase):
    """A locale that setlocale cannot take: the texts go by what its name
    says, whether it is missing or there was no room to map it."""

    def test_a_missing_locale_named_utf8_or_gbk_gets_those_texts(self):
        for locale, encoding in (("xx_YY.UTF-8", "utf-8"), ("xx_YY.utf8", "utf-8"), ("xx_YY.GB18030", "gbk"),
                                 ("xx_YY.ISO-8859-1", "gbk"), ("xx_YY", "gbk")):
            with self.subTest(locale=locale):
                result = run(b"1\n5\n4\n", locale=locale)
                self.assertEqual(result.returncode, 0, result.stderr)
                found, rest = passwords(result.stdout, texts(encoding))
                self.assertEqual([len(p) for p in found], [5])
                self.assertEqual(rest, menu_screen(texts(encoding)))

    def test_a_locale_named_without_its_codeset_ends_for_lack_of_memory_rather_than_guess(self):
        # en_US in UTF-8, once under a name that says so and once under one
        # that does not: where there is no room to map it, the first goes by
        # its name, the second cannot, and must not write GBK to a terminal
        # that shows UTF-8.
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime needs far more memory than the program")
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        made = subprocess.run(["localedef", "--no-warnings=ascii", "-i", "en_US", "-f", "UTF-8",
                               os.path.join(folder, "en_US.UTF-8")], capture_output=True)
        if not os.path.isdir(os.path.join(folder, "en_US.UTF-8")):
            self.skipTest(f"localedef cannot make en_US.UTF-8 here: {made.stderr[-200:]!r}")
        os.symlink("en_US.UTF-8", os.path.join(folder, "en_US"))
        utf8 = texts("utf-8")
        head = menu_screen(utf8) + utf8["length"] + utf8["caption"]

        def lacked_memory(test, result):
            test.assertEqual(result.stdout[:len(head)], head[:len(result.stdout)])

        def ran_whole(test, result):
            found, rest = passwords(result.stdout, utf8)
            test.assertEqual([len(p) for p in found], [8])
            test.assertEqual(rest, menu_screen(utf8))

        statuses = memory_limits.sweep(self, PROGRAM, [
            memory_limits.Route(name, [], b"1\n8\n4\n", {"LC_ALL": name, "LOCPATH": folder}, lacked_memory,
                                ran_whole)
            for name in ("en_US.UTF-8", "en_US")])
        # Limits where the locale could not be mapped: the name saved the
        # one, and only the name.
        window = [limit for limit, status in statuses.items() if status == {"en_US.UTF-8": 0, "en_US": 3}]
        self.assertTrue(window, "setlocale never failed for want of room where the program ran")

    def test_a_locale_archive_under_every_memory_limit_gets_utf8_texts(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime needs far more memory than the program")
        if os.geteuid() != 0:
            self.skipTest("a locale archive of the test's own is mounted in a mount namespace: root only")
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        archive = os.path.join(folder, "usr", "lib", "locale")
        os.makedirs(archive)
        # What locale-gen makes: locales kept in one archive, which glibc
        # maps whole.
        for source in ("en_US", "zh_CN"):
            made = subprocess.run(["localedef", f"--prefix={folder}", "-i", source, "-f", "UTF-8", f"{source}.UTF-8"],
                                  capture_output=True)
            if made.returncode not in (0, 1) or not os.path.exists(os.path.join(archive, "locale-archive")):
                self.skipTest(f"localedef cannot make an archive here: {made.stderr[-200:]!r}")
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "en_US.UTF-8"}

        def in_namespace(limit, *command):
            # A mount namespace of its own, where the archive is the system's.
            return subprocess.run(["unshare", "-m", "sh", "-c",
                                   f'mount --bind "$0" /usr/lib/locale && ulimit -v {limit} && exec "$@"', archive]
                                  + list(command), input=b"1\n8\n4\n", capture_output=True, env=environment,
                                  timeout=60)

        utf8 = texts("utf-8")
        head = menu_screen(utf8) + utf8["length"] + utf8["caption"]
        window = []
        for limit in range(4096, 32768, 256):
            result = in_namespace(limit, PROGRAM)
            with self.subTest(limit=limit):
                if result.returncode == 127:
                    self.assertEqual(result.stdout, b"")
                elif result.returncode == 3:
                    self.assertEqual(result.stderr, b"quorvane: out of memory\n")
                    self.assertEqual(result.stdout[:len(head)], head[:len(result.stdout)])
                else:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    found, rest = passwords(result.stdout, utf8)
                    self.assertEqual([len(p) for p in found], [8])
                    self.assertEqual(rest, menu_screen(utf8))
                    charmap = in_namespace(limit, "locale", "charmap").stdout.strip()
                    if charmap != b"UTF-8":
                        window.append(limit)
        # Limits where the program ran and setlocale failed for want of
        # room: without them the sweep tested nothing.
        self.assertTrue(window, "setlocale never failed where the program ran")

class LockedPages(unittest.TestCase):
    """The secret memory as the kernel counts it locked: sized to the
    route."""

    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' runtime takes mlock over and locks nothing")
        reason = locked_memory.lock_refused_reason(1024)
        if reason:
            self.skipTest(reason)

    def test_the_mapping_is_sized_to_the_route(self):
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"}
        kib = locked_memory.locked_kib_while_writing([PROGRAM, "16"], environment)
        self.assertEqual(kib, locked_memory.PAGE_KIB, "quorvane 16 locks other than one page")
        kib = locked_memory.locked_kib_at_prompt([PROGRAM], environment, menu_screen(texts("gbk")))
        # At least the output buffer and the pool; no copy of the output,
        # which goes out as it is.
        self.assertGreaterEqual(kib, 64 + 16)
        self.assertLessEqual(kib, 32 * locked_memory.PAGE_KIB)


class StartUpWork(unittest.TestCase):
    """What the loader does for the program before main, at every start:
    its dynamic relocations (readelf -r), and its constructors (.init_array).
    The built-in word list is constant arrays of bytes and offsets: a table
    of pointers or of std::string_view would add a relocation per word, and
    a table made by a constructor would add an entry."""

    # The program before it carried a word list (the release build of
    # commit 42cb446, relocations of both tables), and what the list and
    # the code for words may add to it.
    RELOCATIONS_BEFORE_WORDS = 2071
    RELOCATIONS_ALLOWED_FOR_WORDS = 50
    # The C and C++ runtimes' and the program's own, today.
    CONSTRUCTORS = 10

    def setUp(self):
        if os.environ.get("QUORVANE_SANITIZED"):
            self.skipTest("the sanitizers' builds load their runtime, with its own constructors and relocations")
        if shutil.which("readelf") is None:
            self.skipTest("readelf is missing (Debian's package binutils)")

    def test_no_relocation_per_word_and_no_new_constructor(self):
        relocations = subprocess.run(["readelf", "-rW", PROGRAM], capture_output=True, text=True,
                                     check=True).stdout
        counts = re.findall(r"^Relocation section '(\S+)' at offset \S+ contains (\d+) entr", relocations, re.M)
        self.assertEqual(sorted(name for name, _ in counts), [".rela.dyn", ".rela.plt"], relocations[:500])
        total = sum(int(count) for _, count in counts)
        self.assertGreater(total, 0)
        self.assertLessEqual(total, self.RELOCATIONS_BEFORE_WORDS + self.RELOCATIONS_ALLOWED_FOR_WORDS,
                             f"{total} dynamic relocations: {counts}")
        sections = subprocess.run(["readelf", "-SW", PROGRAM], capture_output=True, text=True, check=True).stdout
        sizes = {name: int(size, 16) for name, size in
                 re.findall(r"^\s*\[\s*\d+\]\s+(\.\S+)\s+\S+\s+[0-9a-f]+\s+[0-9a-f]+\s+([0-9a-f]+)", sections, re.M)}
        self.assertIn(".init_array", sizes, sections)
        self.assertNotIn(".preinit_array", sizes)
        self.assertNotIn(".ctors", sizes)
        self.assertEqual(sizes[".init_array"] // 8, self.CONSTRUCTORS, "constructors run at every start")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    FAILING_RANDOM_PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
