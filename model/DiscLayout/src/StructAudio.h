// StructAudio: one entry of a background music list.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructAudio.h"

#include <memory>

namespace Velmora {

class StructAudio : public StructBase, public virtual ILStructAudio {
public:
    // Keeps `audio` and, when it has a source record, sets its span to the whole piece.
    StructAudio(StructBase* parent, std::shared_ptr<ILAssetItemAudio> audio);
    StructAudio(const StructAudio&) = delete;
    StructAudio& operator=(const StructAudio&) = delete;
    ~StructAudio() override;

    void Accept(ILStructVisitor& visitor) override;
    void GetAudio(std::shared_ptr<ILAssetItemAudio>& audio) override { audio = m_audio; }
    ILStructAudio* Clone() override;

    // The length of the item's span in milliseconds; 0 for an empty item.
    int64_t GetAudioTime();

private:
    std::shared_ptr<ILAssetItemAudio> m_audio;
};

} // namespace Velmora
