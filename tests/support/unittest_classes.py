"""Prints, one a line, the name of every class whose tests unittest would
run from an end-to-end test file, found by unittest's own loader: a name
with digits, a class derived from a shared base, a base that holds tests
itself, all as `python3 FILE ... CLASS` runs them. CMake registers one CTest
entry for each (tests/CMakeLists.txt). Fails on a file with no test at all.

Usage: unittest_classes.py TEST-FILE
"""
import importlib.util
import os
import sys
import unittest


def test_classes(path):
    folder = os.path.dirname(os.path.abspath(path))
    sys.path[:0] = [folder, os.path.join(folder, "support")]
    name = os.path.splitext(os.path.basename(path))[0]
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    classes = []

    def walk(suite):
        for test in suite:
            if isinstance(test, unittest.TestSuite):
                walk(test)
            elif type(test).__name__ not in classes:
                classes.append(type(test).__name__)

    walk(unittest.defaultTestLoader.loadTestsFromModule(module))
    for found in classes:
        if getattr(module, found, None) is None:
            raise SystemExit(f"{path}: the test class {found} cannot be run by its name")
    return classes


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit("usage: unittest_classes.py TEST-FILE")
    found = test_classes(sys.argv[1])
    if not found:
        raise SystemExit(f"{sys.argv[1]}: no unittest test in it")
    print("\n".join(found))
