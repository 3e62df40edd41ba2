/*
 * Gives the texts as UTF-8 where standard output wants UTF-16, and keeps the GBK ones if
 * conversion yields nothing.
 */
#include "platform/streams/text_encoding.h"

#include "platform/streams/console_mode_windows.h"
#include "platform/streams/gbk_conversion_windows.h"

namespace platform {

menu::ConsoleTexts texts_for_terminal(const TerminalLocale&, const menu::ConsoleTexts& gbk)
{
    if (!standard_output_wants_utf16()) return gbk;
    return gbk.converted(gbk_to_utf8).value_or(gbk);
}

} // namespace platform
