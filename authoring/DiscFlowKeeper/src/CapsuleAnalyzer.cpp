// CapsuleAnalyzer: the platform walk over a capsule's side data, the chapter points and boundaries of
// its sections, its audio modes and the bilingual mark.
#include "CapsuleAnalyzer.h"

#include "AssetProbe/ILAssetProbe.h"
#include "COM/ModuleLoader.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "Nolm/NolmInterfaces.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"

#include <algorithm>

namespace Velmora {

namespace {

// Times from here to the snap distance are in milliseconds. A chapter is placed every ten minutes,
// but only while at least 780000 ms remain before the next section time, so the stretch after the
// last placed chapter is never shorter than 180000 ms.
constexpr uint64_t kChapterInterval = 600000;
constexpr uint64_t kLongestRest = 779999;
constexpr uint64_t kShortestSection = 2000;
// Compared with less-than, so a gap of 1000 ms still snaps.
constexpr uint64_t kSnapToNext = 1001;
// More chapter points than a disc's titles hold in all come only from damaged times: no more are made.
constexpr size_t kMostChapterPoints = 999;
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr uint32_t kInProcessServer = 1;

// An address inside this library: the core library is looked for beside it.
void ModuleAnchor() {}

// A platform pointer released when it goes.
template <class T> struct Held {
    // Copying is disabled because two holders of one pointer would release it twice.
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Reset(); }
    void Reset() {
        if (p != nullptr) {
            p->Release();
            p = nullptr;
        }
    }
    // Gives the address for a call that fills the pointer in. Whatever was held is released first,
    // so a holder can be reused without a leak.
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&p);
    }
};

// Clears the caller's pointer as well, which makes a repeated call harmless.
void Release(INolmMediaList*& list) {
    if (list != nullptr) {
        list->Release();
        list = nullptr;
    }
}

// A VARIANT cleared when it goes.
struct Value {
    VARIANT v;
    Value() { VariantInit(&v); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    ~Value() { VariantClear(&v); }
};

// Reads property `id` of entry `index`; a failed read is an empty value.
void Read(INolmMediaList& list, LONG index, LONG id, Value& value) {
    // The empty type then fails the callers' type checks, so a failed read is handled like a value
    // of the wrong type.
    if (FAILED(list.GetItemProperty(index, id, &value.v))) {
        VariantClear(&value.v);
    }
}

// Adds a time in milliseconds from a 100-ns VT_I8 value; logs a negative one and one of another type.
void AddTime(const Value& value, std::vector<uint64_t>& times, const char16_t* minus,
             const char16_t* variant) {
    // A rejected value adds no entry, so the list can end up shorter than the number of entries
    // read. Division drops fractions: 50000000 ticks become 5000 ms, and 19999 ticks become 1 ms.
    if (value.v.vt != VT_I8) {
        LFILE_LOG(variant, static_cast<int>(value.v.vt));
    } else if (value.v.llVal < 0) {
        LFILE_LOG(minus);
    } else {
        times.push_back(static_cast<uint64_t>(value.v.llVal / kTicksPerMillisecond));
    }
}

} // namespace

CapsuleAnalyzer::~CapsuleAnalyzer() {
    // The converter and the lists came from the core, so they are let go before it.
    CloseConverter();
    Release(m_sections);
    Release(m_audioModeList);
    if (m_core != nullptr) {
        m_core->Release();
    }
}

void CapsuleAnalyzer::CloseConverter() {
    if (m_converter != nullptr) {
        // Closing has to come before the release, which may end the object. The null afterwards
        // lets this be called at any time, also without a converter.
        m_converter->CloseConverter();
        m_converter->Release();
        m_converter = nullptr;
    }
}

bool CapsuleAnalyzer::Initialize() {
    // An existing core is kept and only initialized again.
    if (m_core == nullptr &&
        FAILED(CreateInstanceBesideModule(reinterpret_cast<const void*>(&ModuleAnchor), NOLM_CORE_LIBRARY,
                                          CLSID_NolmManager, nullptr, kInProcessServer, IID_INolmManager,
                                          reinterpret_cast<void**>(&m_core)))) {
        m_core = nullptr;
        return false;
    }
    if (FAILED(m_core->Initialize(0, 4, 0, 0))) {
        CloseConverter();
        return false;
    }
    return true;
}

// Needs a core from Initialize. Opens the capsule for its side data, collects the section and
// audio mode lists, then turns them into times, chapters and modes. A capsule lacking either list
// still succeeds; the matching results just stay empty apart from the chapter at 0.
bool CapsuleAnalyzer::Analyze(const LString& path) {
    if (m_core == nullptr) {
        return false;
    }
    m_chapterPoints.clear();
    m_boundaries.clear();
    m_sectionTimes.clear();
    m_audioModes.clear();
    m_audioModeTimes.clear();
    // The start is a chapter in any case, so the chapter list is never empty after this point.
    m_chapterPoints.push_back(0);

    Held<INolmMedia> source;
    Held<INolmMedia> target;
    if (FAILED(m_core->CreateMedia(1, IID_INolmMedia, source.Out())) ||
        FAILED(m_core->CreateMedia(1, IID_INolmMedia, target.Out()))) {
        return false;
    }
    VARIANT mode;
    mode.vt = VT_I4;
    mode.lVal = NOLM_OPEN_SIDE_DATA;
    if (FAILED(source.p->PutProperty(NOLM_PROPERTY_OPEN_MODE, mode))) {
        return false;
    }
    Value file;
    file.v.vt = VT_BSTR;
    // The string is a copy owned by the variant, which frees it on each way out of the method.
    file.v.bstrVal = SysAllocString(path.GetString());
    if (file.v.bstrVal == nullptr || FAILED(source.p->PutProperty(NOLM_PROPERTY_FILE_PATH, file.v))) {
        return false;
    }
    // The converter of an earlier analysis must go before its pointer is overwritten.
    CloseConverter();
    if (FAILED(m_core->GetConverter(IID_INolmMedia, source.p, IID_INolmMedia, target.p, IID_INolmConverter,
                                    reinterpret_cast<void**>(&m_converter)))) {
        m_converter = nullptr;
        return false;
    }
    if (FAILED(m_converter->OpenConverter(0))) {
        return false;
    }
    if (!ReadExtendedData()) {
        return false;
    }
    if (m_sections != nullptr) {
        ReadSections(*m_sections);
    }
    if (m_audioModeList != nullptr) {
        ReadAudioModes(*m_audioModeList);
    }
    return true;
}

bool CapsuleAnalyzer::ReadExtendedData() {
    Held<INolmExtendedStream> stream;
    Held<INolmMediaList> items;
    LONG count = 0;
    if (FAILED(m_converter->QueryInterface(IID_INolmExtendedStream, stream.Out())) ||
        FAILED(stream.p->GetIndexList(IID_INolmMediaList, items.Out())) ||
        FAILED(items.p->GetCount(&count))) {
        return false;
    }
    // Lists of the previous capsule are dropped, or a capsule without sections would show the old
    // ones.
    Release(m_sections);
    Release(m_audioModeList);
    for (LONG i = 0; i < count; ++i) {
        Value kind;
        if (FAILED(items.p->GetItemProperty(i, NOLM_PROPERTY_EXTENDED_KIND, &kind.v))) {
            return false;
        }
        if (kind.v.vt != VT_I4) {
            LFILE_LOG(u"CapsuleAnalyzer ExtendedData variant %d \n", static_cast<int>(kind.v.vt));
            continue;
        }
        // Picks the member to fill by the kind of entry; other kinds are passed over.
        INolmMediaList** list = kind.v.lVal == NOLM_EXTENDED_SECTIONS      ? &m_sections
                                : kind.v.lVal == NOLM_EXTENDED_AUDIO_MODES ? &m_audioModeList
                                                                           : nullptr;
        if (list == nullptr) {
            continue;
        }
        Held<INolmMedia> item;
        if (FAILED(items.p->GetItem(i, IID_INolmMedia, item.Out()))) {
            return false;
        }
        // When a kind occurs more than once, the later list replaces the earlier one.
        Release(*list);
        LONG entries = 0;
        if (FAILED(stream.p->GetItemIndexList(IID_INolmMedia, item.p, IID_INolmMediaList,
                                              reinterpret_cast<void**>(list)))) {
            *list = nullptr;
            return false;
        }
        if (FAILED((*list)->GetCount(&entries))) {
            return false;
        }
    }
    return true;
}

// Start and stop times go into one flat list in reading order, which BuildChapters then walks as
// neighbouring pairs.
void CapsuleAnalyzer::ReadSections(INolmMediaList& list) {
    LONG count = 0;
    list.GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        Value start;
        Read(list, i, NOLM_PROPERTY_START_TIME, start);
        AddTime(start, m_sectionTimes, u"CapsuleAnalyzer StartTime minus \n",
                u"CapsuleAnalyzer StartTime variant %d \n");
        Value stop;
        Read(list, i, NOLM_PROPERTY_STOP_TIME, stop);
        AddTime(stop, m_sectionTimes, u"CapsuleAnalyzer StopTime minus \n",
                u"CapsuleAnalyzer StopTime variant %d \n");
    }
    BuildChapters();
}

void CapsuleAnalyzer::BuildChapters() {
    if (m_sectionTimes.empty()) {
        return;
    }
    // The first section time is a boundary without any test of length.
    m_boundaries.push_back(m_sectionTimes.front());
    uint64_t at = m_sectionTimes.front();
    // Each step also reads the following time, so the last entry serves only as that neighbour.
    // Times 0, 1500000, 1510000 and 3000000 give chapters at 600000 and 1200000, since the 300000
    // ms then left are too few for another. The boundaries are 0, 1500000 and 1510000, each later
    // one lying more than 2000 ms from the times on both sides.
    for (size_t n = 1; n + 1 < m_sectionTimes.size(); ++n) {
        const uint64_t s = m_sectionTimes[n];
        const uint64_t t = m_sectionTimes[n + 1];
        // Times that run backwards give no chapter and no boundary.
        const uint64_t rest = s > at ? s - at : 0;
        const uint64_t steps = rest / kChapterInterval;
        // The differences are unsigned, so the test that s lies after the position must come
        // before the subtraction. The size limit stops the loop for absurdly large times.
        for (uint64_t step = 0;
             step <= steps && s > at && s - at > kLongestRest && m_chapterPoints.size() < kMostChapterPoints;
             ++step) {
            at += kChapterInterval;
            m_chapterPoints.push_back(at);
        }
        if (s > at && s - at > kShortestSection && t > s && t - s > kShortestSection) {
            m_boundaries.push_back(s);
        }
        at = std::max(at, s); // after times that ran backwards, chapters go on from the latest reached
    }
    if (m_chapterPoints.size() >= kMostChapterPoints) {
        LFILE_LOG(u"CapsuleAnalyzer ChapterPoints %d \n", static_cast<int>(m_chapterPoints.size()));
    }
}

void CapsuleAnalyzer::ReadAudioModes(INolmMediaList& list) {
    LONG count = 0;
    list.GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        Value flags;
        Read(list, i, NOLM_PROPERTY_AUDIO_CHANNEL_MODE, flags);
        if (flags.v.vt != VT_I4) {
            LFILE_LOG(u"CapsuleAnalyzer AudioChannelMode variant %d \n", static_cast<int>(flags.v.vt));
            continue;
        }
        // A skipped entry must add neither mode nor time, because the two lists are matched by
        // index.
        if (flags.v.lVal < 0) {
            continue;
        }
        // The mode is stored before its start time is checked. If that time is rejected, the lists
        // differ in length, and the readers below then give no mode and no percentage.
        m_audioModes.push_back(flags.v.lVal);
        Value start;
        Read(list, i, NOLM_PROPERTY_START_TIME, start);
        AddTime(start, m_audioModeTimes, u"CapsuleAnalyzer StartTime time minus \n",
                u"CapsuleAnalyzer StartTime variantTime %d \n");
    }
}

LAudioFormat::AUDIO_MODE CapsuleAnalyzer::ModeOfFlags(int32_t flags) {
    // Tested first, so these flags win when dual mono flags are set too. Mono is reported as
    // stereo.
    if ((flags & (NOLM_AUDIO_MONO | NOLM_AUDIO_STEREO | NOLM_AUDIO_SURROUND)) != 0) {
        return LAudioFormat::AM_STEREO;
    }
    if ((flags & (NOLM_AUDIO_DUAL_MONO_MAIN | NOLM_AUDIO_DUAL_MONO_SUB)) != 0) {
        return LAudioFormat::AM_DUAL;
    }
    return LAudioFormat::AM_UNKNOWN;
}

LAudioFormat::AUDIO_MODE CapsuleAnalyzer::GetAudioMode(uint64_t time) const {
    if (m_audioModes.size() != m_audioModeTimes.size() || m_audioModes.empty()) {
        return LAudioFormat::AM_UNKNOWN;
    }
    // Finds the last mode that starts before the time, or the first mode when none does.
    size_t at = 0;
    for (size_t i = 0; i < m_audioModeTimes.size(); ++i) {
        if (m_audioModeTimes[i] < time) {
            at = i;
        }
    }
    // A mode that starts less than a second after the time counts from it.
    if (time >= m_audioModeTimes[at] && at + 1 < m_audioModeTimes.size() &&
        m_audioModeTimes[at + 1] >= time && m_audioModeTimes[at + 1] - time < kSnapToNext) {
        // With modes starting at 0 and 5000, the time 4500 takes the second mode, being 500 ms
        // ahead of it. A time of exactly 5000 also gets there through this step, as the loop above
        // looks only for earlier starts.
        ++at;
    }
    return ModeOfFlags(m_audioModes[at]);
}

// Share of the playing time in dual mono, as a whole percentage rounded down, or -1 when it cannot
// be told. Stereo from 0 and dual mono from 80000 in a recording of 100000 ms give 20.
int32_t CapsuleAnalyzer::DualMonoPercent(const std::vector<int32_t>& modes,
                                         const std::vector<uint64_t>& times, uint64_t durationMs) {
    if (modes.size() != times.size()) {
        return -1;
    }
    uint64_t dual = 0;
    uint64_t other = 0;
    uint64_t previous = 0;
    bool dualMono = false;
    const auto count = [&](uint64_t until) {
        // A time that runs backwards counts as no span. With a duration of 0, the last mode
        // therefore adds nothing.
        const uint64_t span = until > previous ? until - previous : 0;
        (dualMono ? dual : other) += span;
    };
    for (size_t i = 0; i < modes.size(); ++i) {
        // The span up to this entry belongs to the mode before it, so it is counted before the
        // mode changes. Time ahead of the first entry counts as not dual.
        count(times[i]);
        previous = times[i];
        dualMono = ModeOfFlags(modes[i]) == LAudioFormat::AM_DUAL;
    }
    count(durationMs);
    const uint64_t total = dual + other;
    // Also guards the division below.
    if (total == 0) {
        return -1;
    }
    return static_cast<int32_t>(dual * 100 / total);
}

// Merges chapter points and section boundaries into the source in time order, each with the audio
// mode at its time, then decides on the bilingual mark. Boundaries go in as super chapters.
bool CapsuleAnalyzer::SetChapters(LVideoSource& source) {
    size_t boundary = 0;
    const auto add = [&](uint64_t time, bool superChapter) {
        source.SetInPointInfo(LVideoIndexInfo(LVideoTime(static_cast<long long>(time)), LString(),
                                              superChapter, GetAudioMode(time)));
    };
    for (const uint64_t point : m_chapterPoints) {
        // Strictly earlier boundaries go first; one at the same time as a chapter point is added
        // after it.
        for (; boundary < m_boundaries.size() && m_boundaries[boundary] < point; ++boundary) {
            add(m_boundaries[boundary], true);
        }
        add(point, false);
    }
    // Boundaries later than the last chapter point are still to be added.
    for (; boundary < m_boundaries.size(); ++boundary) {
        add(m_boundaries[boundary], true);
    }

    // Stays 0 when the file cannot be probed; the share is then taken from the mode start times
    // alone.
    uint64_t duration = 0;
    if (ILAssetProbe* probe = CreateAssetProbe()) {
        try {
            if (probe->Analyze(source.GetSourceFile().GetPathName().GetString())) {
                const long long ms = probe->GetFormat().duration.GetMilliSec();
                duration = ms > 0 ? static_cast<uint64_t>(ms) : 0;
            }
        } catch (...) {
            duration = 0;
        }
        // Reached after an exception too, since the handler does not pass it on.
        probe->Release();
    }
    // A share of 20 percent or more sets the mark. The -1 for an unknown share fails the test, and
    // the source's mark is then left as it was.
    if (DualMonoPercent(m_audioModes, m_audioModeTimes, duration) > 19) {
        source.SetBilingual(true);
    }
    return true;
}

} // namespace Velmora
