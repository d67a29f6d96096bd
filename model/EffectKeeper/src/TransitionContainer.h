// TransitionContainer: the catalogue of one category, owning its entries.
#pragma once

#include "EffectKeeper/ILTransitionContainer.h"
#include "EffectKeeper/ILTransitionData.h"

#include <memory>
#include <vector>

namespace Velmora {

// Keeps the entries as raw pointers in one contiguous vector, so that Begin and End can expose
// them as a plain pointer range, and deletes them in its destructor.
class TransitionContainer final : public ILTransitionContainer {
public:
    explicit TransitionContainer(int category) : m_category(category) {}
    ~TransitionContainer() override;

    void Release() override { delete this; }
    int GetCategory() const override { return m_category; }
    // The range points into the vector's storage, so a later Add can invalidate it; for an empty
    // container first equals last.
    void Begin(ILTransitionData**& first) override { first = m_entries.data(); }
    void Begin(ILTransitionData* const*& first) const override { first = m_entries.data(); }
    void End(ILTransitionData**& last) override { last = m_entries.data() + m_entries.size(); }
    void End(ILTransitionData* const*& last) const override { last = m_entries.data() + m_entries.size(); }
    size_t GetCount() const override { return m_entries.size(); }

    // Appends and takes ownership.
    void Add(std::unique_ptr<ILTransitionData> entry);

private:
    int m_category;
    std::vector<ILTransitionData*> m_entries; // owned
};

} // namespace Velmora
