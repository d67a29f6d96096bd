// The stage: reading the scene file into item windows, items and scenes; layout; item lookup; the
// base command handling; the scene changer.
#include "Ux/Ux.h"
#include "Ux/UxControls.h"

#include <algorithm>

namespace Velmora {

CUxStage::CUxStage() = default;

CUxStage::~CUxStage() {
    Destroy();
}

// The returned factory belongs to the caller: Create puts it into m_factory. If the result is
// null, Create falls back to a plain CUxClassFactory.
CUxClassFactory* CUxStage::InstallFactories() {
    return new CUxClassFactory(this);
}

// The file is walked twice: a first pass only collects scene names, then XMLLoad builds windows
// and items through the formats registered here. The result is FALSE for a null parent, a parent
// without a window, a second call, a file that does not load or a root other than Stage. m_created
// is set only once the root is accepted, so a call that failed on the file can be repeated.
BOOL CUxStage::Create(CWnd* parent, LPCTSTR sceneFile, LPCTSTR pictureFolder,
                      BOOL /*compiled: no compiled form*/) {
    if (parent == nullptr || parent->GetSafeHwnd() == HWND() || m_created) {
        return FALSE;
    }
    m_parent = parent;
    m_sceneFile = sceneFile ? sceneFile : u"";
    m_pictureFolder = pictureFolder ? pictureFolder : u"";
    std::unique_ptr<CNodeData> root = CNodeData::LoadFile(m_sceneFile);
    if (!root) {
        return FALSE;
    }
    if (!(root->GetName() == u"Stage")) {
        root->Report(u"the root element is not <Stage>");
        return FALSE;
    }
    m_created = true;
    // The scenes are known before anything is built, so that the factories find the scene changer
    // and the commands can be checked against the scene names.
    for (const auto& window : root->GetChildren()) {
        if (!(window->GetName() == u"Window")) {
            continue;
        }
        for (const auto& scene : window->GetChildren()) {
            CString name;
            if (scene->GetName() == u"Scene" && scene->GetAttributeString(u"name", name) && !name.IsEmpty()) {
                // The changer exists only when a window of the file has a named scene, so users of
                // m_sceneChanger test it for null first. Nameless scenes are passed over here and
                // reported later by ReadScene.
                if (!m_sceneChanger) {
                    m_sceneChanger = std::make_unique<CUxSceneChanger>(this);
                }
                m_sceneChanger->AddScene(name);
            }
        }
    }
    CUxClassFactory* factory = InstallFactories();
    m_factory.reset(factory != nullptr ? factory : new CUxClassFactory(this));

    CRect client;
    m_parent->GetClientRect(&client);
    // The parent's client size serves as the design size until the root's width and height replace
    // it in OnXMLAttributes. SetSize measures growth against this size.
    m_design = client.Size();
    AddAttributes({u"width", u"height", u"scene"});
    AddFormat(XMLFORMAT{u"Window",
                        [this](CNodeData& node) { ReadWindow(node); },
                        XMLNODE_ELEMENT,
                        {u"kind", u"rect", u"anchor", u"fill"}});
    AddFormat(XMLFORMAT{u"AnimeDIB",
                        [this](CNodeData& node) { ReadAnimeDIB(node); },
                        XMLNODE_VALUE,
                        {u"name", u"picture", u"frames", u"interval", u"loop"}});
    XMLLoad(root.get());
    // Items may keep nodes of the file to build from later (elements made when a page fills a list).
    m_sceneRoot = std::move(root);
    // The first scene is entered last, since ChangeScene shows the items that BuildItem
    // registered, and those exist only after XMLLoad has run.
    if (!m_firstScene.IsEmpty() && m_sceneChanger) {
        m_sceneChanger->ChangeScene(m_firstScene);
    }
    return TRUE;
}

void CUxStage::OnXMLAttributes(CNodeData& node) {
    int width = 0;
    int height = 0;
    // A zero, negative or unreadable value leaves the parent's client extent in place, for each
    // axis on its own.
    if (node.HasAttribute(u"width") && node.GetNumber(u"width", width) && width > 0) {
        m_design.cx = width;
    }
    if (node.HasAttribute(u"height") && node.GetNumber(u"height", height) && height > 0) {
        m_design.cy = height;
    }
    CString scene;
    if (node.GetAttributeString(u"scene", scene) && CheckSceneName(node, scene)) {
        m_firstScene = scene;
    }
}

void CUxStage::ReadAnimeDIB(CNodeData& node) {
    const CString name = node.GetAttributeString(u"name");
    const CString picture = node.GetAttributeString(u"picture");
    if (name.IsEmpty() || picture.IsEmpty()) {
        node.Report(u"an animation picture without a name or a picture skipped");
        return;
    }
    // Without the optional attributes the picture is one still frame with a 33 ms interval and no
    // repeat. An attribute that is present but unreadable drops the whole element instead of
    // falling back to its default.
    int frames = 1;
    int interval = 33;
    int loop = 0;
    if ((node.HasAttribute(u"frames") && !node.GetNumber(u"frames", frames)) ||
        (node.HasAttribute(u"interval") && !node.GetNumber(u"interval", interval)) ||
        (node.HasAttribute(u"loop") && !node.GetNumber(u"loop", loop))) {
        return;
    }
    if (frames < 1 || frames > 1000 || interval < 1) {
        node.Report(u"an animation picture needs 1 to 1000 frames and an interval of 1 ms or more");
        return;
    }
    if (GetAnimeDIB(name) != nullptr) {
        node.Report(CString(u"a second animation picture \"") + name + u"\" skipped");
        return;
    }
    m_animes.push_back(std::make_unique<CUxAnimeDIB>(name, picture, frames, interval, loop != 0));
}

// Names are compared without regard to case, so "Fire" and "fire" are the same picture and
// ReadAnimeDIB keeps the first. The stage stays the owner; the records are held by pointer, so a
// returned address stays valid when more are added.
const CUxAnimeDIB* CUxStage::GetAnimeDIB(LPCTSTR name) const {
    const CString wanted(name ? name : u"");
    for (const auto& anime : m_animes) {
        if (anime->GetName().CompareNoCase(wanted) == 0) {
            return anime.get();
        }
    }
    return nullptr;
}

BOOL CUxStage::CheckSceneName(CNodeData& node, const CString& name) {
    if (m_sceneChanger && m_sceneChanger->ExistScene(name)) {
        return TRUE;
    }
    node.Report(CString(u"unknown scene \"") + name + u"\" skipped");
    return FALSE;
}

void CUxStage::ReadWindow(CNodeData& node) {
    int kind = -1;
    if (!node.HasAttribute(u"kind") || !node.GetNumber(u"kind", kind) || (kind != 0 && kind != 1)) {
        node.Report(u"a window of a kind other than 0 or 1 skipped");
        return;
    }
    // GetItemsWnd looks windows up by kind, so there is at most one of each and the first in the
    // file wins.
    if (GetItemsWnd(kind) != nullptr) {
        node.Report(u"a second window of one kind skipped");
        return;
    }
    Window window;
    window.rect = CRect(0, 0, m_design.cx, m_design.cy);
    int r[4];
    if (node.HasAttribute(u"rect") && node.GetNumbers(u"rect", r, 4)) {
        window.rect = CRect(r[0], r[1], r[2], r[3]);
    }
    ReadAnchorAttribute(node, u"anchor", window.anchor);
    window.wnd = std::make_unique<CItemsWnd>();
    if (!window.wnd->Create(m_parent, kind, window.rect)) {
        node.Report(u"the window cannot be made");
        return;
    }
    window.wnd->SetPictureFolder(m_pictureFolder);
    COLORREF back = 0;
    if (ReadColourAttribute(node, u"fill", back)) {
        window.wnd->SetBackColor(back);
    }
    if (auto* update = dynamic_cast<CCommandUIUpdate*>(this)) {
        window.wnd->SetCommandUIUpdate(update);
    }
    // The root is fetched before the move, which leaves the local wnd null. The window is listed
    // before its children are read, so that GetItemsWnd and SearchItem already find it while items
    // are being built.
    CItem* root = window.wnd->GetRootItem();
    m_windows.push_back(std::move(window));
    // The window's children: items, and scenes of items.
    CXMLLoad reader;
    reader.AddAttributes({u"kind", u"rect", u"anchor", u"fill"});
    reader.AddFormat(XMLFORMAT{
        u"Item", [this, root](CNodeData& child) { BuildItem(child, root, CString()); }, XMLNODE_ELEMENT, {}});
    reader.AddFormat(XMLFORMAT{
        u"Scene", [this, root](CNodeData& child) { ReadScene(child, root); }, XMLNODE_ELEMENT, {u"name"}});
    reader.XMLLoad(&node);
}

void CUxStage::ReadScene(CNodeData& node, CItem* root) {
    const CString name = node.GetAttributeString(u"name");
    if (name.IsEmpty()) {
        node.Report(u"a scene without a name skipped");
        return;
    }
    CXMLLoad reader;
    reader.AddAttributes({u"name"});
    // Only the direct items of a scene carry its name. Items nested in them are built with an
    // empty scene name and are not registered with the changer.
    reader.AddFormat(XMLFORMAT{u"Item",
                               [this, root, name](CNodeData& child) { BuildItem(child, root, name); },
                               XMLNODE_ELEMENT,
                               {}});
    reader.XMLLoad(&node);
}

// Until Create succeeds the new item belongs to this method, which deletes it on failure;
// afterwards it is left to the item tree. It joins its parent and the stage before XMLLoad,
// because loading comes back here for nested Item elements, with this item as their parent.
CUxItem* CUxStage::BuildItem(CNodeData& node, CItem* parent, const CString& scene) {
    const CString className = node.GetAttributeString(u"class");
    if (className.IsEmpty()) {
        node.Report(u"an item without a class skipped");
        return nullptr;
    }
    CUxItem* made = m_factory->NewItem(className);
    if (made == nullptr) {
        node.Report(CString(u"unknown class \"") + className + u"\" skipped");
        return nullptr;
    }
    CItem* item = made->GetItem();
    if (item == nullptr || !item->Create(parent)) {
        node.Report(CString(u"the item of class \"") + className + u"\" cannot be placed");
        delete made;
        return nullptr;
    }
    made->AttachToStage(this);
    item->AddFormat(XMLFORMAT{
        u"Item", [this, item](CNodeData& child) { BuildItem(child, item, CString()); }, XMLNODE_ELEMENT, {}});
    item->XMLLoad(&node);
    // An item of a scene shows while its scene is the current one (none while the stage is built).
    if (!scene.IsEmpty() && m_sceneChanger) {
        m_sceneChanger->AddSceneItem(scene, item);
        item->SetVisible(FALSE);
    }
    return made;
}

// The windows go first because their items may still hold nodes of m_sceneRoot; the file tree may
// be released only after them.
void CUxStage::Destroy() {
    m_windows.clear();
    m_sceneRoot.reset();
    m_sceneChanger.reset();
    m_factory.reset();
}

void CUxStage::SetAutoResize(BOOL autoResize, const CRect& margins) {
    m_autoResize = autoResize;
    m_margins = margins;
    if (autoResize && m_parent != nullptr && m_parent->GetSafeHwnd() != HWND()) {
        CRect client;
        m_parent->GetClientRect(&client);
        SetSize(client.Width(), client.Height());
    }
}

// Each window is placed from its rect in the file, not from its present one, so repeated sizing
// does not add up. With a design width of 800 and cx 1000, dx is 200: a window at 700 to 790
// anchored right only moves to 900 to 990, while one at 10 to 790 anchored left and right
// stretches to 10 to 990. With auto resize on, the margins come off first and their left and top
// shift the result.
void CUxStage::SetSize(int cx, int cy) {
    CRect area(0, 0, cx, cy);
    if (m_autoResize) {
        area = CRect(m_margins.left, m_margins.top, cx - m_margins.right, cy - m_margins.bottom);
    }
    const int dx = area.Width() - m_design.cx;
    const int dy = area.Height() - m_design.cy;
    for (Window& window : m_windows) {
        CRect r = window.rect;
        if ((window.anchor & ITEMANCHOR_RIGHT) != 0) {
            r.right += dx;
            if ((window.anchor & ITEMANCHOR_LEFT) == 0) {
                r.left += dx;
            }
        }
        if ((window.anchor & ITEMANCHOR_BOTTOM) != 0) {
            r.bottom += dy;
            if ((window.anchor & ITEMANCHOR_TOP) == 0) {
                r.top += dy;
            }
        }
        r.OffsetRect(area.left, area.top);
        // A stage much smaller than the design could push right past left; the rect is then made
        // empty, so left 60 and right 40 become 60 and 60.
        if (r.right < r.left) {
            r.right = r.left;
        }
        if (r.bottom < r.top) {
            r.bottom = r.top;
        }
        window.wnd->MoveWindow(r, TRUE);
    }
}

CItemsWnd* CUxStage::GetItemsWnd(int kind) const {
    for (const Window& window : m_windows) {
        if (window.wnd->GetKind() == kind) {
            return window.wnd.get();
        }
    }
    return nullptr;
}

// A kind of -1 searches both windows, kind 0 before kind 1, so a match in the first hides one of
// the same name in the second.
CItem* CUxStage::SearchItem(LPCTSTR name, LPCTSTR className, int kind) const {
    for (int each = 0; each <= 1; ++each) {
        if (kind != -1 && kind != each) {
            continue;
        }
        if (CItemsWnd* window = GetItemsWnd(each)) {
            if (CItem* found = window->GetRootItem()->SearchChildCItem(name, className, TRUE)) {
                return found;
            }
        }
    }
    return nullptr;
}

void CUxStage::CollectObservers(CItem* item, std::vector<CUxCommandObserver*>& observers) const {
    if (auto* observer = dynamic_cast<CUxCommandObserver*>(item)) {
        observers.push_back(observer);
    }
    for (int i = 0; i < item->GetChildCount(); ++i) {
        CollectObservers(item->GetChild(i), observers);
    }
}

// A scene change is carried out before the observers are told, and they hear the command even if
// the change was refused. The observers are gathered from both windows before the first call, so
// the item tree is not being walked while handlers alter it.
void CUxStage::OnCommand(const CUxCommand& command) {
    if (command.GetName().CompareNoCase(u"ChangeScene") == 0 && m_sceneChanger) {
        m_sceneChanger->ChangeScene(command.GetText1());
    }
    std::vector<CUxCommandObserver*> observers;
    for (int kind = 0; kind <= 1; ++kind) {
        if (CItemsWnd* window = GetItemsWnd(kind)) {
            CollectObservers(window->GetRootItem(), observers);
        }
    }
    for (CUxCommandObserver* observer : observers) {
        // An observer may end others while it handles the command.
        auto* item = dynamic_cast<CItem*>(observer);
        if (item == nullptr || CItem::IsLiveItem(item)) {
            observer->OnCommand(command);
        }
    }
}

CUxSceneChanger::~CUxSceneChanger() = default;

CUxSceneChanger::Scene* CUxSceneChanger::Find(LPCTSTR name) {
    const CString wanted(name ? name : u"");
    for (Scene& scene : m_scenes) {
        if (scene.name.CompareNoCase(wanted) == 0) {
            return &scene;
        }
    }
    return nullptr;
}

const CUxSceneChanger::Scene* CUxSceneChanger::Find(LPCTSTR name) const {
    // The cast picks the non-const overload, which changes nothing; without it this method would
    // call itself without end.
    return const_cast<CUxSceneChanger*>(this)->Find(name);
}

BOOL CUxSceneChanger::ExistScene(LPCTSTR name) const {
    return Find(name) != nullptr;
}

void CUxSceneChanger::AddScene(LPCTSTR name) {
    if (Find(name) == nullptr) {
        m_scenes.push_back(Scene{CString(name), {}});
    }
}

// The scene keeps a plain pointer and does not own the item, which is why ChangeScene asks
// IsLiveItem before touching one.
void CUxSceneChanger::AddSceneItem(LPCTSTR name, CItem* item) {
    if (Scene* scene = Find(name)) {
        scene->items.push_back(item);
    }
}

// The change is refused for an unknown name, or when the view's OnLeaveScene returns FALSE; in
// both cases the current scene stays shown.
BOOL CUxSceneChanger::ChangeScene(LPCTSTR name) {
    Scene* next = Find(name);
    if (next == nullptr) {
        ReportSceneProblem(m_stage != nullptr ? m_stage->GetSceneFile() : CString(), 0,
                           CString(u"unknown scene \"") + (name ? name : u"") + u"\" not entered");
        return FALSE;
    }
    if (m_view != nullptr && !m_view->OnLeaveScene(m_current)) {
        return FALSE;
    }
    const CString entered = next->name;
    // Before the first change m_current names no scene and nothing is hidden. Hiding comes before
    // showing, so entering the current scene again leaves its items visible.
    if (Scene* current = Find(m_current)) {
        for (CItem* item : current->items) {
            if (CItem::IsLiveItem(item)) {
                item->SetVisible(FALSE);
            }
        }
    }
    // The leave may have changed the scenes: find the new one again.
    if (Scene* shown = Find(entered)) {
        for (CItem* item : shown->items) {
            if (CItem::IsLiveItem(item)) {
                item->SetVisible(TRUE);
            }
        }
    }
    // The current name is updated before OnEnterScene, so a view that asks the changer there is
    // dealing with the new scene.
    m_current = entered;
    if (m_view != nullptr) {
        m_view->OnEnterScene(m_current);
    }
    return TRUE;
}

} // namespace Velmora
