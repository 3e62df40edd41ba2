#include "composer/letter_batch.h"

namespace composer {

// Processor families without a vectorised form: the portable one.
char* write_letters_batch(const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
    return write_letters_portable(letters, attempts, next);
}

std::vector<NamedLetterKernel> letter_kernels()
{
    return {{"portable", write_letters_portable, true}};
}

} // namespace composer
