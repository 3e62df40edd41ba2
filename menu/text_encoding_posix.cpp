#include "menu/iconv_texts.h"
#include "menu/text_encoding.h"

#include <langinfo.h>

namespace menu {

// The locale's codeset (LC_ALL, LC_CTYPE, LANG; set by main) is how a POSIX
// program learns what its terminal displays. The C locale's codeset is
// ASCII, which lacks the texts' characters, so there the GBK bytes are
// written as they are.
ConsoleTexts texts_for_terminal(const ConsoleTexts& gbk)
{
    if (std::optional<ConsoleTexts> converted = convert_texts(gbk, nl_langinfo(CODESET))) return *converted;
    return gbk;
}

} // namespace menu
