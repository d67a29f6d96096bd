// The menu tree generator and the theme resetter.
#include "DvdStructTreeGenerator.h"

#include "AttackMovieApplier.h"
#include "DvdInformation.h"
#include "DvdInformationLoader.h"
#include "DvdTheme.h"
#include "MenuAdapter.h"
#include "MenuCreator.h"
#include "MenuMedia.h"
#include "MenuPropertyBackup.h"
#include "StyleKeeper/ThemeMenuType.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "Utility/LFirstPlaySetting.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/LXmlFileReader.h"

#include <functional>

namespace Velmora {

namespace {

// Builds the disc's menu tree from a theme and resets single aspects of an existing tree. Both
// classes get the layout through LoadDvdInformation, which reads and checks the theme's file once
// and then reuses the record. Generation captures the menu properties, resets the menus, creates
// the opening and the chapter, still and top menus, links the top buttons and finally restores the
// captured properties. The resetter leaves the tree's pages in place and writes only opening,
// music or text styles from the layout. Failures are answered with false, and work done before one
// is not undone.
const char16_t* const THEME_MACHINE_KEY = u"software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme";
const char16_t* const CAPTION_SCROLL_VALUE = u"EnableFolderMenuCaptionScroll";

// The cast of a null pointer is null, so a root without a first-play unit also answers false.
bool isEffectUnit(ILStructDvd& root) {
    return dynamic_cast<ILStructTransitionUnit*>(root.GetFirstPlayUnit()) != nullptr;
}

bool hasPage(ILStructMenuGroup* group) {
    return group != nullptr && group->GetMenuCount() > 0;
}

// Calls `visit` for every page of the group.
void eachPage(ILStructMenuGroup* group, const std::function<void(ILStructMenu&)>& visit) {
    // The null test sits in the loop condition, so a missing group simply has no pages to visit.
    for (unsigned page = 0; group != nullptr && page < group->GetMenuCount(); ++page) {
        visit(*group->GetStructMenu(page));
    }
}

// A button that leads to another menu is a sub button; one linked to anything else, or to nothing,
// is a main button.
bool isSubButton(ILGlyphButton& button) {
    return dynamic_cast<ILStructMenu*>(button.GetLinkedStruct()) != nullptr;
}

} // namespace

// Shared pass.

DvdStructTreePass::DvdStructTreePass(ILDvdStructManager& manager, ILShakeListGenerator* shakes)
    : m_manager(manager), m_shakes(shakes) {}

// Defined here, where DvdInformation is a complete type, as deleting the record in m_uncached
// requires.
DvdStructTreePass::~DvdStructTreePass() = default;

// Returns a lent record, or null when the file does not load or a check fails. A DvdTheme keeps
// its record itself, so it outlives this pass; for another kind of theme the pass keeps the record
// in m_uncached, and the pointer is valid only as long as the pass.
DvdInformation* DvdStructTreePass::LoadDvdInformation(ILDvdTheme& theme) {
    auto* cached = dynamic_cast<DvdTheme*>(&theme);
    if (cached != nullptr && cached->GetDvdInformation() != nullptr) {
        return cached->GetDvdInformation();
    }
    if (cached == nullptr && m_uncached != nullptr) {
        return m_uncached.get();
    }
    // The path is taken from the theme's current file group, so the callers that choose the group
    // do so before they load.
    LXmlFileReader reader(theme.GetThemeXmlFile()->GetPathName());
    auto information = std::make_unique<DvdInformation>();
    // The theme's files are checked as it is loaded, before anything is converted from them.
    if (!DvdInformationLoader(&reader, &theme).Load(*information) ||
        !ThemeXml::CheckThemeFiles(theme, *information)) {
        // Nothing is stored on failure, so the next call reads the file again.
        return nullptr;
    }
    if (cached == nullptr) {
        m_uncached = std::move(information);
        return m_uncached.get();
    }
    // The release hands ownership to the theme; the local pointer is empty afterwards, so the
    // record is fetched back from the theme.
    cached->SetDvdInformation(information.release());
    return cached->GetDvdInformation();
}

// The disc's video standard decides which of the theme's files are used.
void DvdStructTreePass::chooseFileGroup(ILDvdTheme& theme) {
    if (m_manager.GetStructDvd()->IsNtsc()) {
        theme.UseNtscFiles();
    } else {
        theme.UsePalFiles();
    }
}

// Generator.

DvdStructTreeGenerator::DvdStructTreeGenerator(ILDvdStructManager& manager, ILShakeListGenerator* shakes)
    : DvdStructTreePass(manager, shakes) {}

// For a newly chosen theme: of the captured properties only the titles come back, and the rest
// takes the new theme's look.
bool DvdStructTreeGenerator::Generate(ILDvdTheme& theme) {
    return generate(theme, false, false);
}

// For a rebuild with the same tree content: all captured properties come back.
bool DvdStructTreeGenerator::Regenerate(ILDvdTheme& theme, bool keepOpening) {
    return generate(theme, true, keepOpening);
}

bool DvdStructTreeGenerator::generate(ILDvdTheme& theme, bool restoreAll, bool keepOpening) {
    // Without a movie or still title there is nothing to build menus for. The old menus are
    // removed and the theme is still recorded, which counts as success.
    if (!m_manager.WillCreateMovieTitle() && !m_manager.WillCreateStillTitle()) {
        resetMenus(theme);
        return true;
    }
    MenuPropertyBackup backup(m_manager, keepOpening);
    // The capture has to come before buildMenuTree, which resets the menus and with them the
    // properties to be saved.
    backup.Capture();
    // On failure the captured properties are not put back, since there is no complete tree to take
    // them.
    if (!buildMenuTree(theme)) {
        return false;
    }
    if (restoreAll) {
        backup.RestoreAll();
    } else {
        backup.RestoreTitles();
    }
    return true;
}

bool DvdStructTreeGenerator::Update(ILDvdTheme& theme) {
    ILStructDvd& root = *m_manager.GetStructDvd();
    const bool great = theme.GetMenuType() == GREAT_MENU;
    // A great menu needs its effect page and the page's material before the tree is rebuilt. With
    // an effect unit already in place this step is skipped and the layout is not loaded here.
    if (great && !isEffectUnit(root)) {
        const DvdInformation* layout = LoadDvdInformation(theme);
        if (layout == nullptr) {
            return false;
        }
        AttackMovieApplier applier(m_manager, m_shakes);
        applier.Apply(theme, *layout);
        applier.ApplyMaterial(*layout);
    }
    const bool result = Regenerate(theme, true);
    // The material is handed back even when the rebuild failed; only a layout that did not load
    // returns earlier.
    if (great) {
        AttackMovieApplier::HandMaterialBack(m_manager);
    }
    return result;
}

bool DvdStructTreeGenerator::Restore(ILDvdTheme& theme) {
    ILStructDvd& root = *m_manager.GetStructDvd();
    // The layout is loaded for any menu type once there is no effect unit, so an unusable layout
    // fails the call even for a still menu.
    if (!isEffectUnit(root)) {
        const DvdInformation* layout = LoadDvdInformation(theme);
        if (layout == nullptr) {
            return false;
        }
        AttackMovieApplier applier(m_manager, m_shakes);
        if (theme.GetMenuType() == GREAT_MENU) {
            applier.Apply(theme, *layout);
            // The other moving type below gets no material. Its opening is made only if the
            // first-play setting asks for it and the root has no first-play unit yet.
            applier.ApplyMaterial(*layout);
        } else if (theme.GetMenuType() == MOTION_MENU && LFirstPlaySetting::IsFirstPlayTopMenu() &&
                   root.GetFirstPlayUnit() == nullptr) {
            applier.Apply(theme, *layout);
        }
    }
    return Regenerate(theme, true);
}

void DvdStructTreeGenerator::resetMenus(ILDvdTheme& theme) {
    ILStructDvd& root = *m_manager.GetStructDvd();
    root.ResetMenus();
    const int menuType = theme.GetMenuType();
    // Type and GUID are written after the reset, so the root names its theme even when no menu is
    // built.
    root.SetThemeMenuType(menuType);
    root.SetThemeId(theme.GetGuid());
}

bool DvdStructTreeGenerator::buildMenuTree(ILDvdTheme& theme) {
    try {
        chooseFileGroup(theme);
        const DvdInformation* layout = LoadDvdInformation(theme);
        // This test comes before the reset, so a theme whose layout cannot be used leaves the
        // existing menus alone.
        if (layout == nullptr) {
            return false;
        }
        ILStructDvd& root = *m_manager.GetStructDvd();
        int& creatorKind = root.GetDiscAttributeA();
        resetMenus(theme);
        root.SetDiscLanguage(layout->language);
        const int menuType = theme.GetMenuType();
        root.SetThemeMenuType(menuType);
        root.SetThemeId(theme.GetGuid());
        const int bits = creatorKind;
        root.SetDiscAttributeA(bits);
        AttackMovieApplier applier(m_manager, m_shakes);
        applier.Apply(theme, *layout);
        if (m_manager.WillCreateMovieTitle()) {
            if (!ChapterMenuCreator(m_manager, *layout, theme).Create() ||
                !ChapterFolderMenuCreator(m_manager, *layout, theme).Create()) {
                return false;
            }
            // Titles and scrolling belong to the chapter folder menu, so they are applied only
            // when one has a page.
            if (hasPage(root.GetCategory3MainGroup())) {
                applyChapterTitles();
                applyCaptionScroll();
            }
        }
        if (m_manager.WillCreateStillTitle()) {
            if (!StillMenuCreator(m_manager, *layout, theme).Create() ||
                !StillFolderMenuCreator(m_manager, *layout, theme).Create()) {
                return false;
            }
        }
        // The top menu is created after the chapter and still menus, and the links follow last
        // because they need its first page as their target.
        if (!TopMenuCreator(m_manager, *layout, theme).Create()) {
            return false;
        }
        linkTopButtons(*layout);
        applier.ApplyMaterial(*layout);
        return true;
    } catch (const std::exception&) {
        // Creators, adapters and item sets fail through exceptions; the caller sees only the result.
        return false;
    }
}

void DvdStructTreeGenerator::applyChapterTitles() {
    ILStructDvd& root = *m_manager.GetStructDvd();
    // Counts only cut lists with cuts, since the groups are matched to those. With lists of 3, 0
    // and 2 cuts, the third list belongs to group 1, not 2.
    unsigned title = 0;
    for (unsigned index = 0; index < m_manager.GetCutListCount(); ++index) {
        ILStructCutList* list = m_manager.GetCutList(index);
        if (list->GetCutCount() == 0) {
            continue;
        }
        if (title < root.GetCategory3GroupCount()) {
            const LString text = list->GetExtraText();
            // An empty text keeps the title the creator gave the pages.
            if (!text.IsEmpty()) {
                eachPage(root.GetCategory3Group(title),
                         [&](ILStructMenu& menu) { menu.GetTitle()->SetText(text); });
            }
        }
        // Advances even when no text was set; otherwise later lists would give their text to the
        // wrong group.
        ++title;
    }
}

void DvdStructTreeGenerator::applyCaptionScroll() {
    unsigned long enabled = 0;
    try {
        // A value that is missing or cannot be read counts as 0, which leaves scrolling off.
        if (!LRegistryLoader(LString(THEME_MACHINE_KEY)).Load(LString(CAPTION_SCROLL_VALUE), enabled)) {
            enabled = 0;
        }
    } catch (const std::exception&) {
        enabled = 0;
    }
    if (enabled == 0) {
        return;
    }
    eachPage(m_manager.GetStructDvd()->GetCategory3MainGroup(), [](ILStructMenu& menu) {
        for (unsigned index = 0; index < menu.GetButtonCount(); ++index) {
            ILGlyphButton* button = menu.GetButton(index);
            ILGlyphEffectText* caption = button->GetEffectText();
            // Sub buttons keep their captions still, and a button without a caption has nothing to
            // scroll.
            if (caption == nullptr || isSubButton(*button)) {
                continue;
            }
            // The whole property is read, changed in one point and written back, so font and other
            // settings of the caption survive.
            LTextProperty style = caption->GetTextProperty();
            style.SetScrollingText(true);
            caption->SetTextProperty(style);
        }
    });
}

void DvdStructTreeGenerator::linkTopButtons(const DvdInformation& layout) {
    ILStructDvd& root = *m_manager.GetStructDvd();
    ILStructMenuGroup* top = root.GetTopMenuGroup();
    // Without a top page there is no target, and the buttons stay as they were created.
    if (!hasPage(top)) {
        return;
    }
    ILStructMenu* target = top->GetStructMenu(0);
    const ThemeGuidInformation& guids = layout.themeGuids;
    const LGuid& plugin = guids.GetGuid(ThemeGuidInformation::PLUGIN);
    const LGuid& freeToTop = guids.GetGuid(ThemeGuidInformation::FREE_TO_TOP);
    // When the folder menu has a page, only its buttons are linked to the top menu here. Otherwise
    // the groups of the single titles are linked, with the chapter GUID in place of the free one.
    if (hasPage(root.GetCategory3MainGroup())) {
        TopMenuButtonLinkVisitor::LinkGroup(*root.GetCategory3MainGroup(), target, plugin, freeToTop);
    } else {
        for (unsigned index = 0; index < root.GetCategory3GroupCount(); ++index) {
            TopMenuButtonLinkVisitor::LinkGroup(*root.GetCategory3Group(index), target, plugin,
                                                guids.GetGuid(ThemeGuidInformation::CHAPTER_TO_TOP));
        }
    }
    // Stills follow the same choice, but their single groups are linked with default GUIDs instead
    // of those of the theme.
    if (hasPage(root.GetCategory4MainGroup())) {
        TopMenuButtonLinkVisitor::LinkGroup(*root.GetCategory4MainGroup(), target, plugin, freeToTop);
    } else {
        for (unsigned index = 0; index < root.GetCategory4GroupCount(); ++index) {
            TopMenuButtonLinkVisitor::LinkGroup(*root.GetCategory4Group(index), target, LGuid(), LGuid());
        }
    }
}

// Resetter.

DvdStructTreeResetter::DvdStructTreeResetter(ILDvdStructManager& manager, ILShakeListGenerator* shakes)
    : DvdStructTreePass(manager, shakes) {}

// True means that the layout was usable, not that the opening changed: Apply does nothing for a
// still menu and keeps the existing first-play unit of a great one.
bool DvdStructTreeResetter::ResetAttackMovie(ILDvdTheme& theme) {
    chooseFileGroup(theme);
    const DvdInformation* layout = LoadDvdInformation(theme);
    if (layout == nullptr) {
        return false;
    }
    AttackMovieApplier applier(m_manager, m_shakes);
    applier.Apply(theme, *layout);
    applier.ApplyMaterial(*layout);
    return true;
}

bool DvdStructTreeResetter::ResetBgms(ILDvdTheme& theme) {
    chooseFileGroup(theme);
    const DvdInformation* layout = LoadDvdInformation(theme);
    ILAssetItemManager* catalogue = MenuMedia::FindCatalogue();
    // New music has to be registered in the media catalogue, so its absence is a failure here,
    // unlike in the opening reset.
    if (layout == nullptr || catalogue == nullptr) {
        return false;
    }
    ILStructDvd& root = *m_manager.GetStructDvd();
    // Every page of `group` gets `bgm`; false when the file is missing.
    auto setMusic = [&](ILStructMenuGroup* group, const LString& bgm, bool firstPageOnly) {
        // The file is tested before the group, so a call with a null group serves as a pure test
        // of the file.
        if (bgm.IsEmpty() || !LFileUtility::IsFileExist(bgm)) {
            return false;
        }
        for (unsigned page = 0; group != nullptr && page < group->GetMenuCount(); ++page) {
            group->GetStructMenu(page)->SetBackgroundMusic(MenuMedia::RegisterAudio(*catalogue, bgm));
            if (firstPageOnly) {
                break;
            }
        }
        return true;
    };
    auto setGroups = [&](unsigned count, const std::function<ILStructMenuGroup*(unsigned)>& group,
                         const LString& bgm) {
        // A structure without such groups needs no music file for them and passes.
        if (count == 0) {
            return true;
        }
        // One test up front stops the loop below from running with an unusable file, which lets it
        // ignore the single results.
        if (!setMusic(nullptr, bgm, false)) {
            return false;
        }
        for (unsigned index = 0; index < count; ++index) {
            setMusic(group(index), bgm, false);
        }
        return true;
    };
    try {
        // The chain stops at the first failure: if the still music is missing, the chapter groups
        // already have their new music and keep it, while the still folder and the top menu are
        // not reached.
        return setGroups(
                   root.GetCategory3GroupCount(), [&](unsigned i) { return root.GetCategory3Group(i); },
                   layout->chapterGroup.menu.bgm) &&
               setMusic(root.GetCategory3MainGroup(), layout->chapterFolderGroup.menu.bgm, false) &&
               setGroups(
                   root.GetCategory4GroupCount(), [&](unsigned i) { return root.GetCategory4Group(i); },
                   layout->stillGroup.menu.bgm) &&
               setMusic(root.GetCategory4MainGroup(), layout->stillFolderGroup.menu.bgm, false) &&
               (!hasPage(root.GetTopMenuGroup()) ||
                setMusic(root.GetTopMenuGroup(), layout->topGroup.menu.bgm, true));
    } catch (const std::exception&) {
        return false;
    }
}

bool DvdStructTreeResetter::ResetTextProperties(ILDvdTheme& theme) {
    chooseFileGroup(theme);
    const DvdInformation* layout = LoadDvdInformation(theme);
    if (layout == nullptr) {
        return false;
    }
    ILStructDvd& root = *m_manager.GetStructDvd();
    try {
        // The folder flag travels with the layout part, because only folder pages take styles from
        // the sub buttons.
        auto styleGroup = [&](ILStructMenuGroup* group, const MenuInformation& menu, bool folder) {
            eachPage(group, [&](ILStructMenu& page) { resetPageTextProperties(page, menu, folder); });
        };
        for (unsigned index = 0; index < root.GetCategory3GroupCount(); ++index) {
            styleGroup(root.GetCategory3Group(index), layout->chapterGroup.menu, false);
        }
        styleGroup(root.GetCategory3MainGroup(), layout->chapterFolderGroup.menu, true);
        for (unsigned index = 0; index < root.GetCategory4GroupCount(); ++index) {
            styleGroup(root.GetCategory4Group(index), layout->stillGroup.menu, false);
        }
        styleGroup(root.GetCategory4MainGroup(), layout->stillFolderGroup.menu, true);
        // Only the first top page is styled, as only that page gets music in ResetBgms.
        if (hasPage(root.GetTopMenuGroup())) {
            resetPageTextProperties(*root.GetTopMenuGroup()->GetStructMenu(0), layout->topGroup.menu, false);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void DvdStructTreeResetter::resetPageTextProperties(ILStructMenu& menu, const MenuInformation& layout,
                                                    bool folder) {
    menu.SetTitleTextProperty(layout.titleText.style);
    // Pairs each navigation button of the page with its layout entry. Either side may be null, and
    // such a pair is skipped below.
    const std::pair<ILGlyphButton*, const ButtonInformation*> navigation[] = {
        {menu.GetNextButton(), layout.GetNextButton()},
        {menu.GetPreviousButton(), layout.GetPreviousButton()},
        {menu.GetTopButton(), layout.GetTopButton()},
    };
    for (const auto& [button, information] : navigation) {
        if (button != nullptr && information != nullptr && button->GetEffectText() != nullptr) {
            button->GetEffectText()->SetTextProperty(information->caption.style);
        }
    }
    // Main and sub buttons are numbered separately. On a folder page with main, sub, main, the
    // buttons take main entry 0, sub entry 0 and main entry 1.
    unsigned main = 0;
    unsigned sub = 0;
    for (unsigned index = 0; index < menu.GetButtonCount(); ++index) {
        ILGlyphButton* button = menu.GetButton(index);
        // Outside folder pages the link does not matter, and each button takes the next main
        // entry.
        const bool takesSub = folder && isSubButton(*button);
        const ButtonInformation& information = takesSub ? layout.subButtons.GetButtonInformation(sub++)
                                                        : layout.mainButtons.GetButtonInformation(main++);
        // The entry was counted before this test, so a button without a caption still uses one up
        // and the following buttons keep their own styles.
        if (ILGlyphEffectText* caption = button->GetEffectText()) {
            caption->SetTextProperty(information.caption.style);
        }
    }
}

} // namespace Velmora
