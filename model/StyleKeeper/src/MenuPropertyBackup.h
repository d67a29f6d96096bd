// MenuPropertyBackup: what the user changed on the menus (titles, text styles, music, top captions,
// the opening), saved before a menu tree is rebuilt and put back on the new tree.
#pragma once


#include "Utility/LTextProperty.h"

#include "CoreKit/LString.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Velmora {

class ILAssetItem;
class ILDvdStructManager;
class ILGlyphEffectText;
class ILStructMediaUnit;
class ILStructMenuGroup;

// One menu page: title text, its style, its music and the caption styles of its buttons.
class MenuProperty {
public:
    LString title;
    std::unique_ptr<LTextProperty> titleStyle;
    std::shared_ptr<ILAssetItem> bgm;
    std::vector<LTextProperty> captionStyles;

    void AddButtonCaptionProperty(const LTextProperty& style) { captionStyles.push_back(style); }
};

// The pages of one menu group.
using MenuPropertyArray = std::vector<MenuProperty>;

// The groups of one kind of menu group and the current one. The operations on the current group throw
// IllegalStateException (with the texts below) when there is none.
class MenuPropertySet {
public:
    MenuPropertySet() = default;
    virtual ~MenuPropertySet();
    MenuPropertySet(const MenuPropertySet&) = delete;
    MenuPropertySet& operator=(const MenuPropertySet&) = delete;

    void CreateGroup();
    // False (and no current group) out of range.
    bool SelectGroup(unsigned index);
    unsigned GetGroupCount() const { return static_cast<unsigned>(m_groups.size()); }
    void AddTitle(ILGlyphEffectText& title, bool keepTextStyle);
    void SetLastTitleBgm(std::shared_ptr<ILAssetItem> item);
    unsigned GetTitleCount();
    MenuProperty& GetMenuProperty(unsigned index);
    void KeepCaptionTextProperty(unsigned index, ILGlyphEffectText& caption);
    // Null when either index is out of range.
    const LTextProperty* GetCaptionTextProperty(unsigned index, unsigned button);
    const LTextProperty* GetLastPageCaptionTextProperty();
    bool IsCaptionTextPropertyUniform(const LTextProperty& style) const;

private:
    MenuPropertyArray& current(const char* operation);

    std::vector<MenuPropertyArray> m_groups;
    std::optional<unsigned> m_current;
};

// The top menu group's set with the captions of its buttons and the kept opening.
class TopMenuPropertySet : public MenuPropertySet {
public:
    enum Role : unsigned { PLAY_ALL = 0, CHAPTER = 1, THIRD = 2, STILL = 3, ROLE_COUNT = 4 };

    TopMenuPropertySet() = default;
    ~TopMenuPropertySet() override;

    void SetButtonRoles(bool playAll, bool chapter, bool third, bool still);
    void KeepButtonText(const LString& text);
    // Null when no text was kept for the role.
    const LString* GetButtonText(unsigned role) const;
    // Takes ownership of `unit`.
    void KeepFirstPlayUnit(ILStructMediaUnit* unit);
    // The kept unit (null when none), whose ownership passes to the caller.
    ILStructMediaUnit* TakeFirstPlayUnit();

private:
    std::array<std::vector<LString>, ROLE_COUNT> m_texts;
    std::array<unsigned, ROLE_COUNT> m_limits{};
    std::unique_ptr<ILStructMediaUnit> m_firstPlay;
    bool m_kept = false;
};

// One per generation: Capture before the build, RestoreAll (same theme) or RestoreTitles (another
// theme) after a successful build, or dropped. The manager is lent. One thread.
class MenuPropertyBackup {
public:
    MenuPropertyBackup(ILDvdStructManager& manager, bool keepOpening);

    // The uniform-caption flag.
    bool Capture();
    void RestoreAll();
    void RestoreTitles();

private:
    enum SetIndex : unsigned {
        TOP = 0,
        CHAPTER = 1,
        CHAPTER_FOLDER = 2,
        STILL = 3,
        STILL_FOLDER = 4,
        SET_COUNT = 5
    };

    void captureGroup(MenuPropertySet& set, ILStructMenuGroup* group);
    void keepTopButtonTexts();
    bool computeUniform();
    void restore();
    void restoreGroup(MenuPropertySet& set, ILStructMenuGroup& group);
    void restoreTopButtonTexts();
    void restoreOpening();

    ILDvdStructManager& m_manager;
    bool m_restoreAll = false;
    bool m_uniform = false;
    bool m_keepOpening;
    TopMenuPropertySet m_top;
    std::array<MenuPropertySet, SET_COUNT - 1> m_others;
    MenuPropertySet& set(unsigned index) { return index == TOP ? m_top : m_others[index - 1]; }
};

} // namespace Velmora
