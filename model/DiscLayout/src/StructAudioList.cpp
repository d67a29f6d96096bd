// StructAudioList: editing, timing, reordering and walking the music entries.
#include "StructAudioList.h"

#include "StructAudio.h"

#include "DiscLayout/ILStructVisitor.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "CoreKit/Exceptions.h"

namespace Velmora {

StructAudioList::StructAudioList(StructBase* parent) : StructBase(parent) {}

StructAudioList::~StructAudioList() = default;

void StructAudioList::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructAudioList(this);
    for (auto& entry : m_entries) {
        entry->Accept(visitor);
    }
    visitor.LeaveStructAudioList(this);
}

void StructAudioList::Release() {
    delete this;
}

void StructAudioList::AddStructAudio(std::shared_ptr<ILAssetItemAudio> audio) {
    m_entries.push_back(std::make_unique<StructAudio>(this, std::move(audio)));
}

ILStructAudio* StructAudioList::GetStructAudio(unsigned index) {
    if (index >= m_entries.size()) {
        throw ArrayIndexOutOfBoundsException("StructAudioList::GetStructAudio");
    }
    return m_entries[index].get();
}

void StructAudioList::AddStructAudio(ILStructAudio* audio) {
    auto* entry = dynamic_cast<StructAudio*>(audio);
    if (entry == nullptr) {
        return;
    }
    entry->SetParent(this);
    m_entries.emplace_back(entry);
}

void StructAudioList::DeleteStructAduio(unsigned index) {
    if (index >= m_entries.size()) {
        throw ArrayIndexOutOfBoundsException("StructAudioList::DeleteStructAduio");
    }
    m_entries.erase(m_entries.begin() + index);
}

void StructAudioList::DeleteAllStructAudio() {
    m_entries.clear();
    m_entries.shrink_to_fit();
}

int64_t StructAudioList::GetAudioTime(unsigned index) {
    if (index >= m_entries.size()) {
        throw ArrayIndexOutOfBoundsException("StructAudioList::GetAudioTime");
    }
    return m_entries[index]->GetAudioTime();
}

int64_t StructAudioList::GetTotalAudioTime() {
    int64_t total = 0;
    for (unsigned i = 0; i < GetAudioCount(); ++i) {
        total += GetAudioTime(i);
    }
    return total;
}

void StructAudioList::ChangeStructAudioOrder(unsigned from, unsigned to) {
    const size_t count = m_entries.size();
    const size_t source = from >= count ? count - 1 : from;
    const size_t destination = to >= count ? count - 1 : to;
    // An empty list leaves `source` out of range; the checked access reports it.
    std::unique_ptr<StructAudio> moved = std::move(m_entries.at(source));
    if (source == destination) {
        m_entries[source] = std::move(moved);
        return;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(source));
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(destination), std::move(moved));
}

ILStructAudioList* StructAudioList::Clone() {
    auto copy = std::make_unique<StructAudioList>(nullptr);
    for (auto& entry : m_entries) {
        copy->AddStructAudio(entry->Clone());
    }
    return copy.release();
}

} // namespace Velmora
