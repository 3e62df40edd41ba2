"""Two builds of one commit, in two folders at two times, give the same
program and the same package, byte for byte, with the plain commands the
README gives (configure, build, cpack) and no SOURCE_DATE_EPOCH from the
caller. On a difference it shows what differs.

Usage: reproducible_test.py SOURCE-DIR deb|zip [CMAKE-ARGUMENT ...]
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = None
KIND = None
CMAKE_ARGUMENTS = []
PROGRAM = {"deb": "quorvane", "zip": "quorvane.exe"}


def build(folder):
    """Clones the sources' last commit into folder and builds the program and its package there."""
    environment = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
    source = os.path.join(folder, "source")
    build_folder = os.path.join(folder, "build")
    steps = [
        ["git", "clone", "--quiet", "--no-hardlinks", SOURCE, source],
        ["cmake", "-S", source, "-B", build_folder, "-DQUORVANE_TESTS=OFF"] + CMAKE_ARGUMENTS,
        ["cmake", "--build", build_folder, "-j2"],
        ["cpack", "-G", KIND.upper()],
    ]
    for step in steps:
        subprocess.run(step, cwd=build_folder if step[0] == "cpack" else folder, env=environment, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    package, = glob.glob(os.path.join(build_folder, "*." + KIND))
    return os.path.join(build_folder, PROGRAM[KIND]), package


def describe_difference(first, second):
    if shutil.which("diffoscope"):
        result = subprocess.run(["diffoscope", "--text", "-", first, second], capture_output=True, text=True)
        return result.stdout[-6000:]
    result = subprocess.run(["cmp", "-l", first, second], capture_output=True, text=True)
    return "differing bytes (offset, octal values):\n" + "\n".join(result.stdout.splitlines()[:40])


class TwoBuilds(unittest.TestCase):
    def test_give_the_same_bytes(self):
        if subprocess.run(["git", "-C", SOURCE, "rev-parse", "HEAD"], capture_output=True).returncode != 0:
            self.skipTest("the sources are not a git checkout: there is no commit to build twice")
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            os.makedirs(os.path.join(first, "build"))
            os.makedirs(os.path.join(second, "build"))
            first_program, first_package = build(first)
            # Another second, so that any time the build takes from the clock differs.
            time.sleep(1.5)
            second_program, second_package = build(second)
            for name, one, other in (("program", first_program, second_program),
                                     ("package", first_package, second_package)):
                with open(one, "rb") as a, open(other, "rb") as b:
                    if a.read() != b.read():
                        self.fail(f"the two builds' {name}s differ:\n" + describe_difference(one, other))


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    KIND = sys.argv.pop(1)
    while len(sys.argv) > 1 and sys.argv[1].startswith("-D"):
        CMAKE_ARGUMENTS.append(sys.argv.pop(1))
    unittest.main()
