"""Two builds of one commit, in two folders at two times, give the same
program and the same package, byte for byte. On a difference it shows what
differs.

The first build is the test's own build folder, made by its preset, when
the sources are the last commit as it stands; the second is a clone of that
commit built in a new folder, later, with the plain commands the README
gives (configure, build, cpack), no SOURCE_DATE_EPOCH from the caller and
no compiler cache, so that nothing of the first can reach it. With
uncommitted changes in the sources, or without a build folder, both builds
are such clones.

Usage: reproducible_test.py SOURCE-DIR deb|zip [--built BUILD-DIR PROGRAM] [CMAKE-ARGUMENT ...]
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
BUILT = None
CMAKE_ARGUMENTS = []
PROGRAM = {"deb": "quorvane", "zip": "quorvane.exe"}


def plain_environment():
    """The caller's environment without a date for the packages or a compiler cache."""
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("SOURCE_DATE_EPOCH", "CMAKE_CXX_COMPILER_LAUNCHER", "CMAKE_C_COMPILER_LAUNCHER")}
    environment["CCACHE_DISABLE"] = "1"
    return environment


def run(step, folder):
    subprocess.run(step, cwd=folder, env=plain_environment(), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def package_in(folder):
    package, = glob.glob(os.path.join(folder, "*." + KIND))
    return package


def build(folder):
    """Clones the sources' last commit into folder and builds the program and its package there."""
    source = os.path.join(folder, "source")
    build_folder = os.path.join(folder, "build")
    os.makedirs(build_folder)
    run(["git", "clone", "--quiet", "--no-hardlinks", SOURCE, source], folder)
    run(["cmake", "-S", source, "-B", build_folder, "-DQUORVANE_TESTS=OFF"] + CMAKE_ARGUMENTS, folder)
    run(["cmake", "--build", build_folder, "-j2"], folder)
    run(["cpack", "-G", KIND.upper()], build_folder)
    return os.path.join(build_folder, PROGRAM[KIND]), package_in(build_folder)


def package_built(folder):
    """The package of the build folder the test belongs to, made apart from its own packages."""
    build_folder, program = BUILT
    run(["cpack", "-G", KIND.upper(), "--config", os.path.join(build_folder, "CPackConfig.cmake"), "-B", folder],
        build_folder)
    return program, package_in(folder)


def sources_are_the_last_commit():
    status = subprocess.run(["git", "-C", SOURCE, "status", "--porcelain", "--untracked-files=no"],
                            capture_output=True, text=True, check=True)
    return status.stdout == ""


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
            try:
                if BUILT and sources_are_the_last_commit():
                    first_program, first_package = package_built(first)
                else:
                    first_program, first_package = build(first)
                    # Another second, so that any time the build takes from the clock differs.
                    time.sleep(1.5)
                second_program, second_package = build(second)
            except subprocess.CalledProcessError as error:
                self.fail(f"{' '.join(error.cmd)} failed:\n{error.stderr.decode(errors='replace')[-6000:]}")
            for name, one, other in (("program", first_program, second_program),
                                     ("package", first_package, second_package)):
                with open(one, "rb") as a, open(other, "rb") as b:
                    if a.read() != b.read():
                        self.fail(f"the two builds' {name}s differ:\n" + describe_difference(one, other))


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    KIND = sys.argv.pop(1)
    if len(sys.argv) > 3 and sys.argv[1] == "--built":
        BUILT = (os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
        del sys.argv[1:4]
    while len(sys.argv) > 1 and sys.argv[1].startswith("-D"):
        CMAKE_ARGUMENTS.append(sys.argv.pop(1))
    unittest.main()
