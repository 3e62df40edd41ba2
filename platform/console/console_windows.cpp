#include "platform/console/console.h"

#include <cstdlib>

namespace platform {

namespace {

// The console commands of the Windows console, run by its command
// interpreter; their results are ignored. What the program wrote is flushed
// first, since the interpreter writes to the same console.
class WindowsConsole final : public menu::Console {
public:
    explicit WindowsConsole(std::ostream& out) : m_out(out) {}

    void set_title() override { run(menu::k_title_command); }
    void clear_screen() override { run(menu::k_clear_command); }
    // The interpreter writes its own prompt and waits for a key; with piped
    // input it may read that key from the pipe.
    void pause() override { run(menu::k_pause_command); }

private:
    void run(const char* command)
    {
        m_out.flush();
        [[maybe_unused]] const int ignored = std::system(command);
    }

    std::ostream& m_out;
};

} // namespace

std::unique_ptr<menu::Console> make_system_console(std::istream&, std::ostream& out, const menu::ConsoleTexts&)
{
    return std::make_unique<WindowsConsole>(out);
}

} // namespace platform
