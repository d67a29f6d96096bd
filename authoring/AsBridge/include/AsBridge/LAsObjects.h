// The engine object wrappers without programs: buttons, import sessions, streams, styles, style
// sets, remote-control links and the DVD-ROM part.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"
#include "CoreKit/LString.h"
#include "os/Win32Records.h"

class LAsAudio;
class LAsMetadata;
class LAsProgram;
class LAsStream;
class LAsStyle;

// See LAsProgram for the pattern every operation follows. Rectangles cross as the engine's
// top, left, bottom, right record.
class ASBRIDGE_API LAsButton : public LAsBase {
public:
    enum Next : int { NEXT_UP = 0, NEXT_DOWN = 1, NEXT_LEFT = 2, NEXT_RIGHT = 3 };

    LAsError GetLink(LAsProgram*& program);
    LAsError SetLink(const LAsProgram& program);
    LAsError GetNext(Next direction, unsigned char& button);
    LAsError SetNext(Next direction, unsigned char button);
    LAsError GetNumber(unsigned char& number);
    LAsError GetColorGroup(unsigned char& group);
    LAsError SetColorGroup(unsigned char group);
    LAsError SetAutoAction(bool autoAction);
    LAsError GetRect(Velmora::RECT& rect);
    LAsError GetThumb(Velmora::RECT& rect);
    LAsError SetThumb(const Velmora::RECT& rect);
    LAsError SetThumbOffset(double offset, bool flag);
    LAsError Delete();
};

// The streams of one imported file.
class ASBRIDGE_API LAsSession : public LAsBase {
public:
    LAsError GetStreamCount(unsigned long& count);
    LAsError GetStream(unsigned long index, LAsStream*& stream);
};

class ASBRIDGE_API LAsStream : public LAsBase {
public:
    // The engine's stream types 1 to 5 less one.
    enum Type : int {
        STREAM_AUDIO = 0,
        STREAM_KIND_2 = 1,
        STREAM_VIDEO = 2,
        STREAM_STILL = 3,
        STREAM_KIND_5 = 4,
        STREAM_UNKNOWN = 5,
    };

    // A new stream wrapper over a copy of a 24-byte stream record.
    static LAsStream* CreateInstanceFromImpl(const void* record);

    LAsError GetDuration(double& seconds);
    // Returns the engine's code without a log line.
    LAsError GetType(Type& type);
    LAsError GetLegality(bool& legal);
    LAsError GetAudio(LAsAudio& audio);
    LAsError SetAudio(const LAsAudio& audio);
    LAsError GetVideo(LAsBase::TranscodeQuality& quality, unsigned long& value);
    // Quality low, middle and anything else go as 0, 32 and 63.
    LAsError SetVideo(LAsBase::TranscodeQuality quality, unsigned long value);
    LAsError GetLanguageCode(unsigned short& code);
    LAsError GetMetadata(LAsMetadata*& metadata);
};

class ASBRIDGE_API LAsStyle : public LAsBase {
public:
    LAsError GetName(Velmora::LString& name);
};

class ASBRIDGE_API LAsStyleSet : public LAsBase {
public:
    LAsError Install(const Velmora::LString& folder);
    LAsError GetName(Velmora::LString& name);
    LAsError GetStyle(unsigned long index, LAsStyle*& style);
    LAsError GetStyleCount(unsigned long& count);
};

// The programs the remote-control keys lead to.
class ASBRIDGE_API LAsRemote : public LAsBase {
public:
    LAsError GetAngleLink(LAsProgram*& program);
    LAsError GetAudioLink(LAsProgram*& program);
    LAsError GetChapterLink(LAsProgram*& program);
    LAsError GetRootLink(LAsProgram*& program);
    LAsError GetSubtitleLink(LAsProgram*& program);
    LAsError GetTitleLink(LAsProgram*& program);
    LAsError SetAngleLink(const LAsProgram& program);
    LAsError SetAudioLink(const LAsProgram& program);
    LAsError SetChapterLink(const LAsProgram& program);
    LAsError SetRootLink(const LAsProgram& program);
    LAsError SetSubtitleLink(const LAsProgram& program);
    LAsError SetTitleLink(const LAsProgram& program);
};

// The DVD-ROM part of the disc.
class ASBRIDGE_API LAsRom : public LAsBase {
public:
    LAsError AddEntry(const Velmora::LString& source, const Velmora::LString& pathOnDisc);
    LAsError DeleteEntry(const Velmora::LString& pathOnDisc);
    LAsError GetEntryCount(const Velmora::LString& folder, unsigned long& count);
    LAsError GetEntry(const Velmora::LString& folder, unsigned long index, Velmora::LString& first,
                      Velmora::LString& second, unsigned long long& size, bool& flag);
};
