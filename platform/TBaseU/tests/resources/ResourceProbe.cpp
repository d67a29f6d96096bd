// A library that carries "TEXT_FRAME.PNG" as an embedded resource, as a plug-in does.
#include <dlfcn.h>

namespace {
void Anchor() {}
} // namespace

// The library's resource module: its load address.
extern "C" __attribute__((visibility("default"))) const void* ResourceProbeModule() {
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&Anchor), &info) != 0 ? info.dli_fbase : nullptr;
}
