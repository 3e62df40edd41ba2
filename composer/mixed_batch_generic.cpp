#include "composer/mixed_batch.h"

namespace composer {

// Processor families without a vectorised form: the portable one.
MixedBatch write_mixed_batch(const std::uint64_t* coin_words, unsigned first_coin, const std::uint8_t* digits,
                             const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
    return write_mixed_portable(coin_words, first_coin, digits, letters, attempts, next);
}

std::vector<NamedMixedKernel> mixed_kernels()
{
    return {{"portable", write_mixed_portable, true}};
}

} // namespace composer
