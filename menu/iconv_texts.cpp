/*
 * Converts the GBK texts to another codeset through a single iconv descriptor. convert_texts opens
 * it, passes the fields through it in turn and gives up at the first that fails, while the handle
 * closes the descriptor on every way out.
 */
#include "menu/iconv_texts.h"

#include <iconv.h>

#include <string>

namespace menu {

namespace {

class IconvHandle {
public:
    explicit IconvHandle(const char* codeset) : m_handle(iconv_open(codeset, "GBK")) {}
    ~IconvHandle()
    {
        if (valid()) iconv_close(m_handle);
    }
    // A copy would close the same descriptor a second time.
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> convert(const std::string& text)
    {
        // Back to the initial state, so that no shift state carries over from the text before.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // Four bytes per input byte covers every encoding iconv writes.
        std::string result(text.size() * 4 + 16, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t in_left = text.size();
        char* out = result.data();
        std::size_t out_left = result.size();
        // Only -1 fails; a count of irreversible conversions passes.
        if (iconv(m_handle, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
        // A stateful encoding may need closing bytes to return to its initial state; this call
        // writes them.
        if (iconv(m_handle, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
        if (in_left != 0) return std::nullopt;
        // For 12 bytes of GBK there is room for 64; if 46 are left over, the result is 18 bytes
        // long.
        result.resize(result.size() - out_left);
        return result;
    }

private:
    iconv_t m_handle;
};

} // namespace

std::optional<ConsoleTexts> convert_texts(const ConsoleTexts& gbk, const char* codeset)
{
    IconvHandle converter(codeset);
    if (!converter.valid()) return std::nullopt;
    ConsoleTexts converted;
    const std::pair<const std::string*, std::string*> fields[] = {
        {&gbk.banner, &converted.banner},
        {&gbk.update_heading, &converted.update_heading},
        {&gbk.update_note, &converted.update_note},
        {&gbk.menu_prompt, &converted.menu_prompt},
        {&gbk.length_prompt, &converted.length_prompt},
        {&gbk.result_caption, &converted.result_caption},
        {&gbk.pause_prompt, &converted.pause_prompt},
    };
    for (const auto& [from, to] : fields) {
        std::optional<std::string> text = converter.convert(*from);
        if (!text) return std::nullopt;
        *to = std::move(*text);
    }
    return converted;
}

} // namespace menu
