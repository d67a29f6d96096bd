// The menu property backup.
#include "MenuPropertyBackup.h"

#include "AttackMovieApplier.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

// Property set.

MenuPropertySet::~MenuPropertySet() = default;

// Appends an empty group and makes it current, so the calls that follow fill it without a further
// SelectGroup. Allocation failure is translated into the library's own exception.
void MenuPropertySet::CreateGroup() {
    try {
        m_groups.emplace_back();
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("MenuPropertySet::CreateGroup");
    }
    m_current = static_cast<unsigned>(m_groups.size() - 1);
}

bool MenuPropertySet::SelectGroup(unsigned index) {
    if (index >= m_groups.size()) {
        // A failed selection also drops the old one, so a caller that ignores the result gets an
        // IllegalStateException from the next access instead of changing the wrong group.
        m_current.reset();
        return false;
    }
    m_current = index;
    return true;
}

// The gate for all access to the current group; `operation` becomes the exception's message when
// no group is selected.
MenuPropertyArray& MenuPropertySet::current(const char* operation) {
    if (!m_current) {
        throw IllegalStateException(operation);
    }
    return m_groups[*m_current];
}

void MenuPropertySet::AddTitle(ILGlyphEffectText& title, bool keepTextStyle) {
    MenuPropertyArray& group = current("MenuPropertySet::AddTitle");
    try {
        // The page is built completely before it joins the group, so a failure while copying the
        // text or style leaves no half-filled entry.
        MenuProperty property;
        property.title = title.GetText();
        if (keepTextStyle) {
            property.titleStyle = std::make_unique<LTextProperty>(title.GetTextProperty());
        }
        group.push_back(std::move(property));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("MenuPropertyArray::AddTitle");
    }
}

// Belongs to the page added last, so it has to follow that page's AddTitle; in an empty group the
// item is dropped.
void MenuPropertySet::SetLastTitleBgm(std::shared_ptr<ILAssetItem> item) {
    MenuPropertyArray& group = current("MenuPropertySet::GetCaptionTextProperty");
    if (!group.empty()) {
        group.back().bgm = std::move(item);
    }
}

unsigned MenuPropertySet::GetTitleCount() {
    return static_cast<unsigned>(current("MenuTitleSet::AddTitle").size());
}

MenuProperty& MenuPropertySet::GetMenuProperty(unsigned index) {
    MenuPropertyArray& group = current("MenuTitleSet::GetMenuProperty");
    if (index >= group.size()) {
        throw ArrayIndexOutOfBoundsException("MenuTitleSet::GetMenuProperty");
    }
    return group[index];
}

// Appends the style to the page's list, so call order determines its index. A page without an
// AddTitle entry is ignored, which is why titles must be captured first.
void MenuPropertySet::KeepCaptionTextProperty(unsigned index, ILGlyphEffectText& caption) {
    MenuPropertyArray& group = current("MenuTitleSet::KeepCaptionTextProperty");
    if (index >= group.size()) {
        return;
    }
    try {
        group[index].AddButtonCaptionProperty(caption.GetTextProperty());
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("MenuProperty::AddButtonCaptionProperty");
    }
}

// Null means that nothing was captured at this position, which restoreGroup takes as the signal to
// look for a substitute. The pointer refers into the set and is not owned by the caller.
const LTextProperty* MenuPropertySet::GetCaptionTextProperty(unsigned index, unsigned button) {
    MenuPropertyArray& group = current("MenuPropertySet::GetCaptionTextProperty");
    if (index >= group.size() || button >= group[index].captionStyles.size()) {
        return nullptr;
    }
    return &group[index].captionStyles[button];
}

const LTextProperty* MenuPropertySet::GetLastPageCaptionTextProperty() {
    MenuPropertyArray& group = current("MenuPropertySet::GetLastPageCaptionTextProperty");
    if (group.empty() || group.back().captionStyles.empty()) {
        return nullptr;
    }
    return &group.back().captionStyles.front();
}

// Compares only the first caption of each page with `style`. A page without captions makes the
// answer false, while a set without groups passes.
bool MenuPropertySet::IsCaptionTextPropertyUniform(const LTextProperty& style) const {
    for (const MenuPropertyArray& group : m_groups) {
        for (const MenuProperty& property : group) {
            if (property.captionStyles.empty() || !(property.captionStyles.front() == style)) {
                return false;
            }
        }
    }
    return true;
}

// Top set.

TopMenuPropertySet::~TopMenuPropertySet() = default;

// Each role may hold one text or none; KeepButtonText hands out texts according to these limits,
// so they must be set first.
void TopMenuPropertySet::SetButtonRoles(bool playAll, bool chapter, bool third, bool still) {
    m_limits = {playAll ? 1u : 0u, chapter ? 1u : 0u, third ? 1u : 0u, still ? 1u : 0u};
}

// Gives the text to the first role with room left. With limits {1, 1, 0, 1}, three texts go to
// roles 0, 1 and 3, and a fourth is dropped.
void TopMenuPropertySet::KeepButtonText(const LString& text) {
    for (unsigned role = 0; role < ROLE_COUNT; ++role) {
        if (m_texts[role].size() < m_limits[role]) {
            m_texts[role].push_back(text);
            return;
        }
    }
}

const LString* TopMenuPropertySet::GetButtonText(unsigned role) const {
    return role < ROLE_COUNT && !m_texts[role].empty() ? &m_texts[role].front() : nullptr;
}

// Takes ownership of `unit` and deletes a unit kept earlier.
void TopMenuPropertySet::KeepFirstPlayUnit(ILStructMediaUnit* unit) {
    m_firstPlay.reset(unit);
    m_kept = true;
}

// Ownership passes to the caller, so a second call without a new KeepFirstPlayUnit returns null.
ILStructMediaUnit* TopMenuPropertySet::TakeFirstPlayUnit() {
    m_kept = false;
    return m_firstPlay.release();
}

// Backup.

MenuPropertyBackup::MenuPropertyBackup(ILDvdStructManager& manager, bool keepOpening)
    : m_manager(manager), m_keepOpening(keepOpening) {}

// Must run before the menus are rebuilt, as the restore calls work from what is stored here.
// Groups are appended to the sets and nothing is cleared first. The result tells whether one
// caption style serves all sets, and it also steers the fallback in restoreGroup.
bool MenuPropertyBackup::Capture() {
    ILStructDvd& root = *m_manager.GetStructDvd();
    if (ILStructMediaUnit* unit = root.GetFirstPlayUnit()) {
        // A clone is kept, so the backup does not depend on the life of the structure's own unit.
        m_top.KeepFirstPlayUnit(unit->Clone());
    }
    captureGroup(m_top, root.GetTopMenuGroup());
    keepTopButtonTexts();
    for (unsigned index = 0; index < root.GetCategory3GroupCount(); ++index) {
        captureGroup(set(CHAPTER), root.GetCategory3Group(index));
    }
    captureGroup(set(CHAPTER_FOLDER), root.GetCategory3MainGroup());
    for (unsigned index = 0; index < root.GetCategory4GroupCount(); ++index) {
        captureGroup(set(STILL), root.GetCategory4Group(index));
    }
    captureGroup(set(STILL_FOLDER), root.GetCategory4MainGroup());
    m_uniform = computeUniform();
    return m_uniform;
}

void MenuPropertyBackup::captureGroup(MenuPropertySet& properties, ILStructMenuGroup* group) {
    // No group is created for a missing or empty one, so a folder that had no pages later fails
    // the group count test in restore.
    if (group == nullptr || group->GetMenuCount() == 0) {
        return;
    }
    properties.CreateGroup();
    for (unsigned page = 0; page < group->GetMenuCount(); ++page) {
        ILStructMenu* menu = group->GetStructMenu(page);
        properties.AddTitle(*menu->GetTitle(), true);
        std::shared_ptr<ILAssetItem> music;
        properties.SetLastTitleBgm(menu->GetBackgroundMusic(music));
    }
    // A second pass over the pages, after all titles are in, since KeepCaptionTextProperty ignores
    // pages that have no entry yet.
    for (unsigned page = 0; page < group->GetMenuCount(); ++page) {
        ILStructMenu* menu = group->GetStructMenu(page);
        for (unsigned button = 0; button < menu->GetButtonCount(); ++button) {
            if (ILGlyphEffectText* caption = menu->GetButton(button)->GetEffectText()) {
                properties.KeepCaptionTextProperty(page, *caption);
            }
        }
    }
}

void MenuPropertyBackup::keepTopButtonTexts() {
    ILStructDvd& root = *m_manager.GetStructDvd();
    const bool chapters = root.GetCategory3GroupCount() > 0;
    // Play-all and chapter texts are both expected as soon as a chapter group exists. With
    // chapters and stills, the first three captions are therefore kept as play-all, chapter and
    // still.
    m_top.SetButtonRoles(chapters, chapters, false, root.GetCategory4GroupCount() > 0);
    ILStructMenuGroup* group = root.GetTopMenuGroup();
    for (unsigned page = 0; group != nullptr && page < group->GetMenuCount(); ++page) {
        ILStructMenu* menu = group->GetStructMenu(page);
        for (unsigned button = 0; button < menu->GetButtonCount(); ++button) {
            if (ILGlyphEffectText* caption = menu->GetButton(button)->GetEffectText()) {
                m_top.KeepButtonText(caption->GetText());
            }
        }
    }
}

// Takes the first caption of the first non-empty set as reference and compares every set with it.
// No groups at all, or a reference page without captions, counts as not uniform.
bool MenuPropertyBackup::computeUniform() {
    const LTextProperty* reference = nullptr;
    for (unsigned index = 0; index < SET_COUNT; ++index) {
        if (set(index).GetGroupCount() > 0) {
            set(index).SelectGroup(0);
            reference = set(index).GetCaptionTextProperty(0, 0);
            if (reference == nullptr) {
                return false;
            }
            break;
        }
    }
    if (reference == nullptr) {
        return false;
    }
    const LTextProperty style = *reference;
    for (unsigned index = 0; index < SET_COUNT; ++index) {
        if (!set(index).IsCaptionTextPropertyUniform(style)) {
            return false;
        }
    }
    return true;
}

void MenuPropertyBackup::RestoreAll() {
    m_restoreAll = true;
    restore();
}

// Puts back title texts and top button texts only; styles, music and the captured opening are left
// out.
void MenuPropertyBackup::RestoreTitles() {
    m_restoreAll = false;
    restore();
}

void MenuPropertyBackup::restore() {
    ILStructDvd& root = *m_manager.GetStructDvd();
    if (set(CHAPTER).GetGroupCount() > 0) {
        for (unsigned index = 0; index < root.GetCategory3GroupCount(); ++index) {
            // Groups beyond the captured number are skipped: with two captured and three now
            // present, the third keeps what it was created with.
            if (set(CHAPTER).SelectGroup(index)) {
                restoreGroup(set(CHAPTER), *root.GetCategory3Group(index));
            }
        }
    }
    if (set(CHAPTER_FOLDER).GetGroupCount() > 0 && set(CHAPTER_FOLDER).SelectGroup(0)) {
        restoreGroup(set(CHAPTER_FOLDER), *root.GetCategory3MainGroup());
    }
    if (set(STILL).GetGroupCount() > 0) {
        for (unsigned index = 0; index < root.GetCategory4GroupCount(); ++index) {
            if (set(STILL).SelectGroup(index)) {
                restoreGroup(set(STILL), *root.GetCategory4Group(index));
            }
        }
    }
    if (set(STILL_FOLDER).GetGroupCount() > 0 && set(STILL_FOLDER).SelectGroup(0)) {
        restoreGroup(set(STILL_FOLDER), *root.GetCategory4MainGroup());
    }
    // The top menu follows the folders because restoring its button texts also writes the folder
    // headings, which then come after the folder titles.
    if (m_top.GetGroupCount() > 0 && m_top.SelectGroup(0)) {
        restoreGroup(m_top, *root.GetTopMenuGroup());
        restoreTopButtonTexts();
    }
    restoreOpening();
}

void MenuPropertyBackup::restoreGroup(MenuPropertySet& properties, ILStructMenuGroup& group) {
    const unsigned pages = group.GetMenuCount();
    // Stops at the shorter of the two page counts, so added pages keep their new title and surplus
    // captured ones go unused.
    for (unsigned page = 0; page < pages && page < properties.GetTitleCount(); ++page) {
        ILStructMenu* menu = group.GetStructMenu(page);
        MenuProperty& property = properties.GetMenuProperty(page);
        menu->GetTitle()->SetText(property.title);
        if (m_restoreAll) {
            if (property.titleStyle != nullptr) {
                menu->SetTitleTextProperty(*property.titleStyle);
            }
            menu->SetBackgroundMusic(property.bgm);
        }
    }
    if (!m_restoreAll) {
        return;
    }
    // In folder menus, a button may lead to another menu; such a button takes only a style
    // captured at its own position, never a substitute.
    const bool folder = group.GetMenuGroupType() == MENU_GROUP_CHAPTER_GROUP ||
                        group.GetMenuGroupType() == MENU_GROUP_STILL_GROUP;
    for (unsigned page = 0; page < pages; ++page) {
        ILStructMenu* menu = group.GetStructMenu(page);
        for (unsigned index = 0; index < menu->GetButtonCount(); ++index) {
            ILGlyphButton* button = menu->GetButton(index);
            ILGlyphEffectText* caption = button->GetEffectText();
            if (caption == nullptr) {
                continue;
            }
            // The style from the same position wins. Otherwise a uniform disc uses the group's
            // very first style, and a mixed one the first style of the same page, then that of the
            // last captured page. With two captured pages of six captions, button 7 of page 1
            // falls back to (1, 0), and any button of page 2 to (1, 0) as well.
            const LTextProperty* style = properties.GetCaptionTextProperty(page, index);
            if (style == nullptr &&
                !(folder && dynamic_cast<ILStructMenu*>(button->GetLinkedStruct()) != nullptr)) {
                if (m_uniform) {
                    style = properties.GetCaptionTextProperty(0, 0);
                } else if ((style = properties.GetCaptionTextProperty(page, 0)) == nullptr) {
                    style = properties.GetLastPageCaptionTextProperty();
                }
            }
            // With no substitute either, the caption keeps the style it was created with.
            if (style != nullptr) {
                caption->SetTextProperty(*style);
            }
        }
    }
}

void MenuPropertyBackup::restoreTopButtonTexts() {
    ILStructDvd& root = *m_manager.GetStructDvd();
    ILStructMenuGroup* group = root.GetTopMenuGroup();
    // Button positions are matched to roles only when the top menu consists of exactly one page.
    if (group == nullptr || group->GetMenuCount() != 1) {
        return;
    }
    // Lists the roles in button order for the structure as it is now, not as captured. With
    // chapters and stills but no movie title, button 0 is the chapter button and button 1 the
    // still button.
    std::vector<unsigned> pending;
    if (m_manager.WillCreateMovieTitle()) {
        pending.push_back(TopMenuPropertySet::PLAY_ALL);
    }
    if (root.GetCategory3GroupCount() > 0) {
        pending.push_back(TopMenuPropertySet::CHAPTER);
    }
    if (root.GetCategory4GroupCount() > 0) {
        pending.push_back(TopMenuPropertySet::STILL);
    }
    ILStructMenu* menu = group->GetStructMenu(0);
    for (unsigned index = 0; index < menu->GetButtonCount() && index < pending.size(); ++index) {
        const unsigned role = pending[index];
        const LString* text = m_top.GetButtonText(role);
        // A role without a captured text keeps its new caption but still uses up its button, so
        // later roles stay aligned.
        if (text == nullptr) {
            continue;
        }
        menu->GetButton(index)->SetText(*text);
        // The folder's heading repeats the text of the top button leading to it, so both are set
        // together.
        if (role == TopMenuPropertySet::CHAPTER) {
            root.GetCategory3MainGroup()->SetHeadingText(*text);
        } else if (role == TopMenuPropertySet::STILL) {
            root.GetCategory4MainGroup()->SetHeadingText(*text);
        }
    }
}

void MenuPropertyBackup::restoreOpening() {
    ILStructDvd& root = *m_manager.GetStructDvd();
    auto* transition = dynamic_cast<ILStructTransitionUnit*>(root.GetFirstPlayUnit());
    // Determined before SetFirstPlayUnit below, because `transition` points to the unit that is
    // about to be replaced.
    const bool effect = transition != nullptr && !transition->GetPluginGuid().IsNullGuid();
    if (m_restoreAll && m_keepOpening) {
        // Hands ownership of the captured clone to the structure; if no opening was captured, null
        // is set.
        root.SetFirstPlayUnit(m_top.TakeFirstPlayUnit());
        // The effect opening has just been replaced, so without a valid material id the materials
        // are reset to null.
        if (effect && !m_manager.IsGreatMenuMaterialIdValid()) {
            m_manager.SetGreatMenuMaterials(nullptr, nullptr, false, 0, 0);
        }
    } else if (effect) {
        // Here the current opening stays in place, so an effect in it gets its material through
        // AttackMovieApplier.
        AttackMovieApplier::HandMaterialBack(m_manager);
    }
}

} // namespace Velmora
