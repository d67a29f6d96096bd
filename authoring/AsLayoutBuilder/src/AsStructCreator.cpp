// AsStructCreator: movies, slide shows, menus and the opening movie into the engine project, with
// their links, first play and DVD-ROM data.
#include "AsStructCreator.h"

#include "AssetItemConversionList.h"
#include "AudioTimelineResults.h"

#include "AsBridge/LAsAudio.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsProject.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LFolderList.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "Utility/LUnique.h"
#include "os/Path.h"

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

// The menu mode of great menus.
constexpr int kGreatMenuMode = 2;
// The folder the disc image builds into; never part of its own DVD-ROM data.
constexpr char16_t kBuildOutputFolder[] = u"DVDVolume";
constexpr const char* kCreateEntries = "AsRomStructCreator::createEntriesUnderFolder";

// A missing group and an empty one both give null, which sends ChooseRootMenu on to its next
// candidate.
ILStructMenu* FirstMenuOf(ILStructMenuGroup* group) {
    return group != nullptr && group->GetMenuCount() > 0 ? group->GetStructMenu(0) : nullptr;
}

// The first menu of the top group, else of the chapter category (its own menus, then its first
// group), else of the still category alike.
ILStructMenu* ChooseRootMenu(ILStructDvd* root) {
    if (root == nullptr) {
        return nullptr;
    }
    if (ILStructMenu* menu = FirstMenuOf(root->GetTopMenuGroup())) {
        return menu;
    }
    if (ILStructMenu* menu = FirstMenuOf(root->GetCategory3MainGroup())) {
        return menu;
    }
    // The count is checked before group 0 is asked for. Later groups are not looked at: when group
    // 0 has no menu, the search goes on to the still category.
    if (root->GetCategory3GroupCount() > 0) {
        if (ILStructMenu* menu = FirstMenuOf(root->GetCategory3Group(0))) {
            return menu;
        }
    }
    if (ILStructMenu* menu = FirstMenuOf(root->GetCategory4MainGroup())) {
        return menu;
    }
    if (root->GetCategory4GroupCount() > 0) {
        return FirstMenuOf(root->GetCategory4Group(0));
    }
    return nullptr;
}

// The converted picture of `item`; NoSuchElementException when the plan has no entry for it.
LString ConvertedFile(AssetItemConversionList* list, const std::shared_ptr<ILAssetItem>& item) {
    // A missing plan or picture throws the same exception type as a picture the plan does not
    // know, so the one catch in visitStructStillList handles all three cases.
    if (list == nullptr || !item) {
        throw NoSuchElementException("AssetItemConversionList::FindReferenceById");
    }
    return list->FindReferenceById(item->GetID()).GetConvertedFilePath();
}

// Sets the root link of `program`'s remote links; false when the remote links cannot be read.
bool SetRootLink(LAsProgram& program, const LAsProgram& root) {
    LAsRemote* raw = nullptr;
    const bool read = !program.GetRemote(raw).IsError();
    // The wrapper is owned before the result is checked, so it is deleted on every way out. An
    // error of SetRootLink itself is not reported: true means that the remote links could be read.
    std::unique_ptr<LAsRemote> remote(raw);
    if (!read || !remote) {
        return false;
    }
    (void)remote->SetRootLink(root);
    return true;
}

// Makes the first program of one kind the first play; false when the engine has none or cannot hand
// it out.
template <typename Program>
bool PlayFirst(LAsProject& project, LAsError (LAsProject::*count)(unsigned long&),
               LAsError (LAsProject::*get)(unsigned long, Program*&)) {
    // True means that a program was found and passed to SetFirstPlay, whose own error is ignored;
    // setFirstPlay then tries no further kind.
    unsigned long programs = 0;
    if ((project.*count)(programs).IsError() || programs == 0) {
        return false;
    }
    Program* raw = nullptr;
    const bool got = !(project.*get)(0, raw).IsError();
    std::unique_ptr<Program> program(raw);
    if (!got || !program) {
        return false;
    }
    (void)project.SetFirstPlay(*program);
    return true;
}

bool IsMovieProgram(LAsProgram& program) {
    // A type that cannot be read counts as not a movie, which keeps such a program out of the
    // play-all chain and out of the title links.
    LAsProgram::Type type = LAsProgram::PROGRAM_OTHER;
    return !program.GetType(type).IsError() && type == LAsProgram::PROGRAM_MOVIE;
}

} // namespace

AsStructCreator::AsStructCreator(const AsStructCreatorContext& context)
    : m_items(context.items), m_structure(context.structure), m_project(context.project), m_effects(context.effects),
      m_struct(context.visualList, context.audioList), m_visualList(context.visualList),
      m_audioTimelines(context.audioTimelines), m_audioList(context.audioList) {
    // Without a disc root the style map gets a default LGuid and there is no root menu. The root
    // menu is chosen here, before CreateMenuStructs, because GenerateMenu needs it to recognise
    // the root menu's node.
    ILStructDvd* root = m_structure.GetStructDvd();
    m_styles = std::make_unique<AsStyleMap>(m_project, root != nullptr ? root->GetThemeId() : LGuid());
    m_struct.SetRootMenu(ChooseRootMenu(root));
}

AsStructCreator::~AsStructCreator() = default;

void AsStructCreator::CreateMovieStructs() {
    const unsigned count = m_structure.GetCutListCount();
    for (unsigned i = 0; i < count; ++i) {
        ILStructCutList* cutList = m_structure.GetCutList(i);
        // Skipped lists shift the movie indices: with cut lists 0, 1 and 2 where 1 is empty, movie
        // 1 belongs to cut list 2. A movie index must not be used as a cut list index.
        if (cutList == nullptr || cutList->GetCutCount() == 0) {
            continue;
        }
        const ILAssetItemList* main = nullptr;
        const ILAssetItemList* left = nullptr;
        const ILAssetItemList* right = nullptr;
        if (m_audioTimelines != nullptr) {
            // The audio lists run parallel to the cut lists, so they are read at the cut list's
            // position and not at the movie's. The left and right lists become the movie's second
            // and third audio.
            main = &m_audioTimelines->mainLists.at(i);
            left = &m_audioTimelines->leftLists.at(i);
            right = &m_audioTimelines->rightLists.at(i);
        }
        m_struct.GenerateMovie(*cutList, main, left, right);
    }
}

void AsStructCreator::CreateSlideshowStructs(bool forBurning) {
    const unsigned count = m_structure.GetStillListCount();
    for (unsigned i = 0; i < count; ++i) {
        visitStructStillList(*m_structure.GetStillList(i), i, forBurning);
    }
}

// One still list can give two slide-show objects: an album of its stills, with the list as node,
// and its slide show, with the ILStructSlideShow as node. The separate nodes let RootMenuLinker
// find and link each one on its own. Either may be absent.
void AsStructCreator::visitStructStillList(ILStructStillList& stillList, unsigned index, bool forBurning) {
    try {
        const unsigned stills = stillList.GetStillCount();
        if (stills > 0) {
            AsMediateSlideshowStruct& show = m_struct.GenerateSlideshow();
            show.m_defaultSeconds = 0.0;
            show.m_node = &stillList;
            for (unsigned s = 0; s < stills; ++s) {
                ILStructStill* still = stillList.GetStructStill(s);
                AsMediateSlideStruct& slide = show.GenerateSlide(ConvertedFile(m_visualList, still->GetPicture()));
                slide.m_recorded = still->GetDateTime();
                slide.m_node = still;
            }
        }
        ILStructSlideShow* slideShow = stillList.GetSlideShow();
        if (slideShow == nullptr) {
            return;
        }
        AsMediateSlideshowStruct& show = m_struct.GenerateSlideshow();
        show.m_node = slideShow;
        show.m_dateSubtitle = slideShow->GetDateTimeIntoSubtitle();
        // Milliseconds become seconds: a play time of 5000 gives 5.0.
        show.m_defaultSeconds = static_cast<double>(slideShow->GetPlayTime()) * 0.001;
        // Burning takes the one audio file at this still list's index; a short list or an empty
        // entry leaves the show without music. The preview adds the music items one by one.
        if (forBurning) {
            if (m_audioTimelines != nullptr && index < m_audioTimelines->slideshowFiles.size() &&
                m_audioTimelines->slideshowFiles[index]) {
                show.AddBackgroundMusic(m_audioTimelines->slideshowFiles[index]->GetPathName());
            }
        } else if (ILStructAudioList* music = slideShow->GetMusicList()) {
            for (unsigned a = 0; a < music->GetAudioCount(); ++a) {
                std::shared_ptr<ILAssetItemAudio> audio;
                music->GetStructAudio(a)->GetAudio(audio);
                if (!audio) {
                    continue;
                }
                // An item without an entry in the audio plan, or a run without such a plan, plays
                // from its own file.
                AssetItemConversionInfo* converted = m_audioList != nullptr ? m_audioList->FindById(audio->GetID())
                                                                            : nullptr;
                show.AddBackgroundMusic(converted != nullptr ? converted->GetConvertedFilePath()
                                                             : audio->GetPathName());
            }
        }
        const unsigned cells = slideShow->GetSlideCellCount();
        for (unsigned k = 0; k < cells; ++k) {
            ILStructSlideCell* cell = slideShow->GetSlideCell(k);
            ILStructStill* still = cell->GetStill();
            // A cell without a still makes no slide, so a slide's index can be lower than the
            // index of its cell.
            if (still == nullptr) {
                continue;
            }
            AsMediateSlideStruct& slide = show.GenerateSlide(ConvertedFile(m_visualList, still->GetPicture()));
            slide.m_recorded = still->GetDateTime();
            if (ILStructMediaUnit* unit = cell->GetMediaUnit(); unit != nullptr && unit->GetMediaItem()) {
                // The integer division drops the fraction: a unit of 5900 ms gives 5.0 seconds.
                // Without a unit that has a media item, no time is set on the slide here.
                slide.m_seconds = static_cast<double>(unit->GetDuration().GetMilliSec() / 1000);
            }
            // A transition is stored at the cell it leaves. With three cells, slide 1 takes the
            // transition of cell 0 as incoming and the time of its own cell's transition as
            // outgoing; a transition at the last cell is not used, because no slide follows it.
            if (k > 0) {
                if (ILStructStillTransitionUnit* incoming = slideShow->GetSlideCell(k - 1)->GetStillTransitionUnit()) {
                    slide.SetIncomingTransition(*incoming, m_effects);
                }
            }
            if (k + 1 < cells) {
                if (ILStructStillTransitionUnit* outgoing = cell->GetStillTransitionUnit()) {
                    slide.SetOutgoingTransitionTime(*outgoing);
                }
            }
            slide.m_node = cell;
        }
    } catch (const NoSuchElementException&) {
        // A picture without a converted file ends the whole generation; the slide is not left out
        // silently. Objects already added stay in m_struct until the creator goes.
        throw ConversionAbortedException("AsStructCreator::visitStructStillList");
    }
}

// The walk meets the menus in tree order, which becomes their index order in m_struct;
// generateMenus and linkMenus run forward or backward over that order.
void AsStructCreator::MenuAnalyzer::VisitStructMenu(ILStructMenu* menu) {
    AsMediateMenuStruct& object = m_struct.GenerateMenu(*menu);
    const unsigned count = menu->GetButtonCount();
    for (unsigned i = 0; i < count; ++i) {
        object.AddButton(*menu->GetButton(i));
    }
    // The three navigation buttons are added for menus of creation type 2 other than the root
    // menu. A button the menu does not have is null and is skipped.
    if (menu->GetCreationType() == 2 && !object.IsRootMenu()) {
        const std::pair<ILGlyphButton*, LAsStyleMenu::Navigation> navigation[] = {
            {menu->GetTopButton(), LAsStyleMenu::NAVIGATION_TOP},
            {menu->GetPreviousButton(), LAsStyleMenu::NAVIGATION_PREVIOUS},
            {menu->GetNextButton(), LAsStyleMenu::NAVIGATION_NEXT}};
        for (const auto& [button, kind] : navigation) {
            if (button != nullptr) {
                object.AddNavigationButton(*button, kind);
            }
        }
    }
}

void AsStructCreator::CreateMenuStructs() {
    if (ILStructDvd* root = m_structure.GetStructDvd()) {
        MenuAnalyzer analyzer(m_struct);
        root->Accept(analyzer);
    }
}

void AsStructCreator::CreateAttackStruct() {
    ILStructDvd* root = m_structure.GetStructDvd();
    if (root == nullptr) {
        return;
    }
    // The answer is ignored, since false only says that there is an opening stream already.
    if (ILStructMediaUnit* opening = root->GetFirstPlayUnit()) {
        (void)m_struct.GenerateAttack(*opening);
    }
}

// The order matters. Linking looks programs up in the registry, so all movies, slide shows and
// menus are generated first. The opening movie continues into the current first play, so
// setFirstPlay must run before GenerateAttackMovie.
void AsStructCreator::GenerateAsProject(bool forBurning) {
    LAsAudio audio;
    audio.SetFormat(LAsAudio::FORMAT_AC3);
    audio.SetChannel(2);
    audio.SetAC3Bitrate(256000);
    (void)m_project.SetAudio(audio, 1);

    // Hands the program of one movie to the generation of the next. A movie without streams breaks
    // this: with movies A, an empty B, and C, movie C gets null and not A.
    LAsProgram* previous = nullptr;
    for (unsigned i = 0; i < m_struct.GetMovieCount(); ++i) {
        AsMediateMovieStruct& movie = m_struct.GetMovie(i);
        if (movie.GetStreamCount() == 0) {
            previous = nullptr;
            continue;
        }
        previous = forBurning ? movie.GenerateAsMovieForBurning(m_project, previous)
                              : movie.GenerateAsMovieForPreview(m_project, previous);
    }
    for (unsigned i = 0; i < m_struct.GetSlideshowCount(); ++i) {
        AsMediateSlideshowStruct& show = m_struct.GetSlideshow(i);
        if (show.GetSlideCount() == 0) {
            continue;
        }
        forBurning ? show.GenerateForBurning(m_project) : show.GenerateForPreview(m_project);
    }
    generateMenus(forBurning);
    linkMenus(forBurning);

    RootMenuLinker linker(m_project, m_struct.GetRegistry());
    if (ILStructDvd* root = m_structure.GetStructDvd()) {
        root->Accept(linker);
    }
    m_structure.AcceptCutListKeeper(linker);

    linkPlayAll();
    setFirstPlay();
    m_struct.GenerateAttackMovie(m_project, forBurning);
    createRom();
}

// All backgrounds are made before the first engine menu. The engine menus then follow by kind, and
// inside a kind from the last index to the first: with menu 0 a top menu and menus 1 and 2 chapter
// menus, the order is 0, 2, 1.
void AsStructCreator::generateMenus(bool forBurning) {
    const unsigned count = m_struct.GetMenuCount();
    for (unsigned i = 0; i < count; ++i) {
        AsMediateMenuStruct& menu = m_struct.GetMenu(i);
        menu.m_forBurning = forBurning;
        menu.GenerateBackgroundStill(m_effects, m_items);
    }
    for (int kind : {MENU_GROUP_TOP, MENU_GROUP_CHAPTER_GROUP, MENU_GROUP_CHAPTER, MENU_GROUP_STILL_GROUP,
                     MENU_GROUP_STILL}) {
        // Testing before decrementing lets an unsigned index run down to 0 without wrapping: a
        // count of 3 gives 2, 1, 0, and a count of 0 gives no turn.
        for (unsigned i = count; i-- > 0;) {
            AsMediateMenuStruct& menu = m_struct.GetMenu(i);
            if (menu.GetKind() == kind) {
                menu.GenerateAsMenu(m_project, m_struct.GetRegistry(), *m_styles, forBurning);
            }
        }
    }
}

// Works in one of two ways. Burning, or any mode but the great menus, runs four passes over all
// menus. A preview of great menus links the menus without stills in one pass and gives the still
// menus three passes, without LinkTopMenu.
void AsStructCreator::linkMenus(bool forBurning) {
    const unsigned count = m_struct.GetMenuCount();
    AsProgramRegistry& registry = m_struct.GetRegistry();
    auto forward = [&](const std::function<void(AsMediateMenuStruct&)>& pass) {
        for (unsigned i = 0; i < count; ++i) {
            pass(m_struct.GetMenu(i));
        }
    };
    auto reverse = [&](const std::function<void(AsMediateMenuStruct&)>& pass) {
        for (unsigned i = count; i-- > 0;) {
            pass(m_struct.GetMenu(i));
        }
    };
    ILStructDvd* root = m_structure.GetStructDvd();
    // Without a disc root the mode is 0, which leads to the four general passes.
    const int mode = root != nullptr ? root->GetThemeMenuType() : 0;
    // The navigation buttons of the plug-in pages are objects of their own (with their transitions),
    // so no pass drops them from the content buttons first.
    if (mode != kGreatMenuMode || forBurning) {
        // Each pass finishes for all menus before the next begins, and the directions alternate; a
        // later pass can therefore build on, or replace, what an earlier one set on another menu.
        forward([&](AsMediateMenuStruct& menu) { menu.LinkLeafNavigation(registry); });
        reverse([&](AsMediateMenuStruct& menu) { menu.LinkGroupMenu(registry); });
        forward([&](AsMediateMenuStruct& menu) { menu.LinkTopMenu(registry); });
        reverse([&](AsMediateMenuStruct& menu) { menu.LinkLeafButtons(registry); });
        return;
    }
    auto listsStills = [](AsMediateMenuStruct& menu) {
        return menu.GetKind() == MENU_GROUP_STILL || menu.GetKind() == MENU_GROUP_STILL_GROUP;
    };
    forward([&](AsMediateMenuStruct& menu) {
        if (!listsStills(menu)) {
            menu.LinkAllButtons(registry);
        }
    });
    forward([&](AsMediateMenuStruct& menu) {
        if (listsStills(menu)) {
            menu.LinkLeafNavigation(registry);
        }
    });
    reverse([&](AsMediateMenuStruct& menu) {
        if (listsStills(menu)) {
            menu.LinkGroupMenu(registry);
        }
    });
    reverse([&](AsMediateMenuStruct& menu) {
        if (listsStills(menu)) {
            menu.LinkLeafButtons(registry);
        }
    });
}

// Does two jobs for each menu: it sets the menu's own root link to the engine's null program,
// then, for a menu in a still group's menu group, it gives the albums and slide shows behind the
// buttons a menu as their root link. An album gets the menu that lists its stills, a slide show
// gets this menu.
void AsStructCreator::RootMenuLinker::VisitStructMenu(ILStructMenu* menu) {
    // The registry owns this program, so it is not put into a unique_ptr, unlike the remote and
    // the null program that the engine hands out below.
    LAsProgram* program = m_registry.FindFirst(menu);
    if (program != nullptr) {
        LAsRemote* rawRemote = nullptr;
        const bool read = !program->GetRemote(rawRemote).IsError();
        std::unique_ptr<LAsRemote> remote(rawRemote);
        // Unreadable remote links end the visit, buttons included. A menu without a program goes
        // on instead: its albums can still be linked, while its slide shows cannot, as they need
        // this program as target.
        if (!read || !remote) {
            return;
        }
        LAsProgram* rawNull = nullptr;
        const bool hasNull = !m_project.GetNullProgram(rawNull).IsError();
        std::unique_ptr<LAsProgram> nullProgram(rawNull);
        if (hasNull && nullProgram) {
            (void)remote->SetRootLink(*nullProgram);
        }
    }
    auto* group = dynamic_cast<ILStructMenuGroup*>(menu->GetParent());
    if (group == nullptr || group->GetMenuGroupType() != MENU_GROUP_STILL_GROUP) {
        return;
    }
    const unsigned count = menu->GetButtonCount();
    for (unsigned i = 0; i < count; ++i) {
        // A button without a target is passed over, because dynamic_cast of a null pointer gives
        // null in both branches.
        ILStructBase* target = menu->GetButton(i)->GetLinkedStruct();
        if (auto* targetMenu = dynamic_cast<ILStructMenu*>(target)) {
            LAsProgram* menuProgram = m_registry.FindFirst(targetMenu);
            if (menuProgram == nullptr || targetMenu->GetButtonCount() == 0) {
                continue;
            }
            // The album is found through the first button of the target menu: the button links to
            // a still, and the still's parent is the album's list. If any link of that path is
            // missing, `album` is null, FindFirst answers null for it and the button is skipped.
            auto* still = dynamic_cast<ILStructStill*>(targetMenu->GetButton(0)->GetLinkedStruct());
            auto* album = still != nullptr ? dynamic_cast<ILStructStillList*>(still->GetParent()) : nullptr;
            LAsProgram* albumProgram = m_registry.FindFirst(album);
            // The loop stops at the first program whose remote links cannot be read; links set for
            // earlier buttons stay.
            if (albumProgram != nullptr && !SetRootLink(*albumProgram, *menuProgram)) {
                return;
            }
        } else if (auto* show = dynamic_cast<ILStructSlideShow*>(target)) {
            LAsProgram* showProgram = m_registry.FindFirst(show);
            if (program != nullptr && showProgram != nullptr && !SetRootLink(*showProgram, *program)) {
                return;
            }
        }
    }
}

// Points the root link of the cut list's own program, and of the movie programs of its cuts, at
// the project's title link. When the title cannot be read, nothing is changed.
void AsStructCreator::RootMenuLinker::VisitStructCutList(ILStructCutList* cutList) {
    LAsRemote* rawRemote = nullptr;
    const bool read = !m_project.GetRemote(rawRemote).IsError();
    std::unique_ptr<LAsRemote> remote(rawRemote);
    if (!read || !remote) {
        return;
    }
    LAsProgram* rawTitle = nullptr;
    const bool hasTitle = !remote->GetTitleLink(rawTitle).IsError();
    std::unique_ptr<LAsProgram> title(rawTitle);
    if (!hasTitle || !title) {
        return;
    }
    if (LAsProgram* program = m_registry.FindFirst(cutList)) {
        (void)SetRootLink(*program, *title);
    }
    const unsigned cuts = cutList->GetCutCount();
    for (unsigned i = 0; i < cuts; ++i) {
        LAsProgram* program = m_registry.FindFirst(cutList->GetStructCut(i));
        // A cut's first program may be of another type; such a program keeps its root link.
        if (program != nullptr && IsMovieProgram(*program)) {
            (void)SetRootLink(*program, *title);
        }
    }
}

// Chains the movie programs with post links in the order of cut lists, cuts and registration, and
// ends at the root menu. With cuts A and B in list 0 and C in list 1, A leads to B, B to C, and C
// to the root menu's program.
void AsStructCreator::linkPlayAll() {
    LAsProgram* rootProgram = nullptr;
    for (unsigned i = 0; i < m_struct.GetMenuCount(); ++i) {
        if (m_struct.GetMenu(i).IsRootMenu()) {
            // This stays null when the root menu got no engine program; the chain then ends as it
            // does without a root menu, with the slide shows.
            rootProgram = m_struct.FindFirst(&m_struct.GetMenu(i).GetMenu());
            break;
        }
    }
    LAsProgram* last = nullptr;
    std::vector<LAsProgram*> programs;
    const unsigned lists = m_structure.GetCutListCount();
    for (unsigned l = 0; l < lists; ++l) {
        ILStructCutList* cutList = m_structure.GetCutList(l);
        const unsigned cuts = cutList->GetCutCount();
        for (unsigned c = 0; c < cuts; ++c) {
            if (!m_struct.FindAll(cutList->GetStructCut(c), programs)) {
                continue;
            }
            // A cut may have several programs, and all its movies join the chain, not just the
            // first.
            for (LAsProgram* program : programs) {
                if (!IsMovieProgram(*program)) {
                    continue;
                }
                if (last != nullptr) {
                    (void)last->SetPostLink(*program);
                }
                last = program;
            }
        }
    }
    if (last != nullptr && rootProgram != nullptr) {
        (void)last->SetPostLink(*rootProgram);
    }
    if (rootProgram == nullptr) {
        linkSlideshowsAfter(last);
    }
}

void AsStructCreator::linkSlideshowsAfter(LAsProgram* last) {
    // Without a menu nothing else leads to a slide show: the disc plays them in turn after the movies.
    unsigned long count = 0;
    if (m_project.GetSlideshowCount(count).IsError()) {
        return;
    }
    // Owns the wrappers until the method returns. `last` points at the previous show while the
    // next is linked, so a wrapper must not be deleted at the end of its loop turn.
    std::vector<std::unique_ptr<LAsSlideshow>> shows;
    for (unsigned long i = 0; i < count; ++i) {
        LAsSlideshow* raw = nullptr;
        const bool got = !m_project.GetSlideshow(i, raw).IsError();
        std::unique_ptr<LAsSlideshow> show(raw);
        // An unreadable show is left out and the chain closes over it: with shows 0, 1 and 2 where
        // 1 fails, 0 leads to 2.
        if (!got || !show) {
            continue;
        }
        // Without a movie before it, the first show has nothing to be linked from and simply
        // starts the chain.
        if (last != nullptr) {
            (void)last->SetPostLink(*show);
        }
        last = show.get();
        shows.push_back(std::move(show));
    }
}

void AsStructCreator::setFirstPlay() {
    ILStructDvd* root = m_structure.GetStructDvd();
    // The target chosen in the structure wins. SetFirstPlayProgram answers false for a null
    // target, one without a program or an engine error, and the choice below then takes over.
    if (root != nullptr && m_struct.SetFirstPlayProgram(root->GetFirstPlayTarget(), m_project)) {
        return;
    }
    // The first style menu, else the first movie, else the first slide show: where the play-all chain
    // starts, so that every title plays.
    if (!PlayFirst(m_project, &LAsProject::GetStyleMenuCount, &LAsProject::GetStyleMenu) &&
        !PlayFirst(m_project, &LAsProject::GetMovieCount, &LAsProject::GetMovie)) {
        (void)PlayFirst(m_project, &LAsProject::GetSlideshowCount, &LAsProject::GetSlideshow);
    }
}

void AsStructCreator::createRom() {
    const LFolder& image = LUnique::GetInstance()->GetDvdImageFolder();
    // A missing image folder is logged and is no failure: the project simply gets no DVD-ROM
    // entries.
    if (image.GetPath().IsEmpty()) {
        LFILE_LOG(u"AsStructCreator - no DVD image folder, no DVD-ROM data.\n");
        return;
    }
    LString audioPath = image.GetPath();
    audioPath.Append(u"/AUDIO_TS");
    // The folder must exist before createEntriesUnderFolder lists the image folder, or it would
    // not be among the entries.
    if (!LFileUtility::IsFolderExist(audioPath)) {
        LFolder(audioPath).CreateFolder(nullptr);
    }
    AsRomStructCreator(m_project).createEntriesUnderFolder(image);
}

// Adds the folders directly under `folder`, then its files. A refused entry throws at once, and
// the entries added before it stay in the engine's data.
void AsRomStructCreator::createEntriesUnderFolder(const LFolder& folder) {
    LAsRom* raw = nullptr;
    const bool got = !m_project.GetRom(raw).IsError();
    std::unique_ptr<LAsRom> rom(raw);
    if (!got || !rom) {
        throw AuthorScriptProjectErrorException(kCreateEntries);
    }
    // An empty destination puts the entry at the disc's root; a folder brings all it holds.
    LFolderList folders;
    folder.GetFolderList(folders);
    for (unsigned i = 0; i < folders.GetCount(); ++i) {
        const LFolder& entry = folders.GetFolder(i);
        std::error_code error;
        // Symbolic links are skipped because they can lead out of the image folder. With the
        // error_code argument is_symlink does not throw; when it fails it answers false, and the
        // folder is added like any other.
        if (entry.GetFolderName() == LString(kBuildOutputFolder) ||
            std::filesystem::is_symlink(Os::ToNativePath(entry.GetPath().Text()), error)) {
            continue;
        }
        if (rom->AddEntry(entry.GetPath(), LString()).IsError()) {
            throw AuthorScriptProjectErrorException(kCreateEntries);
        }
    }
    LFileList files;
    folder.GetFileList(files);
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        if (rom->AddEntry(files.GetFile(i).GetPathName(), LString()).IsError()) {
            throw AuthorScriptProjectErrorException(kCreateEntries);
        }
    }
}

std::unique_ptr<IAsStructCreator> CreateAsStructCreator(const AsStructCreatorContext& context) {
    return std::make_unique<AsStructCreator>(context);
}

} // namespace Velmora
