#pragma once

#include <array>
#include <cstdint>

namespace composer {

// For each byte of 8 flags (bit i: drop the i-th of 8 bytes), the byte
// shuffle control that packs the kept bytes to the front, in order, and how
// many are kept: the vectorised kernels drop the attempts that were letter
// draws of 0 with it. The count is looked up because SSSE3 does not bring
// the popcnt instruction, and the compiler calls a library function in its
// place.
struct BytePackTable {
    alignas(16) std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> kept{};
};

constexpr BytePackTable make_byte_pack_table()
{
    BytePackTable table;
    for (unsigned dropped = 0; dropped < 256; ++dropped) {
        unsigned kept = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (((dropped >> i) & 1) == 0) table.shuffle[dropped][kept++] = static_cast<std::uint8_t>(i);
        }
        table.kept[dropped] = static_cast<std::uint8_t>(kept);
        for (; kept < 16; ++kept) table.shuffle[dropped][kept] = 0x80;
    }
    return table;
}

inline constexpr BytePackTable k_byte_pack = make_byte_pack_table();

} // namespace composer
