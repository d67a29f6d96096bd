// A tour of the slide-show settings dialog as the still edit page opens it: the stills become the
// album of the workflow core's still manager, the dialog lists the installed scene changes ("Cut" and
// the effects of the pt libraries beside the scene-change plug-in), chooses one and holds its preview
// at the middle frame.
//
//   slide_show_tour STILLS... [--scene-change NAME] [--snapshot FILE] [--preview FILE]
//
// STILLS are picture files or folders of them (their files in name order). NAME is chosen in the list
// (the random box cleared, as a user would) or else the list keeps its own choice; "selected INDEX
// NAME" is printed. With --snapshot or --preview
// the tour runs headless, writes the dialog and the preview window as PNG files and ends; without
// them it shows the dialog on SDL2 (with a display) until it is closed: scripts/ui-screenshot.sh runs
// it under Xvfb and keeps the last frame. Exit 1 with one line on standard error when the stills,
// the name or a picture fail; 2 without a display.
#include "ReelcraftPages/DlgSlideShowSettings.h"
#include "ReelcraftPages/DlgSlideShowSettingsTransition.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Mfc/AfxWin.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Window.h"
#include "Utility/LVideoTime.h"
#include "os/FolderListing.h"
#include "os/Path.h"
#include "os/Text.h"

#include "UiTourStart.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& what) {
    std::fprintf(stderr, "slide_show_tour: %s\n", what.c_str());
    return 1;
}

struct Options {
    std::vector<std::string> stills;
    std::optional<std::string> sceneChange;
    std::string snapshot;
    std::string preview;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--scene-change" || argument == "--snapshot" || argument == "--preview") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--scene-change") {
                options.sceneChange = value;
            } else if (argument == "--snapshot") {
                options.snapshot = value;
            } else {
                options.preview = value;
            }
        } else if (argument.rfind("--", 0) == 0) {
            return false;
        } else {
            options.stills.push_back(argument);
        }
    }
    return !options.stills.empty();
}

// The files the arguments name: each file, and each folder's files in listing order.
std::vector<std::u16string> StillFiles(const std::vector<std::string>& arguments) {
    std::vector<std::u16string> files;
    for (const std::string& argument : arguments) {
        const std::u16string path = Os::FromNativePath(fs::absolute(argument).string());
        if (!fs::is_directory(argument)) {
            files.push_back(path);
            continue;
        }
        std::vector<Os::FolderEntry> entries;
        Os::ListFolder(path, u"*", entries);
        for (const Os::FolderEntry& entry : entries) {
            if (entry.kind == Os::FolderEntry::Kind::File) {
                files.push_back(path + u"/" + entry.name);
            }
        }
    }
    return files;
}

std::u16string ComboText(CWnd& combo, int index) {
    CString text;
    static_cast<CComboBox&>(combo).GetLBText(index, text);
    return std::u16string(text.GetString());
}

// The user at the dialog, as the driver of the UI thread's loops: chooses the scene change once the
// dialog is up, holds the preview at its middle frame, writes the pictures and, headless, closes it.
class TourUser final : public UiDriver {
public:
    TourUser(DlgSlideShowSettings& dialog, const Options& options, bool headless)
        : m_dialog(dialog), m_options(options), m_headless(headless),
          m_middle(static_cast<int>(LVideoTime(1500).GetFrameIndex() / 2)),
          m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(60)) {}

    bool OnLoopIdle(bool) override {
        DlgSlideShowSettingsTransition* page = m_dialog.TransitionPage();
        ReelettePlayer* preview = m_dialog.Preview();
        if (m_done || page == nullptr || preview == nullptr || !m_dialog.m_hWnd || !preview->m_hWnd) {
            return false;
        }
        if (!m_chosen) {
            m_chosen = true;
            return Choose(*page);
        }
        if (!m_held) {
            if (preview->GetPosition() < m_middle && std::chrono::steady_clock::now() < m_deadline) {
                return false;
            }
            m_held = true;
            preview->Pause();
            return true;
        }
        if (preview->IsPlaying() && std::chrono::steady_clock::now() < m_deadline) {
            return false;
        }
        m_done = true;
        RedrawWindow(m_dialog.m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Write(preview->m_hWnd, m_options.preview);
        Write(m_dialog.m_hWnd, m_options.snapshot);
        if (m_headless) {
            m_dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        }
        return true;
    }
    void OnBoxAnnounced(const UiBoxInfo& box, std::function<void(int)> end) override {
        std::printf("box %s\n", Os::Utf16ToUtf8(box.text).c_str());
        end(IDOK);
    }

    int result = 0;

private:
    bool Choose(DlgSlideShowSettingsTransition& page) {
        CWnd& combo = *page.GetDlgItem(DlgSlideShowSettingsTransition::IDC_EFFECTS);
        const int count = static_cast<int>(combo.SendMessage(CB_GETCOUNT, 0, 0));
        int index = static_cast<int>(combo.SendMessage(CB_GETCURSEL, 0, 0));
        if (m_options.sceneChange) {
            index = -1;
            for (int i = 0; i < count; ++i) {
                if (Os::Utf16ToUtf8(ComboText(combo, i)) == *m_options.sceneChange) {
                    index = i;
                    break;
                }
            }
            if (index < 0) {
                result = Fail("no scene change is named \"" + *m_options.sceneChange + "\"");
                m_done = true;
                m_dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            // A chosen scene change plays only with the random box clear, as the user clears it.
            if (page.IsDlgButtonChecked(DlgSlideShowSettingsTransition::IDC_RANDOM) == BST_CHECKED) {
                page.CheckDlgButton(DlgSlideShowSettingsTransition::IDC_RANDOM, BST_UNCHECKED);
                CWnd* random = page.GetDlgItem(DlgSlideShowSettingsTransition::IDC_RANDOM);
                page.SendMessage(WM_COMMAND, MAKEWPARAM(DlgSlideShowSettingsTransition::IDC_RANDOM, BN_CLICKED),
                                 random != nullptr ? static_cast<LPARAM>(random->m_hWnd.Value()) : 0);
            }
            combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            page.SendMessage(WM_COMMAND, MAKEWPARAM(DlgSlideShowSettingsTransition::IDC_EFFECTS, CBN_SELCHANGE),
                             static_cast<LPARAM>(combo.m_hWnd.Value()));
        }
        std::printf("selected %d %s\n", index, index >= 0 ? Os::Utf16ToUtf8(ComboText(combo, index)).c_str() : "");
        std::fflush(stdout);
        return true;
    }
    void Write(HWND window, const std::string& file) {
        if (file.empty()) {
            return;
        }
        if (!SnapshotWindow(window, Os::Utf8ToUtf16(file).c_str())) {
            result = Fail("could not write " + file);
        } else {
            std::printf("wrote %s\n", file.c_str());
        }
    }

    DlgSlideShowSettings& m_dialog;
    const Options& m_options;
    bool m_headless;
    int m_middle;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_chosen = false;
    bool m_held = false;
    bool m_done = false;
};

void ReleaseCore(ILDiscFlowKeeper* facade) {
    facade->RequestStop();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!facade->CanFinish() && std::chrono::steady_clock::now() < until) {
        MSG message;
        while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    facade->Release();
}

int Tour(const Options& options, bool headless) {
    ILDiscFlowKeeper* facade = CreateDiscFlowKeeper();
    if (facade == nullptr) {
        return Fail("the workflow core did not start");
    }
    int result = 0;
    {
        ILPhotoKeeper& photos = facade->GetPhotoKeeper();
        photos.AddStillList();
        for (const std::u16string& file : StillFiles(options.stills)) {
            auto picture = std::dynamic_pointer_cast<ILAssetItemPicture>(
                facade->GetAssetItemManager().RegisterPicture(LFile(file.c_str(), 0)));
            if (!picture) {
                result = Fail("not a still: " + Os::Utf16ToUtf8(file));
                break;
            }
            photos.GetSelectedStillList()->MakeStructStill(picture);
        }
        if (result == 0) {
            CWnd owner;
            owner.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 708, HWND(), HMENU());
            bool firstBrowse = true;
            DlgSlideShowSettings dialog(&firstBrowse, &photos, &facade->GetAssetItemManager(), &owner);
            TourUser user(dialog, options, headless);
            UiDriver* before = SetUiDriver(&user);
            dialog.DoModal();
            SetUiDriver(before);
            result = user.result;
            owner.DestroyWindow();
        }
    }
    ReleaseCore(facade);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: slide_show_tour STILLS... [--scene-change NAME] [--snapshot FILE] "
                             "[--preview FILE]\n");
        return 1;
    }
    const bool headless = !options.snapshot.empty() || !options.preview.empty();
    if (const int failed = StartUiTour("slide_show_tour", headless); failed != 0) {
        return failed;
    }
    int result = 1;
    {
        CWinApp app(u"Slide show tour");
        const HINSTANCE module = AfxLoadLibrary(u"ReelcraftRes");
        if (!module) {
            std::fprintf(stderr, "slide_show_tour: the resource module ReelcraftRes was not found\n");
        } else {
            AfxSetResourceHandle(module);
            TResource::PushResource(module);
            try {
                result = Tour(options, headless);
            } catch (const std::exception& error) {
                result = Fail(std::string("stopped by ") + error.what());
            }
            TResource::PopResource();
            AfxFreeLibrary(module);
        }
    }
    StopUiRuntime();
    return result;
}
