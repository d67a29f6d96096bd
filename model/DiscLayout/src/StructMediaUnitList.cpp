// StructMediaUnitList: owned copies of media units, and the list's exported construction.
#include "StructMediaUnitList.h"

#include "StructMediaUnit.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LVideoTime.h"

#include <new>
#include <stdexcept>
#include <typeinfo>

namespace Velmora {

ILStructMediaUnitList::ILStructMediaUnitList() = default;
ILStructMediaUnitList::ILStructMediaUnitList(const ILStructMediaUnitList&) {}
ILStructMediaUnitList& ILStructMediaUnitList::operator=(const ILStructMediaUnitList&) {
    return *this;
}
ILStructMediaUnitList::~ILStructMediaUnitList() = default;

ILStructMediaUnitList* ILStructMediaUnitList::Create() {
    return new (std::nothrow) StructMediaUnitList();
}

StructMediaUnitList::StructMediaUnitList() = default;
StructMediaUnitList::~StructMediaUnitList() = default;

void StructMediaUnitList::AddMediaUnit(ILStructMediaUnit& unit) {
    auto* source = dynamic_cast<StructMediaUnit*>(&unit);
    if (source == nullptr) {
        return;
    }
    std::unique_ptr<StructMediaUnit> copy(source->Clone());
    if (!copy) {
        return;
    }
    // The copy is nobody's child: left with the source's parent, its marks would climb into the
    // tree the source belongs to (and that parent may be deleted long before this list).
    copy->SetParent(nullptr);
    m_units.push_back(std::move(copy));
}

void StructMediaUnitList::AddMediaUnitByAudioData(std::shared_ptr<ILAssetItem> audio) {
    try {
        m_units.push_back(std::make_unique<StructMediaUnit>(nullptr, nullptr, std::move(audio),
                                                            LMpegConversionState::CONVERSION_NONE));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("StructMediaUnitList::AddMediaUnitByAudioData");
    }
}

ILStructMediaUnit* StructMediaUnitList::GetMediaUnit(unsigned index) {
    if (index >= m_units.size()) {
        throw std::out_of_range("invalid vector<T> subscript");
    }
    return m_units[index].get();
}

ILStructMediaUnit* StructMediaUnitList::GetFirstPlainMediaUnit() {
    for (const auto& entry : m_units) {
        StructMediaUnit& unit = *entry;
        if (typeid(unit) == typeid(StructMediaUnit)) {
            return &unit;
        }
    }
    return nullptr;
}

void StructMediaUnitList::Release() {
    delete this;
}

LVideoTime StructMediaUnitList::GetTotalDuration() {
    LVideoTime total;
    for (const auto& unit : m_units) {
        total += unit->GetDuration();
    }
    return total;
}

LVideoTime StructMediaUnitList::GetTotalAudioDuration() {
    LVideoTime total;
    for (const auto& unit : m_units) {
        total += unit->GetAudioDuration();
    }
    return total;
}

} // namespace Velmora
