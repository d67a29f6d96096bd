// The keepers of an empty project as the frame tests' fake cores hand them to the pages the frame
// enters: one theme category with its chosen theme, no movies, no stills (the still page's first
// folder is made on entering, as the real core makes it), an unmodified structure and a catalogue
// without conversions. Anything else a page asks throws, through the generated stubs.
#pragma once

#include "FrameStubs.h"

#include "CoreKit/Exceptions.h"

#include <memory>
#include <vector>

namespace Velmora::FrameTesting {

class ProjectTheme final : public Stubs::StubILDvdTheme {
public:
    LGuid GetGuid() const override { return LGuid(); }
    int GetMenuType() const override { return menuType; }
    int menuType = 1;
};
class ProjectCategory final : public Stubs::StubILThemeCategory {
public:
    LGuid GetGuid() const override { return LGuid(); }
    ILDvdTheme* GetSelectedTheme() const override { return const_cast<ProjectTheme*>(&theme); }
    // The top page's theme area lists the categories by name.
    LString GetName() const override { return LString(u"Fixture"); }
    ProjectTheme theme;
};
class ProjectStyleKeeper final : public Stubs::StubILStyleKeeper {
public:
    ProjectStyleKeeper(ILActionRunnerManager& runners, ILDvdStructManager& structure)
        : StubILStyleKeeper(runners, structure) {}
    void GetAppliedThemeGuids(LGuid& appliedCategory, LGuid& appliedTheme) override {
        appliedCategory = LGuid();
        appliedTheme = LGuid();
    }
    unsigned GetThemeCategoryCount() override { return 1; }
    ILThemeCategory* GetThemeCategory(unsigned) override { return &category; }
    int GenerateDvdStructTree() override { return 0; }
    // The top page's theme area watches the theme manager and shows the chosen category.
    unsigned GetSelectedThemeCategoryIndex() override { return 0; }
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    ProjectCategory category;
};

// The movie manager of a project without movies, as the movie edit and capture pages ask it when
// they open.
class ProjectClips final : public Stubs::StubILClipKeeper {
public:
    ProjectClips(ILActionRunnerManager& runners, ILDvdStructManager& structure)
        : StubILClipKeeper(runners, structure) {}
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    int32_t GetMaxMovieFolderCount() override { return 16; }
    int32_t GetMovieFolderCount() override { return 0; }
    int MakeMovieFolder() override { return 0; }
    ILStructCutList* GetSelectedMovieFolder() override {
        throw NoSuchElementException("ProjectClips::GetSelectedMovieFolder");
    }
    int32_t GetSelectedMovieFolderIndex() override {
        throw NoSuchElementException("ProjectClips::GetSelectedMovieFolderIndex");
    }
    ILStructCutList* GetMovieTrash() override { return nullptr; }
    ILClipPreviewerManager* GetClipPreviewerManager() override { return nullptr; }
};

// The structure's modified mark, which the still page reads and restores around its entering.
class ProjectStructure final : public Stubs::StubILDvdStructManager {
public:
    void SetModified() { modified = true; }
    void ClearModified() override { modified = false; }
    bool IsModified() override { return modified; }
    bool modified = false;
};

// A still folder without stills.
class EmptyStillList final : public Stubs::StubILStructStillList {
public:
    explicit EmptyStillList(unsigned index) : m_index(index) {}
    unsigned GetListIndex() override { return m_index; }
    const LString& GetName() override { return m_name; }
    unsigned GetStillCount() override { return 0; }
    unsigned GetDisplayedStillCount() override { return 0; }
    // the node
    void Accept(ILStructVisitor&) override { throw Stubs::NotStubbed("EmptyStillList::Accept"); }
    ILStructBase* GetParent() override { return nullptr; }
    void SetSelected() override { m_selected = true; }
    void ClearSelected() override { m_selected = false; }
    bool IsSelected() override { return m_selected; }
    void SetModified() override { m_modified = true; }
    void ClearModified() override { m_modified = false; }
    bool IsModified() override { return m_modified; }
    bool IsSpareFlagSet() override { return false; }
    bool IsSameNode(const ILStructBase* other) override { return other == this; }
    uintptr_t GetNodeId() const override { return reinterpret_cast<uintptr_t>(this); }

private:
    unsigned m_index;
    LString m_name{u"Folder"};
    bool m_selected = false;
    bool m_modified = false;
};

// The still manager of a project without stills: it has no folder until one is added, and an empty
// trash.
class ProjectPhotos final : public Stubs::StubILPhotoKeeper {
public:
    ProjectPhotos(ILActionRunnerManager& runners, ProjectStructure& structure)
        : StubILPhotoKeeper(runners, structure), m_structure(structure) {}
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    void RebuildAllSlideShows() override {}
    bool GetStillListFlag() override { return false; }
    unsigned GetStillListCount() override { return static_cast<unsigned>(m_lists.size()); }
    // The structure's limits.
    unsigned GetMaxStillListCount() override { return 5; }
    unsigned GetMaxStillCount() override { return 99; }
    void SelectStillList(unsigned index) override { m_selected = index; }
    ILStructStillList* GetStillList(unsigned index) override {
        return index < m_lists.size() ? m_lists[index].get() : nullptr;
    }
    ILStructStillList* GetSelectedStillList() override { return GetStillList(m_selected); }
    unsigned GetSelectedStillListIndex() override {
        if (m_selected >= m_lists.size()) {
            throw NoSuchElementException("ProjectPhotos::GetSelectedStillListIndex");
        }
        return m_selected;
    }
    // As the core does: a new folder, selected, which marks the project modified.
    unsigned AddStillList() override {
        m_lists.push_back(std::make_unique<EmptyStillList>(static_cast<unsigned>(m_lists.size())));
        m_selected = static_cast<unsigned>(m_lists.size() - 1);
        m_structure.SetModified();
        return m_selected;
    }
    ILStructStillList* GetStillTrash() override { return &m_trash; }
    // No music.
    ILStructAudioList* GetBgmList() override { return nullptr; }
    unsigned GetBgmCount() override { return 0; }
    unsigned GetStillCount() override { return 0; }
    unsigned GetFreeStillCount() override { return m_lists.empty() ? 0 : 99; }

private:
    ProjectStructure& m_structure;
    std::vector<std::unique_ptr<EmptyStillList>> m_lists;
    unsigned m_selected = 0;
    EmptyStillList m_trash{0};
};

// The picture catalogue of a project without pictures.
class ProjectAssets final : public Stubs::StubILAssetItemManager {
public:
    void CancelConversions() override {}
};

// Every keeper of an empty project, for a fake core to hand out.
struct EmptyProject {
    Stubs::StubILActionRunnerManager runners;
    ProjectStructure structure;
    ProjectStyleKeeper themes{runners, structure};
    ProjectClips clips{runners, structure};
    ProjectPhotos photos{runners, structure};
    ProjectAssets assets;
};

} // namespace Velmora::FrameTesting
