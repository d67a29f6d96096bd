// The framework on the scripted driver: command routing from a dialog to the application, idle
// updates in a modal loop, modal dialogs from a resource module with data exchange, the message box
// reaching the application, UI threads with thread messages, and the window maps.
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

#include "Resources/ResourceModule.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "os/Text.h"
#include "os/Win32Handles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// These numbers have to agree with the ids written into dialogs.xml, strings.txt and menus.xml in
// MfcTest::SetUp. A changed value on one side leaves a lookup without a result, such as a null
// control from GetDlgItem or a DoModal that answers -1.
constexpr UINT IDD_ROUTING = 200;
constexpr UINT IDD_COPIES = 201;
constexpr UINT IDC_START = 1001;
constexpr UINT IDC_COPIES = 1002;
constexpr UINT IDC_VERIFY = 1003;
constexpr UINT IDC_DVD = 1004;
constexpr UINT IDC_SPEED = 1006;
constexpr UINT IDC_QUALITY = 1007;
// Command ids have bit 0x8000 set: 32771 is 0x8003. That bit is what lets a command travel on from
// a dialog to the application, while 1000 lies below it and is taken for a control's id.
constexpr UINT ID_TOOLS_BURN = 32771;
constexpr UINT ID_DIALOG_OWN = 32772;
constexpr UINT IDS_DISC_FULL = 300;
// One id serves two resources, the frame's menu and its title string, and LoadFrame fetches both
// by it.
constexpr UINT IDR_MAINFRAME = 128;

// The application of every test: records the commands it gets and, when asked, the boxes.
class TestApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    TestApp() : CWinApp(u"Velmora Test") {}
    struct Box {
        std::u16string text;
        UINT type;
        UINT helpId;
    };
    std::vector<UINT> commands;
    std::vector<Box> boxes;
    // While false, a message box goes to the base class and opens, so that a script can answer it.
    // When true, no box opens and the call is recorded instead.
    bool recordBoxes = false;
    std::function<BOOL()> initInstance; // what InitInstance does, when set
    // A value from 0 up counts as set, so 0 can be requested as well; a negative one leaves the
    // answer to CWinApp.
    int exitCode = -1;                  // what ExitInstance answers, when set

    BOOL InitInstance() override { return initInstance ? initInstance() : CWinApp::InitInstance(); }
    int ExitInstance() override { return exitCode >= 0 ? exitCode : CWinApp::ExitInstance(); }

    int DoMessageBox(const char16_t* prompt, UINT type, UINT promptId) override {
        if (!recordBoxes) {
            return CWinApp::DoMessageBox(prompt, type, promptId);
        }
        boxes.push_back({prompt, type, promptId});
        // The answer is IDYES whatever buttons were asked for, so a caller that gets IDYES from an
        // MB_OK box knows that the answer came from here.
        return IDYES;
    }

protected:
    void OnToolsBurn() { commands.push_back(ID_TOOLS_BURN); }
    // This only sets the check mark. Having a handler at all is what keeps the menu item enabled,
    // since items without one are greyed when the menu drops.
    void OnUpdateToolsBurn(CCmdUI* cmdUI) { cmdUI->SetCheck(1); }
    // The application does have a handler for 1000, so a control id that slipped past the dialog
    // would show up in commands. The routing test expects that it does not.
    void OnThousand() { commands.push_back(1000); }
    void OnDialogOwn() { commands.push_back(ID_DIALOG_OWN); }
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(ID_TOOLS_BURN, &TestApp::OnToolsBurn)
ON_COMMAND(1000, &TestApp::OnThousand)
ON_COMMAND(ID_DIALOG_OWN, &TestApp::OnDialogOwn)
ON_UPDATE_COMMAND_UI(ID_TOOLS_BURN, &TestApp::OnUpdateToolsBurn)
END_MESSAGE_MAP()

// A dialog with its own command, a Start button its update handler enables, and idle counting.
class RoutingDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    RoutingDialog() : CDialog(IDD_ROUTING) {}
    std::vector<UINT> commands;
    int kicks = 0;
    // OnUpdateStart reads this at the next idle update, so setting it changes nothing on the
    // screen until the loop has gone idle again.
    bool canStart = false;

protected:
    void OnOwn() { commands.push_back(ID_DIALOG_OWN); }
    void OnThousand() { commands.push_back(1000); }
    // The modal loop sends WM_KICKIDLE when its queue is empty. Passing FALSE leaves controls
    // without an update handler, such as Cancel, as they are instead of disabling them. The answer
    // 0 says there is no further idle work, so the loop waits for the next message.
    LRESULT OnKickIdle(WPARAM, LPARAM) {
        ++kicks;
        UpdateDialogControls(this, FALSE);
        return 0;
    }
    void OnUpdateStart(CCmdUI* cmdUI) { cmdUI->Enable(canStart); }
};

BEGIN_MESSAGE_MAP(RoutingDialog, CDialog)
ON_COMMAND(ID_DIALOG_OWN, &RoutingDialog::OnOwn)
ON_MESSAGE(WM_KICKIDLE, &RoutingDialog::OnKickIdle)
ON_UPDATE_COMMAND_UI(IDC_START, &RoutingDialog::OnUpdateStart)
END_MESSAGE_MAP()

// A dialog whose members travel to and from its controls.
class CopiesDialog : public CDialog {
public:
    CopiesDialog() : CDialog(IDD_COPIES) {}
    // The starting value lies outside the range 1 to 99 that DoDataExchange enforces, so the first
    // Enter fails until another number is typed.
    int copies = 120;
    int verify = 1;
    // A radio group travels as a zero-based index counted from IDC_DVD: 0 is the DVD button and 1
    // the CD button after it.
    int disc = 1;
    // An index into the strings that OnInitDialog adds, in that order: 2 is 8x and 3 is 4x.
    int speed = 2;
    int quality = 60;
    CButton startButton;

protected:
    // The combo box is filled and the slider gets its range before the base class runs, because
    // the base call moves the members into the controls through DoDataExchange. Selecting index 2
    // in a combo box that is still empty would select nothing.
    BOOL OnInitDialog() override {
        CComboBox* speeds = static_cast<CComboBox*>(GetDlgItem(IDC_SPEED));
        for (const char16_t* each : {u"Fastest", u"16x", u"8x", u"4x"}) {
            speeds->AddString(each);
        }
        CSliderCtrl* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_QUALITY));
        slider->SetRange(0, 100, TRUE);
        return CDialog::OnInitDialog();
    }
    // One routine serves both directions: members to controls when the dialog opens, controls to
    // members on OK. The order matters, because a range check applies to the control exchanged
    // just before it, so DDV_MinMaxInt has to follow the DDX_Text of the same field. As in MFC, a
    // failed check abandons the rest of the exchange, and the fields listed after it are not read.
    void DoDataExchange(CDataExchange* exchange) override {
        // The first pass subclasses the OK button into startButton. The object lets go again when
        // the button's window is destroyed, which the end of the Enter test checks.
        DDX_Control(exchange, IDOK, startButton);
        DDX_Text(exchange, IDC_COPIES, copies);
        DDV_MinMaxInt(exchange, copies, 1, 99);
        DDX_Check(exchange, IDC_VERIFY, verify);
        DDX_Radio(exchange, IDC_DVD, disc);
        DDX_CBIndex(exchange, IDC_SPEED, speed);
        DDX_Slider(exchange, IDC_QUALITY, quality);
    }
};

// A UI thread: what it was asked and on which thread.
class JobThread : public CWinThread {
    DECLARE_DYNCREATE(JobThread)
    DECLARE_MESSAGE_MAP()
public:
    // The lock guards seen while the job thread appends to it. The test reads the list without the
    // lock, which holds up because it does so after waiting for the thread to end.
    static inline std::mutex lock;
    static inline std::vector<std::string> seen;
    // Written on the new thread and read by the test once that thread has ended; it proves that
    // InitInstance did not run on the caller's thread.
    static inline DWORD initThread = 0;
    static void Note(const std::string& what) {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(what);
    }
    BOOL InitInstance() override {
        initThread = GetCurrentThreadId();
        // Inside the new thread the framework has to name this very object as the current thread.
        // If it named another one, the recorded text would differ and the comparison in the test
        // would fail.
        Note(AfxGetThread() == this ? "InitInstance" : "InitInstance with another thread object");
        return TRUE;
    }
    int ExitInstance() override {
        // The base class answers the code given to PostQuitMessage, so a stop message carrying 3
        // records "ExitInstance 3". The 7 returned afterwards replaces it as the thread's exit
        // code, which keeps the two values apart.
        Note("ExitInstance " + std::to_string(CWinThread::ExitInstance()));
        return 7;
    }

protected:
    void OnJob(WPARAM wParam, LPARAM) { Note("job " + std::to_string(wParam)); }
    // The wParam becomes the quit code, which ends the thread's message loop and comes back
    // through CWinThread::ExitInstance.
    void OnStop(WPARAM wParam, LPARAM) { PostQuitMessage(static_cast<int>(wParam)); }
};

// Registers the class by name with a way to create it. AfxBeginThread needs that to build the
// object from RUNTIME_CLASS, and CRuntimeClass::FromName finds it by the same registration.
IMPLEMENT_DYNCREATE(JobThread, CWinThread)

BEGIN_MESSAGE_MAP(JobThread, CWinThread)
ON_THREAD_MESSAGE(WM_APP + 1, &JobThread::OnJob)
ON_THREAD_MESSAGE(WM_APP + 2, &JobThread::OnStop)
END_MESSAGE_MAP()

// A subclassing object that answers one message itself.
class Answering : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    UINT currentAfterNestedSend = 0;
    int idleUpdates = 0;
    // A registered message gets its number at run time, from 0xC000 up, so it cannot be a constant
    // in the map and needs ON_REGISTERED_MESSAGE.
    static inline UINT registered = RegisterWindowMessageW(u"VelmoraTestAsk");

protected:
    // Doubling makes the answer recognisable as this handler's own: 21 gives 42 and 4 gives 8,
    // where a plain static would answer 0.
    LRESULT OnAsk(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
    // The frame's idle processing sends this message down to its descendants. Counting it shows
    // that a subclassed child is reached too.
    LRESULT OnIdleUpdate(WPARAM, LPARAM) {
        ++idleUpdates;
        return 0;
    }
    // another message handled in between leaves the record of this one in place
    LRESULT OnNested(WPARAM, LPARAM) {
        // OnAsk runs inside this call and becomes the current message for its duration. Once it
        // returns, the record has to name WM_APP + 6 again, because Default takes the message and
        // its parameters from that record.
        SendMessage(WM_APP + 5, 1);
        currentAfterNestedSend = GetCurrentMessage()->message;
        // SetWindowText sends WM_SETTEXT to this same window, a second nested message before
        // Default is called.
        SetWindowText(u"Renamed");
        return Default() + 1; // the static's own procedure answers 0 for a private message
    }
};

BEGIN_MESSAGE_MAP(Answering, CWnd)
ON_MESSAGE(WM_APP + 5, &Answering::OnAsk)
ON_MESSAGE(WM_APP + 6, &Answering::OnNested)
ON_REGISTERED_MESSAGE(Answering::registered, &Answering::OnAsk)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &Answering::OnIdleUpdate)
END_MESSAGE_MAP()

// Four pixels, top row red and green, bottom row blue and white.
constexpr uint32_t kPixels[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};

// Writes the low byte first, whatever the byte order of the machine. The value 54 in four bytes
// becomes 36 00 00 00 in hex, and the red pixel 0xFF0000 in three bytes becomes 00 00 FF, which is
// the blue, green, red order a bitmap stores.
void Little(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The 40-byte header of a 2 x `height` picture of `bits` bits.
std::string InfoHeader(int height, int bits) {
    std::string out;
    Little(out, 40, 4);
    Little(out, 2, 4);
    Little(out, static_cast<uint32_t>(height), 4);
    Little(out, 1, 2);
    Little(out, static_cast<uint32_t>(bits), 2);
    for (int i = 0; i < 6; ++i) {
        Little(out, 0, 4); // compression, sizes, resolutions, colours
    }
    return out;
}

std::string TwoByTwoBitmap() {
    std::string pixels;
    for (int row = 1; row >= 0; --row) { // bottom row first
        for (int column = 0; column < 2; ++column) {
            Little(pixels, kPixels[row][column], 3); // blue, green, red
        }
        // Two pixels of 3 bytes make 6, and a bitmap row has to fill a multiple of 4, so 2 bytes
        // of padding bring it to 8.
        Little(pixels, 0, 2); // rows end on 4 bytes
    }
    std::string file = "BM";
    // The whole file size: 14 bytes of file header, 40 of picture header and 2 rows of 8 bytes, 70
    // in all.
    Little(file, static_cast<uint32_t>(14 + 40 + pixels.size()), 4);
    Little(file, 0, 4);
    // The offset of the pixels from the start of the file, 14 + 40 = 54. It has to change if
    // either header grows.
    Little(file, 54, 4);
    return file + InfoHeader(2, 24) + pixels;
}

std::string TwoByTwoIcon() {
    std::string image = InfoHeader(4, 32); // twice the height: the colours, then the AND mask
    for (int row = 1; row >= 0; --row) {
        for (int column = 0; column < 2; ++column) {
            // At 32 bits the top byte is the alpha value. It is set to 0xFF because pixels with
            // alpha 0 could be drawn as transparent; 32-bit rows need no padding.
            Little(image, kPixels[row][column] | 0xFF000000u, 4);
        }
    }
    Little(image, 0, 4); // the mask, a row of 32 bits each: every pixel shows
    Little(image, 0, 4);
    std::string file;
    Little(file, 0, 2);
    Little(file, 1, 2); // an icon
    Little(file, 1, 2); // one image
    // Width and height take one byte each here. The height is the visible 2, not the doubled 4
    // that the picture header carries. The two zeros after them are the palette size, as there is
    // no palette, and a reserved byte.
    file.push_back(2);
    file.push_back(2);
    file.push_back(0);
    file.push_back(0);
    Little(file, 1, 2);
    Little(file, 32, 2);
    // The size covers header, colours and mask: 40 + 16 + 8 = 64 bytes.
    Little(file, static_cast<uint32_t>(image.size()), 4);
    // The picture starts after the 6-byte icon header and one 16-byte directory entry, at 22. A
    // second image would add another entry and move it.
    Little(file, 22, 4);
    return file + image;
}

// The fixture writes a small resource module to disk, loads it and makes it the framework's
// resource handle, so the numeric ids used in the tests resolve to real dialogs, strings, menus
// and pictures. GoogleTest builds a new fixture object for each test, so recorded commands and
// boxes start out empty.
class MfcTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        // Registers the common control classes. The trackbar in dialog 201 needs its class to
        // exist before the dialog is created.
        ASSERT_TRUE(InitCommonControls());
        m_folder = TestSupport::MakeScratchFolder("MfcModule");
        // Controls 1 and 2 are IDOK and IDCANCEL, which is how Enter and Escape find their
        // buttons. Dialog 200 is shared by the routing, list and sorting dialogs, so a control
        // added to it appears in the tests of all three.
        TestSupport::WriteFileBytes(
            m_folder + "/dialogs.xml",
            "<dialogs>\n"
            "  <dialog id=\"200\" x=\"0\" y=\"0\" cx=\"160\" cy=\"60\" caption=\"Routing\" font=\"Tahoma\" "
            "size=\"8\">\n"
            "    <control id=\"1001\" class=\"Button\" x=\"7\" y=\"7\" cx=\"50\" cy=\"14\" "
            "style=\"0x50010000\" "
            "text=\"&amp;Start\"/>\n"
            "    <control id=\"2\" class=\"Button\" x=\"103\" y=\"39\" cx=\"50\" cy=\"14\" "
            "style=\"0x50010000\" "
            "text=\"Cancel\"/>\n"
            "  </dialog>\n"
            "  <dialog id=\"201\" x=\"0\" y=\"0\" cx=\"200\" cy=\"112\" caption=\"Copies\" font=\"Tahoma\" "
            "size=\"8\">\n"
            "    <control id=\"-1\" class=\"Static\" x=\"7\" y=\"9\" cx=\"70\" cy=\"8\" text=\"&amp;Copies "
            "(1-99):\"/>\n"
            "    <control id=\"1002\" class=\"Edit\" x=\"80\" y=\"7\" cx=\"40\" cy=\"12\" "
            "style=\"0x50810080\"/>\n"
            "    <control id=\"1003\" class=\"Button\" x=\"7\" y=\"25\" cx=\"120\" cy=\"10\" "
            "style=\"0x50010003\" "
            "text=\"&amp;Verify the disc\"/>\n"
            "    <control id=\"1004\" class=\"Button\" x=\"7\" y=\"40\" cx=\"40\" cy=\"10\" "
            "style=\"0x50030009\" "
            "text=\"&amp;DVD\"/>\n"
            "    <control id=\"1005\" class=\"Button\" x=\"50\" y=\"40\" cx=\"40\" cy=\"10\" "
            "style=\"0x50000009\" "
            "text=\"C&amp;D\"/>\n"
            "    <control id=\"1006\" class=\"ComboBox\" x=\"7\" y=\"55\" cx=\"80\" cy=\"60\" "
            "style=\"0x50230003\"/>\n"
            "    <control id=\"1007\" class=\"msctls_trackbar32\" x=\"95\" y=\"53\" cx=\"98\" cy=\"16\" "
            "style=\"0x50010000\"/>\n"
            "    <control id=\"1\" class=\"Button\" x=\"89\" y=\"91\" cx=\"50\" cy=\"14\" "
            "style=\"0x50010001\" "
            "text=\"OK\"/>\n"
            "    <control id=\"2\" class=\"Button\" x=\"143\" y=\"91\" cx=\"50\" cy=\"14\" "
            "style=\"0x50010000\" "
            "text=\"Cancel\"/>\n"
            "  </dialog>\n"
            "</dialogs>\n");
        // Each line is an id, a tab and the text. The file holds a backslash and an n inside
        // string 128, not a real line break; the part before it is what the frame shows as its
        // title.
        TestSupport::WriteFileBytes(m_folder + "/strings.txt",
                                    "128\tVelmora Test\\nFrame\n300\tThe disc is full.\n");
        // Item 32790 has no handler in TestApp, so it is greyed unless something else on the
        // command route, such as EraseView, handles it.
        TestSupport::WriteFileBytes(m_folder + "/menus.xml",
                                    "<menus>\n"
                                    "  <menu id=\"128\">\n"
                                    "    <popup text=\"&amp;Disc\">\n"
                                    "      <item id=\"32771\" text=\"&amp;Burn\"/>\n"
                                    "      <item id=\"32790\" text=\"&amp;Erase\"/>\n"
                                    "    </popup>\n"
                                    "  </menu>\n"
                                    "</menus>\n");
        // Pictures are filed by kind, and the file name is the resource id:
        // pictures/bitmap/130.bmp answers LoadBitmap(130).
        std::filesystem::create_directories(m_folder + "/pictures/bitmap");
        std::filesystem::create_directories(m_folder + "/pictures/icon");
        TestSupport::WriteFileBytes(m_folder + "/pictures/bitmap/130.bmp", TwoByTwoBitmap());
        TestSupport::WriteFileBytes(m_folder + "/pictures/icon/131.ico", TwoByTwoIcon());
        m_module = LoadResourceModule(Os::Utf8ToUtf16(m_folder).c_str());
        ASSERT_NE(m_module, nullptr);
        AfxSetResourceHandle(m_module);
    }
    // GoogleTest calls this even when SetUp stopped at a failed assertion, so m_module may still
    // be null. The handle is cleared before the module is freed, so the framework does not go on
    // pointing at it. The temporary maps are emptied because a test without an idle loop may leave
    // wrappers behind.
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        CWnd::DeleteTempMap();
        CDC::DeleteTempMap();
        CMenu::DeleteTempMap();
        if (m_module) {
            FreeResourceModule(m_module);
        }
    }

    // Takes the window's snapshot and compares it with the committed one of the same name.
    void Compare(HWND window, const std::string& name) {
        m_session.CompareSnapshot(window, VELMORA_MFC_SNAPSHOTS, name);
    }

    // Members are destroyed in reverse order, so the session declared first outlasts the
    // application object and whatever that releases.
    UiTestSession m_session;
    TestApp m_app;
    std::string m_folder;
    HMODULE m_module = nullptr;
};

// A high word of 0 is the notification code of a menu command. Sent with lParam 0, which means no
// control, the message looks the same as a choice from a menu.
WPARAM Command(UINT id) {
    return MAKEWPARAM(id, 0);
}

TEST_F(MfcTest, ADialogsCommandGoesToItsOwnMapElseCommandIdsGoOnToTheApplication) {
    RoutingDialog dialog;
    // The steps queued on the script play while Run is inside DoModal. That is why the lambdas
    // read dialog.m_hWnd at that moment: when the chain is being built, the dialog has no window
    // yet.
    UiScript script(m_session);
    INT_PTR result = 0;
    script
        .Call([&] {
            for (UINT id : {ID_TOOLS_BURN, 1000u, ID_DIALOG_OWN}) {
                SendMessageW(dialog.m_hWnd, WM_COMMAND, Command(id), 0);
            }
        })
        .Key(VK_ESCAPE)
        .Run([&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    // 32771 has no handler in the dialog and is a command id: the application takes it; 1000 is a
    // control's id and stops at the dialog; the dialog's own 32772 never reaches the application
    EXPECT_EQ(m_app.commands, std::vector<UINT>{ID_TOOLS_BURN});
    EXPECT_EQ(dialog.commands, std::vector<UINT>{ID_DIALOG_OWN});
}

TEST_F(MfcTest, AnIdleModalDialogIsKickedAndItsUpdateHandlerEnablesTheButton) {
    RoutingDialog dialog;
    UiScript script(m_session);
    BOOL enabledFirst = TRUE;
    BOOL enabledLater = FALSE;
    int kicksFirst = 0;
    bool centred = false;
    std::vector<std::u16string> loops;
    script
        .Call([&] {
            loops = CurrentUiLoops();
            RECT area{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
            RECT placed{};
            GetWindowRect(dialog.m_hWnd, &placed);
            // The sums of opposite edges are twice the centre, so centres are compared without a
            // division. A difference of 1 is half a pixel, which arises when the dialog's size and
            // the work area's differ by an odd number.
            centred = std::abs((placed.left + placed.right) - (area.left + area.right)) <= 1 &&
                      std::abs((placed.top + placed.bottom) - (area.top + area.bottom)) <= 1;
            kicksFirst = dialog.kicks;
            // The first step already finds the button disabled, although the template does not
            // disable it: an idle update has run while canStart was false.
            enabledFirst = IsWindowEnabled(GetDlgItem(dialog.m_hWnd, static_cast<int>(IDC_START)));
            // The new value is checked in a second step, since the button follows at the next idle
            // update and not at this assignment.
            dialog.canStart = true;
            PostMessageW(dialog.m_hWnd, WM_NULL, 0, 0); // something to handle: idle comes again after it
        })
        .Call([&] { enabledLater = IsWindowEnabled(GetDlgItem(dialog.m_hWnd, static_cast<int>(IDC_START))); })
        .Key(VK_ESCAPE)
        .Run([&] { dialog.DoModal(); });
    EXPECT_GE(kicksFirst, 1);
    EXPECT_FALSE(enabledFirst);
    EXPECT_TRUE(enabledLater);
    EXPECT_EQ(loops, std::vector<std::u16string>{u"dialog"});
    EXPECT_TRUE(centred); // no owner: over the work area
}

TEST_F(MfcTest, AfxWinMainRunsTheApplicationOnTheSessionsRuntime) {
    RoutingDialog dialog;
    bool dialogEnded = false;
    m_app.initInstance = [&] {
        // The dialog is a local object used as the main window, so it has to outlive AfxWinMain,
        // which it does by being declared at the top of the test.
        m_app.m_pMainWnd = &dialog;
        dialogEnded = dialog.DoModal() == IDCANCEL;
        return FALSE; // a dialog-based program: nothing to run after its dialog
    };
    m_app.exitCode = 5;
    // A writable array, because argv takes char pointers that are not const. The executable name
    // is expected to be the last part of this path, without its folders.
    char program[] = "/opt/velmora/bin/Reelcraft";
    char* argv[] = {program, nullptr};
    int result = 0;
    UiScript script(m_session);
    script.Key(VK_ESCAPE).Run([&] { result = AfxWinMain(1, argv); });
    EXPECT_TRUE(dialogEnded);
    EXPECT_EQ(result, 5); // ExitInstance's answer
    EXPECT_EQ(std::u16string(m_app.m_pszExeName), u"Reelcraft");
    EXPECT_EQ(std::u16string(m_app.m_pszAppName), u"Velmora Test");
    EXPECT_TRUE(IsUiRuntimeStarted()); // the session's runtime stays
}

TEST_F(MfcTest, DoModalOfAMissingTemplateAnswersMinusOne) {
    // No dialog in the module has the id 999, so the template lookup fails although a module is
    // loaded.
    CDialog missing(999);
    EXPECT_EQ(missing.DoModal(), -1);
    // The second case asks for an id that does exist, but with no module to look in. Both failures
    // have to give -1 and leave no window behind.
    AfxSetResourceHandle(nullptr);
    CDialog withoutModule(IDD_ROUTING);
    EXPECT_EQ(withoutModule.DoModal(), -1);
    EXPECT_FALSE(withoutModule.m_hWnd);
}

TEST_F(MfcTest, EnterChecksTheRangeShowsAnExclamationBoxAndEndsOnlyWithAGoodValue) {
    CopiesDialog dialog;
    UiScript script(m_session);
    std::u16string shown;
    bool openAfterBox = false;
    std::u16string afterBox;
    UiBoxInfo box{};
    INT_PTR result = 0;
    script
        .Call([&] {
            CString text;
            dialog.GetDlgItemText(static_cast<int>(IDC_COPIES), text);
            shown = text.Str();
            Compare(dialog.m_hWnd, "copies_dialog");
        })
        .Key(VK_RETURN)
        .AnswerBox(IDOK, [&](const UiBoxInfo& info) { box = info; })
        .Call([&] {
            // After the box is dismissed the dialog has to be still on the screen with the focus
            // back in the failed edit, so that the typing in the next step lands there.
            openAfterBox = IsWindowVisible(dialog.m_hWnd) &&
                           GetFocus() == GetDlgItem(dialog.m_hWnd, static_cast<int>(IDC_COPIES));
        })
        .Text(u"12") // the failed control's text is selected: typing replaces it
        .Call([&] {
            CString text;
            dialog.GetDlgItemText(static_cast<int>(IDC_COPIES), text);
            afterBox = text.Str();
            // the user's choices, for the members to pick up
            CheckDlgButton(dialog.m_hWnd, static_cast<int>(IDC_VERIFY), BST_UNCHECKED);
            // The range runs from 1004 to 1005 and its last button is chosen. 1005 is the CD
            // button, which has no constant of its own, and it comes back as index 1.
            CheckRadioButton(dialog.m_hWnd, static_cast<int>(IDC_DVD), static_cast<int>(IDC_DVD) + 1,
                             static_cast<int>(IDC_DVD) + 1);
            // Index 3 is the last of the four speeds, 4x.
            SendDlgItemMessageW(dialog.m_hWnd, static_cast<int>(IDC_SPEED), CB_SETCURSEL, 3, 0);
            SendDlgItemMessageW(dialog.m_hWnd, static_cast<int>(IDC_QUALITY), TBM_SETPOS, TRUE, 85);
        })
        .Key(VK_RETURN)
        .Run([&] { result = dialog.DoModal(); });
    EXPECT_EQ(shown, u"120");
    EXPECT_EQ(box.kind, u"AfxMessageBox");
    // The style also carries the button bits, so it is masked down to the icon before the
    // comparison.
    EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(box.text, u"Please enter an integer between 1 and 99.");
    EXPECT_EQ(box.caption, u"Velmora Test");
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(afterBox, u"12");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.copies, 12);
    EXPECT_EQ(dialog.verify, 0);
    EXPECT_EQ(dialog.disc, 1);
    EXPECT_EQ(dialog.speed, 3);
    EXPECT_EQ(dialog.quality, 85);
    EXPECT_FALSE(dialog.m_hWnd);
    EXPECT_FALSE(dialog.startButton.m_hWnd); // the subclassed control let go with its window
}

TEST_F(MfcTest, AfxMessageBoxReachesTheApplicationsDoMessageBox) {
    m_app.recordBoxes = true;
    EXPECT_EQ(AfxMessageBox(u"Write the disc now?", MB_YESNO | MB_ICONQUESTION, 77), IDYES);
    // The box has no Yes button, yet IDYES comes back: the value is TestApp's own answer, and the
    // text is looked up from string 300 on the way there.
    EXPECT_EQ(AfxMessageBox(IDS_DISC_FULL, MB_OK), IDYES);
    EXPECT_EQ(AfxMessageBox(IDS_DISC_FULL, MB_OKCANCEL, 12), IDYES);
    // An assertion that stops the test, because the loop below indexes three entries.
    ASSERT_EQ(m_app.boxes.size(), 3u);
    const struct {
        std::u16string text;
        UINT type;
        UINT helpId;
    } expected[] = {{u"Write the disc now?", MB_YESNO | MB_ICONQUESTION, 77},
                    {u"The disc is full.", MB_OK, IDS_DISC_FULL}, // the prompt's id is the help id
                    {u"The disc is full.", MB_OKCANCEL, 12}};
    // The trace names the failing row, as the three rows run through the same expectations.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_app.boxes[i].text, expected[i].text);
        EXPECT_EQ(m_app.boxes[i].type, expected[i].type);
        EXPECT_EQ(m_app.boxes[i].helpId, expected[i].helpId);
    }
}

TEST_F(MfcTest, AUiThreadRunsInitInstanceTakesThreadMessagesAndEndsWithExitInstancesCode) {
    // The list is static and survives from one run of the test to the next when it is repeated in
    // the same process.
    JobThread::seen.clear();
    // The thread starts suspended so that m_bAutoDelete can be cleared before it runs. Otherwise a
    // quick thread could delete its object at its end, and the waits and reads below would go
    // through a dangling pointer.
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(JobThread), 0, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->IsKindOf(RUNTIME_CLASS(JobThread)));
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    // The messages are posted right after the thread resumes, possibly before it reaches its loop.
    // None may be lost or overtake InitInstance, and 5 has to arrive before 6.
    EXPECT_TRUE(PostThreadMessageW(thread->m_nThreadID, WM_APP + 1, 5, 0));
    EXPECT_TRUE(PostThreadMessageW(thread->m_nThreadID, WM_APP + 1, 6, 0));
    EXPECT_TRUE(thread->PostThreadMessage(WM_APP + 2, 3, 0));
    // The wait is bounded to 10 seconds, so a thread that does not stop fails the test instead of
    // hanging it.
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    // The code is ExitInstance's 7 and not the 3 that was posted as the quit code.
    EXPECT_EQ(code, 7u);
    EXPECT_NE(JobThread::initThread, GetCurrentThreadId());
    EXPECT_EQ(JobThread::seen,
              (std::vector<std::string>{"InitInstance", "job 5", "job 6", "ExitInstance 3"}));
    // With automatic deletion turned off, the object belongs to the test.
    delete thread;

    // a worker function's answer is its code
    CWinThread* worker = AfxBeginThread([](void* parameter) { return *static_cast<UINT*>(parameter) + 1; },
                                        new UINT(41), 0, 0, CREATE_SUSPENDED);
    ASSERT_NE(worker, nullptr);
    worker->m_bAutoDelete = FALSE;
    // The argument was allocated within the call that started the worker, so the thread object
    // holds the pointer needed to free it. It is fetched before the worker object is deleted.
    UINT* parameter = static_cast<UINT*>(worker->m_pThreadParams);
    worker->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(worker->m_hThread, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(worker->m_hThread, &code));
    EXPECT_EQ(code, 42u);
    // The worker reads this value on its own thread, so it may be freed only after the wait has
    // shown that thread to be finished.
    delete parameter;
    delete worker;
}

TEST_F(MfcTest, FromHandleAnswersATemporaryObjectFreedAtIdleOrTheSubclassingObject) {
    // The frame is made with new because it deletes itself when its window goes. After
    // DestroyWindow the pointer must not be used again.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    EXPECT_EQ(m_app.m_pMainWnd, frame);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title.Str(), u"Velmora Test");
    frame->ShowWindow(SW_SHOWNORMAL);
    // This child is made with the plain system call and has no framework object, so FromHandle has
    // to invent a temporary one for it. The next child gets a permanent object through
    // SubclassWindow instead.
    HWND foreign = CreateWindowExW(0, WC_STATICW, u"Foreign", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                   frame->m_hWnd, HMENU(), nullptr, nullptr);
    HWND hooked = CreateWindowExW(0, WC_STATICW, u"Hooked", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20,
                                  frame->m_hWnd, HMENU(), nullptr, nullptr);
    ASSERT_TRUE(foreign && hooked);
    Answering answering;
    ASSERT_TRUE(answering.SubclassWindow(hooked));
    UiScript script(m_session);
    CWnd* temporary = nullptr;
    bool temporaryAtFirst = false;
    bool temporaryAfterIdle = true;
    bool permanentAfterIdle = false;
    LRESULT answer = 0;
    int result = -1;
    script
        .Call([&] {
            // A second FromHandle has to give the same pointer while the temporary object lives,
            // and the permanent lookup has to find nothing for this window.
            temporary = CWnd::FromHandle(foreign);
            temporaryAtFirst =
                temporary && temporary->m_hWnd == foreign && !CWnd::FromHandlePermanent(foreign) &&
                afxMapHWND()->LookupTemporary(foreign) == temporary && CWnd::FromHandle(foreign) == temporary;
            answer = SendMessageW(hooked, WM_APP + 5, 21, 0);
            // the frame routes a command to the application
            SendMessageW(frame->m_hWnd, WM_COMMAND, Command(ID_TOOLS_BURN), 0);
            PostMessageW(frame->m_hWnd, WM_NULL, 0, 0); // the loop goes idle once more after it
        })
        .Call([&] {
            // The map is asked directly, because FromHandle would make a new temporary object and
            // hide that the old one was freed. For the same reason the old pointer is not followed
            // here.
            temporaryAfterIdle = afxMapHWND()->LookupTemporary(foreign) != nullptr;
            permanentAfterIdle =
                CWnd::FromHandle(hooked) == &answering && CWnd::FromHandlePermanent(hooked) == &answering;
            // The hooked window is still alive at this point, so the object gives it back to its
            // own procedure before the frame takes its children down.
            answering.UnsubclassWindow();
            frame->DestroyWindow(); // the main window goes: the loop ends
        })
        .Run([&] { result = m_app.Run(); });
    EXPECT_TRUE(temporaryAtFirst);
    EXPECT_EQ(answer, 42);
    EXPECT_FALSE(temporaryAfterIdle);
    EXPECT_TRUE(permanentAfterIdle);
    EXPECT_GE(answering.idleUpdates, 1); // the main window's descendants update their commands at idle
    EXPECT_EQ(m_app.commands, std::vector<UINT>{ID_TOOLS_BURN});
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(foreign));
}

// The colour of a picture's pixel drawn into a 24-bit context.
COLORREF PixelOf(const std::function<void(HDC)>& draw, int x, int y) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    // A negative height makes the picture top-down, so y = 0 is the top row, in line with the row
    // order of kPixels.
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    HBITMAP target = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = memory.SelectObject(HGDIOBJ(target));
    draw(memory);
    const COLORREF colour = GetPixel(memory, x, y);
    // A bitmap cannot be deleted while it is selected into a context, so the earlier object goes
    // back in first.
    memory.SelectObject(previous);
    DeleteObject(HGDIOBJ(target));
    return colour;
}

TEST_F(MfcTest, TypedLoadersDecodeTheModulesBitmapsIconsAndMenus) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(130));
    BITMAP size{};
    ASSERT_TRUE(bitmap.GetBitmap(&size));
    EXPECT_EQ(size.bmWidth, 2);
    EXPECT_EQ(size.bmHeight, 2);
    HICON icon = LoadIconW(m_module, MAKEINTRESOURCEW(131));
    ASSERT_TRUE(icon);
    EXPECT_EQ(m_app.LoadIcon(131) != HICON(), true);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            SCOPED_TRACE(x + 2 * y);
            const uint32_t want = kPixels[y][x];
            // kPixels holds red in the high byte, while a COLORREF holds it in the low byte, so
            // the channels are taken apart and put together again: 0xFF0000 becomes RGB(255, 0,
            // 0), which is 0x0000FF.
            const COLORREF expected = RGB((want >> 16) & 0xFF, (want >> 8) & 0xFF, want & 0xFF);
            EXPECT_EQ(PixelOf(
                          [&](HDC dc) {
                              // BitBlt copies between contexts, so the bitmap needs one of its
                              // own. The object it replaced is put back, which frees the bitmap
                              // for the next of the four passes.
                              CDC source;
                              source.CreateCompatibleDC(nullptr);
                              HGDIOBJ kept = source.SelectObject(HGDIOBJ(HBITMAP(bitmap)));
                              BitBlt(dc, 0, 0, 2, 2, source, 0, 0, SRCCOPY);
                              source.SelectObject(kept);
                          },
                          x, y),
                      expected);
            EXPECT_EQ(
                PixelOf([&](HDC dc) { DrawIconEx(dc, 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL); }, x, y),
                expected);
        }
    }
    DestroyIcon(icon);
    // An id the module does not hold gives a null handle, for icons and bitmaps alike.
    EXPECT_FALSE(LoadIconW(m_module, MAKEINTRESOURCEW(999)));
    EXPECT_FALSE(LoadBitmapW(m_module, MAKEINTRESOURCEW(999)));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    // Positions count from 0, so 1 is the second item of the Disc popup, Erase.
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(1), 32790u);
}

TEST_F(MfcTest, AFramesMenuIsUpdatedThroughTheApplicationAsItDrops) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    ASSERT_TRUE(frame->GetMenu());
    HMENU disc = GetSubMenu(frame->GetMenu(), 0);
    // The message is sent by hand and no menu opens. The low word is the popup's position in the
    // bar, and FALSE in the high word says that it is not the window menu.
    SendMessageW(frame->m_hWnd, WM_INITMENUPOPUP, disc.Value(), MAKELPARAM(0, FALSE));
    // Burn: the application's update handler checks it; Erase: nobody handles it, so it goes grey
    EXPECT_EQ(GetMenuState(disc, ID_TOOLS_BURN, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(disc, 32790, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // a disabled menu command is not routed
    SendMessageW(frame->m_hWnd, WM_COMMAND, Command(32790), 0);
    SendMessageW(frame->m_hWnd, WM_COMMAND, Command(ID_TOOLS_BURN), 0);
    EXPECT_EQ(m_app.commands, std::vector<UINT>{ID_TOOLS_BURN});
    frame->ShowWindow(SW_SHOWNORMAL);
    // Lets waiting messages, painting among them, be handled before the snapshot is taken.
    UiTestSession::Pump();
    Compare(frame->m_hWnd, "main_frame");
    frame->DestroyWindow(); // the frame frees itself
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
}

// A button that handles its own click (reflected) and a list whose changes its dialog hears.
class SelfClickingButton : public CButton {
    DECLARE_MESSAGE_MAP()
public:
    int clicks = 0;

protected:
    void OnClicked() { ++clicks; }
};

// Reflection brings the button's own notification back to the button first. A handler without a
// return value counts as having dealt with it, so the dialog's ON_BN_CLICKED entry is not reached.
BEGIN_MESSAGE_MAP(SelfClickingButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, &SelfClickingButton::OnClicked)
END_MESSAGE_MAP()

class ListDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    ListDialog() : CDialog(IDD_ROUTING) {}
    // Attached to the template's Start button by DDX_Control. Without that there would be no
    // object to reflect the click to, and the dialog would count it in parentClicks.
    SelfClickingButton start;
    CListCtrl list;
    int parentClicks = 0;
    std::vector<int> changed;

protected:
    // The list is not part of the template, so it is created here as a child of the dialog; its id
    // 1010 has to match the ON_NOTIFY entry. The base class can run first because the exchange
    // touches just the Start button.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(10, 50, 150, 90), this, 1010);
        list.InsertColumn(0, u"Title", 0, 120);
        list.InsertItem(0, u"Holiday");
        list.InsertItem(1, u"Birthday");
        return TRUE;
    }
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, IDC_START, start); }
    void OnStart() { ++parentClicks; }
    // NMHDR is the first member of NMLISTVIEW, so the pointer can be cast to the larger structure
    // that this notification carries.
    void OnItemChanged(NMHDR* header, LRESULT* result) {
        changed.push_back(reinterpret_cast<NMLISTVIEW*>(header)->iItem);
        *result = 0;
    }
};

BEGIN_MESSAGE_MAP(ListDialog, CDialog)
ON_BN_CLICKED(IDC_START, &ListDialog::OnStart)
ON_NOTIFY(LVN_ITEMCHANGED, 1010, &ListDialog::OnItemChanged)
END_MESSAGE_MAP()

TEST_F(MfcTest, AControlsReflectedNotificationStaysWithItAndNotificationsReachTheDialogsMap) {
    ListDialog dialog;
    // Create makes the dialog modeless, so there is no DoModal to run the script in, and Run is
    // called without a body.
    ASSERT_TRUE(dialog.Create(IDD_ROUTING));
    dialog.ShowWindow(SW_SHOWNORMAL);
    UiScript script(m_session);
    script.Click(dialog.start.m_hWnd, 5, 5)
        .Call([&] { dialog.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); })
        .Run();
    EXPECT_EQ(dialog.start.clicks, 1);
    EXPECT_EQ(dialog.parentClicks, 0); // the reflected handler took it
    // Exactly one entry is expected, for row 1. Inserting the two rows earlier must not have been
    // reported as a change.
    EXPECT_EQ(dialog.changed, std::vector<int>{1});
    EXPECT_EQ(dialog.list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(dialog.list.GetItemText(1, 0).Str(), u"Birthday");
    dialog.DestroyWindow();
    EXPECT_FALSE(dialog.m_hWnd);
    EXPECT_FALSE(dialog.start.m_hWnd);
}

// A sorted owner-drawn list that orders its own items (larger data first) through the reflected
// WM_COMPAREITEM, beside a plain one whose dialog orders them (smaller first).
class DescendingListBox : public CListBox {
    DECLARE_MESSAGE_MAP()
public:
    int asked = 0;

protected:
    // A negative answer places the first item before the second. Comparing 3 with 2 gives -1, so
    // larger data comes first; equal data gives 0.
    LRESULT OnCompareItemReflect(WPARAM, LPARAM lParam) {
        ++asked;
        const auto* compare = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
        return compare->itemData1 > compare->itemData2 ? -1
                                                       : (compare->itemData1 < compare->itemData2 ? 1 : 0);
    }
};

BEGIN_MESSAGE_MAP(DescendingListBox, CListBox)
ON_MESSAGE(WM_REFLECT_BASE + WM_COMPAREITEM, &DescendingListBox::OnCompareItemReflect)
END_MESSAGE_MAP()

class SortingDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    SortingDialog() : CDialog(IDD_ROUTING) {}
    DescendingListBox own;
    CListBox plain;
    std::vector<int> askedFor; // the controls the dialog was asked about

protected:
    // The opposite order from the list that sorts itself: 1 against 2 gives -1. The two results
    // therefore show which handler was asked.
    int OnCompareItem(int id, COMPAREITEMSTRUCT* compare) {
        askedFor.push_back(id);
        return compare->itemData1 < compare->itemData2 ? -1
                                                       : (compare->itemData1 > compare->itemData2 ? 1 : 0);
    }
};

BEGIN_MESSAGE_MAP(SortingDialog, CDialog)
ON_WM_COMPAREITEM()
END_MESSAGE_MAP()

TEST_F(MfcTest, ASortedOwnerDrawnListIsOrderedByItsReflectedCompareItemElseByItsDialog) {
    SortingDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ROUTING));
    // The lists are owner-drawn without LBS_HASSTRINGS, so an item is just a number and there is
    // no text to sort by. LBS_SORT then has to ask through WM_COMPAREITEM.
    const DWORD style = WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_OWNERDRAWFIXED;
    ASSERT_TRUE(dialog.own.Create(style, CRect(10, 10, 80, 60), &dialog, 1020));
    ASSERT_TRUE(dialog.plain.Create(style, CRect(90, 10, 160, 60), &dialog, 1021));
    for (CListBox* list : {static_cast<CListBox*>(&dialog.own), &dialog.plain}) {
        // The numbers go in as 2, 3, 1, which is neither rising nor falling, so both lists have to
        // reorder them.
        for (LPARAM data : {2, 3, 1}) {
            list->SendMessage(LB_ADDSTRING, 0, data);
        }
    }
    const auto order = [](const CListBox& list) {
        std::vector<DWORD_PTR> data;
        for (int i = 0; i < list.GetCount(); ++i) {
            data.push_back(list.GetItemData(i));
        }
        return data;
    };
    EXPECT_EQ(order(dialog.own), (std::vector<DWORD_PTR>{3, 2, 1}));
    EXPECT_EQ(order(dialog.plain), (std::vector<DWORD_PTR>{1, 2, 3}));
    EXPECT_GT(dialog.own.asked, 0);
    ASSERT_FALSE(dialog.askedFor.empty());
    // Counts the requests that name 1021 and compares them with the total, so a single request
    // about 1020 would make the two differ.
    EXPECT_EQ(
        std::count(dialog.askedFor.begin(), dialog.askedFor.end(), 1021),
        static_cast<std::ptrdiff_t>(dialog.askedFor.size())); // never about the list that answers itself
    dialog.DestroyWindow();
}

TEST_F(MfcTest, DefaultPassesOnTheMessageBeingHandledAfterANestedSend) {
    HWND window =
        CreateWindowExW(0, WC_STATICW, u"Label", WS_POPUP, 0, 0, 50, 20, HWND(), HMENU(), nullptr, nullptr);
    ASSERT_TRUE(window);
    Answering answering;
    ASSERT_TRUE(answering.SubclassWindow(window));
    // The 1 is Default's 0 plus 1. It comes out only if Default passed on WM_APP + 6 after the two
    // nested messages.
    EXPECT_EQ(SendMessageW(window, WM_APP + 6, 0, 0), 1);
    EXPECT_EQ(answering.currentAfterNestedSend, WM_APP + 6);
    ASSERT_GE(Answering::registered, 0xC000u);
    EXPECT_EQ(SendMessageW(window, Answering::registered, 4, 0), 8);
    CString text;
    answering.GetWindowText(text); // through the object to the static's own text
    EXPECT_EQ(text.Str(), u"Renamed");
    answering.DestroyWindow();
    EXPECT_FALSE(answering.m_hWnd); // parted at WM_NCDESTROY
}

TEST_F(MfcTest, AManagedModuleStateCarriesItsOwnResourceHandle) {
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetAppModuleState()); // the program asks: the program's
    const std::string folder = TestSupport::MakeScratchFolder("MfcLibraryModule");
    TestSupport::WriteFileBytes(folder + "/strings.txt", "300\tThe library's disc is full.\n");
    HMODULE library = LoadResourceModule(Os::Utf8ToUtf16(folder).c_str());
    ASSERT_NE(library, nullptr);
    // A fresh state stands for a library: it starts without a resource handle and without an
    // application. AFX_MANAGE_STATE makes it current until the end of the enclosing block, and the
    // earlier state then returns.
    AFX_MODULE_STATE state;
    CString text;
    {
        AFX_MANAGE_STATE(&state);
        EXPECT_EQ(AfxGetModuleState(), &state);
        EXPECT_EQ(AfxGetResourceHandle(), nullptr);
        EXPECT_EQ(AfxGetApp(), &m_app); // no application of its own
        // This sets the handle of the state that is current, so the program's own handle is
        // untouched and is m_module again after the block.
        AfxSetResourceHandle(library);
        text.LoadString(IDS_DISC_FULL);
        EXPECT_EQ(text.Str(), u"The library's disc is full.");
        {
            // States nest. Within this inner block string 300 comes from the program's module, and
            // after it the library's handle is back.
            AFX_MANAGE_STATE(AfxGetAppModuleState());
            text.LoadString(IDS_DISC_FULL);
            EXPECT_EQ(text.Str(), u"The disc is full.");
        }
        EXPECT_EQ(AfxGetResourceHandle(), library);
    }
    EXPECT_EQ(AfxGetResourceHandle(), m_module);
    text.LoadString(IDS_DISC_FULL);
    EXPECT_EQ(text.Str(), u"The disc is full.");
    FreeResourceModule(library);
}

TEST_F(MfcTest, ALibraryAskingForItsStaticModuleStateGetsOneOfItsOwn) {
    // RTLD_LOCAL keeps the probe's symbols out of the global scope, and RTLD_NOW resolves its
    // references at once, so a missing one shows up here as a failed load.
    void* probe = dlopen(MFC_STATE_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    using Ask = AFX_MODULE_STATE* (*)();
    auto ask = reinterpret_cast<AFX_MODULE_STATE* (*)(Ask)>(dlsym(probe, "ProbeAsk"));
    ASSERT_NE(ask, nullptr);
    // The function is handed over as a pointer so that the probe does the calling. The answer
    // depends on who asks: called directly from the program, the same function gives the program's
    // state.
    AFX_MODULE_STATE* library = ask(&AfxGetStaticModuleState);
    EXPECT_NE(library, nullptr);
    EXPECT_NE(library, AfxGetAppModuleState());
    EXPECT_EQ(ask(&AfxGetStaticModuleState), library);            // one state a library
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetAppModuleState()); // the program's own call
    {
        AFX_MANAGE_STATE(library);
        EXPECT_EQ(AfxGetResourceHandle(), nullptr); // until the library sets its own
    }
    EXPECT_EQ(AfxGetResourceHandle(), m_module);

    // An application made under the library's state, as a library makes its own when it loads, is
    // that library's: the program's application, name and thread object stay the program's.
    CWinThread* const thread = AfxGetThread();
    const char16_t* const name = AfxGetAppName();
    // An optional lets the application be built and destroyed at chosen points, one inside the
    // library's state and the other outside it.
    std::optional<CWinApp> own;
    {
        AFX_MANAGE_STATE(library);
        own.emplace();
        EXPECT_EQ(AfxGetApp(), &*own);
    }
    EXPECT_EQ(AfxGetApp(), &m_app);
    EXPECT_EQ(AfxGetThread(), thread);
    // The pointers are compared, not the texts: building the second application must not have
    // replaced the program's name.
    EXPECT_EQ(AfxGetAppName(), name);
    own.reset(); // outside the library's state, as at unload: the library's state lets it go
    {
        AFX_MANAGE_STATE(library);
        // With no application of its own left, the library's state falls back to the program's in
        // AfxGetApp.
        EXPECT_EQ(AfxGetModuleState()->m_pCurrentWinApp, nullptr);
        EXPECT_EQ(AfxGetApp(), &m_app);
    }
    EXPECT_EQ(AfxGetApp(), &m_app);
    dlclose(probe);
}

// A view that handles a range of commands of its own.
class EraseView : public CView {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<UINT> erased;

protected:
    // One handler serves the ids 32790 to 32799, so it is given the id to tell them apart.
    void OnErase(UINT id) { erased.push_back(id); }
};

BEGIN_MESSAGE_MAP(EraseView, CView)
ON_COMMAND_RANGE(32790, 32799, &EraseView::OnErase)
END_MESSAGE_MAP()

TEST_F(MfcTest, TheActiveViewTakesAFramesCommandBeforeTheFrameAndTheApplication) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    EraseView view;
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
    // A frame offers commands to its active view and to no other, so this has to come before the
    // messages below.
    frame->SetActiveView(&view);
    EXPECT_EQ(view.GetParentFrame(), frame);
    HMENU disc = GetSubMenu(frame->GetMenu(), 0);
    SendMessageW(frame->m_hWnd, WM_INITMENUPOPUP, disc.Value(), MAKELPARAM(0, FALSE));
    EXPECT_EQ(GetMenuState(disc, 32790, MF_BYCOMMAND) & MF_GRAYED, 0u); // the view handles it now
    SendMessageW(frame->m_hWnd, WM_COMMAND, Command(32790), 0);
    SendMessageW(frame->m_hWnd, WM_COMMAND, Command(ID_TOOLS_BURN), 0);
    EXPECT_EQ(view.erased, std::vector<UINT>{32790});
    EXPECT_EQ(m_app.commands, std::vector<UINT>{ID_TOOLS_BURN});
    // The view is a local object, so the frame lets go of it before its window is destroyed.
    frame->SetActiveView(nullptr);
    frame->DestroyWindow();
    EXPECT_FALSE(view.m_hWnd);
}

TEST_F(MfcTest, TheControlWrappersSendTheirControlsMessages) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, u"Wrapped controls", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 300)));
    CWnd* parent = frame;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(child | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                            CRect(8, 8, 148, 128), parent, 1));
    // Discs becomes the root item, and the two items inserted below it keep the order of
    // insertion. That is why the sibling after Summer 2026 is Winter 2026.
    const HTREEITEM discs = tree.InsertItem(u"Discs");
    const HTREEITEM summer = tree.InsertItem(u"Summer 2026", discs);
    tree.InsertItem(u"Winter 2026", discs);
    tree.SetItemData(summer, 77);
    tree.Expand(discs, TVE_EXPAND);
    tree.SelectItem(summer);
    EXPECT_EQ(tree.GetChildItem(discs), summer);
    EXPECT_EQ(tree.GetParentItem(summer), discs);
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(summer)).Str(), u"Winter 2026");
    EXPECT_EQ(tree.GetItemData(summer), 77u);
    EXPECT_EQ(tree.GetSelectedItem(), summer);
    // The count covers the root as well as its two children.
    EXPECT_EQ(tree.GetCount(), 3u);

    CEdit edit;
    ASSERT_TRUE(edit.Create(child | WS_BORDER, CRect(160, 8, 230, 30), parent, 2));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(child | UDS_SETBUDDYINT, CRect(230, 8, 248, 30), parent, 3));
    // With UDS_SETBUDDYINT the spin button writes its position into its buddy, the edit. The buddy
    // is set before the range and the position.
    spin.SetBuddy(&edit);
    spin.SetRange32(1, 99);
    spin.SetPos32(150); // kept within the range
    EXPECT_EQ(spin.GetPos32(), 99);
    int lower = 0;
    int upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 99);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(child, CRect(160, 40, 390, 58), parent, 4));
    progress.SetRange32(0, 200);
    progress.SetPos(50);
    EXPECT_EQ(progress.OffsetPos(25), 50); // the previous position
    EXPECT_EQ(progress.GetPos(), 75);

    CDateTimeCtrl date;
    ASSERT_TRUE(date.Create(child, CRect(160, 68, 300, 90), parent, 5));
    // The third field is the day of the week and the fourth the day of the month, so this is
    // Friday, 18 December 2026, and wDay has to read 18, not 5.
    SYSTEMTIME time{2026, 12, 5, 18, 0, 0, 0, 0};
    EXPECT_TRUE(date.SetTime(&time));
    SYSTEMTIME read{};
    EXPECT_EQ(date.GetTime(read), GDT_VALID);
    EXPECT_EQ(read.wYear, 2026);
    EXPECT_EQ(read.wMonth, 12);
    EXPECT_EQ(read.wDay, 18);

    CListBox list;
    ASSERT_TRUE(
        list.Create(child | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, CRect(160, 100, 300, 160), parent, 6));
    list.AddString(u"Beach");
    list.AddString(u"Harbour");
    list.SetCurSel(1);
    CString text;
    list.GetText(list.GetCurSel(), text);
    EXPECT_EQ(text.Str(), u"Harbour");

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(parent));
    EXPECT_TRUE(tips.AddTool(&tree, u"The discs of this project"));
    EXPECT_EQ(tips.GetToolCount(), 1);
    tips.SetDelayTime(TTDT_INITIAL, 250);
    EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), 250);

    CImageList images;
    ASSERT_TRUE(images.Create(2, 2, ILC_COLOR32 | ILC_MASK, 2, 2)); // the size of the module's picture
    CBitmap picture;
    ASSERT_TRUE(picture.LoadBitmap(130));
    // The result is the index of the first image added, hence 0. The picture is 2 pixels wide, as
    // is one image of the list, so it counts as a single image. White is the mask colour and its
    // pixel becomes transparent.
    EXPECT_EQ(images.Add(&picture, RGB(255, 255, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 1);

    frame->ShowWindow(SW_SHOWNORMAL);
    UiTestSession::Pump();
    Compare(frame->m_hWnd, "wrapped_controls");
    frame->DestroyWindow();
    EXPECT_FALSE(tree.m_hWnd);
}

// A framework window with every window-message entry: most go to CWnd's default handlers, a few
// record what their message carried.
class EveryEntry : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<std::string> seen;

protected:
    // The base class's answer is passed on, because -1 from this handler would make the creation
    // of the window fail.
    int OnCreate(CREATESTRUCTW* create) {
        seen.push_back("create " + Os::Utf16ToUtf8(create->lpszName));
        return CWnd::OnCreate(create);
    }
    void OnSize(UINT kind, int width, int height) {
        seen.push_back("size " + std::to_string(kind) + " " + std::to_string(width) + "x" +
                       std::to_string(height));
    }
    void OnTimer(UINT_PTR id) {
        // The timer would go on firing every period. Stopping it at the first tick keeps the
        // recorded list at one entry.
        KillTimer(id);
        seen.push_back("timer " + std::to_string(id));
    }
    void OnLButtonDown(UINT flags, CPoint point) {
        // Masking the flags leaves just the left button's bit, so a held modifier key would not
        // change the text.
        seen.push_back("down " + std::to_string(flags & MK_LBUTTON) + " " + std::to_string(point.x) + "," +
                       std::to_string(point.y));
    }
    BOOL OnMouseWheel(UINT, short delta, CPoint) {
        seen.push_back("wheel " + std::to_string(delta));
        // TRUE says the wheel message was dealt with.
        return TRUE;
    }
    void OnKeyDown(UINT key, UINT repeat, UINT) {
        seen.push_back("key " + std::to_string(key) + " " + std::to_string(repeat));
    }
    void OnDestroy() {
        seen.push_back("destroy");
        CWnd::OnDestroy();
    }
};

// The macros look for handlers by fixed names. Those that EveryEntry declares are its own and the
// rest resolve to CWnd's, so building this map also checks that each entry's handler exists with a
// fitting signature.
BEGIN_MESSAGE_MAP(EveryEntry, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_WM_CLOSE()
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_SHOWWINDOW()
ON_WM_ENABLE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONUP()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_NCMOUSEMOVE()
ON_WM_CANCELMODE()
ON_WM_MOUSEWHEEL()
ON_WM_SETCURSOR()
ON_WM_NCHITTEST()
ON_WM_MOUSEACTIVATE()
ON_WM_CAPTURECHANGED()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_SYSKEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_CTLCOLOR()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_ACTIVATE()
ON_WM_ACTIVATEAPP()
ON_WM_NCACTIVATE()
ON_WM_SYSCOMMAND()
ON_WM_GETMINMAXINFO()
ON_WM_WINDOWPOSCHANGING()
ON_WM_WINDOWPOSCHANGED()
ON_WM_CONTEXTMENU()
ON_WM_DEVICECHANGE()
ON_WM_GETDLGCODE()
ON_WM_INITMENUPOPUP()
ON_WM_SETTINGCHANGE()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
END_MESSAGE_MAP()

TEST_F(MfcTest, WindowMessageEntriesCrackTheirMessagesForTheHandlers) {
    EveryEntry window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, u"Every entry", WS_POPUP | WS_VISIBLE, 100, 100, 200, 120, HWND(),
                                HMENU()));
    UiScript script(m_session);
    // The timer has a period of 100 and the script then advances by 150, far enough for one tick
    // and short of a second.
    script.Call([&] { window.SetTimer(7, 100); })
        .Advance(150)
        .Click(window.m_hWnd, 30, 40)
        .Wheel(window.m_hWnd, 10, 10, -1)
        .Call([&] { window.SetFocus(); })
        .Key(VK_F5)
        .Run();
    window.DestroyWindow();
    // A popup without a border has a client area as large as its window, hence 200x120, and size
    // kind 0 is an ordinary, restored size. One notch of the wheel towards the user is -120, and
    // 116 is the code of F5.
    EXPECT_EQ(window.seen, (std::vector<std::string>{"create Every entry", "size 0 200x120", "timer 7",
                                                     "down 1 30,40", "wheel -120", "key 116 1", "destroy"}));
    EXPECT_FALSE(window.m_hWnd);
}

TEST_F(MfcTest, RunTimeClassesAndTextHelpers) {
    CDialog dialog;
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(dialog.IsKindOf(RUNTIME_CLASS(CWinThread)));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, static_cast<CObject*>(&dialog)), &dialog);
    EXPECT_EQ(CRuntimeClass::FromName("JobThread"), RUNTIME_CLASS(JobThread));
    CString text;
    text.Format(u"%d discs of %s", 3, u"4.7 GB");
    EXPECT_EQ(text.Str(), u"3 discs of 4.7 GB");
    CString formatted;
    const char16_t* texts[] = {u"1", u"99"};
    AfxFormatStrings(formatted, u"between %1 and %2", texts, 2);
    EXPECT_EQ(formatted.Str(), u"between 1 and 99");
    CMapPtrToPtr map;
    int a = 0;
    int b = 0;
    // Keys are compared as addresses. The address of b is stored as a value, so looking it up as a
    // key finds nothing.
    map.SetAt(&a, &b);
    void* found = nullptr;
    EXPECT_TRUE(map.Lookup(&a, found));
    EXPECT_EQ(found, &b);
    EXPECT_FALSE(map.Lookup(&b, found));
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(Os::Utf8ToUtf16(m_folder + "/dialog?.xml").c_str()));
    // FindNextFile answers whether more files follow, not whether this one is valid. With a single
    // match it gives FALSE, and the names read afterwards still belong to that match.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName().Str(), u"dialogs.xml");
    EXPECT_FALSE(finder.IsDirectory());
    int everything = 0;
    // The count goes up after each FindNextFile, even when the answer is FALSE, because that last
    // call still delivers a file. Four entries give TRUE three times and then FALSE, which makes
    // 4.
    for (BOOL more = finder.FindFile(Os::Utf8ToUtf16(m_folder + "/*.*").c_str()); more;) {
        more = finder.FindNextFile();
        ++everything;
    }
    EXPECT_EQ(everything, 4); // dialogs.xml, menus.xml, pictures, strings.txt
}

} // namespace

namespace {

// What the pre-translate chain saw, in order.
std::vector<std::string> g_preTranslated;

// A subclassed edit that may keep keys from its window.
class KeyWatcher : public CEdit {
public:
    bool swallow = false;
    // TRUE ends the chain: the key is neither offered to the parents nor translated into a
    // character, so no text reaches the edit. FALSE lets the parent windows have their turn.
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message == WM_KEYDOWN) {
            g_preTranslated.push_back("edit");
            return swallow ? TRUE : FALSE;
        }
        return CEdit::PreTranslateMessage(message);
    }
};

// Records a key when the chain climbs to it from a child and then leaves the decision to
// CFrameWnd. Sharing one list with KeyWatcher preserves the order of the two.
class WatchingFrame : public CFrameWnd {
public:
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message == WM_KEYDOWN) {
            g_preTranslated.push_back("frame");
        }
        return CFrameWnd::PreTranslateMessage(message);
    }
};

// A window painting through the GDI wrappers: a red field, a blue frame drawn with a pen, a green
// square clipped by a region to its left half, and a line of text in a point font.
class Swatch : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    int paints = 0;

protected:
    void OnPaint() {
        ++paints;
        // CPaintDC marks the window as painted when it ends. Without it the system would go on
        // sending WM_PAINT.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CBrush red(RGB(200, 0, 0));
        dc.FillRect(&client, &red);
        CPen blue(PS_SOLID, 2, RGB(0, 0, 200));
        CPen* oldPen = dc.SelectObject(&blue);
        // With the null brush the rectangle is an outline. Any other brush would fill its inside
        // and cover the red field.
        const HGDIOBJ oldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(4, 4, client.right - 4, client.bottom - 4);
        // Brush and pen are put back before the objects that replaced them leave scope, because a
        // GDI object must not be deleted while it is selected.
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        CRgn left;
        // The region spans x from 10 to 30, while the square filled next runs from 10 to 50, so
        // its right half is cut off.
        left.CreateRectRgn(10, 10, 30, 50);
        dc.SelectClipRgn(&left);
        dc.FillSolidRect(10, 10, 40, 40, RGB(0, 160, 0));
        // Removes the clipping. The text starts at x = 60, outside the region, and would not
        // appear otherwise.
        dc.SelectClipRgn(nullptr);
        CFont font;
        // The size is given in tenths of a point, so 90 is 9 points. The context supplies the
        // resolution for turning that into pixels.
        font.CreatePointFont(90, u"Tahoma", &dc);
        CFont* oldFont = dc.SelectObject(&font);
        // Opaque mode would draw the text on a box of the background colour instead of straight on
        // the red field.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(60, 20, u"Swatch");
        dc.SelectObject(oldFont);
    }
};

BEGIN_MESSAGE_MAP(Swatch, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(MfcTest, ThePreTranslateChainRunsFromTheWindowUpAndAModelessDialogTakesItsOwnKeys) {
    auto* frame = new WatchingFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    frame->ShowWindow(SW_SHOWNORMAL);
    KeyWatcher edit;
    ASSERT_TRUE(edit.SubclassWindow(CreateWindowExW(0, WC_EDITW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10,
                                                    10, 120, 24, frame->m_hWnd, HMENU(5), nullptr, nullptr)));
    RoutingDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ROUTING, frame));
    dialog.ShowWindow(SW_SHOW);
    // The list is global, so keys seen before this point are dropped.
    g_preTranslated.clear();
    std::u16string typed;
    std::vector<std::string> chainForEdit;
    bool cancelFocusedByTab = false;
    UiScript script(m_session);
    script.Call([&] { edit.SetFocus(); })
        .Text(u"a")
        .Call([&] {
            // The chain is copied before the second key, which would add another entry for the
            // edit. From here on the edit keeps its keys to itself.
            chainForEdit = g_preTranslated;
            edit.swallow = true;
        })
        .Text(u"b") // kept from the edit by its own PreTranslateMessage
        .Call([&] {
            CString text;
            edit.GetWindowText(text);
            typed = text.Str();
            // A disabled window cannot take the focus, so the button is enabled first.
            dialog.GetDlgItem(IDC_START)->EnableWindow(TRUE);
            dialog.GetDlgItem(IDC_START)->SetFocus();
        })
        .Key(VK_TAB) // the modeless dialog's keys go through the dialog manager in the app's loop
        .Call([&] {
            // The template has two buttons, so Tab moves from Start to Cancel. Without the dialog
            // manager Tab would be an ordinary key and the focus would stay.
            cancelFocusedByTab = GetFocus() == GetDlgItem(dialog.m_hWnd, IDCANCEL);
            dialog.DestroyWindow();
            edit.UnsubclassWindow();
            // The frame is the application's main window, so destroying it ends the loop that Run
            // is in.
            frame->DestroyWindow();
        })
        .Run([&] { m_app.Run(); });
    EXPECT_EQ(chainForEdit, (std::vector<std::string>{"edit", "frame"}));
    EXPECT_EQ(typed, u"a");
    EXPECT_TRUE(cancelFocusedByTab);
    EXPECT_FALSE(dialog.m_hWnd);
}

TEST_F(MfcTest, NestedWaitCursorsHoldTheWaitCursorUntilTheOutermostEnds) {
    const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    // The cross is the cursor the outermost wait object has to bring back; it differs from the
    // wait cursor, so the last entry of seen can tell them apart.
    SetCursor(cross);
    std::vector<HCURSOR> seen;
    {
        CWaitCursor outer;
        seen.push_back(GetCursor());
        {
            CWaitCursor inner;
            seen.push_back(GetCursor());
        }
        seen.push_back(GetCursor()); // the inner one's end keeps the wait cursor
        SetCursor(cross);            // something showed another cursor meanwhile
        // Restore shows the wait cursor again without counting as another beginning, so the count
        // is still 1 in the check below.
        outer.Restore();
        seen.push_back(GetCursor());
        EXPECT_EQ(m_app.m_nWaitCursorCount, 1);
    }
    seen.push_back(GetCursor());
    EXPECT_EQ(seen, (std::vector<HCURSOR>{wait, wait, wait, wait, cross}));
    EXPECT_EQ(m_app.m_nWaitCursorCount, 0);
    // an end without a beginning changes nothing but the pointer it shows
    m_app.EndWaitCursor();
    // The count stays at 0 and does not go negative; otherwise the next wait cursor would start
    // from -1.
    EXPECT_EQ(m_app.m_nWaitCursorCount, 0);
}

TEST_F(MfcTest, TheTypedLoadersAndALibraryLoadedForItsResources) {
    // the module's bitmap, icon and menu through LoadImageW and LoadMenuW; a bitmap file from disk
    auto* bitmap = LoadImageW(m_module, MAKEINTRESOURCEW(130), IMAGE_BITMAP, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    BITMAP size{};
    // LoadImageW answers one pointer type for every kind of picture, while the handle types are
    // built from a 32-bit value. The pointer therefore goes through uintptr_t to reach the handle.
    const auto bitmapHandle = HBITMAP(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bitmap)));
    ASSERT_TRUE(GetObjectW(HGDIOBJ(bitmapHandle), sizeof size, &size));
    EXPECT_EQ(size.bmWidth, 2);
    DeleteObject(HGDIOBJ(bitmapHandle));
    const std::u16string file = Os::Utf8ToUtf16(m_folder + "/pictures/bitmap/130.bmp");
    auto* fromFile = LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    ASSERT_NE(fromFile, nullptr);
    DeleteObject(HGDIOBJ(HBITMAP(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fromFile)))));
    EXPECT_EQ(LoadImageW(nullptr, u"/nonexistent/130.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    auto* icon = LoadImageW(m_module, MAKEINTRESOURCEW(131), IMAGE_ICON, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    DestroyIcon(HICON(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(icon))));
    EXPECT_EQ(LoadImageW(m_module, MAKEINTRESOURCEW(999), IMAGE_ICON, 0, 0, 0), nullptr);
    HMENU menu = LoadMenuW(m_module, MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 2);
    DestroyMenu(menu);
    EXPECT_FALSE(LoadMenuW(m_module, MAKEINTRESOURCEW(999)));

    // another resource module, loaded by its folder, serves the strings once it is the handle
    const std::string other = TestSupport::MakeScratchFolder("MfcOtherModule");
    TestSupport::WriteFileBytes(other + "/strings.txt", "300\tLe disque est plein.\n");
    // Loading the module does not make it the resource handle, so string 300 is still the English
    // one until AfxSetResourceHandle is called.
    HINSTANCE library = AfxLoadLibrary(Os::Utf8ToUtf16(other).c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(AfxLoadLibrary(u"/nonexistent/module"), nullptr);
    CString text;
    ASSERT_TRUE(text.LoadString(IDS_DISC_FULL));
    EXPECT_EQ(text.Str(), u"The disc is full.");
    AfxSetResourceHandle(library);
    ASSERT_TRUE(text.LoadString(IDS_DISC_FULL));
    EXPECT_EQ(text.Str(), u"Le disque est plein.");
    // The handle goes back to the fixture's module before the other one is freed, so that it does
    // not refer to a freed module.
    AfxSetResourceHandle(m_module);
    EXPECT_TRUE(AfxFreeLibrary(library));
}

TEST_F(MfcTest, AWindowPaintsThroughTheGdiWrappers) {
    Swatch swatch;
    ASSERT_TRUE(swatch.CreateEx(0, AfxRegisterWndClass(0), u"Swatch", WS_POPUP | WS_VISIBLE, 60, 60, 140, 60,
                                HWND(), HMENU()));
    // Lets the window handle its paint message before the count and the pixels are read.
    UiTestSession::Pump();
    EXPECT_GE(swatch.paints, 1);
    {
        // The block releases the client context before the window is destroyed.
        CClientDC dc(&swatch);
        struct Case {
            int x, y;
            COLORREF colour;
        };
        // The points are chosen by layer: 2,2 lies outside the frame that starts at 4, 4,30 lies
        // on the pen's line, 20,30 within the clipped square, and 40,30 inside the square's full
        // width but beyond the region's edge at 30.
        for (const Case& c :
             {Case{2, 2, RGB(200, 0, 0)}, Case{4, 30, RGB(0, 0, 200)}, Case{20, 30, RGB(0, 160, 0)},
              Case{40, 30, RGB(200, 0, 0)}}) { // the region kept the square's right half out
            SCOPED_TRACE(c.x);
            EXPECT_EQ(GetPixel(dc, c.x, c.y), c.colour);
        }
    }
    Compare(swatch.m_hWnd, "gdi_swatch");
    swatch.DestroyWindow();
}

TEST_F(MfcTest, TheSpinButtonsSixteenBitFormsAndTheTreesStateAndColours) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 70, 34), frame, 10));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect(70, 10, 86, 34), frame, 11));
    spin.SetBuddy(&buddy);
    // The older forms carry 16-bit values. A negative lower limit checks that the sign survives
    // the packing into words.
    spin.SetRange(-5, 20);
    int lower = 0;
    int upper = 0;
    spin.GetRange(lower, upper);
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 20);
    // SetPos answers the previous position, which is still 0 here.
    EXPECT_EQ(spin.SetPos(-3), 0);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text.Str(), u"-3");
    // The position sits in the low word and an error flag in the high one. As a word, -3 is
    // 0xFFFD, or 65533, so it has to be cast to short to get its sign back.
    EXPECT_EQ(static_cast<short>(LOWORD(static_cast<DWORD>(spin.GetPos()))), -3);
    buddy.SetWindowText(u"17");
    // The position is read back from the buddy's text. Comparing the whole value with 17 also
    // requires the high word to be 0.
    EXPECT_EQ(spin.GetPos(), 17); // what the user typed, no error in the high word

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(10, 40, 200, 160), frame, 12));
    const HTREEITEM discs = tree.InsertItem(u"Discs");
    tree.InsertItem(u"Summer", discs);
    // The second argument is a mask, so the answer holds the expanded bit and no other state.
    EXPECT_EQ(tree.GetItemState(discs, TVIS_EXPANDED), 0u);
    tree.Expand(discs, TVE_EXPAND);
    EXPECT_EQ(tree.GetItemState(discs, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_EQ(tree.SetBkColor(RGB(255, 255, 255)), CLR_NONE); // the system's colour before
    EXPECT_EQ(tree.SetTextColor(RGB(0, 0, 0)), CLR_NONE);
    EXPECT_EQ(tree.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(tree.GetTextColor(), RGB(0, 0, 0));
    frame->DestroyWindow();
}
