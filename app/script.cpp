#include "app/script.h"

#include "app/pass_hygiene.h"
#include "app/secret_budget.h"
#include "arguments/usage_texts.h"
#include "composer/batched_composer.h"
#include "composer/passphrase.h"
#include "composer/strength.h"
#include "platform/streams/standard_error.h"
#include "platform/streams/standard_output.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace app {

namespace {

// Where the lines fall in the blocks, so that the blocks written before a
// failure hold whole lines (what a failure leaves a user is stated in
// doc/quorvane.1, EXIT STATUS): a line (LENGTH characters and "\n") that
// fits in the buffer never straddles two blocks. When the free space is
// shorter than the next line, the lines held go out first and the next one
// starts a block. Only a line longer than the buffer, a password of LENGTH
// at least the buffer's capacity, runs across blocks; it too starts a block,
// so a failure during it leaves the lines before it whole and then whole
// blocks of its characters.
//
// The lines that fit in the free space are composed by one call, which
// draws exactly what composing them one by one draws, and then spread apart
// from the last to the first to make room for each end of line: a call of
// the composer per line would cost more than the line's characters.
void write_passwords(const arguments::Passwords& request, output::BlockOutputBuffer& out, composer::Composer& composer)
{
    const auto length = static_cast<std::size_t>(request.length);
    const auto count = static_cast<std::size_t>(request.count);
    const composer::Policy* const policy = request.policy ? &*request.policy : nullptr;
    const bool checked = policy != nullptr && policy->required() != 0;
    const auto compose = [&](std::size_t lines) {
        if (policy != nullptr) composer.write_passwords(*policy, length, lines);
        else composer.write_password(request.mode, lines * length);
    };
    const auto free_size = [&out] {
        const auto [begin, end] = out.free_space();
        return static_cast<std::size_t>(end - begin);
    };
    // One pass, so one key, for the whole run: a pass per password would
    // ask the kernel for a key per line. None at all where there is no
    // character to draw (no lines, or empty ones).
    std::optional<composer::Pass> pass;
    if (length > 0 && count > 0) pass.emplace(composer);
    for (std::size_t left = count; left > 0;) {
        // A flush only here, where the next line would straddle: where the
        // lines fit, a block goes out when it is full and no earlier.
        if (free_size() <= length && out.held() > 0) out.end_block();
        char* const begin = out.free_space().first;
        const std::size_t lines = std::min(left, free_size() / (length + 1));
        if (lines == 0) {
            // Longer than the buffer: the only line that runs across
            // blocks, from the start of one. A password checked for its
            // classes must fit whole, and the command line keeps it short
            // enough for the buffer the route sizes for it.
            if (checked) {
                throw failure::ProgramMistake("a password checked for its classes is longer than the output buffer");
            }
            compose(1);
            char* const end_of_line = out.free_space().first;
            *end_of_line = '\n';
            out.commit(end_of_line + 1);
            --left;
            continue;
        }
        compose(lines);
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

// One pass for the whole run, as for passwords, and none where no word is
// drawn. The composer puts each line in the blocks as write_passwords does,
// once it knows the line's length from its words' indices.
void write_passphrases(const arguments::Passphrases& request, const PassphraseWords& words,
                       output::BlockOutputBuffer& out, composer::Composer& composer)
{
    const auto count = static_cast<std::size_t>(request.count);
    if (words.words == 0) {
        // Empty lines, as LENGTH 0 writes for passwords: no draw, no key.
        write_passwords(arguments::Passwords{composer::Mode::mixed, 0, request.count}, out, composer);
        return;
    }
    if (count == 0) return;
    const composer::Pass pass(composer);
    composer.write_passphrases(composer::Passphrase{words.list, request.delimiter, words.words}, count);
}

void write_text(std::string_view text, output::BlockOutputBuffer& out)
{
    out.write(text);
}

void write_bits(composer::Bits bits, output::BlockOutputBuffer& out)
{
    char text[32];
    char* end = composer::format_strength(bits, text);
    *end++ = '\n';
    write_text({text, static_cast<std::size_t>(end - text)}, out);
}

// The strength of one password, worked out rather than drawn: no pass, no
// key.
void write_strength(const arguments::Passwords& request, output::BlockOutputBuffer& out)
{
    const auto length = static_cast<std::size_t>(request.length);
    const composer::Bits bits = request.policy ? composer::policy_strength(*request.policy, length)
                                               : composer::mode_strength(request.mode, length);
    write_bits(bits, out);
}

// A passphrase's: log2 of the passphrases the usable words give.
void write_strength(const PassphraseWords& words, output::BlockOutputBuffer& out)
{
    write_bits(composer::passphrase_strength(words.list.size(), words.words), out);
}

// "quorvane: <problem>", and the line after it if any, delivered as one
// write. A message that cannot be written has nowhere else to go.
void report(output::Sink& errors, std::string_view problem, std::string_view next_line = {})
{
    std::string message = "quorvane: ";
    message.append(problem).append("\n");
    if (!next_line.empty()) message.append(next_line).append("\n");
    try {
        errors.deliver(message.data(), message.size());
    } catch (const failure::WriteError&) {
    }
}

} // namespace

failure::ExitStatus run_script_route(const arguments::Request& request, output::BlockOutputBuffer& out,
                                     output::Sink& errors, composer::Composer& composer, const PassphraseWords* words)
{
    if (const auto* mistake = std::get_if<arguments::UsageError>(&request)) {
        report(errors, mistake->problem, arguments::k_try_help);
        return failure::ExitStatus::usage;
    }
    try {
        std::visit(
            [&](const auto& asked) {
                using Asked = std::decay_t<decltype(asked)>;
                if constexpr (std::is_same_v<Asked, arguments::Passwords>) {
                    if (asked.strength) write_strength(asked, out);
                    else write_passwords(asked, out, composer);
                } else if constexpr (std::is_same_v<Asked, arguments::Passphrases>) {
                    if (words == nullptr) throw failure::ProgramMistake("passphrases asked without their words");
                    if (asked.strength) write_strength(*words, out);
                    else write_passphrases(asked, *words, out, composer);
                } else if constexpr (std::is_same_v<Asked, arguments::Help>) write_text(arguments::help_text(), out);
                else if constexpr (std::is_same_v<Asked, arguments::Version>)
                    write_text(arguments::version_text(), out);
            },
            request);
        out.flush();
        return failure::ExitStatus::success;
    } catch (const failure::Failure& error) {
        // What the buffer holds never goes out: only the blocks already
        // written, cut at lines as write_passwords keeps them, stay.
        out.drop_unwritten();
        report(errors, error.message());
        return error.status();
    }
}

failure::ExitStatus run_script_route(const arguments::Request& request, const PassphraseWords* words,
                                     randomness::ByteStream& random_bytes, secure::SecretMemory& secrets)
{
    const SecretBudget budget = script_budget(request, words);
    char* const storage = take_output_storage(secrets, budget);
    const auto sink = platform::make_standard_output_sink(secrets, budget.output_capacity);
    output::BlockOutputBuffer out(*sink, storage, budget.output_capacity);
    randomness::PooledRandom& random = make_pooled_random(secrets, random_bytes, budget);
    // No signal handler, so no signal stack: the registers alone.
    SystemPassHygiene hygiene;
    composer::BatchedComposer composer(random, out, hygiene);
    return run_script_route(request, out, platform::standard_error_sink(), composer, words);
}

} // namespace app
