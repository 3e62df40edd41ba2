#include "composer/letter_kernel.h"

namespace composer {

// Processor families without a vectorised kernel: the scalar one.
char* write_letters_batch(const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
    return write_letters_scalar(letters, attempts, next);
}

std::vector<NamedLetterKernel> letter_kernels()
{
    return {{"scalar", write_letters_scalar, true}};
}

} // namespace composer
