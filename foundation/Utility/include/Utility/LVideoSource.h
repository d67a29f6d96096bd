// LVideoSource: one captured, imported or recorded movie as it is handed to the structure model and
// the converters: its files, dates, names, conversion state, chapter points and thumbnail position.
#pragma once

#include "Utility/LMpegConversionState.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoTime.h"
#include "Utility/UtilityExport.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <vector>

namespace Velmora {

// A value record; copies hold their own chapter points and share the files as LFile copies do.
// Its constructors build LVideoTime values of 0 ms and so throw IllegalStateException while no
// video system is chosen; a copy whose chapter points cannot be allocated throws
// OutOfMemoryException ("LVideoSource::LVideoSource"). One thread at a time, or a copy.
class UTILITY_API LVideoSource {
public:
    // Null files, the null recording date, transcodable, not bilingual.
    LVideoSource();
    // Video and audio from `file`; the null recording date.
    LVideoSource(const LFile& file, bool bilingual);
    LVideoSource(const LFile& file, const LDateTime& recorded, bool bilingual);
    LVideoSource(const LString& name, const LFile& file, const LDateTime& recorded, bool bilingual);
    LVideoSource(const LFile& video, const LFile& audio, const LDateTime& recorded, bool bilingual);
    LVideoSource(const LVideoSource& other);
    LVideoSource& operator=(const LVideoSource& other);
    ~LVideoSource();

    void SetSourceFile(const LFile& file);
    void SetSourceFile(const LFile& video, const LFile& audio);
    void SetAudioSourceFile(const LFile& audio) { m_audioSourceFile = audio; }
    const LFile& GetSourceFile() const { return m_videoSourceFile; }
    const LFile& GetAudioSourceFile() const { return m_audioSourceFile; }
    void SetRecordingDate(const LDateTime& recorded) { m_recordingDate = recorded; }
    const LDateTime& GetRecordingDate() const { return m_recordingDate; }
    void SetName(const LString& name) { m_name = name; }
    const LString& GetName() const { return m_name; }
    void SetMovieMenuTitle(const LString& title) { m_movieMenuTitle = title; }
    const LString& GetMovieMenuTitle() const { return m_movieMenuTitle; }
    void SetAlternativeName(const LString& name) { m_alternativeName = name; }
    const LString& GetAlternativeName() const { return m_alternativeName; }
    void SetStationName(const LString& name) { m_stationName = name; }
    const LString& GetStationName() const { return m_stationName; }
    void SetConversionState(const LMpegConversionState& state) { m_conversionState = state; }
    const LMpegConversionState& GetConversionState() const { return m_conversionState; }
    void SetBilingual(bool bilingual) { m_bilingual = bilingual; }
    bool IsBilingual() const { return m_bilingual; }
    // Whether the movie may be transcoded.
    void SetTranscodable(bool transcodable) { m_transcodable = transcodable; }
    bool IsTranscodable() const { return m_transcodable; }
    void SetCreateNewFolder(bool create) { m_createNewFolder = create; }
    bool IsCreateNewFolder() const { return m_createNewFolder; }
    void SetDurationMilliSec(long long durationMs) { m_durationMs = durationMs; }
    long long GetDurationMilliSec() const { return m_durationMs; }
    // The thumbnail position.
    void SetVideoTime(const LVideoTime& time) { m_thumbnailTime = time; }
    const LVideoTime& GetThumbnailTime() const { return m_thumbnailTime; }

    unsigned GetInPointCount() const { return static_cast<unsigned>(m_inPoints.size()); }
    // std::out_of_range at or beyond the count.
    const LVideoIndexInfo& GetInPointInfo(unsigned index) const { return m_inPoints.at(index); }
    // Appends a copy as the last chapter point.
    void SetInPointInfo(const LVideoIndexInfo& info) { m_inPoints.push_back(info); }
    // Marks the video and the audio file so that each is deleted when its last LFile goes.
    void SetFileRemovedAfterDestroy(bool remove);

private:
    LFile m_videoSourceFile;
    LFile m_audioSourceFile;
    LDateTime m_recordingDate;
    bool m_transcodable = true;
    LMpegConversionState m_conversionState;
    bool m_createNewFolder = false;
    bool m_bilingual = false;
    LString m_name;
    LString m_movieMenuTitle;
    LString m_alternativeName;
    LString m_stationName;
    long long m_durationMs = 0;
    std::vector<LVideoIndexInfo> m_inPoints;
    LVideoTime m_thumbnailTime;
};

} // namespace Velmora
