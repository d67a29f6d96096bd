// LHdDiscMediaInfoList: the library's own list of HD data-disc media records.
#pragma once

#include "Utility/ILHdDiscMediaInfoList.h"

#include "LHdDiscMediaInfo.h"

#include <list>

namespace Velmora {

// A doubly linked list of copies; the position is an iterator, end() being the end position.
class LHdDiscMediaInfoList final : public ILHdDiscMediaInfoList {
public:
    LHdDiscMediaInfoList() = default;
    LHdDiscMediaInfoList(const LHdDiscMediaInfoList&) = delete;
    LHdDiscMediaInfoList& operator=(const LHdDiscMediaInfoList&) = delete;

    ILHdDiscMediaInfo* First() override;
    ILHdDiscMediaInfo* End() override { return nullptr; }
    ILHdDiscMediaInfo* Next() override;
    ILHdDiscMediaInfo* Previous() override;
    ILHdDiscMediaInfo* Current() override;
    void PushFront(const ILHdDiscMediaInfo& info) override;
    void PushBack(const ILHdDiscMediaInfo& info) override;
    unsigned GetCount() const override { return static_cast<unsigned>(m_elements.size()); }
    void Clear() override;
    ILHdDiscMediaInfoList* Clone() const override;

private:
    std::list<LHdDiscMediaInfo> m_elements;
    std::list<LHdDiscMediaInfo>::iterator m_position = m_elements.end();
};

} // namespace Velmora
