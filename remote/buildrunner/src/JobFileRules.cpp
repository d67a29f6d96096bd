// The job file's value rules.
#include "JobFileRules.h"

#include "CoreKit/LDateTime.h"

namespace Velmora {
namespace {

// The decimal number at `position` up to its first non-digit; 0 when there is none (or no text).
int NumberAt(const LString& text, int position) {
    int value = 0;
    for (int i = position; i < text.GetLength(); ++i) {
        const char16_t unit = text.GetString()[i];
        // The limit keeps the int from overflowing: the largest result is 1000009. A position past
        // the end reads as 0.
        if (unit < u'0' || unit > u'9' || value > 100000) {
            break;
        }
        value = value * 10 + (unit - u'0');
    }
    return value;
}

bool IsBilingualMode(int mode) {
    return mode == 2 || mode == 4;
}

} // namespace

bool ParseRecordingDateTime(const LString& text, LDateTime& when) {
    LDateTime parsed;
    // Fields sit at fixed positions and separators are not checked: 2008-03-15T20:30 gives 2008,
    // 3, 15, 20 and 30. A missing time reads as 00:00. On failure `when` keeps its value.
    if (!parsed.SetDateTime(NumberAt(text, 0), NumberAt(text, 5), NumberAt(text, 8), NumberAt(text, 11),
                            NumberAt(text, 14), 0) ||
        NumberAt(text, 11) > 23 || NumberAt(text, 14) > 59) {
        return false;
    }
    when = parsed;
    return true;
}

LString DvdVideoSourceName(const LString& title, const LString& dateText, const LString& channel,
                           const LString& programInformation) {
    LString name;
    if (!title.IsEmpty()) {
        name.Append(title);
        name.Append(u"\n");
    }
    if (!dateText.IsEmpty()) {
        name.Append(dateText);
        name.Append(u" ");
    }
    // Two blanks part date and channel: "News", "D", "C" and "P" give "News", then "D  C", then
    // "P" on separate lines.
    if (!dateText.IsEmpty() && !channel.IsEmpty()) {
        name.Append(u" ");
    }
    name.Append(channel);
    if (!dateText.IsEmpty() || !channel.IsEmpty()) {
        name.Append(u"\n");
    }
    name.Append(programInformation);
    return name;
}

bool IsBilingual(const std::vector<ChapterStart>& chapters, int64_t inPoint, int64_t outPoint, int thresholdPercent) {
    // Also keeps the division below from dividing by zero.
    if (outPoint <= inPoint) {
        return false;
    }
    int64_t bilingual = 0;
    const ChapterStart* open = nullptr; // the chapter that began the running bilingual stretch
    for (const ChapterStart& chapter : chapters) {
        if (chapter.frame < inPoint || chapter.frame >= outPoint) {
            continue;
        }
        // Any later chapter ends the running stretch; a bilingual one starts its own at once.
        if (open != nullptr) {
            bilingual += chapter.frame - open->frame;
        }
        open = IsBilingualMode(chapter.audioMode) ? &chapter : nullptr;
    }
    if (open != nullptr) {
        bilingual += outPoint - open->frame;
    }
    // Over 1000 frames, a stretch from 300 to 700 gives 40, which passes a threshold of 40.
    return bilingual * 100 / (outPoint - inPoint) >= thresholdPercent;
}

int64_t ThumbnailChapterStart(const std::vector<ChapterStart>& chapters, int64_t thumbnailFrame) {
    int64_t start = 0;
    for (const ChapterStart& chapter : chapters) {
        // Needs rising frames: with starts 0, 300 and 900, frame 500 gives 300.
        if (chapter.frame > thumbnailFrame) {
            break;
        }
        start = chapter.frame;
    }
    return start;
}

} // namespace Velmora
