// ProjectDataLoader, the element scope and the loaders of the shared elements: media items, movie
// units, transition units with their source lists, and texts.
#include "ProjectDataLoader.h"

#include "PlanKeeperCommandContext.h"
#include "ProjectValueCodec.h"

#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemList.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/ILReader.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/LLongLong.h"
#include "CoreKit/LXmlFileReader.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Path.h"

#include <filesystem>
#include <system_error>

namespace Velmora {

using Names = ProjectElementNames;
using namespace ProjectWords;

// Scope.

ElementScope::ElementScope(LXmlFileReader& reader, const LString& tag, Search search)
    : m_reader(reader),
      m_entered(search == CHILDREN ? reader.ReadStartElementOnlyChild(tag) : reader.ReadStartElement(tag)) {}

// The end is read only for an element that was entered; otherwise the reader would leave the
// enclosing element instead. As this runs on returns and exceptions too, a loader hands the reader
// back at the level where it found it.
ElementScope::~ElementScope() {
    if (m_entered) {
        m_reader.ReadEndElement();
    }
}

// A scope that entered nothing does not move the reader, so a sibling of the enclosing element
// cannot be taken for the next match.
bool ElementScope::Next() {
    return m_entered && m_reader.MoveToNextElement();
}

// Steps back until there is no previous element; the work is done in the condition, so the body is
// empty.
void ElementScope::Rewind() {
    while (m_entered && m_reader.MoveToPreviousElement()) {
    }
}

// Base.

ProjectDataLoader::ProjectDataLoader(ProjectLoadSession& session) : m_session(session) {}

ProjectDataLoader::~ProjectDataLoader() = default;

// The reader is fetched from the session on each call, and a missing one becomes an IOException,
// so callers can use the reference without a null check.
LXmlFileReader& ProjectDataLoader::getReader() {
    LXmlFileReader* reader = m_session.reader.GetXmlFileReader();
    if (reader == nullptr) {
        throw IOException("ProjectDataLoader::getReader");
    }
    return *reader;
}

// Reads from the element on which the reader stands now. Which element that is depends on the open
// scopes, so attributes of a parent must be read outside the scopes of its children.
bool ProjectDataLoader::attribute(const char16_t* attributeName, LString& value) {
    return getReader().ReadAttributeString(LString(attributeName), value);
}

// Relative paths are taken from the project folder: with the folder "/media/trip", "clips/a.mpg"
// becomes "/media/trip/clips/a.mpg". A path starting with a slash, an empty path, or any path when
// the folder is empty stays as written.
bool ProjectDataLoader::mediaPath(const char16_t* attributeName, LString& path) {
    if (!attribute(attributeName, path)) {
        return false;
    }
    const std::u16string& text = path.Text();
    if (!text.empty() && text.front() != u'/' && !session().projectFolder.Text().empty()) {
        // `text` refers into `path`; the joined string is complete before `path` is overwritten.
        path = LString(session().projectFolder.Text() + u"/" + text);
    }
    return true;
}

// An absent attribute and a different word both give false, and the comparison is case-sensitive:
// "True" does not match "true".
bool ProjectDataLoader::attributeIs(const char16_t* attributeName, const char16_t* word) {
    LString value;
    return attribute(attributeName, value) && value.Text() == word;
}

bool ProjectDataLoader::integer(const char16_t* attributeName, int32_t& value) {
    LString text;
    if (!attribute(attributeName, text)) {
        return false;
    }
    // The assignment comes last, so `value` stays untouched when the attribute is absent or the
    // conversion throws. Callers rely on this by presetting their default; the exception itself is
    // theirs to catch.
    value = LInteger(text).ToNumeric();
    return true;
}

bool ProjectDataLoader::longLong(const char16_t* attributeName, int64_t& value) {
    LString text;
    if (!attribute(attributeName, text)) {
        return false;
    }
    value = LLongLong(text).ToNumeric();
    return true;
}

// Advances the progress by one. The loaders call it for refused media as well, so that a bad file
// does not hold the progress back.
void ProjectDataLoader::step() {
    m_session.context.AddDone(1);
}

// The failure goes into the command's result and nothing is thrown, so loading goes on with the
// next item.
void ProjectDataLoader::addFailedFile(const LString& path, int code) {
    m_session.context.Result().GetErrorFileList().AddErrorFile(path, code);
}

void ProjectDataLoader::addFailedFile(const LFile& file, int code) {
    m_session.context.Result().GetErrorFileList().AddErrorFile(file, code);
}

// Media items.

namespace {

namespace fs = std::filesystem;

// The first code is for a path with no regular file behind it, the second for a file that exists
// but that the catalogue or the format check turns down.
constexpr int FILE_MISSING = 1;
constexpr int FILE_UNUSABLE = 6;

// Whether `path` really lies below `folder`, links and ".." resolved on both.
bool LiesInside(const LString& path, const LString& folder) {
    // With no project folder nothing counts as inside, so refuse() marks no file for removal.
    if (folder.Text().empty()) {
        return false;
    }
    std::error_code error;
    // canonical() fails for a path that does not exist. A failure on either side counts as
    // outside, so in doubt no file is marked for removal.
    const fs::path file = fs::canonical(Os::ToNativePath(path.Text()), error);
    if (error) {
        return false;
    }
    const fs::path base = fs::canonical(Os::ToNativePath(folder.Text()), error);
    if (error) {
        return false;
    }
    auto fileIt = file.begin();
    // Compares whole path components, not characters: "/media/trip2/a.mpg" is not inside
    // "/media/trip", although the text begins alike.
    for (auto baseIt = base.begin(); baseIt != base.end(); ++baseIt, ++fileIt) {
        if (fileIt == file.end() || *fileIt != *baseIt) {
            return false;
        }
    }
    // Something must be left after the folder's own components, so the folder itself is not inside
    // itself.
    return fileIt != file.end();
}

} // namespace

// Cuts at the last separator of either style: "/media/trip/a.xml" gives "/media/trip". A bare file
// name gives an empty string, which mediaPath() treats as no folder.
LString ProjectFolderOf(const LString& path) {
    const std::u16string& text = path.Text();
    const size_t separator = text.find_last_of(u"/\\");
    return separator == std::u16string::npos ? LString() : LString(text.substr(0, separator));
}

// Folders and missing paths give false, and a symbolic link is judged by its target. The
// error_code overload turns a failed lookup into false instead of an exception.
bool IsProjectMediaFile(const LString& path) {
    std::error_code error;
    return !path.Text().empty() && fs::is_regular_file(Os::ToNativePath(path.Text()), error) && !error;
}

namespace {

// Null stands for both missing source info and info without a format; the loaders treat the two
// alike.
const LMediaFormat* FormatOf(ILAssetItem& item) {
    const std::shared_ptr<ILAssetItemInfo> info = item.GetSourceInfo();
    return info ? info->GetFormat() : nullptr;
}

} // namespace

// The answer speaks for the source alone: missing points are left at 0. A point that is not a
// number throws, and the caller has to handle that.
bool GlyphMediaLoader::readSpan(LString& path, int64_t& in, int64_t& out) {
    const bool hasSource = mediaPath(u"source", path);
    in = 0;
    out = 0;
    longLong(u"in_point", in);
    longLong(u"out_point", out);
    return hasSource;
}

std::shared_ptr<ILAssetItem> GlyphMediaLoader::registerFile(Kind kind, const LString& path) {
    // A handle on a path without a file would make an empty one there.
    if (!IsProjectMediaFile(path)) {
        // A missing sound file is not listed as an error; the caller merely gets null.
        if (kind != AUDIO) {
            addFailedFile(path, FILE_MISSING);
        }
        return nullptr;
    }
    const LFile file(path, 0);
    ILAssetItemManager* catalogue = GetAssetItemManager();
    if (catalogue == nullptr) {
        return nullptr;
    }
    switch (kind) {
    case VIDEO: {
        // A file that no media reader accepts is refused by the catalogue: listed with its name, as
        // a movie that cannot be used, rather than dropped from the project unnoticed.
        std::shared_ptr<ILAssetItem> movie = catalogue->RegisterVideo(file);
        if (!movie) {
            addFailedFile(path, FILE_UNUSABLE);
        }
        return movie;
    }
    case AUDIO:
        return catalogue->RegisterAudio(file);
    case PICTURE:
        // Pictures leave the switch for the registration below it, so each kind ends in a return.
        break;
    }
    return catalogue->RegisterPicture(file);
}

void GlyphMediaLoader::refuse(ILAssetItem& item) {
    LFile file = item.GetFile();
    // Without a file behind the item there is no handle to pass on, so the entry is made from the
    // path name.
    if (file.IsNullFile()) {
        addFailedFile(item.GetPathName(), FILE_UNUSABLE);
        return;
    }
    // Only an empty file that exists and really lies in the project folder is marked for removal;
    // a user's file elsewhere is just listed. The marks are set before the handle goes to the
    // error list, so the list receives the marked handle.
    if (file.IsExist() && file.GetFileSize() == 0 && LiesInside(file.GetPathName(), session().projectFolder)) {
        file.SetFileRemovedAfterDestroy(true);
        file.SetParentFolderRemovedAfterFileDeleted(true);
    }
    addFailedFile(file, FILE_UNUSABLE);
}

// Read() looks for a child element and enters it; ReadCurrent() expects the reader to be on the
// video element already, as in a walk over several.
bool GlyphVideoLoader::Read() {
    ElementScope video(getReader(), name(Names::VIDEO), ElementScope::CHILDREN);
    return video && ReadCurrent();
}

bool GlyphVideoLoader::ReadCurrent() {
    // Cleared first, so that an early return does not leave the item or state of a previous
    // element behind.
    m_item.reset();
    m_state = LMpegConversionState();
    LString path;
    int64_t in = 0;
    int64_t out = 0;
    try {
        if (!readSpan(path, in, out)) {
            return false;
        }
        LString state;
        if (attribute(u"mpeg_conversion_state", state)) {
            m_state = LMpegConversionState(state);
        }
    } catch (const IllegalArgumentException&) {
        return false;
    }
    m_item = registerFile(VIDEO, path);
    if (!m_item) {
        // At this point only a named file that does not exist takes a step. An existing file that
        // the catalogue turned down returns without one.
        if (!path.Text().empty() && !IsProjectMediaFile(path)) {
            step();
        }
        return false;
    }
    const LMediaFormat* format = FormatOf(*m_item);
    // The null test must come first, as the duration is read through the pointer. The lengths are
    // compared as frame indices, and a movie shorter than LVideoTime(1000) is refused.
    const bool usable = format != nullptr && format->duration.GetFrameIndex() >= LVideoTime(1000).GetFrameIndex();
    if (usable) {
        m_item->SetSpan(LVideoTimeSpan(LVideoTime(in), LVideoTime(out)));
    } else {
        // The refused item stays in m_item although false is returned. Callers that look at
        // GetItem() must therefore not take a non-null item as proof of success.
        refuse(*m_item);
    }
    step();
    return usable;
}

bool GlyphAudioLoader::Read() {
    ElementScope audio(getReader(), name(Names::AUDIO), ElementScope::CHILDREN);
    return audio && ReadCurrent();
}

bool GlyphAudioLoader::ReadCurrent() {
    m_item.reset();
    try {
        LString path;
        int64_t in = 0;
        int64_t out = 0;
        readSpan(path, in, out);
        m_item = registerFile(AUDIO, path);
        if (m_item) {
            m_item->SetSpan(LVideoTimeSpan(in, out));
        }
        step();
    } catch (const IllegalArgumentException&) {
    }
    // True even when the file is missing or a number is unreadable, so a movie unit is not lost
    // for want of sound. Whether there is any sound is told by GetItem(), which is null in those
    // cases.
    return true;
}

bool GlyphPictureLoader::Read() {
    ElementScope picture(getReader(), name(Names::PICTURE), ElementScope::CHILDREN);
    return picture && ReadCurrent();
}

bool GlyphPictureLoader::ReadCurrent() {
    m_item.reset();
    LString path;
    int64_t in = 0;
    int64_t out = 0;
    try {
        // The answer is not used: without a source the path stays empty, and registerFile() gives
        // null for it.
        readSpan(path, in, out);
    } catch (const IllegalArgumentException&) {
        return false;
    }
    m_item = registerFile(PICTURE, path);
    if (!m_item) {
        if (!path.Text().empty()) {
            step();
        }
        return false;
    }
    // Unlike a video, a picture needs only a format; there is no minimum length.
    const bool usable = FormatOf(*m_item) != nullptr;
    if (usable) {
        m_item->SetSpan(LVideoTimeSpan(LVideoTime(in), LVideoTime(out)));
    } else {
        refuse(*m_item);
    }
    step();
    return usable;
}

// ADDED and NOT_REGISTERED are told apart from FAILED because NOT_REGISTERED means that the file
// exists but was not accepted as both video and audio; no step has been taken then. The points are
// read outside the try block, so an unreadable number reaches the caller.
FrameSpanMovieLoader::Outcome FrameSpanMovieLoader::Read(ILStructCut& cut, const LString& path, bool ownsFile) {
    int64_t in = 0;
    int64_t last = 0;
    longLong(u"in_point", in);
    longLong(u"out_point", last);
    const bool bilingual = attributeIs(u"bilingual", u"true");
    std::shared_ptr<ILAssetItem> video;
    std::shared_ptr<ILAssetItem> audio;
    try {
        video = registerFile(VIDEO, path);
        // Both items come from the same file, so the audio is not tried once the video has been
        // turned down.
        if (video) {
            audio = registerFile(AUDIO, path);
        }
    } catch (const FileErrorException&) {
        addFailedFile(path, FILE_UNUSABLE);
        return FAILED;
    }
    if (!video || !audio) {
        if (!IsProjectMediaFile(path)) {
            step();
            return FAILED;
        }
        return NOT_REGISTERED;
    }
    const LMediaFormat* format = FormatOf(*video);
    if (format == nullptr || format->duration.GetFrameIndex() < LVideoTime(1000).GetFrameIndex() ||
        FormatOf(*audio) == nullptr) {
        // Video and audio share one file, so refusing the video alone keeps the file from being
        // listed twice.
        refuse(*video);
        step();
        return FAILED;
    }
    // The file names the last frame that still belongs to the movie, while the span ends after it.
    // Points 0 and 29 give a span from 0 to 30, which is 30 frames; without the + 1 the last frame
    // would be lost.
    const LVideoTimeSpan span(FrameTime(in), FrameTime(last + 1));
    video->SetSpan(span);
    audio->SetSpan(span);
    step();
    // Reached only after the format checks, so a file that was refused does not get its removal
    // mark here.
    if (ownsFile) {
        for (ILAssetItem* item : {video.get(), audio.get()}) {
            LFile file = item->GetFile();
            file.SetFileRemovedAfterDestroy(true);
        }
    }
    cut.AddMediaUnitFromMedia(video, audio);
    // The new unit is taken to be the last one; the count test covers a cut that took none.
    if (cut.GetMediaUnitCount() > 0) {
        cut.GetMediaUnit(cut.GetMediaUnitCount() - 1)->SetBilingual(bilingual);
    }
    return ADDED;
}

void FrameSpanCutLoader::Read(ILStructCut& cut) {
    LString text;
    // Here the attribute is called "chapter", but the rule is that of the project's cuts: absent
    // means shown.
    cut.SetDisplayOnMenu(!attribute(u"chapter", text) || text.Text() == u"on");
    if (attribute(u"caption_title", text)) {
        cut.SetCaptionTitle(text);
    }
    int64_t frame = 0;
    longLong(u"in_point", frame);
    try {
        cut.SetThumbnailIndexTime(FrameTime(frame));
    } catch (const IllegalArgumentException&) {
        // A thumbnail beyond the cut stays at its start.
    }
    int64_t seconds = 0;
    if (longLong(u"recording_date_time", seconds)) {
        // A negative time is raised to 0; without the attribute the recording date is not touched.
        cut.SetRecordingDateTime(LDateTime(seconds < 0 ? int64_t{0} : seconds));
    }
}

// Movie units.

bool GlyphMovieUnitLoader::ReadInto(ILStructCut& cut) {
    ElementScope units(getReader(), name(Names::MOVIE_UNIT), ElementScope::CHILDREN);
    // A cut without movie units counts as success, so createCut() keeps it.
    if (!units) {
        return true;
    }
    bool succeeded = true;
    do {
        if (!readOne(cut)) {
            // The walk goes on after a failure, so the bad files of the remaining units reach the
            // error list too, even though the caller will drop the cut.
            succeeded = false;
        }
    } while (units.Next());
    return succeeded;
}

bool GlyphMovieUnitLoader::readOne(ILStructCut& cut) {
    try {
        const bool bilingual = attributeIs(u"bilingual", u"true");
        const bool subtitle = attributeIs(u"can_create_subtitle", u"true");
        LString dateText;
        // A date that does not read is no date; the unit stays.
        const LDateTime recorded = attribute(u"recording_date_time", dateText) ? ReadDate(dateText)
                                                                               : LDateTime::m_nullDateTime;
        GlyphVideoLoader video(session());
        // A unit needs a usable video; when that fails, its audio is not read at all.
        if (!video.Read()) {
            return false;
        }
        GlyphAudioLoader audio(session());
        // Fails only when the audio element itself is missing. With the element there but its file
        // gone, the unit is added with a null audio item.
        if (!audio.Read()) {
            return false;
        }
        cut.AddMediaUnitFromMedia(video.GetItem(), audio.GetItem());
        const unsigned count = cut.GetMediaUnitCount();
        if (count == 0) {
            return false;
        }
        ILStructMediaUnit& unit = *cut.GetMediaUnit(count - 1);
        unit.SetBilingual(bilingual);
        unit.SetRecordingDateTime(recorded);
        unit.SetCanCreateSubtitle(subtitle);
        unit.ChangeMpegConversionState(video.GetConversionState());
    } catch (const OutOfMemoryException&) {
    } catch (const IllegalArgumentException&) {
    }
    // Also reached after the two swallowed exceptions, so these do not make createCut() delete the
    // cut. A file error is not caught here and goes up to it.
    return true;
}

// Updates a unit that already exists: attributes that are absent leave its values alone. With
// several movie unit elements, the later ones overwrite the earlier.
void GlyphMovieUnitLoader::ReadInto(ILStructMediaUnit& unit) {
    ElementScope units(getReader(), name(Names::MOVIE_UNIT), ElementScope::CHILDREN);
    if (!units) {
        return;
    }
    do {
        // The try block lies inside the loop, so an exception costs the rest of one element and
        // the walk continues.
        try {
            LString text;
            if (attribute(u"bilingual", text)) {
                unit.SetBilingual(text.Text() == u"true");
            }
            if (attribute(u"recording_date_time", text)) {
                unit.SetRecordingDateTime(ReadDate(text));
            }
            if (attribute(u"can_create_subtitle", text)) {
                unit.SetCanCreateSubtitle(text.Text() == u"true");
            }
            GlyphVideoLoader video(session());
            // The audio is read only after a usable video, so the unit does not get new sound
            // under its old picture.
            if (video.Read()) {
                unit.SetMediaItem(video.GetItem());
                unit.ChangeMpegConversionState(video.GetConversionState());
                GlyphAudioLoader audio(session());
                if (audio.Read()) {
                    unit.SetAudioItem(audio.GetItem());
                }
            }
        } catch (const OutOfMemoryException&) {
        } catch (const IllegalArgumentException&) {
        }
    } while (units.Next());
}

// Transition units and their source lists.

void GlyphTransitionSourceListLoader::Read(ILStructShakeTransitionUnit& unit) {
    ElementScope list(getReader(), name(Names::TRANSITION_SOURCE_LIST), ElementScope::CHILDREN);
    if (!list) {
        return;
    }
    try {
        // Walks children of any name in one pass, which keeps videos and pictures in their order
        // in the file; a separate pass for each kind would lose it.
        ElementScope children(getReader(), LString(u"*"), ElementScope::CHILDREN);
        if (!children) {
            return;
        }
        ILAssetItemList sources;
        do {
            LString tag;
            getReader().GetElementName(tag);
            if (tag == name(Names::VIDEO)) {
                GlyphVideoLoader video(session());
                video.ReadCurrent();
                // The item is added even when it is null, so a missing file keeps its place: with
                // the second of three files gone, the list is first, null, third.
                sources.items.push_back(video.GetItem());
            } else if (tag == name(Names::PICTURE)) {
                GlyphPictureLoader picture(session());
                picture.ReadCurrent();
                sources.items.push_back(picture.GetItem());
            }
        } while (children.Next());
        // `sources` is a local that ends with this block, so the pointer must not be held beyond
        // the call.
        unit.SetMediaList(&sources);
    } catch (const FileErrorException&) {
    } catch (const IllegalArgumentException&) {
    }
}

void GlyphTransitionUnitLoader::ReadGuids() {
    // Flags and guids are reset first, so that a reused loader does not carry over the last
    // element's values. Each flag is set only after its guid has converted; a bad plugin guid
    // therefore leaves both flags false, as the transition guid is then not read.
    m_hasPlugin = false;
    m_hasTransition = false;
    m_plugin = LGuid();
    m_transition = LGuid();
    try {
        LString text;
        if (attribute(u"plugin_guid", text)) {
            m_plugin = LGuid(text);
            m_hasPlugin = true;
        }
        if (attribute(u"transition_guid", text)) {
            m_transition = LGuid(text);
            m_hasTransition = true;
        }
    } catch (const FileErrorException&) {
    } catch (const IllegalArgumentException&) {
    }
}

void GlyphTransitionUnitLoader::Fill(ILStructTransitionUnit& unit) {
    ElementScope element(getReader(), name(Names::TRANSITION_UNIT), ElementScope::CHILDREN);
    if (element) {
        FillCurrent(unit);
    }
}

// Expects the reader to be on the transition unit, as in the slide show's walk; Fill() enters the
// element first. Whatever the element lacks keeps its present value in the unit.
void GlyphTransitionUnitLoader::FillCurrent(ILStructTransitionUnit& unit) {
    try {
        ReadGuids();
        if (m_hasPlugin) {
            unit.SetPluginGuid(m_plugin);
        }
        if (m_hasTransition) {
            unit.SetTransitionGuid(m_transition);
        }
        if (auto* shake = dynamic_cast<ILStructShakeTransitionUnit*>(&unit)) {
            GlyphTransitionSourceListLoader(session()).Read(*shake);
        }
        GlyphVideoLoader video(session());
        // The second test lets a refused video through: Read() answers false for it, but its item
        // is kept and still goes to the unit.
        const bool hasVideo = video.Read() || video.GetItem() != nullptr;
        if (hasVideo) {
            unit.SetMediaItem(video.GetItem());
        }
        GlyphAudioLoader audio(session());
        // Read() is true even without a usable file, hence the separate test of the item.
        if (audio.Read() && audio.GetItem()) {
            if (hasVideo && video.GetItem()) {
                LVideoTimeSpan span = audio.GetItem()->GetSpan();
                // The sound takes over the video's frame count, so the video has to be read first.
                span.SetTotalFrameCount(video.GetItem()->GetSpan().GetTotalFrameCount());
                audio.GetItem()->SetSpan(span);
            }
            unit.SetAudioItem(audio.GetItem());
        }
    } catch (const FileErrorException&) {
    } catch (const IllegalArgumentException&) {
    }
}

// Texts.

namespace {

template <typename Enum> bool ReadWord(const ProjectWordTable& table, const LString& word, Enum& value) {
    const int read = table.Value(word);
    // The number must lead back to the same word; anything else counts as unknown and leaves
    // `value` as it was. Negative numbers are sorted out before they reach Word().
    if (read < 0 || table.Word(read) != word) {
        return false;
    }
    value = static_cast<Enum>(read);
    return true;
}

} // namespace

bool GlyphTextLoader::ReadInto(ILGlyphEffectText& text) {
    ElementScope element(getReader(), name(Names::TEXT), ElementScope::CHILDREN);
    if (!element) {
        return false;
    }
    LString string;
    if (attribute(u"string", string)) {
        text.SetText(string);
    }
    // Starts from the glyph's present size, so the centre can be worked out even when the file
    // gives no width or height.
    int32_t width = text.GetWidth();
    int32_t height = text.GetHeight();
    if (integer(u"width", width)) {
        text.SetWidth(width);
    }
    if (integer(u"height", height)) {
        text.SetHeight(height);
    }
    // The file keeps the left and top edges; the glyph keeps its centre.
    int32_t edge = 0;
    if (integer(u"x", edge)) {
        // The size must be read before this: a left edge of 100 with a width of 51 gives 100 + 25
        // = 125.
        text.SetCenterPositionX(edge + width / 2);
    }
    if (integer(u"y", edge)) {
        text.SetCenterPositionY(edge + height / 2);
    }
    // Begins with a fresh style, so properties that the file leaves out replace the glyph's former
    // ones with the defaults.
    LTextProperty style;
    readStyle(style);
    text.SetTextProperty(style);
    return true;
}

bool GlyphTextLoader::ReadInto(LString& text, LTextProperty& style) {
    ElementScope element(getReader(), name(Names::TEXT), ElementScope::CHILDREN);
    if (!element) {
        return false;
    }
    attribute(u"string", text);
    // Here the caller's style is filled in place, so what the file leaves out keeps the caller's
    // value.
    readStyle(style);
    return true;
}

void GlyphTextLoader::readColour(uint32_t& colour) {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    const bool hasRed = integer(u"r", red);
    const bool hasGreen = integer(u"g", green);
    const bool hasBlue = integer(u"b", blue);
    // The colour changes only as a whole: with red and green but no blue, the old colour stays.
    if (hasRed && hasGreen && hasBlue) {
        colour = Colour(static_cast<uint32_t>(red), static_cast<uint32_t>(green), static_cast<uint32_t>(blue));
    }
}

void GlyphTextLoader::readStyle(LTextProperty& style) {
    LXmlFileReader& reader = getReader();
    int32_t number = 0;
    LString word;
    // `number` and `word` are shared scratch variables, read only right after a successful fetch,
    // so no value passes from one attribute to the next.
    const auto readUnsigned = [&](const char16_t* attributeName, auto setter) {
        if (integer(attributeName, number)) {
            (style.*setter)(static_cast<unsigned>(number));
        }
    };
    const auto readSwitch = [&](const char16_t* attributeName, auto setter) {
        if (attribute(attributeName, word)) {
            // Any word but "on" and "off" leaves the property unchanged.
            if (word.Text() == u"on") {
                (style.*setter)(true);
            } else if (word.Text() == u"off") {
                (style.*setter)(false);
            }
        }
    };
    if (ElementScope font(reader, LString(u"Font")); font) {
        // Preset with the present colour, so that an incomplete triple writes back what was there.
        // Edge, shade and gradation do the same.
        uint32_t colour = style.GetFontColor();
        readColour(colour);
        style.SetFontColor(colour);
        readUnsigned(u"alpha", &LTextProperty::SetFontColorAlpha);
        readSwitch(u"auto_size", &LTextProperty::SetAutoFontSize);
        readUnsigned(u"font_size", &LTextProperty::SetFontSize);
        if (attribute(u"single_byte_font_face", word)) {
            style.SetSingleByteFontFace(word);
        }
        if (attribute(u"multi_byte_font_face", word)) {
            style.SetMultiByteFontFace(word);
        }
    }
    if (ElementScope element(reader, LString(u"Style")); element) {
        readSwitch(u"bold", &LTextProperty::SetBold);
        readSwitch(u"italic", &LTextProperty::SetItalic);
    }
    if (ElementScope align(reader, LString(u"Align")); align) {
        LTextProperty::HORIZONTAL_ALIGNMENT horizontal{};
        if (attribute(u"horiz_align", word) && ReadWord(HORIZONTAL_ALIGN, word, horizontal)) {
            style.SetHorizontalAlignment(horizontal);
        }
        LTextProperty::VERTICAL_ALIGNMENT vertical{};
        if (attribute(u"vert_align", word) && ReadWord(VERTICAL_ALIGN, word, vertical)) {
            style.SetVerticalAlignment(vertical);
        }
    }
    if (ElementScope edge(reader, LString(u"Edge")); edge) {
        readUnsigned(u"width", &LTextProperty::SetEdgeWidth);
        uint32_t colour = style.GetEdgeColor();
        readColour(colour);
        style.SetEdgeColor(colour);
        readUnsigned(u"alpha", &LTextProperty::SetEdgeColorAlpha);
    }
    if (ElementScope shade(reader, LString(u"Shade")); shade) {
        readSwitch(u"shade", &LTextProperty::SetShade);
        uint32_t colour = style.GetShadeColor();
        readColour(colour);
        style.SetShadeColor(colour);
        readUnsigned(u"alpha", &LTextProperty::SetShadeAlpha);
        readUnsigned(u"blur", &LTextProperty::SetShadeBlur);
        readUnsigned(u"offset_x", &LTextProperty::SetShadeXOffset);
        readUnsigned(u"offset_y", &LTextProperty::SetShadeYOffset);
    }
    if (ElementScope gradation(reader, LString(u"Gradation")); gradation) {
        if (attribute(u"gradation_type", word)) {
            LTextProperty::GRADATION_TYPE type{};
            // An unknown type or none ends the whole method, and the two end colours stay unread.
            // That works only because the gradation is the last section, so new sections belong
            // before it.
            if (!ReadWord(GRADATION, word, type) || type == LTextProperty::GRADATION_NONE) {
                return;
            }
            style.SetGradationType(type);
        }
        const struct {
            const char16_t* name;
            void (LTextProperty::*colour)(const uint32_t&);
            void (LTextProperty::*alpha)(unsigned);
            uint32_t current;
        } ends[] = {
            {u"InitialColor", &LTextProperty::SetGradationInitialColor, &LTextProperty::SetGradationInitialColorAlpha,
             style.GetGradationInitialColor()},
            {u"FinalColor", &LTextProperty::SetGradationFinalColor, &LTextProperty::SetGradationFinalColorAlpha,
             style.GetGradationFinalColor()},
        };
        for (const auto& end : ends) {
            // Both scopes close at the end of each pass, also on continue, so the final colour is
            // searched from the gradation element and not from inside the initial one.
            ElementScope endElement(reader, LString(end.name));
            if (!endElement) {
                continue;
            }
            ElementScope colourElement(reader, LString(u"Color"));
            if (!colourElement) {
                continue;
            }
            uint32_t colour = end.current;
            readColour(colour);
            (style.*end.colour)(colour);
            // The reader is still on the colour element, so the alpha comes from there; without it
            // the present alpha stays.
            if (integer(u"alpha", number)) {
                (style.*end.alpha)(static_cast<unsigned>(number));
            }
        }
    }
}

} // namespace Velmora
