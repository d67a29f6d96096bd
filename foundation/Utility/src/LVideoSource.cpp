// LVideoSource: a movie record with its own chapter points.
#include "Utility/LVideoSource.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

namespace {

// Keeps a movie record with separate video and audio source files and its own copy of the chapter
// points. The constructors that take files all end in the one with two files, and the shorter
// forms pass the same file for both roles. Copy construction and assignment both fetch the chapter
// points through this helper, which turns std::bad_alloc into the library's OutOfMemoryException.
std::vector<LVideoIndexInfo> CopyInPoints(const std::vector<LVideoIndexInfo>& points) {
    try {
        return points;
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("LVideoSource::LVideoSource");
    }
}

} // namespace

LVideoSource::LVideoSource() : m_thumbnailTime(0) {}

// Without a recording date the record gets LDateTime::m_nullDateTime.
LVideoSource::LVideoSource(const LFile& file, bool bilingual)
    : LVideoSource(file, file, LDateTime::m_nullDateTime, bilingual) {}

LVideoSource::LVideoSource(const LFile& file, const LDateTime& recorded, bool bilingual)
    : LVideoSource(file, file, recorded, bilingual) {}

// The name is assigned in the body because a delegating constructor cannot initialize members
// itself.
LVideoSource::LVideoSource(const LString& name, const LFile& file, const LDateTime& recorded, bool bilingual)
    : LVideoSource(file, file, recorded, bilingual) {
    m_name = name;
}

LVideoSource::LVideoSource(const LFile& video, const LFile& audio, const LDateTime& recorded, bool bilingual)
    : m_videoSourceFile(video), m_audioSourceFile(audio), m_recordingDate(recorded), m_bilingual(bilingual),
      m_thumbnailTime(0) {}

// Members are listed by hand, so a new one must be added both here and in operator=, or copies
// will lack its value.
LVideoSource::LVideoSource(const LVideoSource& other)
    : m_videoSourceFile(other.m_videoSourceFile), m_audioSourceFile(other.m_audioSourceFile),
      m_recordingDate(other.m_recordingDate), m_transcodable(other.m_transcodable),
      m_conversionState(other.m_conversionState), m_createNewFolder(other.m_createNewFolder),
      m_bilingual(other.m_bilingual), m_name(other.m_name), m_movieMenuTitle(other.m_movieMenuTitle),
      m_alternativeName(other.m_alternativeName), m_stationName(other.m_stationName),
      m_durationMs(other.m_durationMs), m_inPoints(CopyInPoints(other.m_inPoints)),
      m_thumbnailTime(other.m_thumbnailTime) {}

LVideoSource& LVideoSource::operator=(const LVideoSource& other) {
    if (this == &other) {
        return *this;
    }
    // The chapter points first: when they cannot be copied, this record stays as it was.
    std::vector<LVideoIndexInfo> inPoints = CopyInPoints(other.m_inPoints);
    m_videoSourceFile = other.m_videoSourceFile;
    m_audioSourceFile = other.m_audioSourceFile;
    m_recordingDate = other.m_recordingDate;
    m_transcodable = other.m_transcodable;
    m_conversionState = other.m_conversionState;
    m_createNewFolder = other.m_createNewFolder;
    m_bilingual = other.m_bilingual;
    m_name = other.m_name;
    m_movieMenuTitle = other.m_movieMenuTitle;
    m_alternativeName = other.m_alternativeName;
    m_stationName = other.m_stationName;
    m_durationMs = other.m_durationMs;
    // Moving hands over the buffer that was already copied above, so no second copy of the points
    // is made.
    m_inPoints = std::move(inPoints);
    m_thumbnailTime = other.m_thumbnailTime;
    return *this;
}

LVideoSource::~LVideoSource() = default;

void LVideoSource::SetSourceFile(const LFile& file) {
    SetSourceFile(file, file);
}

void LVideoSource::SetSourceFile(const LFile& video, const LFile& audio) {
    m_videoSourceFile = video;
    m_audioSourceFile = audio;
}

// Both files get the mark, since video and audio may be different files. In a record built from
// one file, the two members receive the same value.
void LVideoSource::SetFileRemovedAfterDestroy(bool remove) {
    m_videoSourceFile.SetFileRemovedAfterDestroy(remove);
    m_audioSourceFile.SetFileRemovedAfterDestroy(remove);
}

} // namespace Velmora
