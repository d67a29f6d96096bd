// The copy dialogs of picked items on the scripted driver, over a scripted picker whose copies report
// from threads of their own as the picker's do: safe names, wave formats, the copy steps and their
// result, the item texts and bars, refused, cancelled and silent copies, and reports that come after
// the dialog is gone. The wave item is read back by ffprobe.
#include "ReelcraftPages/DlgProgressForQave.h"

#include "PagesTesting.h"
#include "ScriptedPicks.h"

#include "ReelcraftPages/DlgProgress.h"

#include "MediaProbe/Ffprobe.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LUnique.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace Velmora {
namespace {

std::string CopyText8(const CString& text) {
    return Os::Utf16ToUtf8(text.GetString());
}

// Builds an item with just a title and the type video/mpeg; its copy runs to the end unless the
// test picks another way of copying. The type supplies the extension when the title has none, so
// "First" is copied as First.mpg, while "gone.mpg" already carries it.
ScriptedItems::Item ServerMovie(const char16_t* title,
                                ScriptedItems::Copying copying = ScriptedItems::Copying::Finishes) {
    ScriptedItems::Item item;
    item.properties[QaveCopyRun::PROP_TITLE] = {title};
    item.properties[QaveCopyRun::PROP_MIME_TYPE] = {u"video/mpeg"};
    item.copying = copying;
    return item;
}

// Each dialog test has the same shape. The script's steps are queued first, then Run opens the
// dialog with DoModal and the steps act on it from inside its modal loop. The scripted items
// record each started copy in targets, in order, and report progress from their own threads. Once
// DoModal has returned, the test joins those threads and compares the records with copiedFiles.
class CopyDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
    }
    // Drops the temporary CWnd wrappers that MFC keeps for handles it was asked about, so that
    // none is left over for the next test's windows.
    void TearDown() override { CWnd::DeleteTempMap(); }

    static std::string WorkFolder() {
        return Os::Utf16ToUtf8(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text());
    }
    // Loads the expected wording from the program's string resources, so a check compares with the
    // text the dialog should load itself. It needs the resources that SetUp has found loaded.
    static CString Res(UINT id) {
        CString text;
        text.LoadString(id);
        return text;
    }
    static CString TextOf(CWnd& control) {
        CString text;
        control.GetWindowText(text);
        return text;
    }
    // Asks the bar control for its position by message, so the checks see what the window shows
    // and not a number kept by the dialog.
    static int BarOf(CWnd& bar) { return static_cast<int>(bar.SendMessage(PBM_GETPOS, 0, 0)); }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
};

TEST_F(CopyDialogsTest, TitlesBecomeSafeFileNamesInsideTheirFolder) {
    const std::u16string longStem(300, u'a');
    const std::u16string wideStem(150, u'\u00e9'); // two UTF-8 bytes each
    struct Case {
        std::u16string title;
        std::u16string safe;
    } cases[] = {
        {u"a/b?", u"a_%b_!"},
        {u"a:b", u"a_ib"},
        {u"..", u"_"},
        {u".", u"_"},
        {u"", u"_"},
        {u"_\"*,;<>\\|", u"___`_+_'_j_{_}_&_I"},
        {u"line\r\nbreak\ttab\x7f.mpg", u"linebreaktab.mpg"},
        {u"..\\..\\etc", u".._&.._&etc"},
        {u"Holiday 2026.mpg", u"Holiday 2026.mpg"},
        {longStem + u".mpg", std::u16string(196, u'a') + u".mpg"},
        {wideStem, std::u16string(100, u'\u00e9')},
    };
    for (const Case& each : cases) {
        const CString safe = DlgProgressForQave::MakeSafeFileName(CString(each.title.c_str()));
        EXPECT_EQ(safe.Str(), each.safe) << Os::Utf16ToUtf8(each.title);
        // The limit counts UTF-8 bytes, not characters. The long title keeps its extension and
        // loses stem, 196 + 4 = 200 bytes; the accented one is cut to 100 characters of two bytes
        // each, again 200, with no character split.
        EXPECT_LE(CopyText8(safe).size(), QaveCopyRun::kLongestName);
    }
}

// The sample size comes from the MIME type: L8, L16 and L24 give 8, 16 and 24 bits, and
// audio/x-wav gives 16. Rates of 8000 and 192000 and channel counts of 1 and 8 are accepted. The
// last three rows lie outside those bounds or aren't usable numbers, and they fall back to 44100
// and 2, as empty texts do.
TEST_F(CopyDialogsTest, WaveFormatsAndExtensionsFollowTheItemsType) {
    struct Case {
        const char16_t* mime;
        const char16_t* rate;
        const char16_t* channels;
        WaveFormatInfo format;
    } cases[] = {
        {u"audio/L16", u"", u"", {44100, 16, 2}},
        {u"audio/L24;rate=48000;channels=1", u"48000", u"1", {48000, 24, 1}},
        {u"audio/L8", u"8000", u"8", {8000, 8, 8}},
        {u"audio/x-wav", u"192000", u"2", {192000, 16, 2}},
        {u"audio/L16", u"7999", u"0", {44100, 16, 2}},
        {u"audio/L16", u"192001", u"9", {44100, 16, 2}},
        {u"audio/L16", u"-44100", u"many", {44100, 16, 2}},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(WaveFormatInfo::ForItem(each.mime, each.rate, each.channels), each.format)
            << Os::Utf16ToUtf8(each.mime) << " " << Os::Utf16ToUtf8(each.rate);
    }
    const std::pair<const char16_t*, const char16_t*> extensions[] = {
        {u"audio/mpeg", u".mp3"},  {u"audio/x-wav", u".wav"}, {u"audio/L16", u".wav"},
        {u"audio/L24", u".wav"},   {u"video/mpeg", u".mpg"},  {u"video/x-mp2t", u".mpg"},
        {u"image/gif", u".gif"},   {u"image/png", u".png"},   {u"image/bmp", u".bmp"},
        {u"image/x-bmp", u".bmp"}, {u"image/tiff", u".tif"},  {u"text/plain", u".jpg"},
    };
    // A type without an extension of its own still gets one: text/plain ends up as .jpg.
    for (const auto& [mime, extension] : extensions) {
        EXPECT_EQ(QaveCopyRun::ExtensionForMimeType(mime).Str(), extension) << Os::Utf16ToUtf8(mime);
    }
}

TEST_F(CopyDialogsTest, TheFirstDialogCopiesEachItemAndDropsTheCancelledOne) {
    ScriptedItems items;
    items.items.push_back(ServerMovie(u"a/b?"));
    items.items.push_back(ServerMovie(u"gone.mpg", ScriptedItems::Copying::Held));
    // A raw wave item without an extension: big-endian 16-bit samples, a tenth of a second of stereo.
    ScriptedItems::Item wave;
    wave.properties[QaveCopyRun::PROP_TITLE] = {u"Song"};
    wave.properties[QaveCopyRun::PROP_MIME_TYPE] = {u"audio/L16"};
    // One stereo frame of 16-bit samples takes 4 bytes, so 44100 / 10 * 4 = 17640 bytes are 4410
    // frames. The item has no rate or channel property, which leaves those two to the defaults.
    wave.bytes = std::string(44100 / 10 * 4, '\x01');
    items.items.push_back(wave);

    DlgProgressForQave dialog(items, false, nullptr);
    dialog.title = u"Copying";
    dialog.message = u"Copying the items";
    INT_PTR result = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            // The second item is held: its copy runs until the test reports for it.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return items.targets.size() == 2; }));
            // The report comes from outside the dialog's own handling, so the test pumps messages
            // until the bar has moved instead of reading it at once. This dialog's bar covers all
            // items: 100 for the finished one, 40 for this one and 0 for the third make 140 / 3 =
            // 46 in whole numbers.
            items.Report(1, 101, 40);
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return BarOf(dialog.m_progress) == (40 + 100) / 3; }));
            EXPECT_EQ(CopyText8(TextOf(dialog.m_messageText)), "Copying the items");
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgProgressForQave");
            // This report ends the held copy as cancelled. The dialog goes on to the third item,
            // and the second gets no entry in copiedFiles.
            items.Report(1, 102, 2);
        })
        .Call([] {})
        .Run([&] { result = dialog.DoModal(); });
    // The copies' threads must be done before their records are read below.
    items.Join();
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(items.targets.size(), 3u);
    EXPECT_EQ(items.copyFlags, (std::vector<int>{0, 0, 0}));
    // The results close up over the dropped item, so from here on copiedFiles[1] belongs to
    // targets[2].
    ASSERT_EQ(dialog.copiedFiles.size(), 2u) << "the cancelled item is no result";
    EXPECT_EQ(CopyText8(dialog.copiedFiles[0]), items.targets[0]);
    EXPECT_EQ(CopyText8(dialog.copiedFiles[1]), items.targets[2]);
    const std::filesystem::path first(items.targets[0]);
    EXPECT_EQ(first.filename().string(), "a_%b_!.mpg");
    // The path is the work folder, then a folder starting with "NW", then the file. With a folder
    // for each item, two items of the same title can't overwrite each other.
    EXPECT_EQ(first.parent_path().parent_path().string(), WorkFolder()) << "a folder of its own";
    EXPECT_EQ(first.parent_path().filename().string().substr(0, 2), "NW");
    EXPECT_NE(first.parent_path(), std::filesystem::path(items.targets[2]).parent_path());
    // The wave item, wrapped as the picker's MIME type says and read as a player reads it.
    EXPECT_EQ(std::filesystem::path(items.targets[2]).filename().string(), "Song.wav");
    // The formats are looked up by the copied file's path, exactly as it stands in copiedFiles.
    EXPECT_EQ(dialog.GetWaveFormats().at(dialog.copiedFiles[1]), (WaveFormatInfo{44100, 16, 2}));
    EXPECT_EQ(MediaProbe::FirstAudio(items.targets[2]), "wav pcm_s16le 44100 2 16");
}

TEST_F(CopyDialogsTest, ASilentCopyIsStoppedAndLeftOutAndItsLateReportReachesNothing) {
    ScriptedItems items;
    items.items.push_back(ServerMovie(u"silent.mpg", ScriptedItems::Copying::Silent));
    items.items.push_back(ServerMovie(u"next.mpg"));
    DlgProgressForQave dialog(items, false, nullptr);
    INT_PTR result = 0;
    UiScript script(m_session);
    // With one target at this point, the second item has not been started: copies run one after
    // another. The script then moves the clock on by 10000 without any report, which is enough for
    // the dialog to stop the first copy and start the next.
    script.Call([&] { ASSERT_EQ(items.targets.size(), 1u); }).Advance(10000).Call([] {}).Run([&] {
        result = dialog.DoModal();
    });
    items.Join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(items.cancelled, (std::vector<size_t>{0})) << "the silent copy was stopped";
    ASSERT_EQ(dialog.copiedFiles.size(), 1u);
    EXPECT_EQ(CopyText8(dialog.copiedFiles[0]), items.targets[1]);
    EXPECT_TRUE(std::filesystem::exists(items.targets[1]));
}

TEST_F(CopyDialogsTest, CancelClosesTheFirstDialogAtOnceAndLaterReportsAreDropped) {
    ScriptedItems items;
    items.items.push_back(ServerMovie(u"held.mpg", ScriptedItems::Copying::Held));
    // The dialog is held by pointer so that it can be destroyed before the items, which then
    // report to a dialog that no longer exists.
    auto dialog = std::make_unique<DlgProgressForQave>(items, false, nullptr);
    INT_PTR result = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return items.targets.size() == 1; }));
            // Posted, not sent: the command waits in the queue and is handled by the dialog's
            // modal loop after this step has returned.
            dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Call([] {})
        .Run([&] { result = dialog->DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(items.cancelled, (std::vector<size_t>{0}));
    items.Join();
    dialog.reset();
    // The picker still reports for the copy it was asked to stop: nothing is reached.
    items.Report(0, 101, 50);
    items.Report(0, 103, 0);
    // Delivers whatever the two late reports may have posted, so a message aimed at the destroyed
    // dialog would show up within this test.
    UiTestSession::Pump();

    // Enter reaches the base dialog while an item is copied: the copy stops and is no result.
    ScriptedItems entered;
    entered.items.push_back(ServerMovie(u"done.mpg"));
    entered.items.push_back(ServerMovie(u"held.mpg", ScriptedItems::Copying::Held));
    DlgProgressForQave closing(entered, false, nullptr);
    UiScript enter(m_session);
    enter
        .Call([&] {
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return entered.targets.size() == 2; }));
            closing.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Call([] {})
        .Run([&] { result = closing.DoModal(); });
    // Unlike Cancel, IDOK keeps what was finished: the first file stays a result, and just the
    // copy still running, index 1, is stopped and left out.
    entered.Join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(entered.cancelled, (std::vector<size_t>{1}));
    ASSERT_EQ(closing.copiedFiles.size(), 1u);
    EXPECT_EQ(CopyText8(closing.copiedFiles[0]), entered.targets[0]);

    // Without items the first dialog waits for the user; the second ends at once on Cancel.
    ScriptedItems none;
    DlgProgressForQave empty(none, false, nullptr);
    UiScript waits(m_session);
    // The clock moves twice as far as was enough to give up the silent copy above, so the wait for
    // a missing report does not close a dialog that has nothing to copy.
    waits.Advance(20000)
        .Call([&] {
            EXPECT_TRUE(empty.IsWindowVisible()) << "still open";
            empty.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Call([] {})
        .Run([&] { result = empty.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    DlgProgressForQavePlusAllProgress plain(none, false, nullptr, false, nullptr);
    UiScript ends(m_session);
    ends.Call([&] { plain.PostMessage(WM_COMMAND, IDCANCEL, 0); }).Call([] {}).Run([&] {
        result = plain.DoModal();
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(CopyDialogsTest, TheSecondDialogShowsEachItemsShareAndWarnsOfARefusedCopy) {
    ScriptedItems items;
    items.items.push_back(ServerMovie(u"First"));
    items.items.push_back(ServerMovie(u"Second", ScriptedItems::Copying::Held));
    items.items.push_back(ServerMovie(u"Third", ScriptedItems::Copying::Refused));
    DlgProgressForQavePlusAllProgress dialog(items, false, nullptr, false, nullptr);
    dialog.SetTitle(Res(53000));
    dialog.SetMessage(Res(53016));
    std::vector<UiBoxInfo> boxes;
    INT_PTR result = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return items.targets.size() == 2; }));
            items.Report(1, 101, 40);
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return BarOf(dialog.m_progress) == 40; }));
            // Here the two bars differ: the item's own bar shows 40, and the overall one shows
            // (100 + 40 + 0) / 3 = 46. The count "2 / 3" starts from one and includes the item
            // being copied.
            EXPECT_EQ(BarOf(dialog.m_overallProgress), 46);
            EXPECT_EQ(CopyText8(TextOf(dialog.m_itemPercent)), "40 %");
            EXPECT_EQ(CopyText8(TextOf(dialog.m_itemCount)), "2 / 3");
            EXPECT_EQ(CopyText8(TextOf(dialog.m_itemName)), "Second");
            EXPECT_EQ(TextOf(dialog), Res(53000));
            EXPECT_EQ(TextOf(dialog.m_messageText), Res(53016));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgProgressForQavePlusAllProgress");
            // Ends the second copy successfully, which makes the dialog try the third. That one is
            // refused and raises a message box, so the script has to answer it before DoModal can
            // return.
            items.Report(1, 103, 0);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
        .Call([] {})
        .Run([&] { result = dialog.DoModal(); });
    items.Join();
    EXPECT_EQ(result, IDOK);
    // The refused copy is recorded with its flags too, so there are three entries although just
    // two files result. This dialog passes 0x40000000 where the first one passed 0.
    EXPECT_EQ(items.copyFlags, (std::vector<int>{0x40000000, 0x40000000, 0x40000000}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Res(57345).Str()) << "status 7";
    ASSERT_EQ(dialog.copiedFiles.size(), 2u) << "the refused item is no result";
    EXPECT_EQ(std::filesystem::path(CopyText8(dialog.copiedFiles[1])).filename().string(), "Second.mpg");
}

} // namespace
} // namespace Velmora
