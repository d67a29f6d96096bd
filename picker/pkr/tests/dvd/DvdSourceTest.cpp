// The DVD title source over the ZidIraV reader just built, on a disc FFmpeg and dvdauthor make for the
// run: drives, disc kinds, titles and their properties against libdvdread, thumbnail sources, rips
// checked by ffprobe, the queue and cancelling.
#include "sources/PKRDvdSource.h"

#include "DvdHeard.h"
#include "MediaTools.h"
#include "OsDoubles/TestDriveTable.h"
#include "TestSupport/DvdFolder.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDvd.h"
#include "os/DriveMap.h"
#include "os/Text.h"
#include "sources/PKRDvdImporter.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// The disc is made on first use and then shared by every test in this program, so no test may
// change it. If it can't be made the path is empty, and the fixture's SetUp stops the test.
const std::string& DvdSuiteDisc() {
    static const std::string disc = [] {
        const std::string folder = TestSupport::MakeScratchFolder("pkr-dvd");
        return TestSupport::MakeSmallDvd(folder) ? folder + "/disc" : std::string();
    }();
    return disc;
}

// Each test gets its own drive table, observer and source. Requests go to the source and return at
// once. Its worker does the work and reports through `heard`, so tests wait for a code before they
// look at results. The codes used here are 4 for a listing's start, 5 for a child, 7 for its end
// and 6 for its failure; for copies 100 is the start, 101 progress, 103 the end and 102 failure or
// cancelling.
class DvdSourceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(DvdSuiteDisc().empty());
        // C: is a scratch folder, so a copy to C:\title.mpg appears as title.mpg in cRoot.
        cRoot = TestSupport::MakeScratchFolder("dvd-c");
        // One drive for each case: C: is fixed and must not be listed, D: holds the disc, and E:
        // is an optical drive with an empty root, which stands for no disc.
        drives = {Os::DriveEntry(u'C', Os::Utf8ToUtf16(cRoot), Os::DriveEntry::Kind::Fixed, u"/dev/sda1"),
                  Os::DriveEntry(u'D', Os::Utf8ToUtf16(DvdSuiteDisc()), Os::DriveEntry::Kind::Optical,
                                 u"/dev/sr0", 0x12345678, u"SMALLDVD"),
                  Os::DriveEntry(u'E', u"", Os::DriveEntry::Kind::Optical, u"/dev/sr1")};
        // The table is handed over by address, so `drives` must stay alive while it is set, and
        // later changes to the vector take effect without setting it again.
        Os::SetTestDriveTable(&drives);
    }
    void TearDown() override {
        // The source goes first because its worker may still read the drive table. Only then is
        // the table taken away.
        source.reset();
        Os::SetTestDriveTable(nullptr);
    }
    // Not part of SetUp, so a test can change the drives or choose another mask before the source
    // exists.
    void Make(uint32_t mask = 0x80) {
        source = std::make_unique<PKRDvdSource>(0xFFFF, DvdTestSettings(mask));
        source->AddObserver(&heard);
    }
    // Lists vob:/// and then the disc in D:.
    void ListDisc() {
        // Code 7 marks the end of a listing. Waiting for it after each request makes sure that the
        // titles are known when a test asks for their properties.
        source->GetChildren(nullptr, u"vob:///");
        ASSERT_TRUE(heard.WaitFor(7, u"vob:///"));
        source->GetChildren(nullptr, u"vob:///D:/");
        ASSERT_TRUE(heard.WaitFor(7, u"vob:///D:/"));
    }
    // The result code is dropped: a property that can't be had shows as an empty string.
    std::u16string Text(int32_t id, const char16_t* url) {
        std::u16string text;
        source->GetPropertyText(&text, id, url);
        return text;
    }
    // The texts are moved from a list to a vector so that they can be compared with a braced list
    // of expected values.
    std::vector<std::u16string> Strings(int32_t id, const char16_t* url) {
        std::list<std::u16string> texts;
        source->GetPropertyStrings(&texts, id, url);
        return {texts.begin(), texts.end()};
    }

    std::string cRoot;
    std::vector<Os::DriveEntry> drives;
    DvdHeard heard;
    // Declared last and so destroyed first, while the observer it points to is still alive.
    std::unique_ptr<PKRDvdSource> source;
};

// VIDEO_TS gives 1, and VIDEO_RM beside it makes that 3 but counts for nothing alone. DVD_RTAV
// gives 2 only without VIDEO_TS. Kind 4 needs both DiscInfo.ini and the XML file, and anything
// else is 0.
TEST(DiscKindTest, FilesBelowTheRootTellTheKind) {
    const struct {
        std::vector<std::string> files;
        int32_t kind;
    } cases[] = {
        {{"VIDEO_TS/VIDEO_TS.IFO"}, 1}, {{"VIDEO_TS/VIDEO_TS.IFO", "VIDEO_RM/VIDEO_RM.IFO"}, 3},
        {{"DVD_RTAV/VR_MANGR.IFO"}, 2}, {{"VIDEO_TS/VIDEO_TS.IFO", "DVD_RTAV/VR_MANGR.IFO"}, 1},
        {{"VIDEO_RM/VIDEO_RM.IFO"}, 0}, {{"DiscInfo.ini", "VideoFiles/RlqHDPj.xml"}, 4},
        {{"DiscInfo.ini"}, 0},          {{}, 0},
    };
    for (const auto& c : cases) {
        const std::string root = TestSupport::MakeScratchFolder("kind");
        for (const std::string& file : c.files) {
            fs::create_directories(fs::path(root + "/" + file).parent_path());
            TestSupport::WriteFileBytes(root + "/" + file, "x");
        }
        // The table is local to the round, so it is withdrawn at the end of the round before the
        // vector goes out of scope.
        std::vector<Os::DriveEntry> table = {
            Os::DriveEntry(u'D', Os::Utf8ToUtf16(root), Os::DriveEntry::Kind::Optical, u"/dev/sr0")};
        Os::SetTestDriveTable(&table);
        PKRHdDiscImporter files(nullptr, true);
        PKRDvdImporter reader(nullptr, true, PKR_TEST_ZIDIRAV_PATH);
        ASSERT_TRUE(reader.Load());
        // The two importers detect the kind separately and have to agree, as the kind decides
        // which of them handles the disc.
        EXPECT_EQ(files.DetectKind(u"D:\\"), c.kind) << testing::PrintToString(c.files);
        EXPECT_EQ(reader.DetectKind(u"D:\\"), c.kind) << testing::PrintToString(c.files);
        // The reader handles kinds 1 to 3. Kind 0 is handled by neither importer.
        EXPECT_EQ(reader.Handles(c.kind), c.kind >= 1 && c.kind <= 3);
        EXPECT_EQ(files.Handles(c.kind), c.kind == 4); // the HD data discs alone
        EXPECT_FALSE(PKRHdDiscImporter(nullptr, false).Handles(c.kind)) << "without bit 0x0100";
        Os::SetTestDriveTable(nullptr);
    }
    PKRDvdImporter relative(nullptr, true, "libZidIraV.so");
    EXPECT_FALSE(relative.Load()); // never by a search path
    PKRDvdImporter disabled(nullptr, false, PKR_TEST_ZIDIRAV_PATH);
    // Loading and being ready are separate: a disabled importer still loads its library but never
    // reports itself ready.
    EXPECT_TRUE(disabled.Load());
    EXPECT_FALSE(disabled.IsReady());
}

TEST_F(DvdSourceTest, TheRootListsTheOpticalDrivesOnce) {
    Make();
    for (int round = 1; round <= 2; ++round) {
        source->GetChildren(nullptr, u"vob:///");
        // Counts add up over rounds, so the second round has to wait for two ends. With a count of
        // 1 it would return at once on the first round's record.
        ASSERT_TRUE(heard.WaitFor(7, u"vob:///", round));
    }
    const PKRNotification end = heard.Last(7, u"vob:///");
    // The second listing must name each drive once, without adding to the first. The fixed drive
    // C: is left out, while E: is listed although it is empty.
    EXPECT_EQ(std::vector<std::u16string>(end.urls.begin(), end.urls.end()),
              (std::vector<std::u16string>{u"vob:///D:/", u"vob:///E:/"}));
    PKRPropertySet drive;
    ASSERT_EQ(source->GetProperties(&drive, u"vob:///D:/"), S_OK);
    EXPECT_EQ(std::u16string(drive.GetValueAsText(PKRPropertyId::ClassCode)), u"403");
    EXPECT_EQ(std::u16string(drive.GetValueAsText(PKRPropertyId::Location)), u"D:\\");
    // The title is made from the disc label and the drive letter.
    EXPECT_EQ(std::u16string(drive.GetValueAsText(PKRPropertyId::Title)), u"SMALLDVD (D:)");
    EXPECT_EQ(drive.GetInt(PKRPropertyId::DiscKind), 1);
    EXPECT_EQ(std::u16string(drive.GetValueAsText(PKRPropertyId::ContentsUrl)), u"vob:///D:/");
    ASSERT_EQ(source->GetProperties(&drive, u"vob:///E:/"), S_OK);
    EXPECT_EQ(drive.GetInt(PKRPropertyId::DiscKind), 0);
    EXPECT_TRUE(source->Exists(u"vob:///D:/"));
    EXPECT_FALSE(source->Exists(u"vob:///F:/"));
    // An unknown drive and a null result pointer give different errors, so a caller can tell a
    // missing item from a wrong call.
    EXPECT_EQ(source->GetProperties(&drive, u"vob:///F:/"), E_FAIL);
    EXPECT_EQ(source->GetProperties(nullptr, u"vob:///D:/"), E_POINTER);

    // No optical drive: an empty end.
    drives.resize(1);
    // Only C: is left in the table. The source sees this at the next listing because it does not
    // keep the drives of the previous one.
    source->GetChildren(nullptr, u"vob:///");
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///", 3));
    EXPECT_TRUE(heard.Last(7, u"vob:///").urls.empty());
}

TEST_F(DvdSourceTest, TitlesCarryWhatTheDiscHolds) {
    Make();
    ListDisc();
    const PKRNotification end = heard.Last(7, u"vob:///D:/");
    ASSERT_EQ(std::vector<std::u16string>(end.urls.begin(), end.urls.end()),
              (std::vector<std::u16string>{u"vob:///D:/00_0000", u"vob:///D:/01_0000"}));
    EXPECT_EQ(heard.Count(5, u"vob:///D:/"), 2u);
    // libdvdread reads the same disc independently, so the expected values below do not come from
    // the source under test.
    TestSupport::DiscRead read(DvdSuiteDisc());
    ASSERT_NE(read.vts, nullptr);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        // Titles count from 0 in the URL but from 1 in what is shown: 00_0000 is "Title 1".
        const std::u16string url = PKRFormat(u"vob:///D:/%02d_0000", t);
        const char16_t* u = url.c_str();
        EXPECT_EQ(Text(PKRPropertyId::ClassCode, u), u"300");
        EXPECT_EQ(Text(PKRPropertyId::ParentIdentifier, u), PKRFormat(u"%d", t + 1));
        EXPECT_EQ(Text(PKRPropertyId::Title, u), PKRFormat(u"Title %d", t + 1));
        EXPECT_EQ(Text(PKRPropertyId::ProtocolInfo, u), u"769");
        EXPECT_EQ(Text(PKRDvdPropertyId::VideoCodec, u), u"769");
        EXPECT_EQ(Text(PKRDvdPropertyId::Width, u), u"720");
        EXPECT_EQ(Text(PKRDvdPropertyId::Height, u), u"480");
        EXPECT_EQ(Text(PKRDvdPropertyId::Aspect, u), u"3");
        EXPECT_EQ(Text(PKRPropertyId::FrameRate, u), u"29.97");
        // Sound as the disc holds it: two AC-3 streams, 48 kHz, mono, "en" and "fr".
        EXPECT_EQ(Text(PKRDvdPropertyId::AudioCount, u), u"2");
        EXPECT_EQ(Strings(PKRDvdPropertyId::AudioFormats, u), (std::vector<std::u16string>{u"261", u"261"})); // AC-3, not PCM (256)
        EXPECT_EQ(Strings(PKRDvdPropertyId::AudioRates, u),
                  (std::vector<std::u16string>{u"48000", u"48000"}));
        EXPECT_EQ(Strings(PKRDvdPropertyId::AudioChannels, u), (std::vector<std::u16string>{u"1", u"1"}));
        EXPECT_EQ(Strings(PKRDvdPropertyId::AudioLanguages, u), (std::vector<std::u16string>{u"en", u"fr"}));
        // Length and chapters as libdvdread reads them.
        const title_info_t& title = read.vmg->tt_srpt->title[t];
        // The way from a title to its program chain: the title's number within its title set, then
        // its first chapter, then that chapter's chain number. The disc counts titles and chains
        // from 1 and the arrays from 0, hence each "- 1".
        const pgc_t* pgc =
            read.vts->vts_pgcit->pgci_srp[read.vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn - 1]
                .pgc;
        const double ms = TestSupport::PlaybackSeconds(pgc->playback_time) * 1000.0;
        // The duration is a text in milliseconds. It is compared as a number with a small
        // tolerance, because its printed digits may be rounded.
        EXPECT_NEAR(std::stod(Os::Utf16ToUtf8(Text(PKRPropertyId::Duration, u))), ms, 0.001);
        EXPECT_EQ(Text(PKRDvdPropertyId::ChapterCount, u),
                  PKRFormat(u"%d", static_cast<int32_t>(title.nr_of_ptts)));
        EXPECT_EQ(Strings(PKRDvdPropertyId::ChapterTimes, u).size(), title.nr_of_ptts);
        int64_t bytes = 0;
        for (int c = 0; c < pgc->nr_of_cells; ++c) {
            // last_sector is inclusive, hence the + 1: sectors 0 to 511 are 512 * 2048 = 1048576
            // bytes. The LL suffix makes the product 64 bits wide, so a large title can't overflow
            // it.
            bytes += (pgc->cell_playback[c].last_sector - pgc->cell_playback[c].first_sector + 1) * 2048LL;
        }
        PKRPropertySet set;
        ASSERT_EQ(source->GetProperties(&set, u), S_OK);
        EXPECT_EQ(set.GetInt64(PKRPropertyId::SizeBytes), bytes);
        EXPECT_EQ(Text(PKRPropertyId::SizeBytes, u), PKRFormat(u"%I64d", bytes)) << "the size as a person reads it";
        const std::u16string detail = set.GetValueAsText(PKRPropertyId::DetailText);
        EXPECT_NE(detail.find(u" sec ("), std::u16string::npos) << Os::Utf16ToUtf8(detail);
        EXPECT_NE(detail.find(u"  MPEG-2  720 x 480  4:3"), std::u16string::npos) << Os::Utf16ToUtf8(detail);
    }
    // The disc has titles 0 and 1 only. Asking for another gives an empty text and not the values
    // of a neighbour.
    EXPECT_EQ(Text(PKRPropertyId::Duration, u"vob:///D:/02_0000"), u"");
}

TEST_F(DvdSourceTest, ThumbnailSourcesAreTheStartOfTheTitleStream) {
    Make();
    ListDisc();
    // Asking for this property is what makes the file. The call returns when the file is complete,
    // so it can be read straight away.
    const std::u16string first = Text(PKRPropertyId::ThumbnailFile, u"vob:///D:/00_0000");
    ASSERT_FALSE(first.empty());
    // The numbers in the name are drive, title and cell: D: is 3 when A: is 0, so title 0 gives
    // 3-0-0. The folder number belongs to the source.
    EXPECT_NE(first.find(u"VobThumbNailCash\\000000\\Stream-3-0-0.mpg"), std::u16string::npos)
        << Os::Utf16ToUtf8(first);
    std::string native;
    // The property holds a path in drive-letter form, which has to be translated through the drive
    // table before the file can be opened here.
    ASSERT_TRUE(PKRToNativePath(first, native));
    const std::vector<uint8_t> copied = TestSupport::ReadFileData(native);
    // A long title is cut at 1 MiB, which is 512 blocks of 2048 bytes.
    ASSERT_EQ(copied.size(), 1048576u);
    // The first blocks of the title as libdvdread reads them.
    TestSupport::DiscRead read(DvdSuiteDisc());
    const pgc_t* pgc = read.vts->vts_pgcit->pgci_srp[0].pgc;
    dvd_file_t* file = DVDOpenFile(read.dvd, 1, DVD_READ_TITLE_VOBS);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> blocks(512 * 2048);
    // A cell's first sector counts from the start of the title set's video data, which is also
    // what DVDReadBlocks expects for DVD_READ_TITLE_VOBS. The call returns the number of blocks
    // read, so anything but 512 is a short read.
    ASSERT_EQ(DVDReadBlocks(file, static_cast<int>(pgc->cell_playback[0].first_sector), 512, blocks.data()),
              512);
    DVDCloseFile(file);
    EXPECT_TRUE(copied == blocks);
    // Asked again: the file already there.
    EXPECT_EQ(Text(PKRPropertyId::ThumbnailFile, u"vob:///D:/00_0000"), first);

    // The short title (less than 1 MiB) gets its whole stream.
    const std::u16string second = Text(PKRPropertyId::ThumbnailFile, u"vob:///D:/01_0000");
    ASSERT_NE(second.find(u"Stream-3-1-0.mpg"), std::u16string::npos);
    ASSERT_TRUE(PKRToNativePath(second, native));
    PKRPropertySet set;
    source->GetProperties(&set, u"vob:///D:/01_0000");
    EXPECT_LT(set.GetInt64(PKRPropertyId::SizeBytes), 1048576);
    // The file is as long as the title itself, so nothing is cut off and nothing is padded up to 1
    // MiB.
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(native)), set.GetInt64(PKRPropertyId::SizeBytes));
    EXPECT_EQ(Probe(native, "stream=codec_name", "v:0")["codec_name"], "mpeg2video");

    // An unknown title: no request, no answer.
    std::u16string none;
    // Called directly and not through Text, which would hide the error code.
    EXPECT_EQ(source->GetPropertyText(&none, PKRPropertyId::ThumbnailFile, u"vob:///D:/07_0000"), E_FAIL);
}

TEST_F(DvdSourceTest, RipsATitleToAProgramStreamAndNeverOverAFile) {
    Make();
    ListDisc();
    const std::u16string url = u"vob:///D:/00_0000";
    // S_OK only means that the copy was queued. Whether it worked is known from the later 103 or
    // 102.
    EXPECT_EQ(source->Copy(u"C:\\title.mpg", url.c_str(), -1), S_OK);
    ASSERT_TRUE(heard.WaitFor(103, url));
    std::vector<int32_t> progress;
    std::vector<int32_t> codes;
    // The copy's records carry the title's URL, while the earlier listing reported under the
    // drive's. The first record here is therefore the copy's start, with nothing of the listing
    // before it.
    for (const PKRNotification& n : heard.Of(url)) {
        codes.push_back(n.code);
        if (n.code == 101) {
            progress.push_back(n.param);
        }
    }
    EXPECT_EQ(codes.front(), 100);
    EXPECT_EQ(codes.back(), 103);
    ASSERT_FALSE(progress.empty());
    // Progress is a percentage that may repeat but never falls, and it reaches 100 before the end
    // is reported.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    const std::string out = cRoot + "/title.mpg";
    EXPECT_EQ(Probe(out, "format=format_name")["format_name"], "mpeg");
    EXPECT_EQ(Probe(out, "stream=codec_name", "v:0")["codec_name"], "mpeg2video");
    // ffprobe prints one line for each sound stream, so the number of line breaks is the number of
    // streams.
    const auto countAudio = [](const std::string& path) {
        const std::string lines = RunTool(u"ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries",
                                                       "stream=index", "-of", "csv=p=0", path});
        return std::count(lines.begin(), lines.end(), '\n');
    };
    EXPECT_EQ(countAudio(out), 2); // selection -1: mask 0xFF

    // Onto the existing file: only a failure with 8.
    source->Copy(u"C:\\title.mpg", url.c_str(), -1);
    ASSERT_TRUE(heard.WaitFor(102, url));
    EXPECT_EQ(heard.Last(102, url).param, 8);
    // The count of finished copies is still 1, so the refused copy did not also report success.
    EXPECT_EQ(heard.Count(103, url), 1u);

    // Selection 1 keeps the second sound stream (mask 2); selection 3 stream 3, which the disc lacks (mask
    // 8).
    source->Copy(u"C:\\one.mpg", url.c_str(), 1);
    // Ends of copies add up for this URL: the first copy gave one, so this copy is the second and
    // the next the third.
    ASSERT_TRUE(heard.WaitFor(103, url, 2));
    EXPECT_EQ(countAudio(cRoot + "/one.mpg"), 1);
    source->Copy(u"C:\\none.mpg", url.c_str(), 3);
    ASSERT_TRUE(heard.WaitFor(103, url, 3));
    // A selection that matches no stream is not an error. The copy finishes with video alone.
    EXPECT_EQ(countAudio(cRoot + "/none.mpg"), 0);

    // Into a missing folder: 102 with 6.
    source->Copy(u"C:\\missing\\x.mpg", u"vob:///D:/01_0000", 0);
    ASSERT_TRUE(heard.WaitFor(102, u"vob:///D:/01_0000"));
    EXPECT_EQ(heard.Last(102, u"vob:///D:/01_0000").param, 6);
    for (const char* name : {"/title.mpg", "/one.mpg", "/none.mpg"}) {
        fs::remove(cRoot + name);
    }
}

TEST_F(DvdSourceTest, TheQueueKeepsOneListingOfAUrlAndCancelsWaitingCopies) {
    Make();
    source->GetChildren(nullptr, u"vob:///");
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///"));
    // Opening D: waits a second for its label: the worker is busy meanwhile.
    source->GetChildren(nullptr, u"vob:///D:/");
    // Each call reports its start, so code 4 is counted three times below, but equal requests that
    // are still waiting are merged into a single listing with one end.
    for (int i = 0; i < 3; ++i) {
        source->GetChildren(nullptr, u"vob:///E:/");
    }
    source->Copy(u"C:\\waiting.mpg", u"vob:///D:/00_0000", 0);
    source->CancelCopy(u"vob:///D:/00_0000");
    // No wait is needed: a copy that has not started is taken from the queue and reported by
    // CancelCopy itself, before it returns.
    EXPECT_EQ(heard.Last(102, u"vob:///D:/00_0000").param, 2);
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///D:/"));
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///E:/")); // E: holds nothing: ended without children
    // Another root listing goes in behind everything else. Once it has ended, the earlier requests
    // are done too, and the counts below are final.
    source->GetChildren(nullptr, u"vob:///");
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///", 2));
    EXPECT_EQ(heard.Count(4, u"vob:///E:/"), 3u);
    EXPECT_EQ(heard.Count(7, u"vob:///E:/"), 1u);
    // Without a start record the copy never reached the worker, so no output file was created
    // either.
    EXPECT_EQ(heard.Count(100, u"vob:///D:/00_0000"), 0u);
    EXPECT_FALSE(fs::exists(cRoot + "/waiting.mpg"));
    // Cancelling what is not queued reports the failure too.
    source->CancelCopy(u"vob:///D:/01_0000");
    EXPECT_EQ(heard.Last(102, u"vob:///D:/01_0000").param, 2);
}

TEST_F(DvdSourceTest, ARunningRipIsCancelledThroughTheAbortEvent) {
    Make();
    ListDisc();
    // The cancel comes with the first progress report, while the rip runs; the rip is held there
    // until the source's worker has taken the cancel (and a moment more for it to stop the rip), or a
    // loaded machine can let the small title end before the worker runs.
    struct Canceller final : PKRSourceObserver {
        void OnSourceNotify(PKRContentsSource* s, PKRNotification n) override {
            // Progress is reported many times, but the exchange lets only the first report send
            // the cancel.
            if (n.code == 101 && !sent.exchange(true)) {
                auto* dvd = static_cast<PKRDvdSource*>(s);
                dvd->CancelCopy(n.url.c_str());
                pollfd abort{dvd->GetAbortCopyEvent().NativeHandle(), POLLIN, 0};
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                // The event stays readable until the worker has taken the cancel. Each poll asks
                // without waiting, and the limit of 20 seconds keeps a failing test from hanging.
                while (::poll(&abort, 1, 0) == 1 && std::chrono::steady_clock::now() < until) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
        std::atomic<bool> sent{false};
    } canceller;
    source->AddObserver(&canceller);
    source->Copy(u"C:\\cancelled.mpg", u"vob:///D:/00_0000", 0);
    ASSERT_TRUE(heard.WaitFor(102, u"vob:///D:/00_0000"));
    // The canceller is a local object that ends before TearDown destroys the source, so the source
    // must let go of it here.
    source->RemoveObserver(&canceller);
    EXPECT_EQ(heard.Last(102, u"vob:///D:/00_0000").param, 2);
    EXPECT_EQ(heard.Count(103, u"vob:///D:/00_0000"), 0u);
    // The part written before the cancel must be gone as well, since an incomplete file would look
    // like a finished copy.
    EXPECT_FALSE(fs::exists(cRoot + "/cancelled.mpg"));
    // The worker goes on with the next request.
    source->GetChildren(nullptr, u"vob:///");
    EXPECT_TRUE(heard.WaitFor(7, u"vob:///", 2));
}

TEST_F(DvdSourceTest, DestroyingTheSourceDuringARipStopsItsWorkerCooperatively) {
    Make();
    ListDisc();
    // The rip waits in its first progress report until the source is being destroyed.
    struct Holder final : PKRSourceObserver {
        void OnSourceNotify(PKRContentsSource* s, PKRNotification n) override {
            if (n.code == 101 && !held.exchange(true)) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                // Held until destruction has begun, so a small title can't finish before the
                // source is told to stop. The time limit frees the worker if that never happens.
                while (!static_cast<PKRDvdSource*>(s)->IsStopping() &&
                       std::chrono::steady_clock::now() < until) {
                    std::this_thread::yield();
                }
            }
        }
        std::atomic<bool> held{false};
    } holder;
    // This observer is never removed. That is fine here because the source is destroyed before
    // `holder` goes out of scope.
    source->AddObserver(&holder);
    source->Copy(u"C:\\ended.mpg", u"vob:///D:/00_0000", 0);
    ASSERT_TRUE(heard.WaitFor(100, u"vob:///D:/00_0000"));
    source.reset(); // returns once the worker has ended by itself
    // The rip may be stopped or may just reach its end, depending on timing. Both are allowed, but
    // exactly one must be reported, and the file may exist only if the copy finished.
    const bool aborted = heard.Count(102, u"vob:///D:/00_0000") == 1;
    const bool finished = heard.Count(103, u"vob:///D:/00_0000") == 1;
    EXPECT_NE(aborted, finished);
    EXPECT_EQ(fs::exists(cRoot + "/ended.mpg"), finished);
    if (aborted) {
        EXPECT_EQ(heard.Last(102, u"vob:///D:/00_0000").param, 2);
    }
}

TEST_F(DvdSourceTest, DrivesAIsNeverOpenedAndDiscsTheReaderRefusesAreReported) {
    // A: holds the disc, F: a recording disc, G: a copy whose blocks are scrambled.
    const std::string recording = TestSupport::MakeScratchFolder("dvd-vr");
    fs::create_directories(recording + "/DVD_RTAV");
    TestSupport::WriteFileBytes(recording + "/DVD_RTAV/VR_MANGR.IFO", "DVD_RTR_VMG0");
    const std::string scrambled = TestSupport::MakeScratchFolder("dvd-scrambled") + "/disc";
    // The shared suite disc must stay as it is, so the scrambling is done on a copy.
    fs::copy(DvdSuiteDisc(), scrambled, fs::copy_options::recursive);
    {
        const std::string vob = scrambled + "/VIDEO_TS/VTS_01_1.VOB";
        std::vector<uint8_t> bytes = TestSupport::ReadFileData(vob);
        for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
            // The stream is made of 2048-byte packs. A pack header has 14 bytes, and the low three
            // bits of its last byte give the number of stuffing bytes after it. With none, the
            // first packet starts at offset 14.
            const size_t pes = at + 14 + (bytes[at + 13] & 7);
            // 0xE0 is the first video stream, and packs that begin with something else are passed
            // over. Bit 0x10 of the packet's seventh byte belongs to its scrambling control field.
            // One marked packet is enough, so the loop stops there.
            if (bytes[pes + 3] == 0xE0) {
                bytes[pes + 6] |= 0x10;
                break;
            }
        }
        TestSupport::WriteFileBytes(vob, std::string(bytes.begin(), bytes.end()));
    }
    drives.insert(drives.begin(), Os::DriveEntry(u'A', Os::Utf8ToUtf16(DvdSuiteDisc()),
                                                 Os::DriveEntry::Kind::Optical, u"/dev/fd0"));
    drives.push_back(
        Os::DriveEntry(u'F', Os::Utf8ToUtf16(recording), Os::DriveEntry::Kind::Optical, u"/dev/sr2"));
    drives.push_back(
        Os::DriveEntry(u'G', Os::Utf8ToUtf16(scrambled), Os::DriveEntry::Kind::Optical, u"/dev/sr3"));
    Make();
    source->GetChildren(nullptr, u"vob:///A:/");
    source->GetChildren(nullptr, u"vob:///F:/");
    source->GetChildren(nullptr, u"vob:///G:/");
    // Only the last request is waited for. The queue is worked through in order, so F: is done by
    // then as well.
    ASSERT_TRUE(heard.WaitFor(7, u"vob:///G:/"));
    EXPECT_EQ(heard.Of(u"vob:///A:/").size(), 1u); // the listing's start alone
    // A: holds the same disc as D:, yet its kind stays 0 because the drive is never looked into.
    EXPECT_EQ(source->GetDiscKind(u"vob:///A:/"), 0);
    EXPECT_EQ(source->GetDiscKind(u"vob:///F:/"), 2);
    // Failures are told apart by the parameter of code 6: 103 for the recording disc and 104 for
    // the scrambled one.
    EXPECT_EQ(heard.Last(6, u"vob:///F:/").param, 103);
    EXPECT_EQ(heard.Last(6, u"vob:///G:/").param, 104);
    EXPECT_EQ(source->GetDiscKind(u"vob:///G:/"), 1); // the drive item refreshed all the same
    fs::remove_all(scrambled);
}

TEST_F(DvdSourceTest, WithoutAnImporterTheWorkerEndsAndTwoSourcesKeepTheirOwnFolders) {
    // The mask lacks 0x80, so no importer is ready. The listing has to be answered with failure
    // 106, or a caller would wait for its end forever.
    Make(0x0100); // the DVD importer disabled, the HD one loads nothing
    source->GetChildren(nullptr, u"vob:///");
    ASSERT_TRUE(heard.WaitFor(6, u"vob:///"));
    EXPECT_EQ(heard.Last(6, u"vob:///").param, 106);

    // The first source still exists and holds folder 000000, so this one must take 000001.
    PKRDvdSource other(0xFFFF, DvdTestSettings());
    const std::u16string mine = source->GetThumbnailFolder();
    const std::u16string theirs = other.GetThumbnailFolder();
    EXPECT_NE(mine.find(u"VobThumbNailCash\\000000\\"), std::u16string::npos) << Os::Utf16ToUtf8(mine);
    EXPECT_NE(theirs.find(u"VobThumbNailCash\\000001\\"), std::u16string::npos) << Os::Utf16ToUtf8(theirs);
    EXPECT_TRUE(PKRDirectoryExists(theirs.c_str()));
    // A source deletes its own thumbnail folder when it ends and must leave the folder of the
    // other one alone.
    source.reset();
    EXPECT_FALSE(PKRDirectoryExists(mine.c_str()));
    EXPECT_TRUE(PKRDirectoryExists(theirs.c_str()));

    // A file under the free name is passed over, and outlives the source that passed it.
    std::u16string free = mine;
    // Without the trailing separator the path names a file in place of the folder that was just
    // freed.
    free.pop_back();
    std::string file;
    ASSERT_TRUE(PKRToNativePath(free, file));
    TestSupport::WriteFileBytes(file, "kept");
    {
        PKRDvdSource third(0xFFFF, DvdTestSettings());
        // 000000 is now a file and 000001 belongs to `other`, so the next free number is 000002.
        EXPECT_NE(third.GetThumbnailFolder().find(u"VobThumbNailCash\\000002\\"), std::u16string::npos)
            << Os::Utf16ToUtf8(third.GetThumbnailFolder());
    }
    // All four bytes are still there after the third source has ended, so its clean-up was limited
    // to its own folder.
    EXPECT_EQ(TestSupport::ReadFileData(file).size(), 4u);
    // The file would keep the number 000000 taken, and other tests expect their source to get
    // exactly that one.
    fs::remove(file);
}

TEST(DvdUrlTest, ParsesDriveTitleAndCell) {
    const struct {
        const char16_t* url;
        bool parsed;
        int32_t drive, title, cell;
    } cases[] = {
        {u"vob:///D:/00_0000", true, 3, 0, 0}, {u"VOB:///e:/12_0003/", true, 4, 12, 3},
        {u"vob:///D:/", false, 3, -1, -1},     {u"vob:///D:/05", false, 3, -1, -1},
        {u"vob:///D:/05_", false, 3, -1, -1},  {u"file:///D:/00_0000", false, -1, -1, -1},
        {u"vob:///", false, -1, -1, -1},       {u"vob:///D:/00_0001x", false, 3, -1, -1},
    };
    for (const auto& c : cases) {
        // The variables start at 0, so an expected -1 proves that the outputs are written on
        // failure too.
        int32_t drive = 0, title = 0, cell = 0;
        EXPECT_EQ(PKRDvdSource::ParseUrl(c.url, &drive, &title, &cell), c.parsed) << Os::Utf16ToUtf8(c.url);
        EXPECT_EQ(drive, c.drive) << Os::Utf16ToUtf8(c.url);
        EXPECT_EQ(title, c.title) << Os::Utf16ToUtf8(c.url);
        EXPECT_EQ(cell, c.cell) << Os::Utf16ToUtf8(c.url);
    }
}

} // namespace
} // namespace Velmora
