// The C library's allocation functions, interposed with LD_PRELOAD for
// tests/allocation_test.py: every call the program makes (operator new
// included, which calls malloc) is counted, those made before its first
// pass begins apart from those after. The pass begins at the first of two
// marks the program makes itself, whatever its code is named: its first
// write to standard output (in a terminal the title's save that begins a
// pass, with pipes the menu's first prompt) and its first request for a
// key's 32 bytes from getrandom (the start of the route for scripts' one
// pass, which writes nothing until its buffer is full). At the end of the
// process the counts go to the file named by QUORVANE_ALLOCATION_LOG:
//   before N
//   after N
//   marked 0|1
// and the first few allocations after the mark add their size and the
// stack that made them, as they happen.
//
// The calls go on to glibc's own allocator under its exported __libc_
// names, and write and getrandom straight to the kernel: no dlsym, which
// itself allocates. The program has one thread, so plain counters do.

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <execinfo.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// NOLINTBEGIN(bugprone-reserved-identifier): glibc's own names for its allocator
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
void __libc_free(void* memory);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

constexpr std::size_t k_key_size = 32;
constexpr int k_stacks_logged = 4;
constexpr int k_stack_depth = 24;

unsigned long allocations_before = 0;
unsigned long allocations_after = 0;
bool marked = false;
// Set while a stack is taken: backtrace may allocate, and that is this
// library's, not the program's.
bool logging = false;

int open_log()
{
    const char* const path = std::getenv("QUORVANE_ALLOCATION_LOG");
    if (path == nullptr) return -1;
    return open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void write_all(int fd, const char* text, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, text, size);
        if (written < 0 && errno == EINTR) continue;
        // A log that cannot be written ends the program at once: the test
        // must not read a count that is not there.
        if (written <= 0) std::abort();
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

void write_line(int fd, const char* name, std::size_t name_size, unsigned long value)
{
    char line[64];
    std::size_t size = 0;
    for (std::size_t i = 0; i < name_size; ++i) line[size++] = name[i];
    line[size++] = ' ';
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) line[size++] = digits[--count];
    line[size++] = '\n';
    write_all(fd, line, size);
}

template <std::size_t N>
void write_line(int fd, const char (&name)[N], unsigned long value)
{
    write_line(fd, name, N - 1, value);
}

void log_stack(std::size_t size)
{
    const int fd = open_log();
    if (fd < 0) return;
    logging = true;
    void* frames[k_stack_depth];
    const int depth = backtrace(frames, k_stack_depth);
    write_line(fd, "allocation", size);
    backtrace_symbols_fd(frames, depth, fd);
    logging = false;
    close(fd);
}

void count(std::size_t size)
{
    if (logging) return;
    if (!marked) {
        ++allocations_before;
        return;
    }
    if (allocations_after++ < k_stacks_logged) log_stack(size);
}

__attribute__((constructor)) void prepare()
{
    // The first backtrace loads the unwinder, which allocates: done here,
    // long before the mark.
    void* frame[1];
    logging = true;
    backtrace(frame, 1);
    logging = false;
}

__attribute__((destructor)) void report()
{
    const int fd = open_log();
    if (fd < 0) return;
    write_line(fd, "before", allocations_before);
    write_line(fd, "after", allocations_after);
    write_line(fd, "marked", marked ? 1 : 0);
    close(fd);
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept
{
    count(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count_of, std::size_t size) noexcept
{
    count(count_of * size);
    return __libc_calloc(count_of, size);
}

void* realloc(void* old, std::size_t size) noexcept
{
    count(size);
    return __libc_realloc(old, size);
}

void* reallocarray(void* old, std::size_t count_of, std::size_t size) noexcept
{
    if (size != 0 && count_of > static_cast<std::size_t>(-1) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(old, count_of * size);
}

void free(void* memory) noexcept
{
    __libc_free(memory);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    count(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* const got = memalign(alignment, size);
    if (got == nullptr) return ENOMEM;
    *memory = got;
    return 0;
}

void* valloc(std::size_t size) noexcept
{
    count(size);
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept
{
    count(size);
    return __libc_pvalloc(size);
}

ssize_t write(int fd, const void* data, std::size_t size)
{
    if (fd == STDOUT_FILENO) marked = true;
    return syscall(SYS_write, fd, data, size);
}

ssize_t getrandom(void* buffer, std::size_t size, unsigned int flags)
{
    if (size == k_key_size) marked = true;
    return syscall(SYS_getrandom, buffer, size, flags);
}

} // extern "C"
