// The chapters of a TV recording from its bookmark side file.
#include "RecordingChapters.h"

#include "objectfile/ObjectFile.h"
#include "objectfile/PropertyList.h"

#include <algorithm>

namespace Velmora {

namespace {

// Turns the marker segments in a recording's bookmark file into chapter points.
// ReadRecordingSegments gathers spans and length in milliseconds, ChapterPoints thins their edges
// by this distance, and ChapterPicture maps a point to a picture.
constexpr int64_t kClosestMs = 2000;

} // namespace

RecordingSegments ReadRecordingSegments(const std::u16string& capturePath) {
    RecordingSegments segments;
    std::u16string path = capturePath;
    const size_t dot = path.find_last_of(u'.');
    const size_t slash = path.find_last_of(u"/\\");
    // A dot before the last slash belongs to a folder: "tv.old/show" becomes "tv.old/show.nlbm".
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) {
        path.erase(dot);
    }
    path += u".nlbm";
    CObjectFile file;
    if (file.Open(path.c_str(), CObjectFile::MODE_READ) != S_OK) {
        return segments;
    }
    ObjectFileContents contents;
    // What was read before any damage is kept.
    ReadObjectFile(file, contents);
    for (const CMarkerRecord& record : contents.records) {
        int64_t start = 0;
        int64_t end = 0;
        if (record.Segment(start, end) && start >= 0 && end >= start) {
            // Record times are divided down to milliseconds, 25000000 becoming 2500; the duration
            // property below is taken as it is.
            segments.spans.emplace_back(start / 10000, end / 10000);
        }
    }
    CPropertyList list;
    if (ReadFileProperties(path.c_str(), list)) {
        for (const CPropertyList::Entry& entry : list.Entries()) {
            if (entry.id == kPropertyDuration && entry.value.vt == VT_I8) {
                segments.lengthMs = entry.value.llVal;
            }
        }
    }
    return segments;
}

std::vector<int64_t> ChapterPoints(const RecordingSegments& segments) {
    std::vector<int64_t> candidates;
    for (const auto& [start, end] : segments.spans) {
        candidates.push_back(start);
        candidates.push_back(end);
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<int64_t> points;
    int64_t last = 0;
    for (const int64_t point : candidates) {
        // With spans 1000–30000 and 31000–60000 and length 61000, only 30000 stays. A dropped
        // point does not move `last`.
        if (point - last < kClosestMs ||
            (segments.lengthMs > 0 && segments.lengthMs - point < kClosestMs)) {
            continue;
        }
        points.push_back(point);
        last = point;
    }
    return points;
}

LVideoTime ChapterPicture(int64_t ms) {
    const LVideoTime within(ms);
    LVideoTime next;
    next.SetFrameIndex(within.GetFrameIndex() + 1);
    // With pictures starting at 100 and 133, 132 picks the later one; a tie keeps the earlier.
    return next.GetMilliSec() - ms < ms - within.GetMilliSec() ? next : within;
}

} // namespace Velmora
