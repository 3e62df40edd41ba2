#pragma once

#include <streambuf>
#include <utility>

namespace composer {

// A stream buffer that the composer may fill directly, a run of characters
// at a time, instead of calling sputc for each: the password then never
// leaves the output's own buffer, and the hot loop keeps its pointers in
// registers.
class DirectOutput : public std::streambuf {
public:
    // The free part of the buffer; when it is full, it is written out
    // first (which may throw). Empty only when the output has failed.
    std::pair<char*, char*> free_space()
    {
        if (pptr() == epptr() && traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof())) {
            return {nullptr, nullptr};
        }
        return {pptr(), epptr()};
    }

    // Marks the characters up to `end`, inside the free space, as written.
    void commit(char* end) { pbump(static_cast<int>(end - pptr())); }
};

} // namespace composer
