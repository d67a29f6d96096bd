// The analyzer over our analysing decoder, fed with transport streams that FFmpeg makes: the files it
// writes, their trailers and reports, the division at a picture size change, and the calling order.
#include "QivMpeg2TsAnalyzer/QivMpeg2TsAnalyzer.h"

#include "DvTestFrames/DvFrames.h"
#include "os/ChildProgram.h"
#include "os/Text.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, not an error, so callers that need its
// contents have to check for that themselves.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tries to open the file for reading, so a file that is there but cannot be read counts as missing
// too.
bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

// An MPEG-2 video and MP2 stream made by FFmpeg.
Bytes MakeStream(const std::string& folder, const std::string& name, const std::string& size, int seconds,
                 int offsetSeconds) {
    const std::string path = folder + "/" + name;
    Velmora::Os::ChildProgramSetup setup;
    setup.program = u"ffmpeg";
    const std::string video = "testsrc=size=" + size + ":rate=30000/1001:duration=" + std::to_string(seconds);
    const std::string audio = "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds);
    for (const std::string& argument : {std::string("-v"),
                                        std::string("error"),
                                        std::string("-y"),
                                        std::string("-f"),
                                        std::string("lavfi"),
                                        std::string("-i"),
                                        video,
                                        std::string("-f"),
                                        std::string("lavfi"),
                                        std::string("-i"),
                                        audio,
                                        std::string("-ac"),
                                        std::string("2"),
                                        std::string("-c:v"),
                                        std::string("mpeg2video"),
                                        std::string("-c:a"),
                                        std::string("mp2"),
                                        std::string("-output_ts_offset"),
                                        std::to_string(offsetSeconds),
                                        std::string("-f"),
                                        std::string("mpegts"),
                                        path}) {
        setup.arguments.push_back(Velmora::Os::Utf8ToUtf16(argument));
    }
    Velmora::Os::ChildProgram ffmpeg;
    // These are EXPECT and not ASSERT because the function returns a value, and ASSERT macros need
    // a void function. After a failure the code goes on to ReadFile, and the tests stop at their
    // own check for an empty stream.
    EXPECT_EQ(ffmpeg.Start(setup), 0);
    EXPECT_TRUE(ffmpeg.Wait(60000) && ffmpeg.Succeeded());
    return ReadFile(path);
}

// Marks the MPEG audio frame at the start of every audio PES whose PTS lies in [from, to) (90 kHz,
// from the stream's first audio PTS) as dual-channel.
void MarkDualChannel(Bytes& stream, uint64_t from, uint64_t to) {
    int64_t first = -1;
    for (size_t at = 0; at + 188 <= stream.size(); at += 188) {
        uint8_t* p = &stream[at];
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        // The 0x40 bit marks a packet in which a new PES begins. Other packets of the PID carry no
        // PES header to read a time from.
        if (p[0] != 0x47 || pid != 0x101 || (p[1] & 0x40) == 0) {
            continue;
        }
        // The payload follows the 4 header bytes. When the control bits are 3, an adaptation field
        // comes first, made of its length byte p[4] and that many bytes more: with p[4] = 7 the
        // payload starts at 4 + 1 + 7 = 12.
        size_t payload = 4 + (((p[3] >> 4) & 3) == 3 ? 1 + p[4] : 0);
        uint8_t* pes = p + payload;
        // Needs the PES start code 00 00 01 and the flag that says a PTS is present. Without the
        // flag, bytes 9 to 13 would not be a time.
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[7] & 0x80) == 0) {
            continue;
        }
        // Puts the 33-bit PTS together from five bytes, leaving out the marker bits. For 21 00 05
        // BF 21 that is 4 << 14 = 65536, 0xBF << 7 = 24448 and 0x21 >> 1 = 16, together 90000,
        // which is one second.
        const uint64_t pts = (uint64_t{pes[9] & 0x0Eu} << 29) | (uint64_t{pes[10]} << 22) |
                             (uint64_t{pes[11] & 0xFEu} << 14) | (uint64_t{pes[12]} << 7) | (pes[13] >> 1);
        if (first < 0) {
            first = static_cast<int64_t>(pts);
        }
        // Nine fixed PES header bytes, then as many optional ones as pes[8] tells; the audio frame
        // begins after them.
        uint8_t* frame = pes + 9 + pes[8];
        // A PTS before the first one wraps round to a huge unsigned number, fails the test against
        // `to` and so is left unmarked.
        const uint64_t relative = pts - static_cast<uint64_t>(first);
        if (relative >= from && relative < to && frame[0] == 0xFF) {
            // The top two bits of the fourth header byte are the channel mode, and binary 10 means
            // dual channel. The other six bits are kept, so 0x04 becomes 0x84. Further frames in
            // the same PES keep their mode.
            frame[3] = static_cast<uint8_t>((frame[3] & 0x3F) | 0x80);
        }
    }
}

// Holds its own copy of the path and the numbers, so a test can look at them after the callback
// and after the analyzer is destroyed. The tests expect the picture width in word0 and the height
// in word1.
struct Report {
    std::string path;
    uint32_t totalMs, dualChannelMs, word0, word1;
};

// Hands the stream over in chunks of `chunk` bytes and records what the analyzer calls.
class Provider final : public IQivStreamProvider {
public:
    Provider(Bytes stream, size_t chunk, std::string folder)
        : m_stream(std::move(stream)), m_chunk(chunk), m_folder(std::move(folder)) {}

    // The last chunk may be shorter, and once the stream is used up the size is 0, which ends the
    // analysis. The bytes are handed over from m_copy, which the next call refills, so a pointer
    // from an earlier call must not be used after that.
    uint32_t ReadData(uint8_t** data) override {
        Called();
        const size_t size = std::min(m_chunk, m_stream.size() - m_offset);
        m_copy.assign(m_stream.begin() + static_cast<std::ptrdiff_t>(m_offset),
                      m_stream.begin() + static_cast<std::ptrdiff_t>(m_offset + size));
        m_offset += size;
        *data = m_copy.data();
        return static_cast<uint32_t>(size);
    }
    // nullName wins over fixedName. The counter `names` moves only for made-up names, so out-0.ts
    // is the first file of a provider. The text is kept in m_name so that the returned pointer
    // outlives the call.
    const char16_t* GetOutputFileName() override {
        Called();
        if (nullName) {
            return nullptr;
        }
        m_name = fixedName.empty()
                     ? Velmora::Os::Utf8ToUtf16(m_folder + "/out-" + std::to_string(names++) + ".ts")
                     : fixedName;
        return m_name.c_str();
    }
    void OnFileCompleted(const QIV_TSANALYZER_REPORT* report) override {
        Called();
        reports.push_back({Velmora::Os::Utf16ToUtf8(report->path), report->totalMs, report->dualChannelMs,
                           report->word0, report->word1});
    }
    void OnError(uint32_t code) override {
        Called();
        errors.push_back(code);
    }
    // Counts instead of setting a flag, so that Analyse can tell a second call from the first. The
    // change is made under the mutex; otherwise a waiter could miss it between testing its
    // condition and going to sleep.
    void OnFinished() override {
        Called();
        std::lock_guard lock(m_mutex);
        ++finished;
        m_changed.notify_all();
    }
    // The time limit turns an analysis that never ends into a failed expectation instead of a test
    // run that hangs.
    bool WaitFinished() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return finished > 0; });
    }

    // The callbacks fill these two vectors without taking the mutex. The tests read them only
    // after Analyse has returned, when the analyzer is destroyed.
    std::vector<Report> reports;
    std::vector<uint32_t> errors;
    int finished = 0;
    int names = 0;
    bool nullName = false;
    std::u16string fixedName;
    std::atomic<int> calls{0};

private:
    void Called() { ++calls; }

    Bytes m_stream;
    size_t m_chunk;
    size_t m_offset = 0;
    Bytes m_copy;
    std::string m_folder;
    std::u16string m_name;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Runs one whole analysis. A start without a provider must be refused and must leave the analyzer
// able to start properly afterwards. An ASSERT that fails here leaves only this function, and the
// calling test carries on with its own checks.
void Analyse(Provider& provider) {
    IQivMpeg2TsAnalyzer* analyzer = QivCreateMpeg2TSAnalyzer();
    ASSERT_NE(analyzer, nullptr);
    EXPECT_FALSE(analyzer->StartAnalysis(nullptr));
    ASSERT_TRUE(analyzer->StartAnalysis(&provider));
    EXPECT_TRUE(provider.WaitFinished());
    analyzer->Destroy();
    // Looked at after Destroy, so that an extra OnFinished made before or during Destroy is
    // counted as well.
    EXPECT_EQ(provider.finished, 1);
}

// The top byte is widened before its shift, since a value of 0x80 or more shifted by 24 would not
// fit a signed int. The bytes 90 5F 01 00 give 0x15F90 = 90000.
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

// Checks the trailer at the end of `file` and answers the file without it.
Bytes WithoutTrailer(const Bytes& file, uint32_t& entries) {
    entries = 0;
    if (file.size() < 188) {
        ADD_FAILURE() << "no trailer";
        return {};
    }
    const uint8_t* last = &file[file.size() - 188];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(last + 4), 8), "DRNOQ TS");
    const uint32_t packets = Le32(last + 12);
    entries = Le32(last + 16);
    // Rounds up to whole packets of ten entries: 0 entries need 0 packets, 10 need 1 and 11 need
    // 2. The closing packet makes the total p + 1.
    const uint32_t p = (entries + 9) / 10;
    EXPECT_EQ(packets, p + 1);
    // The expectations above do not stop the function, so the count may be anything here. Without
    // this test the subtraction for `start` could wrap below zero.
    if (file.size() < 188 * size_t{packets}) {
        ADD_FAILURE() << "short trailer";
        return {};
    }
    const size_t start = file.size() - 188 * size_t{packets};
    for (uint32_t k = 0; k < packets; ++k) {
        const uint8_t* packet = &file[start + 188 * k];
        EXPECT_EQ(packet[0], 0x47);
        // Together with the next byte this is PID 0x1FFF, the null packets of a transport stream,
        // which demultiplexers discard.
        EXPECT_EQ(packet[1], 0x3F);
        EXPECT_EQ(packet[2], 0xFF);
        // The low four bits run from 0 to 14 and then start again, so 15 does not occur: the 16th
        // packet (k = 15) has 0x10 once more.
        EXPECT_EQ(packet[3], 0x10 + k % 15);
        if (k < p) {
            EXPECT_EQ(packet[4], 0xDE);
            EXPECT_EQ(packet[5], 0xAC);
            // One more than the number of entries in this packet. With 11 entries the first packet
            // has 11 here and the second has 2.
            EXPECT_EQ(packet[6], std::min<uint32_t>(10, entries - 10 * k) + 1);
            EXPECT_EQ(packet[7], 0xAE);
        }
    }
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(start));
}

TEST(TsAnalyzer, OneStreamWithADualChannelStretchGivesOneFileWithItsTrailer) {
    const std::string folder = TestSupport::MakeScratchFolder("tsanalyzer-one");
    Bytes stream = MakeStream(folder, "input.ts", "720x480", 7, 1);
    ASSERT_FALSE(stream.empty());
    MarkDualChannel(stream, 2 * 90000, 5 * 90000);
    std::vector<Bytes> firstFiles;
    // 1000 and 4099 are no multiples of 188, so packets are cut across two reads. Each pass has a
    // new provider whose names start at out-0.ts again, so the file is read before the next pass
    // overwrites it.
    for (size_t chunk : {stream.size(), size_t{188 * 7}, size_t{1000}, size_t{4099}}) {
        SCOPED_TRACE(chunk);
        Provider provider(stream, chunk, folder);
        Analyse(provider);
        EXPECT_TRUE(provider.errors.empty());
        ASSERT_EQ(provider.reports.size(), 1u);
        const Report& report = provider.reports[0];
        EXPECT_EQ(report.path, folder + "/out-0.ts");
        EXPECT_NEAR(report.totalMs, 7000, 150);
        // The marked stretch is 2 s to 5 s. The tolerance is wide because marking goes by whole
        // PES packets, whose times need not fall on those limits.
        EXPECT_NEAR(report.dualChannelMs, 3000, 400);
        EXPECT_EQ(report.word0, 720u);
        EXPECT_EQ(report.word1, 480u);
        const Bytes file = ReadFile(report.path);
        uint32_t entries = 0;
        EXPECT_TRUE(WithoutTrailer(file, entries) == stream) << "the input unchanged before the trailer";
        EXPECT_GE(entries, 1u) << "the segment running at the first picture";
        if (firstFiles.empty()) {
            firstFiles.push_back(file);
        } else {
            EXPECT_TRUE(file == firstFiles[0]) << "the same file in any chunking";
        }
    }
}

TEST(TsAnalyzer, APictureSizeChangeDividesTheOutput) {
    const std::string folder = TestSupport::MakeScratchFolder("tsanalyzer-two");
    Bytes stream = MakeStream(folder, "a.ts", "720x480", 3, 1);
    // Starts at an offset of 5 seconds, after the 3 seconds of the first stream that began at 1,
    // so the times do not run backwards at the join.
    const Bytes second = MakeStream(folder, "b.ts", "352x240", 3, 5);
    ASSERT_FALSE(stream.empty());
    ASSERT_FALSE(second.empty());
    stream.insert(stream.end(), second.begin(), second.end());
    std::vector<Bytes> firstFiles;
    for (size_t chunk : {stream.size(), size_t{188 * 3}, size_t{777}}) {
        SCOPED_TRACE(chunk);
        Provider provider(stream, chunk, folder);
        Analyse(provider);
        EXPECT_TRUE(provider.errors.empty());
        ASSERT_EQ(provider.reports.size(), 2u);
        EXPECT_EQ(provider.reports[0].word0, 720u);
        EXPECT_EQ(provider.reports[0].word1, 480u);
        EXPECT_EQ(provider.reports[1].word0, 352u);
        EXPECT_EQ(provider.reports[1].word1, 240u);
        const Bytes one = ReadFile(provider.reports[0].path);
        const Bytes two = ReadFile(provider.reports[1].path);
        uint32_t entries = 0;
        const Bytes payloadOne = WithoutTrailer(one, entries);
        Bytes payloadTwo = WithoutTrailer(two, entries);
        // The second file begins with the PAT and the PMT.
        ASSERT_GT(payloadTwo.size(), 376u);
        EXPECT_EQ(((payloadTwo[1] & 0x1F) << 8) | payloadTwo[2], 0);
        EXPECT_EQ(payloadTwo[188], 0x47);
        // These two packets are extra: they are not part of the input at this place, so they have
        // to go before both payloads are joined and compared with it.
        payloadTwo.erase(payloadTwo.begin(), payloadTwo.begin() + 376);
        Bytes joined = payloadOne;
        joined.insert(joined.end(), payloadTwo.begin(), payloadTwo.end());
        EXPECT_TRUE(joined == stream) << "no byte lost or doubled";
        // Probes the files as written, with their trailers still on, so this also shows that the
        // trailer does not keep them from being opened.
        const auto probeOne = DvTestFrames::ProbeMedia(provider.reports[0].path);
        const auto probeTwo = DvTestFrames::ProbeMedia(provider.reports[1].path);
        ASSERT_TRUE(probeOne.opened && probeTwo.opened);
        ASSERT_FALSE(probeOne.streams.empty());
        ASSERT_FALSE(probeTwo.streams.empty());
        for (const auto& [probe, width, height] :
             {std::tuple{&probeOne, 720, 480}, std::tuple{&probeTwo, 352, 240}}) {
            // Without this flag a file with no video stream would pass, because the size checks in
            // the loop would never run.
            bool found = false;
            for (const auto& probed : probe->streams) {
                if (probed.type == "video") {
                    found = true;
                    EXPECT_EQ(probed.width, width);
                    EXPECT_EQ(probed.height, height);
                }
            }
            EXPECT_TRUE(found);
        }
        if (firstFiles.empty()) {
            firstFiles = {one, two};
        } else {
            EXPECT_TRUE(one == firstFiles[0] && two == firstFiles[1]) << "the same files in any chunking";
        }
    }
}

// A stream made packet by packet: PAT, PMT, `audioRuns` audio packets alternating between stereo
// and dual-channel sound (each a new segment), then one 720x480 picture.
Bytes HandMadeStream(int audioRuns) {
    Bytes stream;
    // Builds one 188-byte packet: sync byte, start flag with the PID, payload only with counter 0,
    // then the payload filled up with 0xFF. The payload must not be longer than 184 bytes, as
    // nothing here splits it.
    const auto packet = [&](int pid, const std::vector<uint8_t>& payload) {
        Bytes p(188, 0xFF);
        p[0] = 0x47;
        p[1] = static_cast<uint8_t>(0x40 | (pid >> 8));
        p[2] = static_cast<uint8_t>(pid);
        p[3] = 0x10;
        std::copy(payload.begin(), payload.end(), p.begin() + 4);
        stream.insert(stream.end(), p.begin(), p.end());
    };
    // A 14-byte PES header with a PTS and no other optional field. It is the reverse of the
    // reading in MarkDualChannel: 90000 becomes 21 00 05 BF 21, where the lowest bit of the first,
    // third and fifth byte is a marker.
    const auto pes = [](uint8_t id, uint64_t pts) {
        return std::vector<uint8_t>{0,
                                    0,
                                    1,
                                    id,
                                    0,
                                    0,
                                    0x80,
                                    0x80,
                                    5,
                                    static_cast<uint8_t>(0x21 | ((pts >> 29) & 0x0E)),
                                    static_cast<uint8_t>(pts >> 22),
                                    static_cast<uint8_t>(0x01 | ((pts >> 14) & 0xFE)),
                                    static_cast<uint8_t>(pts >> 7),
                                    static_cast<uint8_t>(0x01 | ((pts << 1) & 0xFE))};
    };
    // The PAT: program 1 has its PMT on PID 0x100. The last four bytes are the place of the CRC
    // and stay zero, here and in the PMT, so the tables suit only a reader that does not verify
    // it.
    packet(0, {0, 0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE1, 0x00, 0, 0, 0, 0});
    // The PMT: MPEG-2 video (type 2) on PID 0x101, which also carries the clock reference, and
    // MPEG audio (type 3) on 0x102. The section length 0x17 = 23 counts from the program number to
    // the end of the CRC and must change if a stream is added.
    packet(0x100, {0,    0x02, 0xB0, 0x17, 0x00, 0x01, 0xC1, 0x00, 0x00, 0xE1, 0x01, 0xF0, 0x00, 0x02,
                   0xE1, 0x01, 0xF0, 0x00, 0x03, 0xE1, 0x02, 0xF0, 0x00, 0,    0,    0,    0});
    for (int i = 0; i < audioRuns; ++i) {
        std::vector<uint8_t> audio = pes(0xC0, 90000 + 3003 * static_cast<uint64_t>(i));
        // The fourth byte holds the channel mode in its top two bits: 0x04 is stereo for even i,
        // 0x84 is dual channel for odd i.
        audio.insert(audio.end(), {0xFF, 0xFD, 0x84, static_cast<uint8_t>(i % 2 == 0 ? 0x04 : 0x84)});
        packet(0x102, audio);
    }
    std::vector<uint8_t> video = pes(0xE0, 90000 + 3003 * static_cast<uint64_t>(audioRuns));
    // A sequence header and then a picture start code. The three bytes 2D 01 E0 hold two 12-bit
    // numbers, 0x2D0 = 720 and 0x1E0 = 480.
    video.insert(video.end(), {0, 0, 1, 0xB3, 0x2D, 0x01, 0xE0, 0x24, 0, 0, 1, 0x00});
    packet(0x101, video);
    return stream;
}

TEST(TsAnalyzer, TrailersOfManyEntries) {
    const std::string folder = TestSupport::MakeScratchFolder("tsanalyzer-trailer");
    // The counts sit at the limits of the layout: no entry packet at all, one exactly full, one
    // entry too many for it, and 15 full ones, which with the closing packet make 16 and take the
    // packet counter past its restart.
    for (const uint32_t runs : {0u, 10u, 11u, 150u}) {
        SCOPED_TRACE(runs);
        const Bytes stream = HandMadeStream(static_cast<int>(runs));
        Provider provider(stream, 500, folder);
        Analyse(provider);
        EXPECT_TRUE(provider.errors.empty());
        ASSERT_EQ(provider.reports.size(), 1u);
        const Bytes file = ReadFile(provider.reports[0].path);
        uint32_t entries = 0;
        EXPECT_TRUE(WithoutTrailer(file, entries) == stream);
        EXPECT_EQ(entries, runs);
        // Entries of alternating type, their times and positions as the stream has them.
        for (uint32_t i = 0; i < entries; ++i) {
            // The trailer starts where the input ends. Entries are 18 bytes long and begin at byte
            // 7 of a packet, so ten of them end at byte 187. Entry 11 is in the second packet at 7
            // + 18 = 25, which is 213 bytes into the trailer.
            const uint8_t* entry = &file[stream.size() + 188 * (i / 10) + 7 + 18 * (i % 10)];
            EXPECT_EQ(entry[1], i % 2 == 0 ? 1 : 2);
            EXPECT_EQ(Le32(entry + 2), 90000 + 3003 * i);
            // The PAT and the PMT come first, so audio packet i starts at 188 * (2 + i): 376 for
            // the first one.
            EXPECT_EQ(Le32(entry + 10), 188 * (2 + i));
        }
    }
}

TEST(TsAnalyzer, CallingOrderAtTheEdges) {
    const std::string folder = TestSupport::MakeScratchFolder("tsanalyzer-edges");
    {
        // An empty first chunk: no file, no error, one OnFinished.
        Provider provider({}, 188, folder);
        Analyse(provider);
        // No name was made up, which shows that the analyzer does not ask for a file before it has
        // data.
        EXPECT_EQ(provider.names, 0);
        EXPECT_TRUE(provider.errors.empty());
        EXPECT_TRUE(provider.reports.empty());
    }
    // Zero bytes without a sync byte are enough here, as the test needs only data that makes the
    // analyzer ask for a name.
    const Bytes stream(188 * 4, 0);
    for (const bool nullName : {true, false}) {
        // A null path, or one of 260 characters: error 2 and no file.
        Provider provider(stream, 188, folder);
        provider.nullName = nullName;
        // The folder, one slash and 259 minus the folder's length in x make 260 characters. The
        // folder itself must not be longer than 259, or the count would wrap.
        const std::string longName = folder + "/" + std::string(259 - folder.size(), 'x');
        provider.fixedName = Velmora::Os::Utf8ToUtf16(longName);
        ASSERT_EQ(provider.fixedName.size(), 260u);
        Analyse(provider);
        // Exactly one error is expected, and Analyse has already checked that OnFinished still
        // came once after such a failure.
        EXPECT_EQ(provider.errors, std::vector<uint32_t>{QIV_TSANALYZER_CREATEFILE_FAILED});
        EXPECT_TRUE(provider.reports.empty());
        EXPECT_FALSE(Exists(longName));
    }
}

// A provider that destroys the analyzer from its OnFinished.
class SelfDestroyingProvider final : public IQivStreamProvider {
public:
    uint32_t ReadData(uint8_t**) override { return 0; }
    const char16_t* GetOutputFileName() override { return nullptr; }
    void OnFileCompleted(const QIV_TSANALYZER_REPORT*) override {}
    void OnError(uint32_t) override {}
    // Destroy is called from inside the analyzer's own callback, so it must not wait for that
    // callback to end. The flag is set only once Destroy has come back, and under the mutex, so
    // that the test cannot leave and take the condition variable away during the notification.
    void OnFinished() override {
        analyzer->Destroy();
        std::lock_guard lock(m_mutex);
        destroyed = true;
        m_changed.notify_all();
    }
    bool WaitDestroyed() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return destroyed; });
    }
    IQivMpeg2TsAnalyzer* analyzer = nullptr;
    bool destroyed = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

TEST(TsAnalyzer, DestroyFromOnFinished) {
    SelfDestroyingProvider provider;
    // Stored before the start, because OnFinished may run before StartAnalysis has returned and
    // needs the pointer.
    provider.analyzer = QivCreateMpeg2TSAnalyzer();
    ASSERT_NE(provider.analyzer, nullptr);
    ASSERT_TRUE(provider.analyzer->StartAnalysis(&provider));
    EXPECT_TRUE(provider.WaitDestroyed());
}

// Destroy while the analysis thread waits in ReadData returns after that call, and no provider call
// follows.
class BlockingProvider final : public IQivStreamProvider {
public:
    // Reports that it was entered and then stays here until Release. After that it hands over one
    // packet, so the analyzer has something to go on with if it does not stop.
    uint32_t ReadData(uint8_t** data) override {
        std::unique_lock lock(m_mutex);
        entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return released; });
        returned = true;
        *data = m_data;
        return sizeof m_data;
    }
    const char16_t* GetOutputFileName() override { return Late(); }
    void OnFileCompleted(const QIV_TSANALYZER_REPORT*) override { Late(); }
    void OnError(uint32_t) override { Late(); }
    void OnFinished() override { Late(); }

    // The predicate runs with the mutex held, so it may read the plain bool members that ReadData
    // and Release change.
    template <class Predicate> bool Wait(Predicate predicate) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), predicate);
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        released = true;
        m_changed.notify_all();
    }

    // These two are atomic because Late uses them without the mutex while another thread may be
    // setting `destroyed`.
    std::atomic<bool> destroyed{false};
    std::atomic<int> callsAfterDestroy{0};
    bool entered = false;
    bool released = false;
    bool returned = false;

private:
    // Calls made while Destroy is still running are not counted, since the test sets `destroyed`
    // only after it has returned.
    const char16_t* Late() {
        if (destroyed) {
            ++callsAfterDestroy;
        }
        return nullptr;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint8_t m_data[188] = {0x47};
};

TEST(TsAnalyzer, DestroyDuringReadData) {
    BlockingProvider provider;
    IQivMpeg2TsAnalyzer* analyzer = QivCreateMpeg2TSAnalyzer();
    ASSERT_NE(analyzer, nullptr);
    ASSERT_TRUE(analyzer->StartAnalysis(&provider));
    // Makes sure the analysis thread is inside ReadData before Destroy is called; otherwise the
    // test could pass without ever having that case.
    ASSERT_TRUE(provider.Wait([&] { return provider.entered; }));
    std::atomic<bool> destroying{false};
    bool returnedBeforeDestroy = false;
    std::thread destroyer([&] {
        destroying = true;
        analyzer->Destroy();
        // Taken straight after Destroy on the same thread, so it tells whether ReadData had got
        // past its wait by then.
        returnedBeforeDestroy = provider.returned;
        provider.destroyed = true;
    });
    // This shows only that the other thread is about to call Destroy. Release may therefore come
    // shortly before or during that call, and the expectations hold for both orders.
    while (!destroying) {
        std::this_thread::yield();
    }
    provider.Release();
    destroyer.join();
    EXPECT_TRUE(returnedBeforeDestroy);
    EXPECT_EQ(provider.callsAfterDestroy, 0);
}

} // namespace
