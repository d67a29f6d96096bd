// EngineModel: the in-memory object graph of an authoring project, which every build back end reads.
#pragma once

#include "AuthoringEngine/AsEngine.h"
#include "StyleFile.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

// A reference from one object to another of the same project: its slot and the slot's generation.
// A reference whose object was deleted no longer resolves (ProjectModel::Find answers null).
struct ObjectRef {
    uint32_t id = 0; // slot index + 1; 0 = none
    uint32_t generation = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ObjectRef&) const = default;
};

struct Object {
    virtual ~Object() = default;
    virtual std::unique_ptr<Object> Clone() const = 0;
};

#define AS_ENGINE_CLONEABLE(T)                                                                               \
    std::unique_ptr<Object> Clone() const override {                                                         \
        return std::make_unique<T>(*this);                                                                   \
    }

// Engine codes of programs, tracks and streams.
enum : int32_t {
    kProgramMenu = 1,
    kProgramMovie = 2,
    kProgramChapter = 3,
    kProgramSlideshow = 4,
    kProgramNull = 5,
    kProgramStylemenu = 6,
    kProgramSlide = 7
};
enum : int32_t { kTrackAudio = 1, kTrackSubtitle = 2, kTrackVideo = 4 };
enum : int32_t { kStreamAudio = 1, kStreamVideo = 3, kStreamStill = 4 };

struct Motion {
    double duration = 0.0;
    bool first = false, second = false;
};

struct Transition {
    double duration = 0.0;
    uint32_t group = 1; // "Crossfade"
    uint32_t index = 0;
};

struct Subtitle {
    AS_Layout layout{};
    std::u16string fontName;
    std::u16string text;
    double start = 0.0, end = 0.0;
    uint32_t number = 0;
    bool flag = false;
};

// Every playable object: its tracks, colour table, links and fades.
struct Program : Object {
    int32_t programType = 0;
    std::vector<ObjectRef> tracks;
    std::array<AS_Color, 16> colors{};
    ObjectRef postLink, remote, metadata;
    double fadeIn = 0.0, fadeOut = 0.0;
};

struct SeamlessBreak {
    size_t beforeSegment = 0; // index in the video track's segment list
    bool flag = false;
};

struct Movie : Program {
    AS_ENGINE_CLONEABLE(Movie)
    std::vector<ObjectRef> chapters; // ordered by time
    std::vector<SeamlessBreak> seamlessBreaks;
};

struct Chapter : Program {
    AS_ENGINE_CLONEABLE(Chapter)
    ObjectRef movie;
    double time = 0.0;
};

struct Menu : Program {
    AS_ENGINE_CLONEABLE(Menu)
    std::vector<ObjectRef> buttons;
    std::map<int32_t, AS_Colorset> colorsets;
    uint8_t defaultSelect = 1;
    Motion motion;
    ObjectRef background, subpicture;
    double backgroundOffset = 0.0;
    bool backgroundOffsetFlag = false;
};

struct StyleLink {
    ObjectRef target;
    std::u16string title;
    int32_t navigation = AS_NAVIGATION_NONE; // a content button, or the page's top, previous or next
    bool pagebreak = false;
    double offset = 0.0;
    bool offsetFlag = false;
};

// A menu laid out by a style: one button per link, numbered 1.. in link order; the content links
// paged by the style's capacity and the page breaks, the navigation links at the style's navigation
// places (StyleMenuLayout).
struct StyleMenu : Program {
    AS_ENGINE_CLONEABLE(StyleMenu)
    ObjectRef style;
    std::u16string title;
    std::vector<StyleLink> links;
    Motion motion;
    ObjectRef background;
    double backgroundOffset = 0.0;
    bool backgroundOffsetFlag = false;
};

struct Slideshow : Program {
    AS_ENGINE_CLONEABLE(Slideshow)
    std::vector<ObjectRef> slides;
    AS_Color background{};
    double duration = -1.0; // -1: the sum of the slides'
    Transition transition;
};

struct Slide : Program {
    AS_ENGINE_CLONEABLE(Slide)
    ObjectRef slideshow, picture;
    double duration = 5.0;
    Transition transition;
    bool hasSubtitle = false;
    Subtitle subtitle;
};

struct NullProgram : Program {
    AS_ENGINE_CLONEABLE(NullProgram)
};

struct Segment {
    ObjectRef stream;
    double start = 0.0, length = 0.0;
};

struct Track : Object {
    AS_ENGINE_CLONEABLE(Track)
    ObjectRef program;
    int32_t type = kTrackVideo;
    std::vector<Segment> segments;
    double duration = -1.0; // -1: the sum of the segments'
    uint16_t languageCode = 0xFFFF;
    int32_t subtitleDisplayMode = 1;
    std::vector<Subtitle> subtitles;
};

struct Button : Object {
    AS_ENGINE_CLONEABLE(Button)
    ObjectRef menu;
    AS_Rect rect{}, thumb{};
    ObjectRef link;
    std::array<uint8_t, 4> adjacent{}; // up, down, left, right
    uint8_t colorGroup = 0;
    bool autoAction = false;
    double thumbOffset = 0.0;
    bool thumbOffsetFlag = false;
};

// What the media probe found in the imported file.
struct MediaFacts {
    std::u16string path;
    uint64_t fileSizeBytes = 0;
    int mediaKind = 0; // the probe's kind; 0 for a still
    int mpegStreamType = -1;
    uint32_t width = 0, height = 0;
    uint32_t rate = 0, scale = 1;
    uint32_t aspectX = 0, aspectY = 0;
    uint32_t bitRate = 0;
    int audioType = 0; // 1 Layer I/II, 2 Layer III, 4 AAC, 5 AC-3, 6 PCM, 0 unknown
    uint32_t samplingRate = 0, channels = 0, bitsPerSample = 0;
};

struct Stream : Object {
    AS_ENGINE_CLONEABLE(Stream)
    ObjectRef session;
    int32_t type = kStreamVideo;
    double duration = 0.0;
    bool legal = false;
    MediaFacts facts;
    AS_Audio audio{};
    AS_Video video{};
    uint16_t languageCode = 0xFFFF;
    int soundIndex = -1; // an audio stream: which of its file's audio streams (0 the first); -1 unknown
    ObjectRef metadata;
};

struct Session : Object {
    AS_ENGINE_CLONEABLE(Session)
    std::u16string path;
    std::vector<ObjectRef> streams;
};

struct Style : Object {
    AS_ENGINE_CLONEABLE(Style)
    ObjectRef set;
    StyleDefinition definition;
};

// The styles kept in one style folder: those of its style files in listing order, and those that
// installing a style file appends (the file is copied into the folder, so a later load of the folder
// finds them under the same indexes).
struct StyleSet : Object {
    AS_ENGINE_CLONEABLE(StyleSet)
    std::u16string name, folder;
    std::vector<ObjectRef> styles;
};

struct Remote : Object {
    AS_ENGINE_CLONEABLE(Remote)
    enum Key { Angle, Audio, Chapter, Root, Subtitle, Title, KeyCount };
    std::array<ObjectRef, KeyCount> links{};
};

struct MetaValue {
    enum Kind { Bool, Integer, Float, String, Stringset, Date, Time, TimeDate } kind = Bool;
    int32_t integer = 0;
    double real = 0.0;
    std::u16string text;
    std::vector<uint8_t> bytes;
};

struct Metadata : Object {
    AS_ENGINE_CLONEABLE(Metadata)
    std::map<std::string, MetaValue> values;
};

struct RomEntry {
    std::u16string source;
    std::u16string pathOnDisc; // relative, '/' separated
    uint64_t sizeBytes = 0;
};

struct CopyProtection {
    int32_t aps = 0, cgms = 0;
    bool css = false;
};

struct DiscDescription {
    std::map<uint32_t, CopyProtection> protection; // by movie slot id
    bool encryption = false;
    int32_t layerCount = 1;
    bool layer1Reverse = false;
    ObjectRef layerBreakMovie;
    double layerBreakTime = 0.0;
    uint8_t region = 0;
    int32_t side = 1, sideCount = 1;
};

// One project: its objects in slots, and the lists in which the project holds them. Copyable (deep),
// so a build reads a snapshot while the project goes on.
class ProjectModel {
public:
    ProjectModel() = default;
    ProjectModel(const ProjectModel& other);
    ProjectModel& operator=(const ProjectModel&) = delete;

    uint32_t id = 0;
    std::u16string workFolder;
    int32_t kind = 1, tv = 1; // tv 1 NTSC, 2 PAL
    std::vector<ObjectRef> movies, menus, styleMenus, slideshows, styleSets, sessions;
    ObjectRef nullProgram, firstPlay, remote;
    std::map<uint32_t, AS_Audio> audio;
    std::map<uint32_t, AS_Video> video;
    uint16_t languageCode = 0xFFFF;
    ObjectRef jacketPicture;
    std::vector<RomEntry> rom;
    DiscDescription ddp;

    ObjectRef Add(std::unique_ptr<Object> object);
    void Remove(ObjectRef ref); // the slot's generation moves on; the slot is reused
    Object* FindObject(ObjectRef ref) const;
    template <class T> T* Find(ObjectRef ref) const { return dynamic_cast<T*>(FindObject(ref)); }
    // The current reference of a live slot id (for records that carry no generation).
    ObjectRef RefOf(uint32_t id) const;

private:
    struct Slot {
        uint32_t generation = 1;
        std::unique_ptr<Object> object;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
};

} // namespace Velmora::AsEngine
