// The marker filter's analysis of TV recordings fed through its graph in 70,000-byte samples: the
// commercial of a 50-s recording as a segment, its cut thumbnails, the status and the result file; 32 kHz
// sound and bytes between packs; the owner's events; an analysis failure that ends the run.
#include "ScanRig.h"

#include "AvCueScanEngine/AvCueScanEngine.h"
#include "MediaFixtures/FixturePath.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using namespace CueFilterTest;
using MediaFixtures::FixturePath;

constexpr int64_t kFrame = 333667; // 100 ns, frame-rate code 4
constexpr size_t kSample = 70000;

uint64_t LittleEndian(const std::vector<uint8_t>& bytes) {
    uint64_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;) {
        value = value << 8 | bytes[i];
    }
    return value;
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

// Runs the rig over `stream` in samples and ends the stream; the graph's events until the completion.
std::vector<GraphEvent> Record(ScanRig& rig, const std::string& stream, bool bypass,
                               const std::function<void()>& beforeTheEnd = {}) {
    std::vector<GraphEvent> events;
    EXPECT_EQ(rig.ConnectInput(), S_OK);
    if (bypass) {
        EXPECT_EQ(rig.ConnectOutput(), S_OK);
    }
    EXPECT_EQ(rig.graph.Run(), S_OK);
    for (size_t at = 0; at < stream.size(); at += kSample) {
        const size_t length = std::min(kSample, stream.size() - at);
        EXPECT_EQ(rig.push->Deliver(reinterpret_cast<const BYTE*>(stream.data() + at), static_cast<LONG>(length),
                                    0, 0, PUSH_NO_TIMES),
                  S_OK);
    }
    if (beforeTheEnd) {
        beforeTheEnd();
    }
    rig.push->DeliverEndOfStream();
    GraphEvent event{};
    if (bypass) {
        EXPECT_TRUE(rig.graph.WaitFor(EC_COMPLETE, event));
    }
    EXPECT_EQ(rig.graph.Stop(), S_OK);
    while (rig.graph.NextEvent(event, 0)) {
        events.push_back(event);
    }
    return events;
}

std::vector<CMarkerRecord> OfKind(const SideFile& file, uint16_t kind) {
    std::vector<CMarkerRecord> records;
    for (const CMarkerRecord& r : file.contents.records) {
        if (r.m_kind == kind) {
            records.push_back(r);
        }
    }
    return records;
}

// The video elementary stream of a program stream, as FFmpeg demultiplexes it.
std::vector<uint8_t> VideoOf(const std::string& path) {
    AVFormatContext* format = nullptr;
    std::vector<uint8_t> video;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return video;
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (format->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            video.insert(video.end(), packet->data, packet->data + packet->size);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return video;
}

long StartCode(const std::vector<uint8_t>& bytes, uint8_t value, int n) {
    for (size_t i = 0; i + 3 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == value && n-- == 0) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// The engine's 90 x 60 RGB picture of the I picture that opens picture group `group`: the scanner fed
// from the sequence header before it up to the next group.
std::vector<uint8_t> EnginePicture(const std::vector<uint8_t>& video, int group) {
    const long gop = StartCode(video, 0xB8, group);
    const long next = StartCode(video, 0xB8, group + 1);
    long sequence = gop;
    while (sequence > 0 && !(video[static_cast<size_t>(sequence)] == 0 && video[static_cast<size_t>(sequence) + 3] == 0xB3 &&
                             video[static_cast<size_t>(sequence) + 1] == 0 && video[static_cast<size_t>(sequence) + 2] == 1)) {
        --sequence;
    }
    VideoScanner* scanner = nullptr;
    std::vector<uint8_t> picture;
    if (gop < 0 || next < 0 || VideoScannerCreate(&scanner) != 0 || VideoScannerInit(scanner, 1, 5) != 0) {
        VideoScannerDestroy(&scanner);
        return picture;
    }
    VideoScannerFeed(scanner, video.data() + sequence, 0, 0, static_cast<int32_t>(next + 4 - sequence));
    if (const uint8_t* rgb = VideoScannerThumbnail(scanner, VideoScannerLatest(scanner))) {
        picture.assign(rgb, rgb + 90 * 60 * 3);
    }
    VideoScannerDestroy(&scanner);
    return picture;
}

// The side file's picture as the engine's: columns 5 to 84, each pixel's bytes reversed.
bool IsSidePictureOf(const std::vector<uint8_t>& side, const std::vector<uint8_t>& engine) {
    if (side.size() != 14400 || engine.size() != 90 * 60 * 3) {
        return false;
    }
    for (size_t y = 0; y < 60; ++y) {
        for (size_t x = 0; x < 80; ++x) {
            for (size_t c = 0; c < 3; ++c) {
                if (side[y * 240 + x * 3 + c] != engine[(y * 90 + x + 5) * 3 + 2 - c]) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The seven section lengths of a result file.
std::vector<uint32_t> SectionLengths(const std::string& file) {
    std::vector<uint32_t> lengths;
    if (file.size() < 36 || file.compare(0, 4, "ZQXF") != 0) {
        return lengths;
    }
    for (size_t i = 0; i < 7; ++i) {
        lengths.push_back(BigEndian32(file, 8 + 4 * i));
    }
    return lengths;
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(AvCueScanRecording, AFiftySecondRecordingLeavesItsCommercialItsCutsAndItsFeatures) {
    const std::string path = FixturePath("cue_tv_50s.mpg");
    const std::string stream = Bytes(path);
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    const std::vector<GraphEvent> events = Record(rig, stream, true);
    EXPECT_EQ(rig.Delivered(), stream);
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const GraphEvent& e) { return e.code == EC_ERRORABORT; }));

    // The scenes change on pictures 600 and 1050 (20.02 s and 35.035 s).
    const int64_t cuts[] = {600 * kFrame, 1050 * kFrame};
    const SideFile bookmarks = ReadSideFile(rig.folder + "/rec.nlbm");
    ASSERT_EQ(bookmarks.properties.size(), 5u);
    EXPECT_EQ(bookmarks.types, (std::vector<VARTYPE>{VT_I8, VT_I4, VT_I8, VT_I4, VT_I4}));
    EXPECT_EQ(bookmarks.properties[0].first, 401u);
    // The length reached by the last picture completed (the pictures after the last I picture wait for
    // the next).
    EXPECT_NEAR(static_cast<double>(bookmarks.properties[0].second), 49983, 600); // ms
    EXPECT_EQ(bookmarks.properties[1], (std::pair<uint32_t, int64_t>{11181, 2}));
    EXPECT_EQ(bookmarks.properties[2], (std::pair<uint32_t, int64_t>{400, static_cast<int64_t>(stream.size())}));
    EXPECT_EQ(bookmarks.properties[3], (std::pair<uint32_t, int64_t>{144, 0}));
    EXPECT_EQ(bookmarks.properties[4], (std::pair<uint32_t, int64_t>{134, 0}));
    ASSERT_EQ(bookmarks.contents.typeDirectory.Entries().size(), 6u);
    ASSERT_GE(bookmarks.contents.records.size(), 4u);
    // The first picture: the programme-start placeholder, the ten-minute and the minute thumbnails, at
    // the time the engine gives the first thumbnail (the picture after the first, which completes it).
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bookmarks.contents.records[i].m_kind, std::vector<uint16_t>({11, 10, 9})[i]);
        EXPECT_EQ(bookmarks.contents.records[i].m_time, 340000);
        EXPECT_EQ(bookmarks.contents.records[i].m_payload.size(), 14400u);
    }
    EXPECT_EQ(bookmarks.contents.records.size(), 4u);
    EXPECT_EQ(bookmarks.contents.data.Count(), bookmarks.contents.records.size());
    const std::vector<CMarkerRecord> segments = OfKind(bookmarks, 8);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_NEAR(static_cast<double>(segments[0].m_time), static_cast<double>(cuts[0]), 1'000'000);
    EXPECT_EQ(static_cast<int64_t>(LittleEndian(segments[0].m_payload)), segments[0].m_time + 150'000'000);

    const SideFile thumbnails = ReadSideFile(rig.folder + "/rec.nlfr");
    const std::vector<uint8_t> video = VideoOf(path);
    for (int i = 0; i < 2; ++i) {
        const std::vector<CMarkerRecord> pictures = OfKind(thumbnails, 1);
        const auto at = std::find_if(pictures.begin(), pictures.end(), [&](const CMarkerRecord& r) {
            return std::llabs(r.m_time - cuts[i]) <= 2 * kFrame;
        });
        ASSERT_NE(at, pictures.end()) << "cut " << i;
        EXPECT_EQ(at->Size(), 14420u);
        EXPECT_TRUE(IsSidePictureOf(at->m_payload, EnginePicture(video, i == 0 ? 40 : 70))) << "cut " << i;
    }
    EXPECT_EQ(thumbnails.contents.records.size(), thumbnails.contents.data.Count());

    // The result file holds the five sections the recording fills; no dump is left.
    const std::vector<uint32_t> lengths = SectionLengths(Bytes(rig.folder + "/rec.zqf"));
    ASSERT_EQ(lengths.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(lengths[i] > 0, i < 5) << "section " << i;
    }
    EXPECT_EQ(FilesIn(rig.folder), (std::set<std::string>{"out", "out.txt", "rec.nlbm", "rec.nlfr", "rec.zqf"}));
}

TEST(AvCueScanRecording, AProgrammeStartBeforeACommercialTakesThePictureAfterIt) {
    const std::string stream = Bytes(FixturePath("cue_tv_50s.mpg"));
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    // The programme is to start 10 s into the recording, 10 s before the commercial: its picture is
    // the cut that ends the commercial, written over the placeholder when the run closes (the window
    // reaches ten minutes past the start with boundary detection).
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t start = 116444736000000000 +
                          std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100 + 100'000'000;
    ASSERT_EQ(rig.control->SetProgramStart(&start), S_OK);
    Record(rig, stream, false);
    const SideFile bookmarks = ReadSideFile(rig.folder + "/rec.nlbm");
    const SideFile thumbnails = ReadSideFile(rig.folder + "/rec.nlfr");
    const std::vector<CMarkerRecord> placeholder = OfKind(bookmarks, 11);
    const std::vector<CMarkerRecord> cuts = OfKind(thumbnails, 1);
    ASSERT_EQ(placeholder.size(), 1u);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(placeholder[0].m_time, cuts[1].m_time);
    EXPECT_EQ(placeholder[0].m_payload, cuts[1].m_payload);
    // The placeholder keeps its place, before the ten-minute and minute pictures.
    EXPECT_EQ(bookmarks.contents.records[0].m_kind, 11u);
    EXPECT_EQ(bookmarks.contents.records[1].m_kind, 10u);
}

TEST(AvCueScanRecording, SoundOf32kHzAndBytesBetweenPacksStillCloseTheRecording) {
    const std::string packs = Bytes(FixturePath("cue_tv_32k.mpg"));
    // Bytes that start nothing after every pack.
    std::string stream;
    for (size_t at = 0; at < packs.size(); at += 2048) {
        stream += packs.substr(at, 2048);
        stream += std::string(77, '\x47');
    }
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    // A text of 10 characters: its id, type, length and 20 bytes.
    VARIANT title;
    VariantInit(&title);
    title.vt = VT_BSTR;
    title.bstrVal = SysAllocString(u"Title text");
    ASSERT_EQ(rig.control->PutProperty(5, title), S_OK);
    VariantClear(&title);
    int64_t pictures = 0;
    const std::vector<GraphEvent> events = Record(rig, stream, false, [&] {
        EXPECT_EQ(rig.control->NoteFlagEvent(0x4), S_OK);
        EXPECT_EQ(rig.control->NoteStatusEvent(0x8), S_OK);
        EXPECT_EQ(rig.control->NoteFlagEvent(0x1), S_OK);
    });
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const GraphEvent& e) { return e.code == EC_ERRORABORT; }));
    const SideFile bookmarks = ReadSideFile(rig.folder + "/rec.nlbm");
    ASSERT_EQ(bookmarks.properties.size(), 6u);
    size_t records = 0;
    for (const CMarkerRecord& r : bookmarks.contents.records) {
        records += r.Size();
    }
    EXPECT_EQ(bookmarks.bytes, 298u + 30u + records);
    pictures = bookmarks.properties[0].second * 10000 / kFrame;
    EXPECT_GE(pictures, 45); // the last I picture
    EXPECT_EQ(bookmarks.properties[1], (std::pair<uint32_t, int64_t>{11181, 2}));
    EXPECT_EQ(bookmarks.properties[2], (std::pair<uint32_t, int64_t>{400, static_cast<int64_t>(stream.size())}));
    // The flag events' values OR-ed, and that a status event had bits.
    EXPECT_EQ(bookmarks.properties[3], (std::pair<uint32_t, int64_t>{144, 5}));
    EXPECT_EQ(bookmarks.properties[4], (std::pair<uint32_t, int64_t>{134, 1}));
    const std::vector<CMarkerRecord> flags = OfKind(bookmarks, 3);
    const std::vector<CMarkerRecord> statuses = OfKind(bookmarks, 5);
    ASSERT_EQ(flags.size(), 2u);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(flags[0].m_payload, (std::vector<uint8_t>{4, 0, 0, 0}));
    EXPECT_EQ(statuses[0].m_payload, (std::vector<uint8_t>{8, 0, 0, 0}));
    // Stamped with the picture reached when they came.
    EXPECT_GE(statuses[0].m_time, 45 * kFrame);
    // The sound's features need 8, 44.1 or 48 kHz; the pictures' are there.
    const std::vector<uint32_t> lengths = SectionLengths(Bytes(rig.folder + "/rec.zqf"));
    ASSERT_EQ(lengths.size(), 7u);
    EXPECT_EQ(lengths[0], 0u);
    EXPECT_EQ(lengths[1], 0u);
    EXPECT_GT(lengths[2], 0u);
}

TEST(AvCueScanRecording, DamagedSoundFramesAndSlicesCostOnlyThemselves) {
    // Bytes in the middle of every pack overwritten: sound frames the decoder refuses, slices the
    // scanner cannot read.
    std::string stream = Bytes(FixturePath("cue_tv_32k.mpg"));
    for (size_t at = 1200; at + 16 < stream.size(); at += 2048) {
        stream.replace(at, 16, std::string("\x13\x57\x9B\xDF\x02\x46\x8A\xCE\x11\x55\x99\xDD\x22\x66\xAA\xEE", 16));
    }
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    const std::vector<GraphEvent> events = Record(rig, stream, false);
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const GraphEvent& e) { return e.code == EC_ERRORABORT; }));
    const SideFile bookmarks = ReadSideFile(rig.folder + "/rec.nlbm");
    ASSERT_EQ(bookmarks.properties.size(), 5u);
    EXPECT_EQ(bookmarks.properties[1], (std::pair<uint32_t, int64_t>{11181, 2}));
    EXPECT_EQ(bookmarks.properties[2], (std::pair<uint32_t, int64_t>{400, static_cast<int64_t>(stream.size())}));
}

// An MPEG-2 pack header and PES packets of stream 0xE0 around an elementary stream.
std::string ProgramStreamOf(const std::vector<uint8_t>& video) {
    std::string out;
    for (size_t at = 0; at < video.size(); at += 2000) {
        out += std::string("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8", 14);
        const size_t length = std::min<size_t>(2000, video.size() - at);
        const size_t packet = length + 3;
        out += std::string("\x00\x00\x01\xE0", 4);
        out += static_cast<char>(packet >> 8);
        out += static_cast<char>(packet & 0xFF);
        out += std::string("\x80\x00\x00", 3);
        out.append(reinterpret_cast<const char*>(video.data() + at), length);
    }
    return out;
}

TEST(AvCueScanRecording, AVideoTheScannerRefusesEndsTheRunOnceWithItsFailure) {
    // 4:2:2 pictures are not scanned.
    const std::string stream = ProgramStreamOf(VideoOf(FixturePath("cue_422.m2v")));
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    ASSERT_EQ(rig.ConnectOutput(), S_OK);
    ASSERT_EQ(rig.graph.Run(), S_OK);
    const HRESULT hr = rig.push->Deliver(reinterpret_cast<const BYTE*>(stream.data()),
                                         static_cast<LONG>(stream.size()), 0, 0, PUSH_NO_TIMES);
    EXPECT_EQ(hr, E_FAIL);
    // The run has ended: what follows passes by and is not analysed.
    EXPECT_EQ(rig.push->Deliver(reinterpret_cast<const BYTE*>(stream.data()), 100, 0, 0, PUSH_NO_TIMES), S_OK);
    EXPECT_EQ(rig.control->NoteFlagEvent(1), S_OK);
    ASSERT_EQ(rig.graph.Stop(), S_OK);
    std::vector<GraphEvent> events;
    GraphEvent event{};
    while (rig.graph.NextEvent(event, 0)) {
        events.push_back(event);
    }
    ASSERT_EQ(std::count_if(events.begin(), events.end(), [](const GraphEvent& e) { return e.code == EC_ERRORABORT; }),
              1);
    const auto abort =
        std::find_if(events.begin(), events.end(), [](const GraphEvent& e) { return e.code == EC_ERRORABORT; });
    EXPECT_EQ(static_cast<HRESULT>(abort->param2), E_FAIL);
    EXPECT_EQ(rig.Log(), std::to_string(stream.size()) + " 0 0 4\neos\n100 0 0 4\n");
    const SideFile bookmarks = ReadSideFile(rig.folder + "/rec.nlbm");
    ASSERT_EQ(bookmarks.properties.size(), 5u);
    EXPECT_EQ(bookmarks.properties[1], (std::pair<uint32_t, int64_t>{11181, 10}));
    // Counted up to the failing piece of 32768 bytes.
    EXPECT_EQ(bookmarks.properties[2], (std::pair<uint32_t, int64_t>{400, 32768}));
    EXPECT_TRUE(OfKind(bookmarks, 3).empty());
    EXPECT_EQ(FilesIn(rig.folder), (std::set<std::string>{"out", "out.txt", "rec.nlbm", "rec.nlfr", "rec.zqf"}));
}

} // namespace
} // namespace Velmora
