"""scripts/run.sh as a person runs it, on a tree already built: the
arguments reach the program whole, its standard output is the program's
alone, and the script's progress goes to standard error.

The script runs from a copy of the scripts folder beside a build/program
that links to the test's own build folder, so that it finds the program
configured and built, and only checks the build tools and the build; a
fresh build/program would take minutes.

Usage: run_script_test.py SOURCE-DIR BUILD-DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import TEXTS  # noqa: E402

SOURCE = None
BUILT = None
STEPS = ["run.sh: checking the build tools", "run.sh: building quorvane in build/program",
         "run.sh: starting build/program/quorvane"]


class RunScript(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        root = cls.directory.name
        os.mkdir(os.path.join(root, "scripts"))
        for name in ("run.sh", "install-packages.sh"):
            shutil.copy2(os.path.join(SOURCE, "scripts", name), os.path.join(root, "scripts", name))
        os.mkdir(os.path.join(root, "build"))
        os.symlink(BUILT, os.path.join(root, "build", "program"))
        cls.script = os.path.join(root, "scripts", "run.sh")

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def run_script(self, *arguments, menu_input=None, locale=("LC_ALL", "C.UTF-8"), shell=None):
        """Runs the script with these arguments, or a shell command that
        runs it as "$0"; a guard against a hang, not a wait."""
        environment = {"PATH": os.environ["PATH"]}
        if locale:
            environment[locale[0]] = locale[1]
        command = ["bash", "-c", shell, self.script] if shell else [self.script, *arguments]
        return subprocess.run(command, input=menu_input or b"", capture_output=True, env=environment, timeout=600)

    def assert_progress(self, stderr):
        """Each step's line, in order, at the start of a line."""
        text = stderr.decode()
        at = 0
        for step in STEPS:
            found = text.find("\n" + step, at - 1) if at else text.find(step)
            self.assertGreaterEqual(found, 0, f"{step!r} missing or out of order:\n{text}")
            at = found + 1
        self.assertTrue(text.endswith("\n"), text)

    def test_arguments_give_passwords_on_standard_output_alone(self):
        result = self.run_script("-n", "5", "20")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, rb"\A(?:[0-9A-Za-z]{20}\n){5}\Z")
        self.assert_progress(result.stderr)
        for password in result.stdout.split():
            self.assertNotIn(password, result.stderr)

    def test_command_substitution_takes_the_password(self):
        result = self.run_script(shell='pass=$("$0" 24) && printf "<%s>" "$pass"')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, rb"\A<[0-9A-Za-z]{24}>\Z")

    def test_each_argument_arrives_whole(self):
        # Characters the shell would take, in one argument.
        result = self.run_script("-c", "s", "--symbols=!#$* ", "-n", "3", "12")
        self.assertEqual(result.returncode, 64, "a space is no symbol: the argument went whole or not at all")
        self.assertIn(b"--symbols", result.stderr)
        result = self.run_script("-c", "s", "--symbols=!#$*", "-n", "3", "12")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, rb"\A(?:[!#$*]{12}\n){3}\Z")
        self.assertEqual(len(set(result.stdout)), 5, "all four symbols and the end of line")
        # An empty argument is a LENGTH, not none: a usage error, where
        # no arguments at all would start the menu.
        result = self.run_script("")
        self.assertEqual(result.returncode, 64, result.stderr)
        self.assertEqual(result.stdout, b"")
        self.assertRegex(result.stderr, rb"\nquorvane: [^\n]*LENGTH")
        self.assert_progress(result.stderr)

    def test_no_arguments_start_the_menu_in_utf8_without_a_locale(self):
        result = self.run_script(menu_input=b"4\n", locale=None)
        self.assertEqual(result.returncode, 0, result.stderr)
        direct = subprocess.run([os.path.join(BUILT, "quorvane")], input=b"4\n", capture_output=True,
                                env={"PATH": os.environ["PATH"], "LC_CTYPE": "C.UTF-8"}, timeout=60)
        self.assertEqual(result.stdout, direct.stdout)
        self.assertEqual(result.stdout.count(TEXTS["menu"].encode()), 1)
        self.assert_progress(result.stderr)
        self.assertIsNone(re.search(rb"run\.sh", result.stdout))


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    BUILT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
