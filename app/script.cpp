#include "app/script.h"

#include "app/session.h"
#include "arguments/usage_texts.h"
#include "composer/batched_route.h"
#include "platform/standard_output.h"

#include <iostream>
#include <type_traits>

namespace app {

namespace {

void write_passwords(const arguments::Passwords& request, output::BlockOutputBuffer& out,
                     randomness::PooledRandom& random)
{
    // One key for the whole run: a pass per password would ask the kernel
    // for a key per line.
    random.start_pass();
    for (int i = 0; i < request.count; ++i) {
        composer::compose_in_batches(request.mode, request.length, random, out);
        char* const end_of_line = out.free_space().first;
        *end_of_line = '\n';
        out.commit(end_of_line + 1);
    }
    random.end_pass();
}

void write_text(std::string_view text, output::BlockOutputBuffer& out)
{
    out.sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

failure::ExitStatus answer_request(const arguments::Request& request, output::BlockOutputBuffer& out,
                                   std::ostream& errors, randomness::PooledRandom& random)
{
    if (const auto* mistake = std::get_if<arguments::UsageError>(&request)) {
        errors << "quorvane: " << mistake->problem << '\n' << arguments::k_try_help << std::endl;
        return failure::ExitStatus::usage;
    }
    try {
        std::visit(
            [&](const auto& asked) {
                using Asked = std::decay_t<decltype(asked)>;
                if constexpr (std::is_same_v<Asked, arguments::Passwords>) write_passwords(asked, out, random);
                else if constexpr (std::is_same_v<Asked, arguments::Help>) write_text(arguments::help_text(), out);
                else if constexpr (std::is_same_v<Asked, arguments::Version>) write_text(arguments::version_text(), out);
            },
            request);
        out.pubsync();
        return failure::ExitStatus::success;
    } catch (const failure::Failure& error) {
        random.end_pass();
        errors << "quorvane: " << error.message() << std::endl;
        return error.status();
    }
}

failure::ExitStatus run_script(const arguments::Request& request, randomness::ByteStream& random_bytes,
                               secure::SecretMemory& secrets)
{
    char* const storage = reinterpret_cast<char*>(secrets.take(output::k_standard_capacity, k_output_alignment));
    const auto sink = platform::make_standard_output_sink();
    output::BlockOutputBuffer out(*sink, storage, output::k_standard_capacity);
    auto& random = secrets.make<randomness::PooledRandom>(random_bytes);
    return answer_request(request, out, std::cerr, random);
}

} // namespace app
