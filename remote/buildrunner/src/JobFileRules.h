// The rules by which the job file's values become a movie source: the recording date, the name of a
// DVD-Video source, the bilingual test over the chapter marks and the thumbnail's chapter.
#pragma once

#include "CoreKit/LString.h"

#include <cstdint>
#include <vector>

namespace Velmora {

class LDateTime;

// "YYYY/MM/DD hh:mm": the year from the text's start, the month from character 5, the day from 8,
// the hour from 11 and the minute from 14, each a decimal number up to its first non-digit. True with
// `when` set when that is a real date and time; false (`when` untouched) otherwise.
bool ParseRecordingDateTime(const LString& text, LDateTime& when);

// The name of a DVD-Video source: the title and a line feed (when there is a title); the date text
// and a blank (when there is one); one blank more when there are a date text and a channel; the
// channel; a line feed when there is a date text or a channel; the programme information.
LString DvdVideoSourceName(const LString& title, const LString& dateText, const LString& channel,
                           const LString& programInformation);

// A chapter mark as the rules read it: its start frame and audio mode (2 and 4 are bilingual).
struct ChapterStart {
    int64_t frame = 0;
    int audioMode = 1;
};

// The chapters starting inside [inPoint, outPoint) in order: each bilingual one begins a stretch to
// the next such chapter's start (the last to the out-point). True when those stretches make at least
// `thresholdPercent` of the span; false for an empty span.
bool IsBilingual(const std::vector<ChapterStart>& chapters, int64_t inPoint, int64_t outPoint, int thresholdPercent);

// The start of the last chapter not after `thumbnailFrame` (chapters in order; 0 when none).
int64_t ThumbnailChapterStart(const std::vector<ChapterStart>& chapters, int64_t thumbnailFrame);

} // namespace Velmora
