// LAsTrack: one track of a program (audio, subtitle or video).
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"
#include "CoreKit/LString.h"

class LAsMovie;
class LAsStream;
class LAsSubtitleUnit;

// See LAsProgram for the pattern every operation follows.
class ASBRIDGE_API LAsTrack : public LAsBase {
public:
    // TRACK_UNKNOWN is refused by CreateTrack (code 20) and read back for any type the bridge does
    // not know.
    enum Type : int { TRACK_AUDIO = 0, TRACK_SUBTITLE = 1, TRACK_UNKNOWN = 2, TRACK_VIDEO = 3 };

    LAsError AppendSegment(const LAsStream& stream, double start, double length);
    // Appends the part of `stream` between the trims; a stream shorter than `endTrim` gives code 28
    // and appends nothing.
    LAsError AppendStream(const LAsStream& stream, double startTrim, double endTrim);
    // As AppendStream for one of several files of `movie`: when a segment went in before (`appended`)
    // and `seamless` is set, a seamless break with `breakFlag` comes first. Sets `appended`.
    LAsError AppendStreamForMultiSegment(const LAsStream& stream, double startTrim, double endTrim, const LAsMovie& movie,
                                         bool& appended, bool seamless, bool breakFlag);
    // Sets the display mode (4 with `second`, else 1), then inserts; the insert's code is returned.
    LAsError InsertSubtitle(const LAsSubtitleUnit& unit, const Velmora::LString& text, double start, double end,
                            bool first, bool second);
    LAsError GetDuration(double& seconds);
    LAsError SetDuration(double seconds);
    LAsError GetLanguageCode(unsigned short& code);
    LAsError SetLanguageCode(unsigned short code);
    LAsError GetType(Type& type);
    LAsError Delete();

private:
    LAsError AppendTrimmed(const LAsStream& stream, double startTrim, double endTrim, const LAsMovie* movie,
                           bool* appended, bool seamless, bool breakFlag);
};
