#include "words/text_rules.h"

#include <vector>

namespace words {

namespace {

bool is_control(char32_t code)
{
    return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

} // namespace

TextFault first_fault(std::string_view text)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = at + text.size();
    while (at < end) {
        const unsigned char lead = *at;
        // The sequence's length, and the range of its second byte, which
        // rules out the overlong forms, the surrogates and what lies above
        // U+10FFFF (RFC 3629, section 4).
        std::size_t length = 1;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        char32_t code = lead;
        if (lead < 0x80) {
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1fu;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0fu;
            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07u;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;
        } else {
            return {TextFault::Kind::not_utf8, 0};
        }
        if (static_cast<std::size_t>(end - at) < length) return {TextFault::Kind::not_utf8, 0};
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char next = at[i];
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf)) return {TextFault::Kind::not_utf8, 0};
            code = (code << 6) | (next & 0x3fu);
        }
        if (is_control(code)) return {TextFault::Kind::control, code};
        at += length;
    }
    return {};
}

bool is_clean_utf8(std::string_view text)
{
    return first_fault(text).kind == TextFault::Kind::none;
}

std::size_t longest_border(std::string_view text)
{
    if (text.size() < 2) return 0;
    // Knuth, Morris and Pratt's failure function: border[i] is the longest
    // border of text's first i + 1 bytes.
    std::vector<std::size_t> border(text.size(), 0);
    for (std::size_t i = 1; i < text.size(); ++i) {
        std::size_t k = border[i - 1];
        while (k > 0 && text[i] != text[k]) k = border[k - 1];
        if (text[i] == text[k]) ++k;
        border[i] = k;
    }
    return border.back();
}

} // namespace words
