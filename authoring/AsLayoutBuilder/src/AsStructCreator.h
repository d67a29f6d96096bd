// AsStructCreator: the five steps of one project generation, its structure visitors and the DVD-ROM part.
#pragma once

#include "AsMediateStruct.h"
#include "AsStructCreatorInterface.h"
#include "AsStyleMap.h"

#include "DiscLayout/StructVisitorBase.h"

#include <memory>

class LAsProgram;
class LAsProject;
class LAsRom;

namespace Velmora {

class ILStructStillList;
class LFolder;
class LString;

// Walks the DVD structure into the intermediate structure (movies, slide shows, menus, the opening
// movie), then writes it into the engine project in a fixed order, links it, sets the first play
// and adds the DVD-ROM data. One per generation run; the generation thread only.
class AsStructCreator : public IAsStructCreator {
public:
    explicit AsStructCreator(const AsStructCreatorContext& context);
    ~AsStructCreator() override;
    AsStructCreator(const AsStructCreator&) = delete;
    AsStructCreator& operator=(const AsStructCreator&) = delete;

    void CreateMovieStructs() override;
    // ConversionAbortedException "AsStructCreator::visitStructStillList" for a picture that has no
    // entry in the conversion plan.
    void CreateSlideshowStructs(bool forBurning) override;
    void CreateMenuStructs() override;
    void CreateAttackStruct() override;
    void GenerateAsProject(bool forBurning) override;

    // The slide shows of one album: one of its stills, and one of its slide show when it has one.
    void visitStructStillList(ILStructStillList& stillList, unsigned index, bool forBurning);

    AsMediateStruct& GetMediateStruct() { return m_struct; }
    AsStyleMap& GetStyleMap() { return *m_styles; }

    // Makes the menu object of every menu of a walk, with its buttons (and, for a plug-in page that
    // is not the root menu, its navigation buttons: top, previous, next).
    class MenuAnalyzer : public StructVisitorBase {
    public:
        explicit MenuAnalyzer(AsMediateStruct& mediate) : m_struct(mediate) {}
        void VisitStructMenu(ILStructMenu* menu) override;

    private:
        AsMediateStruct& m_struct;
    };

    // Points the remote's root-menu key: nowhere inside menus, to the still-group menu from the
    // albums and slide shows it lists, to the title menu from every movie.
    class RootMenuLinker : public StructVisitorBase {
    public:
        RootMenuLinker(LAsProject& project, AsProgramRegistry& registry) : m_project(project), m_registry(registry) {}
        void VisitStructMenu(ILStructMenu* menu) override;
        void VisitStructCutList(ILStructCutList* cutList) override;

    private:
        LAsProject& m_project;
        AsProgramRegistry& m_registry;
    };

private:
    void generateMenus(bool forBurning);
    void linkMenus(bool forBurning);
    void linkPlayAll();
    // Chains the engine's slide shows, in their order, after `last` (none: the first one starts it).
    void linkSlideshowsAfter(LAsProgram* last);
    void setFirstPlay();
    void createRom();

    ILAssetItemManager& m_items;
    ILDvdStructManager& m_structure;
    LAsProject& m_project;
    ILEffectKeeper& m_effects;
    AsMediateStruct m_struct;
    std::unique_ptr<AsStyleMap> m_styles;
    AssetItemConversionList* m_visualList;
    const AudioTimelineResults* m_audioTimelines;
    AssetItemConversionList* m_audioList;
};

// Adds folders and files to the disc's DVD-ROM part.
class AsRomStructCreator {
public:
    explicit AsRomStructCreator(LAsProject& project) : m_project(project) {}
    // Every sub-folder (listing order, each with its whole content), then every file directly in
    // `folder`, at the root of the disc: each entry goes to the engine with an empty destination.
    // Folders reached through a link are not followed, and the build's own output folder
    // "DVDVolume" is left out.
    // AuthorScriptProjectErrorException "AsRomStructCreator::createEntriesUnderFolder" when the
    // DVD-ROM part cannot be had or an entry is refused (entries added before stay).
    void createEntriesUnderFolder(const LFolder& folder);

private:
    LAsProject& m_project;
};

// The factory that project generators are given: a new AsStructCreator over the context.
std::unique_ptr<IAsStructCreator> CreateAsStructCreator(const AsStructCreatorContext& context);

} // namespace Velmora
