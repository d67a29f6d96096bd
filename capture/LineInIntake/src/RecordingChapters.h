// The chapters of a TV recording: the segments (commercials) that the marker filter found and listed as
// kind-8 records in the recording's bookmark side file, turned into chapter points.
#pragma once

#include "Utility/LVideoTime.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

struct RecordingSegments {
    int64_t lengthMs = 0;                             // property 401, 0 when not known
    std::vector<std::pair<int64_t, int64_t>> spans;   // start and end, ms
};

// The segments of the bookmark side file beside `capturePath` (its name with ".nlbm"); none when the
// file is missing or unreadable. Records after damage in the file are not believed.
RecordingSegments ReadRecordingSegments(const std::u16string& capturePath);

// Each segment's start and end, in order, leaving out any point within 2 s of the one kept before it,
// of the recording's start or (when known) of its end.
std::vector<int64_t> ChapterPoints(const RecordingSegments& segments);

// The picture a chapter point at `ms` starts: the one whose start is nearest. The marker filter's
// cuts are the start times of pictures, and on the frame grid (its picture starts rounded up to a
// whole millisecond) such a time can fall just before the picture it starts.
LVideoTime ChapterPicture(int64_t ms);

// The chapter points of the last recording, in ms; safe from any thread.
class ChapterPointHolder {
public:
    void Set(std::vector<int64_t> points) {
        std::lock_guard<std::mutex> guard(lock_);
        points_ = std::move(points);
    }
    std::vector<int64_t> Get() const {
        std::lock_guard<std::mutex> guard(lock_);
        return points_;
    }

private:
    mutable std::mutex lock_;
    std::vector<int64_t> points_;
};

} // namespace Velmora
