// The DV writer's output modes 2 to 5, checked with ffprobe: MPEG-2 program streams (with WAV files
// beside them), the encoder's groups of three frames, six-channel sound from four channels, and DV
// AVI files with their paced sound.
#include "DvWriterTestSupport.h"

#include "dvaudio/DvAudio.h"
#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace Velmora {
namespace {

using namespace DvWriterTests;
using DvTestFrames::Date;
using DvTestFrames::ProbedMedia;
using DvTestFrames::ProbedStream;
using DvTestFrames::ProbeMedia;
using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileData;

// Records synthetic DV frames into scratch folders, then reads the finished files back with FFmpeg
// or byte by byte. Four tests set an output mode and go through a whole recording; one calls the
// writer's open, write and close methods itself to see how many bytes each write takes. Files are
// examined after the recording has stopped or the file has been closed, because sizes and header
// fields are compared as final values. Expected sample counts follow from the synthetic
// recordings: 525/60 sound varies from frame to frame, while the four-channel 625/50 recording has
// the same count in each frame.
const ProbedStream* StreamOf(const ProbedMedia& media, const std::string& type) {
    for (const ProbedStream& stream : media.streams) {
        if (stream.type == type) {
            return &stream;
        }
    }
    return nullptr;
}

uint32_t ReadLe32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The sample counts of the sound chunks ("01wb") of an AVI file's movie list, in order (FFmpeg's
// demuxer cuts PCM into packets of its own size).
std::vector<size_t> AviSoundChunkSamples(const std::vector<uint8_t>& file, size_t blockAlign) {
    std::vector<size_t> samples;
    // The lambda receives itself as an argument because it cannot name itself while its type is
    // still being deduced.
    auto walk = [&](auto&& self, size_t at, size_t end) -> void {
        while (at + 8 <= end) {
            const std::string id(file.begin() + static_cast<long>(at),
                                 file.begin() + static_cast<long>(at + 4));
            const size_t size = ReadLe32(file, at + 4);
            if (id == "LIST" && at + 12 <= end) {
                const std::string type(file.begin() + static_cast<long>(at + 8),
                                       file.begin() + static_cast<long>(at + 12));
                if (type == "movi") {
                    // Steps over the list's 12-byte head (id, size, type). The size counts from
                    // the type field, so the list ends at at + 8 + size, held to the enclosing end
                    // in case the stated size runs past it.
                    self(self, at + 12, std::min(end, at + 8 + size));
                }
            } else if (id == "01wb") {
                // A sample here is one instant of all channels: 6408 bytes with a block of 4 are
                // 1602 samples.
                samples.push_back(size / blockAlign);
            }
            // RIFF chunks start on even offsets, so an odd size is followed by a pad byte that the
            // size does not count. Without that step the walk would read the next id one byte
            // early.
            at += 8 + size + (size & 1);
        }
    };
    if (file.size() >= 12) {
        // The first 12 bytes are the RIFF id, the size and the form type; the chunks begin after
        // them.
        walk(walk, 12, file.size());
    }
    return samples;
}

// Builds 625/50 frames with four channels at 32 kHz. The fixed afSize gives each frame 1280
// samples, which is exactly 32000 / 25, so expected totals are plain multiples.
std::vector<Frame> FourChannelRecording(int count) {
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        FrameSpec spec = RecordingSpec(true, i, Date(2009, 7, 14, 10, 20, 30));
        spec.sound = Sound::FourChannel32k;
        spec.afSize = 16;
        frames.push_back(FrameOf(spec));
    }
    return frames;
}

TEST(DvOutput, MpegTwoFilesWithAndWithoutAWavFile) {
    for (int mode : {DVW_MODE_MPEG2, DVW_MODE_MPEG2_WAV, DVW_MODE_MPEG2_VARIANT_WAV}) {
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        const std::string folder = rig.UseFolder("dvw-mpeg", "cap-%03d.mpg", 7);
        ASSERT_EQ(rig.control->SetOutputMode(mode, mode == DVW_MODE_MPEG2 ? 0 : 1, 6000000, 0), S_OK);
        ASSERT_TRUE(rig.Record(Recording(false, 10, Date(2009, 7, 14, 10, 20, 30))));

        const std::string path = folder + "/cap-007.mpg";
        const ProbedMedia media = ProbeMedia(path, true);
        ASSERT_TRUE(media.opened) << mode;
        EXPECT_EQ(media.format, "mpeg");
        const ProbedStream* video = StreamOf(media, "video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->codec, "mpeg2video");
        EXPECT_EQ(video->width, 720);
        EXPECT_EQ(video->height, 480);
        // Ten is not a multiple of the encoder's group of three, so the last group is filled up
        // with empty frames; they must not show up as extra pictures.
        EXPECT_EQ(video->decodedFrames, 10);
        const ProbedStream* sound = StreamOf(media, "audio");
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->codec, "mp2");
        EXPECT_EQ(sound->rate, 48000);

        const std::string wav = folder + "/cap-007.wav";
        if (mode == DVW_MODE_MPEG2) {
            EXPECT_FALSE(FileExists(wav));
        } else {
            // All the sound of the ten frames (1600 + 1602 × 4, twice).
            const std::vector<DvTestFrames::FfmpegAudio> audio = DvTestFrames::ReadAudioWithFfmpeg(wav);
            ASSERT_EQ(audio.size(), 1u);
            EXPECT_EQ(audio[0].rate, 48000);
            EXPECT_EQ(audio[0].channels, 2);
            // FFmpeg's vector holds single channel values, so the 16016 stereo samples count
            // twice.
            EXPECT_EQ(audio[0].samples.size(), 16016u * 2);
            // A 44-byte header and 4 bytes a sample make 64108 bytes.
            EXPECT_EQ(FileSize(wav), 44 + 16016 * 4);
            const ProbedMedia probed = ProbeMedia(wav);
            EXPECT_EQ(probed.format, "wav");
            ASSERT_EQ(probed.streams.size(), 1u);
            EXPECT_EQ(probed.streams[0].codec, "pcm_s16le");
            EXPECT_EQ(probed.streams[0].rate, 48000);
            EXPECT_EQ(probed.streams[0].channels, 2); // a plain PCM header names no layout
        }
        const std::vector<DvEvent> events = rig.TakeEvents();
        const std::vector<DvEvent> complete = OfCode(events, EC_DVW_FILE_COMPLETE);
        // One completion event comes for the pair of files, and it names the MPEG-2 file, not the
        // WAV file beside it.
        ASSERT_EQ(complete.size(), 1u);
        EXPECT_EQ(complete[0].name, Os::FromNativePath(path));
        EXPECT_EQ(complete[0].fileNumber, 7);
    }
}

TEST(DvOutput, TheEncoderTakesGroupsOfThreeFramesUntilTheFileCloses) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-groups", "group-%d.mpg");
    // Opening by number without a recording fills the file name pattern directly, giving
    // group-3.mpg; the close call below passes the same number.
    ASSERT_EQ(rig.writer->OpenOutputFile(3, DVW_MODE_MPEG2), S_OK);
    std::vector<uint8_t> data;
    for (const Frame& frame : Recording(false, 4, Date(2009, 7, 14, 10, 20, 30))) {
        data.insert(data.end(), frame.begin(), frame.end());
    }
    // The count goes both ways: in, the bytes on offer; out, the bytes taken. The caller must
    // offer whatever was not taken again, which is why the next call starts at the first frame
    // once more.
    uint32_t bytes = 2 * 120000;
    EXPECT_TRUE(rig.writer->WriteMpeg2Frames(data.data(), bytes, false, kSystem525, DVW_MODE_MPEG2));
    EXPECT_EQ(bytes, 0u); // two frames wait for a third
    bytes = 4 * 120000;
    EXPECT_TRUE(rig.writer->WriteMpeg2Frames(data.data(), bytes, false, kSystem525, DVW_MODE_MPEG2));
    EXPECT_EQ(bytes, 3u * 120000); // three written, one kept
    // Three frames were taken, so the data pointer moves by 3 * 120000 and one frame is left. The
    // true argument marks the end of the file and lets an incomplete group through.
    bytes = 120000;
    EXPECT_TRUE(
        rig.writer->WriteMpeg2Frames(data.data() + 3 * 120000, bytes, true, kSystem525, DVW_MODE_MPEG2));
    EXPECT_EQ(bytes, 120000u); // the last one with two empty frames
    rig.writer->CloseOutputFile(3, false, DVW_MODE_MPEG2);
    const ProbedMedia media = ProbeMedia(folder + "/group-3.mpg", true);
    const ProbedStream* video = StreamOf(media, "video");
    ASSERT_NE(video, nullptr);
    // The two empty frames that completed the last group are not decoded as pictures.
    EXPECT_EQ(video->decodedFrames, 4);
    // The full list is compared: without a started recording there is no record start event among
    // them.
    EXPECT_EQ(Codes(rig.TakeEvents()),
              (std::vector<LONG>{EC_DVW_FILE_OPENED, EC_DVW_FILE_CLOSED, EC_DVW_FILE_COMPLETE}));
}

TEST(DvOutput, FourChannelSoundBecomesSixChannelsInTheWavFile) {
    // Four channels at 32 kHz on 625/50 with AF_SIZE 16: 1280 samples a frame.
    const std::vector<Frame> frames = FourChannelRecording(6);
    // The frame's own packs are read first, so a wrong layout in the synthetic recording shows
    // here and not as a puzzling file size later.
    DvSystemData record;
    int code = 1;
    AUXPACKS_GetSystemData(frames[0].data(), 1, &record, &code);
    DvWaveInfo wave;
    ReadWaveInfo(record, wave);
    ASSERT_EQ(wave.count, 1);
    EXPECT_EQ(wave.type, kDvAudioFourChannel);
    EXPECT_EQ(wave.entries[0].channels, 4);
    EXPECT_EQ(wave.entries[0].samples, 1280);

    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-six", "six-%d.mpg");
    ASSERT_EQ(rig.control->SetOutputMode(DVW_MODE_MPEG2_WAV, 0, 6000000, 0), S_OK);
    ASSERT_TRUE(rig.Record(frames));
    const std::vector<uint8_t> wav = ReadFileData(folder + "/six-0.wav");
    // Six channels of 16 bits take 12 bytes a sample, so six frames give 92160 bytes after the
    // 68-byte extensible header.
    ASSERT_EQ(wav.size(), 68u + 6 * 1280 * 12);
    EXPECT_EQ(ReadLe32(wav, 16), 40u);
    EXPECT_EQ(wav[20] | wav[21] << 8, 0xFFFE);
    EXPECT_EQ(wav[22], 6);
    EXPECT_EQ(ReadLe32(wav, 24), 32000u);
    // Mask 0x3F covers front left and right, centre, low frequency and the two back speakers. Side
    // speakers have other bits, which is why the layout below reads 5.1.
    EXPECT_EQ(ReadLe32(wav, 40), 0x3Fu);
    EXPECT_EQ(ReadLe32(wav, 64), 6u * 1280 * 12);
    const ProbedMedia media = ProbeMedia(folder + "/six-0.wav");
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.format, "wav");
    ASSERT_EQ(media.streams.size(), 1u);
    EXPECT_EQ(media.streams[0].channels, 6);
    EXPECT_EQ(media.streams[0].layout, "5.1"); // FL FR FC LFE BL BR, not "5.1(side)"
    // The MPEG-2 file has the first two channels.
    const ProbedMedia mpeg = ProbeMedia(folder + "/six-0.mpg");
    const ProbedStream* sound = StreamOf(mpeg, "audio");
    ASSERT_NE(sound, nullptr);
    // The sound for the encoder is cut to a stereo pair but keeps its 32 kHz rate; it is not
    // resampled to 48 kHz.
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->rate, 32000);
}

TEST(DvOutput, AviFilesCarryDvAndPacedSoundUntilTheRecordingStops) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-avi", "cap-%03d.avi", 7);
    ASSERT_EQ(rig.control->SetOutputMode(DVW_MODE_AVI, 0, 0, 0), S_OK);
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    const std::vector<Frame> first = Recording(false, 9, Date(2009, 7, 14, 10, 20, 30));
    ASSERT_EQ(rig.DeliverAll(first), S_OK);
    // An earlier date begins file 8; both stay open until the recording stops.
    ASSERT_EQ(rig.DeliverAll(Recording(false, 3, Date(2009, 7, 14, 9, 0, 0), 9)), S_OK);
    ASSERT_EQ(rig.control->StopRecording(), S_OK);
    const std::vector<DvEvent> events = rig.TakeEvents();
    // In this mode closed and complete are far apart: file 7 is closed at the split, but both
    // completion events follow the stop, in file order.
    EXPECT_EQ(FileEventCodes(events),
              (std::vector<LONG>{EC_DVW_FILE_OPENED, EC_DVW_FILE_CLOSED, EC_DVW_FILE_OPENED,
                                 EC_DVW_FILE_CLOSED, EC_DVW_FILE_COMPLETE, EC_DVW_FILE_COMPLETE}));
    const std::vector<DvEvent> complete = OfCode(events, EC_DVW_FILE_COMPLETE);
    ASSERT_EQ(complete.size(), 2u);
    EXPECT_EQ(complete[0].name, Os::FromNativePath(folder + "/cap-007.avi"));
    EXPECT_EQ(complete[0].fileNumber, 7);
    EXPECT_EQ(complete[1].fileNumber, 8);

    const std::string path = folder + "/cap-007.avi";
    const ProbedMedia media = ProbeMedia(path, true);
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.format, "avi");
    ASSERT_EQ(media.streams.size(), 2u);
    EXPECT_EQ(media.streams[0].codec, "dvvideo");
    // The tag is read as a little-endian number, so its lowest byte 0x64 is the first letter.
    EXPECT_EQ(media.streams[0].codecTag, 0x64737664u); // 'dvsd'
    EXPECT_EQ(media.streams[0].width, 720);
    EXPECT_EQ(media.streams[0].height, 480);
    EXPECT_EQ(media.streams[0].packets, 9u);
    EXPECT_EQ(media.streams[0].decodedFrames, 9);
    EXPECT_EQ(media.streams[1].codec, "pcm_s16le");
    EXPECT_EQ(media.streams[1].rate, 48000);
    EXPECT_EQ(media.streams[1].channels, 2);
    // One chunk of sound a frame, paced against 29.97 frames a second.
    const std::vector<size_t> chunks = AviSoundChunkSamples(ReadFileData(path), 4);
    ASSERT_EQ(chunks.size(), 9u);
    // A frame lasts 1601.6 samples. The running total is rounded down, 1601, 3203, 4804, 6406,
    // 8008, and each chunk is the difference from the total before it, so the rounding never adds
    // up to drift.
    EXPECT_EQ(std::vector<size_t>(chunks.begin(), chunks.begin() + 5),
              (std::vector<size_t>{1601, 1602, 1601, 1602, 1602}));
    const std::vector<DvTestFrames::FfmpegAudio> audio = DvTestFrames::ReadAudioWithFfmpeg(path);
    ASSERT_EQ(audio.size(), 1u);
    size_t total = 0;
    for (size_t count : chunks) {
        total += count;
    }
    // Adding up the chunks ties the walk through the file to FFmpeg's reading; the factor 2 is for
    // the two channels.
    EXPECT_EQ(audio[0].samples.size(), total * 2);
    EXPECT_EQ(ProbeMedia(folder + "/cap-008.avi").streams.size(), 2u);
}

TEST(DvOutput, FourChannelSoundIsSixChannelsInAnAviFile) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-avi-six", "six-%d.avi");
    ASSERT_EQ(rig.control->SetOutputMode(DVW_MODE_AVI, 0, 0, 0), S_OK);
    ASSERT_TRUE(rig.Record(FourChannelRecording(3)));
    const ProbedMedia media = ProbeMedia(folder + "/six-0.avi");
    ASSERT_EQ(media.streams.size(), 2u);
    EXPECT_EQ(media.streams[0].height, 576);
    EXPECT_EQ(media.streams[1].channels, 6);
    EXPECT_EQ(media.streams[1].rate, 32000);
    const std::vector<DvTestFrames::FfmpegAudio> audio =
        DvTestFrames::ReadAudioWithFfmpeg(folder + "/six-0.avi");
    ASSERT_EQ(audio.size(), 1u);
    // At 25 frames a second 32 kHz divides evenly, so pacing leaves each frame its 1280 samples;
    // the count covers all six channels.
    EXPECT_EQ(audio[0].samples.size(), 3u * 1280 * 6);
}

} // namespace
} // namespace Velmora
