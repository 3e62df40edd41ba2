#include "platform/streams/iconv_texts_posix.h"
#include "platform/streams/text_encoding.h"

#include <langinfo.h>

#include <cstring>

namespace platform {

// The locale's codeset (LC_ALL, LC_CTYPE, LANG; taken at start) is how a POSIX
// program learns what its terminal displays. The C locale's codeset is
// ASCII, which lacks the texts' characters, so there the GBK bytes are
// written as they are.
//
// A UTF-8 terminal takes the program's texts as converted ahead of time, so
// that the most common terminal spares every start the loading of iconv's
// GBK module.
menu::ConsoleTexts texts_for_terminal(const menu::ConsoleTexts& gbk)
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 && gbk == menu::gbk_texts()) return menu::utf8_texts();
    if (std::optional<menu::ConsoleTexts> converted = convert_texts(gbk, nl_langinfo(CODESET))) return *converted;
    return gbk;
}

} // namespace platform
