// Manifest: movies, slide shows, style menus, links and DVD-ROM entries as XML; and the saved project,
// which is the manifest with everything else the project holds.
#include "Manifest.h"

#include "Engine.h"

#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"
#include "os/Text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Velmora::AsEngine {
namespace {

// Takes the full 64-bit value because the format needs exactly that width; callers with enum or
// signed fields cast them to uint64_t before the call.
LString Number(uint64_t value) {
    LString text;
    text.Format(u"%I64u", value);
    return text;
}

// The signed counterpart of Number, for values that may be below zero: -5 gives "-5", where Number
// would print a huge positive value.
LString Signed(int64_t value) {
    LString text;
    text.Format(u"%I64d", value);
    return text;
}

// The shortest text that reads back as the same double.
LString Exact(double value) {
    // The shortest form of a double that reads back exactly needs at most 24 characters, so 64
    // leave ample room and the result code needs no check. to_chars ignores the locale, so the
    // decimal separator is a point everywhere.
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the text must end at result.ptr. The characters are
    // plain ASCII and widen one to one.
    return LString(std::u16string(buffer, result.ptr));
}

// Two lower-case digits per byte, high half first, with no separators: the bytes 1F 03 give
// "1f03". A count of zero gives empty text.
LString Hex(const uint8_t* bytes, size_t count) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text;
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return LString(text);
}

// Joins with commas and no spaces; the comma is added only once there is text before it, so {1,
// -2, 3} gives "1,-2,3" and an empty list gives "".
LString Numbers(std::initializer_list<int64_t> values) {
    std::u16string text;
    for (int64_t value : values) {
        text += (text.empty() ? u"" : u",") + Signed(value).Text();
    }
    return LString(text);
}

// The order in the text is top, left, bottom, right. A rectangle with left 10, top 20, right 110
// and bottom 60 is written "20,10,60,110", so whatever reads it must take the numbers in that
// order.
LString RectText(const AS_Rect& r) {
    return Numbers({r.top, r.left, r.bottom, r.right});
}

// Positions count from 1. A ref that is not in the list gives the list's size plus 1, not 0: in a
// list of three, a missing ref yields 4.
size_t IndexIn(const std::vector<ObjectRef>& list, ObjectRef ref) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), ref) - list.begin()) + 1;
}

// "movie 2", "chapter 2.1", "slideshow 1", "slide 1.3", "stylemenu 1", "menu 1", "null", or "" for none.
std::u16string ProgramName(const ProjectModel& model, ObjectRef ref) {
    // A ref that finds nothing gives a null object, on which every cast below fails, so the name
    // stays empty. The names are positions in the model's lists, not lasting identities: removing
    // the first movie turns "movie 2" into "movie 1", so names hold only within one written
    // document.
    const Object* object = model.FindObject(ref);
    LString name;
    if (dynamic_cast<const Movie*>(object)) {
        name.Format(u"movie %u", static_cast<unsigned>(IndexIn(model.movies, ref)));
    } else if (const Chapter* chapter = dynamic_cast<const Chapter*>(object)) {
        // A chapter's position is counted within its own movie, so the movie has to be looked up
        // first. If it cannot be found, the second number is 0, which no real chapter gets because
        // positions start at 1.
        const Movie* movie = model.Find<Movie>(chapter->movie);
        name.Format(u"chapter %u.%u", static_cast<unsigned>(IndexIn(model.movies, chapter->movie)),
                    static_cast<unsigned>(movie ? IndexIn(movie->chapters, ref) : 0));
    } else if (dynamic_cast<const Slideshow*>(object)) {
        name.Format(u"slideshow %u", static_cast<unsigned>(IndexIn(model.slideshows, ref)));
    } else if (const Slide* slide = dynamic_cast<const Slide*>(object)) {
        const Slideshow* show = model.Find<Slideshow>(slide->slideshow);
        name.Format(u"slide %u.%u", static_cast<unsigned>(IndexIn(model.slideshows, slide->slideshow)),
                    static_cast<unsigned>(show ? IndexIn(show->slides, ref) : 0));
    } else if (dynamic_cast<const StyleMenu*>(object)) {
        name.Format(u"stylemenu %u", static_cast<unsigned>(IndexIn(model.styleMenus, ref)));
    } else if (dynamic_cast<const Menu*>(object)) {
        name.Format(u"menu %u", static_cast<unsigned>(IndexIn(model.menus, ref)));
    } else if (dynamic_cast<const NullProgram*>(object)) {
        name.SetString(u"null");
    }
    return name.Text();
}

// "stream 2.1": the first stream of the second imported session; "" for none.
std::u16string StreamName(const ProjectModel& model, ObjectRef ref) {
    const Stream* stream = model.Find<Stream>(ref);
    // One null check covers both failures: a ref that is no stream, and a stream whose session is
    // gone.
    const Session* session = stream ? model.Find<Session>(stream->session) : nullptr;
    if (session == nullptr) {
        return {};
    }
    LString name;
    name.Format(u"stream %u.%u", static_cast<unsigned>(IndexIn(model.sessions, stream->session)),
                static_cast<unsigned>(IndexIn(session->streams, ref)));
    return name.Text();
}

// "style 1.2": the second style of the first style set; "" for none.
std::u16string StyleName(const ProjectModel& model, ObjectRef ref) {
    const Style* style = model.Find<Style>(ref);
    // Works as StreamName does, with the style set in the place of the session: an unknown style
    // or a missing set gives "".
    const StyleSet* set = style ? model.Find<StyleSet>(style->set) : nullptr;
    if (set == nullptr) {
        return {};
    }
    LString name;
    name.Format(u"style %u.%u", static_cast<unsigned>(IndexIn(model.styleSets, style->set)),
                static_cast<unsigned>(IndexIn(set->styles, ref)));
    return name.Text();
}

const char16_t* TrackTypeName(int32_t type) {
    // Any type that is neither video nor audio is named "subtitle".
    return type == kTrackVideo ? u"video" : type == kTrackAudio ? u"audio" : u"subtitle";
}

// Any type that is neither video nor audio is named "still".
const char16_t* StreamTypeName(int32_t type) {
    return type == kStreamVideo ? u"video" : type == kStreamAudio ? u"audio" : u"still";
}

const char16_t* MetaKindName(MetaValue::Kind kind) {
    // The table is indexed directly by the enumerator with no range check, so its order must stay
    // that of MetaValue::Kind, and a new kind needs its entry here.
    static constexpr const char16_t* kNames[] = {u"bool",      u"integer", u"float", u"string",
                                                 u"stringset", u"date",    u"time",  u"timedate"};
    return kNames[kind];
}

// Writes the manifest of a build, or (with `plugins`, the host's transitions) the saved project: the
// manifest's elements and attributes, every time exact, and all that opening the project needs.
class DocumentWriter {
public:
    // The plugins pointer doubles as the mode switch: null selects the build manifest, anything
    // else the saved project. The writer keeps references to the XML writer and the model and the
    // bare pointer, so all three must outlive it.
    DocumentWriter(LXmlFileWriter& w, const ProjectModel& model, const std::vector<std::u16string>* plugins)
        : w_(w), model_(model), plugins_(plugins) {}

    // Both modes go through the same walk, and Full() adds to it, so a change to a shared element
    // shows up in both documents. Style sets and sessions come before the programs that refer to
    // them by position. Program names can still point ahead, for example when a movie's post link
    // names a slide show written further down. The volume name goes into the manifest only.
    void Write(const std::u16string& volumeName) {
        if (Full()) {
            w_.WriteStartElement(kProjectFileRoot);
            w_.WriteAttributeString(u"format", Number(kProjectFileFormat));
        } else {
            w_.WriteStartElement(u"AuthoringManifest");
            w_.WriteAttributeString(u"volume", LString(volumeName));
        }
        // Only the value 2 is written as PAL; every other value becomes NTSC.
        w_.WriteAttributeString(u"tv", model_.tv == 2 ? u"PAL" : u"NTSC");
        w_.WriteAttributeString(u"type", Number(static_cast<uint64_t>(model_.kind)));
        if (Full()) {
            Attribute(u"work", model_.workFolder);
            // The value 0xFFFF is expressed by leaving the attribute out, as it is for a track's
            // language.
            if (model_.languageCode != 0xFFFF) {
                w_.WriteAttributeString(u"language", Number(model_.languageCode));
            }
            StyleSets();
            Sessions();
        }
        Movies();
        if (Full()) {
            Menus();
        }
        Slideshows();
        StyleMenus();
        if (Full()) {
            // The null program carries no name attribute, since its name is always "null" and
            // there is just one in the model. Its attributes, tracks and links are kept like those
            // of other programs.
            w_.WriteStartElement(u"NullProgram");
            ProgramDetail(model_.nullProgram);
            w_.WriteEndElement();
        }
        // A first play that is unset or refers to an object that no longer exists falls back to
        // the null program, so the target then reads "null" instead of being empty.
        const ObjectRef first = model_.FindObject(model_.firstPlay) ? model_.firstPlay : model_.nullProgram;
        w_.WriteStartElement(u"FirstPlay");
        w_.WriteAttributeString(u"target", LString(ProgramName(model_, first)));
        w_.WriteEndElement();
        for (const RomEntry& entry : model_.rom) {
            w_.WriteStartElement(u"Rom");
            w_.WriteAttributeString(u"path", LString(entry.pathOnDisc));
            w_.WriteAttributeString(u"size", Number(entry.sizeBytes));
            if (Full()) {
                // The manifest tells only what lies on the disc, its path and size. Where the file
                // came from is kept in the saved project alone.
                w_.WriteAttributeString(u"source", LString(entry.source));
            }
            w_.WriteEndElement();
        }
        if (Full()) {
            ProjectSettings();
        }
        w_.WriteEndElement();
    }

private:
    bool Full() const { return plugins_ != nullptr; }

    // The manifest rounds to milliseconds and the saved project keeps the exact value: 1.23456 is
    // "1.235" in the first and "1.23456" in the second. Times that must survive saving and opening
    // therefore use this or Exact, never a fixed number of decimals.
    LString Seconds(double value) const {
        if (Full()) {
            return Exact(value);
        }
        LString text;
        text.Format(u"%.3f", value);
        return text;
    }

    // An empty value writes no attribute at all. Unset links, whose names are "", disappear from
    // the document this way without a check at each call.
    void Attribute(const char16_t* name, const std::u16string& value) {
        if (!value.empty()) {
            w_.WriteAttributeString(name, LString(value));
        }
    }
    // False is expressed by absence, so "0" is never written here.
    void Flag(const char16_t* name, bool value) {
        if (value) {
            w_.WriteAttributeString(name, u"1");
        }
    }
    // Zero is left out, and any other value, negative ones included, is written exactly whatever
    // the mode.
    void Time(const char16_t* name, double value) {
        if (value != 0.0) {
            w_.WriteAttributeString(name, Exact(value));
        }
    }

    // ---- what only the saved project holds ----

    void StyleSets() {
        // The lookups here are used unchecked, so every ref in the model's style set list and in
        // each set's style list must resolve. Of each style only the name is written, under the
        // folder of its set.
        for (ObjectRef ref : model_.styleSets) {
            const StyleSet* set = model_.Find<StyleSet>(ref);
            w_.WriteStartElement(u"StyleSet");
            w_.WriteAttributeString(u"folder", LString(set->folder));
            for (ObjectRef styleRef : set->styles) {
                w_.WriteStartElement(u"Style");
                w_.WriteAttributeString(u"name", LString(model_.Find<Style>(styleRef)->definition.name));
                w_.WriteEndElement();
            }
            w_.WriteEndElement();
        }
    }

    void Sessions() {
        for (ObjectRef ref : model_.sessions) {
            const Session* session = model_.Find<Session>(ref);
            w_.WriteStartElement(u"Session");
            w_.WriteAttributeString(u"path", LString(session->path));
            // Streams are written in list order, which is what the numbers in names such as
            // "stream 2.1" count. Skipping or reordering one here would make the segments,
            // backgrounds and slides that name it point to another stream.
            for (ObjectRef streamRef : session->streams) {
                const Stream* stream = model_.Find<Stream>(streamRef);
                w_.WriteStartElement(u"Stream");
                w_.WriteAttributeString(u"type", StreamTypeName(stream->type));
                // Only what was set after the import: the import gives the rest again.
                const AS_Audio audio = InitialAudio(stream->facts);
                // The comparison is against what the import would give for the same facts. A
                // change to the sample rate alone still writes all four numbers, so the attribute
                // is complete whenever it is present.
                if (std::memcmp(&audio, &stream->audio, sizeof audio) != 0) {
                    const AS_Audio& a = stream->audio;
                    w_.WriteAttributeString(u"audio",
                                            Numbers({a.format, a.channels, a.bitrate, a.sampleRate}));
                }
                const AS_Video video = InitialVideo(stream->facts);
                if (video.value != stream->video.value || video.quality != stream->video.quality) {
                    w_.WriteAttributeString(u"video", Numbers({stream->video.value, stream->video.quality}));
                }
                MetadataElement(stream->metadata);
                w_.WriteEndElement();
            }
            w_.WriteEndElement();
        }
    }

    void MetadataElement(ObjectRef ref) {
        // No metadata object means no element, while an object without values still gives an empty
        // Metadata element, so the two cases stay apart.
        const Metadata* metadata = model_.Find<Metadata>(ref);
        if (metadata == nullptr) {
            return;
        }
        w_.WriteStartElement(u"Metadata");
        for (const auto& [name, value] : metadata->values) {
            w_.WriteStartElement(u"Value");
            // A name is bytes: each one character.
            w_.WriteAttributeString(u"name", LString(std::u16string(name.begin(), name.end())));
            w_.WriteAttributeString(u"kind", MetaKindName(value.kind));
            // The kind decides which field of the value is meaningful. A Bool is held in the
            // integer field and so is written as a number, not as a word. The date and time kinds
            // fall to the default and are written as the hex of their raw bytes.
            switch (value.kind) {
            case MetaValue::Bool:
            case MetaValue::Integer:
                w_.WriteAttributeString(u"value", Signed(value.integer));
                break;
            case MetaValue::Float:
                w_.WriteAttributeString(u"value", Exact(value.real));
                break;
            case MetaValue::String:
            case MetaValue::Stringset:
                w_.WriteAttributeString(u"value", LString(value.text));
                break;
            default:
                w_.WriteAttributeString(u"value", Hex(value.bytes.data(), value.bytes.size()));
                break;
            }
            w_.WriteEndElement();
        }
        w_.WriteEndElement();
    }

    void RemoteElement(ObjectRef ref) {
        const Remote* remote = model_.Find<Remote>(ref);
        if (remote == nullptr) {
            return;
        }
        w_.WriteStartElement(u"Remote");
        // Keys without a link are left out, but the Remote element itself is written even when it
        // has no links, which keeps an empty remote distinct from none.
        for (size_t key = 0; key < Remote::KeyCount; ++key) {
            Attribute(kRemoteKeyNames[key], ProgramName(model_, remote->links[key]));
        }
        w_.WriteEndElement();
    }

    // What every program holds besides what its kind adds: attributes first, then children.
    void ProgramAttributes(const Program& program) {
        // Must run while the program's start tag is still open, before any track or other child is
        // written, because XML attributes belong to the start tag. ProgramChildren is the matching
        // second half and comes after the attributes.
        Attribute(u"post", ProgramName(model_, program.postLink));
        const bool coloured =
            std::any_of(program.colors.begin(), program.colors.end(), [](const AS_Color& c) {
                return c.value[0] != 0 || c.value[1] != 0 || c.value[2] != 0;
            });
        // One nonzero component anywhere writes the whole table, zero entries included, so that
        // each colour's place in the hex text still tells its index. A table that is all zero
        // writes nothing.
        if (coloured) {
            w_.WriteAttributeString(u"colors", Hex(reinterpret_cast<const uint8_t*>(program.colors.data()),
                                                   sizeof program.colors));
        }
        Time(u"fadeIn", program.fadeIn);
        Time(u"fadeOut", program.fadeOut);
    }
    void ProgramChildren(const Program& program) {
        RemoteElement(program.remote);
        MetadataElement(program.metadata);
    }
    // Attributes, tracks and children of a program written nowhere else.
    void ProgramDetail(ObjectRef ref) {
        // Serves chapters and the null program. The ref is dereferenced unchecked and must be a
        // program of the model. The caller has to start the element and write its own attributes
        // before this call, since tracks and children follow here.
        const Program& program = *model_.Find<Program>(ref);
        ProgramAttributes(program);
        Tracks(program);
        ProgramChildren(program);
    }

    void MotionElement(const Motion& motion) {
        // Only a motion with nothing set is left out. Zero duration with the first flag set is
        // still written, as duration "0" and first "1".
        if (motion.duration == 0.0 && !motion.first && !motion.second) {
            return;
        }
        w_.WriteStartElement(u"Motion");
        w_.WriteAttributeString(u"duration", Exact(motion.duration));
        Flag(u"first", motion.first);
        Flag(u"second", motion.second);
        w_.WriteEndElement();
    }

    void TransitionElement(const Transition& transition) {
        // A default-constructed Transition defines what counts as unset, so a change to the
        // defaults in the struct also changes what is left out here.
        const Transition none;
        if (transition.duration == none.duration && transition.group == none.group &&
            transition.index == none.index) {
            return;
        }
        w_.WriteStartElement(u"Transition");
        w_.WriteAttributeString(u"duration", Exact(transition.duration));
        w_.WriteAttributeString(u"group", Number(transition.group));
        // By name: the host's plug-ins may come in another order when the project is opened.
        const std::vector<std::u16string> names = TransitionsOf(*plugins_, transition.group);
        // An index past the end of its group's names has no name to store, so the element then
        // carries just the duration and the group.
        if (transition.index < names.size()) {
            w_.WriteAttributeString(u"name", LString(names[transition.index]));
        }
        w_.WriteEndElement();
    }

    // Subtitles on a track have a start and an end. The single subtitle of a slide has neither
    // written, so its caller passes false.
    void SubtitleElement(const Subtitle& subtitle, bool timed) {
        const AS_Layout& layout = subtitle.layout;
        w_.WriteStartElement(u"Subtitle");
        if (timed) {
            w_.WriteAttributeString(u"start", Exact(subtitle.start));
            w_.WriteAttributeString(u"end", Exact(subtitle.end));
        }
        w_.WriteAttributeString(u"text", LString(subtitle.text));
        Attribute(u"font", subtitle.fontName);
        w_.WriteAttributeString(u"size", Signed(layout.fontSize));
        w_.WriteAttributeString(u"style", Signed(layout.fontStyle));
        w_.WriteAttributeString(u"rect", RectText(layout.rect));
        w_.WriteAttributeString(u"align", Signed(layout.align));
        // The order is background, body, outline, each as colour then contrast: six bytes, twelve
        // hex digits. With backColor 1 and backContrast 15 the text begins "010f".
        const uint8_t colours[] = {layout.backColor,    layout.backContrast, layout.bodyColor,
                                   layout.bodyContrast, layout.outlineColor, layout.outlineContrast};
        w_.WriteAttributeString(u"colors", Hex(colours, sizeof colours));
        if (subtitle.number != 0) {
            w_.WriteAttributeString(u"number", Number(subtitle.number));
        }
        Flag(u"flag", subtitle.flag);
        w_.WriteEndElement();
    }

    // Writes attributes only, so it must be called before the first child element. Menus and style
    // menus share it and so use the same three attribute names.
    void Background(ObjectRef stream, double offset, bool flag) {
        Attribute(u"background", StreamName(model_, stream));
        Time(u"backgroundOffset", offset);
        Flag(u"backgroundFlag", flag);
    }

    void Menus() {
        for (ObjectRef ref : model_.menus) {
            const Menu* menu = model_.Find<Menu>(ref);
            w_.WriteStartElement(u"Menu");
            w_.WriteAttributeString(u"name", LString(ProgramName(model_, ref)));
            ProgramAttributes(*menu);
            // The value 1 is the default and is left out; 0 is written, because it differs from 1.
            if (menu->defaultSelect != 1) {
                w_.WriteAttributeString(u"default", Number(menu->defaultSelect));
            }
            Background(menu->background, menu->backgroundOffset, menu->backgroundOffsetFlag);
            Attribute(u"subpicture", StreamName(model_, menu->subpicture));
            Tracks(*menu);
            MotionElement(menu->motion);
            for (ObjectRef buttonRef : menu->buttons) {
                const Button* button = model_.Find<Button>(buttonRef);
                w_.WriteStartElement(u"Button");
                w_.WriteAttributeString(u"rect", RectText(button->rect));
                // A thumb rectangle is left out only when all four edges are zero; a thumb that
                // merely starts at 0,0 is kept.
                if (button->thumb.left != 0 || button->thumb.top != 0 || button->thumb.right != 0 ||
                    button->thumb.bottom != 0) {
                    w_.WriteAttributeString(u"thumb", RectText(button->thumb));
                }
                Attribute(u"link", ProgramName(model_, button->link));
                const auto& a = button->adjacent;
                // One neighbour set is enough to write all four, so the places keep their meaning:
                // {0, 2, 0, 1} gives "0,2,0,1".
                if (a[0] != 0 || a[1] != 0 || a[2] != 0 || a[3] != 0) {
                    w_.WriteAttributeString(u"adjacent", Numbers({a[0], a[1], a[2], a[3]}));
                }
                if (button->colorGroup != 0) {
                    w_.WriteAttributeString(u"colorGroup", Number(button->colorGroup));
                }
                Flag(u"auto", button->autoAction);
                Time(u"thumbOffset", button->thumbOffset);
                Flag(u"thumbFlag", button->thumbOffsetFlag);
                w_.WriteEndElement();
            }
            for (const auto& [type, set] : menu->colorsets) {
                w_.WriteStartElement(u"Colorset");
                w_.WriteAttributeString(u"type", Number(static_cast<uint64_t>(type)));
                w_.WriteAttributeString(u"colors", Hex(set.color, sizeof set.color));
                w_.WriteAttributeString(u"contrasts", Hex(set.contrast, sizeof set.contrast));
                w_.WriteEndElement();
            }
            ProgramChildren(*menu);
            w_.WriteEndElement();
        }
    }

    void ProjectSettings() {
        RemoteElement(model_.remote);
        for (const auto& [number, a] : model_.audio) {
            w_.WriteStartElement(u"Audio");
            w_.WriteAttributeString(u"number", Number(number));
            w_.WriteAttributeString(u"value", Numbers({a.format, a.channels, a.bitrate, a.sampleRate}));
            w_.WriteEndElement();
        }
        for (const auto& [which, v] : model_.video) {
            w_.WriteStartElement(u"Video");
            w_.WriteAttributeString(u"number", Number(which));
            w_.WriteAttributeString(u"value", Numbers({v.value, v.quality}));
            w_.WriteEndElement();
        }
        // A jacket picture that is unset, or whose stream or session is gone, gives an empty name
        // and so no element.
        if (const std::u16string jacket = StreamName(model_, model_.jacketPicture); !jacket.empty()) {
            w_.WriteStartElement(u"Jacket");
            w_.WriteAttributeString(u"source", LString(jacket));
            w_.WriteEndElement();
        }
        const DiscDescription& d = model_.ddp;
        w_.WriteStartElement(u"Disc");
        Flag(u"encryption", d.encryption);
        w_.WriteAttributeString(u"layers", Number(static_cast<uint64_t>(d.layerCount)));
        Flag(u"reverse", d.layer1Reverse);
        // The break time is written only beside a movie it can belong to. Without a resolvable
        // movie both attributes are left out, whatever time the model holds.
        if (const std::u16string movie = ProgramName(model_, d.layerBreakMovie); !movie.empty()) {
            w_.WriteAttributeString(u"breakMovie", LString(movie));
            w_.WriteAttributeString(u"breakTime", Exact(d.layerBreakTime));
        }
        w_.WriteAttributeString(u"region", Number(d.region));
        w_.WriteAttributeString(u"side", Number(static_cast<uint64_t>(d.side)));
        w_.WriteAttributeString(u"sides", Number(static_cast<uint64_t>(d.sideCount)));
        w_.WriteEndElement();
    }

    // ---- the manifest's elements ----

    void Tracks(const Program& program) {
        for (ObjectRef ref : program.tracks) {
            const Track* track = model_.Find<Track>(ref);
            // A track ref that finds nothing is passed over without an element, so the tracks that
            // follow move up one place in the document.
            if (!track) {
                continue;
            }
            w_.WriteStartElement(u"Track");
            w_.WriteAttributeString(u"type", TrackTypeName(track->type));
            if (Full()) {
                if (track->languageCode != 0xFFFF) {
                    w_.WriteAttributeString(u"language", Number(track->languageCode));
                }
                if (track->subtitleDisplayMode != 1) {
                    w_.WriteAttributeString(u"display",
                                            Number(static_cast<uint64_t>(track->subtitleDisplayMode)));
                }
                // A negative duration stands for no length of its own and is left out. Zero is a
                // real value here and is written, unlike in Time.
                if (track->duration >= 0.0) {
                    w_.WriteAttributeString(u"length", Exact(track->duration));
                }
            }
            for (const Segment& segment : track->segments) {
                const Stream* stream = model_.Find<Stream>(segment.stream);
                w_.WriteStartElement(u"Segment");
                // A segment whose stream cannot be found keeps its element with an empty file, so
                // the segments after it keep their positions, which seamless breaks count by.
                w_.WriteAttributeString(u"file", stream ? LString(stream->facts.path) : LString());
                w_.WriteAttributeString(u"start", Seconds(segment.start));
                w_.WriteAttributeString(u"length", Seconds(segment.length));
                if (Full()) {
                    // The path alone does not tell which stream of which session was meant. The
                    // saved project therefore adds the stream's position, as in "stream 2.1".
                    w_.WriteAttributeString(u"source", LString(StreamName(model_, segment.stream)));
                }
                w_.WriteEndElement();
            }
            if (Full()) {
                for (const Subtitle& subtitle : track->subtitles) {
                    SubtitleElement(subtitle, true);
                }
            }
            w_.WriteEndElement();
        }
    }

    void Movies() {
        for (ObjectRef ref : model_.movies) {
            const Movie* movie = model_.Find<Movie>(ref);
            w_.WriteStartElement(u"Movie");
            w_.WriteAttributeString(u"name", LString(ProgramName(model_, ref)));
            // This is calculated from the model when writing, not a stored setting.
            w_.WriteAttributeString(u"duration", Seconds(MovieDuration(model_, *movie)));
            if (Full()) {
                ProgramAttributes(*movie);
            } else if (model_.Find<Program>(movie->postLink)) {
                w_.WriteAttributeString(u"post", LString(ProgramName(model_, movie->postLink)));
            }
            Tracks(*movie);
            for (ObjectRef chapterRef : movie->chapters) {
                const Chapter* chapter = model_.Find<Chapter>(chapterRef);
                w_.WriteStartElement(u"Chapter");
                w_.WriteAttributeString(u"time", Seconds(chapter->time));
                if (Full()) {
                    ProgramDetail(chapterRef);
                }
                w_.WriteEndElement();
            }
            for (const SeamlessBreak& seamless : movie->seamlessBreaks) {
                w_.WriteStartElement(u"SeamlessBreak");
                w_.WriteAttributeString(u"before", Number(seamless.beforeSegment));
                // Written as "1" or "0" in both modes, not through Flag, so a break with a false
                // flag states it openly.
                w_.WriteAttributeString(u"flag", seamless.flag ? u"1" : u"0");
                w_.WriteEndElement();
            }
            if (Full()) {
                // The model keeps protection in a separate map keyed by the movie's id. Ids are
                // not written to the document, so the entry is placed inside its movie's element,
                // which ties the two together.
                if (auto found = model_.ddp.protection.find(ref.id); found != model_.ddp.protection.end()) {
                    w_.WriteStartElement(u"Protection");
                    w_.WriteAttributeString(u"aps", Number(static_cast<uint64_t>(found->second.aps)));
                    w_.WriteAttributeString(u"cgms", Number(static_cast<uint64_t>(found->second.cgms)));
                    Flag(u"css", found->second.css);
                    w_.WriteEndElement();
                }
                ProgramChildren(*movie);
            }
            w_.WriteEndElement();
        }
    }

    void Slideshows() {
        for (ObjectRef ref : model_.slideshows) {
            const Slideshow* show = model_.Find<Slideshow>(ref);
            w_.WriteStartElement(u"Slideshow");
            w_.WriteAttributeString(u"name", LString(ProgramName(model_, ref)));
            w_.WriteAttributeString(u"duration", Seconds(SlideshowDuration(model_, *show)));
            if (Full()) {
                ProgramAttributes(*show);
                if (show->background.value[0] != 0 || show->background.value[1] != 0 ||
                    show->background.value[2] != 0) {
                    w_.WriteAttributeString(u"background", Hex(show->background.value, 3));
                }
                // Distinct from the duration above, which is calculated: this is the show's own
                // stored length, left out while it is negative.
                if (show->duration >= 0.0) {
                    w_.WriteAttributeString(u"length", Exact(show->duration));
                }
                // Starts a child element, so it has to come after the last attribute of the show.
                TransitionElement(show->transition);
            }
            Tracks(*show);
            for (ObjectRef slideRef : show->slides) {
                const Slide* slide = model_.Find<Slide>(slideRef);
                const Stream* picture = model_.Find<Stream>(slide->picture);
                w_.WriteStartElement(u"Slide");
                w_.WriteAttributeString(u"picture", picture ? LString(picture->facts.path) : LString());
                w_.WriteAttributeString(u"duration", Seconds(slide->duration));
                if (Full()) {
                    w_.WriteAttributeString(u"source", LString(StreamName(model_, slide->picture)));
                    ProgramAttributes(*slide);
                    TransitionElement(slide->transition);
                    if (slide->hasSubtitle) {
                        SubtitleElement(slide->subtitle, false);
                    }
                    // A slide's own tracks go into the saved project only, while the show's tracks
                    // are in both documents.
                    Tracks(*slide);
                    ProgramChildren(*slide);
                }
                w_.WriteEndElement();
            }
            if (Full()) {
                ProgramChildren(*show);
            }
            w_.WriteEndElement();
        }
    }

    void StyleMenus() {
        for (ObjectRef ref : model_.styleMenus) {
            const StyleMenu* menu = model_.Find<StyleMenu>(ref);
            const Style* style = model_.Find<Style>(menu->style);
            w_.WriteStartElement(u"StyleMenu");
            w_.WriteAttributeString(u"name", LString(ProgramName(model_, ref)));
            w_.WriteAttributeString(u"style", style ? LString(style->definition.name) : LString());
            w_.WriteAttributeString(u"title", LString(menu->title));
            if (Full()) {
                // Two style sets may hold styles of the same name, so the saved project adds the
                // position, as in "style 1.2", beside the plain name.
                Attribute(u"styleRef", StyleName(model_, menu->style));
                ProgramAttributes(*menu);
                Background(menu->background, menu->backgroundOffset, menu->backgroundOffsetFlag);
                MotionElement(menu->motion);
            }
            // The loop below reads pages[i] for each link without a check, so StyleMenuPages must
            // return at least one page number per link, in link order.
            const std::vector<uint32_t> pages = StyleMenuPages(model_, *menu);
            for (size_t i = 0; i < menu->links.size(); ++i) {
                const StyleLink& link = menu->links[i];
                w_.WriteStartElement(u"Link");
                // Buttons count from 1 across the whole menu and do not restart on a new page: the
                // link at index 0 is button 1.
                w_.WriteAttributeString(u"button", Number(i + 1));
                w_.WriteAttributeString(u"page", Number(pages[i]));
                w_.WriteAttributeString(u"target", LString(ProgramName(model_, link.target)));
                w_.WriteAttributeString(u"title", LString(link.title));
                // A null name means there is nothing to state for this link, and the attribute is
                // left out.
                if (const char16_t* navigation = NavigationKindName(link.navigation)) {
                    w_.WriteAttributeString(u"navigation", navigation);
                }
                if (Full()) {
                    Flag(u"pagebreak", link.pagebreak);
                    Time(u"offset", link.offset);
                    Flag(u"offsetFlag", link.offsetFlag);
                }
                w_.WriteEndElement();
            }
            if (Full()) {
                Tracks(*menu);
                ProgramChildren(*menu);
            }
            w_.WriteEndElement();
        }
    }

    LXmlFileWriter& w_;
    const ProjectModel& model_;
    const std::vector<std::u16string>* plugins_;
};

} // namespace

// Indexed by the same key numbers as Remote::links, so the order here must match them. The texts
// are also the attribute names in the saved project, so changing one changes the file format.
const char16_t* const kRemoteKeyNames[Remote::KeyCount] = {u"angle", u"audio",    u"chapter",
                                                           u"root",  u"subtitle", u"title"};

// The null plug-in list is what makes this a manifest. Nothing is caught here, so an exception
// thrown while opening or writing reaches the caller.
void WriteManifest(const ProjectModel& model, const std::u16string& path, const std::u16string& volumeName) {
    LXmlFileWriter w;
    w.Open(LString(path));
    DocumentWriter(w, model, nullptr).Write(volumeName);
    w.Close();
}

void WriteProjectFile(const ProjectModel& model, const std::u16string& path,
                      const std::vector<std::u16string>& pluginTransitions) {
    LXmlFileWriter w;
    w.Open(LString(path));
    // The address of the list is never null, so even a host without transitions gets the full
    // project form. The empty volume name is not written in this mode.
    DocumentWriter(w, model, &pluginTransitions).Write(u"");
    w.Close();
}

std::u16string ReadManifestVolume(const std::u16string& path) {
    try {
        // Every failure gives the same empty text: a file that cannot be opened or parsed, another
        // root element, or no volume attribute. A manifest with an empty volume name gives it too,
        // so callers cannot tell these cases apart.
        LXmlFileReader reader{LString(path)};
        LString volume;
        if (reader.ReadStartElement(u"AuthoringManifest") && reader.ReadAttributeString(u"volume", volume)) {
            return volume.Text();
        }
    } catch (const std::exception&) {
    }
    return {};
}

} // namespace Velmora::AsEngine
