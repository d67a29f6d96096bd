// LVideoIndexInfo: one chapter point of a movie.
#pragma once

#include "Utility/LAudioFormat.h"
#include "Utility/LVideoTime.h"
#include "Utility/UtilityExport.h"

#include "CoreKit/LString.h"

namespace Velmora {

// A value record. Its constructors build an LVideoTime of 0 ms and so throw IllegalStateException
// while no video system is chosen. One thread at a time, or a copy.
class UTILITY_API LVideoIndexInfo {
public:
    // In point 0 ms, empty title, a super chapter, stereo.
    LVideoIndexInfo();
    LVideoIndexInfo(const LVideoTime& inPoint, const LString& title, bool superChapter,
                    const LAudioFormat::AUDIO_MODE& audioMode);
    LVideoIndexInfo(const LVideoIndexInfo& other) = default;
    LVideoIndexInfo& operator=(const LVideoIndexInfo& other) = default;
    virtual ~LVideoIndexInfo();

    const LVideoTime& GetInPoint() const { return m_inPoint; }
    const LString& GetTitle() const { return m_title; }
    bool IsSuperChapter() const { return m_superChapter; }
    const LAudioFormat::AUDIO_MODE& GetAudioMode() const { return m_audioMode; }
    // Audio mode 2 or 4: two channels with different content.
    bool IsBilingual() const;

private:
    LVideoTime m_inPoint;
    LString m_title;
    bool m_superChapter = true;
    LAudioFormat::AUDIO_MODE m_audioMode = LAudioFormat::AM_STEREO;
};

} // namespace Velmora
