#pragma once

namespace platform {

// Where the process started with standard input, output or error closed,
// puts a descriptor in its place that can neither be read (end of input) nor
// written (a write error), so that no file opened later takes the place of
// standard output and receives what the program writes.
void hold_standard_descriptors();

} // namespace platform
