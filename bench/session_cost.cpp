// Runs programs one after another, round after round, each with its input
// through a pipe and its output to /dev/null, and prints for every run its
// CPU time (user and system, in microseconds), peak resident memory (KiB)
// and minor page faults as wait4 reports them. With --cpu, this process and
// so every program it starts is pinned to that CPU.
//
// Usage: session_cost [--cpu N] ROUNDS NAME INPUT PROGRAM [ARGS...] [--- NAME INPUT PROGRAM [ARGS...]]...
// Output: one line per run, "NAME CPU_US PEAK_KIB MINOR_FAULTS".
//
// Deliberately small and without iostreams: a child's peak memory as wait4
// reports it includes the pages it shared with this process before exec, so
// the driver's own footprint must stay below any program's it measures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Program {
    const char* name;
    const char* input;
    std::vector<char*> argv;
};

bool run_once(const Program& program)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    // The inputs are a few bytes: they fit in the pipe before the child runs.
    const std::size_t size = std::strlen(program.input);
    if (write(pipe_ends[1], program.input, size) != static_cast<ssize_t>(size)) return false;
    close(pipe_ends[1]);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(pipe_ends[0], 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(program.argv[0], program.argv.data());
        _exit(127);
    }
    close(pipe_ends[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    const long cpu_us =
        (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    std::printf("%s %ld %ld %ld\n", program.name, cpu_us, usage.ru_maxrss, usage.ru_minflt);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--cpu") == 0) {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        CPU_SET(std::atoi(argv[2]), &cpus);
        if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) {
            std::perror("session_cost: sched_setaffinity");
            return 2;
        }
        first = 3;
    }
    if (argc - first < 4) {
        std::fprintf(stderr, "usage: session_cost [--cpu N] ROUNDS NAME INPUT PROGRAM [ARGS...] "
                             "[--- NAME INPUT PROGRAM...]...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[first]);
    std::vector<Program> programs;
    for (int i = first + 1; i < argc;) {
        if (argc - i < 3) return 2;
        Program program{argv[i], argv[i + 1], {}};
        for (i += 2; i < argc && std::strcmp(argv[i], "---") != 0; ++i) program.argv.push_back(argv[i]);
        program.argv.push_back(nullptr);
        programs.push_back(program);
        if (i < argc) ++i;
    }
    for (int round = 0; round < rounds; ++round) {
        // Each program in turn, the order rotated every round, so that none
        // always follows the same one.
        for (std::size_t k = 0; k < programs.size(); ++k) {
            const Program& program = programs[(k + static_cast<std::size_t>(round)) % programs.size()];
            if (!run_once(program)) {
                std::fprintf(stderr, "session_cost: a run failed: %s\n", program.name);
                return 1;
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
