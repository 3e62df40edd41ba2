#pragma once

namespace composer {

// Whether this x86-64 processor has SSSE3, asked once. Asked when the first
// batch is written, not during static initialisation, when the processor's
// features may not be known yet.
inline bool processor_has_ssse3()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}

// Whether this x86-64 processor, and its system, run AVX2, asked once.
inline bool processor_has_avx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

} // namespace composer
