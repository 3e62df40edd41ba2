#include "app/script.h"

#include "app/secret_budget.h"
#include "arguments/usage_texts.h"
#include "composer/batched_composer.h"
#include "platform/streams/standard_output.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <type_traits>

namespace app {

namespace {

// The lines that fit in the buffer's free space are composed by one call,
// which draws exactly what composing them one by one draws, and then
// spread apart from the last to the first to make room for each end of
// line: a call of the composer per line would cost more than the line's
// characters. A line longer than the free space is composed on its own,
// across as many blocks as it needs.
void write_passwords(const arguments::Passwords& request, output::BlockOutputBuffer& out, composer::Composer& composer)
{
    const auto length = static_cast<std::size_t>(request.length);
    const auto count = static_cast<std::size_t>(request.count);
    // One pass, so one key, for the whole run: a pass per password would
    // ask the kernel for a key per line. None at all where there is no
    // character to draw (no lines, or empty ones).
    std::optional<composer::Pass> pass;
    if (length > 0 && count > 0) pass.emplace(composer);
    for (std::size_t left = count; left > 0;) {
        const auto [begin, end] = out.free_space();
        const std::size_t lines = std::min(left, static_cast<std::size_t>(end - begin) / (length + 1));
        if (lines == 0) {
            composer.write_password(request.mode, length);
            char* const end_of_line = out.free_space().first;
            *end_of_line = '\n';
            out.commit(end_of_line + 1);
            --left;
            continue;
        }
        composer.write_password(request.mode, lines * length);
        if (out.free_space().first != begin + lines * length) {
            throw failure::ProgramMistake("the lines' characters did not stay in the free space");
        }
        for (std::size_t line = lines; line-- > 0;) {
            char* const to = begin + line * (length + 1);
            std::memmove(to, begin + line * length, length);
            to[length] = '\n';
        }
        out.commit(begin + lines * (length + 1));
        left -= lines;
    }
}

void write_text(std::string_view text, output::BlockOutputBuffer& out)
{
    out.sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

failure::ExitStatus run_script_route(const arguments::Request& request, output::BlockOutputBuffer& out,
                                     std::ostream& errors, composer::Composer& composer)
{
    if (const auto* mistake = std::get_if<arguments::UsageError>(&request)) {
        errors << "quorvane: " << mistake->problem << '\n' << arguments::k_try_help << std::endl;
        return failure::ExitStatus::usage;
    }
    try {
        std::visit(
            [&](const auto& asked) {
                using Asked = std::decay_t<decltype(asked)>;
                if constexpr (std::is_same_v<Asked, arguments::Passwords>) write_passwords(asked, out, composer);
                else if constexpr (std::is_same_v<Asked, arguments::Help>) write_text(arguments::help_text(), out);
                else if constexpr (std::is_same_v<Asked, arguments::Version>)
                    write_text(arguments::version_text(), out);
            },
            request);
        out.pubsync();
        return failure::ExitStatus::success;
    } catch (const failure::Failure& error) {
        // Nothing of a password cut short goes out.
        out.drop_unwritten();
        errors << "quorvane: " << error.message() << std::endl;
        return error.status();
    }
}

failure::ExitStatus run_script_route(const arguments::Request& request, randomness::ByteStream& random_bytes,
                                     secure::SecretMemory& secrets)
{
    char* const storage = take_output_storage(secrets);
    const auto sink = platform::make_standard_output_sink(secrets);
    output::BlockOutputBuffer out(*sink, storage, output::k_standard_capacity);
    auto& random = secrets.make<randomness::PooledRandom>(random_bytes);
    composer::BatchedComposer composer(random, out);
    return run_script_route(request, out, std::cerr, composer);
}

} // namespace app
