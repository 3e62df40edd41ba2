#include "platform/streams/standard_descriptors.h"

namespace platform {

// Windows hands a missing standard handle out as null, which stays null:
// writes to it fail and no file opened later takes its place.
void hold_standard_descriptors() {}

} // namespace platform
