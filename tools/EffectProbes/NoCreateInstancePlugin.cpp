// A library that answers GetTransitionInfo but has no CreateInstance: the loader must free it.
#include "TransitionInterface/TransitionInfo.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) void GetTransitionInfo(Velmora::TransitionInfo* info) {
    if (info == nullptr || info->size < Velmora::TransitionInfo::RECORD_SIZE) {
        return;
    }
    info->category = 2;
    std::strcpy(info->name, "Incomplete");
    info->pluginId = {0x0BAD0BAD, 0x7E57, 0x4B1D, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}};
}
