// The loaders of the movie folders (cuts, movie units, titlers) and of the photo albums (stills, slide
// shows).
#include "ProjectDataLoader.h"

#include "ProjectValueCodec.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/Log.h"
#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <algorithm>

namespace Velmora {

using Names = ProjectElementNames;
using namespace ProjectWords;

namespace {

// A value that does not read is logged and the caller's default taken.
template <typename Read> bool ReadOrDefault(const char16_t* what, Read read) {
    // False covers two cases: the attribute is absent, or its text makes the conversion throw.
    // Either way the caller's variable keeps its preset value, because integer() and longLong()
    // assign only after the conversion has succeeded.
    try {
        return read();
    } catch (const IllegalArgumentException&) {
        LFILE_LOG(u"project load: %s is not a number; the default is taken\n", what);
        return false;
    }
}

} // namespace

// Movie folders.

GlyphCutListLoader::GlyphCutListLoader(ProjectLoadSession& session, ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_manager(manager) {}

// Answers false when there is no cut list element, when the manager takes no further list, or when
// a new list cannot be fetched. What GlyphCutLoader answers is not used, so a folder without a
// readable cut stays as an empty folder.
bool GlyphCutListLoader::Read() {
    ElementScope lists(getReader(), name(Names::CUT_LIST));
    if (!lists) {
        return false;
    }
    bool succeeded = true;
    do {
        // The trash list already exists in the manager, so its cuts go there and no list is made.
        // The continue jumps to the loop condition, so Next() still moves to the following list.
        if (attributeIs(u"is_trash", u"true")) {
            GlyphCutLoader(session(), *m_manager.GetTrashCutList()).Read();
            continue;
        }
        try {
            m_manager.MakeCutList();
        } catch (const NumberOfElementsIsAlreadyMaximumException&) {
            // Lists read before this point stay in the manager; the remaining ones are not read.
            // The scope's destructor still leaves the element.
            return false;
        }
        ILStructCutList* list = nullptr;
        try {
            // The list just made is taken to be the last: with three lists it has index 2.
            list = m_manager.GetCutList(m_manager.GetCutListCount() - 1);
        } catch (const ArrayIndexOutOfBoundsException&) {
            succeeded = false;
            continue;
        }
        LString text;
        if (attribute(u"cut_list_name", text)) {
            list->SetCutListName(text);
        }
        if (attribute(u"audio_channel", text)) {
            list->SetAudioChannel(AUDIO_CHANNEL.Value(text));
        }
        // The cuts must be in the list before the thumbnail is handled, because the index is
        // checked against the cut count. The nested scope has closed by then, so the attribute is
        // again read from the list element.
        GlyphCutLoader(session(), *list).Read();
        int32_t thumbnail = 0;
        if (list->GetCutCount() > 0 &&
            ReadOrDefault(u"thumnail_index", [&] { return integer(u"thumnail_index", thumbnail); })) {
            // An index outside the list falls back to the first cut: with 5 cuts, 4 stays 4, while
            // 7 and -1 both become 0.
            const bool inRange = thumbnail >= 0 && static_cast<unsigned>(thumbnail) < list->GetCutCount();
            list->SetThumbnailCutindex(inRange ? static_cast<unsigned>(thumbnail) : 0u);
        }
    } while (lists.Next());
    return succeeded;
}

GlyphCutLoader::GlyphCutLoader(ProjectLoadSession& session, ILStructCutList& list)
    : ProjectDataLoader(session), m_list(list) {}

bool GlyphCutLoader::Read() {
    ElementScope cuts(getReader(), name(Names::CUT));
    if (!cuts) {
        return false;
    }
    bool made = false;
    do {
        // createCut() must stand on the left of the ||. With the operands swapped, the first
        // success would short-circuit the test and the later cuts would not be created.
        made = createCut() || made;
    } while (cuts.Next());
    return made;
}

bool GlyphCutLoader::createCut() {
    try {
        // Once the list holds its maximum, the remaining cuts of the file are added through the
        // other call, so the maximum does not cut a project short.
        if (m_list.GetCutCount() < m_list.GetMaxCutCount()) {
            m_list.MakeStructCut();
        } else {
            m_list.MakeStructCutNoLimit();
        }
        ILStructCut& cut = *m_list.GetStructCut(m_list.GetCutCount() - 1);
        LString text;
        // A cut without the attribute is shown; with it, only the exact word "on" shows the cut.
        // Stills have the opposite default.
        const bool shown = !attribute(u"display_on_menu", text) || text.Text() == u"on";
        LString caption;
        attribute(u"caption_title", caption);
        int64_t thumbnail = 0;
        ReadOrDefault(u"thumbnail_point", [&] { return longLong(u"thumbnail_point", thumbnail); });
        const LVideoTime thumbnailTime(thumbnail);
        cut.SetDisplayOnMenu(shown);
        cut.SetCaptionTitle(caption);
        StructTitlerTransitionUnitLoader(session()).Read(cut);
        // One unreadable movie unit costs the whole cut, even if its other units were read. A cut
        // with no movie unit element passes, since ReadInto answers true for it.
        if (!GlyphMovieUnitLoader(session()).ReadInto(cut)) {
            // `cut` refers to the element deleted here, so it must not be used after this line.
            m_list.DeleteStructCut(m_list.GetCutCount() - 1);
            return false;
        }
        // This comes after the movie units have been added, so the update sees the cut with its
        // media.
        if (cut.GetTitlerType() == OVERWRAP_TITLER) {
            cut.UpdateTitlerTransition();
        }
        // The time was read early but is set last, when the units are in place. If the setter
        // throws IllegalArgumentException, the handler below swallows it and the cut stays.
        cut.SetThumbnailIndexTime(thumbnailTime);
    } catch (const IllegalStateException&) {
    } catch (const OutOfMemoryException&) {
    } catch (const IllegalArgumentException&) {
    } catch (const FileErrorException&) {
        // A file error takes the last cut out again before the exception travels on, so no
        // half-filled cut remains. The count test keeps the index from wrapping below zero on an
        // empty list.
        if (m_list.GetCutCount() > 0) {
            m_list.DeleteStructCut(m_list.GetCutCount() - 1);
        }
        // Unlike the three kinds swallowed above, this one leaves the loader and ends the walk
        // through the remaining cuts.
        throw FileReadErrorException("GlyphCutLoader::createCut()");
    }
    return true;
}

void StructTitlerTransitionUnitLoader::Read(ILStructCut& cut) {
    ElementScope element(getReader(), name(Names::TITLER_TRANSITION_UNIT), ElementScope::CHILDREN);
    if (!element) {
        return;
    }
    // The handlers at the end confine a bad guid or a file error to the titler. Without them, a
    // file error would reach createCut(), which would delete the cut and stop the load.
    try {
        LGuid plugin;
        LGuid transition;
        LString text;
        if (attribute(u"plugin_guid", text)) {
            plugin = LGuid(text);
        }
        if (attribute(u"transition_guid", text)) {
            transition = LGuid(text);
        }
        TITLER_TYPE kind = OPENING_TITLER;
        // The number is translated back and compared with the word, so a word that the table does
        // not know leaves the kind at OPENING_TITLER.
        if (attribute(u"titler_type", text) && TITLER_KIND.Word(TITLER_KIND.Value(text)) == text) {
            kind = static_cast<TITLER_TYPE>(TITLER_KIND.Value(text));
        }
        LString subText;
        attribute(u"titler_sub_string", subText);
        LString title;
        LTextProperty style;
        GlyphTextLoader(session()).ReadInto(title, style);

        GlyphVideoLoader videoLoader(session());
        videoLoader.Read();
        std::shared_ptr<ILAssetItem> video = videoLoader.GetItem();
        // The answer of Read() is not used; the item itself is judged. The cast also yields null
        // for an empty pointer, so a missing video and an item of another type end the same way.
        if (dynamic_cast<ILAssetItemVideo*>(video.get()) == nullptr) {
            video.reset();
        }
        GlyphAudioLoader audioLoader(session());
        // The audio is read before the video is checked, so its progress step is taken even when
        // the titler is then dropped.
        audioLoader.Read();
        const std::shared_ptr<ILAssetItem>& audio = audioLoader.GetItem();
        if (!video) {
            return;
        }
        const std::shared_ptr<ILAssetItemInfo> info = video->GetSourceInfo();
        // GlyphVideoLoader keeps the item of a video that it refused, so a non-null item does not
        // yet prove that there is a usable format.
        if (!info || info->GetFormat() == nullptr) {
            return;
        }
        if (audio) {
            // The audio gets the length of the video: 200 frames of sound under a video of 150
            // become 150. `span` is a copy, so the change counts only once it is set back.
            LVideoTimeSpan span = audio->GetSpan();
            span.SetTotalFrameCount(video->GetSpan().GetTotalFrameCount());
            audio->SetSpan(span);
        }
        cut.AddTitlerTransitionUnit(kind, plugin, transition, video, audio);
        ILStructTitlerTransitionUnit* titler = cut.GetTitlerTransition();
        if (titler == nullptr) {
            return;
        }
        titler->SetTransitionGuid(transition);
        titler->SetPluginGuid(plugin);
        titler->SetTitlerType(kind);
        titler->SetSubText(subText);
        titler->SetTitleText(title);
        titler->SetTextProperty(style);
        std::shared_ptr<ILAssetItem> background;
        LString backgroundPath;
        // The attribute belongs to the titler element, on which the reader stands again now that
        // the text, video and audio scopes have closed. Without a usable path the background is
        // set to null.
        if (mediaPath(u"background_data_source", backgroundPath) && IsProjectMediaFile(backgroundPath)) {
            const LFile file(backgroundPath, 0);
            ILAssetItemManager* catalogue = GetAssetItemManager();
            background = kind == OVERWRAP_TITLER ? catalogue->RegisterVideo(file) : catalogue->RegisterPicture(file);
        }
        titler->SetBackgroundItem(background);
        titler->ChangeMpegConversionState(videoLoader.GetConversionState());
    } catch (const FileErrorException&) {
    } catch (const IllegalArgumentException&) {
    }
}

// Photo albums.

GlyphStillListLoader::GlyphStillListLoader(ProjectLoadSession& session, ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_manager(manager) {}

bool GlyphStillListLoader::Read() {
    ElementScope lists(getReader(), name(Names::STILL_LIST));
    if (!lists) {
        return false;
    }
    bool answer = false;
    do {
        // Trashed stills go into the manager's existing trash album; name, thumbnail and slide
        // show are not read for it.
        if (attributeIs(u"is_trash", u"true")) {
            GlyphStillLoader(session(), *m_manager.GetTrashStillList()).Read();
            continue;
        }
        m_manager.MakeStillList();
        const unsigned index = m_manager.GetStillListCount() - 1;
        ILStructStillList& list = *m_manager.GetStillList(index);
        // An album of which no still could be read is removed again, whereas an empty movie folder
        // is kept. `list` refers to the deleted album from then on.
        if (!GlyphStillLoader(session(), list).Read()) {
            m_manager.DeleteStillList(index);
            answer = false;
            continue;
        }
        LString text;
        if (attribute(u"still_list_name", text)) {
            list.SetName(text);
        }
        int32_t thumbnail = 0;
        if (list.GetStillCount() > 0 &&
            ReadOrDefault(u"thumnail_index", [&] { return integer(u"thumnail_index", thumbnail); })) {
            // The album can only mark one of its own stills.
            const unsigned last = list.GetStillCount() - 1;
            // The negative case is handled before the cast, which would turn -2 into a huge number
            // and so select the last still. With 5 stills, -2 gives 0 and 7 gives 4.
            list.SetThumbnailStillindex(thumbnail < 0 ? 0u : std::min(static_cast<unsigned>(thumbnail), last));
        }
        // The slide show loader works on the manager's last album, so it must run before the next
        // album is made. It also divides the play time by the number of stills, so they have to be
        // loaded first.
        GlyphSlideShowLoader(session(), m_manager).Read();
        answer = true;
    } while (lists.Next());
    return answer;
}

GlyphStillLoader::GlyphStillLoader(ProjectLoadSession& session, ILStructStillList& list)
    : ProjectDataLoader(session), m_list(list) {}

bool GlyphStillLoader::Read() {
    ElementScope stills(getReader(), name(Names::STILL));
    if (!stills) {
        return false;
    }
    bool read = false;
    do {
        // As with the cuts, readOne() stands first so that it runs for each still, whatever was
        // read before.
        read = readOne() || read;
    } while (stills.Next());
    return read;
}

namespace {

// The picture part of a still: the path of the current "Still", registered as a picture.
class StillPictureLoader : public GlyphMediaLoader {
public:
    using GlyphMediaLoader::GlyphMediaLoader;
    // Empty when the still is not read; `stepped` tells whether a progress step was taken.
    std::shared_ptr<ILAssetItemPicture> Read(const LString& path) {
        m_item = registerFile(PICTURE, path);
        if (!m_item) {
            // registerFile() has already put a missing file on the error list; here only the
            // progress step is added, and an empty path takes none.
            if (!path.Text().empty()) {
                step();
            }
            return nullptr;
        }
        std::shared_ptr<ILAssetItemPicture> picture = std::dynamic_pointer_cast<ILAssetItemPicture>(m_item);
        const std::shared_ptr<ILAssetItemInfo> info = m_item->GetSourceInfo();
        if (!picture || !info || info->GetFormat() == nullptr) {
            // A picture without a format is listed as unusable and still takes its step below.
            // Resetting `picture` makes the caller see the still as unread.
            refuse(*m_item);
            picture.reset();
        }
        step();
        return picture;
    }
};

} // namespace

bool GlyphStillLoader::readOne() {
    LString text;
    // Here a missing attribute means hidden, the reverse of the rule for cuts.
    const bool shown = attribute(u"display_on_menu", text) && text.Text() == u"on";
    LString caption;
    attribute(u"caption_title", caption);
    // A date that does not read is no date.
    const LDateTime taken = attribute(u"photo_date_time", text) ? ReadDate(text) : LDateTime::m_nullDateTime;
    LString path;
    if (!mediaPath(u"source", path)) {
        // Without a source the picture loader is not reached, so the step is taken here.
        step();
        return false;
    }
    std::shared_ptr<ILAssetItemPicture> picture = StillPictureLoader(session()).Read(path);
    if (!picture) {
        return false;
    }
    m_list.MakeStructStill(picture);
    ILStructStill& still = *m_list.GetStructStill(m_list.GetStillCount() - 1);
    int32_t angle = 0;
    // An absent or unreadable angle leaves the rotation that the new still came with.
    if (ReadOrDefault(u"angle", [&] { return integer(u"angle", angle); })) {
        still.SetRotation(angle);
    }
    still.SetDisplayOnMenu(shown);
    still.SetCaption(caption);
    still.SetDateTime(taken);
    return true;
}

GlyphSlideShowLoader::GlyphSlideShowLoader(ProjectLoadSession& session, ILDvdStructManager& manager)
    : ProjectDataLoader(session), m_manager(manager) {}

// The order matters throughout: music before the music time, stills before the play time, the
// show's settings before its cells, and the cells before their transition units.
void GlyphSlideShowLoader::Read() {
    ElementScope element(getReader(), name(Names::SLIDE_SHOW_INFORMATION), ElementScope::CHILDREN);
    if (!element || m_manager.GetStillListCount() == 0) {
        return;
    }
    ILStructStillList& list = *m_manager.GetStillList(m_manager.GetStillListCount() - 1);
    if (list.GetSlideShow() == nullptr) {
        list.CreateSlideShow();
    }
    ILStructSlideShow* show = list.GetSlideShow();
    if (show == nullptr) {
        return;
    }
    LString text;
    if (attribute(u"calculate_mode", text)) {
        // Any other word leaves the present mode, which later decides how the times are set.
        if (text.Text() == u"by_bgm") {
            show->SetCalculateByMusic(true);
        } else if (text.Text() == u"by_time") {
            show->SetCalculateByMusic(false);
        }
    }
    // This clears the music that the show already holds; audio elements found further down are
    // still added.
    if (attribute(u"use_bgm", text) && text.Text() == u"OFF") {
        show->DeleteAllMusic();
    }
    const struct {
        const char16_t* name;
        void (ILStructSlideShow::*set)(bool);
    } switches[] = {
        {u"use_transition", &ILStructSlideShow::SetUseTransition},
        {u"transition_mode_random", &ILStructSlideShow::SetRandomTransitionMode},
        {u"view_name_into_subtitle", &ILStructSlideShow::SetViewNameIntoSubtitle},
        {u"date_time_into_subtitle", &ILStructSlideShow::SetDateTimeIntoSubtitle},
    };
    for (const auto& entry : switches) {
        // An absent switch leaves the show's own setting; one that is present is set to on or off
        // by IsUpperOn().
        if (attribute(entry.name, text)) {
            (show->*entry.set)(IsUpperOn(text));
        }
    }
    int64_t duration = 0;
    if (ReadOrDefault(u"transition_duration", [&] { return longLong(u"transition_duration", duration); })) {
        show->SetTransitionTime(duration);
    }

    if (ElementScope music(getReader(), name(Names::AUDIO), ElementScope::CHILDREN); music) {
        do {
            GlyphAudioLoader audio(session());
            // The scope has already entered the audio element, so ReadCurrent() is called; Read()
            // would look for another audio element inside it.
            audio.ReadCurrent();
            if (auto item = std::dynamic_pointer_cast<ILAssetItemAudio>(audio.GetItem())) {
                show->AddMusic(item);
            }
        } while (music.Next());
    }

    // The guids of the first transition unit serve for the whole show. The scope closes with the
    // if, so the walk over the cells below starts again from the first unit.
    if (ElementScope first(getReader(), name(Names::TRANSITION_UNIT), ElementScope::CHILDREN); first) {
        GlyphTransitionUnitLoader guids(session());
        guids.ReadGuids();
        show->SetPluginGuid(guids.GetPluginGuid());
        show->SetTransitionGuid(guids.GetTransitionGuid());
    }

    if (show->IsCalculateByMusic()) {
        show->SetMusicTimeValue(show->GetTotalMusicTime());
    } else {
        int64_t playTime = 3000;
        ReadOrDefault(u"play_time", [&] { return longLong(u"play_time", playTime); });
        const unsigned stills = list.GetStillCount();
        // The file holds the time of the whole show and the setter gets the share of one still:
        // 3000 over 4 stills gives 750, over 7 gives 428 with the remainder dropped. The test for
        // zero stills avoids a division by zero.
        show->SetPlayTime(stills == 0 ? 0 : playTime / static_cast<int64_t>(stills));
    }

    // This scope only asks whether there is a transition unit at all; without one, no cells are
    // built here.
    if (ElementScope transitions(getReader(), name(Names::TRANSITION_UNIT)); transitions) {
        show->BuildCells();
    }
    if (show->GetSlideCellCount() == 0) {
        return;
    }
    ElementScope transitions(getReader(), name(Names::TRANSITION_UNIT), ElementScope::CHILDREN);
    if (!transitions) {
        return;
    }
    unsigned index = 0;
    // The units are matched to the cells by position. The index is tested before Next(), so the
    // loop ends at whichever runs out first: 5 units for 4 cells fill 4 cells. The check for zero
    // cells above makes the first access valid.
    do {
        ILStructSlideCell& cell = *show->GetSlideCell(index);
        cell.MakeStillTransitionUnit();
        // A cell without a unit is passed over, but the index still advances, so later pairs stay
        // aligned.
        if (ILStructStillTransitionUnit* unit = cell.GetStillTransitionUnit()) {
            GlyphTransitionUnitLoader(session()).FillCurrent(*unit);
        }
        ++index;
    } while (index < show->GetSlideCellCount() && transitions.Next());
}

} // namespace Velmora
