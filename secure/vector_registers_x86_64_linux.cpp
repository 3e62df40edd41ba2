/*
 * Zeroes the vector registers with inline assembly, choosing the instructions at run time by what
 * the processor supports. Wide registers are cleared in two steps, 0 to 15 and then 16 to 31, and
 * the plain SSE form is the fallback.
 */
#include "secure/vector_registers.h"

namespace secure {

namespace {

// VZEROALL clears all of registers 0 to 15, whatever their width; it does
// not reach 16 to 31, which only AVX-512 has.
[[gnu::target("avx")]] void clear_avx_registers()
{
    // The clobber list tells the compiler that its own values in these registers are gone, so it
    // keeps none there across the statement.
    asm volatile("vzeroall" ::
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
                       "xmm12", "xmm13", "xmm14", "xmm15");
}

// A VEX-encoded xor of a register with itself clears the whole of its zmm.
[[gnu::target("avx512f")]] void clear_avx512_upper_registers()
{
    // The older VEX encoding has no room to name registers 16 to 31, so these need AVX-512's own
    // instructions.
    asm volatile("vpxord %%zmm16, %%zmm16, %%zmm16\n\t"
                 "vpxord %%zmm17, %%zmm17, %%zmm17\n\t"
                 "vpxord %%zmm18, %%zmm18, %%zmm18\n\t"
                 "vpxord %%zmm19, %%zmm19, %%zmm19\n\t"
                 "vpxord %%zmm20, %%zmm20, %%zmm20\n\t"
                 "vpxord %%zmm21, %%zmm21, %%zmm21\n\t"
                 "vpxord %%zmm22, %%zmm22, %%zmm22\n\t"
                 "vpxord %%zmm23, %%zmm23, %%zmm23\n\t"
                 "vpxord %%zmm24, %%zmm24, %%zmm24\n\t"
                 "vpxord %%zmm25, %%zmm25, %%zmm25\n\t"
                 "vpxord %%zmm26, %%zmm26, %%zmm26\n\t"
                 "vpxord %%zmm27, %%zmm27, %%zmm27\n\t"
                 "vpxord %%zmm28, %%zmm28, %%zmm28\n\t"
                 "vpxord %%zmm29, %%zmm29, %%zmm29\n\t"
                 "vpxord %%zmm30, %%zmm30, %%zmm30\n\t"
                 "vpxord %%zmm31, %%zmm31, %%zmm31" ::
                     : "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "xmm24", "xmm25",
                       "xmm26", "xmm27", "xmm28", "xmm29", "xmm30", "xmm31");
}

// Without AVX there are only the 16 xmm registers of SSE.
void clear_sse_registers()
{
    // This encoding of pxor changes only the low 128 bits of a register, so it serves only where
    // AVX is not reported.
    asm volatile("pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\tpxor %%xmm3, %%xmm3\n\t"
                 "pxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\tpxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7\n\t"
                 "pxor %%xmm8, %%xmm8\n\tpxor %%xmm9, %%xmm9\n\tpxor %%xmm10, %%xmm10\n\tpxor %%xmm11, %%xmm11\n\t"
                 "pxor %%xmm12, %%xmm12\n\tpxor %%xmm13, %%xmm13\n\tpxor %%xmm14, %%xmm14\n\tpxor %%xmm15, %%xmm15" ::
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
                       "xmm12", "xmm13", "xmm14", "xmm15");
}

} // namespace

void clear_vector_registers()
{
    // AVX-512 is asked for first: a processor that has it has AVX too, and the other order would
    // leave registers 16 to 31 as they were.
    if (__builtin_cpu_supports("avx512f")) {
        clear_avx_registers();
        clear_avx512_upper_registers();
    } else if (__builtin_cpu_supports("avx")) {
        clear_avx_registers();
    } else {
        clear_sse_registers();
    }
}

} // namespace secure
