// The base of the two movie pages (capture and movie edit): movies added from files, imported with
// companion files, from the recorder's capsules or downloaded from media servers; the movies an import
// rejected reported or offered for conversion; the movie folder's context menu; the movie trash.
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

#include "CoreKit/LErrorFileList.h"

#include <set>

namespace Velmora {

class CCmdUI;
class CItemListViewElement;
class LContentsDownloadContextList;
class LFile;
class LFileList;
class LStringArray;
class LVideoCapsuleIdList;
class LVideoSourceList;

class RLQPAGES_API RlqUxMovieBasePanel : public RlqUxMainPanel {
public:
    // The private messages the pages' observers post (lParam 0) after copying the failed files.
    static constexpr UINT WM_IMPORT_FAILED = 2144; // wParam 420001
    static constexpr UINT WM_CUTS_RESTORE_FAILED = 2153;
    static constexpr UINT WM_UNREADABLE_FILES = 1543;
    // The movie folder menu's commands (menu 211).
    enum : UINT {
        ID_NEW_FOLDER = 32936,
        ID_OPEN_FOLDER = 32937,
        ID_RENAME_FOLDER = 32938,
        ID_FOLDER_UP = 32939,
        ID_FOLDER_DOWN = 32940,
        ID_DELETE_FOLDER = 32941,
        ID_EMPTY_MOVIE_TRASH = 32846,
    };

    RlqUxMovieBasePanel();
    ~RlqUxMovieBasePanel() override;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;

    // Adds the local files' cuts (network paths are refused with 45095); 0 for an empty list or no
    // stage, else the movie manager's answer.
    int AddVideoSources(const LVideoSourceList& sources);
    void ImportMovieFiles(const LFileList& files, const LFileList& companions, const LStringArray& names);
    void ImportVideoCapsules(const LVideoCapsuleIdList& ids);
    void DownloadNetworkContents(const LContentsDownloadContextList& contexts);
    // Files and capsules dropped on a page's chapter list: the dropped paths that are movies the
    // program takes (a path no file can be made of is left out) are added as cuts, the capsules
    // imported; the main window comes to the front first. Nothing for an empty list.
    void ImportDroppedFiles(const std::vector<CString>& paths);
    void ImportDroppedCapsules(const std::vector<uint32_t>& ids);
    // Message 2144: with 420001 the files of `errorFiles` are reported or offered for conversion, and
    // the list is emptied; any other value does nothing.
    void TranscodeFailedImports(WPARAM reason);
    // One box per file; answers the files reported.
    int ReportFailedFiles();
    int ReportUnreadableFiles();
    // The commands the movie folder menu greys for `element` (null: no element).
    std::set<UINT> ClipMenuGreyed(CItemListViewElement* element);
    // The movie folder menu at the cursor; a chosen folder command is posted to the page window.
    void ShowClipContextMenu(CItemListViewElement* element);
    // Asks 50200; on Yes empties the movie trash and answers true.
    bool ConfirmAndRun32846();
    void OnUpdate32846(CCmdUI* ui);

    LErrorFileList errorFiles;

protected:
    // Whether the file lies on a network share: a path in network form ("\\server\...") or a file on
    // a network file system (NFS, SMB, CIFS).
    virtual bool IsNetworkFile(const LFile& file) const;
    // Runs the menu of `greyed` commands at the cursor and answers the one chosen (0: none). The flat
    // pop-up menus of the program's menu registry show it.
    virtual UINT TrackClipMenu(const std::set<UINT>& greyed, CPoint cursor);
    // Runs the transcode options dialog; IDOK or IDCANCEL, the rate in Mbit/s in `bitRateMbps`.
    virtual INT_PTR RunTranscodeDialog(const LErrorFileList& files, bool bitRateChoice, int& bitRateMbps);
    // A box over the stage's items window.
    int ShowBox(const CString& text, UINT style);

private:
    template <class Dialog, class Callback> void RunUnderProgress(Dialog& dialog, Callback& callback);
};

} // namespace Velmora
