// FreeId: the id choice that items and the catalogue share.
#pragma once

namespace Velmora {

// The first value from `candidate` on that no entry carries: whenever an entry carries the value,
// the walk starts again with the next one.
template <typename Entries> unsigned long FirstFreeId(unsigned long candidate, const Entries& entries) {
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& entry : entries) {
            if (entry->GetID() == candidate) {
                ++candidate;
                taken = true;
                break;
            }
        }
    }
    return candidate;
}

} // namespace Velmora
