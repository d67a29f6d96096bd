// StructAudioList: the ordered background music of a slide show.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructAudioList.h"

#include <memory>
#include <vector>

namespace Velmora {

class StructAudio;

class StructAudioList : public StructBase, public virtual ILStructAudioList {
public:
    explicit StructAudioList(StructBase* parent);
    StructAudioList(const StructAudioList&) = delete;
    StructAudioList& operator=(const StructAudioList&) = delete;
    ~StructAudioList() override;

    void Accept(ILStructVisitor& visitor) override;
    unsigned GetAudioCount() override { return static_cast<unsigned>(m_entries.size()); }
    void Release() override;
    void AddStructAudio(std::shared_ptr<ILAssetItemAudio> audio) override;
    ILStructAudio* GetStructAudio(unsigned index) override;
    void AddStructAudio(ILStructAudio* audio) override;
    void DeleteStructAduio(unsigned index) override;
    void DeleteAllStructAudio() override;
    int64_t GetAudioTime(unsigned index) override;
    int64_t GetTotalAudioTime() override;
    void ChangeStructAudioOrder(unsigned from, unsigned to) override;
    ILStructAudioList* Clone() override;

private:
    std::vector<std::unique_ptr<StructAudio>> m_entries;
};

} // namespace Velmora
