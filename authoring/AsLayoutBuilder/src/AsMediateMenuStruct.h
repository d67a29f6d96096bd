// AsMediateMenuStruct: one menu page on its way into an engine style menu, with its buttons.
#pragma once

#include "AsMediateStreamStruct.h"

#include "CoreKit/LString.h"

#include <memory>
#include <vector>

class LAsMovie;
class LAsProject;
class LAsStyleMenu;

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
// links and remote links. The order in which the link operations add links decides which button of
// the style each lands on. Made by the intermediate structure, used by the generation thread only;
// the style menu belongs to the program registry.
class AsMediateMenuStruct {
public:
    AsMediateMenuStruct(ILStructMenu& menu, AssetItemConversionList* visualList, bool rootMenu,
                        AssetItemConversionList* audioList);
    virtual ~AsMediateMenuStruct();
    AsMediateMenuStruct(const AsMediateMenuStruct&) = delete;
    AsMediateMenuStruct& operator=(const AsMediateMenuStruct&) = delete;

    void AddButton(ILGlyphButton& button);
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

    // The link passes (see the structure creator for their order).
    void LinkLeafNavigation(AsProgramRegistry& registry);
    void LinkGroupMenu(AsProgramRegistry& registry, bool pageHandling);
    void LinkTopMenu(AsProgramRegistry& registry);
    void LinkLeafButtons(AsProgramRegistry& registry);
    void LinkAllButtons(AsProgramRegistry& registry);
    // Removes as many button objects from the end as the page has navigation buttons.
    void DropNavigationButtons();
    // One button link to the target's first program. IllegalStateException
    // "AsMediateMenuStruct::createMenuLink" when it has none or the engine refuses.
    void createMenuLink(ILStructBase* target, AsProgramRegistry& registry);
    // One button link to `movie`, which continues into the target's first program.
    // IllegalStateException "AsMediateMenuStruct::createTransitionMovieLink".
    void createTransitionMovieLink(LAsMovie& movie, ILStructBase* target, AsProgramRegistry& registry);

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
    void link(AsMediateMenuButtonStruct& button, AsProgramRegistry& registry);
    void linkTop(AsMediateMenuButtonStruct* asideButton, AsProgramRegistry& registry);
    void dropFromEnd(unsigned count);
    unsigned navigationButtonCount();

    bool m_rootMenu;
    ILStructMenu& m_menu;
    AssetItemConversionList* m_visualList;
    AssetItemConversionList* m_audioList;
    std::unique_ptr<AsMediateStreamStruct> m_background;
    // A copy of the background unit carrying a rendered background still, when one was made.
    std::unique_ptr<ILStructMediaUnit> m_stillUnit;
    LAsStyleMenu* m_styleMenu = nullptr;
    std::vector<std::unique_ptr<AsMediateMenuButtonStruct>> m_buttons;
};

} // namespace Velmora
