/*
 * Converts the menu's GBK texts to the terminal's encoding through one iconv descriptor, opened
 * for the call and closed on leaving. An unknown codeset or a text that cannot be converted gives
 * nothing, while lack of memory at opening ends the program.
 */
#include "platform/streams/iconv_texts_posix.h"

#include "platform/process/out_of_memory.h"

#include <cerrno>
#include <iconv.h>

#include <string>

namespace platform {

namespace {

class IconvHandle {
public:
    explicit IconvHandle(const char* codeset) : m_handle(iconv_open(codeset, "GBK"))
    {
        // Lack of memory is not a reason to write GBK to a terminal that
        // shows another encoding.
        if (!valid() && (errno == ENOMEM || memory_is_short())) end_for_lack_of_memory();
    }
    ~IconvHandle()
    {
        if (valid()) iconv_close(m_handle);
    }
    // A copy would close the same descriptor twice.
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> convert(const std::string& text)
    {
        // Returns the descriptor to its initial state, as the same one serves text after text and
        // a failed conversion may leave it partway.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // Four bytes per input byte covers every encoding iconv writes.
        std::string result(text.size() * 4 + 16, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t in_left = text.size();
        char* out = result.data();
        std::size_t out_left = result.size();
        if (iconv(m_handle, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
        // Writes whatever closing sequence a stateful encoding needs to return to its initial
        // state; without it the text could end shifted.
        if (iconv(m_handle, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
        if (in_left != 0) return std::nullopt;
        // out_left is the unused tail, so this cuts the string to the bytes written.
        result.resize(result.size() - out_left);
        return result;
    }

private:
    iconv_t m_handle;
};

} // namespace

std::optional<menu::ConsoleTexts> convert_texts(const menu::ConsoleTexts& gbk, const char* codeset)
{
    IconvHandle converter(codeset);
    if (!converter.valid()) return std::nullopt;
    return gbk.converted([&converter](const std::string& text) { return converter.convert(text); });
}

} // namespace platform
