"""The packages as a user gets them.

Usage: package_test.py deb PATH-TO.deb VERSION
       package_test.py zip PATH-TO.zip VERSION
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import TEXTS  # noqa: E402

KIND = None
PACKAGE = None
VERSION = None
MENU = TEXTS["menu"].encode()


class DebianPackage(unittest.TestCase):
    def setUp(self):
        if KIND != "deb":
            self.skipTest("checking the zip")

    def test_lintian_reports_no_error_or_warning(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", PACKAGE], capture_output=True, text=True)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(tags, [])

    def test_holds_the_program_its_manual_and_its_copyright(self):
        listing = subprocess.run(["dpkg-deb", "--contents", PACKAGE], capture_output=True, text=True, check=True)
        files = {line.split()[-1] for line in listing.stdout.splitlines() if not line.startswith("d")}
        self.assertEqual(files, {"./usr/bin/quorvane", "./usr/share/man/man1/quorvane.1.gz",
                                 "./usr/share/doc/quorvane/copyright", "./usr/share/doc/quorvane/changelog.gz",
                                 "./usr/share/bash-completion/completions/quorvane"})
        fields = subprocess.run(["dpkg-deb", "--field", PACKAGE, "Package", "Version", "Depends"],
                                capture_output=True, text=True, check=True).stdout
        self.assertIn("Package: quorvane\n", fields)
        self.assertIn(f"Version: {VERSION}\n", fields)
        # libsodium and the C++ runtime are linked in: the C library is
        # the one library the program loads.
        depends = [line for line in fields.splitlines() if line.startswith("Depends:")]
        self.assertEqual(len(depends), 1, fields)
        self.assertRegex(depends[0], r"^Depends: libc6( \(>= [0-9.]+\))?$")

    def test_program_keeps_its_hardening_and_loads_only_the_c_library(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg-deb", "--extract", PACKAGE, root], check=True)
            program = os.path.join(root, "usr/bin/quorvane")
            header = subprocess.run(["readelf", "-lW", program], capture_output=True, text=True, check=True).stdout
            self.assertIn("Position-Independent Executable", header)
            self.assertIn("GNU_RELRO", header)
            dynamic = subprocess.run(["readelf", "-dW", program], capture_output=True, text=True, check=True).stdout
            self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW")
            needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic))
            self.assertEqual(needed - {"ld-linux-x86-64.so.2"}, {"libc.so.6"})
            symbols = subprocess.run(["nm", "-D", "--undefined-only", program], capture_output=True, text=True,
                                     check=True).stdout
            self.assertIn("__stack_chk_fail", symbols, "no stack protector")
            self.assertRegex(symbols, r"__\w+_chk@", "no fortified call")
            self.assertNotRegex(symbols, r"\b_ZNSt|\b_ZSt", "a symbol of a shared C++ runtime")

    def test_unpacked_program_runs_a_piped_session(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg-deb", "--extract", PACKAGE, root], check=True)
            program = os.path.join(root, "usr/bin/quorvane")
            result = subprocess.run([program], input=b"3\n20\n4\n", capture_output=True,
                                    env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"}, timeout=30)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.count(MENU), 2)
            self.assertRegex(result.stdout, TEXTS["caption"].encode() + rb"[0-9A-Za-z]{20}\n")
            manual = subprocess.run(["man", "--warnings", "-l", os.path.join(root, "usr/share/man/man1/quorvane.1.gz")],
                                    capture_output=True, text=True, env={"MANWIDTH": "80", "PATH": "/usr/bin:/bin"})
            self.assertEqual(manual.returncode, 0)
            self.assertEqual(manual.stderr, "")
            self.assertIn("EXIT STATUS", manual.stdout)

    def test_completion_offers_the_options_the_help_names(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg-deb", "--extract", PACKAGE, root], check=True)
            program = os.path.join(root, "usr/bin/quorvane")
            help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
            # "  -n, --count=COUNT" or, long only, "      --bits=N": every
            # option the help names, hyphenated long names included, and
            # whether it takes a value.
            named = re.findall(r"(?m)^  (?:(-\w), |    )(--\w[\w-]*)(=?)", help_text)
            self.assertGreaterEqual(len(named), 13, help_text)
            self.assertIn(("", "--symbols", "="), named)
            self.assertIn(("-B", "--no-look-alikes", ""), named)
            completion = os.path.join(root, "usr/share/bash-completion/completions/quorvane")
            # A folder of files for the word list's names, one with a space.
            files = os.path.join(root, "files")
            os.mkdir(files)
            for name in ("words.txt", "wordy list", "other"):
                open(os.path.join(files, name), "w").close()

            def offered(*words):
                script = ('source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quorvane; '
                          'printf "%s\\n" "${COMPREPLY[@]}"')
                result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script, completion, *words],
                                        capture_output=True, text=True, check=True, cwd=files)
                return sorted(line for line in result.stdout.split("\n") if line)

            options = {short for short, _, _ in named if short} | {long + equals for _, long, equals in named}
            self.assertEqual(set(offered("quorvane", "-")), options)
            self.assertIn(("-W", "--words", ""), named)
            for long_name in ("--classes=", "--exclude=", "--symbols=", "--bits=", "--count=", "--delimiter=",
                              "--wordlist="):
                self.assertIn(long_name, options)
                self.assertEqual(offered("quorvane", long_name[:-1]), [long_name])
            self.assertEqual(offered("quorvane", "--l"), ["--letters"])
            self.assertEqual(offered("quorvane", "--no"), ["--no-look-alikes"])
            self.assertEqual(offered("quorvane", "-n", ""), [], "a COUNT has nothing to complete")
            self.assertEqual(offered("quorvane", "-x", "-"), [], "excluded characters have nothing to complete")
            self.assertEqual(offered("quorvane", "--symbols=-"), [], "symbols have nothing to complete")
            self.assertEqual(offered("quorvane", "1"), [], "a LENGTH has nothing to complete")
            self.assertEqual(offered("quorvane", "--wo"), ["--wordlist=", "--words"])
            # A word list's name, after -w or --wordlist, whole or as bash
            # splits it at the '=', and written into --wordlist=.
            lists = sorted(["words.txt", "wordy list"])
            for words in (["-w", "wo"], ["-W", "-w", "wo"], ["--wordlist", "wo"], ["--wordlist", "=", "wo"]):
                self.assertEqual(offered("quorvane", *words), lists, words)
            self.assertEqual(offered("quorvane", "-w", ""), sorted(lists + ["other"]))
            self.assertEqual(offered("quorvane", "--wordlist", "="), sorted(lists + ["other"]))
            self.assertEqual(offered("quorvane", "--wordlist=wo"), ["--wordlist=" + name for name in lists])
            for words in (["--delimiter", "-"], ["--delimiter", "=", "-"], ["--delimiter", "="], ["--delimiter=-"],
                          ["--symbols", "=", "-"], ["--count", "=", ""]):
                self.assertEqual(offered("quorvane", *words), [], f"{words}: a value has nothing to complete")
            self.assertEqual(offered("quorvane", "-W", ""), [], "a LENGTH in words has nothing to complete")


class WindowsZip(unittest.TestCase):
    def setUp(self):
        if KIND != "zip":
            self.skipTest("checking the Debian package")

    def test_holds_the_executable_and_a_readme(self):
        with zipfile.ZipFile(PACKAGE) as archive:
            self.assertEqual(sorted(archive.namelist()), ["README.txt", "quorvane.exe"])
            self.assertIn(b"quorvane.exe", archive.read("README.txt"))
            import pefile  # only the zip check needs it
            program = pefile.PE(data=archive.read("quorvane.exe"))
            icons = {entry.id: entry for entry in program.DIRECTORY_ENTRY_RESOURCE.entries}
            groups = icons[pefile.RESOURCE_TYPE["RT_GROUP_ICON"]].directory.entries
            self.assertEqual([str(group.name) for group in groups], ["A"], "stripping lost the icon")


if __name__ == "__main__":
    KIND = sys.argv.pop(1)
    PACKAGE = os.path.abspath(sys.argv.pop(1))
    VERSION = sys.argv.pop(1)
    unittest.main()
