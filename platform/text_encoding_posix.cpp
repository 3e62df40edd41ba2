#include "platform/iconv_texts.h"
#include "platform/text_encoding.h"

#include <langinfo.h>

namespace platform {

// The locale's codeset (LC_ALL, LC_CTYPE, LANG; taken at start) is how a POSIX
// program learns what its terminal displays. The C locale's codeset is
// ASCII, which lacks the texts' characters, so there the GBK bytes are
// written as they are.
menu::ConsoleTexts texts_for_terminal(const menu::ConsoleTexts& gbk)
{
    if (std::optional<menu::ConsoleTexts> converted = convert_texts(gbk, nl_langinfo(CODESET))) return *converted;
    return gbk;
}

} // namespace platform
