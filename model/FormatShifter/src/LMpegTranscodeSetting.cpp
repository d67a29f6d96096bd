// LMpegTranscodeSetting: the engine probe and the two registry-backed encoder preferences.
#include "FormatShifter/LMpegTranscodeSetting.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"

#include <exception>
#include <memory>

namespace Velmora {

// Decides whether a conversion should go to the outside encoder, from a probe of the media engine
// and two stored preferences, one for MPEG and one for DV sources. Every answer is kept in a
// static beside a flag that says whether it has been obtained. The ShouldUse methods read the
// probe's kept answer without probing, so they answer false until CanUseTmpegEnc has run and found
// the encoder. The setters update the kept preference, and all but the temporary one also save it
// to the registry.
bool LMpegTranscodeSetting::m_canUseTmpegEnc = false;
bool LMpegTranscodeSetting::m_setPriorityToUseTmpegEncFromMpegToMpeg = false;
bool LMpegTranscodeSetting::m_setPriorityToUseTmpegEncFromDvToMpeg = false;
// Tells a preference that is really false from one that has not been read yet.
bool LMpegTranscodeSetting::m_mpegToMpegPriorityInitialized = false;
bool LMpegTranscodeSetting::m_probed = false;
bool LMpegTranscodeSetting::m_dvToMpegPriorityInitialized = false;

namespace {

constexpr char16_t kGeneralKey[] = u"Kovo Corporation\\Reelcraft 2\\2.4\\General";
constexpr char16_t kMpegToMpegValue[] = u"SetPriorityToUseVbrFromMpegToMpeg";
constexpr char16_t kDvToMpegValue[] = u"SetPriorityToUseVbrFromDvToMpeg";

bool LoadPreference(const char16_t* name) {
    LRegistry registry{LString(kGeneralKey)};
    unsigned long value = 0;
    // A value that cannot be loaded reads as off, and any number but zero reads as on.
    return registry.Load(LString(name), value) && value != 0;
}

void SavePreference(const char16_t* name, bool use) {
    LRegistry registry{LString(kGeneralKey)};
    registry.Save(LString(name), static_cast<unsigned long>(use ? LMpegTranscodeSetting::USE_TMPEG_ENC
                                                                : LMpegTranscodeSetting::USE_CUSTOME_ENC));
}

// The renderer's capability mask; throws what the engine throws.
bool EngineHasOutsideEncoder() {
    // A bare timeline with one video group and no clips is enough to get a renderer to question.
    // If the group is refused, the answer is that there is no outside encoder.
    QivTimeline timeline;
    auto group = std::make_shared<QivGroup>();
    group->SetKind(QIV_GROUP_VIDEO);
    if (!timeline.AddGroup(group, 0)) {
        return false;
    }
    return (timeline.GetRenderer()->GetCapabilities() & QIV_RENDER_CAN_EXTERNAL_MPEG) != 0;
}

} // namespace

bool LMpegTranscodeSetting::CanUseTmpegEnc() {
    if (m_probed) {
        return m_canUseTmpegEnc;
    }
    try {
        m_canUseTmpegEnc = EngineHasOutsideEncoder();
    } catch (const std::exception&) {
        // The probed flag stays unset here, so the next call tries the engine again; a probe that
        // ends without an exception is kept for the life of the process, whether it said yes or
        // no.
        return false;
    }
    m_probed = true;
    return m_canUseTmpegEnc;
}

bool LMpegTranscodeSetting::ShouldUseTmpegEncFromMpegConversion() {
    // While the probe's answer is false the preference is not looked up, so the registry is not
    // touched.
    return m_canUseTmpegEnc && IsSetTmpegEncIfPossibleFromMpegConversion();
}

bool LMpegTranscodeSetting::ShouldUseTmpegEncFromDvConversion() {
    return m_canUseTmpegEnc && IsSetTmpegEncIfPossibleFromDvConversion();
}

bool LMpegTranscodeSetting::IsSetTmpegEncIfPossibleFromMpegConversion() {
    return getMpegToMpegRegistry();
}

bool LMpegTranscodeSetting::IsSetTmpegEncIfPossibleFromDvConversion() {
    return getDvToMpegRegistry();
}

void LMpegTranscodeSetting::SetTmpegEncIfPossibleFromMpegConversion(bool use) {
    m_setPriorityToUseTmpegEncFromMpegToMpeg = use;
    // Marks the value as known, so that a later getter does not overwrite it with a load from the
    // registry.
    m_mpegToMpegPriorityInitialized = true;
    SavePreference(kMpegToMpegValue, use);
}

void LMpegTranscodeSetting::SetTmpegEncIfPossibleFromDvConversion(bool use) {
    m_setPriorityToUseTmpegEncFromDvToMpeg = use;
    m_dvToMpegPriorityInitialized = true;
    SavePreference(kDvToMpegValue, use);
}

// Changes the preference for this process only: the registry keeps its old value, which the next
// process loads again.
void LMpegTranscodeSetting::SetTemporaryValueTpegEncIfPossibleFromMpegConversion(bool use) {
    m_setPriorityToUseTmpegEncFromMpegToMpeg = use;
    m_mpegToMpegPriorityInitialized = true;
}

bool LMpegTranscodeSetting::getMpegToMpegRegistry() {
    // The registry is read once at most; a change made there by another process afterwards goes
    // unnoticed.
    if (!m_mpegToMpegPriorityInitialized) {
        m_setPriorityToUseTmpegEncFromMpegToMpeg = LoadPreference(kMpegToMpegValue);
        m_mpegToMpegPriorityInitialized = true;
    }
    return m_setPriorityToUseTmpegEncFromMpegToMpeg;
}

bool LMpegTranscodeSetting::getDvToMpegRegistry() {
    if (!m_dvToMpegPriorityInitialized) {
        m_setPriorityToUseTmpegEncFromDvToMpeg = LoadPreference(kDvToMpegValue);
        m_dvToMpegPriorityInitialized = true;
    }
    return m_setPriorityToUseTmpegEncFromDvToMpeg;
}

} // namespace Velmora
