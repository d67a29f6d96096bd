// The trees of contents URLs beside the contents pane: each node's URL is a URL of the contents
// manager and its kind says what it stands for; choosing a node hands its URL to the selection window
// (4031). UITreeCtrlPeripheral lists the camera folders of "dcf:///", UITreeCtrlServer the media
// servers of "qs://" and their folders, UITreeCtrlVideo the recorded-TV groups of "hb:///",
// "mcertv:///" and "nvrc:///" with separators between them. They follow the manager's change records.
#pragma once

#include "controls/UITreeCtrl.h"
#include "sources/PKRNotification.h"

#include <list>
#include <string>
#include <vector>

namespace Velmora {

class UISourceTreeCtrl : public UITreeCtrl {
public:
    enum Kind : int {
        kDevice = 1,
        kServerGroup = 3,
        kServer = 4,
        kServerFolder = 5,
        kRecorderGroup = 6,
        kRecorderItem = 7,
        kCameraFolder = 8,
        kMediaCenterGroup = 9,
        kMediaCenterItem = 16,
        kNetworkRecorderGroup = 17,
        kNetworkRecorderItem = 18,
        kSeparator = 255,
    };
    // Posted to the parent (wParam the tree's window) when the current URL changed.
    static constexpr UINT kUrlChangedMessage = 4031;

    UISourceTreeCtrl();

    virtual bool IsNodeKind(UITreeNode* node, int kind);
    virtual void Populate(int argument);
    virtual int Reset();
    virtual void ReleaseSubtreeObjects(UITreeNode* node);
    virtual void ReleaseNodeObject(UITreeNode* node);
    virtual bool IsDeviceNode(UITreeNode* node);
    virtual std::u16string GetCurrentUrl();
    virtual void AddKind(int kind);
    // Selects the first node of the URL (ignoring case) without telling anyone; false for none.
    virtual bool SelectByUrl(const char16_t* url);
    virtual bool CanInsertUnder(int levels, UITreeNode* parent, UITreeNode* position);
    virtual bool HasKind(int kind);
    // What the manager reported for `url` (its children now and the record).
    virtual bool OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                                   const PKRNotification& change) = 0;

    bool DeleteAllNodes() override;
    bool DeleteNode(UITreeNode* node, bool redraw) override;
    bool CanInsertAt(int levels, UITreeNode* parent, UITreeNode* position) override;
    bool CanDropAt(DWORD keyState, int x, int y) override;
    int OnSelChanged(const char16_t* name, UITreeNode* node) override;

    // The first node after `start` in pre-order (PKR_TVI_ROOT: the whole tree) of exactly `url`.
    UITreeNode* FindNodeByUrl(const char16_t* url, UITreeNode* start);
    // Below the first server group, depth first, the first node of `url` ignoring case.
    UITreeNode* FindNodeUnderServerGroup(const char16_t* url);
    // The descendants of the first top-level recorder group (0 without one).
    int CountNodesUnderFirstMatch();
    // The first top-level node of `kind`.
    UITreeNode* FirstTopNodeOfKind(int kind);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int FolderStyle();
    // The manager's display name and class code of `url`; false when either is missing.
    static bool ReadNameAndClass(const char16_t* url, std::u16string* name, std::u16string* classCode);
    static bool IsContainerClass(const std::u16string& classCode);
    // The child of `parent` of `url` ignoring case.
    static UITreeNode* ChildOfUrl(UITreeNode* parent, const std::u16string& url);
    // A row of the listed kinds' colours: selected backgrounds the selection's, the others the tree's.
    UITreeNode* InsertItemRow(const std::u16string& name, const std::u16string& url, int kind, int style,
                              const RECT& row, UITreeNode* parent, UITreeNode* position);
    UITreeNode* InsertPlainRow(const char16_t* name, const char16_t* url, int kind, int style,
                               const RECT& row, UITreeNode* parent, UITreeNode* position, COLORREF colour,
                               COLORREF text);

    std::u16string m_currentUrl;
    std::vector<int> m_kinds;
    int m_folderStyle = -1;
};

class UITreeCtrlPeripheral : public UISourceTreeCtrl {
    DECLARE_DYNAMIC(UITreeCtrlPeripheral)
public:
    void Populate(int argument) override;
    bool OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                           const PKRNotification& change) override;
    bool CanDragNode(UITreeNode* node) override;

private:
    int DeviceStyle();
    int m_deviceStyle = -1;
};

class UITreeCtrlServer : public UISourceTreeCtrl {
    DECLARE_DYNAMIC(UITreeCtrlServer)
public:
    void Populate(int argument) override;
    bool OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                           const PKRNotification& change) override;
    int OnSelChanged(const char16_t* name, UITreeNode* node) override;
    bool CanDragNode(UITreeNode* node) override;
    bool IsNoticeShown() const { return m_noticeShown != 0; }
    // The style of a server of `type` (0 to 4; above 4 the type-0 style).
    int ServerStyle(int type);

private:
    int GroupStyle();
    int m_groupStyle = -1;
    int m_serverStyles[4] = {-1, -1, -1, -1};
    int m_noticeShown = 0;
};

class UITreeCtrlVideo : public UISourceTreeCtrl {
    DECLARE_DYNAMIC(UITreeCtrlVideo)
public:
    void Populate(int argument) override;
    bool OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                           const PKRNotification& change) override;
    bool CanDragNode(UITreeNode*) override { return false; }
    bool CanDropAt(DWORD, int, int) override { return false; }

private:
    int Style(int which);
    void AddGroup(int kind, UINT title, int style, const std::u16string& url, UITreeNode*& previous);
    int m_styles[6] = {-1, -1, -1, -1, -1, -1};
};

} // namespace Velmora
