// StructMenu: building a menu page, its background, buttons and walk.
#include "StructMenu.h"

#include "GlyphButton.h"
#include "GlyphPicture.h"
#include "GlyphVideo.h"
#include "StructLinkInfo.h"
#include "StructMediaUnit.h"
#include "StructMenuGroup.h"

#include "DiscLayout/ILStructVisitor.h"
#include "DiscLayout/LGlyphCoordinate.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/Exceptions.h"
#include "Utility/LResolutionSet.h"

#include <new>

namespace Velmora {

namespace {

constexpr long long kPlayLengthMs = 15000;
constexpr long long kPluginPlayLengthMs = 30000;
const int kNoMenuGroup = MENU_GROUP_NONE;

LGuid guidOf(uint32_t data1, uint16_t data2, uint16_t data3, std::initializer_list<uint8_t> data4) {
    GUID guid{data1, data2, data3, {}};
    unsigned i = 0;
    for (uint8_t byte : data4) {
        guid.Data4[i++] = byte;
    }
    return LGuid(guid);
}

} // namespace

const LGuid& MotionMenuPluginGuid() {
    static const LGuid guid =
        guidOf(0xD4788DBA, 0xDC6B, 0x4c72, {0xB0, 0x85, 0x17, 0x25, 0x59, 0xA2, 0x1F, 0xDC});
    return guid;
}

const LGuid& TopPageKindGuid() {
    static const LGuid guid =
        guidOf(0xFB46A96D, 0xB997, 0x4160, {0xB2, 0xEC, 0x1D, 0x31, 0xDE, 0x65, 0x8D, 0xD3});
    return guid;
}

LGlyphCoordinate FullFrameCoordinate() {
    LGlyphCoordinate frame;
    frame.SetWidth(static_cast<int>(LResolutionSet::CORVANNE_DVD_MENU_RESOLUTION.GetWidth()));
    frame.SetHeight(static_cast<int>(LResolutionSet::CORVANNE_DVD_MENU_RESOLUTION.GetHeight()));
    return frame;
}

StructMenu::StructMenu(StructBase* parent, int32_t creationType, long long playLengthMs,
                       std::shared_ptr<ILAssetItem> music, const LGlyphCoordinate& titlePosition,
                       const LTextProperty& titleStyle, int32_t menuLayout)
    : StructBase(parent), m_creationType(creationType), m_playLength(playLengthMs),
      m_backgroundMusic(std::move(music)), m_buttons(this), m_naviButtons(this),
      m_title(this, LString(), titlePosition, titleStyle), m_menuLayout(menuLayout) {}

StructMenu::StructMenu(StructBase* parent, std::shared_ptr<ILAssetItem> picture,
                       std::shared_ptr<ILAssetItem> music, const LGlyphCoordinate& titlePosition,
                       const LTextProperty& titleStyle, int32_t menuLayout)
    : StructMenu(parent, 0, kPlayLengthMs, std::move(music), titlePosition, titleStyle, menuLayout) {
    buildParts(picture, MotionMenuPluginGuid(), TopPageKindGuid());
    requireParts(false);
}

StructMenu::StructMenu(StructBase* parent, std::shared_ptr<ILAssetItem> picture,
                       std::shared_ptr<ILAssetItem> music, std::shared_ptr<ILAssetItem> video,
                       const LGlyphCoordinate& titlePosition, const LTextProperty& titleStyle,
                       int32_t menuLayout)
    : StructMenu(parent, 1, kPlayLengthMs, std::move(music), titlePosition, titleStyle, menuLayout) {
    buildParts(picture, MotionMenuPluginGuid(), TopPageKindGuid());
    m_background.reset(new (std::nothrow) GlyphVideo(this, FullFrameCoordinate(), video, nullptr));
    requireParts(true);
}

StructMenu::StructMenu(StructBase* parent, std::shared_ptr<ILAssetItem> picture,
                       std::shared_ptr<ILAssetItem> music, std::shared_ptr<ILAssetItem> media,
                       const LGuid& pluginGuid, const LGuid& pageKindGuid,
                       const LGlyphCoordinate& titlePosition, const LTextProperty& titleStyle,
                       int32_t menuLayout)
    : StructMenu(parent, 2, pluginGuid.IsNullGuid() ? kPlayLengthMs : kPluginPlayLengthMs, std::move(music),
                 titlePosition, titleStyle, menuLayout) {
    buildParts(picture, pluginGuid.IsNullGuid() ? MotionMenuPluginGuid() : pluginGuid, pageKindGuid);
    if (dynamic_cast<ILAssetItemVideo*>(media.get()) != nullptr) {
        m_background.reset(new (std::nothrow) GlyphVideo(this, FullFrameCoordinate(), media, nullptr));
    } else if (dynamic_cast<ILAssetItemPicture*>(media.get()) != nullptr) {
        m_basePicture.reset(new (std::nothrow) GlyphPicture(this, FullFrameCoordinate(), media, nullptr));
    }
    requireParts(false);
}

StructMenu::~StructMenu() = default;

void StructMenu::buildParts(const std::shared_ptr<ILAssetItem>& picture, const LGuid& pluginGuid,
                            const LGuid& pageKindGuid) {
    m_transitionData.reset(CreateTransitionData(this, nullptr, m_backgroundMusic, pluginGuid, pageKindGuid));
    m_basePicture.reset(new (std::nothrow) GlyphPicture(this, FullFrameCoordinate(), picture, nullptr));
}

void StructMenu::requireParts(bool videoNeeded) const {
    if (!m_transitionData || !m_basePicture || (videoNeeded && !m_background)) {
        throw OutOfMemoryException("StructMenu::StructMenu");
    }
}

void StructMenu::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructMenu(this);
    if (m_background) {
        m_background->Accept(visitor);
    } else if (m_basePicture) {
        m_basePicture->Accept(visitor);
    }
    if (m_transitionData) {
        m_transitionData->Accept(visitor);
    }
    m_buttons.Accept(visitor);
    m_naviButtons.Accept(visitor);
    m_title.Accept(visitor);
    visitor.LeaveStructMenu(this);
}

unsigned StructMenu::getMenuGroupIndex(StructBase* node) {
    StructBase* parent = RequireParent("StructMenu::getMenuGroupIndex");
    // Asked about itself, a menu answers with its group's index (the group stands for it), as cuts and
    // stills answer with their list's.
    return parent->getMenuGroupIndex(IsSameNode(node) ? parent : node);
}

unsigned StructMenu::getMenuIndex(StructBase* node) {
    StructBase* parent = RequireParent("StructMenu::getMenuIndex");
    return parent->getMenuIndex(IsSameNode(node) ? this : node);
}

void StructMenu::SetBackground(std::shared_ptr<ILAssetItem> item) {
    std::unique_ptr<Glyph> background;
    if (dynamic_cast<ILAssetItemVideo*>(item.get()) != nullptr) {
        background.reset(new (std::nothrow) GlyphVideo(this, FullFrameCoordinate(), item, nullptr));
    } else if (auto* picture = dynamic_cast<ILAssetItemPicture*>(item.get())) {
        auto glyph = std::make_unique<GlyphPicture>(this, FullFrameCoordinate(), item, nullptr);
        glyph->SetPictureRotation(static_cast<int>(picture->GetPictureTag()));
        background = std::move(glyph);
    }
    m_background = std::move(background);
    SetModified();
}

void StructMenu::SetTransitionItem(std::shared_ptr<ILAssetItem> item) {
    m_transitionData->SetMediaItem(std::move(item));
}

void StructMenu::SetBackgroundMusic(std::shared_ptr<ILAssetItem> item) {
    m_transitionData->SetAudioItem(std::move(item));
}

std::shared_ptr<ILAssetItem>& StructMenu::GetBackgroundMusic(std::shared_ptr<ILAssetItem>& music) {
    music = m_transitionData->GetAudioItem();
    return music;
}

ILStructMediaUnit* StructMenu::GetMenuTransitionData() {
    return m_transitionData.get();
}

void StructMenu::SetTitle(const ILGlyphEffectText& title) {
    m_title = dynamic_cast<const GlyphEffectText&>(title);
    m_title.SetParent(this);
    SetModified();
}

ILGlyph* StructMenu::GetBackground() {
    if (m_background) {
        return m_background.get();
    }
    return m_basePicture.get();
}

void StructMenu::AddButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& picturePosition,
                           const std::shared_ptr<ILAssetItem>& picture,
                           const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                           const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                           const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                           ILStructBase* target) {
    const int ordinary = ILGlyphButton::NAVI_NONE;
    m_buttons.AddButton(new (std::nothrow) GlyphButton(
        this, ordinary, buttonPosition, picturePosition, picture, mask, framePosition, frame, caption,
        captionPosition, captionStyle, dynamic_cast<StructBase*>(target)));
}

void StructMenu::AddButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& picturePosition,
                           const std::shared_ptr<ILAssetItem>& picture,
                           const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                           const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                           const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                           ILStructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid) {
    const int ordinary = ILGlyphButton::NAVI_NONE;
    m_buttons.AddButton(new (std::nothrow) GlyphButton(
        this, ordinary, buttonPosition, picturePosition, picture, mask, framePosition, frame, caption,
        captionPosition, captionStyle, dynamic_cast<StructBase*>(target), pluginGuid, transitionGuid));
}

void StructMenu::placeNaviButton(int naviType, NaviSetter setter, const LGlyphCoordinate& buttonPosition,
                                 const LGlyphCoordinate& framePosition,
                                 const std::shared_ptr<ILAssetItem>& frame,
                                 const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                                 ILStructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid) {
    auto* button = new (std::nothrow) GlyphButton(
        this, naviType, buttonPosition, LGlyphCoordinate(), nullptr, nullptr, framePosition, frame, LString(),
        captionPosition, captionStyle, dynamic_cast<StructBase*>(target), pluginGuid, transitionGuid);
    if (button != nullptr) {
        (m_naviButtons.*setter)(button, pluginGuid, transitionGuid);
    }
}

void StructMenu::SetPreviousButton(const LGlyphCoordinate& buttonPosition,
                                   const LGlyphCoordinate& framePosition,
                                   const std::shared_ptr<ILAssetItem>& frame,
                                   const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                                   ILStructBase* target, const LGuid& pluginGuid,
                                   const LGuid& transitionGuid) {
    placeNaviButton(ILGlyphButton::NAVI_PREVIOUS, &StructNaviButtonGroup::SetPreviousButton, buttonPosition,
                    framePosition, frame, captionPosition, captionStyle, target, pluginGuid, transitionGuid);
}

void StructMenu::SetNextButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& framePosition,
                               const std::shared_ptr<ILAssetItem>& frame,
                               const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                               ILStructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid) {
    placeNaviButton(ILGlyphButton::NAVI_NEXT, &StructNaviButtonGroup::SetNextButton, buttonPosition,
                    framePosition, frame, captionPosition, captionStyle, target, pluginGuid, transitionGuid);
}

void StructMenu::SetTopButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& framePosition,
                              const std::shared_ptr<ILAssetItem>& frame,
                              const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                              ILStructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid) {
    placeNaviButton(ILGlyphButton::NAVI_TOP, &StructNaviButtonGroup::SetTopButton, buttonPosition,
                    framePosition, frame, captionPosition, captionStyle, target, pluginGuid, transitionGuid);
}

void StructMenu::LinkNextButton(ILStructMenu* menu) {
    m_naviButtons.LinkNextButton(dynamic_cast<StructMenu*>(menu));
}

void StructMenu::LinkTopButton(ILStructMenu* menu, const LGuid& pluginGuid, const LGuid& transitionGuid) {
    m_naviButtons.LinkTopButton(dynamic_cast<StructMenu*>(menu), pluginGuid, transitionGuid);
}

void StructMenu::LinkTopButton(ILStructMenu* menu) {
    m_naviButtons.LinkTopButton(dynamic_cast<StructMenu*>(menu));
}

void StructMenu::SetTitleTextProperty(const LTextProperty& style) {
    m_title.SetTextProperty(style);
    SetModified();
}

const int& StructMenu::GetMenuGroupType() {
    auto* group = dynamic_cast<StructMenuGroup*>(GetParentNode());
    return group != nullptr ? group->GetMenuGroupType() : kNoMenuGroup;
}

} // namespace Velmora
