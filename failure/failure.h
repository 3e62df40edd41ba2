#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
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
    data_error = 65,      // the word list breaks a list's rules (sysexits' EX_DATAERR)
    no_input = 66,        // the word list could not be opened or read (sysexits' EX_NOINPUT)
    program_mistake = 70, // a mistake of the program's own (sysexits' EX_SOFTWARE)
};

constexpr int exit_code(ExitStatus status)
{
    return static_cast<int>(status);
}

// A text the user gave (an argument, a path, a word of a list) as every
// message shows it, in single quotes: printable ASCII as itself, any other
// byte as \xHH, so that the messages stay ASCII and none sends a control
// sequence to a terminal.
inline std::string shown(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            quoted += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        }
    }
    return quoted + "'";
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

// A word list named on the command line that could not be opened or read;
// the message reads "cannot read word list 'FILE': <reason>", the reason as
// the system gave it.
class UnreadableWordList final : public std::system_error, public Failure {
public:
    UnreadableWordList(std::string_view path, std::error_code reason)
        : std::system_error(reason, "cannot read word list " + shown(path))
    {
    }

    ExitStatus status() const noexcept override { return ExitStatus::no_input; }
    const char* message() const noexcept override { return what(); }
};

// A word list that breaks a list's rules, or leaves fewer than two words
// for the run's delimiter; the message is whole as given, naming the list
// (and the line, for a word that is not clean UTF-8).
class BadWordList final : public std::runtime_error, public Failure {
public:
    explicit BadWordList(const std::string& message) : std::runtime_error(message) {}

    ExitStatus status() const noexcept override { return ExitStatus::data_error; }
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
