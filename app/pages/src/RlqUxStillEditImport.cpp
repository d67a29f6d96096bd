// The still edit page's picture import: from the picker once the workflow lets media be chosen, or
// from shell files dropped on the still list; both spread the pictures over new folders when the
// selected one is full.
#include "ReelcraftPages/RlqUxStillEditPanel.h"

#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/IDlgProgressCallbackImportImages.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"
#include "ReelcraftPages/StillEditDialogs.h"

#include "ReelcraftShell/ControlStateRegistry.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "Utility/LBrumelSetting.h"
#include "pkr/PKRUIProperty.h"

#include <cmath>

namespace Velmora {
namespace {

constexpr const char16_t* kImportButtonItem = u"StillEdit_ImportFile";
constexpr const char16_t* kPickerPlace = u"StillEdit";
constexpr UINT IDS_PICKER_TITLE = 1312;
constexpr UINT IDS_PICTURE_FILTER = 1315;
constexpr UINT IDS_PICKER_SUBTEXT = 57344;
constexpr UINT IDS_IMPORTING = 53001;
constexpr UINT IDS_NOTHING_FITS = 49040;
constexpr UINT IDS_NEW_FOLDERS = 49045;
constexpr UINT IDS_SPREAD = 49050;
constexpr UINT IDS_NOT_ALL = 49055;
// Handed to the picker as disabledSources when LBrumelSetting reports nothing installed; otherwise
// this code disables no source.
constexpr uint32_t kDatabaseSources = 0xA0000008;

CString ImportText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// An LFile on the path, or none when the file object cannot be made.
void AddImportFile(LFileList& files, const CString& path) {
    // Only FileErrorException is swallowed, so one bad path costs just its own entry and the rest
    // of the list goes on. Later counts are taken from the list and so leave out the dropped
    // paths.
    try {
        files.AddFile(LFile(LString(path.Str()), 1));
    } catch (const FileErrorException&) {
        // Dropped without a message.
    }
}

CString ImportNumber(unsigned value) {
    CString text;
    text.Format(u"%u", value);
    return text;
}

} // namespace

// Only asks the workflow for permission to choose media; the picker opens in OnChoosingMedia. The
// wait cursor and the disabled button bridge the gap and are both undone there. Without a facade
// nothing is touched, so the button stays usable.
void RlqUxStillEditPanel::StartImport() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return;
    }
    facade->StartChoosingMedia();
    if (CWnd* window = GetPanelWindow()) {
        window->BeginWaitCursor();
    }
    if (CItem* button = SearchChildCItem(kImportButtonItem, u"CUxItemButton")) {
        button->SetEnable(FALSE);
    }
}

void RlqUxStillEditPanel::OnChoosingMedia() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (CWnd* window = GetPanelWindow()) {
        // Pairs with the BeginWaitCursor in StartImport.
        window->RestoreWaitCursor();
        window->EndWaitCursor();
    }
    // Stays set through the picker, the downloads and the import, and is cleared just before the
    // workflow moves on to editing.
    gaugeSuspended = 1;
    if (CItem* button = SearchChildCItem(kImportButtonItem, u"CUxItemButton")) {
        button->SetEnable(TRUE);
    }
    if (facade != nullptr && GetUxStage() != nullptr) {
        QavePropRegistryUtils registry;
        StillPickRequest request;
        if (!LBrumelSetting::IsInstalled()) {
            request.disabledSources = kDatabaseSources;
        }
        request.filterName = ImportText(IDS_PICTURE_FILTER);
        request.extensions = {u"jpg", u"jpeg", u"bmp", u"tif"};
        request.title = ImportText(IDS_PICKER_TITLE);
        request.subWindowText = ImportText(IDS_PICKER_SUBTEXT);
        request.mimeTypes = {{u"image/jpeg", u"jpg"},
                             {u"image/jpeg", u"jpeg"},
                             {u"image/x-bmp", u"bmp"},
                             {u"image/bmp", u"bmp"},
                             {u"image/tiff", u"tif"}};
        request.pluralSelectionType = 0;
        RECT saved{};
        // With no stored rectangle, windowRect keeps its default.
        if (ControlStateRegistry(0).LoadRect(kPickerPlace, saved)) {
            request.windowRect = CRect(saved);
        }
        PKRUIProperty view;
        registry.LoadUIProperty(QavePropRegistryUtils::Still, view);
        // The request holds only a pointer, so view must outlive PickStills. The same object is
        // written back to the registry after a pick.
        request.viewProperty = &view;
        request.showMediaInformation = registry.ShouldShowPimDialog();
        registry.LoadLastPath(QavePropRegistryUtils::Still, request.treePath);

        const StillPick pick = PickStills(request, GetItemsWnd());
        // Any other result imports nothing and leaves the stored path, window rectangle and view
        // settings as they were.
        if (pick.result == 1) {
            registry.SaveLastPath(QavePropRegistryUtils::Still, pick.lastTreePath);
            if (!pick.lastWindowRect.IsRectEmpty()) {
                ControlStateRegistry(0).SaveRect(kPickerPlace, pick.lastWindowRect);
            }
            registry.SaveUIProperty(QavePropRegistryUtils::Still, view);
            LFileList files;
            std::vector<PickedStill> downloads;
            // Local files go into the list at once and downloads are appended afterwards, so a
            // mixed selection is imported local files first, not in picking order.
            for (const PickedStill& item : pick.items) {
                if (item.needsDownload) {
                    downloads.push_back(item);
                } else if (!item.path.IsEmpty()) {
                    AddImportFile(files, item.path);
                }
            }
            if (!downloads.empty()) {
                // Only the items on a media server are fetched, each once.
                reportFailures = 0;
                for (const CString& path : DownloadStills(downloads, GetItemsWnd())) {
                    if (!path.IsEmpty()) {
                        AddImportFile(files, path);
                    }
                }
                reportFailures = 1;
            }
            // An empty list is harmless here: it makes one empty pass, then restores the selection
            // and refreshes the folder list.
            ImportStillFiles(files);
        }
        // Outside the result test, so the choice is kept even when the pick is abandoned. It is
        // only ever switched off here, not on.
        if (!pick.showMediaInformationNext) {
            registry.SetShowPimDialog(false);
        }
    }
    gaugeSuspended = 0;
    // Reached even when the picker could not be shown, so the workflow does not stay in its
    // choosing state.
    if (facade != nullptr) {
        facade->EndChoosingMedia();
        facade->StartEditingStill();
    }
}

// Imports directly, without the StartChoosingMedia and EndChoosingMedia steps that surround the
// picker.
void RlqUxStillEditPanel::OnFilesDropped() {
    RlqUxStillImageListView* view = GetStillListView();
    if (view == nullptr) {
        return;
    }
    LFileList files;
    for (const CString& path : view->GetDroppedFiles()) {
        AddImportFile(files, path);
    }
    if (files.GetCount() == 0) {
        return;
    }
    if (CWnd* main = AfxGetMainWnd()) {
        main->SetForegroundWindow();
    }
    ImportStillFiles(files);
}

// Warns first if the files exceed the free places, then imports in passes: the first fills the
// free places, each later one adds a folder and takes up to p files. Finally the earlier selection
// is restored.
void RlqUxStillEditPanel::ImportStillFiles(const LFileList& files) {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr) {
        return;
    }
    const unsigned N = files.GetCount();
    unsigned f = keeper->GetFreeStillCount();
    unsigned n = keeper->GetStillListCount();
    const unsigned m = keeper->GetMaxStillListCount();
    const unsigned p = keeper->GetMaxStillCount();
    const bool room = f > 0;
    const bool newFolder = m > n;
    if (N > f) {
        const auto limits = [&](UINT id) {
            CString text;
            AfxFormatString2(text, id, ImportNumber(p), ImportNumber(m));
            return text;
        };
        const auto perFolder = [&](UINT id) {
            CString text;
            text.Format(ImportText(id).GetString(), p);
            return text;
        };
        CString text;
        // The capacity is the free places plus p for each folder that may still be added. With N =
        // 250, f = 20, n = 1, m = 3 and p = 100 it is 220, so not all fit. The m > n test keeps
        // the unsigned subtraction from wrapping.
        if (N > f + (m > n ? m - n : 0) * p) {
            text = limits(room || newFolder ? IDS_NOT_ALL : IDS_NOTHING_FITS);
        } else if (room && newFolder) {
            text = perFolder(IDS_SPREAD);
        } else if (room) {
            text = limits(IDS_NOT_ALL);
        } else if (newFolder) {
            text = perFolder(IDS_NEW_FOLDERS);
        } else {
            text = limits(IDS_NOTHING_FITS);
        }
        // Information only: with just an OK button, the import goes on with whatever fits.
        Box(text, MB_OK | MB_ICONWARNING);
    }
    unsigned remembered = 0;
    // With no folder selected the keeper throws, and the first index is used instead.
    try {
        remembered = keeper->GetSelectedStillListIndex();
    } catch (const NoSuchElementException&) {
        remembered = 0;
    }
    // Read again because the modal box above handles messages while open. The N > f test guards
    // the unsigned subtraction. For N = 250, f = 20 and p = 100, 230 files remain, giving three
    // extra passes and four in all.
    f = keeper->GetFreeStillCount();
    const unsigned passes =
        1 +
        (N > f ? static_cast<unsigned>(std::ceil(static_cast<double>(N - f) / static_cast<double>(p))) : 0);
    for (unsigned r = 0; r < passes; ++r) {
        LFileList pass;
        if (r == 0) {
            for (unsigned i = 0; i < std::min(f, N); ++i) {
                pass.AddFile(files.GetFile(i));
            }
        } else {
            // With f = 20 and p = 100, pass 1 takes indexes 20 to 119 and pass 2 takes 120 to 219.
            const unsigned first = f + p * (r - 1);
            for (unsigned i = first; i < std::min(N, first + p); ++i) {
                pass.AddFile(files.GetFile(i));
            }
            // Counted afresh because each pass adds a folder. At the limit the loop ends and the
            // remaining files are left out.
            n = keeper->GetStillListCount();
            if (n >= m) {
                break;
            }
            keeper->AddStillList();
        }
        // Happens on the first pass when there are no free places; skipping it lets the next pass
        // open a new folder.
        if (pass.GetCount() == 0) {
            continue;
        }
        if (keeper->HasRemovableFile(pass)) {
            reportFailures = 0;
            IDlgProgressCallbackImportImages callback(keeper, pass);
            DlgProgress dialog(true, GetItemsWnd());
            dialog.SetMessage(ImportText(IDS_IMPORTING));
            dialog.callback = &callback;
            // The dialog is a local object, so it must be removed as observer before this block
            // ends, or the keeper would hold a dangling pointer.
            keeper->AddObserver(&dialog);
            const INT_PTR answer = dialog.DoModal();
            keeper->RemoveObserver(&dialog);
            reportFailures = 1;
            // Cancelling drops this and all later passes, but nothing here takes back folders or
            // pictures already added.
            if (answer == IDCANCEL) {
                break;
            }
        } else {
            keeper->AddStills(pass);
        }
    }
    // Adding folders can move the selection, so the earlier one is put back. The test covers an
    // empty folder list, where even index 0 is invalid.
    if (remembered < keeper->GetStillListCount()) {
        keeper->SelectStillList(remembered);
    }
    RefreshFolderList();
}

} // namespace Velmora
