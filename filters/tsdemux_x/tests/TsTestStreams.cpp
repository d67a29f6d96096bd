// The test streams of the splitter and FFmpeg's view of them.
#include "TsTestStreams.h"

#include "DvFrameMaker.h"
#include "TestSupport/ScratchFolder.h"
#include "TsStreamMaker.h"
#include "os/ChildProgram.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Velmora::TsDemux {

// Works from the highest bit down, starting from all ones with no final inversion, so a length of
// 0 gives 0xFFFFFFFF. Run over a section together with its stored CRC, it gives 0.
uint32_t Crc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint32_t>(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? crc << 1 ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

void AddNetworkEntry(Bytes& stream) {
    for (size_t at = 0; at + 188 <= stream.size(); at += 188) {
        uint8_t* k = stream.data() + at;
        // Only packets of PID 0 that begin a section are rewritten; a continuation packet has no
        // section header to read.
        if ((k[1] & 0x1F) != 0 || k[2] != 0 || (k[1] & 0x40) == 0) {
            continue;
        }
        // An adaptation field has its length at byte 4 and pushes the payload back: a length of 7
        // puts the payload at 12.
        const size_t payload = (k[3] & 0x20) != 0 ? 5 + size_t{k[4]} : 4;
        uint8_t* s = k + payload + 1 + k[payload];
        // The first program entry is saved before the fill below overwrites the packet it lies in.
        const uint8_t program[4] = {s[8], s[9], s[10], s[11]};
        // The length 17 counts what follows it: 5 header bytes, two entries of 4 bytes and the 4
        // of the CRC. The stream id, version and section numbers come from the old section.
        const uint8_t section[] = {0x00, 0xB0, 17,   s[3], s[4],       s[5],       s[6],       s[7],
                                   0x00, 0x00, 0xE0, 0x10, program[0], program[1], program[2], program[3]};
        std::memset(k + 4, 0xFF, 184);
        // The continuity counter in the low four bits stays as it was, so the packet still follows
        // its neighbours.
        k[3] = static_cast<uint8_t>((k[3] & 0xCF) | 0x10); // payload only
        k[4] = 0;
        std::memcpy(k + 5, section, sizeof section);
        const uint32_t crc = Crc32(section, sizeof section);
        for (int i = 0; i < 4; ++i) {
            // The CRC is stored high byte first, at bytes 21 to 24 of the packet.
            k[5 + sizeof section + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
    }
}

Bytes CamcorderStream(bool hdv, int frames) {
    SimCam::TsStreamMaker maker(hdv, false);
    EXPECT_TRUE(maker.ok());
    Bytes bytes;
    maker.Begin(bytes);
    SimCamStretch stretch;
    stretch.seconds = 10;
    for (int index = 0; index < frames; ++index) {
        maker.Frame(bytes, SimCam::PacksOf(stretch, index, false, index));
    }
    return bytes;
}

Bytes FfmpegElementary(const std::string& path, const char16_t* map, const char16_t* format) {
    const std::string out = path + (format[1] == u'p' ? ".m2v" : ".mp2");
    Os::ChildProgramSetup setup;
    setup.program = u"ffmpeg";
    setup.arguments = {u"-v", u"error", u"-y", u"-i",  Os::FromNativePath(path), u"-map", map,
                       u"-c", u"copy",  u"-f", format, Os::FromNativePath(out)};
    Os::ChildProgram ffmpeg;
    // Wait is reached only after a successful start. Every failure gives empty bytes, which a test
    // can check for.
    if (ffmpeg.Start(setup) != 0 || !ffmpeg.Wait(60000) || !ffmpeg.Succeeded()) {
        return {};
    }
    return TestSupport::ReadFileData(out);
}

std::string FfprobeEntries(const std::string& path, const char16_t* entries, const char16_t* select) {
    Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v", u"error", u"-show_entries", entries, u"-of", u"default=nw=1:nk=1"};
    if (select != nullptr) {
        setup.arguments.insert(setup.arguments.end(), {u"-select_streams", select});
    }
    setup.arguments.push_back(Os::FromNativePath(path));
    setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
    Os::ChildProgram ffprobe;
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(60000) || !ffprobe.Succeeded()) {
        return {};
    }
    return ffprobe.CapturedOutput();
}

double FfprobeDuration(const std::string& path) {
    const std::string text = FfprobeEntries(path, u"format=duration");
    return text.empty() ? -1 : std::stod(text);
}

} // namespace Velmora::TsDemux
