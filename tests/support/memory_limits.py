"""The built program under every limit of its address space (ulimit -v), from
where the dynamic loader cannot even map it to where it runs whole, in
steps small enough to land at each of its allocations: at each limit every
route given is run, and each run must end in a defined way.

A route names what to run (the program's arguments, its input and
environment) and what its output must be when it ends for lack of memory
(status 3, "quorvane: out of memory") and when it runs whole (status 0). At
any limit a run may also end with the loader's own failure (status 127,
before the program runs), but only below every limit where that route did
run; it never ends by a signal or by an uncaught exception.
"""
import collections
import os
import subprocess

OUT_OF_MEMORY = b"quorvane: out of memory\n"

Route = collections.namedtuple("Route", "name arguments stdin env lacked_memory ran_whole")
Route.__doc__ = """arguments: after the program's path; env: added to PATH; lacked_memory and
ran_whole: called with the test and the finished run, at status 3 and 0."""


def run_under_limit(program, limit, route):
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), **route.env}
    return subprocess.run(["sh", "-c", f'ulimit -v {limit} && exec "$0" "$@"', program] + list(route.arguments),
                          input=route.stdin, capture_output=True, env=environment, timeout=60)


def sweep(test, program, routes, start=2048, step=64):
    """Runs every route at every limit from `start` KiB until each has run
    whole at five limits in a row; checks each run. Returns, for each limit,
    each route's exit status."""
    statuses = {}
    seen = {route.name: set() for route in routes}
    whole_in_a_row = {route.name: 0 for route in routes}
    limit = start
    while min(whole_in_a_row.values()) < 5:
        test.assertLess(limit, 200_000, "the program never ran whole")
        statuses[limit] = {}
        for route in routes:
            result = run_under_limit(program, limit, route)
            with test.subTest(route=route.name, limit=limit):
                test.assertNotIn(b"terminate called", result.stderr)
                test.assertGreaterEqual(result.returncode, 0, "ended by a signal")
                if result.returncode == 127:
                    # The dynamic loader's own failure, before the program
                    # runs, and only below every limit where it did run.
                    test.assertFalse(result.stderr.startswith(b"quorvane:"), result.stderr)
                    test.assertEqual(result.stdout, b"")
                    test.assertEqual(seen[route.name] - {127}, set())
                elif result.returncode == 3:
                    test.assertEqual(result.stderr, OUT_OF_MEMORY)
                    route.lacked_memory(test, result)
                else:
                    test.assertEqual(result.returncode, 0, result.stderr)
                    route.ran_whole(test, result)
            seen[route.name].add(result.returncode)
            statuses[limit][route.name] = result.returncode
            whole_in_a_row[route.name] = whole_in_a_row[route.name] + 1 if result.returncode == 0 else 0
        limit += step
    for route in routes:
        test.assertIn(3, seen[route.name],
                      f"{route.name}: no limit made an allocation fail: the sweep tested nothing")
    return statuses
