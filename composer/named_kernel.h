#pragma once

namespace composer {

// One compiled batch kernel, by name, with whether this processor runs it.
template <class Kernel>
struct NamedKernel {
    const char* name;
    Kernel write;
    bool runs_here;
};

} // namespace composer
