#include "platform/console/console.h"

#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The console commands of the Windows console, run by its command
// interpreter; their results are ignored. What the program wrote is flushed
// first, since the interpreter writes to the same console.
class WindowsConsole final : public menu::Console {
public:
    explicit WindowsConsole(std::ostream& out)
        : m_out(out), m_title_command("title " + std::string(menu::k_program_name))
    {
    }

    void set_title() override { run(m_title_command.c_str()); }
    void clear_screen() override { run("cls"); }
    // The interpreter writes its own prompt and waits for a key; with piped
    // input it may read that key from the pipe.
    void pause() override { run("pause"); }

private:
    void run(const char* command)
    {
        m_out.flush();
        [[maybe_unused]] const int ignored = std::system(command);
    }

    std::ostream& m_out;
    // Made once, with the console: a pass builds no strings.
    const std::string m_title_command;
};

} // namespace

// Windows has no alternate signal stack: the console installs no handler.
std::size_t signal_stack_size()
{
    return 0;
}

std::size_t signal_stack_room()
{
    return 0;
}

std::unique_ptr<menu::Console> make_system_console(const TerminalLocale&, std::istream&, std::ostream& out,
                                                   const menu::ConsoleTexts&, secure::SignalStack)
{
    return std::make_unique<WindowsConsole>(out);
}

} // namespace platform
