// The transport streams of the simulated HDV and MICROMV camcorders: a GOP of MPEG-2 pictures (1440x1080
// for HDV, 720 wide for MICROMV) and a frame of MPEG-1 Layer II sound encoded by FFmpeg once, sent again
// and again with new times, multiplexed by our own writer into 188-byte packets: a PAT that lists the
// network entry before the program (as a camcorder's does), a PMT with the registration "TSHV" or
// "TSMV", the clock in packets of its own on the video PID, the video (PTS and DTS), the sound, and
// the camcorders' aux records on the HDV PIDs: an AUX-V record of each frame with its absolute track
// number and REC date (the first of each GOP marked, a recording's first a boundary) and an AUX-A record of
// each sound frame for HDV, a MICROMV aux packet of packs of each frame.
#pragma once

#include "DvFrameMaker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::SimCam {

class TsStreamMaker {
public:
    // Without `networkEntry` the PAT lists the program alone.
    TsStreamMaker(bool hdv, bool pal, bool networkEntry = true);
    bool ok() const { return !m_pictures.empty() && !m_sound.empty(); }
    // With boundaries marked, a recording that follows another in the stream begins with a
    // discontinuity table (a DIT on PID 0x1E), as a unit marks where its stream is discontinuous.
    void MarkRecordingBoundaries(bool mark) { m_markBoundaries = mark; }
    // Begins a file: the tables, and the times from 0.
    void Begin(std::vector<uint8_t>& out);
    // The packets of the next picture (and the sound up to its time), with the frame's packs.
    void Frame(std::vector<uint8_t>& out, const DvFramePacks& packs);

private:
    void Tables(std::vector<uint8_t>& out);
    void DiscontinuityTable(std::vector<uint8_t>& out);
    // An adaptation-field-only packet on `pid` carrying the clock `pcr`.
    void PcrPacket(std::vector<uint8_t>& out, uint16_t pid, int64_t pcr);
    void Packetize(std::vector<uint8_t>& out, uint16_t pid, const std::vector<uint8_t>& payload, int64_t pcr);

    bool m_hdv;
    bool m_pal;
    bool m_networkEntry;
    bool m_markBoundaries = false;
    std::vector<std::vector<uint8_t>> m_pictures; // one GOP, in decoding order
    std::vector<uint8_t> m_sound;                 // one Layer II frame
    int64_t m_frame = 0;
    int64_t m_gopFrame = 0; // the frame's place in its recording, whose GOPs begin every 15 frames
    int64_t m_soundFrames = 0;
    uint8_t m_continuity[0x2000] = {};
};

// Writes the recordings of an HDV or MICROMV scenario's tape, one after another (blanks give
// nothing), as one transport stream to `path`, as the unit would send them: a fixture for the tests
// that read camcorder streams. False, with `error` set, when the scenario is not HDV or MICROMV, has no
// recording, or the file cannot be written.
bool WriteTransportStreamFile(const SimCamScenario& scenario, const std::string& path, std::string& error);

} // namespace Velmora::SimCam
