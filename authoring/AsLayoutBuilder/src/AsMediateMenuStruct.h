// AsMediateMenuStruct: one menu page on its way into an engine style menu, with its buttons.
#pragma once

#include "AsMediateStreamStruct.h"

#include "AsBridge/LAsProgram.h"
#include "CoreKit/LString.h"

#include <memory>
#include <vector>

class LAsMovie;
class LAsProject;

namespace Velmora {

class AsProgramRegistry;
class AsStyleMap;
class AssetItemConversionList;
class ILAssetItemManager;
class ILEffectKeeper;
class ILGlyphButton;
class ILStructBase;
class ILStructMediaUnit;
class ILStructMenu;

// One button of a menu: what it links to and, when its link plays a rendered transition movie on the
// way, that movie (owned here, not registered).
class AsMediateMenuButtonStruct {
public:
    AsMediateMenuButtonStruct(ILGlyphButton& button, AssetItemConversionList* visualList);
    virtual ~AsMediateMenuButtonStruct();
    AsMediateMenuButtonStruct(const AsMediateMenuButtonStruct&) = delete;
    AsMediateMenuButtonStruct& operator=(const AsMediateMenuButtonStruct&) = delete;

    // The engine movie of the transition (with its sound), once. AuthorScriptProjectErrorException
    // "AsMediateMenuButtonStruct::GenerateTransitionMovie" when it cannot be made.
    void GenerateTransitionMovie(LAsProject& project);
    ILStructBase* GetTarget() const { return m_target; }
    LAsMovie* GetTransitionMovie() const { return m_movie.get(); }
    bool HasTransition() const { return m_transition != nullptr; }

private:
    ILStructBase* m_target;
    AssetItemConversionList* m_visualList;
    ILStructMediaUnit* m_transition = nullptr;
    std::unique_ptr<AsMediateStreamStruct> m_stream;
    std::unique_ptr<LAsMovie> m_movie;
};

// The menu's style (by the group's style file and a name prefix), background, loop, sound, button
// links and remote links. The order in which the link operations add content links decides which
// button of the style each lands on; the page's top, previous and next buttons are linked as the
// style menu's navigation buttons, at the style's places for them. A button with a rendered
// transition plays it on the way to its target. Made by the intermediate structure, used by the
// generation thread only; the style menu belongs to the program registry.
class AsMediateMenuStruct {
public:
    AsMediateMenuStruct(ILStructMenu& menu, AssetItemConversionList* visualList, bool rootMenu,
                        AssetItemConversionList* audioList);
    virtual ~AsMediateMenuStruct();
    AsMediateMenuStruct(const AsMediateMenuStruct&) = delete;
    AsMediateMenuStruct& operator=(const AsMediateMenuStruct&) = delete;

    void AddButton(ILGlyphButton& button);
    // The page's top, previous or next button (`kind`), whose rendered transition its link plays.
    void AddNavigationButton(ILGlyphButton& button, LAsStyleMenu::Navigation kind);
    // The style name prefix of the page (cleared first). IllegalStateException
    // "AsMediateMenuStruct::getStyleNamePrefix" for a burnt plug-in page whose button count no style
    // serves.
    void getStyleNamePrefix(LString& prefix);
    // For a plug-in page without a rendered motion: its effect's background still as a temporary BMP
    // picture item, which becomes the background. IllegalStateException
    // "AsMediateMenuStruct::GenerateBackgroundStill" when the effect is no menu effect or the picture
    // cannot be written or registered.
    void GenerateBackgroundStill(ILEffectKeeper& effects, ILAssetItemManager& items);
    // The style menu with its background, loop, sound and transition movies; the root menu becomes
    // the disc's title and root menu. AuthorScriptProjectErrorException or IllegalStateException
    // "AsMediateMenuStruct::GenerateAsMenu".
    void GenerateAsMenu(LAsProject& project, AsProgramRegistry& registry, AsStyleMap& styles, bool forBurning);

    // The link passes (see the structure creator for their order). Leaf pages link their top,
    // previous and next buttons, then their content; folder pages their previous and next buttons,
    // their content and their top button (before the content when there is no next page); top pages
    // their content; LinkAllButtons any page's content, then its navigation.
    void LinkLeafNavigation(AsProgramRegistry& registry);
    void LinkGroupMenu(AsProgramRegistry& registry);
    void LinkTopMenu(AsProgramRegistry& registry);
    void LinkLeafButtons(AsProgramRegistry& registry);
    void LinkAllButtons(AsProgramRegistry& registry);
    // One button link to the target's first program, as a content button or as the page's
    // navigation button of `navigation`. IllegalStateException "AsMediateMenuStruct::createMenuLink"
    // when it has none or the engine refuses.
    void createMenuLink(ILStructBase* target, AsProgramRegistry& registry,
                        LAsStyleMenu::Navigation navigation = LAsStyleMenu::NAVIGATION_NONE);
    // One button link to `movie`, which continues into the target's first program.
    // IllegalStateException "AsMediateMenuStruct::createTransitionMovieLink".
    void createTransitionMovieLink(LAsMovie& movie, ILStructBase* target, AsProgramRegistry& registry,
                                   LAsStyleMenu::Navigation navigation = LAsStyleMenu::NAVIGATION_NONE);

    // The loop of `seconds`: on a preview with a reduction and a 24-bit audio device, shortened by
    // the reduction, at most by 30 %.
    static double LoopSeconds(double seconds, bool forBurning, double reductionSeconds, bool has24bitAudio);

    // The kind of the page's menu group (5 outside a group).
    int GetKind();
    bool IsRootMenu() const { return m_rootMenu; }
    ILStructMenu& GetMenu() { return m_menu; }
    unsigned GetButtonObjectCount() const { return static_cast<unsigned>(m_buttons.size()); }
    AsMediateMenuButtonStruct& GetButtonObject(unsigned index) { return *m_buttons.at(index); }
    LAsStyleMenu* GetStyleMenu() const { return m_styleMenu; }

    bool m_forBurning = false;

private:
    struct NavigationObject {
        LAsStyleMenu::Navigation kind;
        std::unique_ptr<AsMediateMenuButtonStruct> button;
    };
    void link(AsMediateMenuButtonStruct& button, AsProgramRegistry& registry,
              LAsStyleMenu::Navigation navigation = LAsStyleMenu::NAVIGATION_NONE);
    // Links the page's navigation button of `kind` when it has a target: through the rendered
    // transition of its navigation object, when it has one.
    void linkNavigation(LAsStyleMenu::Navigation kind, AsProgramRegistry& registry);
    // Marks the style menu's button `button` as its navigation button of `navigation`.
    void markNavigation(unsigned long button, LAsStyleMenu::Navigation navigation, const char* where);

    bool m_rootMenu;
    ILStructMenu& m_menu;
    AssetItemConversionList* m_visualList;
    AssetItemConversionList* m_audioList;
    std::unique_ptr<AsMediateStreamStruct> m_background;
    // A copy of the background unit carrying a rendered background still, when one was made.
    std::unique_ptr<ILStructMediaUnit> m_stillUnit;
    LAsStyleMenu* m_styleMenu = nullptr;
    std::vector<std::unique_ptr<AsMediateMenuButtonStruct>> m_buttons;
    std::vector<NavigationObject> m_navigation;
};

} // namespace Velmora
