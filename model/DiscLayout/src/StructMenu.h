// StructMenu: one menu page of a menu group.
#pragma once

#include "GlyphEffectText.h"
#include "StructBase.h"
#include "StructButtonGroup.h"
#include "StructNaviButtonGroup.h"

#include "DiscLayout/ILStructMenu.h"

#include "Utility/LGuid.h"
#include "Utility/LVideoTime.h"

#include <memory>

namespace Velmora {

class Glyph;
class GlyphPicture;
class StructMediaUnit;

// The motion-menu plug-in, which renders pages that have no plug-in of their own.
const LGuid& MotionMenuPluginGuid();
// The top-page kind of menu effect plug-ins.
const LGuid& TopPageKindGuid();
// The full-frame rectangle of a menu page (the menu resolution, 768 by 576).
LGlyphCoordinate FullFrameCoordinate();

class StructMenu : public StructBase, public virtual ILStructMenu {
public:
    // Over a background picture (creation type 0).
    StructMenu(StructBase* parent, std::shared_ptr<ILAssetItem> picture, std::shared_ptr<ILAssetItem> music,
               const LGlyphCoordinate& titlePosition, const LTextProperty& titleStyle, int32_t menuLayout);
    // Over a background video (type 1); the video glyph is made even for an empty item.
    StructMenu(StructBase* parent, std::shared_ptr<ILAssetItem> picture, std::shared_ptr<ILAssetItem> music,
               std::shared_ptr<ILAssetItem> video, const LGlyphCoordinate& titlePosition,
               const LTextProperty& titleStyle, int32_t menuLayout);
    // Rendered by a menu plug-in (type 2); `media` becomes the background video, or replaces the base
    // picture when it is a picture.
    StructMenu(StructBase* parent, std::shared_ptr<ILAssetItem> picture, std::shared_ptr<ILAssetItem> music,
               std::shared_ptr<ILAssetItem> media, const LGuid& pluginGuid, const LGuid& pageKindGuid,
               const LGlyphCoordinate& titlePosition, const LTextProperty& titleStyle, int32_t menuLayout);
    StructMenu(const StructMenu&) = delete;
    StructMenu& operator=(const StructMenu&) = delete;
    ~StructMenu() override;

    void Accept(ILStructVisitor& visitor) override;
    // Both pass the question to the group; NoSuchElementException "StructMenu::getMenuGroupIndex"
    // respectively "StructMenu::getMenuIndex" without one.
    unsigned getMenuGroupIndex(StructBase* node) override;
    unsigned getMenuIndex(StructBase* node) override;

    int32_t GetCreationType() override { return m_creationType; }
    const LVideoTime& GetPlayLength() override { return m_playLength; }
    void SetBackground(std::shared_ptr<ILAssetItem> item) override;
    void SetTransitionItem(std::shared_ptr<ILAssetItem> item) override;
    void SetBackgroundMusic(std::shared_ptr<ILAssetItem> item) override;
    std::shared_ptr<ILAssetItem>& GetBackgroundMusic(std::shared_ptr<ILAssetItem>& music) override;
    ILStructMediaUnit* GetMenuTransitionData() override;
    ILGlyphEffectText* GetTitle() override { return &m_title; }
    void SetTitle(const ILGlyphEffectText& title) override;
    ILGlyph* GetBackground() override;
    ILGlyphButton* GetPreviousButton() override { return m_naviButtons.GetPreviousButton(); }
    ILGlyphButton* GetNextButton() override { return m_naviButtons.GetNextButton(); }
    ILGlyphButton* GetTopButton() override { return m_naviButtons.GetTopButton(); }
    unsigned GetButtonCount() override { return m_buttons.GetButtonCount(); }
    ILGlyphButton* GetButton(unsigned index) override { return m_buttons.GetButton(index); }
    ILGlyphButton* GetSelectedButton() override { return m_buttons.GetSelectedButton(); }
    void AddButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& picturePosition,
                   const std::shared_ptr<ILAssetItem>& picture, const std::shared_ptr<ILAssetItem>& mask,
                   const LGlyphCoordinate& framePosition, const std::shared_ptr<ILAssetItem>& frame,
                   const LString& caption, const LGlyphCoordinate& captionPosition,
                   const LTextProperty& captionStyle, ILStructBase* target) override;
    void AddButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& picturePosition,
                   const std::shared_ptr<ILAssetItem>& picture, const std::shared_ptr<ILAssetItem>& mask,
                   const LGlyphCoordinate& framePosition, const std::shared_ptr<ILAssetItem>& frame,
                   const LString& caption, const LGlyphCoordinate& captionPosition,
                   const LTextProperty& captionStyle, ILStructBase* target, const LGuid& pluginGuid,
                   const LGuid& transitionGuid) override;
    void SetPreviousButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& framePosition,
                           const std::shared_ptr<ILAssetItem>& frame, const LGlyphCoordinate& captionPosition,
                           const LTextProperty& captionStyle, ILStructBase* target, const LGuid& pluginGuid,
                           const LGuid& transitionGuid) override;
    void SetNextButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& framePosition,
                       const std::shared_ptr<ILAssetItem>& frame, const LGlyphCoordinate& captionPosition,
                       const LTextProperty& captionStyle, ILStructBase* target, const LGuid& pluginGuid,
                       const LGuid& transitionGuid) override;
    void SetTopButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& framePosition,
                      const std::shared_ptr<ILAssetItem>& frame, const LGlyphCoordinate& captionPosition,
                      const LTextProperty& captionStyle, ILStructBase* target, const LGuid& pluginGuid,
                      const LGuid& transitionGuid) override;
    void LinkNextButton(ILStructMenu* menu) override;
    void LinkTopButton(ILStructMenu* menu, const LGuid& pluginGuid, const LGuid& transitionGuid) override;
    void LinkTopButton(ILStructMenu* menu) override;
    void SetTitleTextProperty(const LTextProperty& style) override;
    void SetName(const LString& name) override { m_name = name; }
    const LString& GetName() override { return m_name; }
    int32_t GetMenuLayout() override { return m_menuLayout; }
    const int& GetMenuGroupType() override;

private:
    // The parts every kind has: button holders, title, name, layout and the kept music.
    StructMenu(StructBase* parent, int32_t creationType, long long playLengthMs,
               std::shared_ptr<ILAssetItem> music, const LGlyphCoordinate& titlePosition,
               const LTextProperty& titleStyle, int32_t menuLayout);
    // Steps shared by the three constructors: the rendering data and the base picture.
    void buildParts(const std::shared_ptr<ILAssetItem>& picture, const LGuid& pluginGuid,
                    const LGuid& pageKindGuid);
    void requireParts(bool videoNeeded) const;
    using NaviSetter = void (StructNaviButtonGroup::*)(GlyphButton*, const LGuid&, const LGuid&);
    // A navigation button of `naviType` linked to `target` through the two identifiers, handed to the
    // navigation group's `setter`; nothing when it cannot be made.
    void placeNaviButton(int naviType, NaviSetter setter, const LGlyphCoordinate& buttonPosition,
                         const LGlyphCoordinate& framePosition, const std::shared_ptr<ILAssetItem>& frame,
                         const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                         ILStructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid);

    int32_t m_creationType;
    LVideoTime m_playLength;
    std::unique_ptr<GlyphPicture> m_basePicture;
    std::unique_ptr<Glyph> m_background;
    std::shared_ptr<ILAssetItem> m_backgroundMusic;
    std::unique_ptr<StructMediaUnit> m_transitionData;
    StructButtonGroup m_buttons;
    StructNaviButtonGroup m_naviButtons;
    GlyphEffectText m_title;
    LString m_name;
    int32_t m_menuLayout;
};

} // namespace Velmora
