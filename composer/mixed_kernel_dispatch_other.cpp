#include "composer/mixed_kernel.h"

namespace composer {

// Processor families without a vectorised kernel: the scalar one.
MixedBatch write_mixed_batch(const std::uint64_t* coin_words, unsigned first_coin, const std::uint8_t* digits,
                             const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
    return write_mixed_scalar(coin_words, first_coin, digits, letters, attempts, next);
}

std::vector<NamedMixedKernel> mixed_kernels()
{
    return {{"scalar", write_mixed_scalar, true}};
}

} // namespace composer
