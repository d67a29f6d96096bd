// AsMediateMenuStruct: style menus, their backgrounds, loops, sound and button links.
#include "AsMediateMenuStruct.h"

#include "AsProgramRegistry.h"
#include "AsStyleMap.h"

#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsProject.h"
#include "AsBridge/LAsTrack.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LAudioDeviceChecker.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "Utility/LDvdPreviewSetting.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "os/Path.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace Velmora {
namespace {

// These names travel in the exceptions as the operation that failed, so a caller can tell a failed
// link from a failed menu.
constexpr const char* kGenerateAsMenu = "AsMediateMenuStruct::GenerateAsMenu";
constexpr const char* kCreateMenuLink = "AsMediateMenuStruct::createMenuLink";
constexpr const char* kCreateTransitionMovieLink = "AsMediateMenuStruct::createTransitionMovieLink";
constexpr const char* kGenerateTransitionMovie = "AsMediateMenuButtonStruct::GenerateTransitionMovie";
constexpr const char* kGenerateBackgroundStill = "AsMediateMenuStruct::GenerateBackgroundStill";
// Used for a menu that has a still background and no sound, where nothing else sets a duration.
constexpr double kStillMenuSeconds = 15.0;

// The level and content of each menu kind: 0 top, 1 chapter, 2 still, 3 chapter group, 4 still group.
bool IsLeaf(int kind) { return kind == MENU_GROUP_CHAPTER || kind == MENU_GROUP_STILL; }
// Group pages lead to other pages; together with IsLeaf and the top kind, this decides which of
// the Link passes below acts on a menu.
bool IsGroup(int kind) { return kind == MENU_GROUP_CHAPTER_GROUP || kind == MENU_GROUP_STILL_GROUP; }

// Logs `format` with the engine's code and throws the menu's project error.
[[noreturn]] void MenuFailed(const char16_t* format, const LAsError& error) {
    LFILE_LOG(format, static_cast<int>(error.GetErrorNum()));
    throw AuthorScriptProjectErrorException(kGenerateAsMenu);
}

void Check(const LAsError& error, const char16_t* format) {
    if (error.IsError()) {
        MenuFailed(format, error);
    }
}

// Serves the log texts only. A null node matches no cast and gives "unknown", and so does a slide
// cell or slide show when `withSlides` is false.
LString NodeTypeName(ILStructBase* node, bool withSlides) {
    if (dynamic_cast<ILStructMenu*>(node) != nullptr) {
        return LString(u"ILStructMenu");
    }
    if (dynamic_cast<ILStructCut*>(node) != nullptr) {
        return LString(u"ILStructCut");
    }
    if (dynamic_cast<ILStructCutList*>(node) != nullptr) {
        return LString(u"ILStructCutList");
    }
    if (dynamic_cast<ILStructStill*>(node) != nullptr) {
        return LString(u"ILStructStill");
    }
    if (dynamic_cast<ILStructStillList*>(node) != nullptr) {
        return LString(u"ILStructStillList");
    }
    if (withSlides && dynamic_cast<ILStructSlideCell*>(node) != nullptr) {
        return LString(u"ILStructSlideCell");
    }
    if (withSlides && dynamic_cast<ILStructSlideShow*>(node) != nullptr) {
        return LString(u"ILStructSlideShow");
    }
    return LString(u"unknown");
}

// Cuts the pointer to the width of the %08x in the log texts: 0x00007ff612345678 is shown as
// 12345678. The value serves to tell nodes apart in a log and cannot be turned back into a
// pointer.
unsigned AddressOf(ILStructBase* node) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(node));
}

// Lets unique_ptr give an effect back through its own Release instead of delete, on the early
// returns and exceptions of GenerateBackgroundStill too.
struct ReleaseTransition {
    void operator()(ITransition* effect) const { effect->Release(); }
};

// Folds a missing button and a button without a link into one null result, so callers need a
// single test.
ILStructBase* TargetOf(ILGlyphButton* button) {
    return button != nullptr ? button->GetLinkedStruct() : nullptr;
}

} // namespace

// Buttons.

AsMediateMenuButtonStruct::AsMediateMenuButtonStruct(ILGlyphButton& button, AssetItemConversionList* visualList)
    : m_target(button.GetLinkedStruct()), m_visualList(visualList) {
    // A transition counts only when it already has a media item. Without one m_transition stays
    // unset, no movie is made, and link() leads the button straight to its target.
    ILStructMediaUnit* transition = button.GetLinkedTransitionData();
    if (transition != nullptr && transition->GetMediaItem()) {
        m_transition = transition;
    }
}

// The movie goes before m_stream, which generated the streams it was made from.
AsMediateMenuButtonStruct::~AsMediateMenuButtonStruct() {
    m_movie.reset();
    m_stream.reset();
}

// Builds a movie from the button's transition: the video is required, the sound is optional. A
// second call does nothing once the movie exists. After a failure m_movie is still empty, so
// another call starts again with a fresh m_stream.
void AsMediateMenuButtonStruct::GenerateTransitionMovie(LAsProject& project) {
    if (m_transition == nullptr || m_movie) {
        return;
    }
    m_stream = std::make_unique<AsMediateStreamStruct>(*m_transition, m_visualList);
    LAsStream* rawVideo = nullptr;
    // The stream pointer may have been filled even though the call reports failure, so it is
    // deleted here; deleting null does no harm.
    if (!m_stream->GenerateAsVideoStream(project, rawVideo, false) || rawVideo == nullptr) {
        delete rawVideo;
        throw AuthorScriptProjectErrorException(kGenerateTransitionMovie);
    }
    std::unique_ptr<LAsStream> video(rawVideo);
    LAsMovie* rawMovie = nullptr;
    // The result is noted first and the raw pointer wrapped next, so a movie handed back together
    // with an error is still freed when the exception leaves.
    const bool made = !project.CreateMovie(*video, rawMovie).IsError();
    std::unique_ptr<LAsMovie> movie(rawMovie);
    if (!made || !movie) {
        throw AuthorScriptProjectErrorException(kGenerateTransitionMovie);
    }
    LAsStream* rawAudio = nullptr;
    // No sound stream simply leaves the movie silent. Once there is one, though, failing to create
    // the track or to append the stream fails the whole movie rather than dropping the sound.
    if (m_stream->GenerateAsAudioStream(project, rawAudio, false) && rawAudio != nullptr) {
        std::unique_ptr<LAsStream> audio(rawAudio);
        LAsTrack* rawTrack = nullptr;
        const bool created = !movie->CreateTrack(LAsTrack::TRACK_AUDIO, rawTrack).IsError();
        std::unique_ptr<LAsTrack> track(rawTrack);
        if (!created || !track || track->AppendStream(*audio, 0.0, 0.0).IsError()) {
            throw AuthorScriptProjectErrorException(kGenerateTransitionMovie);
        }
    }
    // Stored only when complete, so a half-built movie can never be linked.
    m_movie = std::move(movie);
}

// Menus.

AsMediateMenuStruct::AsMediateMenuStruct(ILStructMenu& menu, AssetItemConversionList* visualList, bool rootMenu,
                                         AssetItemConversionList* audioList)
    : m_rootMenu(rootMenu), m_menu(menu), m_visualList(visualList), m_audioList(audioList) {
    // A menu without transition data gets no background here, and GenerateAsMenu throws for a menu
    // that has none.
    if (ILStructMediaUnit* unit = menu.GetMenuTransitionData()) {
        m_background = std::make_unique<AsMediateStreamStruct>(*unit, visualList);
    }
}

// m_background may be built on the unit that m_stillUnit owns, so it has to go first. m_styleMenu
// is not deleted here: the pointer is shared with the registry.
AsMediateMenuStruct::~AsMediateMenuStruct() {
    m_buttons.clear();
    m_background.reset();
    m_stillUnit.reset();
}

void AsMediateMenuStruct::AddButton(ILGlyphButton& button) {
    m_buttons.push_back(std::make_unique<AsMediateMenuButtonStruct>(button, m_visualList));
}

// The kind is kept with the button because linkNavigation looks the entry up by kind. An arrow
// that was not added here is still linked, only without a transition movie.
void AsMediateMenuStruct::AddNavigationButton(ILGlyphButton& button, LAsStyleMenu::Navigation kind) {
    m_navigation.push_back({kind, std::make_unique<AsMediateMenuButtonStruct>(button, m_visualList)});
}

int AsMediateMenuStruct::GetKind() {
    return m_menu.GetMenuGroupType();
}

// Chooses the style name from the page's kind, button count, columns and arrows, since each style
// is drawn for one set of buttons. An empty prefix is a possible result and is passed on to the
// style lookup.
void AsMediateMenuStruct::getStyleNamePrefix(LString& prefix) {
    prefix = LString();
    const int kind = GetKind();
    const unsigned n = m_menu.GetButtonCount();
    // Two rows of buttons: the layout's button count over two is the column count.
    const int columns = m_menu.GetMenuLayout() / 2;
    const bool previous = m_menu.GetPreviousButton() != nullptr;
    const bool next = m_menu.GetNextButton() != nullptr;
    ILGlyphButton* top = m_menu.GetTopButton();
    // Menus of creation type 2 take names starting with G when burning. Still pages and still
    // groups are left out and use the plain names further down.
    if (m_menu.GetCreationType() == 2 && m_forBurning &&
        (kind == MENU_GROUP_TOP || kind == MENU_GROUP_CHAPTER || kind == MENU_GROUP_CHAPTER_GROUP)) {
        const char16_t* name = nullptr;
        if (kind == MENU_GROUP_TOP) {
            name = u"GT";
        } else if (kind == MENU_GROUP_CHAPTER) {
            // Indexed by count minus one: a chapter page with 3 buttons takes "G3UP". Six buttons
            // are handled apart, because there the name depends on the previous arrow.
            static const char16_t* const kChapter[] = {u"G1UP", u"G2UP", u"G3UP", u"G4UP", u"G5UP"};
            if (n >= 1 && n <= 5) {
                name = kChapter[n - 1];
            } else if (n == 6) {
                name = previous ? u"G6UPN" : u"G6UN";
            }
        } else if (n == 2) {
            name = u"G2UP";
        } else if (n == 4) {
            name = u"G4UP";
        } else if (n == 6) {
            // Six buttons can stand in two layouts. A layout of 8 gives 4 columns and "G6UP"; a
            // layout of 6 gives 3 columns, and the previous arrow then decides between "G6UPN" and
            // "G6UN".
            name = columns == 4 ? u"G6UP" : (previous ? u"G6UPN" : u"G6UN");
        } else if (n == 8) {
            name = previous ? u"G8UPN" : u"G8UN";
        }
        // Unlike the plain names, which may stay empty, a button count without a G style is an
        // error here: a chapter group page with 5 buttons throws.
        if (name == nullptr) {
            throw IllegalStateException("AsMediateMenuStruct::getStyleNamePrefix");
        }
        prefix = LString(name);
        return;
    }
    // A top page with no buttons or with more than three keeps the empty prefix.
    if (kind == MENU_GROUP_TOP) {
        if (n >= 1 && n <= 3) {
            static const char16_t* const kTop[] = {u"1T", u"2T", u"3T"};
            prefix = LString(kTop[n - 1]);
        }
        return;
    }
    // The arrows decide first: a previous arrow gives "6UPN", whether or not there is a next one.
    // Otherwise a next arrow, or no top button, gives "6UN". Only a page with a top button and no
    // other arrow looks at where that button leads.
    if (IsLeaf(kind)) {
        if (previous) {
            prefix = LString(u"6UPN");
        } else if (next || top == nullptr) {
            prefix = LString(u"6UN");
        } else {
            prefix = LString(u"6U");
            // "6U" turns into "6UN" in two cases: the page above is a top menu with exactly two
            // buttons, or it is a group page whose second button links back to this very menu. The
            // count is tested before GetButton(1), so the second button is known to exist.
            if (auto* target = dynamic_cast<ILStructMenu*>(top->GetLinkedStruct())) {
                const int targetKind = target->GetMenuGroupType();
                const bool topPair = targetKind == MENU_GROUP_TOP && target->GetButtonCount() == 2;
                const bool backLink = IsGroup(targetKind) && target->GetButtonCount() >= 2 &&
                                      m_menu.IsSameNode(TargetOf(target->GetButton(1)));
                if (topPair || backLink) {
                    prefix = LString(u"6UN");
                }
            }
        }
        return;
    }
    // The name is the button capacity followed by the arrows. A layout of 8 has 4 columns, so with
    // next and previous arrows it gives "8UPN"; a layout of 6 with only a top button gives "6U",
    // and with no arrow at all "6ONLY".
    if (IsGroup(kind)) {
        if (columns == 3) {
            prefix = LString(u"6");
        } else if (columns == 4) {
            prefix = LString(u"8");
        }
        if (next) {
            prefix.Append(previous ? u"UPN" : u"UN");
        } else if (top != nullptr) {
            prefix.Append(previous ? u"UP" : u"U");
        } else {
            prefix.Append(previous ? u"P" : u"ONLY");
        }
    }
}

// Shortens the menu loop for previews on a machine with 24-bit audio, by at most 30 percent. With
// a reduction of 5 seconds, a loop of 20 becomes 15, while a loop of 10 loses only 3 and becomes
// 7. Burning always keeps the full length.
double AsMediateMenuStruct::LoopSeconds(double seconds, bool forBurning, double reductionSeconds, bool has24bitAudio) {
    if (forBurning || reductionSeconds == 0.0 || !has24bitAudio) {
        return seconds;
    }
    return seconds - std::min(reductionSeconds, seconds * 0.3);
}

// Builds the style menu with its background, sound and duration, registers it, then makes the
// transition movies of its buttons. No button is linked here: the Link methods find targets
// through the registry, so every target must be generated and registered before they run.
void AsMediateMenuStruct::GenerateAsMenu(LAsProject& project, AsProgramRegistry& registry, AsStyleMap& styles,
                                         bool forBurning) {
    if (m_styleMenu != nullptr) {
        return;
    }
    // Another object may have generated this menu already; its program is then reused, so one page
    // does not become two menus in the project.
    if (LAsProgram* known = registry.FindFirst(&m_menu)) {
        m_styleMenu = dynamic_cast<LAsStyleMenu*>(known);
        return;
    }
    // The style: the group's style file and the page's prefix, else the first style of the set.
    std::unique_ptr<LAsStyle> style;
    // A menu whose parent is not a group, or whose style the lookup does not deliver, leaves
    // `style` empty and falls through to the first style of the project's first style set.
    if (auto* group = dynamic_cast<ILStructMenuGroup*>(m_menu.GetParent())) {
        LString prefix;
        getStyleNamePrefix(prefix);
        style.reset(styles.FindOrInstallStyle(group->GetFile().GetPathName(), prefix));
    }
    if (!style) {
        LAsStyleSet* rawSet = nullptr;
        LAsError error = project.GetStyleSet(0, rawSet);
        std::unique_ptr<LAsStyleSet> set(rawSet);
        if (error.IsError() || !set) {
            MenuFailed(u"AsMediateMenuStruct::GenerateAsMenu GetStyleset() err = %d\n", error);
        }
        LAsStyle* rawStyle = nullptr;
        error = set->GetStyle(0, rawStyle);
        style.reset(rawStyle);
        if (error.IsError() || !style) {
            MenuFailed(u"AsMediateMenuStruct::GenerateAsMenu GetStyle() err = %d\n", error);
        }
    }
    LAsStyleMenu* rawMenu = nullptr;
    // The raw result goes into a unique_ptr before the error test, so the menu is freed by any
    // throw up to the point where it is registered.
    LAsError error = project.CreateStyleMenu(*style, rawMenu);
    std::unique_ptr<LAsStyleMenu> styleMenu(rawMenu);
    if (error.IsError() || !styleMenu) {
        MenuFailed(u"AsMediateMenuStruct::GenerateAsMenu CreateStyleMenu() err = %d\n", error);
    }
    // The page's title names it in what the engine reports (a page it cannot build or reach).
    (void)styleMenu->SetTitle(m_menu.GetTitle()->GetText());

    LAsStream* rawBackground = nullptr;
    // A background is mandatory. When the menu's own unit has no picture or video yet,
    // GenerateBackgroundStill has to supply one before this call.
    if (!m_background || !m_background->GenerateAsVideoStream(project, rawBackground, false) ||
        rawBackground == nullptr) {
        delete rawBackground;
        LFILE_LOG(u"AsMediateMenuStruct::GenerateAsMenu m_background.GenerateAsVideoStream() failed\n");
        throw IllegalStateException(kGenerateAsMenu);
    }
    std::unique_ptr<LAsStream> background(rawBackground);
    Check(styleMenu->SetBackground(*background), u"AsMediateMenuStruct::GenerateAsMenu SetBackground() err = %d\n");
    // The stream's type decides the duration: video runs for the loop length, a still for the loop
    // length only if there is sound, and for kStillMenuSeconds otherwise. Any other type is
    // refused.
    LAsStream::Type type = LAsStream::STREAM_UNKNOWN;
    Check(background->GetType(type), u"AsMediateMenuStruct::GenerateAsMenu GetType() err = %d\n");

    // Lengths come in milliseconds and the engine takes seconds: 12500 becomes 12.5. The audio
    // device is queried only for previews, since burning ignores the answer.
    const double seconds =
        LoopSeconds(static_cast<double>(m_menu.GetPlayLength().GetMilliSec()) * 0.001, forBurning,
                    static_cast<double>(LDvdPreviewSetting::GetReductionMilliSecoOfMenuLoopForPreviewing()) * 0.001,
                    !forBurning && LAudioDeviceChecker::Has24bitAudio());
    bool motionSet = false;
    bool still = false;
    if (type == LAsStream::STREAM_VIDEO) {
        Check(styleMenu->SetMotion(seconds, true, false), u"AsMediateMenuStruct::GenerateAsMenu SetMotion() err = %d\n");
        motionSet = true;
    } else if (type == LAsStream::STREAM_STILL) {
        still = true;
    } else {
        throw IllegalStateException(kGenerateAsMenu);
    }

    LAsStream* rawAudio = nullptr;
    // Burning takes the sound by way of the conversion lists, a preview straight from the
    // background's unit. Either may yield nothing, and the menu is then silent.
    const bool hasAudio = forBurning
                              ? m_background->GenerateAsAudioStreamFromLists(project, rawAudio, m_audioList, m_visualList)
                              : m_background->GenerateAsAudioStream(project, rawAudio, true);
    std::unique_ptr<LAsStream> audio(rawAudio);
    if (hasAudio && audio) {
        LAsTrack* rawTrack = nullptr;
        // The sound goes on the menu's existing first audio track; a transition movie, by
        // contrast, has its track created.
        error = styleMenu->GetTrack(LAsTrack::TRACK_AUDIO, 0, rawTrack);
        std::unique_ptr<LAsTrack> track(rawTrack);
        if (error.IsError() || !track) {
            MenuFailed(u"AsMediateMenuStruct::GenerateAsMenu GetTrack() err = %d\n", error);
        }
        Check(track->AppendStream(*audio, 0.0, 0.0), u"AsMediateMenuStruct::GenerateAsMenu AppendStream() err = %d\n");
        // A video background has had its motion set above; a still gets the loop length only now
        // that there is sound to play for that long.
        if (still) {
            Check(styleMenu->SetMotion(seconds, false, false),
                  u"AsMediateMenuStruct::GenerateAsMenu SetMotion() err = %d\n");
            motionSet = true;
        }
    }
    // Reached with motionSet still false only by a still without sound.
    if (!motionSet) {
        Check(styleMenu->SetMotion(kStillMenuSeconds, false, false),
              u"AsMediateMenuStruct::GenerateAsMenu SetMotion() err = %d\n");
    }

    // Registered before the transition movies are made and the links drawn, so other menus can
    // find this page by its structure node. From here the local unique_ptr no longer frees the
    // menu, even if a movie below fails.
    m_styleMenu = styleMenu.release();
    registry.Register(&m_menu, m_styleMenu);

    for (const std::unique_ptr<AsMediateMenuButtonStruct>& button : m_buttons) {
        button->GenerateTransitionMovie(project);
    }
    for (const NavigationObject& navigation : m_navigation) {
        navigation.button->GenerateTransitionMovie(project);
    }

    // Only the root menu is put behind the remote's title and root links. This needs m_styleMenu,
    // so it comes after the menu is complete.
    if (m_rootMenu) {
        LAsRemote* rawRemote = nullptr;
        error = project.GetRemote(rawRemote);
        std::unique_ptr<LAsRemote> remote(rawRemote);
        if (error.IsError() || !remote) {
            MenuFailed(u"AsMediateMenuStruct::GenerateAsMenu GetRemote() err = %d\n", error);
        }
        (void)remote->SetTitleLink(*m_styleMenu);
        (void)remote->SetRootLink(*m_styleMenu);
    }
}

// `button` is the number the engine returned from the link call just made, so marking has to
// follow linking. Ordinary buttons pass NAVIGATION_NONE and are left alone. Callers have checked
// m_styleMenu before they come here.
void AsMediateMenuStruct::markNavigation(unsigned long button, LAsStyleMenu::Navigation navigation,
                                         const char* where) {
    if (navigation != LAsStyleMenu::NAVIGATION_NONE &&
        m_styleMenu->SetButtonNavigation(button, navigation).IsError()) {
        LFILE_LOG(u"AsMediateMenuStruct - the engine does not take a navigation button of the menu.\n");
        throw IllegalStateException(where);
    }
}

// Links a button straight to its target. The target must already be in the registry; one that is
// not found is logged by type and address and ends in an exception, instead of leaving a button
// that leads nowhere.
void AsMediateMenuStruct::createMenuLink(ILStructBase* target, AsProgramRegistry& registry,
                                         LAsStyleMenu::Navigation navigation) {
    LAsProgram* program = registry.FindFirst(target);
    if (program == nullptr) {
        LFILE_LOG(u"AsMediateMenuStruct::createMenuLink: Could not find object linked from button. %s(0x%08x)\n",
                  NodeTypeName(target, false), AddressOf(target));
        throw IllegalStateException(kCreateMenuLink);
    }
    if (m_styleMenu == nullptr) {
        throw IllegalStateException(kCreateMenuLink);
    }
    unsigned long button = 0;
    LAsError error;
    bool linked = true;
    // The engine has a separate link call for each kind of program, so the registered object's
    // class picks the call. Each call returns the new button's number in `button`.
    if (auto* menu = dynamic_cast<LAsStyleMenu*>(program)) {
        // The engine links a style menu as it links a menu: the same program record.
        LAsMenu asMenu;
        asMenu.SetImpl(menu->GetCImpl(), sizeof(AS_Program));
        error = m_styleMenu->LinkMenu(asMenu, button);
    } else if (auto* chapter = dynamic_cast<LAsChapter*>(program)) {
        error = m_styleMenu->LinkChapter(*chapter, button);
    } else if (auto* movie = dynamic_cast<LAsMovie*>(program)) {
        error = m_styleMenu->LinkMovie(*movie, button);
    } else if (auto* slideshow = dynamic_cast<LAsSlideshow*>(program)) {
        error = m_styleMenu->LinkSlideshow(*slideshow, button);
    } else if (auto* slide = dynamic_cast<LAsSlide*>(program)) {
        error = m_styleMenu->LinkSlide(*slide, button);
    } else {
        linked = false;
    }
    // `error` is still in its initial state when no cast matched, so that case passes this test
    // and is then held back from markNavigation by `linked`.
    if (error.IsError()) {
        LFILE_LOG(u"AsMediateMenuStruct::createMenuLink: failed to make link of menu.\n");
        throw IllegalStateException(kCreateMenuLink);
    }
    if (linked) {
        markNavigation(button, navigation, kCreateMenuLink);
    }
}

// Makes a link in two steps: the button leads to the transition movie, and the movie's post link
// leads on to the real target. For a button to a chapter page, the viewer sees the movie and then
// lands on that page.
void AsMediateMenuStruct::createTransitionMovieLink(LAsMovie& movie, ILStructBase* target,
                                                    AsProgramRegistry& registry,
                                                    LAsStyleMenu::Navigation navigation) {
    if (m_styleMenu == nullptr) {
        throw IllegalStateException(kCreateTransitionMovieLink);
    }
    unsigned long button = 0;
    const LAsError linked = m_styleMenu->LinkMovie(movie, button);
    if (linked.IsError()) {
        LFILE_LOG(u"AsMediateMenuStruct::createTransitionMovieLink LinkMovie() err = %d\n",
                  static_cast<int>(linked.GetErrorNum()));
        throw IllegalStateException(kCreateTransitionMovieLink);
    }
    markNavigation(button, navigation, kCreateTransitionMovieLink);
    // The target is looked up here because the button itself knows only the movie; without a
    // registered target the movie would have nowhere to go on to.
    LAsProgram* program = registry.FindFirst(target);
    if (program == nullptr) {
        LFILE_LOG(u"Could not find object linked from button. %s(0x%08x)\n", NodeTypeName(target, true),
                  AddressOf(target));
        throw IllegalStateException(kCreateTransitionMovieLink);
    }
    // The post link is set for menus, movies, slide shows and chapters; a failure to set it is an
    // error.
    const bool continues =
        dynamic_cast<LAsStyleMenu*>(program) != nullptr || dynamic_cast<LAsMovie*>(program) != nullptr ||
        dynamic_cast<LAsSlideshow*>(program) != nullptr || dynamic_cast<LAsChapter*>(program) != nullptr;
    if (continues && movie.SetPostLink(*program).IsError()) {
        LFILE_LOG(u"AsMediateMenuStruct::createTransitionMovieLink - failed to set post link.");
        throw IllegalStateException(kCreateTransitionMovieLink);
    }
}

// Chooses between the two kinds of link. A button without a target is skipped silently. The
// transition movie exists only after GenerateTransitionMovie has run, which GenerateAsMenu does
// for every button it holds.
void AsMediateMenuStruct::link(AsMediateMenuButtonStruct& button, AsProgramRegistry& registry,
                               LAsStyleMenu::Navigation navigation) {
    if (button.GetTarget() == nullptr) {
        return;
    }
    if (LAsMovie* movie = button.GetTransitionMovie()) {
        createTransitionMovieLink(*movie, button.GetTarget(), registry, navigation);
    } else {
        createMenuLink(button.GetTarget(), registry, navigation);
    }
}

// Links one arrow of the page. Any kind other than top or previous is taken as next. A missing
// arrow, or one without a target, is skipped, so callers may ask for all three without checking.
void AsMediateMenuStruct::linkNavigation(LAsStyleMenu::Navigation kind, AsProgramRegistry& registry) {
    ILGlyphButton* glyph = kind == LAsStyleMenu::NAVIGATION_TOP        ? m_menu.GetTopButton()
                           : kind == LAsStyleMenu::NAVIGATION_PREVIOUS ? m_menu.GetPreviousButton()
                                                                       : m_menu.GetNextButton();
    ILStructBase* target = TargetOf(glyph);
    if (target == nullptr) {
        return;
    }
    // An arrow added with AddNavigationButton goes through its button object and so plays its
    // transition movie, if it has one. The others are linked directly below.
    for (const NavigationObject& navigation : m_navigation) {
        if (navigation.kind == kind) {
            link(*navigation.button, registry, kind);
            return;
        }
    }
    createMenuLink(target, registry, kind);
}

void AsMediateMenuStruct::LinkTopMenu(AsProgramRegistry& registry) {
    if (GetKind() != MENU_GROUP_TOP) {
        return;
    }
    // Every entry of the page, its last one too: the page shows each of them (play all, the titles,
    // the albums), and one left unlinked would be a button the remote can never reach. An entry with
    // a rendered transition (to a chapter or folder page) plays it on the way.
    for (const std::unique_ptr<AsMediateMenuButtonStruct>& button : m_buttons) {
        link(*button, registry);
    }
}

// Links only the content buttons of chapter and still pages. Their arrows are left to
// LinkLeafNavigation, so the two passes can be run at different times.
void AsMediateMenuStruct::LinkLeafButtons(AsProgramRegistry& registry) {
    if (!IsLeaf(GetKind())) {
        return;
    }
    for (const std::unique_ptr<AsMediateMenuButtonStruct>& button : m_buttons) {
        link(*button, registry);
    }
}

// Links the buttons and then the arrows of a menu of any kind. It does the work of the
// kind-specific passes in one go, so running both on one menu would link the same buttons twice.
void AsMediateMenuStruct::LinkAllButtons(AsProgramRegistry& registry) {
    for (const std::unique_ptr<AsMediateMenuButtonStruct>& button : m_buttons) {
        link(*button, registry);
    }
    for (LAsStyleMenu::Navigation kind :
         {LAsStyleMenu::NAVIGATION_TOP, LAsStyleMenu::NAVIGATION_PREVIOUS, LAsStyleMenu::NAVIGATION_NEXT}) {
        linkNavigation(kind, registry);
    }
}

// The arrows are linked in a fixed order: top, previous, next. A page without one of them simply
// skips it.
void AsMediateMenuStruct::LinkLeafNavigation(AsProgramRegistry& registry) {
    if (!IsLeaf(GetKind())) {
        return;
    }
    // Every arrow the page shows leads where it points: up to the page above, back and on through the
    // pages of its group.
    for (LAsStyleMenu::Navigation kind :
         {LAsStyleMenu::NAVIGATION_TOP, LAsStyleMenu::NAVIGATION_PREVIOUS, LAsStyleMenu::NAVIGATION_NEXT}) {
        linkNavigation(kind, registry);
    }
}

// Links the arrows first and the buttons after them, but the place of the top link depends on the
// next arrow: without one it comes first, with one it comes last, after all the buttons. Each link
// call returns a button number, so this order should not be changed lightly.
void AsMediateMenuStruct::LinkGroupMenu(AsProgramRegistry& registry) {
    if (!IsGroup(GetKind())) {
        return;
    }
    const bool next = m_menu.GetNextButton() != nullptr;
    if (!next) {
        linkNavigation(LAsStyleMenu::NAVIGATION_TOP, registry);
    }
    linkNavigation(LAsStyleMenu::NAVIGATION_PREVIOUS, registry);
    linkNavigation(LAsStyleMenu::NAVIGATION_NEXT, registry);
    // Every button of the page, the second too: on a folder page that is the first title's chapter
    // button (or the first album's, or the second album's button), which leads to a menu no other
    // button reaches.
    for (const std::unique_ptr<AsMediateMenuButtonStruct>& button : m_buttons) {
        link(*button, registry);
    }
    if (next) {
        linkNavigation(LAsStyleMenu::NAVIGATION_TOP, registry);
    }
}

// Renders one frame of the menu's effect to a temporary bitmap and makes it the background. It
// does nothing when there is no transition unit or when a picture or video is already there. It
// must run before GenerateAsMenu, which reads m_background.
void AsMediateMenuStruct::GenerateBackgroundStill(ILEffectKeeper& effects, ILAssetItemManager& items) {
    auto* unit = dynamic_cast<ILStructTransitionUnit*>(m_menu.GetMenuTransitionData());
    if (unit == nullptr || unit->GetMediaItem() || (m_background && m_background->GetVideoItem())) {
        return;
    }
    const GUID plugin = unit->GetPluginGuid().GetGuid();
    const GUID kind = unit->GetTransitionGuid().GetGuid();
    // An effect that the keeper cannot create is not an error here: the background stays as it
    // was. An effect that exists but is not a menu effect throws, since it cannot draw a menu.
    std::unique_ptr<ITransition, ReleaseTransition> effect(effects.CreateTransition(&plugin, &kind));
    if (!effect) {
        return;
    }
    auto* menuEffect = dynamic_cast<ITransitionMenu*>(effect.get());
    if (menuEffect == nullptr) {
        throw IllegalStateException(kGenerateBackgroundStill);
    }
    menuEffect->SetMenus(&m_menu, nullptr);
    // The frame is 720 pixels wide and as high as the set resolution, for example 720 by 576; when
    // none is set, 480 lines are used.
    unsigned long lines = LVideoSystemSetting::GetResolution();
    if (lines == 0) {
        lines = 480;
    }
    TImage* frame = menuEffect->RenderFrameMode0(menuEffect->GetStillFrame(), 720, static_cast<int>(lines));
    std::vector<uint8_t> bytes;
    LString path;
    // The conditions run from left to right, so a missing frame is never dereferenced and a
    // temporary name is made only once the picture has been encoded.
    if (frame == nullptr || !TImageBMP().Encode(*frame, bytes) ||
        !LTemporaryNameCreator::CreateTempFileName(LUnique::GetInstance()->GetTempFolder().GetPath(), u"PIC", u"bmp",
                                                   path)) {
        throw IllegalStateException(kGenerateBackgroundStill);
    }
    std::shared_ptr<ILAssetItem> picture;
    try {
        LFile file(path, 0);
        file.SetFileRemovedAfterDestroy(true);
        file.SetParentFolderRemovedAfterFileDeleted(true);
        {
            // The stream lives in a block of its own, so the file is closed and its buffer written
            // out before RegisterPicture gets it.
            std::ofstream out(Os::ToNativePath(path.Text()), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                throw IllegalStateException(kGenerateBackgroundStill);
            }
        }
        picture = items.RegisterPicture(file);
    } catch (const IllegalStateException&) {
        throw;
    } catch (const std::exception&) {
        throw IllegalStateException(kGenerateBackgroundStill);
    }
    if (!picture) {
        throw IllegalStateException(kGenerateBackgroundStill);
    }
    // The structure keeps its own unit as it was: the still goes on a copy that only this run sees.
    std::unique_ptr<ILStructMediaUnit> copy(unit->Clone());
    if (!copy) {
        throw IllegalStateException(kGenerateBackgroundStill);
    }
    copy->SetMediaItem(picture);
    // The new background is built on the copy, and assigning it destroys the previous background
    // before m_stillUnit lets go of the unit that one may have used. The copy must then live as
    // long as m_background, hence the move into the member.
    m_background = std::make_unique<AsMediateStreamStruct>(*copy, m_visualList);
    m_stillUnit = std::move(copy);
}

} // namespace Velmora
