// AsMediateStreamStruct: one media unit on its way into the engine as an imported stream.
#pragma once

#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <memory>

class LAsProject;
class LAsSession;
class LAsStream;

namespace Velmora {

class AssetItemConversionList;
class ILAssetItem;
class ILStructBase;
class ILStructMediaUnit;

// Decides which file stands for the unit (the converted file of the conversion plan, or the item's
// own), imports it into an engine session, picks the wanted stream and answers the builders'
// questions about the unit. A stream handed out belongs to the caller; the sessions stay here (the
// stream lives in its session). When picture and sound come from one file they share one session,
// deleted once. Used by the generation thread only.
class AsMediateStreamStruct {
public:
    AsMediateStreamStruct(ILStructMediaUnit& unit, AssetItemConversionList* conversions);
    virtual ~AsMediateStreamStruct();
    AsMediateStreamStruct(const AsMediateStreamStruct&) = delete;
    AsMediateStreamStruct& operator=(const AsMediateStreamStruct&) = delete;

    // The first motion-video or still stream of the picture's file. With `checkLegality` a stream the
    // engine does not accept as it is throws AuthorScriptErrorCouldRetryReEncodingException
    // "AsMediateStreamStruct::GenerateAsVideoStream", as does a file that cannot be imported. Other
    // failures give false with a null stream.
    bool GenerateAsVideoStream(LAsProject& project, LAsStream*& stream, bool checkLegality);
    // The first audio stream of the sound's file; with `preferPreviewMp3` a "_p.mp3" file beside an
    // ".ac3" one stands in for it when it exists.
    bool GenerateAsAudioStream(LAsProject& project, LAsStream*& stream, bool preferPreviewMp3);
    // The sound from the audio plan, else from a movie converted to a program stream (which carries
    // the sound), else the audio item's own file.
    bool GenerateAsAudioStreamFromLists(LAsProject& project, LAsStream*& stream, AssetItemConversionList* audioList,
                                        AssetItemConversionList* videoList);
    // As above, and at last the video item's own file.
    bool GenerateAsAudioStreamFromListsOrVideo(LAsProject& project, LAsStream*& stream,
                                               AssetItemConversionList* audioList, AssetItemConversionList* videoList);

    // The span of the picture (the plan's, else the item's); null without a video item.
    const LVideoTimeSpan* GetVideoSpan();
    // The span of the sound as the audio stream functions find it; null without an audio item.
    const LVideoTimeSpan* GetAudioSpan(AssetItemConversionList* audioList, AssetItemConversionList* videoList);
    // The item's file as this stream's plan resolves it (any failure of the plan: the item's own).
    LString GetItemPath(const std::shared_ptr<ILAssetItem>& item);
    // The video item's own span duration, else the audio item's, else 0.
    LVideoTime GetDuration();
    bool IsSameSource(const std::shared_ptr<ILAssetItem>& a, const std::shared_ptr<ILAssetItem>& b);
    // The picture's aspect is 16:9.
    bool IsWidePicture();
    // `next` is the same file and starts at the frame where this one ends.
    bool CanJoinNext(AsMediateStreamStruct& next);
    const std::shared_ptr<ILAssetItem>& GetVideoItem() const { return m_videoItem; }
    const std::shared_ptr<ILAssetItem>& GetAudioItem() const { return m_audioItem; }

    // Set by the movie builder.
    bool m_startsCut = false;
    bool m_hasRecordingDate = false;
    LDateTime m_recordingDateTime;
    bool m_startsProgram = false;
    ILStructBase* m_cut = nullptr;

private:
    enum class Choice { Chosen, ImportFailed, NoSession };
    static Choice chooseSession(LAsProject& project, const LString& path, LAsSession*& mine, LString& minePath,
                                LAsSession* other, const LString& otherPath);
    bool pickAudioStream(LAsProject& project, LAsStream*& stream, const LString& path);
    LString resolve(const std::shared_ptr<ILAssetItem>& item);
    // The sound's file as the list forms choose it; `orVideo` falls back to the movie's own file.
    LString audioPathFromLists(AssetItemConversionList* audioList, AssetItemConversionList* videoList, bool orVideo);

    AssetItemConversionList* m_conversions;
    std::shared_ptr<ILAssetItem> m_videoItem;
    std::shared_ptr<ILAssetItem> m_audioItem;
    LAsSession* m_videoSession = nullptr;
    LString m_videoSessionPath;
    LAsSession* m_audioSession = nullptr;
    LString m_audioSessionPath;
    LVideoTimeSpan m_videoSpan;
    LVideoTimeSpan m_audioSpan;
};

} // namespace Velmora
