// CapsuleAnalyzer: reads the side data of a recorded video capsule through the media-platform core -
// its sections and its audio channel modes over time - and turns it into the chapter points of the
// imported movie, marking it bilingual when dual-mono sound covers at least a fifth of it.
#pragma once

#include "Utility/LAudioFormat.h"

#include <cstdint>
#include <vector>

namespace Velmora {

class INolmConverter;
class INolmCsManager;
using INolmManager = INolmCsManager;
class INolmMediaList;
class LString;
class LVideoSource;

// Made, initialised once, then Analyze and SetChapters alternate per capsule; each Analyze closes
// and replaces the converter of the capsule before. One thread (the importer's caller's).
class CapsuleAnalyzer {
public:
    CapsuleAnalyzer() = default;
    CapsuleAnalyzer(const CapsuleAnalyzer&) = delete;
    CapsuleAnalyzer& operator=(const CapsuleAnalyzer&) = delete;
    // Closes the last converter and releases every platform object.
    ~CapsuleAnalyzer();

    // Makes the core object from the core library beside this library and initialises it.
    bool Initialize();
    // Reads the side file at `path` into the lists; false when the core is missing or a platform
    // call fails (what was read stays).
    bool Analyze(const LString& path);
    // Adds the chapter points and section boundaries to `source` as in-points and marks it bilingual
    // when dual-mono sound covers more than 19 % of its length. True.
    bool SetChapters(LVideoSource& source);

    // The audio mode (of LVideoIndexInfo) at `time` milliseconds: 1 normal, 2 dual mono, 0 unknown.
    LAudioFormat::AUDIO_MODE GetAudioMode(uint64_t time) const;

    const std::vector<uint64_t>& GetChapterPoints() const { return m_chapterPoints; }
    const std::vector<uint64_t>& GetSectionBoundaries() const { return m_boundaries; }
    const std::vector<uint64_t>& GetSectionTimes() const { return m_sectionTimes; }
    const std::vector<int32_t>& GetAudioModes() const { return m_audioModes; }
    const std::vector<uint64_t>& GetAudioModeTimes() const { return m_audioModeTimes; }

    // The dual-mono share of a movie of `durationMs` with these audio modes, in whole percent; -1 when
    // it has none (lists of different lengths, or no time at all).
    static int32_t DualMonoPercent(const std::vector<int32_t>& modes, const std::vector<uint64_t>& times,
                                   uint64_t durationMs);
    // The audio mode a flag word of the platform stands for.
    static LAudioFormat::AUDIO_MODE ModeOfFlags(int32_t flags);

private:
    bool ReadExtendedData();
    void ReadSections(INolmMediaList& list);
    void ReadAudioModes(INolmMediaList& list);
    void BuildChapters();
    void CloseConverter();

    std::vector<uint64_t> m_chapterPoints;
    std::vector<uint64_t> m_boundaries;
    std::vector<uint64_t> m_sectionTimes;
    std::vector<int32_t> m_audioModes;
    std::vector<uint64_t> m_audioModeTimes;
    INolmManager* m_core = nullptr;
    INolmConverter* m_converter = nullptr;
    INolmMediaList* m_sections = nullptr;
    INolmMediaList* m_audioModeList = nullptr;
};

} // namespace Velmora
