// The transport state machines: one state object per transport state the camcorder reports, which
// decides what each transport button sends and whether a capture may start. The state changes only
// when the camcorder reports a new one; sending a command changes nothing here.
#pragma once

#include <array>
#include <cstdint>

namespace Velmora {

class VideoDeviceControl;
class VideoDeviceReceive;

class VideoDeviceState {
public:
    virtual ~VideoDeviceState() = default;
    virtual int32_t code() const = 0;
    virtual void Play(VideoDeviceControl&) const {}
    virtual void Stop(VideoDeviceControl&) const {}
    virtual void Pause(VideoDeviceControl&) const {}
    virtual void FastForward(VideoDeviceControl&) const {}
    virtual void Rewind(VideoDeviceControl&) const {}
    virtual void FrameForward(VideoDeviceControl&) const {}
    virtual void FrameRewind(VideoDeviceControl&) const {}
    // Starts the receive's capture as the state allows; false when it did not start.
    virtual bool CaptureStart(VideoDeviceControl&, VideoDeviceReceive&) const { return false; }
};

// How a state starts a capture: the capture alone; the capture, then play once it started; play,
// then the capture; or not at all.
enum class CaptureStartRule { Capture, CaptureThenPlay, PlayThenCapture, Refuse };

// One row of a state table: the command each transport operation sends (0: nothing) and the capture
// start rule.
struct TransportRow {
    int32_t code;
    int32_t play, stop, pause, fastForward, rewind, frameForward, frameRewind;
    CaptureStartRule capture;
};

class TableState final : public VideoDeviceState {
public:
    explicit constexpr TableState(const TransportRow& row) : m_row(row) {}
    int32_t code() const override { return m_row.code; }
    void Play(VideoDeviceControl& control) const override { Send(control, m_row.play); }
    void Stop(VideoDeviceControl& control) const override { Send(control, m_row.stop); }
    void Pause(VideoDeviceControl& control) const override { Send(control, m_row.pause); }
    void FastForward(VideoDeviceControl& control) const override { Send(control, m_row.fastForward); }
    void Rewind(VideoDeviceControl& control) const override { Send(control, m_row.rewind); }
    void FrameForward(VideoDeviceControl& control) const override { Send(control, m_row.frameForward); }
    void FrameRewind(VideoDeviceControl& control) const override { Send(control, m_row.frameRewind); }
    bool CaptureStart(VideoDeviceControl& control, VideoDeviceReceive& receive) const override;

private:
    static void Send(VideoDeviceControl& control, int32_t command);
    TransportRow m_row;
};

class VideoDeviceStateHolder {
public:
    virtual ~VideoDeviceStateHolder() = default;
    // The state object of a reported code; the Unknown state for a code the holder does not list.
    virtual const VideoDeviceState& StateFor(int32_t code) const = 0;
};

// The 13 states of DV camcorders (HDV camcorders use them too).
class DvVideoDeviceStateHolder final : public VideoDeviceStateHolder {
public:
    DvVideoDeviceStateHolder();
    const VideoDeviceState& StateFor(int32_t code) const override;

private:
    std::array<TableState, 13> m_states;
};

// The 10 states of MICROMV camcorders.
class MmvVideoDeviceStateHolder final : public VideoDeviceStateHolder {
public:
    MmvVideoDeviceStateHolder();
    const VideoDeviceState& StateFor(int32_t code) const override;

private:
    std::array<TableState, 10> m_states;
};

} // namespace Velmora
