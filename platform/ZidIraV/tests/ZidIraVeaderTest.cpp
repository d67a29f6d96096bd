// The DVD reader over discs made for the test by FFmpeg and dvdauthor, checked against libdvdread
// and ffprobe.
#include "ZidIraV/ZidIraVeader.h"

#include "OsDoubles/TestDriveTable.h"
#include "TestSupport/DvdFolder.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDvd.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// One disc for the whole suite: making it takes FFmpeg and dvdauthor a second or two.
const std::string& SuiteDisc() {
    // The lambda runs once, at the first call, and a failed build leaves an empty string. SetUp
    // checks for that, so each test then fails at once instead of running without a disc.
    static const std::string disc = [] {
        const std::string folder = TestSupport::MakeScratchFolder("zid-dvd");
        return TestSupport::MakeSmallDvd(folder) ? folder + "/disc" : std::string();
    }();
    return disc;
}

// Listens to a rip and keeps what it hears for the test thread. The three ways a rip can end all
// go through End, which stores the outcome under the mutex and wakes the waiters. The recorder
// lives on the test's stack, so a test calls Wait before the recorder goes out of scope.
class RipRecorder final : public IZidIraVeaderCallback {
public:
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override {
        // The count falls under the mutex so that the drop cannot slip in between a waiter's check
        // of its condition and its going to sleep, which would lose the wake-up. Raising the count
        // cannot satisfy a waiter, so AddRef takes no lock.
        std::lock_guard<std::mutex> lock(mutex);
        const uint32_t left = --references;
        ended.notify_all();
        return left;
    }
    void OnProgress(int32_t percent, int32_t) override {
        std::lock_guard<std::mutex> lock(mutex);
        progress.push_back(percent);
    }
    void OnStatus(int32_t code) override { End(code, {}); }
    void OnFinished() override { End(-1, {}); }
    void OnFilesReady(int32_t count, const char16_t* const* paths, int32_t) override {
        // The paths are copied into strings of the recorder's own, so the test can read them after
        // this callback has returned.
        std::vector<std::u16string> names(paths, paths + count);
        End(0, names);
        // End has released the mutex by now, so a waiting test goes on while the reader's call
        // into this listener is still under way.
        std::this_thread::sleep_for(lingerAfterEnd); // a listener still busy with the news
    }
    // Waits for the end to be heard, not for the reader to let go.
    bool WaitHeard() {
        std::unique_lock<std::mutex> lock(mutex);
        return ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; });
    }
    // Waits (generously) for the rip's end and the reader's reference to go; the end's code (0 files
    // ready, -1 stopped, else the status).
    int Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // A count of 1 is the recorder's own reference. Waiting for it as well as for the end
        // means the reader has released the recorder, so the caller may let it be destroyed and
        // may read its members without the mutex.
        EXPECT_TRUE(ended.wait_for(lock, std::chrono::seconds(60), [&] { return done && references == 1; }));
        return result;
    }

    // Must be set before the rip starts, because the callback reads it without a lock.
    std::chrono::milliseconds lingerAfterEnd{0};
    std::atomic<uint32_t> references{1};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int result = 0;
    std::vector<int> progress;
    std::vector<std::u16string> files;

private:
    void End(int code, std::vector<std::u16string> names) {
        std::lock_guard<std::mutex> lock(mutex);
        // Code, files and flag change together under one lock, so a waiter that sees done also
        // sees the matching result and names.
        result = code;
        files = std::move(names);
        done = true;
        ended.notify_all();
    }
};

// Gives each test an initialized reader and three drives: C: is a scratch folder for output, D:
// the suite's disc and E: an optical drive with nothing in it.
class ZidIraVTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SuiteDisc().empty());
        out = TestSupport::MakeScratchFolder("zid-out");
        drives = {
            Os::DriveEntry(u'C', Os::Utf8ToUtf16(out), Os::DriveEntry::Kind::Fixed, u"/dev/sda1"),
            Os::DriveEntry(u'D', Os::Utf8ToUtf16(SuiteDisc()), Os::DriveEntry::Kind::Optical, u"/dev/sr0"),
            Os::DriveEntry(u'E', u"", Os::DriveEntry::Kind::Optical, u"")};
        // The table is handed over by address and tests replace drives[1] later without
        // registering it again, so the vector has to outlive its registration. TearDown takes it
        // back before the fixture's members go.
        Os::SetTestDriveTable(&drives);
        ASSERT_EQ(CreateZidIraVeader(&reader), 0);
        ASSERT_EQ(reader->Initialize(), 0);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, when the reader may not
        // have been created.
        if (reader) {
            reader->Finalize();
            reader->Release();
        }
        Os::SetTestDriveTable(nullptr);
    }
    // Drives count from 0 for A:, so 3 is D:. The order is drive, folder, then information; the
    // title, cell and rip calls in the tests come after these three.
    void OpenDisc(int drive = 3) {
        ASSERT_EQ(reader->SetDrive(drive), 0);
        ASSERT_EQ(reader->SetFolder(u"D:\\VIDEO_TS"), 0);
        ASSERT_EQ(reader->GetDvdInformation(), 0);
    }

    std::string out;
    std::vector<Os::DriveEntry> drives;
    IZidIraVeader* reader = nullptr;
};

TEST_F(ZidIraVTest, TitlesCellsAndAttributesAreThoseLibdvdreadReads) {
    OpenDisc();
    TestSupport::DiscRead read(SuiteDisc());
    ASSERT_NE(read.vts, nullptr);
    int32_t titles = 0;
    ASSERT_EQ(reader->GetTitleCount(&titles), 0);
    ASSERT_EQ(titles, read.vmg->tt_srpt->nr_of_srpts);
    // The fixed number stands beside the comparison with libdvdread so that a disc made with other
    // contents is noticed, even if both readers agree on it.
    ASSERT_EQ(titles, 2);
    for (int t = 0; t < titles; ++t) {
        SCOPED_TRACE(t);
        ZidTitleInfo title;
        ASSERT_EQ(reader->GetTitleInfo(t, &title), 0);
        EXPECT_EQ(title.leaveOut, 0u);
        int32_t cells = 0;
        ASSERT_EQ(reader->GetCellCount(t, &cells), 0);
        EXPECT_EQ(cells, 1);
        ZidCellInfo cell;
        ASSERT_EQ(reader->GetCellInfo(t, 0, &cell), 0);
        // The disc's numbers count from 1 and the arrays from 0, hence both subtractions. The path
        // goes from the disc's title to its number within the title set, then to the program chain
        // of its first chapter: title number 2 reads title[1], and chain 2 reads pgci_srp[1].
        const int pgcn = read.vts->vts_ptt_srpt->title[read.vmg->tt_srpt->title[t].vts_ttn - 1].ptt[0].pgcn;
        const pgc_t* pgc = read.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
        EXPECT_DOUBLE_EQ(cell.seconds, TestSupport::PlaybackSeconds(pgc->playback_time));
        int64_t bytes = 0;
        for (int c = 0; c < pgc->nr_of_cells; ++c) {
            // The last sector is part of the cell, so one is added: sectors 0 to 9 are 10 blocks,
            // 20480 bytes. The reader's single cell is compared with the sum over all cells of the
            // chain.
            bytes += (pgc->cell_playback[c].last_sector - pgc->cell_playback[c].first_sector + 1) * 2048LL;
        }
        EXPECT_EQ(cell.bytes, bytes);
        EXPECT_EQ(cell.chapterCount, read.vmg->tt_srpt->title[t].nr_of_ptts);
        EXPECT_EQ(cell.chapterCount, t == 0 ? 2 : 1);
        EXPECT_EQ(cell.chapters[0], 0.0);
        if (t == 0) { // at the first picture group from 1 s on
            EXPECT_GE(cell.chapters[1], 1.0);
            EXPECT_LT(cell.chapters[1], 1.5);
        }
        EXPECT_EQ(cell.mpeg2, 1);
        EXPECT_EQ(cell.width, 720);
        EXPECT_EQ(cell.height, 480);
        EXPECT_EQ(cell.ntsc, 1);
        EXPECT_EQ(cell.wide, 0);
        ASSERT_EQ(cell.audioCount, 2);
        ASSERT_EQ(read.vts->vtsi_mat->vts_audio_attr[0].audio_format, 0); // the suite writes AC-3
        // The reader numbers formats differently from the disc: the raw attribute checked above is
        // 0 for AC-3, and the same stream must come out as 2.
        EXPECT_EQ(cell.audio[0].format, 2);                              // AC-3, not LPCM (0)
        EXPECT_EQ(cell.audio[1].format, 2);
        EXPECT_EQ(cell.audio[0].quantization, 0);
        EXPECT_EQ(cell.audio[0].sampleRate, 48000u);
        EXPECT_EQ(cell.audio[0].channels, 0); // mono
        // The first letter is in the low byte: 'e' is 0x65 and 'n' is 0x6E, which makes 0x6E65.
        EXPECT_EQ(cell.audio[0].language, 'e' | ('n' << 8));
        EXPECT_EQ(cell.audio[1].language, 'f' | ('r' << 8));
    }
    ZidCellInfo missing;
    // Indexes just outside the range are refused: title 2 of two titles, cell 1 of a single cell,
    // and a negative title.
    EXPECT_NE(reader->GetCellInfo(2, 0, &missing), 0);
    EXPECT_NE(reader->GetCellInfo(0, 1, &missing), 0);
    EXPECT_NE(reader->GetCellInfo(-1, 0, &missing), 0);
}

TEST_F(ZidIraVTest, ProbesFilesOfTheDriveAndRefusesDrivesWithoutDisc) {
    ASSERT_EQ(reader->SetDrive(3), 0);
    // FileExists answers 0 when the file is there, like the status codes of the other calls.
    EXPECT_EQ(reader->FileExists(u"D:\\VIDEO_TS\\VIDEO_TS.IFO"), 0);
    EXPECT_NE(reader->FileExists(u"D:\\VIDEO_RM\\VIDEO_RM.IFO"), 0);
    EXPECT_NE(reader->FileExists(u"C:\\VIDEO_TS\\VIDEO_TS.IFO"), 0); // another drive
    EXPECT_NE(reader->SetDrive(4), 0);                               // E: holds nothing
    EXPECT_NE(reader->SetDrive(5), 0);                               // no F:
    // The refused SetDrive calls must not leave a state in which the earlier drive D: can still be
    // read as a disc.
    EXPECT_NE(reader->GetDvdInformation(), 0);
    // A video recording folder is not read.
    ASSERT_EQ(reader->SetDrive(3), 0);
    // SetFolder accepts a folder the disc does not have; the refusal comes from GetDvdInformation,
    // and it must not be mistaken for copy protection.
    ASSERT_EQ(reader->SetFolder(u"D:\\DVD_RTAV"), 0);
    const int32_t error = reader->GetDvdInformation();
    EXPECT_NE(error, 0);
    EXPECT_NE(error, ZidErrorProtected);
}

TEST_F(ZidIraVTest, ReadsTheDiscFromAnIsoImage) {
    const std::string image = out + "/disc.iso";
    ASSERT_TRUE(TestSupport::RunProgramLogged(
        {"genisoimage", "-quiet", "-dvd-video", "-o", image, SuiteDisc()}, out + "/iso.log"));
    // With no mounted folder given, the files can be reached only through the image named as the
    // drive's device.
    drives[1] = Os::DriveEntry(u'D', u"", Os::DriveEntry::Kind::Optical, Os::Utf8ToUtf16(image));
    // Probed before the drive is set, and after.
    EXPECT_EQ(reader->FileExists(u"D:\\VIDEO_TS\\VIDEO_TS.IFO"), 0);
    ASSERT_EQ(reader->SetDrive(3), 0);
    // Path lookup in the image must ignore case, in the drive letter as well as in the names.
    EXPECT_EQ(reader->FileExists(u"d:\\video_ts\\video_ts.ifo"), 0);
    EXPECT_NE(reader->FileExists(u"D:\\DVD_RTAV\\VR_MANGR.IFO"), 0);
    OpenDisc();
    int32_t titles = 0;
    EXPECT_EQ(reader->GetTitleCount(&titles), 0);
    EXPECT_EQ(titles, 2);
    // The reader is finalized before its image is deleted. TearDown finalizes it again, so a
    // second Finalize has to be harmless.
    reader->Finalize();
    std::filesystem::remove(image);
}

TEST_F(ZidIraVTest, CellStreamReadsTheTitleBlocksAndEndsWithNoBytes) {
    OpenDisc();
    ZidCellInfo cell;
    ASSERT_EQ(reader->GetCellInfo(1, 0, &cell), 0);
    void* stream = nullptr;
    ASSERT_EQ(reader->OpenCellStream(1, 0, &stream), 0);
    std::vector<uint8_t> all;
    // A first read of 3000 bytes takes block 0 and 952 bytes of block 1, so the reader must cope
    // with offsets and lengths inside a block.
    std::vector<uint8_t> piece(3000); // not a block multiple
    for (;;) {
        uint32_t read = 0;
        ASSERT_EQ(
            reader->ReadCellStreamData(stream, static_cast<int64_t>(all.size()), piece.data(), 3000, &read),
            0);
        if (read == 0) {
            break;
        }
        all.insert(all.end(), piece.begin(), piece.begin() + read);
    }
    EXPECT_EQ(static_cast<int64_t>(all.size()), cell.bytes);
    EXPECT_EQ(reader->CloseCellStream(stream), 0);
    // The title's blocks as libdvdread reads them.
    TestSupport::DiscRead read(SuiteDisc());
    const int pgcn = read.vts->vts_ptt_srpt->title[read.vmg->tt_srpt->title[1].vts_ttn - 1].ptt[0].pgcn;
    const pgc_t* pgc = read.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
    dvd_file_t* file = DVDOpenFile(read.dvd, 1, DVD_READ_TITLE_VOBS);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> expected(2048);
    // The sector number counts from the start of the title set's video objects, which is also how
    // DVDReadBlocks counts. One block is enough to show that the stream starts at the right place;
    // the length was compared above.
    ASSERT_EQ(DVDReadBlocks(file, static_cast<int>(pgc->cell_playback[0].first_sector), 1, expected.data()),
              1);
    DVDCloseFile(file);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), all.begin()));
}

TEST_F(ZidIraVTest, RipWritesAProgramStreamWithRisingProgress) {
    OpenDisc();
    RipRecorder recorder;
    // The fourth argument is a bit mask of audio streams: 0xFF keeps both streams of this disc,
    // and 1u << 1 further down keeps just the second.
    ASSERT_EQ(reader->StartRipping(0, 0, 0, 0xFF, u"C:\\", &recorder, 1), 0);
    ASSERT_EQ(recorder.Wait(), 0);
    ASSERT_EQ(recorder.files.size(), 1u);
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
    EXPECT_EQ(recorder.progress.back(), 100);
    EXPECT_EQ(recorder.files[0].rfind(u"C:\\", 0), 0u);
    std::u16string native;
    // The reader reports the file in drive-letter form, which has to be turned into a native path
    // before the file system calls can use it.
    ASSERT_TRUE(Os::ResolveDrivePath(recorder.files[0], native));
    const std::string path = Os::Utf16ToUtf8(native);
    ZidCellInfo cell;
    ASSERT_EQ(reader->GetCellInfo(0, 0, &cell), 0);
    // With every stream kept the rip drops nothing, so the file is as long as the cell.
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)), cell.bytes);
    std::string probe;
    ASSERT_TRUE(
        TestSupport::RunProgramLogged({"ffprobe", "-v", "error", "-show_entries",
                                       "format=format_name:stream=codec_name", "-of", "csv=p=0", path},
                                      out + "/probe.txt"));
    probe = TestSupport::ReadFileBytes(out + "/probe.txt");
    EXPECT_NE(probe.find("mpeg2video"), std::string::npos) << probe;
    EXPECT_NE(probe.find("ac3"), std::string::npos) << probe;
    EXPECT_NE(probe.find("mpeg"), std::string::npos) << probe;

    // The next rip may start as soon as the end is heard, while the listener still holds the news.
    {
        RipRecorder first;
        first.lingerAfterEnd = std::chrono::milliseconds(300);
        ASSERT_EQ(reader->StartRipping(0, 0, 0, 0xFF, u"C:\\", &first, 1), 0);
        ASSERT_TRUE(first.WaitHeard());
        RipRecorder next;
        EXPECT_EQ(reader->StartRipping(0, 0, 0, 0xFF, u"C:\\", &next, 1), 0)
            << "not busy once the end is told";
        EXPECT_EQ(next.Wait(), 0);
        // The reader may still be inside this listener's callback, so its reference has to be gone
        // before the block ends and destroys the recorder.
        first.Wait();
        for (const RipRecorder* r : {&first, &next}) {
            std::u16string made;
            if (!r->files.empty() && Os::ResolveDrivePath(r->files[0], made)) {
                std::filesystem::remove(Os::Utf16ToUtf8(made));
            }
        }
    }

    // A missing folder is refused at the start; the one audio stream chosen keeps only its packs.
    RipRecorder refused;
    // The refusal is the return value. Nothing waits on this recorder, so a refused start must not
    // keep a reference to it.
    EXPECT_EQ(reader->StartRipping(0, 0, 0, 0, u"C:\\missing", &refused, 1), ZidErrorNoFolder);
    RipRecorder one;
    ASSERT_EQ(reader->StartRipping(0, 0, 0, 1u << 1, u"C:\\", &one, 1), 0);
    ASSERT_EQ(one.Wait(), 0);
    ASSERT_TRUE(Os::ResolveDrivePath(one.files.at(0), native));
    const std::string onePath = Os::Utf16ToUtf8(native);
    EXPECT_LT(std::filesystem::file_size(onePath), std::filesystem::file_size(path));
    ASSERT_TRUE(TestSupport::RunProgramLogged(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", onePath},
        out + "/probe-one.txt"));
    probe = TestSupport::ReadFileBytes(out + "/probe-one.txt");
    EXPECT_EQ(probe.find("ac3"), probe.rfind("ac3")) << probe; // one sound stream left
    std::filesystem::remove(path);
    std::filesystem::remove(onePath);
}

TEST_F(ZidIraVTest, AnAbortedRipStopsAndLeavesNoFile) {
    OpenDisc();
    // Abort from the first progress report on, so the rip cannot have ended before.
    class Aborting final : public IZidIraVeaderCallback {
    public:
        explicit Aborting(IZidIraVeader* r, RipRecorder& rec) : reader(r), recorder(rec) {}
        HRESULT QueryInterface(REFIID, void** object) override {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // References are counted on the recorder, so its Wait also covers the reader's hold on
        // this wrapper.
        uint32_t AddRef() override { return recorder.AddRef(); }
        uint32_t Release() override { return recorder.Release(); }
        void OnProgress(int32_t percent, int32_t x) override {
            // The abort comes before the report is recorded, so it happens once, and progress is
            // not empty when the test reads its last entry. It is called from inside the reader's
            // own callback, so AbortRipping must not wait for that callback to return.
            if (recorder.progress.empty()) {
                EXPECT_EQ(reader->AbortRipping(), 0);
            }
            recorder.OnProgress(percent, x);
        }
        void OnStatus(int32_t code) override { recorder.OnStatus(code); }
        void OnFinished() override { recorder.OnFinished(); }
        void OnFilesReady(int32_t n, const char16_t* const* p, int32_t x) override {
            recorder.OnFilesReady(n, p, x);
        }
        IZidIraVeader* reader;
        RipRecorder& recorder;
    };
    RipRecorder recorder;
    Aborting aborting(reader, recorder);
    ASSERT_EQ(reader->StartRipping(0, 0, 0, 0, u"C:\\", &aborting, 1), 0);
    EXPECT_EQ(recorder.Wait(), -1);
    EXPECT_LT(recorder.progress.back(), 100);
    size_t left = 0;
    // The scratch folder stands behind C:\, so a partly written file would show up here.
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        left += entry.path().extension() == ".mpg" ? 1 : 0;
    }
    EXPECT_EQ(left, 0u);
}

TEST_F(ZidIraVTest, ScrambledTitleBlocksAndDamagedInformationAreRefused) {
    const std::string copy = out + "/copy";
    // The suite's disc is shared by all tests, so the damage is done to a copy.
    fs::copy(SuiteDisc(), copy, fs::copy_options::recursive);
    drives[1] = Os::DriveEntry(u'D', Os::Utf8ToUtf16(copy), Os::DriveEntry::Kind::Optical, u"/dev/sr0");
    // Scrambling bits on the first video packet.
    {
        const std::string vob = copy + "/VIDEO_TS/VTS_01_1.VOB";
        std::vector<uint8_t> bytes = TestSupport::ReadFileData(vob);
        for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
            // A pack header is 14 bytes plus the stuffing counted in the low three bits of its
            // last byte. With no stuffing the packet starts at byte 14 of the block.
            const size_t pes = at + 14 + (bytes[at + 13] & 7);
            if (bytes[pes + 3] == 0xE0) {
                // Bits 4 and 5 of this byte are the scrambling control; setting bit 4 turns 00
                // into 01, which marks the packet as scrambled.
                bytes[pes + 6] |= 0x10;
                break;
            }
        }
        TestSupport::WriteFileBytes(vob, std::string(bytes.begin(), bytes.end()));
    }
    ASSERT_EQ(reader->SetDrive(3), 0);
    ASSERT_EQ(reader->SetFolder(u"D:\\VIDEO_TS"), 0);
    EXPECT_EQ(reader->GetDvdInformation(), ZidErrorProtected);
    int32_t titles = 0;
    EXPECT_NE(reader->GetTitleCount(&titles), 0);
    // A title table too short for any title (libdvdread would free it twice): refused.
    fs::remove_all(copy);
    fs::copy(SuiteDisc(), copy, fs::copy_options::recursive);
    // Both files are damaged because libdvdread turns to the backup when the main file is bad.
    for (const char* name : {"/VIDEO_TS/VIDEO_TS.IFO", "/VIDEO_TS/VIDEO_TS.BUP"}) {
        std::vector<uint8_t> bytes = TestSupport::ReadFileData(copy + name);
        // The header holds the table's place as a big-endian sector number: bytes 00 00 00 01 give
        // 2048. Clearing the first 8 bytes there sets the title count and the table's end address
        // to 0.
        const size_t table =
            ((bytes[0xC4] << 24) | (bytes[0xC5] << 16) | (bytes[0xC6] << 8) | bytes[0xC7]) * 2048u;
        ASSERT_LT(table + 8, bytes.size());
        std::fill(bytes.begin() + static_cast<long>(table), bytes.begin() + static_cast<long>(table) + 8, 0);
        TestSupport::WriteFileBytes(copy + name, std::string(bytes.begin(), bytes.end()));
    }
    ASSERT_EQ(reader->SetDrive(3), 0);
    ASSERT_EQ(reader->SetFolder(u"D:\\VIDEO_TS"), 0);
    EXPECT_EQ(reader->GetDvdInformation(), ZidErrorNoDisc);
    // A table whose length runs past its file (libdvdread sizes its buffers by such lengths, here
    // gigabytes): with a sound backup the disc reads, with the backup damaged too it is refused.
    fs::remove_all(copy);
    fs::copy(SuiteDisc(), copy, fs::copy_options::recursive);
    // The order matters: after the first pass only the main file is damaged and the disc must
    // still read; after the second the backup is damaged too.
    for (const char* name : {"/VIDEO_TS/VIDEO_TS.IFO", "/VIDEO_TS/VIDEO_TS.BUP"}) {
        std::vector<uint8_t> bytes = TestSupport::ReadFileData(copy + name);
        const size_t table =
            ((bytes[0xD0] << 24) | (bytes[0xD1] << 16) | (bytes[0xD2] << 8) | bytes[0xD3]) * 2048u;
        ASSERT_NE(table, 0u) << "the title sets' attribute table";
        ASSERT_LT(table + 8, bytes.size());
        // This is the top byte of the table's 32-bit end address, so the claimed length becomes at
        // least 0xFA000000, about 4.19 billion bytes.
        bytes[table + 4] = 0xFA;
        TestSupport::WriteFileBytes(copy + name, std::string(bytes.begin(), bytes.end()));
        if (std::string(name).ends_with(".IFO")) {
            ASSERT_EQ(reader->SetDrive(3), 0);
            ASSERT_EQ(reader->SetFolder(u"D:\\VIDEO_TS"), 0);
            EXPECT_EQ(reader->GetDvdInformation(), 0) << "libdvdread reads the sound backup";
        }
    }
    ASSERT_EQ(reader->SetDrive(3), 0);
    ASSERT_EQ(reader->SetFolder(u"D:\\VIDEO_TS"), 0);
    EXPECT_EQ(reader->GetDvdInformation(), ZidErrorNoDisc);
    // Information files cut short (the backup too).
    for (const char* name : {"/VIDEO_TS/VIDEO_TS.IFO", "/VIDEO_TS/VIDEO_TS.BUP"}) {
        // 100 bytes end before offset 0xC4, so even the sector numbers of the tables are cut off.
        std::filesystem::resize_file(copy + name, 100);
    }
    ASSERT_EQ(reader->SetDrive(3), 0);
    ASSERT_EQ(reader->SetFolder(u"D:\\VIDEO_TS"), 0);
    EXPECT_EQ(reader->GetDvdInformation(), ZidErrorNoDisc);
    std::filesystem::remove_all(copy);
}

} // namespace
} // namespace Velmora
