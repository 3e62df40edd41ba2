"""The memory a running program keeps locked (VmLck in /proc/PID/status),
read while it waits in a known state, after its one lock at the start: in a
write to a pipe that is full (the route for scripts), or at the menu's
prompt, waiting for input. Under Wine the program is the process Wine was
started as, at the same PID, and its VirtualLock is mlock, so the same
figure counts its locked pages."""
import fcntl
import os
import resource
import select
import subprocess
import time

PAGE_KIB = 4
# Wine starts slowly, a new prefix most of all.
SECONDS = 120
# x86-64's write and writev.
WRITE_CALLS = ("1", "20")


def locked_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmLck:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmLck in /proc/{pid}/status")


def _full_pipe():
    read_end, write_end = os.pipe()
    flags = fcntl.fcntl(write_end, fcntl.F_GETFL)
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    try:
        while True:
            os.write(write_end, b"x" * 4096)
    except BlockingIOError:
        pass
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags)
    return read_end, write_end


def _writing_to(pid, pipe):
    """Whether a thread of the process is in a write to `pipe` (its name in
    /proc, pipe:[INODE]): the process's own descriptor for it may have any
    number, as Wine's has."""
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/syscall") as call:
                fields = call.read().split()
            if len(fields) > 1 and fields[0] in WRITE_CALLS and \
                    os.readlink(f"/proc/{pid}/fd/{int(fields[1], 16)}") == pipe:
                return True
        except OSError:  # a thread or descriptor gone meanwhile
            continue
    return False


def _ended(process, what):
    return AssertionError(f"the program ended with status {process.returncode} before {what}")


def locked_kib_while_writing(command, env):
    """Runs command with its standard output a pipe filled beforehand, waits
    until it is blocked writing to it, and returns the KiB it keeps locked."""
    read_end, write_end = _full_pipe()
    pipe = f"pipe:[{os.fstat(write_end).st_ino}]"
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=write_end, stderr=subprocess.DEVNULL,
                               env=env)
    os.close(write_end)
    try:
        deadline = time.monotonic() + SECONDS
        while not _writing_to(process.pid, pipe):
            if process.poll() is not None:
                raise _ended(process, "its write")
            if time.monotonic() > deadline:
                raise AssertionError("the program never blocked in its write")
            time.sleep(0.01)
        return locked_kib(process.pid)
    finally:
        process.kill()
        process.wait()
        os.close(read_end)


def locked_kib_at_prompt(command, env, prompt):
    """Runs command with its standard input a pipe that stays open and empty,
    reads its output until `prompt` has come, and returns the KiB it keeps
    locked."""
    input_read, input_write = os.pipe()
    process = subprocess.Popen(command, stdin=input_read, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    os.close(input_read)
    try:
        output = b""
        deadline = time.monotonic() + SECONDS
        while prompt not in output:
            ready, _, _ = select.select([process.stdout], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise AssertionError(f"no prompt in {output[-200:]!r}")
            data = os.read(process.stdout.fileno(), 65536)
            if not data:
                process.wait()
                raise _ended(process, "its prompt")
            output += data
        return locked_kib(process.pid)
    finally:
        process.kill()
        process.wait()
        process.stdout.close()
        os.close(input_write)


def lock_refused_reason(kib):
    """Why this machine would refuse to lock `kib` KiB, or None."""
    soft, _ = resource.getrlimit(resource.RLIMIT_MEMLOCK)
    if os.geteuid() != 0 and soft != resource.RLIM_INFINITY and soft < kib * 1024:
        return f"RLIMIT_MEMLOCK of {soft} bytes refuses a lock of {kib} KiB"
    return None
