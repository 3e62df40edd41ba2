#include "platform/process/out_of_memory.h"
#include "platform/streams/iconv_texts_posix.h"
#include "platform/streams/text_encoding.h"

#include <langinfo.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

// The name setlocale(LC_CTYPE, "") goes by: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty.
const char* locale_name()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return nullptr;
}

bool is_c_locale(const char* name)
{
    return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// The codeset a locale's name gives (language_TERRITORY.codeset@modifier),
// as glibc compares codesets: lower case, letters and digits only.
std::string codeset_of_name(const char* name)
{
    const char* dot = std::strchr(name, '.');
    std::string codeset;
    if (dot == nullptr) return codeset;
    for (const char* c = dot + 1; *c != '\0' && *c != '@'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        }
    }
    return codeset;
}

bool is_gbk_family(const std::string& codeset)
{
    return codeset == "gbk" || codeset == "gb18030" || codeset == "gb2312" || codeset == "euccn" || codeset == "cp936";
}

} // namespace

// The locale's codeset (LC_ALL, LC_CTYPE, LANG; taken at start) is how a POSIX
// program learns what its terminal displays. The C locale's codeset is
// ASCII, which lacks the texts' characters, so there the GBK bytes are
// written as they are.
//
// A UTF-8 terminal takes the program's texts as converted ahead of time, so
// that the most common terminal spares every start the loading of iconv's
// GBK module.
menu::ConsoleTexts texts_for_terminal(const TerminalLocale& locale, const menu::ConsoleTexts& gbk)
{
    const char* name = locale_name();
    if (name != nullptr && !is_c_locale(name) && !locale.taken()) {
        // The locale named could not be had: it is not installed, or there
        // was no room to map it (glibc maps the whole locale archive). The
        // name still says what the terminal shows, and the texts in UTF-8
        // and GBK need no locale. For any other codeset a lack of memory
        // ends the program rather than have it write an encoding the
        // terminal does not show.
        const std::string codeset = codeset_of_name(name);
        if (codeset == "utf8" && gbk == menu::gbk_texts()) return menu::utf8_texts();
        if (is_gbk_family(codeset)) return gbk;
        if (memory_is_short()) end_for_lack_of_memory();
        return gbk;
    }
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 && gbk == menu::gbk_texts()) return menu::utf8_texts();
    if (std::optional<menu::ConsoleTexts> converted = convert_texts(gbk, nl_langinfo(CODESET))) return *converted;
    return gbk;
}

} // namespace platform
