/*
 * Decides how standard output is written and builds the sink for it. output_kind() chooses from
 * plain arguments, and standard_output_kind() feeds it the process's own state. The room reported
 * and the room taken both follow from that kind, so sink_room() and make_sink() must keep the same
 * sizes and alignments.
 */
#include "platform/streams/standard_output.h"

#include "platform/streams/console_mode_windows.h"
#include "platform/streams/standard_output_windows.h"

namespace platform {

OutputKind output_kind(OutputText text, bool console, UINT code_page)
{
    if (!console) return OutputKind::crlf_bytes;
    // The menu's texts are already GBK for such a console
    // (texts_for_terminal asks the same question).
    if (text == OutputText::console_texts && code_page == 936) return OutputKind::crlf_bytes;
    return OutputKind::utf16_console;
}

OutputKind standard_output_kind(OutputText text)
{
    return output_kind(text, standard_output_is_console(), standard_output_code_page());
}

std::size_t sink_room(OutputKind kind, std::size_t largest_block)
{
    if (kind == OutputKind::utf16_console) {
        // One unit a byte is the worst case, plain ASCII: three UTF-8 bytes make one unit, four
        // make two.
        return secure::SecretMemory::room_for(largest_block * sizeof(wchar_t), alignof(wchar_t));
    }
    // A block of 4096 line feeds alone grows to 8192 bytes.
    return secure::SecretMemory::room_for(2 * largest_block, 1);
}

std::unique_ptr<output::Sink> make_sink(OutputKind kind, HANDLE handle, secure::SecretMemory& secrets,
                                        std::size_t largest_block, ConsoleSink::WriteCall console_write,
                                        FileSink::WriteCall file_write)
{
    if (kind == OutputKind::utf16_console) {
        auto* const room = reinterpret_cast<wchar_t*>(secrets.take(largest_block * sizeof(wchar_t), alignof(wchar_t)));
        // The capacity here counts wchar_t units, while FileSink's below counts bytes, hence its
        // doubling.
        return std::make_unique<ConsoleSink>(handle, room, largest_block, console_write);
    }
    auto* const room = reinterpret_cast<char*>(secrets.take(2 * largest_block, 1));
    return std::make_unique<FileSink>(handle, room, 2 * largest_block, file_write);
}

std::size_t standard_output_sink_room(std::size_t largest_block, OutputText text)
{
    return sink_room(standard_output_kind(text), largest_block);
}

std::unique_ptr<output::Sink> make_standard_output_sink(secure::SecretMemory& secrets, std::size_t largest_block,
                                                        OutputText text)
{
    return make_sink(standard_output_kind(text), GetStdHandle(STD_OUTPUT_HANDLE), secrets, largest_block,
                     ::WriteConsoleW, ::WriteFile);
}

} // namespace platform
