// The scene framework: a stage built from a scene file (its item windows of kind 0 and 1, its items
// made by class name through a factory, its scenes), the scene changer, the commands items send to
// the stage and its command observers, hooks, and item modes.
//
// A scene file:
//   <Stage width="1024" height="738" scene="TopPage">
//     <Window kind="0" rect="0,0,1024,738" anchor="left,top,right,bottom" fill="#202830">
//       <Item name="Title" class="CUxItemTextBox" rect="10,10,300,30" text="Hello" font="Tahoma,12,bold"/>
//       <Scene name="TopPage">
//         <Item name="Go" class="CUxItemButton" rect="10,50,110,80" text="Next" fill="#3070c0">
//           <Mode name="On" fill="#40a040"/>
//           <Command event="LButtonUp" sender="TopPage" name="ChangeScene" text1="Next" text2="" number="0"/>
//           <Hook name="CUxHookCommandSender"/>
//         </Item>
//       </Scene>
//     </Window>
//   </Stage>
// Items of a scene are shown while it is the current scene. Anything the reader does not know (an
// element, an attribute, a class, a hook, a scene) is reported with its file and line and skipped.
#pragma once

#include "Items/Items.h"
#include "Items/XMLLoad.h"
#include "Ux/UxExport.h"

#include <memory>
#include <vector>

namespace Velmora {

class CUxStage;
class CUxItem;

// A command an item sends: the sender (its page or hook), the command's name, two texts, a number
// and the sending item.
class UX_API CUxCommand {
public:
    CUxCommand() = default;
    CUxCommand(LPCTSTR sender, LPCTSTR name, LPCTSTR text1, LPCTSTR text2, int number, CItem* item = nullptr);
    const CString& GetSender() const { return m_sender; }
    const CString& GetName() const { return m_name; }
    const CString& GetText1() const { return m_text1; }
    const CString& GetText2() const { return m_text2; }
    int GetNumber() const { return m_number; }
    CItem* GetItem() const { return m_item; }
    void SetItem(CItem* item) { m_item = item; }

private:
    CString m_sender;
    CString m_name;
    CString m_text1;
    CString m_text2;
    int m_number = 0;
    CItem* m_item = nullptr;
};

// What receives the stage's commands; an item that is one gets every command (CUxStage::OnCommand).
class UX_API CUxCommandObserver {
public:
    virtual ~CUxCommandObserver();
    virtual void OnCommand(const CUxCommand& command) = 0;
};

// The id of the notification an item gets (CItem::OnNotifyMessage) when its mode changed.
class UX_API CUxAttachModeManager {
public:
    static UINT GetMSGID_ModeChanged();
};

// The scene side of an item: its stage, its modes (the looks of the scene file's <Mode> nodes).
class UX_API CUxItem {
public:
    CUxItem();
    virtual ~CUxItem();
    CUxItem(const CUxItem&) = delete;
    CUxItem& operator=(const CUxItem&) = delete;

    virtual CItem* GetItem() = 0;
    CUxStage* GetUxStage() const { return m_stage; }
    // Switches to the mode of that name (compared ignoring case): its look is applied at once and the
    // item is told. FALSE, keeping the mode, for a name the item has no mode of.
    BOOL SetItemMode(LPCTSTR mode);
    // The current mode's name as the scene file spells it (empty before any).
    CString GetItemMode() const { return m_mode; }
    BOOL HasItemMode(LPCTSTR mode) const;
    // The scene file's class names of the item, the base's first; ExistClassName matches exactly.
    virtual void GetClassNames(std::vector<CString>& names) = 0;
    virtual BOOL ExistClassName(LPCTSTR className) = 0;

    // Used by the stage while it builds the item.
    void AttachToStage(CUxStage* stage);

private:
    struct Mode {
        CString name;
        std::vector<std::pair<CString, CString>> looks;
    };
    void ReadMode(CNodeData& node);
    void ReadCommand(CNodeData& node);
    void ReadHook(CNodeData& node);

    CUxStage* m_stage = nullptr;
    std::vector<Mode> m_modes;
    CString m_mode;
};

// A named animation picture of a stage (<AnimeDIB> of the scene file): a strip of frames side by
// side in one picture of the picture folder, each shown `interval` ms, once or over and over.
class UX_API CUxAnimeDIB {
public:
    CUxAnimeDIB(LPCTSTR name, LPCTSTR picture, int frames, int interval, BOOL loop);
    const CString& GetName() const { return m_name; }
    const CString& GetPicture() const { return m_picture; }
    int GetFrameCount() const { return m_frames; }
    int GetInterval() const { return m_interval; }
    BOOL IsLoop() const { return m_loop; }
    // Shows the animation on the item from its first frame (in place of one shown before).
    BOOL SetToItem(CItem* item) const;

private:
    CString m_name;
    CString m_picture;
    int m_frames;
    int m_interval;
    BOOL m_loop;
};

// A plain item: its fill, border and look; the base of the program's page panels.
class UX_API CUxItemPlain : public CItem, public CUxItem {
public:
    CItem* GetItem() override { return this; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
};

// A button: its look follows its state (under the pointer lighter, pressed darker, disabled grey),
// its text centred.
class UX_API CUxItemButton : public CUxItemPlain {
public:
    CUxItemButton();
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
};

// A text item of the scene.
class UX_API CUxItemTextBox : public CItemTextBox, public CUxItem {
public:
    CItem* GetItem() override { return this; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
};

// The hook that sends an item's commands: each item event bound with SetCommand sends its commands,
// in the order bound, to the item's stage (CUxStage::OnCommand) with the item as sender item.
class UX_API CUxHookCommandSender : public CItemHookModule {
public:
    CUxHookCommandSender();
    static LPCTSTR GetModuleName() { return u"CUxHookCommandSender"; }
    // The item's sender, made and attached when it has none; null for a null item.
    static CUxHookCommandSender* CreateModule(CUxItem* item);
    void SetCommand(LPCTSTR event, const CUxCommand& command);
    void SetCommand(LPCTSTR event, LPCTSTR sender, LPCTSTR name, LPCTSTR text1, LPCTSTR text2, int number);
    // The array form: binds each command of `commands` to `event`, in their order; a `text` that is not
    // empty becomes each one's first text.
    void SetCommand(LPCTSTR event, LPCTSTR text, const std::vector<CUxCommand>& commands);
    // Sends the commands bound to `event` with the item as sender item; a text that is not null takes
    // the place of the bound one.
    void SendCommands(CItem* item, LPCTSTR event, LPCTSTR text1 = nullptr, LPCTSTR text2 = nullptr);
    // An item's reference text (as list commands carry it) and back: null for a text that names no
    // item that exists now.
    static CString ItemPtr2String(CItem* item);
    static CItem* String2ItemPtr(LPCTSTR text);

    void OnItemEvent(CItem* item, LPCTSTR event, CPoint point) override;

private:
    struct Binding {
        CString event;
        CUxCommand command;
    };
    std::vector<Binding> m_bindings;
};

// Told by the scene changer of every scene change.
class UX_API CUxViewSceneChanger {
public:
    virtual ~CUxViewSceneChanger();
    // False keeps the current scene.
    virtual bool OnLeaveScene(LPCTSTR name);
    virtual void OnEnterScene(LPCTSTR name);
};

// Switches the stage's scenes by name.
class UX_API CUxSceneChanger {
public:
    explicit CUxSceneChanger(CUxStage* stage) : m_stage(stage) {}
    virtual ~CUxSceneChanger();

    // Asks the view scene changer to leave the current scene (false keeps it), hides its items, shows
    // the new scene's, makes it current and tells the view scene changer it was entered. FALSE for a
    // name that is no scene of the stage (reported) and for a refused leave.
    BOOL ChangeScene(LPCTSTR name);
    CString GetCurrentScene() const { return m_current; }
    BOOL ExistScene(LPCTSTR name) const;
    // Not owned; null removes it.
    void SetViewSceneChanger(CUxViewSceneChanger* changer) { m_view = changer; }
    CUxViewSceneChanger* GetViewSceneChanger() const { return m_view; }

    // Used by the stage while it builds the scenes.
    void AddScene(LPCTSTR name);
    void AddSceneItem(LPCTSTR name, CItem* item);

private:
    struct Scene {
        CString name;
        std::vector<CItem*> items;
    };
    Scene* Find(LPCTSTR name);
    const Scene* Find(LPCTSTR name) const;

    CUxStage* m_stage;
    std::vector<Scene> m_scenes;
    CString m_current;
    CUxViewSceneChanger* m_view = nullptr;
};

// Makes the items of a scene file by class name. Derived factories ask this one first.
class UX_API CUxClassFactory {
public:
    explicit CUxClassFactory(CUxStage* stage) : m_stage(stage) {}
    virtual ~CUxClassFactory();
    // A new item of the library's classes ("CUxItemPlain", "CUxItemButton", "CUxItemTextBox",
    // "CUxItemListView", "CUxItemTreeView", "CUxItemTreeScrollView", "CUxItemCheckBox",
    // "CUxItemComboBox", "CUxItemSlider", "CUxItemSpinBox", ignoring case), else null.
    virtual CUxItem* NewItem(LPCTSTR className);
    // The hook of that name for the item (the item's own when it carries one), else null.
    virtual CItemHookModule* CreateHook(LPCTSTR name, CUxItem* item);
    CUxStage* GetUxStage() const { return m_stage; }

private:
    CUxStage* m_stage;
};

// The stage: the item windows of a scene file in a parent window.
class UX_API CUxStage : public CXMLLoad, public CUxCommandObserver {
public:
    CUxStage();
    ~CUxStage() override;

    // Reads the scene file (`compiled` files are read as plain XML: there is no compiled form), calls
    // InstallFactories once, makes the item windows and their items, and enters the stage's first
    // scene. FALSE for a null parent, a second call, or a file that cannot be read as XML.
    BOOL Create(CWnd* parent, LPCTSTR sceneFile, LPCTSTR pictureFolder, BOOL compiled);
    void Destroy();
    // Keeps the stage the size of the parent's client area less `margins` (the parent's WM_SIZE
    // handler calls SetSize); sizes it so now.
    void SetAutoResize(BOOL autoResize, const CRect& margins);
    // Lays the item windows out for a parent client area of cx x cy.
    void SetSize(int cx, int cy);
    CItemsWnd* GetItemsWnd(int kind) const;
    // The item of that name whose class names hold `className` (any for null or empty) in the window
    // of `kind`, or with -1 anywhere in the stage (window 0, then window 1); null when none.
    CItem* SearchItem(LPCTSTR name, LPCTSTR className, int kind = -1) const;
    CUxSceneChanger* GetSceneChanger() const { return m_sceneChanger.get(); }
    CUxClassFactory* GetClassFactory() const { return m_factory.get(); }
    // The animation picture of that name (ignoring case), or null.
    const CUxAnimeDIB* GetAnimeDIB(LPCTSTR name) const;
    const CString& GetPictureFolder() const { return m_pictureFolder; }
    const CString& GetSceneFile() const { return m_sceneFile; }

    // Runs "ChangeScene" commands (text1 the scene), then gives the command to every item that is a
    // CUxCommandObserver, in tree order (window 0, then window 1).
    void OnCommand(const CUxCommand& command) override;

    // Used while building: TRUE when `name` is a scene of the file, else reported at `node`.
    BOOL CheckSceneName(CNodeData& node, const CString& name);

protected:
    // Answers the factory the stage uses (the stage owns it); called once by Create.
    virtual CUxClassFactory* InstallFactories();
    void OnXMLAttributes(CNodeData& node) override;

private:
    struct Window {
        std::unique_ptr<CItemsWnd> wnd;
        CRect rect;
        unsigned anchor = ITEMANCHOR_LEFT | ITEMANCHOR_TOP;
    };
    // Makes the item of `node` under `parent` (an item of `scene` when that is not empty).
    CUxItem* BuildItem(CNodeData& node, CItem* parent, const CString& scene);
    void ReadWindow(CNodeData& node);
    void ReadAnimeDIB(CNodeData& node);
    void ReadScene(CNodeData& node, CItem* root);
    void CollectObservers(CItem* item, std::vector<CUxCommandObserver*>& observers) const;

    CWnd* m_parent = nullptr;
    CString m_sceneFile;
    CString m_pictureFolder;
    std::unique_ptr<CUxSceneChanger> m_sceneChanger;
    std::unique_ptr<CUxClassFactory> m_factory;
    std::vector<Window> m_windows;
    std::vector<std::unique_ptr<CUxAnimeDIB>> m_animes;
    // The scene file's nodes, kept while the stage exists: items may hold nodes of it.
    std::unique_ptr<CNodeData> m_sceneRoot;
    CSize m_design{0, 0};
    CString m_firstScene;
    BOOL m_autoResize = FALSE;
    CRect m_margins;
    bool m_created = false;
};

} // namespace Velmora
