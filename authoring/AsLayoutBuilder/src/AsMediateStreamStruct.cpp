// AsMediateStreamStruct: file resolution, import sessions and stream choice of one media unit.
#include "AsMediateStreamStruct.h"

#include "AssetItemConversionList.h"
#include "EngineStreams.h"

#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProject.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "Utility/LAspectRatio.h"
#include "Utility/LVideoFormat.h"

#include <cstdint>

namespace Velmora {
namespace {

// On a 64-bit build the cast keeps just the low 32 bits, enough for the 0x%x in the log lines but
// not to be turned back into a pointer.
unsigned Address(const LAsStream* stream) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(stream));
}

// A plan entry whose target is a multiplexed program stream carries the sound as well.
bool IsProgramStreamTarget(const AssetItemConversionInfo& info) {
    // The pointer form of dynamic_cast gives null both for a missing target format and for one
    // that is no video format, so either case counts as no program stream.
    const auto* target = dynamic_cast<const LVideoFormat*>(info.GetTargetFormat());
    return target != nullptr && (target->codec == LVideoFormat::VC_MPEG1_PS || target->codec == LVideoFormat::VC_MPEG2_PS);
}

bool EndsWithAc3(const LString& path) {
    const int length = path.GetLength();
    // The length test must come first: for a path of 2 characters, length - 4 is -2, which would
    // become a huge unsigned start position.
    return length >= 4 && path.SubString(static_cast<unsigned>(length - 4), 4).CompareWithNoCase(LString(u".ac3")) == 0;
}

} // namespace

// The conversion list is borrowed, may be null and must outlive this object. Both session slots
// start empty; the first stream request that needs a file imports it, and later requests for the
// same path reuse the session.
AsMediateStreamStruct::AsMediateStreamStruct(ILStructMediaUnit& unit, AssetItemConversionList* conversions)
    : m_conversions(conversions), m_videoItem(unit.GetMediaItem()), m_audioItem(unit.GetAudioItem()) {}

AsMediateStreamStruct::~AsMediateStreamStruct() {
    // Both slots hold the same pointer when picture and sound share a file, so one is cleared to
    // avoid deleting the session twice. Two empty slots also pass here harmlessly.
    if (m_videoSession == m_audioSession) {
        m_audioSession = nullptr;
    }
    delete m_videoSession;
    delete m_audioSession;
}

// An item the plan does not list is no error: the NoSuchElementException is swallowed and the
// item's own path is used. Other exceptions go on to the caller. A listed item with an empty
// converted path yields that empty path, which the stream functions take as "no file".
LString AsMediateStreamStruct::resolve(const std::shared_ptr<ILAssetItem>& item) {
    if (m_conversions != nullptr) {
        try {
            return m_conversions->FindReferenceById(item->GetID()).GetConvertedFilePath();
        } catch (const NoSuchElementException&) {
        }
    }
    return item->GetPathName();
}

LString AsMediateStreamStruct::GetItemPath(const std::shared_ptr<ILAssetItem>& item) {
    try {
        return resolve(item);
    } catch (...) {
        // Unlike a direct call of resolve, a failing plan lookup of whatever kind ends here, so
        // comparing two items is not stopped by the plan.
        return item->GetPathName();
    }
}

// The session for `path` in the slot `mine`: the slot's own when it has that path, the other slot's
// when that one has it (the two then share it), else a new import (the slot's old session deleted
// unless the other slot shares it).
AsMediateStreamStruct::Choice AsMediateStreamStruct::chooseSession(LAsProject& project, const LString& path,
                                                                   LAsSession*& mine, LString& minePath,
                                                                   LAsSession* other, const LString& otherPath) {
    if (mine != nullptr && path == minePath) {
        return Choice::Chosen;
    }
    // A stream lives in its session, so streams taken earlier from this slot must be finished with
    // before another path is requested. A session the other slot also holds stays alive for that
    // slot.
    if (mine != other) {
        delete mine;
    }
    // The slot is emptied before the import, so a failure leaves no dangling pointer and no stale
    // path that a later call could match.
    mine = nullptr;
    minePath = LString();
    // With "a.mpg" already imported for the picture, a request for its sound takes the same
    // pointer here and imports nothing. The other slot is left unchanged.
    if (other != nullptr && path == otherPath) {
        mine = other;
        minePath = path;
        return Choice::Chosen;
    }
    LAsSession* session = nullptr;
    if (project.ImportMedia(path, session).IsError()) {
        // The import may have filled the pointer although it reports an error; deleting null does
        // nothing.
        delete session;
        return Choice::ImportFailed;
    }
    // Kept apart from a failed import because pickAudioStream logs just the failed one, while the
    // video side treats both alike.
    if (session == nullptr) {
        return Choice::NoSession;
    }
    mine = session;
    minePath = path;
    return Choice::Chosen;
}

// Walks the session's streams in index order. Each candidate is owned here until it is either
// deleted or handed out, so a new exit from the loop must delete it too.
bool AsMediateStreamStruct::GenerateAsVideoStream(LAsProject& project, LAsStream*& stream, bool checkLegality) {
    stream = nullptr;
    if (!m_videoItem) {
        return false;
    }
    const LString path = resolve(m_videoItem);
    if (path.IsEmpty()) {
        return false;
    }
    // A file that cannot be opened throws instead of returning false, so the caller can tell it
    // from a missing item or path. Past this point m_videoSession is not null.
    if (chooseSession(project, path, m_videoSession, m_videoSessionPath, m_audioSession, m_audioSessionPath) != Choice::Chosen) {
        LFILE_LOG(u"Failed to import \"%s\".(original:\"%s\")\n", path, m_videoItem->GetPathName());
        throw AuthorScriptErrorCouldRetryReEncodingException("AsMediateStreamStruct::GenerateAsVideoStream");
    }
    unsigned long count = 0;
    LAsError error = m_videoSession->GetStreamCount(count);
    if (error.IsError()) {
        LFILE_LOG(u"Failed to count stream in %s! error no=%d(stream:0x%x)\n", path, error.GetErrorNum(), 0u);
        return false;
    }
    for (unsigned long index = 0; index < count; ++index) {
        LAsStream* candidate = nullptr;
        error = m_videoSession->GetStream(index, candidate);
        if (error.IsError() || candidate == nullptr) {
            LFILE_LOG(u"Failed to Get stream from sessoin %s! error no=%d(stream:0x%x)\n", path, error.GetErrorNum(),
                      Address(candidate));
            // One unreadable stream ends the whole search; streams after it are not tried.
            delete candidate;
            return false;
        }
        // Legality is asked before the type, so it covers streams of other kinds met on the way:
        // if stream 0 is audio and refused, this throws even though stream 1 is video.
        if (checkLegality) {
            bool legal = false;
            error = candidate->GetLegality(legal);
            if (error.IsError() || !legal) {
                LFILE_LOG(u"Failed to get legality of %s! error no=%d(stream:0x%x)\n", path, error.GetErrorNum(),
                          Address(candidate));
                // The raw pointer has no other owner, so it must be released before the throw.
                delete candidate;
                throw AuthorScriptErrorCouldRetryReEncodingException("AsMediateStreamStruct::GenerateAsVideoStream");
            }
        }
        LAsStream::Type type = LAsStream::STREAM_UNKNOWN;
        error = candidate->GetType(type);
        if (error.IsError()) {
            LFILE_LOG(u"Failed to get steam type of %s! error no=%d(stream:0x%x)\n", path, error.GetErrorNum(),
                      Address(candidate));
            delete candidate;
            return false;
        }
        if (type == LAsStream::STREAM_VIDEO || type == LAsStream::STREAM_STILL) {
            // Ownership passes to the caller, but m_videoSession must stay alive as long as the
            // stream is used.
            stream = candidate;
            return true;
        }
        delete candidate;
    }
    LFILE_LOG(u"Session of %s has no video/still stream in it!\n", path);
    return false;
}

// Passes the audio slot as its own and the video slot as the other, which lets the sound share the
// picture's session. Import trouble gives false here, not the retry exception of the video side.
bool AsMediateStreamStruct::pickAudioStream(LAsProject& project, LAsStream*& stream, const LString& path) {
    const Choice choice = chooseSession(project, path, m_audioSession, m_audioSessionPath, m_videoSession, m_videoSessionPath);
    if (choice == Choice::ImportFailed) {
        LFILE_LOG(u"Failed to import %s!\n", path);
        return false;
    }
    if (choice == Choice::NoSession) {
        return false;
    }
    return FirstAudioStream(*m_audioSession, path, stream);
}

bool AsMediateStreamStruct::GenerateAsAudioStream(LAsProject& project, LAsStream*& stream, bool preferPreviewMp3) {
    stream = nullptr;
    if (!m_audioItem) {
        return false;
    }
    LString path = resolve(m_audioItem);
    if (path.IsEmpty()) {
        return false;
    }
    // "song.ac3" has 8 characters, so the first 4 are kept and the preview name becomes
    // "song_p.mp3". If that file does not exist, path stays on the .ac3 file.
    if (preferPreviewMp3 && EndsWithAc3(path)) {
        LString preview = path.SubString(0, static_cast<unsigned>(path.GetLength() - 4));
        preview.Append(u"_p.mp3");
        if (LFileUtility::IsFileExist(preview)) {
            path = preview;
        }
    }
    return pickAudioStream(project, stream, path);
}

// Each step runs only while the path is still empty, so a plan entry without a converted path
// falls through to the next source. The callers have checked m_audioItem, which is used here
// without a test.
LString AsMediateStreamStruct::audioPathFromLists(AssetItemConversionList* audioList,
                                                  AssetItemConversionList* videoList, bool orVideo) {
    LString path;
    if (audioList != nullptr) {
        if (AssetItemConversionInfo* info = audioList->FindById(m_audioItem->GetID())) {
            path = info->GetConvertedFilePath();
        }
    }
    if (path.IsEmpty() && m_videoItem && videoList != nullptr) {
        AssetItemConversionInfo* info = videoList->FindById(m_videoItem->GetID());
        // Other targets are skipped, as their converted file cannot be counted on to hold the
        // sound.
        if (info != nullptr && IsProgramStreamTarget(*info)) {
            path = info->GetConvertedFilePath();
        }
    }
    if (path.IsEmpty()) {
        path = m_audioItem->GetPathName();
    }
    if (path.IsEmpty() && orVideo && m_videoItem) {
        path = m_videoItem->GetPathName();
    }
    return path;
}

bool AsMediateStreamStruct::GenerateAsAudioStreamFromLists(LAsProject& project, LAsStream*& stream,
                                                           AssetItemConversionList* audioList,
                                                           AssetItemConversionList* videoList) {
    stream = nullptr;
    if (!m_audioItem) {
        return false;
    }
    const LString path = audioPathFromLists(audioList, videoList, false);
    // An empty path stops here, before a session already held by the audio slot could be dropped
    // for it.
    return !path.IsEmpty() && pickAudioStream(project, stream, path);
}

bool AsMediateStreamStruct::GenerateAsAudioStreamFromListsOrVideo(LAsProject& project, LAsStream*& stream,
                                                                  AssetItemConversionList* audioList,
                                                                  AssetItemConversionList* videoList) {
    stream = nullptr;
    if (!m_audioItem) {
        return false;
    }
    const LString path = audioPathFromLists(audioList, videoList, true);
    return !path.IsEmpty() && pickAudioStream(project, stream, path);
}

// The plan's span is copied into a member and the next call overwrites it, so the returned pointer
// is for short use and must not outlive this object.
const LVideoTimeSpan* AsMediateStreamStruct::GetVideoSpan() {
    if (!m_videoItem) {
        return nullptr;
    }
    if (m_conversions != nullptr) {
        if (AssetItemConversionInfo* info = m_conversions->FindById(m_videoItem->GetID())) {
            m_videoSpan = info->GetSpan();
            return &m_videoSpan;
        }
    }
    return &m_videoItem->GetSpan();
}

// The lookup order follows audioPathFromLists: audio list, program stream from the video list,
// then the item. Change both together, or the span may describe a different file from the one
// imported.
const LVideoTimeSpan* AsMediateStreamStruct::GetAudioSpan(AssetItemConversionList* audioList,
                                                          AssetItemConversionList* videoList) {
    if (!m_audioItem) {
        return nullptr;
    }
    if (audioList != nullptr) {
        if (AssetItemConversionInfo* info = audioList->FindById(m_audioItem->GetID())) {
            m_audioSpan = info->GetSpan();
            return &m_audioSpan;
        }
    }
    if (m_videoItem && videoList != nullptr) {
        AssetItemConversionInfo* info = videoList->FindById(m_videoItem->GetID());
        if (info != nullptr && IsProgramStreamTarget(*info)) {
            m_audioSpan = info->GetSpan();
            return &m_audioSpan;
        }
    }
    return &m_audioItem->GetSpan();
}

// Reads the items' own spans and not the plan's, so the result may differ from the length of
// GetVideoSpan.
LVideoTime AsMediateStreamStruct::GetDuration() {
    if (m_videoItem) {
        return m_videoItem->GetSpan().GetDuration();
    }
    if (m_audioItem) {
        return m_audioItem->GetSpan().GetDuration();
    }
    return LVideoTime(0);
}

// Compares resolved paths, not item IDs, so two clips cut from one movie count as the same source.
bool AsMediateStreamStruct::IsSameSource(const std::shared_ptr<ILAssetItem>& a, const std::shared_ptr<ILAssetItem>& b) {
    if (!a || !b) {
        return false;
    }
    return GetItemPath(a).CompareShellStringNoCase(GetItemPath(b)) == 0;
}

bool AsMediateStreamStruct::IsWidePicture() {
    if (!m_videoItem) {
        return false;
    }
    std::shared_ptr<ILAssetItemInfo> source = m_videoItem->GetSourceInfo();
    // A missing source info, a missing format and a format that is no video format all end as
    // null, and the picture then counts as not wide.
    const auto* format = source ? dynamic_cast<const LVideoFormat*>(source->GetFormat()) : nullptr;
    if (format == nullptr) {
        return false;
    }
    return LAspectRatio(static_cast<int>(format->aspectX), static_cast<int>(format->aspectY)) == LAspectRatio::Wide;
}

// The order matters: if this unit's out frame is 300, `next` joins when its in frame is 300, but
// not at 301. Each span pointer refers to its own unit's data, so the second call does not
// overwrite the first.
bool AsMediateStreamStruct::CanJoinNext(AsMediateStreamStruct& next) {
    if (!m_videoItem || !next.m_videoItem || !IsSameSource(m_videoItem, next.m_videoItem)) {
        return false;
    }
    const LVideoTimeSpan* mine = GetVideoSpan();
    const LVideoTimeSpan* theirs = next.GetVideoSpan();
    return mine != nullptr && theirs != nullptr && mine->GetOutFrame() == theirs->GetInFrame();
}

} // namespace Velmora
