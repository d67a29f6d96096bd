// GlyphButton: building a button around its target, its link operations and its walk.
#include "GlyphButton.h"

#include "GlyphPicture.h"
#include "GlyphVideo.h"
#include "StructButtonGroup.h"
#include "StructLinkInfo.h"
#include "StructMediaUnit.h"
#include "StructMenu.h"
#include "StructSlideShow.h"
#include "StructStillList.h"

#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayout/ILStructVisitor.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LGuid.h"

namespace Velmora {

namespace {

// The album behind a still-list or slide-show target, else null.
ILStructStillList* albumBehind(StructBase* target) {
    if (auto* album = dynamic_cast<ILStructStillList*>(target)) {
        return album;
    }
    auto* slideShow = dynamic_cast<StructSlideShow*>(target);
    return slideShow != nullptr ? slideShow->GetStillList() : nullptr;
}

} // namespace

GlyphButton::GlyphButton(StructBase* parent, const int& naviType, const LGlyphCoordinate& buttonPosition,
                         const LGlyphCoordinate& picturePosition, const std::shared_ptr<ILAssetItem>& picture,
                         const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                         const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                         const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle)
    : Glyph(parent, buttonPosition), m_naviType(naviType),
      m_caption(this, caption, captionPosition, captionStyle),
      m_buttonPicture(std::make_unique<GlyphPicture>(this, picturePosition, picture, mask)),
      m_buttonFrame(std::make_unique<GlyphPicture>(nullptr, framePosition, frame, nullptr)) {}

GlyphButton::GlyphButton(StructBase* parent, const int& naviType, const LGlyphCoordinate& buttonPosition,
                         const LGlyphCoordinate& picturePosition, const std::shared_ptr<ILAssetItem>& picture,
                         const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                         const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                         const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                         StructBase* target)
    : GlyphButton(parent, naviType, buttonPosition, picturePosition, picture, mask, framePosition, frame,
                  caption, captionPosition, captionStyle) {
    if (target != nullptr) {
        m_link.reset(CreateLinkInfo(this, target));
    }
    fitPictureToTarget(picturePosition, mask);
}

GlyphButton::GlyphButton(StructBase* parent, const int& naviType, const LGlyphCoordinate& buttonPosition,
                         const LGlyphCoordinate& picturePosition, const std::shared_ptr<ILAssetItem>& picture,
                         const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                         const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                         const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                         StructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid)
    : GlyphButton(parent, naviType, buttonPosition, picturePosition, picture, mask, framePosition, frame,
                  caption, captionPosition, captionStyle) {
    if (target != nullptr) {
        m_link.reset(
            CreateLinkInfoWithTransition(this, target, nullptr, nullptr, pluginGuid, transitionGuid));
    }
    fitPictureToTarget(picturePosition, mask);
}

GlyphButton::~GlyphButton() {
    m_link.reset();
    m_buttonFrame.reset();
    m_buttonPicture.reset();
}

void GlyphButton::fitPictureToTarget(const LGlyphCoordinate& picturePosition,
                                     const std::shared_ptr<ILAssetItem>& mask) {
    StructBase* target = GetLinkedNode();
    if (dynamic_cast<ILStructCutList*>(target) != nullptr || dynamic_cast<ILStructCut*>(target) != nullptr) {
        // The moving thumbnail comes from the title or chapter itself (see GlyphVideo::GetVideoAt).
        m_buttonPicture = std::make_unique<GlyphVideo>(this, picturePosition, nullptr, mask);
        return;
    }
    auto* picture = dynamic_cast<GlyphPicture*>(m_buttonPicture.get());
    if (picture == nullptr) {
        return;
    }
    if (auto* still = dynamic_cast<ILStructStill*>(target)) {
        picture->InitPictureRotation(still->GetRotation());
        return;
    }
    ILStructStillList* album = albumBehind(target);
    if (album != nullptr && album->GetThumbnailStillIndex() < album->GetStillCount()) {
        picture->InitPictureRotation(album->GetStructStill(album->GetThumbnailStillIndex())->GetRotation());
    }
}

void GlyphButton::Accept(ILStructVisitor& visitor) {
    visitor.VisitGlyphButton(this);
    if (m_link) {
        m_link->Accept(visitor);
    }
    if (m_buttonPicture) {
        m_buttonPicture->Accept(visitor);
    }
    if (m_buttonFrame) {
        m_buttonFrame->Accept(visitor);
    }
    m_caption.Accept(visitor);
    visitor.LeaveGlyphButton(this);
}

ILGlyphPicture* GlyphButton::GetButtonFrame() {
    return m_buttonFrame.get();
}

StructBase* GlyphButton::GetLinkedNode() const {
    return m_link ? m_link->GetTarget() : nullptr;
}

StructLinkInfo& GlyphButton::requireLink(const char* site) const {
    if (!m_link) {
        throw NoSuchElementException(site);
    }
    return *m_link;
}

void GlyphButton::SetThumbnailIndexTime(const LVideoTime& time) {
    if (auto* chapter = dynamic_cast<ILStructCut*>(GetLinkedNode())) {
        chapter->SetThumbnailIndexTime(time);
    }
}

const LVideoTime& GlyphButton::GetThumbnailIndexTime() {
    auto* chapter = dynamic_cast<ILStructCut*>(GetLinkedNode());
    if (chapter == nullptr) {
        throw NoSuchElementException("GlyphButton::GetThumbnailIndexTime");
    }
    return chapter->GetThumbnailIndexTime();
}

void GlyphButton::SetThumbnailIndex(unsigned index) {
    StructBase* target = GetLinkedNode();
    if (auto* title = dynamic_cast<ILStructCutList*>(target)) {
        title->SetThumbnailCutindex(index);
        return;
    }
    ILStructStillList* album = albumBehind(target);
    if (album == nullptr) {
        throw NoSuchElementException("GlyphButton::SetThumbnailIndex");
    }
    album->SetThumbnailStillindex(index);
}

unsigned GlyphButton::GetThumbnailIndex() {
    StructBase* target = GetLinkedNode();
    if (auto* title = dynamic_cast<ILStructCutList*>(target)) {
        return title->GetThumbnailCutindex();
    }
    ILStructStillList* album = albumBehind(target);
    if (album == nullptr) {
        throw NoSuchElementException("GlyphButton::GetThumbnailIndex");
    }
    return album->GetThumbnailStillIndex();
}

void GlyphButton::SetLink(ILStructBase* target) {
    m_link.reset();
    m_link = std::make_unique<StructLinkInfo>(this, dynamic_cast<StructBase*>(target));
    SetModified();
}

void GlyphButton::SetLinkWithTransition(ILStructBase* target, const std::shared_ptr<ILAssetItem>& media,
                                        std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                                        const LGuid& transitionGuid) {
    m_link.reset();
    m_link.reset(
        CreateLinkInfoWithTransition(this, target, media, std::move(audio), pluginGuid, transitionGuid));
    SetModified();
}

ILStructMediaUnit* GlyphButton::GetLinkedTransitionData() {
    return m_link ? m_link->GetTransitionData() : nullptr;
}

void GlyphButton::MakeLinkedTransitionData(const std::shared_ptr<ILAssetItem>& media,
                                           std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                                           const LGuid& transitionGuid) {
    StructLinkInfo& link = requireLink("GlyphButton::MakeLinkedTransitionData");
    StructMediaUnit* data = CreateTransitionData(this, media, std::move(audio), pluginGuid, transitionGuid);
    if (data == nullptr) {
        throw OutOfMemoryException("GlyphButton::MakeLinkedTransitionData");
    }
    link.SetTransitionData(data);
    SetModified();
}

const LString& GlyphButton::GetLinkedTitle() {
    return requireLink("GlyphButton::GetLinkedTitle").GetLinkedTitle();
}

void GlyphButton::SetLinkedTitle(const LString& title) {
    requireLink("GlyphButton::SetLinkedTitle").SetLinkedTitle(title);
}

void GlyphButton::SetEffectText(const ILGlyphEffectText& text) {
    m_caption = dynamic_cast<const GlyphEffectText&>(text);
    m_caption.SetParent(this);
    SetModified();
}

ILStructMenu* GlyphButton::GetAncestorMenu() {
    StructBase* holder = GetParentNode();
    if (dynamic_cast<StructButtonGroup*>(holder) != nullptr) {
        holder = holder->GetParentNode();
    }
    auto* menu = dynamic_cast<StructMenu*>(holder);
    if (menu == nullptr) {
        throw NoSuchElementException("GlyphButton::GetAncestorMenu");
    }
    return menu;
}

} // namespace Velmora
