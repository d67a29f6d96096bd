// The program's stage (it owns the workflow core's facade and turns the scene file's "SceneChange"
// commands into scene changes), the item factory that makes the program's own items and page panels
// by class name, the view scene changer that enters and leaves the page panels with their scenes, and
// the small stages that host scene items inside dialogs.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Ux/Ux.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Velmora {

class CUxPagePanel;
class ILDiscFlowKeeper;

// Maps scene names (compared exactly) to page panels, which it does not own. Leaving or entering a
// scene leaves or enters its panel; the first panel registered under a name keeps it.
class RLQSHELL_API RlqUxViewSceneChanger : public CUxViewSceneChanger {
public:
    // Leaves every registered panel, in map order; the panels stay.
    ~RlqUxViewSceneChanger() override;
    bool OnLeaveScene(LPCTSTR name) override;
    void OnEnterScene(LPCTSTR name) override;
    // False (the pair not added) when the name is registered already or the panel is null.
    bool AddPanel(const CString& name, CUxPagePanel* panel);
    CUxPagePanel* FindPanel(const CString& name) const;
    // The registered scene names in map order.
    std::vector<CString> GetSceneNames() const;

private:
    struct NameOrder {
        bool operator()(const CString& a, const CString& b) const;
    };
    std::map<CString, CUxPagePanel*, NameOrder> m_panels;
};

// Makes the program's items and page panels. The library's own classes come first; then the class
// names of the program's table, compared ignoring case, in the table's order. The classes are made by
// the makers their libraries register (RegisterItemClass); a name of the table without a maker, and a
// name outside it, makes nothing. A made page panel is registered with the view scene changer.
class RLQSHELL_API CUxClassFactoryCustom : public CUxClassFactory {
public:
    using ItemMaker = std::function<CUxItem*()>;

    explicit CUxClassFactoryCustom(CUxStage* stage) : CUxClassFactory(stage) {}
    ~CUxClassFactoryCustom() override;
    CUxItem* NewItem(LPCTSTR className) override;
    CItemHookModule* CreateHook(LPCTSTR name, CUxItem* item) override;
    // False for a null panel, a stage without scene changer or view scene changer, or a scene name
    // registered already.
    bool RegisterPanel(CUxPagePanel* panel);

    // The program's 29 class names in the table's order.
    static const std::vector<const char16_t*>& GetClassTable();
    // Sets the maker of a class of the table (any case; process-wide, for every factory); false for a
    // name outside the table. An empty maker removes it.
    static bool RegisterItemClass(LPCTSTR className, ItemMaker maker);
};

// The program's stage on the main frame.
class RLQSHELL_API CUxStageCustom : public CUxStage, public CCommandUIUpdate {
public:
    using FacadeMaker = std::function<ILDiscFlowKeeper*()>;

    CUxStageCustom();
    // Leaves every page, stops the core and waits until it may finish (see SetFinishWaitLimit), then
    // releases it.
    ~CUxStageCustom() override;

    // The core's facade, made on the first call (the stage owns it).
    ILDiscFlowKeeper* GetDiscFlowKeeper();
    ILDiscFlowKeeper* PeekDiscFlowKeeper() const { return m_discFlowKeeper; }
    // The panel of the current scene, or null.
    CUxPagePanel* GetCurrentPanel() const;
    RlqUxViewSceneChanger* GetViewSceneChanger() const { return m_viewSceneChanger.get(); }
    // The text of "TitleBarProjectName" (window 1): "- <title>", or empty for an empty title.
    void SetProjectTitle(LPCTSTR title);
    bool* GetSlideShowOptionFlag() { return &m_slideShowOption; }
    void OnCommand(const CUxCommand& command) override;

    // How the facade is made (tests give their own; null: the workflow core's CreateDiscFlowKeeper).
    void SetFacadeMaker(FacadeMaker maker) { m_facadeMaker = std::move(maker); }
    // How long the teardown polls, every 100 ms, for the core to finish before it gives up, logs and
    // leaves the facade unreleased (60 s).
    void SetFinishWaitLimit(uint32_t milliseconds) { m_finishWaitMs = milliseconds; }
    // True when the teardown gave up on the core.
    static bool LastTeardownGaveUp();

    bool busy = false;
    bool autoStartMode = false;
    bool movieTabShowsCapture = true;
    bool menuTabShowsTheme = true;
    bool cameFromCapture = false;
    // The movie edit page plays the selected chapters when it arrives (the capture page sets it).
    bool playOnArrival = false;
    // The chapter list's scroll position, kept across the movie pages.
    CPoint chapterListScroll{0, 0};

protected:
    CUxClassFactory* InstallFactories() override;

private:
    void StopCore();

    std::unique_ptr<RlqUxViewSceneChanger> m_viewSceneChanger;
    ILDiscFlowKeeper* m_discFlowKeeper = nullptr;
    bool m_slideShowOption = true;
    FacadeMaker m_facadeMaker;
    uint32_t m_finishWaitMs = 60000;
};

// The stage of the trash-can and thumbnail-change dialogs: "ThumbnailViewer" commands become 1529
// and 1534 posted to the notify window.
class RLQSHELL_API CUxStageForDialogItems : public CUxStage, public CCommandUIUpdate {
public:
    void OnCommand(const CUxCommand& command) override;
    HWND notifyWindow = nullptr;

protected:
    CUxClassFactory* InstallFactories() override;
};

// The stage of the opening-movie selection dialog; its list view reads the value.
class RLQSHELL_API CUxStageForGreatMenuOpeningSelectListView : public CUxStage, public CCommandUIUpdate {
public:
    explicit CUxStageForGreatMenuOpeningSelectListView(int value) : m_value(value) {}
    int GetValue() const { return m_value; }
    HWND notifyWindow = nullptr;

protected:
    CUxClassFactory* InstallFactories() override;

private:
    int m_value;
};

// The stage of the super-chapter selection dialog; its list view reads the group size.
class RLQSHELL_API CUxStageForSuperChapterSelectListView : public CUxStage, public CCommandUIUpdate {
public:
    explicit CUxStageForSuperChapterSelectListView(int groupSize) : m_groupSize(groupSize) {}
    int GetGroupSize() const { return m_groupSize; }
    void OnCommand(const CUxCommand& command) override;
    HWND notifyWindow = nullptr;

protected:
    CUxClassFactory* InstallFactories() override;

private:
    int m_groupSize;
};

} // namespace Velmora
