// AsMediateStruct: the root of the intermediate structure of one generation run.
#pragma once

#include "AsMediateMenuStruct.h"
#include "AsMediateMovieStruct.h"
#include "AsMediateSlideshowStruct.h"
#include "AsMediateStreamStruct.h"
#include "AsProgramRegistry.h"

#include <memory>
#include <vector>

class LAsProgram;
class LAsProject;

namespace Velmora {

class AssetItemConversionList;
class ILAssetItemList;
class ILStructBase;
class ILStructCutList;
class ILStructMediaUnit;
class ILStructMenu;

// Its objects stand one to one for the engine objects to be made: one movie object per cut list
// with content, the slide shows, the menus, the opening-movie stream, and the program registry that maps structure nodes to the
// engine programs made for them. Lives as long as one structure creator; going, it deletes the
// opening stream, the menus, the movies, the slide shows, then the registry with every program wrapper (the engine objects stay
// in the project). Used by the generation thread only.
class AsMediateStruct {
public:
    // The visual and audio conversion plans of the run (borrowed; either may be null).
    AsMediateStruct(AssetItemConversionList* visualList, AssetItemConversionList* audioList);
    ~AsMediateStruct();
    AsMediateStruct(const AsMediateStruct&) = delete;
    AsMediateStruct& operator=(const AsMediateStruct&) = delete;

    // The menu that becomes the disc's title and root menu, or null.
    void SetRootMenu(ILStructMenu* menu) { m_rootMenu = menu; }
    ILStructMenu* GetRootMenu() const { return m_rootMenu; }

    // A new movie object for the cut list with the title's three audio timeline lists (each may be
    // null), appended to the movies. OutOfMemoryException "AsMediateStruct::GenerateMovie".
    AsMediateMovieStruct& GenerateMovie(ILStructCutList& cutList, const ILAssetItemList* mainAudio,
                                        const ILAssetItemList* secondAudio, const ILAssetItemList* thirdAudio);
    // A new empty slide-show object sharing the registry, appended to the slide shows.
    // OutOfMemoryException "AsMediateStruct::GenerateSlideshow".
    AsMediateSlideshowStruct& GenerateSlideshow();
    // A new menu object for `menu` (the root menu when it is the root menu's node), appended to the
    // menus. OutOfMemoryException "AsMediateStruct::GenerateMenu".
    AsMediateMenuStruct& GenerateMenu(ILStructMenu& menu);
    // ArrayIndexOutOfBoundsException "AsMediateStruct::GetSlideshow" / "AsMediateStruct::GetMenu".
    AsMediateSlideshowStruct& GetSlideshow(unsigned index);
    unsigned GetSlideshowCount() const { return static_cast<unsigned>(m_slideshows.size()); }
    AsMediateMenuStruct& GetMenu(unsigned index);
    unsigned GetMenuCount() const { return static_cast<unsigned>(m_menus.size()); }
    // Makes the opening-movie stream of `unit`; false, changing nothing, when there is one already.
    bool GenerateAttack(ILStructMediaUnit& unit);
    bool HasAttack() const { return m_attack != nullptr; }
    // ArrayIndexOutOfBoundsException "AsMediateStruct::GetMovie" at or past the end.
    AsMediateMovieStruct& GetMovie(unsigned index);
    unsigned GetMovieCount() const { return static_cast<unsigned>(m_movies.size()); }

    // The program registry (see AsProgramRegistry).
    void Register(ILStructBase* node, LAsProgram* program) { m_registry.Register(node, program); }
    LAsProgram* FindFirst(ILStructBase* node) const { return m_registry.FindFirst(node); }
    bool FindAll(ILStructBase* node, std::vector<LAsProgram*>& programs) const {
        return m_registry.FindAll(node, programs);
    }
    AsProgramRegistry& GetRegistry() { return m_registry; }

    // Makes the node's first program the project's first play; false for no node, no program or an
    // engine error.
    bool SetFirstPlayProgram(ILStructBase* node, LAsProject& project);
    // The opening movie, when there is an opening stream with motion video: a movie of it (with its
    // sound when it has some) that continues into the current first play and becomes the first play.
    // Failures leave the first play as it was and are not reported.
    void GenerateAttackMovie(LAsProject& project, bool forBurning);

    AssetItemConversionList* GetVisualList() const { return m_visualList; }
    AssetItemConversionList* GetAudioList() const { return m_audioList; }

private:
    ILStructMenu* m_rootMenu = nullptr;
    std::vector<std::unique_ptr<AsMediateSlideshowStruct>> m_slideshows;
    std::vector<std::unique_ptr<AsMediateMovieStruct>> m_movies;
    std::vector<std::unique_ptr<AsMediateMenuStruct>> m_menus;
    AsProgramRegistry m_registry;
    std::unique_ptr<AsMediateStreamStruct> m_attack;
    AssetItemConversionList* m_visualList;
    AssetItemConversionList* m_audioList;
};

} // namespace Velmora
