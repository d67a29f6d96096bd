// Shows the picker's dialog (content type 1, or the DVD title picker with --vob) headless on the
// scripted driver, over drives given as folders, and drives it as a user would:
//
//   picker_dialog [--drive L:=FOLDER[,fixed|removable|cdrom][,label=TEXT]]... [--start URL] [--plural N]
//                 [--policy HEX] [--rect L,T,R,B] [--modeless] [--select NAME]... [--drag]
//                 [--drop 0|ctrl|shift PATH...] [--key enter] [--press ok|cancel|close]
//                 [--snapshot PNG] [--vob] [--autoplay] [--insert L:=FOLDER]
//
// It waits until the folder shown has been read (notification 7), clicks the items named (a display
// name or a URL; the first alone, the others with Ctrl), then with --drag fills the drag data the list
// would offer for them and prints "format NAME HEX" per format (NAME the registered name, else the
// number) or "drag none"; --drop offers Windows-form paths to the list with the keys given and prints
// "effect N" (dropping them when N is not 0); --key enter presses Enter; --insert mounts a disc in a
// drive while the DVD title picker is open (it reloads that drive); --press ends it (cancel when not
// given). Then it prints "result N", "selected URL" per chosen item, "tree URL" (or "tree none"),
// "rect L T R B" of the last window rectangle; modeless also "message NAME" per registered message
// the owner heard and "exists N"; --vob "media URL"; --autoplay "autoplay N", what the DVD title
// picker answers "QueryCancelAutoPlay". A file URL given to --start is used as the explorer's URL.
// Exit status: 0 done, 1 bad arguments, 2 the folder was not read within a minute.
#include "PickerDrives.h"
#include "browser/ContentsSelectionWnd.h"
#include "browser/PKRNames.h"
#include "browser/UIContentsSelectionDialog.h"
#include "controls/PKRFlatButton.h"
#include "controls/UIComboBox.h"
#include "controls/UIListViewCtrl.h"
#include "pkr/PKRContentsSelection.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRDvdSource.h"
#include "sources/PKRUrl.h"

#include "Ole/Ole.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Window.h"
#include "os/DriveMap.h"
#include "os/GlobalMemory.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

// Turns the command line into drives, dialog settings and Options, opens the dialog inside a
// UiTestSession, and plays a queue of scripted user actions on it while its message loop runs.
// AddSteps queues one first step that waits for the folder and then queues the rest, since the
// places to click are known only by then. The steps share no window pointers: they find the dialog
// by this title and the selection window below it, and cope with either being gone. When
// script.Run returns, main prints what the dialog object still holds, then takes everything down
// in a fixed order.
constexpr const char16_t* kTitle = u"Choose the clips";

// The owner of a modeless picker: it notes the registered messages it hears.
class OwnerWindow : public CWnd {
public:
    // Names in the order the messages came, repeats kept; main prints them after the run.
    std::vector<std::string> heard;

protected:
    // Registered message numbers are given out at run time, so they can't be case labels and are
    // compared one by one. The two that are noted are answered with 0 and go no further; others
    // get the usual handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const PKRRegisteredNames& names = PKRGetRegisteredNames();
        if (message == names.contentsSelectedOK) {
            heard.push_back("ContentsSelectedOK");
            return 0;
        }
        if (message == names.contentsSelectedWindowDestroy) {
            heard.push_back("ContentsSelectedWindowDestroy");
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Null before the dialog is made and after it has closed. The match is by caption alone, so no
// other top-level window may bear this title; the owner is called picker_dialog for that matter.
HWND FindDialog() {
    return FindWindowW(nullptr, kTitle);
}

ContentsSelectionWnd* FindSelectionWnd() {
    HWND dialog = FindDialog();
    // The null test on the dialog matters: FindWindowExW with a null parent searches the top-level
    // windows instead of failing. The search covers direct children only.
    HWND window = dialog ? FindWindowExW(dialog, HWND(), nullptr, u"KovoCSComponentWnd") : HWND();
    return window ? dynamic_cast<ContentsSelectionWnd*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

// Pumps, moving the clock a tick at a time, until `done` or a minute has gone.
bool SettleUntil(UiTestSession& session, const std::function<bool()>& done) {
    // The limit is real time, while the session's clock moves by 33 a round and so may run faster
    // or slower than it. The condition is tested first, so one that already holds returns at once
    // without pumping a message.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        UiTestSession::Pump();
        session.Advance(33);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The cells settle in their places (they glide in on the list's ticks).
void LetCellsSettle(UiTestSession& session) {
    // With no window there is nothing to wait for, so that counts as placed and the loop below
    // ends; otherwise one cell off its target by a single pixel keeps it going.
    auto placed = [] {
        ContentsSelectionWnd* window = FindSelectionWnd();
        if (window == nullptr) {
            return true;
        }
        for (UIListCell* cell : window->GetListView()->GetInnerWindow()->GetCells()) {
            const RECT now = cell->GetCellRect();
            const RECT target = cell->GetTargetRect();
            if (!EqualRect(&now, &target)) {
                return false;
            }
        }
        return true;
    };
    // The list's ticks come from a timer thread of the clock: it is given the time to see each step.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Running out of the 20 seconds is not reported: the caller goes on with the cells wherever
    // they are.
    while (!placed() && std::chrono::steady_clock::now() < end) {
        session.Advance(33);
        UiTestSession::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Run even when the cells were in place from the start: 30 steps of 33 give whatever else
    // moves on the clock another 990 of it, at a cost of about 60 ms of real sleep.
    for (int i = 0; i < 30; ++i) {
        session.Advance(33);
        UiTestSession::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Two upper-case digits a byte with nothing between, so the bytes 10 and 255 give "0AFF"; a size
// of 0 gives an empty string. The buffer of three holds the two digits and the ending zero.
std::string Hex(const uint8_t* bytes, size_t size) {
    std::string text;
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

// Lists the formats in the order the enumerator gives them, one line each. Without a data object
// or an enumerator it prints the same "drag none" as the step that calls it, so a reader of the
// output sees one form for both cases.
void PrintFormats(COleDataSource& source) {
    auto* data = static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject));
    IEnumFORMATETC* formats = nullptr;
    if (data == nullptr || data->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || formats == nullptr) {
        std::printf("drag none\n");
        return;
    }
    FORMATETC format{};
    ULONG fetched = 0;
    while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) {
        char16_t name[256] = {};
        // Predefined formats have no registered name and the call returns 0 for them, so they are
        // shown by number: a file drop (CF_HDROP) comes out as "format 15 ...".
        std::string shown = GetClipboardFormatNameW(format.cfFormat, name, 255) > 0
                                ? Os::Utf16ToUtf8(name)
                                : std::to_string(format.cfFormat);
        STGMEDIUM medium{};
        std::string hex;
        // A format that is offered but can't be delivered still gets its line, with nothing after
        // the name. The bytes are turned to text while the memory is locked, because the medium
        // belongs to the caller and is released straight after.
        if (data->GetData(&format, &medium) == S_OK) {
            const auto* bytes = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
            hex = Hex(bytes, GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        std::printf("format %s %s\n", shown.c_str(), hex.c_str());
    }
    formats->Release();
}

// Filled by main while it reads the arguments and only read by the steps. It keeps what was asked
// but not the order between different options: AddSteps has a fixed order of its own. Only
// selects, drops and inserts keep the order in which they were given.
struct Options {
    std::vector<std::u16string> selects;
    bool drag = false;
    // One entry for each --drop: the key state as MK_ flags, then the paths offered together.
    std::vector<std::pair<DWORD, std::vector<std::u16string>>> drops;
    bool enter = false;
    // The default makes a run without --press end by the Cancel button.
    std::string press = "cancel";
    std::string snapshot;
    bool vob = false;
    bool autoplay = false;
    std::vector<Os::DriveEntry> inserts;
};

// The steps after the folder was read, in order.
void AddSteps(UiScript& script, UiTestSession& session, const Options& options, FixedDrives& drives,
              bool& timedOut) {
    // This step runs later, inside script.Run, when AddSteps has long returned. It holds
    // references to the caller's script, session, options, drives and timedOut, so these must all
    // outlive the run.
    script.Call([&] {
        // The empty queue is part of the condition because a status can be set while notifications
        // are still waiting to be handled. Status 6 ends the wait as well, so a refused folder is
        // not a timeout and the later steps still go ahead.
        timedOut = !SettleUntil(session, [] {
            ContentsSelectionWnd* window = FindSelectionWnd();
            // Read (7), or refused (6: a drive without a disc, say).
            return window && (window->GetLastStatus() == 7 || window->GetLastStatus() == 6) &&
                   window->QueuedNotifications() == 0;
        });
        // Must come before the clicks are worked out below: they use the cells' rectangles as they
        // are now, and a cell still gliding would have moved on when the click arrives.
        LetCellsSettle(session);
        ContentsSelectionWnd* window = FindSelectionWnd();
        if (std::getenv("PICKER_DIALOG_TRACE")) {
            std::fprintf(stderr, "window %p status %d url %s count %d\n", static_cast<void*>(window),
                         window ? window->GetLastStatus() : -1,
                         window ? Os::Utf16ToUtf8(window->GetCurrentUrl()).c_str() : "",
                         window ? window->GetListView()->GetCount() : -1);
        }
        if (timedOut || window == nullptr) {
            return;
        }
        // Insertions are carried out here and now, one after the other, not queued, so the
        // selections below see the list as it is after the last of them.
        for (const Os::DriveEntry& insert : options.inserts) {
            [&drives, insert, &session] {
                // The lock covers only the change to the table. It is let go before the clock
                // moves, so that a reader of the drives that takes the same lock during the tick
                // isn't kept waiting by this thread.
                std::unique_lock<std::mutex> guard(drives.lock);
                for (Os::DriveEntry& drive : drives.drives) {
                    // Only a drive already named with --drive can receive a disc; for another
                    // letter nothing changes. The mount point and label are replaced, and the rest
                    // of the entry stays as it was.
                    if (drive.letter == insert.letter) {
                        drive.mountPoint = insert.mountPoint;
                        drive.label = insert.label;
                    }
                }
                guard.unlock();
                // The runtime looks at the drives once a second and tells the windows.
                session.Advance(1100);
                UiTestSession::Pump();
                // Status 7 may be left over from the reading before the disc came, so at least one
                // item must be listed too. The outcome goes to the trace only and leaves timedOut
                // alone.
                const bool listed = SettleUntil(session, [] {
                    ContentsSelectionWnd* shown = FindSelectionWnd();
                    return shown && shown->GetLastStatus() == 7 && shown->QueuedNotifications() == 0 &&
                           shown->GetListView()->GetCount() > 0;
                });
                if (std::getenv("PICKER_DIALOG_TRACE")) {
                    ContentsSelectionWnd* shown = FindSelectionWnd();
                    std::fprintf(stderr, "inserted: listed %d status %d count %d\n", listed ? 1 : 0,
                                 shown ? shown->GetLastStatus() : -1,
                                 shown ? shown->GetListView()->GetCount() : -1);
                }
                LetCellsSettle(session);
            }();
        }
        UIListViewWnd* inner = window->GetListView()->GetInnerWindow();
        bool first = true;
        // For each name the first cell that fits is clicked and the search stops, so of two items
        // with the same caption the earlier is taken. A name that fits no cell is passed over
        // without a message.
        for (const std::u16string& wanted : options.selects) {
            for (UIListCell* cell : inner->GetCells()) {
                // A cell may have no content and content may have no caption; such a cell can
                // still be picked by its URL.
                const char16_t* caption = cell->m_content ? cell->m_content->GetCaption() : nullptr;
                if (cell->m_url != wanted && !(caption && wanted == caption)) {
                    continue;
                }
                const RECT rect = cell->GetContentRect();
                if (std::getenv("PICKER_DIALOG_TRACE")) {
                    const RECT c = cell->GetCellRect();
                    std::fprintf(stderr, "cell %ld %ld %ld %ld content %ld %ld %ld %ld\n", long(c.left),
                                 long(c.top), long(c.right), long(c.bottom), long(rect.left), long(rect.top),
                                 long(rect.right), long(rect.bottom));
                }
                // The middle of the content, not of the whole cell: left 10 and right 74 give x =
                // 42.
                const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
                // Ctrl goes with every click after the first one made, not after the first name
                // given. If the first name isn't in the list, the second is clicked plainly and
                // starts the selection.
                if (!first) {
                    script.KeyDown(VK_CONTROL);
                }
                script.Click(inner->GetSafeHwnd(), x, y);
                if (!first) {
                    script.KeyUp(VK_CONTROL);
                }
                first = false;
                break;
            }
        }
        // Lets the clock run on after the clicks before a later step reads the selection.
        script.Advance(400);
        if (options.drag) {
            // A step of its own, because the clicks above are only queued at this point; the
            // selection has to be read when they have been played.
            script.Call([] {
                ContentsSelectionWnd* shown = FindSelectionWnd();
                PKRItemListSource* source = shown ? shown->ShownSource() : nullptr;
                PKRViewItemArray selected, all;
                if (source) {
                    shown->GetListView()->GetSelected(selected);
                    shown->GetListView()->GetAll(all);
                }
                COleDataSource data;
                // Without a source both arrays are empty and the test stops before using it. A
                // source that refuses to fill the data ends in the same "drag none".
                if (!source || !source->GetList().FillDragData(&selected, &all, &data)) {
                    std::printf("drag none\n");
                    return;
                }
                PrintFormats(data);
            });
        }
        // Drops come after --drag whatever their order on the command line, so the drag data never
        // shows the effect of a drop.
        for (const auto& drop : options.drops) {
            script.Call([drop] {
                ContentsSelectionWnd* shown = FindSelectionWnd();
                IDataObject* object = nullptr;
                if (!shown || CreateFileDropDataObject(drop.second, POINT{5, 5}, &object) != S_OK) {
                    std::printf("effect 0\n");
                    return;
                }
                COleDataObject data;
                data.Attach(object);
                // The window's handlers are called directly, with no mouse drag behind them. The
                // effect it answers is printed and handed back to OnDrop, as OLE would do: 1 is a
                // copy, 2 a move, and for 0 OnDrop is not called.
                const DROPEFFECT effect = shown->OnDragOver(&data, drop.first, CPoint(5, 5));
                std::printf("effect %u\n", static_cast<unsigned>(effect));
                if (effect != DROPEFFECT_NONE) {
                    shown->OnDrop(&data, effect, CPoint(5, 5));
                }
            });
        }
        if (options.autoplay) {
            // Registering the same string gives the same number throughout the system, so this
            // reaches the dialog's own handling of the message. It is sent, not posted, because
            // the answer is needed here.
            script.Call([] {
                const LRESULT answer =
                    SendMessageW(FindDialog(), RegisterWindowMessageW(u"QueryCancelAutoPlay"), 0, 0);
                std::printf("autoplay %ld\n", static_cast<long>(answer));
            });
        }
        if (options.enter) {
            // Key presses go to the window with the focus, so the dialog is given it first. Enter
            // may close the dialog, and that is why the press step further down looks for both
            // windows again.
            script.Call([] { SetFocus(FindDialog()); }).Key(VK_RETURN).Advance(100);
        }
        if (!options.snapshot.empty()) {
            // The cells are settled again, since the clicks, drops or Enter may have set them
            // moving. A picture that can't be written gives a message but doesn't change the exit
            // status.
            script.Call([&session, path = options.snapshot] {
                LetCellsSettle(session);
                UiTestSession::Pump();
                if (std::getenv("PICKER_DIALOG_TRACE")) {
                    // The drive list exists only in the DVD title picker, so the cast also tells
                    // which of the two dialogs is open.
                    if (auto* vob = dynamic_cast<VOBSelectionWnd*>(FindSelectionWnd())) {
                        UIComboBox* combo = vob->GetDriveCombo();
                        CString text;
                        if (combo->GetCurSel() >= 0) {
                            combo->GetLBText(combo->GetCurSel(), text);
                        }
                        std::fprintf(stderr, "drives %d chosen %d enabled %d text %s\n", combo->GetCount(),
                                     combo->GetCurSel(), combo->IsWindowEnabled() ? 1 : 0,
                                     Os::Utf16ToUtf8(text.GetString()).c_str());
                    }
                }
                if (!SnapshotWindow(FindDialog(), Os::Utf8ToUtf16(path).c_str())) {
                    std::fprintf(stderr, "picker_dialog: no snapshot written\n");
                }
            });
        }
        // Does nothing if the dialog has already gone, for example after Enter.
        script.Call([&script, press = options.press] {
            HWND dialog = FindDialog();
            ContentsSelectionWnd* shown = FindSelectionWnd();
            if (!dialog || !shown) {
                return;
            }
            // The close button is drawn in the caption, outside the client area, while the click
            // is given from the client origin. With outer.top 50, a button from 4 to 24 and
            // origin.y 80, y is 50 + 14 - 80 = -16: negative, as it lies above the client area.
            if (press == "close") {
                auto* frame = dynamic_cast<UIDialog*>(CWnd::FromHandlePermanent(dialog));
                RECT outer{};
                GetWindowRect(dialog, &outer);
                POINT origin{0, 0};
                ClientToScreen(dialog, &origin);
                for (const UIDialog::CaptionButton& button : frame->CaptionButtons()) {
                    if (button.hit == HTCLOSE) {
                        const int x = outer.left + (button.rect.left + button.rect.right) / 2 - origin.x;
                        const int y = outer.top + (button.rect.top + button.rect.bottom) / 2 - origin.y;
                        script.Click(dialog, x, y);
                    }
                }
                return;
            }
            // Main lets only three words through and "close" has returned above, so what isn't
            // "ok" here is "cancel".
            PKRFlatButton* button = press == "ok" ? shown->GetOkButton() : shown->GetCancelButton();
            script.Click(button->GetSafeHwnd(), 5, 5);
        });
        // A modeless run's own loop wakes up once the window has gone.
        script.Call([] { PostMessageW(FindWindowW(nullptr, u"picker_dialog"), WM_NULL, 0, 0); });
    });
}

// Returns the exit status for bad arguments, so main can print and leave in one statement.
int Usage() {
    std::fprintf(
        stderr, "usage: picker_dialog [--drive L:=FOLDER[,kind][,label=TEXT]]... [--start URL] [--plural N]\n"
                "         [--policy HEX] [--rect L,T,R,B] [--modeless] [--select NAME]... [--drag]\n"
                "         [--drop 0|ctrl|shift PATH...] [--key enter] [--press ok|cancel|close]\n"
                "         [--snapshot PNG] [--vob] [--autoplay] [--insert L:=FOLDER]\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Declared outside the session's block, so it lives longer than the windows that read drives
    // through it.
    FixedDrives drives;
    Options options;
    std::u16string start;
    // Minus one stands for "not given", here and for policy, because 0 is a value that can be
    // asked for.
    int plural = -1;
    long policy = -1;
    RECT rect{};
    bool modeless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches none of the branches below and so
        // ends in Usage.
        const bool more = i + 1 < argc;
        if (arg == "--drive" && more) {
            Os::DriveEntry drive;
            if (!ParseDrive(argv[++i], drive)) {
                return Usage();
            }
            drives.drives.push_back(drive);
        } else if (arg == "--insert" && more) {
            Os::DriveEntry drive;
            if (!ParseDrive(argv[++i], drive)) {
                return Usage();
            }
            options.inserts.push_back(drive);
        } else if (arg == "--start" && more) {
            start = Os::Utf8ToUtf16(argv[++i]);
        } else if (arg == "--plural" && more) {
            plural = std::atoi(argv[++i]);
        } else if (arg == "--policy" && more) {
            // Read as hexadecimal, with or without 0x: "1F" gives 31.
            policy = std::strtol(argv[++i], nullptr, 16);
        } else if (arg == "--rect" && more) {
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &rect.left, &rect.top, &rect.right, &rect.bottom) !=
                4) {
                return Usage();
            }
        } else if (arg == "--modeless") {
            modeless = true;
        } else if (arg == "--select" && more) {
            options.selects.push_back(Os::Utf8ToUtf16(argv[++i]));
        } else if (arg == "--drag") {
            options.drag = true;
        } else if (arg == "--drop" && more) {
            const std::string keys = argv[++i];
            DWORD state = 0;
            if (keys == "ctrl") {
                state = MK_CONTROL;
            } else if (keys == "shift") {
                state = MK_SHIFT;
            } else if (keys != "0") {
                return Usage();
            }
            std::vector<std::u16string> paths;
            // Takes paths up to the next argument that begins with two dashes, so "--drop ctrl A B
            // --press ok" offers A and B together. A path that itself begins so can't be given.
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                paths.push_back(Os::Utf8ToUtf16(argv[++i]));
            }
            options.drops.emplace_back(state, paths);
        } else if (arg == "--key" && more && std::string(argv[i + 1]) == "enter") {
            options.enter = true;
            ++i;
        } else if (arg == "--press" && more) {
            options.press = argv[++i];
            if (options.press != "ok" && options.press != "cancel" && options.press != "close") {
                return Usage();
            }
        } else if (arg == "--snapshot" && more) {
            options.snapshot = argv[++i];
        } else if (arg == "--vob") {
            options.vob = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else {
            return Usage();
        }
    }
    // With no --drive the table is left alone and the runtime's own drives are used.
    if (!drives.drives.empty()) {
        Os::SetDriveTableSource(&drives);
    }
#ifdef PICKER_DIALOG_DVD_KIT
    // Starts from the default makers and replaces only the DVD one, so other sources are made as
    // usual. The struct lives until main ends, beyond the dialog and the session, so the pointer
    // handed over stays good.
    PKRSourceMakers makers = PKRDefaultSourceMakers();
    makers.dvd = [](uint32_t type) -> std::unique_ptr<PKRContentsSource> {
        PKRDvdSettings settings = PKRDefaultDvdSettings(nullptr);
        settings.kitPath = PICKER_DIALOG_DVD_KIT;
        return std::make_unique<PKRDvdSource>(type, std::move(settings));
    };
    PKRContentsManager::UseSourceMakers(&makers);
#endif
    int status = 0;
    {
        UiTestSession session;
        OleInitialize(nullptr);
        OwnerWindow owner;
        // Made for modal runs too, as DoModal takes it as owner. It isn't visible, and its title
        // is what the last step looks up to wake the modeless loop.
        owner.CreateEx(0, nullptr, u"picker_dialog", WS_OVERLAPPED, RECT{0, 0, 100, 100}, nullptr, 0);
        std::unique_ptr<PKRContentsSelectionDialog> dialog;
        if (options.vob) {
            dialog = std::make_unique<PKRVOBSelectionDialog>();
        } else {
            dialog = std::make_unique<PKRContentsSelectionDialog>(1);
        }
        dialog->SetWindowTextW(kTitle);
        if (plural >= 0) {
            dialog->SetPluralSelection(static_cast<PKRPluralType>(plural));
        }
        if (policy >= 0) {
            dialog->SetDragAndDropPolicy(static_cast<unsigned long>(policy));
        }
        // A rectangle left out, or one with no width, leaves the dialog to choose its own place.
        if (rect.right > rect.left) {
            dialog->SetWindowPos(rect);
        }
        if (!start.empty()) {
            // The manager is started before it is asked to turn a path into an explorer URL. A
            // start that isn't a file URL, or that gives no path, is passed on exactly as it was
            // typed.
            PKRContentsManager* manager = PKRContentsManager::GetInstance();
            manager->Start();
            std::u16string path, url = start;
            if (start.rfind(u"file:///", 0) == 0 && PKRUrlToPath(path, start.c_str())) {
                manager->PathToExplorerUrl(&url, path.c_str());
            }
            dialog->SetUITreePath(url);
        }
        bool timedOut = false;
        UiScript script(session);
        // More than the 60 seconds one SettleUntil may take, so a slow folder can end that wait
        // first and be reported as a timeout.
        script.StallAfter(std::chrono::seconds(90));
        AddSteps(script, session, options, drives, timedOut);
        int result = 0;
        // Create returns as soon as the window is up, so this branch has to run a message loop
        // itself, while DoModal brings its own. In a modeless run the result is therefore 0, or -1
        // when the window couldn't be made.
        if (modeless) {
            script.Run([&] {
                if (!dialog->Create(owner.GetSafeHwnd(), HWND())) {
                    result = -1;
                    return;
                }
                MSG message{};
                while (dialog->IsWindowExist() && GetMessageW(&message, HWND(), 0, 0) > 0) {
                    // The dialog's keyboard handling gets the message first; one it has used must
                    // not be dispatched again.
                    if (!AfxPreTranslateMessage(&message)) {
                        TranslateMessage(&message);
                        DispatchMessageW(&message);
                    }
                }
            });
            for (const std::string& name : owner.heard) {
                std::printf("message %s\n", name.c_str());
            }
            // Asked before Destroy, so it tells whether the scripted press really closed the
            // window.
            std::printf("exists %d\n", dialog->IsWindowExist() ? 1 : 0);
            dialog->Destroy();
        } else {
            script.Run([&] { result = dialog->DoModal(&owner); });
        }
        // The results are still printed after a timeout; only the exit status differs.
        if (timedOut) {
            std::fprintf(stderr, "picker_dialog: the folder was not read\n");
            status = 2;
        }
        std::printf("result %d\n", result);
        for (const PKRContents& item : dialog->GetSelectedContents()) {
            std::u16string url;
            item.GetUITreePath(&url);
            std::printf("selected %s\n", Os::Utf16ToUtf8(url).c_str());
        }
        std::u16string tree;
        if (dialog->GetLastSelectedUITreePath(tree) == S_OK) {
            std::printf("tree %s\n", Os::Utf16ToUtf8(tree).c_str());
        } else {
            std::printf("tree none\n");
        }
        RECT last{};
        dialog->GetLastWindowPos(&last);
        std::printf("rect %d %d %d %d\n", static_cast<int>(last.left), static_cast<int>(last.top),
                    static_cast<int>(last.right), static_cast<int>(last.bottom));
        if (options.vob) {
            std::u16string media;
            // The cast holds because the same flag chose the type of dialog above.
            static_cast<PKRVOBSelectionDialog*>(dialog.get())->GetMediaContents().GetUITreePath(&media);
            std::printf("media %s\n", Os::Utf16ToUtf8(media).c_str());
        }
        std::fflush(stdout);
        // The order is deliberate: the dialog goes while its owner and OLE are still there, then
        // the owner, then OLE. Left to the end of the block, the dialog would be destroyed after
        // OleUninitialize. The session, declared first, goes last.
        dialog.reset();
        owner.DestroyWindow();
        OleUninitialize();
    }
    // The table source points at a local of main, so it is taken back before that goes away.
    Os::SetDriveTableSource(nullptr);
    return status;
}
