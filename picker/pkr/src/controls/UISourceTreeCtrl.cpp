/*
 * Builds the rows of three source trees (camera folders, media servers, recorders) and keeps them
 * in step with the contents manager. Populate sets the colours and, in the server and video trees,
 * adds the banner rows; OnContentsChanged then compares the listed child URLs with the rows,
 * deletes, renames and appends, and answers whether rows came or went. The shared base holds the
 * searches, the cached styles and the row insertion, and reports a selection by storing its URL
 * and posting a message to the parent window. Server and video changes are dropped until Populate
 * has made their group rows.
 */
#include "controls/UISourceTreeCtrl.h"

#include "controls/PKRColorScheme.h"
#include "controls/UIMessageDlg.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include "CommonControls/Dialogs.h"
#include "Resources/ResourceModule.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cstdio>

namespace Velmora {

IMPLEMENT_DYNAMIC(UITreeCtrlPeripheral, CScrollWnd)
IMPLEMENT_DYNAMIC(UITreeCtrlServer, CScrollWnd)
IMPLEMENT_DYNAMIC(UITreeCtrlVideo, CScrollWnd)

namespace {

constexpr UINT kSourceTextFormat = 36;
constexpr COLORREF kSourceTransparent = 255;
constexpr int32_t kServerTypeProperty = static_cast<int32_t>(0x8F000FA5u);
constexpr int32_t kDisabledProperty = static_cast<int32_t>(0x8F000FA6u);
// Each picture and text rectangle lies inside its row: a 16 by 16 picture at y 3 to 19 in a row 22
// high, with text starting 6 pixels to its right.
const RECT kItemImage{0, 3, 16, 19};
const RECT kItemText{22, 3, 185, 19};
const RECT kItemRow{0, 0, 185, 22};
const RECT kBannerImage{0, 0, 180, 26};
const RECT kBannerText{60, 3, 175, 21};
const RECT kBannerRow{0, 0, 180, 26};

COLORREF SourceColour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

std::u16string SourceLoadString(UINT id) {
    CString text;
    text.LoadString(id);
    return text.GetString();
}

bool SourceContains(const std::u16string& text, const char16_t* part) {
    return text.find(part) != std::u16string::npos;
}

// URLs are matched without regard to case, as in ChildOfUrl, so a row and a listed child that
// differ only in case count as the same.
bool SourceListed(const std::list<std::u16string>& urls, const std::u16string& url) {
    return std::any_of(urls.begin(), urls.end(),
                       [&url](const std::u16string& each) { return PKREqualNoCase(each, url); });
}

// A URL whose property set cannot be read counts as not disabled.
bool SourceFlagOf(const char16_t* url) {
    PKRPropertySet set;
    return PKRContentsManager::GetInstance()->GetPropertySet(&set, url) && set.GetBool(kDisabledProperty);
}

} // namespace

// ---- UISourceTreeCtrl ----

UISourceTreeCtrl::UISourceTreeCtrl() : UITreeCtrl(false, true) {}

LRESULT UISourceTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = UITreeCtrl::WindowProc(message, wParam, lParam);
        if (result != -1) {
            // The base has to finish creating the window first; a result of -1 means that creation
            // failed and there is nothing to lay out.
            SetLayoutMode(1);
        }
        return result;
    }
    case WM_CONTEXTMENU:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // No menu on the source trees.
        return 0;
    default:
        break;
    }
    return UITreeCtrl::WindowProc(message, wParam, lParam);
}

bool UISourceTreeCtrl::IsNodeKind(UITreeNode* node, int kind) {
    // PKR_TVI_ROOT is a marker and not a node, so it is swapped for the real root before anything
    // is read through it. A null node has no kind and answers false.
    UITreeNode* resolved = node == PKR_TVI_ROOT ? GetRootNode() : node;
    return resolved && resolved->GetKind() == kind;
}

void UISourceTreeCtrl::Populate(int) {
    SetBackColor(SourceColour(u"CR_TREE_BACK"));
    SetSelectedBackColor(SourceColour(u"CR_TREE_SELECT_BK"));
    SetHighlightBackColor(SourceColour(u"CR_TREE_BACK"));
    SetInsertMarkColor(SourceColour(u"CR_TREE_INSERTMARK"));
    SetMaxDepth(0);
    // With this kind registered, CanInsertAt also consults CanInsertUnder. Repeated calls, as from
    // Reset, add no second entry.
    AddKind(kDevice);
}

int UISourceTreeCtrl::Reset() {
    DeleteAllNodes();
    Populate(0);
    return 1;
}

void UISourceTreeCtrl::ReleaseNodeObject(UITreeNode* node) {
    if (node && node->GetObject()) {
        // The trees here attach nothing; an object an owner attached is its own to release.
        node->SetObject(nullptr);
    }
}

// Walks the node and all its descendants, clearing their object pointers. It runs before the base
// deletes the nodes, because afterwards there is nothing left to walk.
void UISourceTreeCtrl::ReleaseSubtreeObjects(UITreeNode* node) {
    if (!node) {
        return;
    }
    ReleaseNodeObject(node);
    for (auto& child : node->m_children) {
        ReleaseSubtreeObjects(child.get());
    }
}

bool UISourceTreeCtrl::IsDeviceNode(UITreeNode* node) {
    return IsNodeKind(node, kDevice);
}

std::u16string UISourceTreeCtrl::GetCurrentUrl() {
    return m_currentUrl;
}

void UISourceTreeCtrl::AddKind(int kind) {
    if (!HasKind(kind)) {
        m_kinds.push_back(kind);
    }
}

bool UISourceTreeCtrl::HasKind(int kind) {
    return std::find(m_kinds.begin(), m_kinds.end(), kind) != m_kinds.end();
}

// Accepts every place; it is the extra check that CanInsertAt makes once the base rules have
// passed.
bool UISourceTreeCtrl::CanInsertUnder(int, UITreeNode*, UITreeNode*) {
    return true;
}

bool UISourceTreeCtrl::CanInsertAt(int levels, UITreeNode* parent, UITreeNode* position) {
    if (!UITreeCtrl::CanInsertAt(levels, parent, position)) {
        return false;
    }
    return !HasKind(kDevice) || CanInsertUnder(levels, parent, position);
}

bool UISourceTreeCtrl::CanDropAt(DWORD keyState, int x, int y) {
    // Depth 1 stays under the root, depth 2 never goes to the top level.
    UITreeNode* source = GetPressedNode();
    int zone = 0;
    UITreeNode* target = HitTest(x, y, &zone, nullptr);
    if (source && target) {
        const int depth = UITreeDepth(source);
        // Zone 2 drops into the target, any other zone beside it, so the new parent is the target
        // or the target's parent. A top-level row dropped into another row would get that row as
        // parent instead of the root, and is refused.
        const UITreeNode* newParent = zone == 2 ? target : target->m_parent;
        if ((depth == 1 && newParent != GetRootNode()) || (depth == 2 && newParent == GetRootNode())) {
            return false;
        }
    }
    return UITreeCtrl::CanDropAt(keyState, x, y);
}

bool UISourceTreeCtrl::DeleteAllNodes() {
    ReleaseSubtreeObjects(GetRootNode());
    return UITreeCtrl::DeleteAllNodes();
}

bool UISourceTreeCtrl::DeleteNode(UITreeNode* node, bool redraw) {
    // The root marker must not be walked as a node; the base gets it unchanged.
    if (node && node != PKR_TVI_ROOT) {
        ReleaseSubtreeObjects(node);
    }
    return UITreeCtrl::DeleteNode(node, redraw);
}

int UISourceTreeCtrl::OnSelChanged(const char16_t*, UITreeNode* node) {
    if (node) {
        m_currentUrl = node->GetUrl();
        if (CWnd* parent = GetParent()) {
            // Posted rather than sent, so the parent reacts after the selection change has
            // finished. The message carries only the window handle, and the URL is read from
            // m_currentUrl later: after two quick selections both messages find the second URL. A
            // null node posts nothing and leaves the old URL in place.
            parent->PostMessage(kUrlChangedMessage, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
        }
    }
    return 0;
}

bool UISourceTreeCtrl::SelectByUrl(const char16_t* url) {
    const std::u16string wanted = url ? url : u"";
    for (UITreeNode* node = GetFirstTopNode(); node;) {
        if (PKREqualNoCase(node->GetUrl(), wanted)) {
            Select(node, false);
            const int kind = node->GetKind();
            // Only servers and their folders leave a current URL here; selecting a row of another
            // kind clears it.
            m_currentUrl = (kind == kServer || kind == kServerFolder) ? node->GetUrl() : std::u16string();
            return true;
        }
        // Pre-order over every node, shown or not.
        if (!node->m_children.empty()) {
            node = node->m_children.front().get();
            continue;
        }
        // At the end of a branch, climbs until an ancestor has a next sibling. Reaching the top
        // level without one sets node to null, which ends the search.
        while (node && !UITreeNextSibling(node)) {
            node = node->m_parent && node->m_parent != GetRootNode() ? node->m_parent : nullptr;
        }
        node = node ? UITreeNextSibling(node) : nullptr;
    }
    return false;
}

// Searches in pre-order for an exact, case-sensitive match, unlike SelectByUrl. With a start node,
// only nodes after it count: its own URL is not tested, but its descendants are. A start that is
// not in the tree finds nothing.
UITreeNode* UISourceTreeCtrl::FindNodeByUrl(const char16_t* url, UITreeNode* start) {
    const std::u16string wanted = url ? url : u"";
    bool started = start == PKR_TVI_ROOT || start == nullptr;
    std::vector<UITreeNode*> stack;
    // Children are pushed last to first, so that the first child is popped first and the order
    // stays that of the rows.
    for (auto it = GetRootNode()->m_children.rbegin(); it != GetRootNode()->m_children.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        UITreeNode* node = stack.back();
        stack.pop_back();
        if (started && node->GetUrl() == wanted) {
            return node;
        }
        // Set after the comparison above, which is what keeps the start node itself out of the
        // result.
        if (node == start) {
            started = true;
        }
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    return nullptr;
}

UITreeNode* UISourceTreeCtrl::FirstTopNodeOfKind(int kind) {
    for (UITreeNode* node = GetFirstTopNode(); node; node = UITreeNextSibling(node)) {
        if (node->GetKind() == kind) {
            return node;
        }
    }
    return nullptr;
}

// Looks through the descendants of the first server group, at any depth and without regard to
// case. The group row itself is not a candidate, which is why OnContentsChanged looks it up by
// kind.
UITreeNode* UISourceTreeCtrl::FindNodeUnderServerGroup(const char16_t* url) {
    UITreeNode* group = FirstTopNodeOfKind(kServerGroup);
    if (!group) {
        return nullptr;
    }
    const std::u16string wanted = url ? url : u"";
    std::vector<UITreeNode*> stack;
    for (auto it = group->m_children.rbegin(); it != group->m_children.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        UITreeNode* node = stack.back();
        stack.pop_back();
        if (PKREqualNoCase(node->GetUrl(), wanted)) {
            return node;
        }
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    return nullptr;
}

// Counts what lies below the first recorder group; without such a group the answer is 0.
int UISourceTreeCtrl::CountNodesUnderFirstMatch() {
    UITreeNode* group = FirstTopNodeOfKind(kRecorderGroup);
    return group ? UITreeDescendantCount(group) : 0;
}

int UISourceTreeCtrl::FolderStyle() {
    // A negative index means that the style has not been made yet. It is added on first use and
    // shared by all later rows, so repeated insertions do not add the same style again.
    if (m_folderStyle < 0) {
        m_folderStyle =
            AddStyleFromResources(166, 165, kItemImage, kItemText, kSourceTextFormat, kSourceTransparent);
    }
    return m_folderStyle;
}

// Property -3 fills the name and -2 the class code. Both must be readable, or callers skip the
// child; on false, `name` may already have been written.
bool UISourceTreeCtrl::ReadNameAndClass(const char16_t* url, std::u16string* name,
                                        std::u16string* classCode) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    return manager->GetProperty(name, -3, url) && manager->GetProperty(classCode, -2, url);
}

bool UISourceTreeCtrl::IsContainerClass(const std::u16string& classCode) {
    return PKRIsFolderClassCode(classCode.c_str()) || PKRIsClassCodeEnding4(classCode.c_str());
}

// Looks at direct children only. The OnContentsChanged methods use it to avoid a second row for a
// URL already shown. It reads through `parent`, so it needs a real node such as GetRootNode(), not
// the PKR_TVI_ROOT marker.
UITreeNode* UISourceTreeCtrl::ChildOfUrl(UITreeNode* parent, const std::u16string& url) {
    for (auto& child : parent->m_children) {
        if (PKREqualNoCase(child->GetUrl(), url)) {
            return child.get();
        }
    }
    return nullptr;
}

UITreeNode* UISourceTreeCtrl::InsertItemRow(const std::u16string& name, const std::u16string& url, int kind,
                                            int style, const RECT& row, UITreeNode* parent,
                                            UITreeNode* position) {
    // Two background colours fill four slots, with the selection colour in the first and last; all
    // four text slots are black.
    const COLORREF selected = SourceColour(u"CR_TREE_SELECT_BK");
    const COLORREF back = SourceColour(u"CR_TREE_BACK");
    const COLORREF black = SourceColour(u"CR_BASIC_BLACK");
    return InsertNodeColors8(name.c_str(), url.c_str(), kind, nullptr, style, row, selected, back, back,
                             selected, black, black, black, black, parent, position, true);
}

// Repeats one background and one text colour through all the slots, so banners and separators keep
// the same colours in every state.
UITreeNode* UISourceTreeCtrl::InsertPlainRow(const char16_t* name, const char16_t* url, int kind, int style,
                                             const RECT& row, UITreeNode* parent, UITreeNode* position,
                                             COLORREF colour, COLORREF text) {
    return InsertNodeColors8(name, url, kind, nullptr, style, row, colour, colour, colour, colour, text, text,
                             text, text, parent, position, true);
}

// ---- UITreeCtrlPeripheral ----

int UITreeCtrlPeripheral::DeviceStyle() {
    if (m_deviceStyle < 0) {
        m_deviceStyle = AddStyleFromResources(168, 0, RECT{10, 3, 26, 19}, RECT{32, 3, 175, 19},
                                              kSourceTextFormat, static_cast<COLORREF>(-1));
    }
    return m_deviceStyle;
}

// Adds no rows: the camera folders come later, with the change notice for the top of the camera
// source.
void UITreeCtrlPeripheral::Populate(int argument) {
    UISourceTreeCtrl::Populate(argument);
}

bool UITreeCtrlPeripheral::CanDragNode(UITreeNode* node) {
    // Only the null test must come first. Group, server, folder and separator rows stay put; every
    // other kind may be dragged.
    return node && node->GetKind() != kServerGroup && node->GetKind() != kServer &&
           node->GetKind() != kServerFolder && node->GetKind() != kSeparator;
}

bool UITreeCtrlPeripheral::OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                                             const PKRNotification& change) {
    const std::u16string about = url ? url : u"";
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    if (about != u"dcf:///") {
        // A notice about anything below the top can only rename: it needs code 3 and no URLs of
        // its own, and just the first top-level row with that URL is touched. False is returned
        // even then, since no row came or went.
        if (change.code != 3 || !change.urls.empty()) {
            return false;
        }
        for (UITreeNode* node = GetFirstTopNode(); node; node = UITreeNextSibling(node)) {
            std::u16string name;
            if (PKREqualNoCase(node->GetUrl(), about) && manager->GetProperty(&name, -3, about.c_str())) {
                SetNodeText(node, name.c_str());
                break;
            }
        }
        return false;
    }
    bool changed = false;
    for (UITreeNode* node = GetFirstTopNode(); node;) {
        // The sibling is fetched before the deletion, because the node cannot be asked for it
        // afterwards.
        UITreeNode* next = UITreeNextSibling(node);
        if (!SourceListed(children, node->GetUrl())) {
            DeleteNode(node, true);
            changed = true;
        }
        node = next;
    }
    // Only folders that have no row yet are added, so a repeated notice changes nothing. With rows
    // A and B and the list B, C, the loop above deletes A and this one appends C.
    for (const std::u16string& child : children) {
        std::u16string name;
        std::u16string classCode;
        if (!ReadNameAndClass(child.c_str(), &name, &classCode) || !PKRIsFolderClassCode(classCode.c_str()) ||
            ChildOfUrl(GetRootNode(), child)) {
            continue;
        }
        InsertItemRow(name, child, kCameraFolder, DeviceStyle(), RECT{0, 0, 180, 22}, PKR_TVI_ROOT,
                      PKR_TVI_LAST);
        changed = true;
    }
    return changed;
}

// ---- UITreeCtrlServer ----

int UITreeCtrlServer::GroupStyle() {
    if (m_groupStyle < 0) {
        m_groupStyle =
            AddStyleFromResources(190, 0, kBannerImage, kBannerText, kSourceTextFormat, kSourceTransparent);
    }
    return m_groupStyle;
}

int UITreeCtrlServer::ServerStyle(int type) {
    // Types 1 to 3 have their own picture; 0, 4 and any type above 4 take the type-0 one.
    const int index = (type >= 1 && type <= 3) ? type : 0;
    // Indexed by the reduced type: type 2 takes 163, while type 7 falls back to index 0 and takes
    // 160.
    static constexpr UINT kBitmaps[4] = {160, 162, 163, 164};
    if (m_serverStyles[index] < 0) {
        m_serverStyles[index] = AddStyleFromResources(kBitmaps[index], 0, kItemImage, kItemText,
                                                      kSourceTextFormat, kSourceTransparent);
    }
    return m_serverStyles[index];
}

bool UITreeCtrlServer::CanDragNode(UITreeNode* node) {
    return node && node->GetKind() != kServerGroup && node->GetKind() != kServer &&
           node->GetKind() != kServerFolder && node->GetKind() != kSeparator;
}

void UITreeCtrlServer::Populate(int argument) {
    UISourceTreeCtrl::Populate(argument);
    std::list<std::u16string> tops;
    PKRContentsManager::GetInstance()->GetChildren(&tops, u"", false);
    UITreeNode* previous = nullptr;
    const COLORREF back = SourceColour(u"CR_TREE_BACK");
    const COLORREF black = SourceColour(u"CR_BASIC_BLACK");
    // Adds only the banner for each matching source; the servers below it arrive through
    // OnContentsChanged. Passing the last row as the position keeps the banners in the manager's
    // order.
    for (const std::u16string& top : tops) {
        if (!SourceContains(top, u"qs")) {
            continue;
        }
        previous = InsertPlainRow(SourceLoadString(10014).c_str(), top.c_str(), kServerGroup, GroupStyle(),
                                  kBannerRow, PKR_TVI_ROOT, previous ? previous : PKR_TVI_FIRST, back, black);
    }
}

bool UITreeCtrlServer::OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                                         const PKRNotification&) {
    if (PKRGetSourceKind(url) != PKRSourceKindMediaServer) {
        return false;
    }
    const std::u16string about = url;
    const bool servers = PKREqualNoCase(about, u"qs://");
    // A notice about the source itself lists servers, which go under the group; any other URL
    // lists the folders of a row that must already exist below the group. The same flag later
    // picks the kind and style of new rows.
    UITreeNode* parent = servers ? FirstTopNodeOfKind(kServerGroup) : FindNodeUnderServerGroup(url);
    if (!parent) {
        return false;
    }
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    bool changed = false;
    // The index advances only when a row stays, because a deletion moves the next row into the
    // same place.
    for (size_t i = 0; i < parent->m_children.size();) {
        UITreeNode* row = parent->m_children[i].get();
        std::u16string name;
        // A row stays only if it is still listed and its name can be read. A new name is written
        // only when it differs, and does not count as a change for the return value.
        if (SourceListed(children, row->GetUrl()) && manager->GetProperty(&name, -3, row->GetUrl().c_str())) {
            if (name != GetNodeName(row)) {
                SetNodeText(row, name.c_str());
            }
            ++i;
            continue;
        }
        UITreeNode* selected = GetSelectedNode();
        const bool holdsSelection = selected && UITreeIsAncestorOrSelf(row, selected);
        if (about == u"qs://" && holdsSelection) {
            // A server the user is in went away: the user is told before its row goes.
            CString format;
            format.LoadString(10016);
            std::u16string text = format.GetString();
            // The name is put in by plain replacement, so a percent sign in it has no effect. A
            // text without the placeholder is shown as it is.
            const size_t at = text.find(u"%s");
            if (at != std::u16string::npos) {
                text.replace(at, 2, GetNodeName(row));
            }
            UIMessageDlg box(text.c_str(), 0x30, 0);
            box.SetTitle(manager->GetMessageTitle().c_str());
            box.DoModal();
        }
        if (holdsSelection) {
            // Straight to the parent row: the deletion's own rule would choose a neighbour first and
            // have the selection window list it on the way.
            Select(nullptr, false);
        }
        DeleteNode(row, true);
        changed = true;
        if (holdsSelection) {
            // Done after the deletion and only if the selection was inside the removed row, so a
            // user working elsewhere in the tree is not moved.
            Select(parent, true);
        }
    }
    for (const std::u16string& child : children) {
        std::u16string name;
        std::u16string classCode;
        if (!ReadNameAndClass(child.c_str(), &name, &classCode) || !PKRIsFolderClassCode(classCode.c_str()) ||
            ChildOfUrl(parent, child)) {
            continue;
        }
        // Folders keep this style. A server takes the picture of its type, or the folder picture
        // when its properties cannot be read.
        int style = FolderStyle();
        if (servers) {
            PKRPropertySet set;
            if (manager->GetPropertySet(&set, child.c_str())) {
                style = ServerStyle(set.GetInt(kServerTypeProperty));
            }
        }
        UITreeNode* row = InsertItemRow(name, child, servers ? kServer : kServerFolder, style, kItemRow,
                                        parent, PKR_TVI_LAST);
        if (row && SourceFlagOf(child.c_str())) {
            row->SetDisabled(true);
        }
        Expand(parent, 2);
        changed = true;
    }
    return changed;
}

// May put a notice before the selection of the server banner. It appears only if the manager still
// wants it, it was not already accepted in this tree, the dialog template exists and one of the
// masked source bits is set: sources of 0x4 pass the mask, 0x1 does not.
int UITreeCtrlServer::OnSelChanged(const char16_t* name, UITreeNode* node) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    const uint32_t sources = manager->GetSourceDatabase();
    const bool hasTemplate =
        FindResourceW(AfxGetResourceHandle(), MAKEINTRESOURCEW(UIPIMDialog::kTemplate), RT_DIALOG) != nullptr;
    if (node && node->GetUrl() == u"qs://" && manager->GetShowWyraMediaPIMWindow() != 0 &&
        m_noticeShown == 0 && hasTemplate && (sources & 0xA000000Cu) != 0) {
        // Set before the dialog opens, so a selection change arriving while it is up does not open
        // a second one. It stays set after acceptance.
        m_noticeShown = 1;
        UIPIMDialog notice((sources & 0x4u) != 0 && manager->GetICFActionOfNetDevHub() != 0, this);
        if (notice.DoModal() == IDCANCEL) {
            // Cancelling drops the selection and returns before the base call, so no URL is stored
            // and no message posted. Clearing the flag lets the notice appear again next time.
            Select(nullptr, false);
            m_noticeShown = 0;
            return 0;
        }
        // A ticked box gives 0, which stops the notice from being asked for next time.
        manager->SetShowWyraMediaPIMDialogNext(notice.GetCheckResult() ? 0 : 1);
    }
    return UISourceTreeCtrl::OnSelChanged(name, node);
}

// ---- UITreeCtrlVideo ----

int UITreeCtrlVideo::Style(int which) {
    if (m_styles[which] >= 0) {
        return m_styles[which];
    }
    switch (which) {
    case 0:
        m_styles[0] =
            AddStyleFromResources(194, 0, kBannerImage, kBannerText, kSourceTextFormat, kSourceTransparent);
        break;
    case 1:
        m_styles[1] =
            AddStyleFromResources(195, 0, kBannerImage, kBannerText, kSourceTextFormat, kSourceTransparent);
        break;
    case 2:
        m_styles[2] =
            AddStyleFromResources(193, 0, kBannerImage, kBannerText, kSourceTextFormat, kSourceTransparent);
        break;
    case 3:
        // The separator has neither picture nor text, only a row one pixel high that shows its
        // background colour.
        m_styles[3] = AddStyleFromFiles(nullptr, nullptr, RECT{0, 0, 180, 1}, RECT{0, 0, 175, 1},
                                        kSourceTextFormat, static_cast<COLORREF>(-1));
        break;
    case 4:
        m_styles[4] = AddStyleFromResources(196, 0, RECT{10, 3, 26, 19}, RECT{32, 3, 175, 19},
                                            kSourceTextFormat, static_cast<COLORREF>(-1));
        break;
    default:
        m_styles[5] = AddStyleFromResources(166, 165, RECT{10, 3, 26, 19}, RECT{32, 3, 175, 19},
                                            kSourceTextFormat, static_cast<COLORREF>(-1));
        break;
    }
    return m_styles[which];
}

void UITreeCtrlVideo::AddGroup(int kind, UINT title, int style, const std::u16string& url,
                               UITreeNode*& previous) {
    const COLORREF back = SourceColour(u"CR_TREE_BACK");
    const COLORREF black = SourceColour(u"CR_BASIC_BLACK");
    // A separator goes between groups, not before the first: two groups give banner, separator,
    // banner. `previous` moves on to the separator and then to the new banner, so the caller's
    // next group lands below both.
    if (previous) {
        const COLORREF line = SourceColour(u"CR_TREE_SEPARATORITEM");
        previous = InsertPlainRow(nullptr, nullptr, kSeparator, Style(3), RECT{0, 0, 180, 1}, PKR_TVI_ROOT,
                                  previous, line, line);
    }
    previous = InsertPlainRow(SourceLoadString(title).c_str(), url.c_str(), kind, style, kBannerRow,
                              PKR_TVI_ROOT, previous ? previous : PKR_TVI_FIRST, back, black);
}

void UITreeCtrlVideo::Populate(int argument) {
    UISourceTreeCtrl::Populate(argument);
    std::list<std::u16string> tops;
    PKRContentsManager::GetInstance()->GetChildren(&tops, u"", false);
    UITreeNode* previous = nullptr;
    // The three tests are independent of each other, and the order of the banners follows the
    // manager's list, not the order of the tests.
    for (const std::u16string& top : tops) {
        if (SourceContains(top, u"hb")) {
            AddGroup(kRecorderGroup, 10015, Style(0), top, previous);
        }
        if (SourceContains(top, u"mcertv")) {
            AddGroup(kMediaCenterGroup, 10024, Style(1), top, previous);
        }
        if (SourceContains(top, u"nvrc")) {
            AddGroup(kNetworkRecorderGroup, 50001, Style(2), top, previous);
        }
    }
}

bool UITreeCtrlVideo::OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                                        const PKRNotification& change) {
    UITreeNode* parent = nullptr;
    int itemKind = 0;
    switch (PKRGetSourceKind(url)) {
    case PKRSourceKindRecorder:
        // Recorder notices go under the row with exactly this URL, which may be deeper than the
        // group. The other two sources put everything directly under their group row.
        parent = FindNodeByUrl(url, PKR_TVI_ROOT);
        itemKind = kRecorderItem;
        break;
    case PKRSourceKindMediaCenter:
        parent = FirstTopNodeOfKind(kMediaCenterGroup);
        itemKind = kMediaCenterItem;
        break;
    case PKRSourceKindNetworkRecorder:
        parent = FirstTopNodeOfKind(kNetworkRecorderGroup);
        itemKind = kNetworkRecorderItem;
        break;
    default:
        return false;
    }
    if (!parent) {
        return false;
    }
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    bool changed = false;
    // A child whose class code cannot be read counts as no container.
    const auto isContainer = [](const std::u16string& child) {
        std::u16string classCode;
        return PKRContentsManager::GetInstance()->GetProperty(&classCode, -2, child.c_str()) &&
               IsContainerClass(classCode);
    };
    // Code 2 removes rows, code 3 renames them, and new containers are added below whatever the
    // code.
    if (change.code == 2) {
        // One listed item that is no container keeps every row.
        const bool keepAll = std::any_of(children.begin(), children.end(),
                                         [&](const std::u16string& child) { return !isContainer(child); });
        // With rows A and B, a list of folder A and one plain item keeps B, while a list of A
        // alone deletes it. An empty list holds no plain item either, so it deletes every row.
        if (!keepAll) {
            for (size_t i = 0; i < parent->m_children.size();) {
                UITreeNode* row = parent->m_children[i].get();
                if (SourceListed(children, row->GetUrl())) {
                    ++i;
                    continue;
                }
                DeleteNode(row, true);
                changed = true;
            }
        }
    } else if (change.code == 3) {
        for (auto& row : parent->m_children) {
            for (const std::u16string& child : children) {
                if (!isContainer(child) || !PKREqualNoCase(child, row->GetUrl())) {
                    continue;
                }
                std::u16string name;
                // A rename leaves `changed` alone, as that reports only added and deleted rows.
                if (manager->GetProperty(&name, -3, child.c_str()) && name != GetNodeName(row.get())) {
                    SetNodeText(row.get(), name.c_str());
                }
                break;
            }
        }
    }
    for (const std::u16string& child : children) {
        std::u16string name;
        std::u16string classCode;
        if (!ReadNameAndClass(child.c_str(), &name, &classCode) || !IsContainerClass(classCode) ||
            ChildOfUrl(parent, child)) {
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix: such URLs take style 4, all others style 5.
        const bool recorder = child.rfind(u"hb:///", 0) == 0;
        InsertItemRow(name, child, itemKind, Style(recorder ? 4 : 5), RECT{0, 0, 180, 22}, parent,
                      PKR_TVI_LAST);
        Expand(parent, 2);
        changed = true;
    }
    return changed;
}

} // namespace Velmora
