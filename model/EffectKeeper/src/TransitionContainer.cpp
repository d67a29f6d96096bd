// TransitionContainer: the catalogue's entries and their destruction with it.
#include "TransitionContainer.h"

namespace Velmora {

TransitionContainer::~TransitionContainer() {
    for (ILTransitionData* entry : m_entries) {
        delete entry;
    }
}

void TransitionContainer::Add(std::unique_ptr<ILTransitionData> entry) {
    m_entries.reserve(m_entries.size() + 1);
    m_entries.push_back(entry.release());
}

} // namespace Velmora
