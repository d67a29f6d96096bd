// ProjectFile: reading a saved project through the XML reader, every value held to the rules the
// AS_ functions hold it to, every reference resolved to an object of the right kind.
#include "ProjectFile.h"

#include "Engine.h"
#include "Manifest.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"
#include "os/File.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

namespace Velmora::AsEngine {

// Joins folder and name after checking that the name is a single path component: "disc" in "/work"
// gives "/work/disc", while "a/b", "." and ".." are refused. The folder must exist, but nothing
// here asks whether the file itself does.
std::u16string ProjectFilePath(const std::u16string& folder, const std::u16string& name) {
    FailIf(name.empty() || name.find(u'/') != std::u16string::npos || name == u"." || name == u"..",
           AS_ERR_INVALID_ARGUMENT);
    Os::FileInfo info;
    // info is looked at only when GetFileInfo returned 0, so the order of the two tests matters.
    FailIf(Os::GetFileInfo(folder, info) != 0 || !info.isFolder, AS_ERR_FOLDER_NOT_FOUND);
    return folder + u"/" + name;
}

namespace {

// ---- strict readers of attribute texts ----

bool ParseUnsigned(const std::u16string& text, uint64_t max, uint64_t& value) {
    // Only plain digits are read: signs, blanks and an empty text are refused, while leading zeros
    // pass, so "007" is 7. Twenty digits are enough for the largest 64-bit number. `value` is
    // written only on success.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    uint64_t result = 0;
    for (char16_t unit : text) {
        if (unit < u'0' || unit > u'9') {
            return false;
        }
        const uint64_t digit = static_cast<uint64_t>(unit - u'0');
        if (result > (max - digit) / 10) {
            return false;
        }
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

// Reads a number that fits int32_t, though the result is held in 64 bits. A lone "-", a second
// sign or a leading "+" leaves ParseUnsigned a text it refuses.
bool ParseSigned(const std::u16string& text, int64_t& value) {
    const bool negative = !text.empty() && text[0] == u'-';
    uint64_t magnitude = 0;
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // The negative side reaches one further than the positive: "-2147483648" is accepted with
    // magnitude 2147483648, while "2147483648" without the sign is refused.
    if (!ParseUnsigned(negative ? text.substr(1) : text, negative ? kLimit + 1 : kLimit, magnitude)) {
        return false;
    }
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// A finite number as the writer gives it (digits, sign, point, exponent).
bool ParseDouble(const std::u16string& text, double& value) {
    if (text.empty() || text.size() > 40) {
        return false;
    }
    std::string narrow;
    for (char16_t unit : text) {
        // This filter keeps out words such as "inf" and "nan", which from_chars would accept, and
        // makes the cast to char lossless.
        if (!((unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'+' || unit == u'.' ||
              unit == u'e' || unit == u'E')) {
            return false;
        }
        narrow += static_cast<char>(unit);
    }
    double result = 0.0;
    const std::from_chars_result parsed =
        std::from_chars(narrow.data(), narrow.data() + narrow.size(), result);
    // The whole text must be used up: "1.5-2" parses as 1.5 and stops at the second sign, so it is
    // refused. "1e999" fails through parsed.ec as out of range, and from_chars takes no leading
    // "+".
    if (parsed.ec != std::errc() || parsed.ptr != narrow.data() + narrow.size() || !std::isfinite(result)) {
        return false;
    }
    value = result;
    return true;
}

// Comma-separated 32-bit numbers, exactly `count` of them.
bool ParseNumbers(const std::u16string& text, size_t count, std::vector<int64_t>& values) {
    std::vector<int64_t> result;
    size_t start = 0;
    while (result.size() < count) {
        // Without a further comma, find gives npos and min turns that into the end of the text, so
        // the last number is cut out like the others.
        const size_t end = std::min(text.find(u',', start), text.size());
        int64_t value = 0;
        if (!ParseSigned(text.substr(start, end - start), value)) {
            return false;
        }
        result.push_back(value);
        start = end + 1;
        if (end == text.size()) {
            break;
        }
    }
    // After the last number start is one past the end of the text. "1,2" with count 2 ends with
    // start 4 and size 3 and passes. "1,2," ends with start 4 and size 4, so the trailing comma is
    // refused, and so is a third number. Too few numbers fail the size test.
    if (result.size() != count || start <= text.size()) {
        return false;
    }
    values = std::move(result);
    return true;
}

// Two lower-case digits make one byte, high half first: "1f" gives 1 * 16 + 15 = 31, while "1F" is
// refused. The length must match exactly. When a bad digit is met, the bytes before it have
// already been written, so the output counts only when this returns true.
bool ParseHex(const std::u16string& text, uint8_t* bytes, size_t count) {
    if (text.size() != count * 2) {
        return false;
    }
    const auto digit = [](char16_t c) -> int {
        return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    };
    for (size_t i = 0; i < count; ++i) {
        const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// Names are matched exactly, case included. 0 stands for an unknown name, and TrackElement refuses
// it.
int32_t TrackTypeOf(const std::u16string& name) {
    return name == u"video"      ? kTrackVideo
           : name == u"audio"    ? kTrackAudio
           : name == u"subtitle" ? kTrackSubtitle
                                 : 0;
}

int32_t StreamTypeOf(const std::u16string& name) {
    return name == u"video"   ? kStreamVideo
           : name == u"audio" ? kStreamAudio
           : name == u"still" ? kStreamStill
                              : 0;
}

// ---- the reader ----

class Reader {
public:
    // Only references are kept, so the XML reader, the path and the environment must outlive this
    // object. ReadProjectFile ensures that by using it within a single expression.
    Reader(LXmlFileReader& reader, const std::u16string& path, const ProjectFileEnvironment& environment)
        : r_(reader), path_(path), env_(environment) {}

    // Builds a whole model or throws; a failure part-way drops the half-filled model_ together
    // with the Reader. The order of the sections matters. Style sets and sessions come first,
    // because style menus, segments, slides and the jacket look up their names in styles_ and
    // streams_ at once. Links between programs may point forward, so they are collected in
    // pending_ and filled in by ResolveLinks at the end.
    std::unique_ptr<ProjectModel> Read() {
        if (r_.GetElementCount(kProjectFileRoot) != 1 || !r_.ReadStartElement(u"*")) {
            Refuse(u"no project");
        }
        LString root;
        // ReadStartElement was given "*" and so did not ask for a name; it is compared here.
        if (!r_.GetElementName(root) || root != kProjectFileRoot) {
            Refuse(u"no project");
        }
        // A missing format reads as 0 and is compared like any other number.
        if (Unsigned(u"format", UINT32_MAX, 0) != kProjectFileFormat) {
            Refuse(u"format");
        }
        model_ = std::make_unique<ProjectModel>();
        ProjectModel& model = *model_;
        const std::u16string tv = Text(u"tv");
        CheckAttribute(tv != u"NTSC" && tv != u"PAL", u"tv");
        // The check above leaves only two texts, so anything that is not PAL is NTSC: 1 for NTSC,
        // 2 for PAL.
        model.tv = tv == u"PAL" ? 2 : 1;
        model.kind = static_cast<int32_t>(Unsigned(u"type", 3, 0));
        // 0 is also what a missing attribute reads as, so this makes the type compulsory.
        CheckAttribute(model.kind < 1, u"type");
        model.workFolder = Text(u"work");
        model.languageCode = static_cast<uint16_t>(Unsigned(u"language", 0xFFFF, 0xFFFF));
        // The null program and the project's remote exist in every model read here, whether or not
        // the file has elements for them. The NullProgram and Remote elements further down only
        // fill in these two objects.
        auto null = std::make_unique<NullProgram>();
        null->programType = kProgramNull;
        model.nullProgram = model.Add(std::move(null));
        model.remote = model.Add(std::make_unique<Remote>());
        // Registered by hand, since no element names it; a link whose target is "null" resolves to
        // it.
        programs_[u"null"] = model.nullProgram;

        Children(u"StyleSet", [&](size_t) { StyleSetElement(); });
        Children(u"Session", [&](size_t) { SessionElement(); });
        Children(u"Movie", [&](size_t index) { MovieElement(index); });
        Children(u"Menu", [&](size_t index) { MenuElement(index); });
        Children(u"Slideshow", [&](size_t index) { SlideshowElement(index); });
        Children(u"StyleMenu", [&](size_t index) { StyleMenuElement(index); });
        Single(u"NullProgram",
               [&] { ProgramElement(*model.Find<Program>(model.nullProgram), model.nullProgram); });
        Single(u"FirstPlay", [&] { Link(u"target", model.firstPlay); });
        Children(u"Rom", [&](size_t) { RomElement(); });
        Single(u"Remote", [&] { RemoteLinks(*model.Find<Remote>(model.remote)); });
        Children(u"Audio", [&](size_t) {
            const uint32_t number = static_cast<uint32_t>(Unsigned(u"number", UINT32_MAX, std::nullopt));
            // emplace does not overwrite, so a number listed twice is refused instead of the later
            // value winning. The setting is read first, so a bad value is reported under "value"
            // before a repeated number is noticed.
            CheckAttribute(!model.audio.emplace(number, AudioSetting(u"value")).second, u"number");
        });
        Children(u"Video", [&](size_t) {
            const uint32_t number = static_cast<uint32_t>(Unsigned(u"number", UINT32_MAX, std::nullopt));
            CheckAttribute(!model.video.emplace(number, VideoSetting(u"value")).second, u"number");
        });
        Single(u"Jacket", [&] { model.jacketPicture = StreamRef(u"source", kStreamStill); });
        Single(u"Disc", [&] { DiscElement(); });
        r_.ReadEndElement();
        // Has to follow every element that adds a program or calls Link; a link collected after
        // this would stay empty.
        ResolveLinks();
        // model_ is a member, so it is not moved implicitly on return.
        return std::move(model_);
    }

private:
    // ---- failures ----

    // "<file>: Movie 1 / Chapter 2 / <what>".
    std::u16string Detail(const std::u16string& what) const {
        std::u16string detail = path_ + u":";
        for (const std::u16string& place : where_) {
            detail += u" " + place + u" /";
        }
        return detail + u" " + what;
    }
    // The detail is stored before Fail, which does not return. where_ still describes the current
    // element at this point, so the message names the exact place.
    [[noreturn]] void Refuse(const std::u16string& what, AS_Error code = AS_ERR_PROJECT_FILE) {
        Engine::Get().pendingErrorDetail = Detail(what);
        Fail(code);
    }
    void FailIfRefused(bool refused, const std::u16string& what) {
        if (refused) {
            Refuse(what);
        }
    }
    // `refused` is true for a bad value, the reverse of an assertion. Callers often parse inside
    // this argument, so the variable being filled holds its value only after the call.
    void CheckAttribute(bool refused, const std::u16string& name) {
        if (refused) {
            Refuse(u"\"" + name + u"\" is missing or not valid");
        }
    }
    // Runs a function of the environment; its failure names `subject` unless it named something itself.
    template <class F> auto Outside(const std::u16string& subject, F&& body) {
        try {
            return body();
        } catch (const AsFailure&) {
            std::u16string& detail = Engine::Get().pendingErrorDetail;
            // A detail already set by the called function is more exact and is kept. The rethrow
            // passes the failure on unchanged, so its code survives.
            if (detail.empty()) {
                detail = Detail(subject);
            }
            throw;
        }
    }

    // ---- elements and attributes ----

    // Makes each child element `tag` of the current element current in turn; `body` gets its index.
    template <class F> void Children(const char16_t* tag, F&& body) {
        // Without such a child nothing is entered, so there is nothing to leave and `body` is not
        // run.
        if (!r_.ReadStartElementOnlyChild(tag)) {
            return;
        }
        size_t index = 0;
        do {
            // The index starts at 1, as in the names used for references. The place stays on
            // where_ while the body runs, so a failure inside reads like "Movie 1 / Chapter 2". An
            // exception skips the pop, which does no harm because the Reader is given up with it.
            where_.push_back(std::u16string(tag) + u" " + Number(++index));
            body(index);
            where_.pop_back();
        } while (r_.MoveToNextElement());
        // Returns to the parent element, so a body may call Children itself and the walk still
        // goes on from the right place.
        r_.ReadEndElement();
    }
    // The child element `tag`, which may appear once.
    template <class F> void Single(const char16_t* tag, F&& body) {
        size_t count = 0;
        Children(tag, [&](size_t) {
            // Counted before the body runs, so a second element is refused before it can overwrite
            // what the first one set. The message then ends in, say, "Jacket 2 / more than one".
            FailIfRefused(++count > 1, u"more than one");
            body();
        });
    }

    static std::u16string Number(uint64_t value) {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }

    // Keeps a missing attribute (nullopt) apart from an empty one. Text treats both as empty, and
    // Required refuses both.
    std::optional<std::u16string> Optional(const char16_t* name) {
        LString value;
        if (!r_.ReadAttributeString(name, value)) {
            return std::nullopt;
        }
        return value.Text();
    }
    std::u16string Text(const char16_t* name) { return Optional(name).value_or(std::u16string()); }
    std::u16string Required(const char16_t* name) {
        const std::optional<std::u16string> value = Optional(name);
        CheckAttribute(!value || value->empty(), name);
        return *value;
    }
    // A number of at most `max`; `fallback` when the attribute is missing (none: it must be there).
    uint64_t Unsigned(const char16_t* name, uint64_t max, std::optional<uint64_t> fallback) {
        const std::optional<std::u16string> text = Optional(name);
        uint64_t value = 0;
        // The fallback stands in only for a missing attribute. One that is present but empty goes
        // on to ParseUnsigned and is refused.
        if (!text && fallback) {
            return *fallback;
        }
        CheckAttribute(!text || !ParseUnsigned(*text, max, value), name);
        return value;
    }
    // A time or duration: finite and not negative; `fallback` when missing (none: it must be there).
    double Seconds(const char16_t* name, std::optional<double> fallback = 0.0) {
        // The fallback is returned without the sign check. Callers can thus pass -1.0 as a mark
        // for "not given" that no accepted value in the file can equal.
        const std::optional<std::u16string> text = Optional(name);
        if (!text && fallback) {
            return *fallback;
        }
        double value = 0.0;
        CheckAttribute(!text || !ParseDouble(*text, value) || !(value >= 0.0), name);
        return value;
    }
    bool Flag(const char16_t* name) {
        const std::u16string text = Text(name);
        // A missing or empty attribute means false; other texts than "0" and "1" are refused.
        CheckAttribute(!text.empty() && text != u"0" && text != u"1", name);
        return text == u"1";
    }
    std::vector<int64_t> Numbers(const char16_t* name, size_t count) {
        std::vector<int64_t> values;
        CheckAttribute(!ParseNumbers(Required(name), count, values), name);
        return values;
    }
    void Bytes(const char16_t* name, uint8_t* bytes, size_t count) {
        CheckAttribute(!ParseHex(Required(name), bytes, count), name);
    }
    // Takes the four numbers in the field order of AS_Rect and does not judge them. Buttons add
    // ValidButtonRect on top.
    AS_Rect Rect(const char16_t* name) {
        const std::vector<int64_t> v = Numbers(name, 4);
        return AS_Rect{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                       static_cast<int32_t>(v[3])};
    }
    AS_Audio AudioSetting(const char16_t* name) {
        const std::vector<int64_t> v = Numbers(name, 4);
        const AS_Audio audio{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                             static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])};
        CheckAttribute(!ValidAudioSetting(audio), name);
        return audio;
    }
    AS_Video VideoSetting(const char16_t* name) {
        const std::vector<int64_t> v = Numbers(name, 2);
        // Must come before the cast to unsigned, where -1 would turn into 4294967295.
        CheckAttribute(v[0] < 0, name);
        const AS_Video video{static_cast<uint32_t>(v[0]), static_cast<int32_t>(v[1])};
        CheckAttribute(!ValidVideoSetting(video), name);
        return video;
    }

    // ---- references ----

    // A link to a program, resolved once every program is read; a missing or empty name links nothing.
    void Link(const char16_t* name, ObjectRef& field) {
        const std::u16string target = Text(name);
        if (!target.empty()) {
            std::u16string place;
            for (const std::u16string& part : where_) {
                place += part + u" / ";
            }
            // Keeps the address of the field, so whatever holds it must not move or be destroyed
            // before ResolveLinks writes through it. The message is composed now, because where_
            // will have moved on by the time the target is looked up.
            pending_.push_back(PendingLink{&field, target, place + u"\"" + name + u"\" names no program"});
        }
    }
    void ResolveLinks() {
        // link.place carries its own path, so anything left in where_ would be printed in front of
        // it.
        where_.clear();
        for (const PendingLink& link : pending_) {
            auto found = programs_.find(link.target);
            FailIfRefused(found == programs_.end(), link.place);
            *link.field = found->second;
        }
        const DiscDescription& disc = model_->ddp;
        // programs_ holds every kind of program, so "menu 1" would resolve as a break movie as
        // well; the kind is checked here, once the link has its value. No break movie at all is
        // accepted.
        FailIfRefused(disc.layerBreakMovie && !model_->Find<Movie>(disc.layerBreakMovie),
                      u"Disc 1 / \"breakMovie\" names no movie");
    }
    // The stream a name gives ("stream S.I"), of `type` unless that is 0.
    ObjectRef StreamRef(const char16_t* name, int32_t type) {
        auto found = streams_.find(Required(name));
        CheckAttribute(found == streams_.end(), name);
        CheckAttribute(type != 0 && model_->Find<Stream>(found->second)->type != type, name);
        return found->second;
    }
    ObjectRef OptionalStream(const char16_t* name) {
        // Only a missing attribute gives an empty ref. One that is present but empty reaches
        // Required and is refused.
        return Optional(name) ? StreamRef(name, 0) : ObjectRef{};
    }

    // Registers the program under the name links use for it. Names come from positions in the
    // file, not from an attribute: "chapter 2.3" is the third chapter of the second movie. Putting
    // the ref into the owner's list is left to the caller.
    template <class T> ObjectRef AddProgram(int32_t type, const std::u16string& name) {
        auto object = std::make_unique<T>();
        object->programType = type;
        const ObjectRef ref = model_->Add(std::move(object));
        programs_[name] = ref;
        return ref;
    }

    // ---- style sets and media ----

    void StyleSetElement() {
        ProjectModel& model = *model_;
        const std::u16string folder = Required(u"folder");
        // Tested before the folder is loaded, so a repeated folder costs no second load.
        for (ObjectRef ref : model.styleSets) {
            FailIfRefused(model.Find<StyleSet>(ref)->folder == folder, u"folder listed twice");
        }
        const size_t before = model.styleSets.size();
        Outside(folder, [&] { env_.loadStyleFolder(model, folder); });
        // One element must add exactly one set. The names below take their number from the size of
        // the list, and styleSets.back() has to be the set just loaded.
        FailIfRefused(model.styleSets.size() != before + 1, u"folder listed twice");
        const StyleSet& set = *model.Find<StyleSet>(model.styleSets.back());
        Children(u"Style", [&](size_t index) {
            // The saved names must match the loaded styles position by position, since references
            // go by position. The size test comes first and keeps index - 1 inside the list.
            const bool same = index <= set.styles.size() &&
                              model.Find<Style>(set.styles[index - 1])->definition.name == Required(u"name");
            FailIfRefused(!same, u"the style folder " + folder + u" has changed");
        });
        for (size_t i = 0; i < set.styles.size(); ++i) {
            // "style 1.2" is the second style of the first set. The size of the list already
            // counts this set, so it serves as its number.
            styles_[u"style " + Number(model.styleSets.size()) + u"." + Number(i + 1)] = set.styles[i];
        }
    }

    void SessionElement() {
        ProjectModel& model = *model_;
        const std::u16string path = Required(u"path");
        // The medium is imported afresh; the file supplies only its path, some settings and what
        // is needed to notice that it has changed.
        const ObjectRef sessionRef = Outside(path, [&] { return env_.importMedia(model, path); });
        if (!sessionRef) {
            Refuse(u"not a medium: " + path, AS_ERR_IMPORT_FAILED);
        }
        // The imported session must be the last in the list, because the stream names below use
        // the size of the list as the session number.
        CheckAttribute(model.sessions.empty() || model.sessions.back() != sessionRef, u"path");
        const Session& session = *model.Find<Session>(sessionRef);
        const std::u16string changed = u"the medium " + path + u" has changed";
        size_t count = 0;
        Children(u"Stream", [&](size_t index) {
            // Keeps the last index seen and stays 0 when there is no Stream element. A medium with
            // two streams and a file listing one ends with count 1 and is refused below.
            count = index;
            FailIfRefused(index > session.streams.size(), changed);
            Stream& stream = *model.Find<Stream>(session.streams[index - 1]);
            FailIfRefused(StreamTypeOf(Text(u"type")) != stream.type, changed);
            // The saved setting replaces the imported one and is allowed only on an audio stream;
            // without the attribute the imported setting stays. Video works the same way.
            if (Optional(u"audio")) {
                CheckAttribute(stream.type != kStreamAudio, u"audio");
                stream.audio = AudioSetting(u"audio");
            }
            if (Optional(u"video")) {
                CheckAttribute(stream.type != kStreamVideo, u"video");
                stream.video = VideoSetting(u"video");
            }
            Single(u"Metadata", [&] { stream.metadata = MetadataElement(); });
            streams_[u"stream " + Number(model.sessions.size()) + u"." + Number(index)] =
                session.streams[index - 1];
        });
        FailIfRefused(count != session.streams.size(), changed);
    }

    ObjectRef MetadataElement() {
        auto metadata = std::make_unique<Metadata>();
        Children(u"Value", [&](size_t) {
            const std::u16string wide = Required(u"name");
            std::string name;
            for (char16_t unit : wide) {
                // Names are kept as single bytes, one for each UTF-16 unit: U+00E9 becomes the
                // byte 0xE9, and a unit above 0xFF has no place and is refused.
                CheckAttribute(unit > 0xFF, u"name");
                name += static_cast<char>(unit);
            }
            // The position in this table becomes the MetaValue::Kind value, so its order must
            // match that enumeration. "string" is at position 3 and is cast to the kind with value
            // 3.
            static constexpr const char16_t* kKinds[] = {u"bool",      u"integer", u"float", u"string",
                                                         u"stringset", u"date",    u"time",  u"timedate"};
            const std::u16string kind = Required(u"kind");
            const auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                            [&](const char16_t* k) { return kind == k; });
            CheckAttribute(found == std::end(kKinds), u"kind");
            MetaValue value;
            value.kind = static_cast<MetaValue::Kind>(found - std::begin(kKinds));
            const std::u16string text = Text(u"value");
            int64_t integer = 0;
            size_t bytes = 0;
            switch (value.kind) {
            case MetaValue::Bool:
                CheckAttribute(text != u"0" && text != u"1", u"value");
                value.integer = text == u"1" ? 1 : 0;
                break;
            case MetaValue::Integer:
                CheckAttribute(!ParseSigned(text, integer), u"value");
                // Loses nothing, since ParseSigned accepts only numbers that fit 32 bits.
                value.integer = static_cast<int32_t>(integer);
                break;
            case MetaValue::Float:
                CheckAttribute(!ParseDouble(text, value.real), u"value");
                break;
            case MetaValue::String:
            case MetaValue::Stringset:
                // Both kinds take the text as it stands, and an empty or missing value is
                // accepted.
                value.text = text;
                break;
            case MetaValue::Date:
                bytes = sizeof(AS_Date);
                break;
            case MetaValue::Time:
                bytes = sizeof(AS_TimeOfDay);
                break;
            case MetaValue::TimeDate:
                bytes = sizeof(AS_DateTime);
                break;
            }
            // Only the date and time kinds set `bytes`. Their value is the raw content of the
            // structure as hex, twice sizeof digits long, so a change to the size of one of these
            // structures makes saved values unreadable.
            if (bytes != 0) {
                value.bytes.resize(bytes);
                Bytes(u"value", value.bytes.data(), bytes);
            }
            // A name that is already there is refused; emplace keeps the first value.
            FailIfRefused(!metadata->values.emplace(name, std::move(value)).second, u"name listed twice");
        });
        return model_->Add(std::move(metadata));
    }

    // ---- programs ----

    // What every program holds: its post link, colours, fades, tracks, remote and metadata.
    void ProgramElement(Program& program, ObjectRef ref) {
        Link(u"post", program.postLink);
        if (Optional(u"colors")) {
            // The hex text covers the memory of the whole colour array, so its length follows from
            // the size of the array.
            Bytes(u"colors", reinterpret_cast<uint8_t*>(program.colors.data()), sizeof program.colors);
        }
        program.fadeIn = Seconds(u"fadeIn");
        program.fadeOut = Seconds(u"fadeOut");
        Children(u"Track", [&](size_t) { TrackElement(program, ref); });
        Single(u"Remote", [&] {
            // A program gets a remote of its own only when the element is present; otherwise
            // program.remote stays as it was.
            program.remote = model_->Add(std::make_unique<Remote>());
            RemoteLinks(*model_->Find<Remote>(program.remote));
        });
        Single(u"Metadata", [&] { program.metadata = MetadataElement(); });
    }

    // Serves the project's remote and a program's own alike. Each key is an attribute named by
    // kRemoteKeyNames, which therefore needs an entry for every key below KeyCount; a key without
    // an attribute stays unlinked.
    void RemoteLinks(Remote& remote) {
        for (size_t key = 0; key < Remote::KeyCount; ++key) {
            Link(kRemoteKeyNames[key], remote.links[key]);
        }
    }

    void TrackElement(Program& program, ObjectRef programRef) {
        auto track = std::make_unique<Track>();
        track->program = programRef;
        track->type = TrackTypeOf(Text(u"type"));
        CheckAttribute(track->type == 0, u"type");
        track->languageCode = static_cast<uint16_t>(Unsigned(u"language", 0xFFFF, 0xFFFF));
        track->subtitleDisplayMode = static_cast<int32_t>(Unsigned(u"display", 4, 1));
        // Any mode other than 1 is reserved for subtitle tracks; 1 is also the value for a missing
        // attribute.
        CheckAttribute(track->subtitleDisplayMode < 1 ||
                           (track->subtitleDisplayMode != 1 && track->type != kTrackSubtitle),
                       u"display");
        // -1 marks a track whose length the file does not give; a length of 0 remains a real
        // value.
        track->duration = Seconds(u"length", -1.0);
        Children(u"Segment", [&](size_t) {
            const ObjectRef streamRef = StreamRef(u"source", 0);
            const Stream& stream = *model_->Find<Stream>(streamRef);
            // A video track takes video and still streams, an audio track only audio streams. For
            // a subtitle track both branches give false, so it cannot hold segments.
            const bool fits = track->type == kTrackVideo
                                  ? (stream.type == kStreamVideo || stream.type == kStreamStill)
                                  : track->type == kTrackAudio && stream.type == kStreamAudio;
            CheckAttribute(!fits, u"source");
            const double start = Seconds(u"start", std::nullopt), length = Seconds(u"length", std::nullopt);
            CheckAttribute(!(length > 0.0), u"length");
            // The segment must lie within the newly imported stream, give or take kTimeTolerance:
            // start 4 and length 6 need a medium of 10 seconds. A still has no such end and is
            // left out of the test.
            FailIfRefused(stream.type != kStreamStill && start + length > stream.duration + kTimeTolerance,
                          u"the medium " + stream.facts.path + u" has changed");
            track->segments.push_back(Segment{streamRef, start, length});
        });
        Children(u"Subtitle", [&](size_t) {
            FailIfRefused(track->type != kTrackSubtitle, u"not a subtitle track");
            // SubtitleElement reads no times, because it also serves slides, whose subtitles have
            // none. The track adds start and end here, and an end equal to the start is refused.
            Subtitle subtitle = SubtitleElement();
            subtitle.start = Seconds(u"start", std::nullopt);
            subtitle.end = Seconds(u"end", std::nullopt);
            CheckAttribute(!(subtitle.end > subtitle.start), u"end");
            track->subtitles.push_back(std::move(subtitle));
        });
        // The track joins the model only once it is complete, so a refused segment or subtitle
        // leaves no partial track on the program.
        program.tracks.push_back(model_->Add(std::move(track)));
    }

    Subtitle SubtitleElement() {
        Subtitle subtitle;
        subtitle.text = Text(u"text");
        subtitle.fontName = Text(u"font");
        AS_Layout& layout = subtitle.layout;
        const std::vector<int64_t> size = Numbers(u"size", 1), style = Numbers(u"style", 1),
                                   align = Numbers(u"align", 1);
        layout.fontSize = static_cast<int32_t>(size[0]);
        layout.fontStyle = static_cast<int32_t>(style[0]);
        layout.align = static_cast<int32_t>(align[0]);
        layout.rect = Rect(u"rect");
        uint8_t colours[6]{};
        // Three pairs of colour and contrast for background, body and outline: the first two hex
        // digits are the background colour, the next two its contrast. All six bytes must be
        // given.
        Bytes(u"colors", colours, sizeof colours);
        layout.backColor = colours[0];
        layout.backContrast = colours[1];
        layout.bodyColor = colours[2];
        layout.bodyContrast = colours[3];
        layout.outlineColor = colours[4];
        layout.outlineContrast = colours[5];
        subtitle.number = static_cast<uint32_t>(Unsigned(u"number", UINT32_MAX, 0));
        subtitle.flag = Flag(u"flag");
        return subtitle;
    }

    Motion MotionElement() {
        // Without a Motion element the default-built value is returned; with one, the duration is
        // compulsory.
        Motion motion;
        Single(u"Motion", [&] {
            motion = Motion{Seconds(u"duration", std::nullopt), Flag(u"first"), Flag(u"second")};
        });
        return motion;
    }

    Transition TransitionElement() {
        Transition transition;
        Single(u"Transition", [&] {
            transition.duration = Seconds(u"duration", std::nullopt);
            transition.group = static_cast<uint32_t>(Unsigned(u"group", 1, std::nullopt));
            const std::vector<std::u16string> names = TransitionsOf(env_.pluginTransitions, transition.group);
            const std::u16string name = Required(u"name");
            const auto found = std::find(names.begin(), names.end(), name);
            FailIfRefused(found == names.end(), u"the transition " + name + u" is not installed");
            // The file stores a name and the model an index into the installed transitions of the
            // group. With names a, b, c the text "b" gives 1. Looking it up at each load keeps a
            // project right when the installed list is ordered differently.
            transition.index = static_cast<uint32_t>(found - names.begin());
        });
        return transition;
    }

    void MovieElement(size_t index) {
        const ObjectRef ref = AddProgram<Movie>(kProgramMovie, u"movie " + Number(index));
        model_->movies.push_back(ref);
        Movie& movie = *model_->Find<Movie>(ref);
        ProgramElement(movie, ref);
        // Below any accepted time, so the first chapter may stand at 0. With chapters at 0, 5 and
        // 5 the third is refused, because it is not later than the second.
        double previous = -1.0;
        Children(u"Chapter", [&](size_t chapterIndex) {
            const ObjectRef chapterRef = AddProgram<Chapter>(
                kProgramChapter, u"chapter " + Number(index) + u"." + Number(chapterIndex));
            Chapter& chapter = *model_->Find<Chapter>(chapterRef);
            chapter.movie = ref;
            chapter.time = Seconds(u"time", std::nullopt);
            // In time order, one chapter per point in time.
            CheckAttribute(!(chapter.time > previous) || std::fabs(chapter.time - previous) < kTimeTolerance,
                           u"time");
            previous = chapter.time;
            movie.chapters.push_back(chapterRef);
            ProgramElement(chapter, chapterRef);
        });
        Children(u"SeamlessBreak", [&](size_t) {
            const size_t before = static_cast<size_t>(Unsigned(u"before", UINT32_MAX, std::nullopt));
            // The position counts from 1, so 0 is refused.
            CheckAttribute(before < 1, u"before");
            movie.seamlessBreaks.push_back(SeamlessBreak{before, Flag(u"flag")});
        });
        Single(u"Protection", [&] {
            // Protection is kept in the disc description under the movie's id, not on the movie.
            // operator[] makes the entry, so a movie without this element gets none.
            CopyProtection& protection = model_->ddp.protection[ref.id];
            protection.aps = static_cast<int32_t>(Unsigned(u"aps", 3, 0));
            protection.cgms = static_cast<int32_t>(Unsigned(u"cgms", 3, 0));
            CheckAttribute(protection.cgms == 1, u"cgms");
            protection.css = Flag(u"css");
        });
    }

    void MenuElement(size_t index) {
        const ObjectRef ref = AddProgram<Menu>(kProgramMenu, u"menu " + Number(index));
        model_->menus.push_back(ref);
        Menu& menu = *model_->Find<Menu>(ref);
        ProgramElement(menu, ref);
        menu.defaultSelect = static_cast<uint8_t>(Unsigned(u"default", kStyleMaxButtons, 1));
        CheckAttribute(menu.defaultSelect < 1, u"default");
        menu.background = OptionalStream(u"background");
        menu.backgroundOffset = Seconds(u"backgroundOffset");
        menu.backgroundOffsetFlag = Flag(u"backgroundFlag");
        menu.subpicture = OptionalStream(u"subpicture");
        menu.motion = MotionElement();
        Children(u"Button", [&](size_t number) {
            FailIfRefused(number > kStyleMaxButtons, u"too many buttons");
            auto button = std::make_unique<Button>();
            button->menu = ref;
            button->rect = Rect(u"rect");
            CheckAttribute(!ValidButtonRect(button->rect), u"rect");
            if (Optional(u"thumb")) {
                button->thumb = Rect(u"thumb");
                CheckAttribute(!ValidButtonRect(button->thumb), u"thumb");
            }
            // The four neighbours are given together or not at all. Each is range-checked before
            // the cast to uint8_t, and 0 is allowed.
            if (Optional(u"adjacent")) {
                const std::vector<int64_t> adjacent = Numbers(u"adjacent", 4);
                for (size_t i = 0; i < 4; ++i) {
                    CheckAttribute(adjacent[i] < 0 || adjacent[i] > kStyleMaxButtons, u"adjacent");
                    button->adjacent[i] = static_cast<uint8_t>(adjacent[i]);
                }
            }
            button->colorGroup = static_cast<uint8_t>(Unsigned(u"colorGroup", 3, 0));
            button->autoAction = Flag(u"auto");
            button->thumbOffset = Seconds(u"thumbOffset");
            button->thumbOffsetFlag = Flag(u"thumbFlag");
            // Moving the unique_ptr hands over ownership but leaves the button at its address, so
            // this reference stays good after Add. The link can then be registered on the button
            // the model owns.
            Button& made = *button;
            menu.buttons.push_back(model_->Add(std::move(button)));
            Link(u"link", made.link);
        });
        Children(u"Colorset", [&](size_t) {
            const int32_t type = static_cast<int32_t>(Unsigned(u"type", 7, std::nullopt));
            // Each type may appear once in a menu; count finds one that is already there.
            CheckAttribute(type < 1 || menu.colorsets.count(type) != 0, u"type");
            AS_Colorset set{};
            Bytes(u"colors", set.color, sizeof set.color);
            Bytes(u"contrasts", set.contrast, sizeof set.contrast);
            menu.colorsets[type] = set;
        });
    }

    void SlideshowElement(size_t index) {
        const ObjectRef ref = AddProgram<Slideshow>(kProgramSlideshow, u"slideshow " + Number(index));
        model_->slideshows.push_back(ref);
        Slideshow& show = *model_->Find<Slideshow>(ref);
        ProgramElement(show, ref);
        if (Optional(u"background")) {
            Bytes(u"background", show.background.value, 3);
        }
        show.duration = Seconds(u"length", -1.0);
        show.transition = TransitionElement();
        Children(u"Slide", [&](size_t slideIndex) {
            const ObjectRef slideRef =
                AddProgram<Slide>(kProgramSlide, u"slide " + Number(index) + u"." + Number(slideIndex));
            Slide& slide = *model_->Find<Slide>(slideRef);
            slide.slideshow = ref;
            // Slides take only stills, so a video stream is refused here although a video track
            // would accept it.
            slide.picture = StreamRef(u"source", kStreamStill);
            slide.duration = Seconds(u"duration", std::nullopt);
            slide.transition = TransitionElement();
            Single(u"Subtitle", [&] {
                slide.subtitle = SubtitleElement();
                // Set separately, because a subtitle with an empty text is still a subtitle.
                slide.hasSubtitle = true;
            });
            show.slides.push_back(slideRef);
            ProgramElement(slide, slideRef);
        });
    }

    void StyleMenuElement(size_t index) {
        const ObjectRef ref = AddProgram<StyleMenu>(kProgramStylemenu, u"stylemenu " + Number(index));
        model_->styleMenus.push_back(ref);
        StyleMenu& menu = *model_->Find<StyleMenu>(ref);
        // Finds only names that StyleSetElement registered, so the style is known to exist and
        // needs no pending link.
        auto style = styles_.find(Required(u"styleRef"));
        CheckAttribute(style == styles_.end(), u"styleRef");
        menu.style = style->second;
        menu.title = Text(u"title");
        ProgramElement(menu, ref);
        menu.background = OptionalStream(u"background");
        menu.backgroundOffset = Seconds(u"backgroundOffset");
        menu.backgroundOffsetFlag = Flag(u"backgroundFlag");
        menu.motion = MotionElement();
        size_t count = 0;
        // This pass only counts. Children ends back on the parent element, so the same elements
        // can be walked a second time.
        Children(u"Link", [&](size_t) { ++count; });
        menu.links.resize(count); // before the links are taken, so that they stay where they are
        Children(u"Link", [&](size_t number) {
            StyleLink& link = menu.links[number - 1];
            link.title = Text(u"title");
            const std::u16string navigation = Text(u"navigation");
            // A missing attribute means no navigation, and -1 marks an unknown word for the check
            // below. That works only while the AS_NAVIGATION_ values are not negative.
            link.navigation = navigation.empty()          ? AS_NAVIGATION_NONE
                              : navigation == u"top"      ? AS_NAVIGATION_TOP
                              : navigation == u"previous" ? AS_NAVIGATION_PREVIOUS
                              : navigation == u"next"     ? AS_NAVIGATION_NEXT
                                                          : -1;
            CheckAttribute(link.navigation < 0, u"navigation");
            link.pagebreak = Flag(u"pagebreak");
            link.offset = Seconds(u"offset");
            link.offsetFlag = Flag(u"offsetFlag");
            Link(u"target", link.target);
        });
    }

    void RomElement() {
        ProjectModel& model = *model_;
        RomEntry entry;
        entry.pathOnDisc = Required(u"path");
        const bool valid = [&] {
            try {
                // The path must already be in the form DiscPath gives back; one that it would
                // change is refused, not corrected. Its failure is caught here too, so the message
                // names the attribute.
                return DiscPath(entry.pathOnDisc, false) == entry.pathOnDisc;
            } catch (const AsFailure&) {
                return false;
            }
        }();
        CheckAttribute(!valid, u"path");
        for (const RomEntry& known : model.rom) {
            FailIfRefused(known.pathOnDisc == entry.pathOnDisc, u"path listed twice");
        }
        entry.source = Required(u"source");
        // The size is taken from the source file at load time, not from the project file, so it
        // follows changes to that file. A missing source stops the load with
        // AS_ERR_FILE_NOT_FOUND.
        if (!env_.romFileSize(entry.source, entry.sizeBytes)) {
            Refuse(u"no file " + entry.source, AS_ERR_FILE_NOT_FOUND);
        }
        model.rom.push_back(std::move(entry));
    }

    void DiscElement() {
        // Fields are filled one by one, because disc.protection already holds what the Movie
        // elements put there; assigning a new DiscDescription would lose it.
        DiscDescription& disc = model_->ddp;
        disc.encryption = Flag(u"encryption");
        disc.layerCount = static_cast<int32_t>(Unsigned(u"layers", 2, 1));
        CheckAttribute(disc.layerCount < 1, u"layers");
        disc.layer1Reverse = Flag(u"reverse");
        // Still unresolved here; ResolveLinks later checks that the target is a movie.
        Link(u"breakMovie", disc.layerBreakMovie);
        disc.layerBreakTime = Seconds(u"breakTime");
        disc.region = static_cast<uint8_t>(Unsigned(u"region", 0xFF, 0));
        disc.side = static_cast<int32_t>(Unsigned(u"side", 2, 1));
        disc.sideCount = static_cast<int32_t>(Unsigned(u"sides", 2, 1));
        CheckAttribute(disc.side < 1 || disc.sideCount < 1, u"side");
    }

    // A link waiting for its target: the address in the model to fill, the name to look up, such
    // as "chapter 1.2", and the complete message for when no program has that name.
    struct PendingLink {
        ObjectRef* field;
        std::u16string target;
        std::u16string place;
    };

    LXmlFileReader& r_;
    const std::u16string& path_;
    const ProjectFileEnvironment& env_;
    std::unique_ptr<ProjectModel> model_;
    // The path of elements now being read, outermost first; Children pushes and pops it, and
    // Detail and Link turn it into text.
    std::vector<std::u16string> where_;
    std::map<std::u16string, ObjectRef> programs_, streams_, styles_;
    std::vector<PendingLink> pending_;
};

} // namespace

// Returns a complete model or fails with a detail that starts with the path. A missing file and a
// folder both count as not found.
std::unique_ptr<ProjectModel> ReadProjectFile(const std::u16string& path,
                                              const ProjectFileEnvironment& environment) {
    Os::FileInfo info;
    if (Os::GetFileInfo(path, info) != 0 || info.isFolder) {
        Engine::Get().pendingErrorDetail = path;
        Fail(AS_ERR_FILE_NOT_FOUND);
    }
    // Checked before the file is opened, so an oversized file is never handed to the XML reader.
    if (info.sizeBytes > kMaxProjectFileBytes) {
        Engine::Get().pendingErrorDetail = path + u": larger than a project file can be";
        Fail(AS_ERR_PROJECT_FILE);
    }
    LXmlFileReader reader;
    try {
        reader.Open(LString(path));
    } catch (const FileReadErrorException&) {
        Engine::Get().pendingErrorDetail = path + u": not well-formed";
        Fail(AS_ERR_PROJECT_FILE);
    } catch (const std::exception&) {
        Engine::Get().pendingErrorDetail = path;
        Fail(AS_ERR_FILE_NOT_FOUND);
    }
    // Runs outside the try, so the codes and details chosen by the Reader reach the caller as they
    // are.
    return Reader(reader, path, environment).Read();
}

} // namespace Velmora::AsEngine
