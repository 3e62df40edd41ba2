#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

// What the program can fail with, and the exit status each failure ends
// with. A part that throws or catches a failure includes this header, and
// needs nothing from the part that happens to raise it; the include table
// in ARCHITECTURE.md says which parts may.
namespace failure {

// The program's exit statuses, the same on every platform.
enum class ExitStatus : int {
    success = 0,          // the menu was left, the input ended, or the passwords are written
    input_output = 1,     // output could not be written, or input could not be read
    random_source = 2,    // the system's random source failed
    out_of_memory = 3,    // memory ran out
    usage = 64,           // the command line could not be read (sysexits' EX_USAGE)
    program_mistake = 70, // a mistake of the program's own (sysexits' EX_SOFTWARE)
};

constexpr int exit_code(ExitStatus status)
{
    return static_cast<int>(status);
}

// The one type the program's ends catch: each failure knows its status and
// the message a person reads after "quorvane: ". The routes in app/, which
// own the output buffer, drop what it still holds when one ends them; what
// a failure leaves written is the manual's to say (quorvane(1), EXIT
// STATUS).
class Failure {
public:
    virtual ~Failure() = default;

    virtual ExitStatus status() const noexcept = 0;
    virtual const char* message() const noexcept = 0;

protected:
    Failure() = default;
    Failure(const Failure&) = default;
    Failure& operator=(const Failure&) = default;
};

// Output that could not be written; the message reads "write error:
// <reason>", the reason as the system gave it.
class WriteError final : public std::system_error, public Failure {
public:
    explicit WriteError(std::error_code reason) : std::system_error(reason, "write error") {}

    ExitStatus status() const noexcept override { return ExitStatus::input_output; }
    const char* message() const noexcept override { return what(); }
};

// Input that could not be read, for a reason other than its end; the
// message reads "read error: <reason>".
class ReadError final : public std::system_error, public Failure {
public:
    explicit ReadError(std::error_code reason) : std::system_error(reason, "read error") {}

    ExitStatus status() const noexcept override { return ExitStatus::input_output; }
    const char* message() const noexcept override { return what(); }
};

// The system's random source could not deliver. No weaker source is used in
// its place: the program stops. The message is whole as given (there is
// often no error code behind it).
class RandomSourceError final : public std::runtime_error, public Failure {
public:
    explicit RandomSourceError(const std::string& message) : std::runtime_error(message) {}

    ExitStatus status() const noexcept override { return ExitStatus::random_source; }
    const char* message() const noexcept override { return what(); }
};

// A mistake of the program's own (a size it got wrong), never a state of
// the system: it is not reported as lack of memory.
class ProgramMistake final : public std::logic_error, public Failure {
public:
    explicit ProgramMistake(const std::string& message) : std::logic_error("internal error: " + message) {}

    ExitStatus status() const noexcept override { return ExitStatus::program_mistake; }
    const char* message() const noexcept override { return what(); }
};

} // namespace failure
