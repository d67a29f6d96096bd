// Tracks, buttons, import sessions, streams, styles, style sets, remote links and the DVD-ROM part.
#include "AsBridge/LAsObjects.h"

#include "AsBridge/LAsAudio.h"
#include "AsBridge/LAsMetadata.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsStringRecord.h"
#include "AsBridge/LAsSubtitleUnit.h"
#include "AsBridge/LAsTrack.h"
#include "AsTranslate.h"
#include "AsWrap.h"

using AsWrap::Logged;
using AsWrap::Rec;
using Velmora::LString;

namespace {

const AS_Track* T(const LAsBase& wrapper) { return Rec<AS_Track>(wrapper); }
const AS_Button* B(const LAsBase& wrapper) { return Rec<AS_Button>(wrapper); }
const AS_Stream* S(const LAsBase& wrapper) { return Rec<AS_Stream>(wrapper); }

// Callers make the engine call in the first argument. `record` is a reference, so it is read here
// after that call has filled it, whatever order the arguments are evaluated in; passed by value,
// it could be copied while still zero.
LAsError ReadRect(AS_Error code, const AS_Rect& record, Velmora::RECT& out) {
    const LAsError result = Logged(code);
    if (!result.IsError()) {
        out = AsTranslate::Rect(record);
    }
    return result;
}

} // namespace

LAsError LAsTrack::AppendSegment(const LAsStream& stream, double start, double length) {
    AS_Segment segment{};
    // The stream's record is copied into the segment by dereferencing it, so the stream wrapper
    // must already hold one.
    segment.stream = *S(stream);
    segment.start = AsTranslate::Time(start);
    segment.length = AsTranslate::Time(length);
    return Logged(AS_Track_AppendSegment(T(*this), &segment));
}

// Common body of the two public append methods. `appended` carries from call to call whether a
// segment has gone before; null means that breaks are not handled at all. `movie` is dereferenced
// only to add a break, so it must be set whenever `appended` is.
LAsError LAsTrack::AppendTrimmed(const LAsStream& stream, double startTrim, double endTrim, const LAsMovie* movie,
                                 bool* appended, bool seamless, bool breakFlag) {
    double duration = 0.0;
    // GetDuration is not declared const although it only queries the engine through the held
    // record, hence the cast.
    const LAsError read = const_cast<LAsStream&>(stream).GetDuration(duration);
    if (read.IsError()) {
        return read;
    }
    if (duration < endTrim) {
        // Refused before the engine is asked to change anything, so a stream that is too short
        // adds neither a break nor a segment.
        return Logged(AS_ERR_STREAM_TOO_SHORT);
    }
    if (appended != nullptr) {
        // The first segment has nothing before it to break from. From the second on, a set
        // `seamless` adds a break to the movie ahead of the segment; a failure there is logged,
        // and the segment is appended all the same.
        if (*appended && seamless) {
            Logged(AS_Movie_AddSeamyBreak(Rec<AS_Movie>(*movie), breakFlag ? 1 : 0));
        }
        *appended = true;
    }
    // The third value is a length, not an end: a stream of 60 seconds with trims of 2 and 3 starts
    // at 2 and runs for 55, so it stops at 57.
    return AppendSegment(stream, startTrim, duration - startTrim - endTrim);
}

LAsError LAsTrack::AppendStream(const LAsStream& stream, double startTrim, double endTrim) {
    // The null `appended` switches break handling off, which is why a null movie can be passed
    // with it.
    return AppendTrimmed(stream, startTrim, endTrim, nullptr, nullptr, false, false);
}

LAsError LAsTrack::AppendStreamForMultiSegment(const LAsStream& stream, double startTrim, double endTrim,
                                               const LAsMovie& movie, bool& appended, bool seamless, bool breakFlag) {
    // The caller starts `appended` at false and passes the same variable again for each further
    // stream of the sequence.
    return AppendTrimmed(stream, startTrim, endTrim, &movie, &appended, seamless, breakFlag);
}

LAsError LAsTrack::InsertSubtitle(const LAsSubtitleUnit& unit, const LString& text, double start, double end,
                                  bool first, bool second) {
    // The display mode belongs to the track, and it is set anew before each insertion. A failure
    // is logged, but the subtitle is still inserted.
    Logged(AS_Track_SetSubtitleDisplayMode(T(*this), second ? 4 : 1));
    LAsStringIn record(text);
    // Both values are points in time, unlike AppendSegment, which takes a start and a length.
    const AS_Time from = AsTranslate::Time(start), to = AsTranslate::Time(end);
    return Logged(AS_Track_InsertSubtitle(T(*this), &unit.GetLayout(), record.Get(), &from, &to, first ? 1 : 0));
}

LAsError LAsTrack::GetDuration(double& seconds) {
    return AsWrap::Seconds([&](AS_Time* t) { return AS_Track_GetDuration(T(*this), t); }, seconds);
}

LAsError LAsTrack::SetDuration(double seconds) {
    const AS_Time time = AsTranslate::Time(seconds);
    return Logged(AS_Track_SetDuration(T(*this), &time));
}

LAsError LAsTrack::GetLanguageCode(unsigned short& code) {
    // The language code crosses as a plain 16-bit value without translation.
    return AsWrap::Value<uint16_t>([&](uint16_t* v) { return AS_Track_GetLanguageCode(T(*this), v); }, code);
}

LAsError LAsTrack::SetLanguageCode(unsigned short code) { return Logged(AS_Track_SetLanguageCode(T(*this), code)); }

LAsError LAsTrack::GetType(Type& type) {
    int32_t code = 0;
    const LAsError result = Logged(AS_Track_GetType(T(*this), &code));
    if (!result.IsError()) {
        type = static_cast<Type>(AsTranslate::TrackFromEngine(code));
    }
    return result;
}

// Removes the engine's track only. This wrapper and its copy of the record remain, so it must
// still be freed but not used for further track calls.
LAsError LAsTrack::Delete() { return Logged(AS_Track_Delete(T(*this))); }

LAsError LAsButton::GetLink(LAsProgram*& program) {
    // On success `program` is overwritten with a new wrapper that the caller must free; what it
    // pointed to before is not released. On failure it keeps its value.
    return AsWrap::Object<LAsProgram, AS_Program>([&](AS_Program* r) { return AS_Button_GetLink(B(*this), r); },
                                                  program);
}

LAsError LAsButton::SetLink(const LAsProgram& program) {
    return Logged(AS_Button_SetLink(B(*this), Rec<AS_Program>(program)));
}

LAsError LAsButton::GetNext(Next direction, unsigned char& button) {
    // Directions 0, 1 and 2 are sent as 1, 2 and 3, others as 4. The engine writes the neighbour's
    // number straight into `button`.
    return Logged(AS_Button_GetAdjacent(B(*this), AsTranslate::NextToEngine(direction), &button));
}

LAsError LAsButton::SetNext(Next direction, unsigned char button) {
    return Logged(AS_Button_SetAdjacent(B(*this), AsTranslate::NextToEngine(direction), button));
}

LAsError LAsButton::GetNumber(unsigned char& number) { return Logged(AS_Button_GetNumber(B(*this), &number)); }
LAsError LAsButton::GetColorGroup(unsigned char& group) { return Logged(AS_Button_GetColorGroup(B(*this), &group)); }
LAsError LAsButton::SetColorGroup(unsigned char group) { return Logged(AS_Button_SetColorGroup(B(*this), group)); }

LAsError LAsButton::SetAutoAction(bool autoAction) {
    return Logged(AS_Button_SetAutoAction(B(*this), autoAction ? 1 : 0));
}

LAsError LAsButton::GetRect(Velmora::RECT& rect) {
    // Zeroed, and copied to `rect` by ReadRect only on success, with the fields put into the other
    // order.
    AS_Rect record{};
    return ReadRect(AS_Button_GetRect(B(*this), &record), record, rect);
}

LAsError LAsButton::GetThumb(Velmora::RECT& rect) {
    AS_Rect record{};
    return ReadRect(AS_Button_GetThumb(B(*this), &record), record, rect);
}

LAsError LAsButton::SetThumb(const Velmora::RECT& rect) {
    const AS_Rect record = AsTranslate::Rect(rect);
    return Logged(AS_Button_SetThumb(B(*this), &record));
}

LAsError LAsButton::SetThumbOffset(double offset, bool flag) {
    const AS_Time time = AsTranslate::Time(offset);
    return Logged(AS_Button_SetThumbOffset(B(*this), &time, flag ? 1 : 0));
}

LAsError LAsButton::Delete() { return Logged(AS_Button_Delete(B(*this))); }

LAsError LAsSession::GetStreamCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>(
        [&](uint32_t* v) { return AS_Session_GetStreamCount(Rec<AS_Session>(*this), v); }, count);
}

LAsError LAsSession::GetStream(unsigned long index, LAsStream*& stream) {
    AS_Stream record{};
    const LAsError result = Logged(AS_Session_GetStream(Rec<AS_Session>(*this), static_cast<uint32_t>(index), &record));
    if (!result.IsError()) {
        // The new stream belongs to the caller, and `stream` is not touched when the query fails.
        stream = LAsStream::CreateInstanceFromImpl(&record);
    }
    return result;
}

// `record` must point to a whole AS_Stream, because that many bytes are copied whatever the
// untyped pointer refers to. A null one gives a stream with a zero-filled record, as SetImpl does.
// The caller owns the result.
LAsStream* LAsStream::CreateInstanceFromImpl(const void* record) {
    LAsStream* stream = new LAsStream();
    stream->SetImpl(record, sizeof(AS_Stream));
    return stream;
}

LAsError LAsStream::GetDuration(double& seconds) {
    return AsWrap::Seconds([&](AS_Time* t) { return AS_Stream_GetDuration(S(*this), t); }, seconds);
}

LAsError LAsStream::GetType(Type& type) {
    int32_t code = 0;
    const LAsError result(AS_Stream_GetType(S(*this), &code));
    if (!result.IsError()) {
        type = static_cast<Type>(AsTranslate::StreamFromEngine(code));
    }
    return result;
}

LAsError LAsStream::GetLegality(bool& legal) {
    // Starts from the caller's value because it is read back even after a failure, as in
    // LAsMetadata::GetBool.
    int32_t value = legal ? 1 : 0;
    const LAsError result = Logged(AS_Stream_GetLegality(S(*this), &value));
    legal = value != 0;
    return result;
}

LAsError LAsStream::GetAudio(LAsAudio& audio) {
    AS_Audio record{};
    const LAsError result = Logged(AS_Stream_GetAudio(S(*this), &record));
    if (!result.IsError()) {
        // Replaces the description's whole record through the returned reference and so bypasses
        // the checks of the LAsAudio setters. Its getters answer with their fallbacks for values
        // outside their lists.
        audio.GetAudio() = record;
    }
    return result;
}

LAsError LAsStream::SetAudio(const LAsAudio& audio) { return Logged(AS_Stream_SetAudio(S(*this), &audio.GetAudioConst())); }

LAsError LAsStream::GetVideo(LAsBase::TranscodeQuality& quality, unsigned long& value) {
    AS_Video video{};
    const LAsError result = Logged(AS_Stream_GetVideo(S(*this), &video));
    if (!result.IsError()) {
        value = video.value;
        // Codes other than 0 and 63 read as middle, so passing the result on to SetVideo can
        // change the engine's setting: 20 comes out as middle and goes back as 32.
        quality = AsTranslate::QualityFromEngine(video.quality);
    }
    return result;
}

LAsError LAsStream::SetVideo(LAsBase::TranscodeQuality quality, unsigned long value) {
    // Filled by position, with the value before the quality, the reverse of the parameter order.
    const AS_Video video{static_cast<uint32_t>(value), AsTranslate::QualityToEngine(quality)};
    return Logged(AS_Stream_SetVideo(S(*this), &video));
}

LAsError LAsStream::GetLanguageCode(unsigned short& code) {
    return AsWrap::Value<uint16_t>([&](uint16_t* v) { return AS_Stream_GetLanguageCode(S(*this), v); }, code);
}

LAsError LAsStream::GetMetadata(LAsMetadata*& metadata) {
    return AsWrap::Object<LAsMetadata, AS_Metadata>([&](AS_Metadata* r) { return AS_Stream_GetMetadata(S(*this), r); },
                                                    metadata);
}

LAsError LAsStyle::GetName(LString& name) {
    LAsStringOut text(kAsNameLength);
    const LAsError result = Logged(AS_Style_GetName(Rec<AS_Style>(*this), text.Get()));
    if (!result.IsError()) {
        name = text.Convert();
    }
    return result;
}

LAsError LAsStyleSet::Install(const LString& folder) {
    LAsStringIn path(folder);
    return Logged(AS_Styleset_Install(Rec<AS_Styleset>(*this), path.Get()));
}

LAsError LAsStyleSet::GetName(LString& name) {
    LAsStringOut text(0); // the engine supplies the text
    const LAsError result = Logged(AS_Styleset_GetName(Rec<AS_Styleset>(*this), text.Get()));
    if (!result.IsError()) {
        name = text.Convert();
    }
    return result;
}

LAsError LAsStyleSet::GetStyle(unsigned long index, LAsStyle*& style) {
    return AsWrap::Object<LAsStyle, AS_Style>(
        [&](AS_Style* r) { return AS_Styleset_GetStyle(Rec<AS_Styleset>(*this), static_cast<uint32_t>(index), r); },
        style);
}

LAsError LAsStyleSet::GetStyleCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Styleset_GetStyleCount(Rec<AS_Styleset>(*this), v); },
                                   count);
}

// Defines the getter and setter for one link. The key is pasted into the wrapper's and the
// engine's names alike: Angle yields LAsRemote::GetAngleLink, which calls AS_Remote_GetAngleLink.
// A new key therefore needs both engine functions and both declarations in the class. The getter
// hands out a new wrapper that the caller frees.
#define LAS_REMOTE_LINK(Key)                                                                                  \
    LAsError LAsRemote::Get##Key##Link(LAsProgram*& program) {                                                \
        return AsWrap::Object<LAsProgram, AS_Program>(                                                        \
            [&](AS_Program* r) { return AS_Remote_Get##Key##Link(Rec<AS_Remote>(*this), r); }, program);      \
    }                                                                                                         \
    LAsError LAsRemote::Set##Key##Link(const LAsProgram& program) {                                           \
        return Logged(AS_Remote_Set##Key##Link(Rec<AS_Remote>(*this), Rec<AS_Program>(program)));             \
    }
LAS_REMOTE_LINK(Angle)
LAS_REMOTE_LINK(Audio)
LAS_REMOTE_LINK(Chapter)
LAS_REMOTE_LINK(Root)
LAS_REMOTE_LINK(Subtitle)
LAS_REMOTE_LINK(Title)
#undef LAS_REMOTE_LINK

LAsError LAsRom::AddEntry(const LString& source, const LString& pathOnDisc) {
    // Both texts must stay alive until the engine call returns, so they are named locals.
    LAsStringIn from(source), to(pathOnDisc);
    return Logged(AS_ROM_AddEntry(Rec<AS_ROM>(*this), from.Get(), to.Get()));
}

LAsError LAsRom::DeleteEntry(const LString& pathOnDisc) {
    LAsStringIn path(pathOnDisc);
    return Logged(AS_ROM_DeleteEntry(Rec<AS_ROM>(*this), path.Get()));
}

LAsError LAsRom::GetEntryCount(const LString& folder, unsigned long& count) {
    // The lambda below borrows this text by reference, so it has to outlive the call that Value
    // makes.
    LAsStringIn path(folder);
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_ROM_GetEntryCount(Rec<AS_ROM>(*this), path.Get(), v); },
                                   count);
}

LAsError LAsRom::GetEntry(const LString& folder, unsigned long index, LString& first, LString& second,
                          unsigned long long& size, bool& flag) {
    LAsStringIn path(folder);
    LAsStringOut source(kAsRomPathLength), onDisc(kAsRomPathLength);
    AS_RomEntry entry{};
    // AS_RomEntry holds its string records by value, so the records of the two output texts are
    // copied in and the engine works on those copies.
    entry.source = *source.Get();
    entry.pathOnDisc = *onDisc.Get();
    const LAsError result = Logged(AS_ROM_GetEntry(Rec<AS_ROM>(*this), path.Get(), static_cast<uint32_t>(index), &entry));
    if (!result.IsError()) {
        *source.Get() = entry.source; // the kinds the engine set
        *onDisc.Get() = entry.pathOnDisc;
        size = entry.size;
        flag = entry.flag != 0;
        // Convert goes by the text's own record, so it has to follow the copying back above;
        // earlier, it would go by the record as it stood before the call.
        first = source.Convert();
        second = onDisc.Convert();
    }
    return result;
}
