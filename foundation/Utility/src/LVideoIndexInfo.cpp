// LVideoIndexInfo: a chapter point of a movie.
#include "Utility/LVideoIndexInfo.h"

namespace Velmora {

// Holds one chapter point: its time, title, super chapter mark and audio mode.
LVideoIndexInfo::LVideoIndexInfo() : m_inPoint(0) {}

LVideoIndexInfo::LVideoIndexInfo(const LVideoTime& inPoint, const LString& title, bool superChapter,
                                 const LAudioFormat::AUDIO_MODE& audioMode)
    : m_inPoint(inPoint), m_title(title), m_superChapter(superChapter), m_audioMode(audioMode) {}

LVideoIndexInfo::~LVideoIndexInfo() = default;

// Two audio modes count as bilingual, AM_DUAL and AM_DUAL_CHANNEL; a further dual mode would have
// to be added here.
bool LVideoIndexInfo::IsBilingual() const {
    return m_audioMode == LAudioFormat::AM_DUAL || m_audioMode == LAudioFormat::AM_DUAL_CHANNEL;
}

} // namespace Velmora
