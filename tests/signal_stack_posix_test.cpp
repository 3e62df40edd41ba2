/*
 * Wipes an alternate signal stack twice: from inside a handler running on it, where the live frame
 * must survive, then after the handler has returned, when every byte must be zero. The handler
 * passes its result back through a global flag.
 */
#include "secure/signal_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

alignas(64) unsigned char g_stack[64 * 1024];
const secure::SignalStack k_stack{g_stack, sizeof g_stack};
volatile sig_atomic_t g_marker_kept = 0;

// A handler on the signal stack that ends a pass, as a handler never does:
// its own frame, the marker among it, must outlive the wipe.
void wipes_its_own_stack(int)
{
    // Volatile forces real stores and loads, so the comparison after the wipe reads the stack
    // itself, not remembered values.
    volatile unsigned char marker[64];
    for (volatile unsigned char& byte : marker) byte = 0xa5;
    secure::wipe_signal_stack(k_stack);
    bool kept = true;
    for (volatile unsigned char& byte : marker) kept = kept && byte == 0xa5;
    g_marker_kept = kept ? 1 : 0;
}

bool all_zero()
{
    return std::all_of(std::begin(g_stack), std::end(g_stack), [](unsigned char byte) { return byte == 0; });
}

TEST(SignalStack, WipedAtTheEndOfAPassButNeverUnderTheHandlerOnIt)
{
    stack_t alternate{};
    alternate.ss_sp = g_stack;
    alternate.ss_size = sizeof g_stack;
    stack_t previous{};
    ASSERT_EQ(sigaltstack(&alternate, &previous), 0);
    struct sigaction action {};
    action.sa_handler = wipes_its_own_stack;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);

    // raise returns only after the handler has, so the flag is set and the dead frame's 0xa5 bytes
    // still lie in g_stack.
    raise(SIGUSR1);
    EXPECT_EQ(g_marker_kept, 1) << "the wipe pulled the stack from under its handler";
    EXPECT_FALSE(all_zero()) << "the handler's frame was not on the signal stack";
    secure::wipe_signal_stack(k_stack);
    EXPECT_TRUE(all_zero()) << "the frame the handler left is still there";

    // The old action goes back first, so this handler is never installed without its stack.
    sigaction(SIGUSR1, &before, nullptr);
    sigaltstack(&previous, nullptr);
}

} // namespace
