// The movie pages' shared pieces on the scripted driver over a recording facade: the transcode
// options dialog (its rates, the remembered choice, the disabled choice, the list's extent), the movie
// page base (network files refused, failed imports reported and offered for conversion, the folder
// menu's greying and posts, the movie trash), and their pictures.
#include "ReelcraftPages/CaptureMonitorWnd.h"
#include "ReelcraftPages/DlgFileTranscode.h"
#include "ReelcraftPages/RlqUxMovieBasePanel.h"

#include "BurnTesting.h"

#include "ReelcraftShell/FlatPopupMenu.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "DiscFlowKeeper/ILContentsImporter.h"
#include "Items/ItemControls.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using BurnTesting::RecordingFacade;

// Expected texts are read from the string resources by id, so rewording a resource does not break
// a comparison. The one literal wording check in the tests below is the search for "not a movie"
// in text 45112.
CString MovieText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The minutes a disc holds at a rate, as the camcorder intake answers them.
class MinutesCamcorder final : public Stubs::StubILCamcorderIntake {
public:
    // Integer division drops the fraction: 8000000 gives 53 minutes and 4000000 gives 26. The
    // transcode dialog test works out its expected entries with the same divisor 150000, so the
    // two must change together.
    int32_t GetCaptureLength(uint32_t bitRate) override { return static_cast<int32_t>(bitRate / 150000); }
};

// A cut list whose one adjustable property is its number of cuts. The recording clip keeper hands
// out the same object as the movie trash and as the selected folder, so changing cuts changes
// both.
class TrashList final : public Stubs::StubILStructCutList {
public:
    unsigned GetCutCount() override { return cuts; }
    void Accept(ILStructVisitor&) override {}
    ILStructBase* GetParent() override { return nullptr; }
    void SetSelected() override {}
    void ClearSelected() override {}
    bool IsSelected() override { return false; }
    void SetModified() override {}
    void ClearModified() override {}
    bool IsModified() override { return false; }
    bool IsSpareFlagSet() override { return false; }
    // Identity is the object's address, here and in GetNodeId, so two lists with equal cut counts
    // still count as different nodes.
    bool IsSameNode(const ILStructBase* other) override { return other == this; }
    uintptr_t GetNodeId() const override { return reinterpret_cast<uintptr_t>(this); }
    unsigned cuts = 0;
};

// The managers the movie manager is made over (never used here).
struct ClipManagers {
    Stubs::StubILActionRunnerManager runners;
    Stubs::StubILDvdStructManager structure;
};

// ClipManagers is a base, and is listed first, because bases are constructed in the order of
// declaration: runners and structure must exist before the stub's constructor is given them.
// Turned into members, or listed second, they would be passed on before their construction.
class RecordingClips final : private ClipManagers, public Stubs::StubILClipKeeper {
public:
    explicit RecordingClips(BurnTesting::CallLog& log) : StubILClipKeeper(runners, structure), m_log(log) {}
    // Writes the call and its file names into the log as one line, joined by commas without
    // spaces. Two files a.mpg and b.mpg give "MakeCutsAndDivide a.mpg,b.mpg", and tests compare
    // that whole text.
    int MakeCutsAndDivide(const LVideoSourceList& movies) override {
        std::string names;
        for (unsigned i = 0; i < movies.GetCount(); ++i) {
            names += (i ? "," : "") +
                     Os::Utf16ToUtf8(movies.GetVideoSource(i).GetSourceFile().GetFileName().Text());
        }
        m_log.Add("MakeCutsAndDivide " + names);
        return 0;
    }
    // The upper limit the folder menu is tested against: with folders raised to 16 the count
    // equals this maximum and the New command must be greyed.
    int32_t GetMaxMovieFolderCount() override { return 16; }
    int32_t GetMovieFolderCount() override { return folders; }
    // With noFolder set the absence of a selection is signalled by an exception and not by a null
    // pointer, so a caller has to catch it to go on.
    ILStructCutList* GetSelectedMovieFolder() override {
        if (noFolder) {
            throw NoSuchElementException("RecordingClips::GetSelectedMovieFolder");
        }
        return &trash;
    }
    ILStructCutList* GetMovieTrash() override { return &trash; }
    int EmptyMovieTrash() override {
        m_log.Add("EmptyMovieTrash");
        return 0;
    }
    // Two matches the pair of list elements the folder menu tests create. A test that changes this
    // or noFolder puts it back before going on to steps that need the usual state.
    int32_t folders = 2;
    bool noFolder = false;
    TrashList trash;

private:
    BurnTesting::CallLog& m_log;
};

class RecordingImporter final : public Stubs::StubILContentsImporter {
public:
    explicit RecordingImporter(BurnTesting::CallLog& log) : m_log(log) {}
    // Logs the number of files and the rate in bits per second, then returns at once. No
    // conversion runs, so a test has to report the completion itself through the facade.
    int32_t TranscodeMovieFiles(const LFileList& files, int32_t rate) override {
        m_log.Add("TranscodeMovieFiles " + std::to_string(files.GetCount()) + " " + std::to_string(rate));
        return 0;
    }

private:
    BurnTesting::CallLog& m_log;
};

// The facade with a movie manager, a contents importer and a camcorder intake.
class MovieFacade final : public ILDiscFlowKeeper {
public:
    // Both recorders keep a reference to the one log in base, so their calls land in a single
    // sequence. This depends on base being declared before clips and importer, since members are
    // initialised in declaration order whatever the initialiser list says.
    MovieFacade() : clips(base.log), importer(base.log) {}
    void Release() override {}
    // Observers are passed on to base, the object on which the conversion test calls Report. Kept
    // here instead, they would be unknown to it.
    void RemoveObserver(QelObserver* observer) override { base.RemoveObserver(observer); }
    void AddObserver(QelObserver* observer) override { base.AddObserver(observer); }
    void StartChoosingMedia() override {}
    void EndChoosingMedia() override {}
    void StartEditingMenu() override {}
    void StartEditingMovie() override {}
    void StartEditingStill() override {}
    void PrepareAuthoring() override {}
    void StartEasyrun() override {}
    ILDiscScribe* GetDiscScribe() override { return base.GetDiscScribe(); }
    ::ILDashVRInfo* GetDashVRInfo() override { return nullptr; }
    ILEasyrun* GetEasyrun() override { return base.GetEasyrun(); }
    ILPreviewer* GetPreviewer() override { return base.GetPreviewer(); }
    ILCamcorderIntake* GetCamcorderIntake() override { return &camcorder; }
    ILContentsImporter* GetContentsImporter() override { return &importer; }
    ILProjectManagement* GetProjectManagement() override { return nullptr; }
    ILLineInIntake* GetLineInIntake() override { return nullptr; }
    ILCapacityInformation* GetCapacityInformation() override { return base.GetCapacityInformation(); }
    ILEffectKeeper& GetEffectKeeper() override { return base.GetEffectKeeper(); }
    ILClipKeeper& GetClipKeeper() override { return clips; }
    ILPhotoKeeper& GetPhotoKeeper() override { return base.GetPhotoKeeper(); }
    ILStyleKeeper& GetStyleKeeper() override { return base.GetStyleKeeper(); }
    ILPageKeeper& GetPageKeeper() override { return base.GetPageKeeper(); }
    ILDvdStructManager& GetDvdStructManager() override { return base.GetDvdStructManager(); }
    ILAssetItemManager& GetAssetItemManager() override { return base.GetAssetItemManager(); }
    const LString& GetModuleVersion() override { return base.GetModuleVersion(); }
    bool HasPendingContent() override { return true; }
    bool GetStateFlag() override { return true; }
    void Reserved() override {}
    bool NeedsSaving() override { return false; }
    void RequestStop() override {}
    bool CanFinish() override { return true; }
    void BurnImageAgain() override {}
    void EndBurning() override {}
    void AskBurnOneMoreDisc() override {}

    // Must stay the first data member: the two after it are constructed with a reference to its
    // log, and are destroyed before it.
    RecordingFacade base;
    RecordingClips clips;
    RecordingImporter importer;
    MinutesCamcorder camcorder;
};

// A movie page: the base's operations, and the menu it would show.
class TestMoviePage final : public RlqUxMovieBasePanel {
public:
    bool EnterPage() override { return EnterPanel(); }
    bool LeavePage() override { return DestroyPanelWindow(); }
    CString GetSceneName() override { return u"MovieEditPage"; }
    CWnd* GetMenuBarWindow() override { return nullptr; }
    void OnCommand(const CUxCommand&) override {}
    // The greyed ids handed to the last TrackClipMenu call, kept whether or not the real menu is
    // shown.
    std::set<UINT> shownGreyed;
    // The command the scripted menu answers with when realMenu is off; 0 stands for a menu closed
    // without a choice.
    UINT choose = 0;
    // The base's own menu, the program's flat pop-up menu 211.
    bool realMenu = false;
    bool transcodeAnswer = false;
    bool transcodeChoice = false;
    int transcodeRate = 4;
    size_t transcodeFiles = 0;
    // The WM_COMMAND ids that have reached the page, in order of arrival. Tests clear it before
    // each menu they show, or earlier ids would be compared as well.
    std::vector<UINT> posted;

protected:
    // The test's network share: files named "far".
    bool IsNetworkFile(const LFile& file) const override {
        // The title is the file name without folder and extension, so /shares/far.mpg matches
        // while near.mpg goes on to the base's own check.
        return file.GetFileTitle().Text() == u"far" || RlqUxMovieBasePanel::IsNetworkFile(file);
    }
    UINT TrackClipMenu(const std::set<UINT>& greyed, CPoint cursor) override {
        shownGreyed = greyed;
        return realMenu ? RlqUxMovieBasePanel::TrackClipMenu(greyed, cursor) : choose;
    }
    // Answers at once without opening a window and notes what it was asked. The rate is written
    // back even when the answer is IDCANCEL, so the caller has to go by the return value and not
    // by a changed rate.
    INT_PTR RunTranscodeDialog(const LErrorFileList& files, bool bitRateChoice, int& bitRateMbps) override {
        transcodeChoice = bitRateChoice;
        transcodeFiles = files.GetCount();
        bitRateMbps = transcodeRate;
        return transcodeAnswer ? IDOK : IDCANCEL;
    }
    // Commands are recorded and stopped here, so a posted menu choice has no further effect on the
    // page. Other messages must still reach the base, which runs the panel.
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (message == WM_COMMAND) {
            posted.push_back(static_cast<UINT>(wParam));
            handled = true;
            return 0;
        }
        return RlqUxMovieBasePanel::OnPanelMessage(message, wParam, lParam, handled);
    }
};

// The item class RlqUxMovieEditPanel is the name under which the fixture registers its test page,
// and the scene name equals what GetSceneName returns. Folders gives the menu tests a list to
// create elements in, and the empty scene Other gives TearDown somewhere to go.
constexpr const char* kMovieScene = R"(<Stage width="400" height="300">
  <Window kind="0" rect="0,0,400,300" fill="#1E2A36">
    <Scene name="MovieEditPage">
      <Item name="MoviePage" class="RlqUxMovieEditPanel" rect="0,0,400,300">
        <Item name="Folders" class="CUxItemListView" rect="10,10,200,200"/>
      </Item>
    </Scene>
    <Scene name="Other"/>
  </Window>
</Stage>
)";

// Builds the stage around one test page and the recording facade, then enters the page's scene.
// Tests act on m_page directly, run whatever waits for input through a UiScript, and read the
// outcome from the facade's log and the page's public fields.
class MoviePagesTest : public BurnTesting::ModuleTest {
protected:
    MoviePagesTest() : ModuleTest(CRect(0, 0, 400, 300)) {}
    void SetUp() override {
        ModuleTest::SetUp();
        // The video system is static state shared between tests, so one that is already set is
        // left alone. Tests whose texts depend on it therefore ask which system is in force and do
        // not assume NTSC.
        if (LVideoTime::GetVideoSystem() == VS_UNKNOWN) {
            LVideoTime::SetVideoSystem(VS_NTSC);
        }
        // The registration has to come before Create, which builds the items of the scene file and
        // so runs this maker. The maker also stores the page in m_page, a plain pointer the
        // fixture uses but does not delete.
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMovieEditPanel", [this] {
            m_page = new TestMoviePage();
            return static_cast<CUxItem*>(m_page);
        });
        const std::string path = TestSupport::MakeScratchFolder("movies") + "/App.xml";
        TestSupport::WriteFileBytes(path, kMovieScene);
        // The stage receives the address of a fixture member, not a new object. This works because
        // the facade's Release does nothing and so does not try to delete it.
        m_stage.SetFacadeMaker([this] { return static_cast<ILDiscFlowKeeper*>(&m_facade); });
        ASSERT_TRUE(m_stage.Create(&m_parent, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        ASSERT_NE(m_page, nullptr);
        UiScript enter(m_session);
        enter.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"MovieEditPage"); }).Run();
    }
    void TearDown() override {
        // The order matters. The page is left while stage, facade and session still exist; then
        // the maker is replaced by an empty one, since it captures this fixture and would outlive
        // it in the static registry; the base is torn down last.
        m_stage.GetSceneChanger()->ChangeScene(u"Other");
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMovieEditPanel", {});
        ModuleTest::TearDown();
    }
    // Runs `action` answering `count` boxes; `then` runs after them (while the action may still run).
    std::vector<UiBoxInfo> Boxes(const std::function<void()>& action, int count, int answer = IDOK,
                                 const std::function<void()>& then = {}) {
        // The boxes in the order they appeared. The script's steps fill it through a reference,
        // which holds because Run finishes before this function returns.
        std::vector<UiBoxInfo> seen;
        UiScript script(m_session);
        // The action goes in first and may block inside a message box; the answers queued after it
        // are what let it continue. With a count of 2 the steps are the action, two answers, and
        // then the optional last call.
        script.Call(action);
        for (int i = 0; i < count; ++i) {
            script.AnswerBox(answer, [&](const UiBoxInfo& box) { seen.push_back(box); });
        }
        if (then) {
            script.Call(then);
        }
        script.Run();
        return seen;
    }

    // Declared before m_stage so that it is destroyed after it; the stage works with a pointer to
    // this object.
    MovieFacade m_facade;
    CUxStageCustom m_stage;
    TestMoviePage* m_page = nullptr;
};

TEST_F(MoviePagesTest, NetworkFilesAreRefusedAndTheLocalOnesAdded) {
    LVideoSourceList sources;
    sources.AddVideoSource(LVideoSource(LFile(LString(u"/shares/far.mpg"), 0), false));
    sources.AddVideoSource(LVideoSource(LFile(LString(u"/movies/near.mpg"), 0), false));
    // Two files go in and one box is expected, for far.mpg; near.mpg must be added without a
    // question.
    const std::vector<UiBoxInfo> boxes = Boxes([&] { m_page->AddVideoSources(sources); }, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::u16string(MovieText(45095).GetString()));
    EXPECT_EQ(boxes[0].style, 0x30u);
    // The whole log is compared, so this also shows that far.mpg was not passed to the clip keeper
    // in the same call or in another one.
    EXPECT_EQ(m_facade.base.log.Calls(), (std::vector<std::string>{"MakeCutsAndDivide near.mpg"}));
    // An empty list gives 0. The call is made outside a script, so there is no step here to answer
    // a box: none may appear.
    EXPECT_EQ(m_page->AddVideoSources(LVideoSourceList()), 0);
}

TEST_F(MoviePagesTest, AFailedImportReportsEachFileThenOffersTheConversion) {
    const bool ntsc = LVideoSystemSetting::IsVideoSystemNtsc();
    // Six failures that take different ways. Reason 6 leads to text 45112 with the file's name, 7
    // to text 45009, and 9 to the text for the wrong video system; the three entries with 14 are
    // the candidates for conversion.
    const auto fill = [&] {
        m_page->errorFiles.Clear();
        m_page->errorFiles.AddErrorFile(LFile(LString(u"/movies/full.mpg"), 0), 6);
        m_page->errorFiles.AddErrorFile(LFile(LString(u"/movies/gone.mpg"), 0), 7);
        m_page->errorFiles.AddErrorFile(LFile(LString(u"/movies/other.mpg"), 0), 9);
        m_page->errorFiles.AddErrorFile(LFile(LString(u"/movies/show.dvr-ms"), 0), 14, LString(u"The show"));
        m_page->errorFiles.AddErrorFile(LString(u"/movies/pathonly.avi"), 14); // no file to read back
        m_page->errorFiles.AddErrorFile(LFile(LString(u"/movies/clip.avi"), 0), 14);
    };
    fill();
    // The list must keep its six entries, because a reason that is not handled may neither report
    // nor clear anything.
    m_page->TranscodeFailedImports(420002); // another reason: nothing
    EXPECT_EQ(m_page->errorFiles.GetCount(), 6u);

    m_page->transcodeAnswer = true;
    // The conversion runs under the progress dialog until the core reports it done.
    const std::vector<UiBoxInfo> boxes = Boxes([&] { m_page->TranscodeFailedImports(420001); }, 3, IDOK,
                                               [&] { m_facade.base.Report(6, COMMAND_RESULT_COMPLETED); });
    ASSERT_EQ(boxes.size(), 3u);
    CString wrong;
    wrong.Format(MovieText(ntsc ? 45007 : 45008).GetString(), u"other.mpg");
    // A file with no movie in it is named as such, not with the camcorder's message.
    CString notAMovie;
    notAMovie.Format(MovieText(45112).GetString(), u"full.mpg");
    EXPECT_NE(MovieText(45112).Find(u"not a movie"), -1);
    // The boxes follow the order of the error list: full.mpg, gone.mpg, other.mpg. The entries
    // with reason 14 bring up no box of their own.
    EXPECT_EQ(boxes[0].text, std::u16string(notAMovie.GetString()));
    EXPECT_EQ(boxes[1].text, std::u16string(MovieText(45009).GetString()));
    EXPECT_EQ(boxes[2].text, std::u16string(wrong.GetString()));
    // Three entries carry reason 14, but pathonly.avi was added as a bare path and drops out,
    // which leaves show.dvr-ms and clip.avi.
    EXPECT_EQ(m_page->transcodeFiles, 2u);
    EXPECT_TRUE(m_page->transcodeChoice); // one file is no dvr-ms recording
    EXPECT_EQ(m_page->errorFiles.GetCount(), 0u);
    // The dialog's answer of 4 Mbit/s reaches the importer as 4 x 1000000 bits per second,
    // together with the two files.
    EXPECT_EQ(m_facade.base.log.Count("TranscodeMovieFiles 2 4000000"), 1u);

    // Only dvr-ms recordings: no choice; Cancel transcodes nothing and still empties the list.
    m_page->errorFiles.Clear();
    m_page->errorFiles.AddErrorFile(LFile(LString(u"/movies/show.dvr-ms"), 0), 14);
    m_page->transcodeAnswer = false;
    // No script is needed: the dialog is answered by the page's override and a lone entry with
    // reason 14 raises no box.
    m_page->TranscodeFailedImports(420001);
    EXPECT_FALSE(m_page->transcodeChoice);
    EXPECT_EQ(m_page->errorFiles.GetCount(), 0u);
    EXPECT_EQ(m_facade.base.log.Count("TranscodeMovieFiles 2 4000000"), 1u);
}

TEST_F(MoviePagesTest, FailedAndUnreadableFilesAreReportedOneBoxEach) {
    m_page->errorFiles.AddErrorFile(LString(u"/movies/a.mpg"), 1);
    // A Windows path, to check that the name is cut off at a backslash too: the report is expected
    // to say b.vob, without drive and folder.
    m_page->errorFiles.AddErrorFile(LString(u"C:\\clips\\b.vob"), 1);
    int reported = 0;
    std::vector<UiBoxInfo> boxes = Boxes([&] { reported = m_page->ReportFailedFiles(); }, 2);
    EXPECT_EQ(reported, 2);
    ASSERT_EQ(boxes.size(), 2u);
    CString second;
    second.Format(MovieText(LVideoSystemSetting::IsVideoSystemNtsc() ? 45007 : 45008).GetString(), u"b.vob");
    EXPECT_EQ(boxes[1].text, std::u16string(second.GetString()));
    // Works on the same two entries, which shows that ReportFailedFiles left them in the list.
    // This report names the full path, where the other one gives the bare file name.
    boxes = Boxes([&] { reported = m_page->ReportUnreadableFiles(); }, 2);
    CString first;
    first.Format(MovieText(45091).GetString(), u"/movies/a.mpg");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, std::u16string(first.GetString()));
    EXPECT_EQ(m_page->errorFiles.GetCount(), 2u); // kept
}

TEST_F(MoviePagesTest, TheFolderMenuGreysWhatCannotBeDoneAndPostsWhatWasChosen) {
    auto* list = dynamic_cast<CItemListViewBase*>(m_stage.SearchItem(u"Folders", nullptr));
    ASSERT_NE(list, nullptr);
    CItemListViewElement* folders[2] = {};
    ASSERT_TRUE(list->CreateElements(2, folders));
    const std::set<UINT> first = {RlqUxMovieBasePanel::ID_FOLDER_UP};
    // Up is greyed for the first element and Down for the last, so with two folders each has
    // exactly one command off.
    EXPECT_EQ(m_page->ClipMenuGreyed(folders[0]), first);
    EXPECT_EQ(m_page->ClipMenuGreyed(folders[1]), (std::set<UINT>{RlqUxMovieBasePanel::ID_FOLDER_DOWN}));
    // Without an element the commands that act on a folder, 32938 to 32941, are greyed; 32936 and
    // 32937 stay on.
    EXPECT_EQ(m_page->ClipMenuGreyed(nullptr), (std::set<UINT>{32938, 32939, 32940, 32941}));
    m_facade.clips.folders = 16;
    EXPECT_TRUE(m_page->ClipMenuGreyed(folders[1]).count(RlqUxMovieBasePanel::ID_NEW_FOLDER));
    m_facade.clips.noFolder = true;
    // Two causes add up here. The count is still 16, which greys 32936, and with no selected
    // folder both moves, 32939 and 32940, are off although folders[1] could otherwise move up.
    EXPECT_EQ(m_page->ClipMenuGreyed(folders[1]), (std::set<UINT>{32936, 32939, 32940}));
    m_facade.clips.noFolder = false;
    m_facade.clips.folders = 2;

    // The last field tells whether the chosen id must arrive as a command. Greyed ids must not,
    // even if the menu returns them: 32939 for the first folder, 32938 without an element. 32937
    // is not greyed, yet it is not posted either.
    const struct {
        CItemListViewElement* element;
        UINT chosen;
        bool posts;
    } cases[] = {{folders[0], 32939, false},
                 {folders[0], 32940, true},
                 {nullptr, 32938, false},
                 {nullptr, 32936, true},
                 {folders[1], 32937, false}};
    for (const auto& c : cases) {
        m_page->posted.clear();
        m_page->choose = c.chosen;
        UiScript script(m_session);
        // The empty second step gives the command, which is posted and not sent, a turn to be
        // delivered before the script ends and the list is compared.
        script.Call([&] { m_page->ShowClipContextMenu(c.element); }).Call([] {});
        script.Run();
        EXPECT_EQ(m_page->posted, c.posts ? std::vector<UINT>{c.chosen} : std::vector<UINT>{}) << c.chosen;
    }
}

TEST_F(MoviePagesTest, TheFolderMenuIsTheFlatMenu211WithItsGreyedRows) {
    auto* list = dynamic_cast<CItemListViewBase*>(m_stage.SearchItem(u"Folders", nullptr));
    ASSERT_NE(list, nullptr);
    CItemListViewElement* folders[2] = {};
    ASSERT_TRUE(list->CreateElements(2, folders));
    m_page->realMenu = true;
    // The shown menu and the flags of its rows by command id.
    const auto shown = [] {
        std::map<UINT, BYTE> rows;
        // The menu is a window of its own outside the page, so it is found by its class name. If
        // none is open the map stays empty and the comparison of the rows fails, with no null
        // pointer followed.
        const HWND window = FindWindowW(FlatPopupMenu::kClassName, nullptr);
        auto* menu = dynamic_cast<FlatPopupMenu*>(CWnd::FromHandlePermanent(window));
        for (size_t i = 0; menu && i < menu->GetItemCount(); ++i) {
            rows[menu->GetItem(i).id] = menu->GetItem(i).flags & FlatPopupMenu::kDisabledFlags;
        }
        return std::make_pair(window, rows);
    };
    // Without an element: only New and Open are on; the mnemonic of New chooses it.
    std::map<UINT, BYTE> rows;
    m_page->posted.clear();
    UiScript script(m_session);
    // Showing the menu waits for a choice, so the steps after it run while it is open: one reads
    // the rows and takes the picture, then the key N chooses and ends it. Reading later would find
    // no window.
    script.Call([&] { m_page->ShowClipContextMenu(nullptr); })
        .Call([&] {
            const auto menu = shown();
            rows = menu.second;
            m_session.CompareSnapshot(menu.first, VELMORA_PAGES_SNAPSHOTS, "movie_folder_menu");
        })
        .Key('N')
        .Call([] {});
    script.Run();
    EXPECT_EQ(rows, (std::map<UINT, BYTE>{{32936, 0},
                                          {32937, 0},
                                          {32938, FlatPopupMenu::kDisabledFlags},
                                          {32939, FlatPopupMenu::kDisabledFlags},
                                          {32940, FlatPopupMenu::kDisabledFlags},
                                          {32941, FlatPopupMenu::kDisabledFlags}}));
    EXPECT_EQ(m_page->posted, std::vector<UINT>{32936});
    // The first folder cannot move up: its row chooses nothing, Down is posted.
    for (const auto& [key, posts] : {std::make_pair(UINT('U'), std::vector<UINT>{}),
                                     std::make_pair(UINT('D'), std::vector<UINT>{32940})}) {
        m_page->posted.clear();
        UiScript keys(m_session);
        // U belongs to the greyed row and D to an enabled one. Escape closes the menu in case the
        // key left it open, so both rounds end without a window, as checked after the loop.
        keys.Call([&] { m_page->ShowClipContextMenu(folders[0]); }).Key(key).Key(VK_ESCAPE).Call([] {});
        keys.Run();
        EXPECT_EQ(m_page->posted, posts) << key;
    }
    EXPECT_FALSE(FindWindowW(FlatPopupMenu::kClassName, nullptr));
}

TEST_F(MoviePagesTest, TheMovieTrashIsEmptiedOnYesAndItsCommandFollowsItsCuts) {
    // Catches what the page passes to Enable, so the state of the command can be read without a
    // real menu or button.
    struct Ui : CCmdUI {
        void Enable(BOOL on) override { enabled = on != FALSE; }
        bool enabled = true;
    } ui;
    m_page->OnUpdate32846(&ui);
    EXPECT_FALSE(ui.enabled);
    m_facade.clips.trash.cuts = 3;
    m_page->OnUpdate32846(&ui);
    EXPECT_TRUE(ui.enabled);
    // Starts as true so that the answer No has to change it; a call that left it untouched would
    // fail the next check. The second run starts from false for Yes in the same way.
    bool emptied = true;
    std::vector<UiBoxInfo> boxes = Boxes([&] { emptied = m_page->ConfirmAndRun32846(); }, 1, IDNO);
    EXPECT_FALSE(emptied);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::u16string(MovieText(50200).GetString()));
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
    Boxes([&] { emptied = m_page->ConfirmAndRun32846(); }, 1, IDYES);
    EXPECT_TRUE(emptied);
    // One entry after both runs: No reached no manager, and Yes emptied the trash once.
    EXPECT_EQ(m_facade.base.log.Count("EmptyMovieTrash"), 1u);
}

TEST_F(MoviePagesTest, TheCaptureMonitorShowsItsPictureItsTextOrBlueForATapeReady) {
    CaptureMonitorWnd monitor;
    // The rectangle is 320 pixels wide and 240 high, the area the pixel loops below walk through.
    ASSERT_TRUE(monitor.Create(CRect(40, 30, 360, 270), &m_parent, 1234));
    CString name;
    monitor.GetWindowText(name);
    EXPECT_EQ(name, CString(u"CaptureMonitorWnd"));
    EXPECT_NE(monitor.GetStyle() & (WS_VISIBLE | WS_CLIPCHILDREN), 0u);
    size_t blue = 0;
    UiScript script(m_session);
    // The text is set in one step and the picture taken in the next, so that the window can paint
    // in between. The change to blue and the reading of its pixels are split for the same reason.
    script.Call([&] { monitor.SetStatusText(u"Press Play on the camcorder to see its picture here."); })
        .Call([&] {
            m_session.CompareSnapshot(monitor.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "capture_monitor");
            monitor.ClearStatusText();
            // A plain field that does not repaint by itself, hence the Invalidate after it. The
            // text is cleared first, since the blue is expected where no text is shown.
            monitor.tapeReady = true;
            monitor.Invalidate(TRUE);
        })
        .Call([&] {
            HDC dc = ::Velmora::GetDC(monitor.m_hWnd);
            for (int y = 0; y < 240; y += 8) {
                for (int x = 0; x < 320; x += 8) {
                    blue += ::Velmora::GetPixel(dc, x, y) == RGB(0, 0, 255) ? 1 : 0;
                }
            }
            ::Velmora::ReleaseDC(monitor.m_hWnd, dc);
        });
    script.Run();
    // Sampling every eighth pixel gives 320 / 8 = 40 columns and 240 / 8 = 30 rows, so all 1200
    // samples must be blue.
    EXPECT_EQ(blue, 40u * 30u);
    EXPECT_TRUE(monitor.GetStatusText().IsEmpty());
    monitor.DestroyWindow();
}

// Adds nothing to the fixture; it gives the dialog tests a suite name of their own.
class TranscodeDialogTest : public MoviePagesTest {};

TEST_F(TranscodeDialogTest, TheRatesWithTheirMinutesAndTheChoiceKeptForNextTime) {
    LErrorFileList files;
    files.AddErrorFile(LFile(LString(u"/movies/clip.avi"), 0), 14, LString(u"Holiday"));
    files.AddErrorFile(
        LFile(LString(u"/movies/a movie with a very long name indeed, longer than the list.avi"), 0), 14);
    std::vector<CString> entries;
    int extent = -1, longest = -1;
    CRect list;
    int first = 0, second = 0;
    {
        // The dialog lives in its own block, so it is gone before the second one is made. A rate
        // found there must have been remembered outside the dialog object.
        DlgFileTranscode dialog(files, &m_facade, true, &m_parent);
        UiScript script(m_session);
        script
            .Call([&] {
                for (int i = 0; i < dialog.m_bitRateCombo.GetCount(); ++i) {
                    CString entry;
                    dialog.m_bitRateCombo.GetLBText(i, entry);
                    entries.push_back(entry);
                }
                first = dialog.bitRateMbps;
                extent = dialog.GetHorizontalExtent();
                dialog.m_fileList.GetClientRect(&list);
                CClientDC dc(&dialog.m_fileList);
                const HFONT font = dialog.m_fileList.GetFont();
                // The name is measured with the list's own font, because a device context starts
                // with a default font whose widths differ. The old font goes back in before the
                // context is released.
                const HGDIOBJ old = font ? dc.SelectObject(HGDIOBJ(font)) : HGDIOBJ();
                // Has to match the long file name added above, without its folder; the expected
                // extent is computed from it.
                const CString name(u"a movie with a very long name indeed, longer than the list.avi");
                SIZE size{};
                GetTextExtentPoint32W(dc.m_hDC, name.GetString(), name.GetLength(), &size);
                if (old) {
                    dc.SelectObject(old);
                }
                longest = static_cast<int>(size.cx);
                m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_file_transcode");
                // Setting the selection from code does not raise a change notification, so
                // CBN_SELCHANGE is sent by hand, as a user's choice would cause it. Index 3 is the
                // entry for 4 Mbit/s.
                dialog.m_bitRateCombo.SetCurSel(3);
                dialog.SendMessage(WM_COMMAND, MAKEWPARAM(DlgFileTranscode::kBitRateCombo, CBN_SELCHANGE),
                                   static_cast<LPARAM>(dialog.m_bitRateCombo.m_hWnd.Value()));
            })
            .Call([&] { dialog.SendMessage(WM_COMMAND, IDOK, 0); });
        INT_PTR answer = 0;
        // DoModal returns after the dialog closes, so it is started as the body of Run and the
        // script's steps work on the open window. The controls have to be read there, not
        // afterwards.
        script.Run([&] { answer = dialog.DoModal(); });
        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(dialog.bitRateMbps, 4);
    }
    std::vector<CString> expected;
    for (const int32_t rate : DlgFileTranscode::kRates) {
        CString entry;
        // A rate of 4000000 gives "4 Mbit/s, 26 min": whole megabits, and minutes rounded down as
        // the camcorder double answers them.
        entry.Format(u"%d Mbit/s, %d min", rate / 1000000, static_cast<int>(rate / 150000));
        expected.push_back(entry);
    }
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(first, 8);
    // The longest name's width in the list's font, and four pixels more.
    EXPECT_GT(extent, list.Width());
    EXPECT_EQ(extent, longest + 4);
    {
        DlgFileTranscode again(files, &m_facade, true, &m_parent);
        UiScript script(m_session);
        script.Call([&] {
            second = again.bitRateMbps;
            // Cancelled on purpose: the rate was already read as the dialog opened, and must come
            // from the earlier OK and not from a choice made here.
            again.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        script.Run([&] { again.DoModal(); });
    }
    EXPECT_EQ(second, 4);
}

TEST_F(TranscodeDialogTest, WithoutTheChoiceOneDisabledEntryAndEight) {
    LErrorFileList files;
    files.AddErrorFile(LFile(LString(u"/movies/show.dvr-ms"), 0), 14);
    // The third argument switches the choice of rate off, as for a list that holds nothing but
    // dvr-ms recordings.
    DlgFileTranscode dialog(files, &m_facade, false, &m_parent);
    CString entry;
    int count = 0;
    bool enabled = true;
    int extent = -1;
    UiScript script(m_session);
    script.Call([&] {
        count = dialog.m_bitRateCombo.GetCount();
        dialog.m_bitRateCombo.GetLBText(0, entry);
        enabled = dialog.m_bitRateCombo.IsWindowEnabled() != FALSE;
        extent = dialog.GetHorizontalExtent();
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    script.Run([&] { dialog.DoModal(); });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(entry, MovieText(30007));
    EXPECT_FALSE(enabled);
    // OK is pressed with one disabled entry, so the rate cannot come from the list; it has to be 8
    // by itself.
    EXPECT_EQ(dialog.bitRateMbps, 8);
    EXPECT_EQ(extent, 0); // a short name needs no sideways scrolling
}

} // namespace
} // namespace Velmora
