#!/usr/bin/env python3
"""Runs one command and appends its wall time and peak memory to a file.

    python3 bench/measure.py RESULTS COMMAND [ARG...]

appends "SECONDS MAX_RSS_KIB" to RESULTS and ends with the command's status.
Standard library only, for machines without GNU time.

The peak memory is the high-water mark of the command's own address space
(VmHWM), read when it exits. The ru_maxrss that wait4 returns would not do:
at exec the kernel keeps the high-water mark of the address space the child
had before (a copy of this Python process, some 10 MiB) as the child's
maximum. So the child runs under ptrace, stopping only after its exec and
at its exit; where ptrace is not allowed, ru_maxrss is written instead,
followed by " upper-bound".
"""

import ctypes
import os
import signal
import sys
import time

PTRACE_TRACEME = 0
PTRACE_CONT = 7
PTRACE_SETOPTIONS = 0x4200
PTRACE_O_TRACEEXIT = 0x40
PTRACE_O_EXITKILL = 0x100000
PTRACE_EVENT_EXIT = 6

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long


def ptrace(request, pid, data=0):
    return libc.ptrace(request, pid, None, ctypes.c_void_p(data))


def high_water_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: measure.py RESULTS COMMAND [ARG...]")
    results, command = sys.argv[1], sys.argv[2:]
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        ptrace(PTRACE_TRACEME, 0)  # Should it fail, the command runs untraced.
        try:
            os.execvp(command[0], command)
        except OSError as error:
            print("measure.py: %s: %s" % (command[0], error.strerror), file=sys.stderr)
        os._exit(127)

    peak = None
    traced = False
    while True:
        _, status, usage = os.wait4(pid, 0)
        if not os.WIFSTOPPED(status):
            break
        stop = os.WSTOPSIG(status)
        deliver = 0
        if not traced and stop == signal.SIGTRAP:
            # The stop after the exec.
            traced = True
            ptrace(PTRACE_SETOPTIONS, pid, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)
        elif stop == signal.SIGTRAP and status >> 16 == PTRACE_EVENT_EXIT:
            peak = high_water_kib(pid)
        else:
            deliver = stop
        ptrace(PTRACE_CONT, pid, deliver)
    seconds = time.perf_counter() - start

    if peak is None:
        memory = "%d upper-bound" % usage.ru_maxrss
    else:
        memory = "%d" % peak
    with open(results, "a") as out:
        out.write("%.6f %s\n" % (seconds, memory))
    if os.WIFSIGNALED(status):
        return 128 + os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


if __name__ == "__main__":
    sys.exit(main())
