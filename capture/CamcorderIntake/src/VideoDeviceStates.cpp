// The DV and MICROMV transport state tables.
#include "VideoDeviceStates.h"

#include "VideoDeviceParts.h"

#include <iterator>
#include <utility>

namespace Velmora {

namespace {

using R = CaptureStartRule;

// Command codes: 1 play, 2 pause, 3 stop, 6 rewind, 7 fast forward, 8 to 13 the shuttle speeds and
// frame steps. Columns: code, Play, Stop, Pause, FastForward, Rewind, FrameForward, FrameRewind.
constexpr TransportRow kDvStates[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, R::Capture},            // DvUnknownState
    {3, 1, 0, 0, 7, 6, 0, 0, R::CaptureThenPlay},    // DvStopState
    {1, 0, 3, 2, 8, 10, 2, 2, R::Capture},           // DvPlayState
    {2, 1, 3, 2, 8, 10, 12, 13, R::PlayThenCapture}, // DvPauseState
    {7, 1, 3, 0, 0, 6, 0, 0, R::PlayThenCapture},    // DvFastForwardState
    {6, 1, 3, 0, 7, 0, 0, 0, R::PlayThenCapture},    // DvFastReverseState
    {8, 1, 3, 2, 0, 10, 0, 13, R::PlayThenCapture},  // DvPlayFastestForwardState
    {10, 1, 3, 2, 8, 0, 12, 0, R::PlayThenCapture},  // DvPlayFastestReverseState
    {9, 1, 3, 2, 8, 10, 0, 11, R::Refuse},           // DvPlaySlowestForwardState
    {11, 1, 3, 2, 8, 10, 9, 0, R::Refuse},           // DvPlaySlowestReverseState
    {15, 1, 3, 2, 8, 10, 0, 0, R::Refuse},           // DvPlayReverseState
    {4, 0, 0, 0, 0, 0, 0, 0, R::Capture},            // DvRecordState
    {5, 0, 0, 0, 0, 0, 0, 0, R::Capture},            // DvRecordPauseState
};

constexpr TransportRow kMmvStates[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, R::Capture},          // MmvUnknownState
    {3, 1, 0, 0, 7, 6, 0, 0, R::CaptureThenPlay},  // MmvStopState
    {1, 0, 3, 2, 8, 10, 0, 0, R::Capture},         // MmvPlayState
    {2, 1, 3, 1, 8, 10, 0, 0, R::CaptureThenPlay}, // MmvPauseState
    {7, 1, 3, 0, 0, 6, 0, 0, R::CaptureThenPlay},  // MmvFastForwardState
    {6, 1, 3, 0, 7, 0, 0, 0, R::CaptureThenPlay},  // MmvFastReverseState
    {8, 1, 3, 2, 0, 10, 0, 0, R::CaptureThenPlay}, // MmvPlayFastestForwardState
    {10, 1, 3, 2, 8, 0, 0, 0, R::CaptureThenPlay}, // MmvPlayFastestReverseState
    {4, 0, 0, 0, 0, 0, 0, 0, R::Refuse},           // MmvRecordState
    {5, 0, 0, 0, 0, 0, 0, 0, R::Capture},          // MmvRecordPauseState
};

template <size_t N, size_t... I>
std::array<TableState, N> MakeStates(const TransportRow (&rows)[N], std::index_sequence<I...>) {
    return {TableState(rows[I])...};
}

template <size_t N> const VideoDeviceState& Find(const std::array<TableState, N>& states, int32_t code) {
    for (const TableState& state : states) {
        if (state.code() == code) {
            return state;
        }
    }
    return states[0];
}

} // namespace

void TableState::Send(VideoDeviceControl& control, int32_t command) {
    if (command != 0) {
        control.DoCommand(command);
    }
}

bool TableState::CaptureStart(VideoDeviceControl& control, VideoDeviceReceive& receive) const {
    switch (m_row.capture) {
    case R::Capture:
        return SUCCEEDED(receive.CaptureStart());
    case R::CaptureThenPlay:
        if (FAILED(receive.CaptureStart())) {
            return false;
        }
        control.DoCommand(1);
        return true;
    case R::PlayThenCapture:
        control.DoCommand(1);
        return SUCCEEDED(receive.CaptureStart());
    case R::Refuse:
        break;
    }
    return false;
}

DvVideoDeviceStateHolder::DvVideoDeviceStateHolder()
    : m_states(MakeStates(kDvStates, std::make_index_sequence<std::size(kDvStates)>())) {}

const VideoDeviceState& DvVideoDeviceStateHolder::StateFor(int32_t code) const {
    // Codes 12 and 13 have no state of their own.
    return Find(m_states, code);
}

MmvVideoDeviceStateHolder::MmvVideoDeviceStateHolder()
    : m_states(MakeStates(kMmvStates, std::make_index_sequence<std::size(kMmvStates)>())) {}

const VideoDeviceState& MmvVideoDeviceStateHolder::StateFor(int32_t code) const {
    // Codes 9, 11, 15 and every other unlisted code are Unknown.
    return Find(m_states, code);
}

} // namespace Velmora
