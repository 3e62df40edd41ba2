#pragma once

namespace platform {

// After a read or write on `fd` failed: if it failed because the descriptor
// was left non-blocking by an earlier program (EAGAIN, or EWOULDBLOCK),
// waits with the C library's poll until `fd` is ready for `events` (POLLIN
// or POLLOUT) and returns true, so that the caller tries again. The flag
// belongs to the caller's descriptor and stays. Returns false, with errno
// telling why, for any other failure and for a wait that fails: the caller
// reports it rather than loop and spin.
bool waited_until_ready(int fd, short events);

} // namespace platform
