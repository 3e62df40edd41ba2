"""Peak memory of one run of a program, measured outside the caller's own
interpreter: GNU time reads the child's peak resident size from wait4, so
nothing of Python's own memory is counted in it."""
import os
import subprocess
import tempfile


def peak_memory_kib(command, stdin_bytes, env=None):
    """Runs command with stdin_bytes as its input and its output thrown away;
    returns its peak resident memory in KiB. Fails if the command fails."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + list(command), input=stdin_bytes,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=600,
                       env=env if env is not None else {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                                        "LC_ALL": "C"})
        return int(report.read().split()[-1])
