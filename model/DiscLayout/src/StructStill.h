// StructStill: one picture of a photo album.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructStill.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"

#include <memory>

namespace Velmora {

class StructStill : public StructBase, public virtual ILStructStill {
public:
    // Dated by the picture's source record, else by its file's last write; captioned with that date
    // in the user's short form and the time without seconds (empty when the date has no calendar form).
    StructStill(StructBase* list, std::shared_ptr<ILAssetItemPicture> picture);
    StructStill(const StructStill&) = delete;
    StructStill& operator=(const StructStill&) = delete;
    ~StructStill() override;

    void Accept(ILStructVisitor& visitor) override;
    // Both questions go to the album (the still stands for its album in the first);
    // NoSuchElementException "StructStill::getListIndex" / "StructStill::getContentIndex" without one.
    unsigned getListIndex(StructBase* node) override;
    unsigned getContentIndex(StructBase* node) override;

    void SetDisplayOnMenu(bool display) override;
    bool IsDisplayOnMenu() override { return m_displayOnMenu; }
    void SetCaption(const LString& caption) override;
    const LString& GetCaption() override { return m_caption; }
    void SetDateTime(const LDateTime& date) override;
    const LDateTime& GetDateTime() override { return m_dateTime; }
    void SetInSlideShow(bool inSlideShow) override;
    bool IsInSlideShow() override { return m_inSlideShow; }
    std::shared_ptr<ILAssetItemPicture> GetPicture() override { return m_picture; }
    const LString& GetPathName() override;
    void SetRotation(int32_t rotation) override;
    int32_t GetRotation() override { return m_rotation; }
    int32_t GetQuarterTurns() override { return m_rotation / 900; }
    void SetThumbnail(bool thumbnail) override;
    bool IsThumbnail() override { return m_thumbnail; }

private:
    LString m_caption;
    bool m_displayOnMenu = true;
    LDateTime m_dateTime;
    bool m_inSlideShow = true;
    std::shared_ptr<ILAssetItemPicture> m_picture;
    int32_t m_rotation = 0;
    bool m_thumbnail = false;
};

// The caption of a still dated `date`: the user's short date, a blank, and the time of day without
// seconds; empty when the date has no calendar form.
LString MakeStillCaption(const LDateTime& date);

} // namespace Velmora
