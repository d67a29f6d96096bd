// ProjectDataSaver and the savers of the project file's elements.
#include "ProjectDataSaver.h"

#include "ProjectValueCodec.h"

#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemList.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/ILWriter.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "Utility/LGuid.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {

using namespace ProjectWords;
using Names = ProjectElementNames;

// Base.

ProjectDataSaver::ProjectDataSaver(ILWriter& writer) : m_writer(writer) {}

ProjectDataSaver::~ProjectDataSaver() = default;

namespace {

// Savers hold other savers as members and write into one nested document, so a count per object
// would miss elements opened by a helper. The count is kept per thread instead and covers whatever
// start() opened on that thread and Leave() has not yet closed. It is not tied to a particular
// writer.
thread_local unsigned t_openElements = 0;

} // namespace

// The count drops after the end element is written, so a throwing write leaves it unchanged. The
// test for zero matters because the count is unsigned: going below zero would wrap to a huge
// number, and CloseElementsTo would then write end elements almost without end.
void ProjectDataSaver::Leave() {
    getWriter().WriteEndElement();
    if (t_openElements > 0) {
        --t_openElements;
    }
}

unsigned ProjectDataSaver::OpenElementCount() {
    return t_openElements;
}

// Unwinds to an earlier depth: with 5 elements open and a `count` of 2 it writes three end
// elements, and with 2 or fewer open it writes nothing. It asks the ILWriter directly rather than
// through getWriter(), so a writer without an XML document is passed over instead of raising an
// IOException during error handling.
void ProjectDataSaver::CloseElementsTo(ILWriter& writer, unsigned count) {
    LXmlFileWriter* xml = writer.GetXmlFileWriter();
    while (xml != nullptr && t_openElements > count) {
        xml->WriteEndElement();
        --t_openElements;
    }
}

// Looks the XML writer up again on each call instead of keeping a pointer. The exception type
// matters: WriteProjectPart lets an IOException through, so a missing document ends the save
// instead of being taken for one bad part.
LXmlFileWriter& ProjectDataSaver::getWriter() {
    LXmlFileWriter* writer = m_writer.GetXmlFileWriter();
    if (writer == nullptr) {
        throw IOException("ProjectDataSaver::getWriter");
    }
    return *writer;
}

// Opens an element inside whichever one is open now; the caller owes one Leave() for it. The count
// rises after the write, so an element that could not be started is not closed later by
// CloseElementsTo.
void ProjectDataSaver::start(Names::Name name) {
    getWriter().WriteStartElement(m_names.Get(name));
    ++t_openElements;
}

void ProjectDataSaver::start(const char16_t* name) {
    getWriter().WriteStartElement(LString(name));
    ++t_openElements;
}

// Belongs to the element started last. In XML the attributes stand in the start tag, so the savers
// write them before they start a child element; keep that order when adding one.
void ProjectDataSaver::attribute(const char16_t* name, const LString& value) {
    getWriter().WriteAttributeString(LString(name), value);
}

// Runs one part of the save so that its failure does not spoil the nesting of what follows. If the
// depth is 2 on entry and the part throws with 5 elements open, three are closed and the caller
// goes on at depth 2. What the part had already written stays in the file, and the exception is
// swallowed.
void WriteProjectPart(ILWriter& writer, const std::function<void()>& part) {
    const unsigned depth = ProjectDataSaver::OpenElementCount();
    try {
        part();
    } catch (const IOException&) {
        // An IOException means the output itself failed, so carrying on with the next part makes
        // no sense. This handler has to stay ahead of the std::exception one, because handlers are
        // tried in order.
        throw;
    } catch (const std::exception&) {
        ProjectDataSaver::CloseElementsTo(writer, depth);
    }
}

// The project refers to media by path, so a file it names has to outlive the last item holding it.
// The Write methods of the media savers call this after the element is closed, which leaves the
// marks untouched when writing throws. Their Start methods do not call it.
void MakeMediaFilePermanent(ILAssetItem& item) {
    // The copy shares the item's file record, so the marks change for every holder.
    LFile file = item.GetFile();
    file.SetFileRemovedAfterDestroy(false);
    file.SetParentFolderRemovedAfterFileDeleted(false);
}

// Media items.

namespace {

// Turns an empty item into an empty path, so the caller can write its attribute without a test of
// its own.
LString PathOf(const std::shared_ptr<ILAssetItem>& item) {
    return item ? item->GetPathName() : LString();
}

} // namespace

// The shared form of the Video, Picture and Audio elements: the path and the span in milliseconds,
// under the names GlyphMediaLoader::readSpan reads back. The element stays open, so the caller can
// add attributes and must close it.
void ProjectDataSaver::startMediaItem(Names::Name name, ILAssetItem& item) {
    start(name);
    const LVideoTimeSpan& span = item.GetSpan();
    attribute(u"source", item.GetPathName());
    attribute(u"in_point", LongLong(span.GetInMilliSec()));
    attribute(u"out_point", LongLong(span.GetOutMilliSec()));
}

// Stands for "no conversion state". It is compared as text, so a state whose integer string is
// "-1" also leaves the attribute out, while "2" would be written as it is.
const char16_t* const GlyphVideoSaver::NO_STATE = u"-1";

void GlyphVideoSaver::Start(ILAssetItem& item, const LString& state) {
    startMediaItem(Names::VIDEO, item);
    if (state.Text() != NO_STATE) {
        attribute(u"mpeg_conversion_state", state);
    }
}

void GlyphVideoSaver::Write(ILAssetItem& item, const LString& state) {
    Start(item, state);
    Leave();
    MakeMediaFilePermanent(item);
}

void GlyphPictureSaver::Start(ILAssetItem& item) {
    startMediaItem(Names::PICTURE, item);
}

void GlyphPictureSaver::Write(ILAssetItem& item) {
    Start(item);
    Leave();
    MakeMediaFilePermanent(item);
}

void GlyphAudioSaver::Write(ILAssetItem& item) {
    startMediaItem(Names::AUDIO, item);
    Leave();
    MakeMediaFilePermanent(item);
}

MediaItemWriter::MediaItemWriter(ILWriter& writer) : m_video(writer), m_picture(writer), m_audio(writer) {}

// A dynamic_cast of a null pointer gives null, so this one test covers both an empty item and an
// item of another kind. Neither writes anything, and the caller gets no sign of it.
void MediaItemWriter::WriteVideo(const std::shared_ptr<ILAssetItem>& item, const LString& state) {
    if (dynamic_cast<ILAssetItemVideo*>(item.get()) != nullptr) {
        m_video.Write(*item, state);
    }
}

// Relies on the kind test inside both calls: a picture passes through WriteVideo without output,
// and a video through WritePicture. The state reaches the file for a video alone.
void MediaItemWriter::WriteVideoOrPicture(const std::shared_ptr<ILAssetItem>& item, const LString& state) {
    WriteVideo(item, state);
    WritePicture(item);
}

void MediaItemWriter::WritePicture(const std::shared_ptr<ILAssetItem>& item) {
    if (dynamic_cast<ILAssetItemPicture*>(item.get()) != nullptr) {
        m_picture.Write(*item);
    }
}

// Tests for an empty item but not for its kind, unlike the video and picture methods: whatever
// item is handed in becomes an Audio element.
void MediaItemWriter::WriteAudio(const std::shared_ptr<ILAssetItem>& item) {
    if (item) {
        m_audio.Write(*item);
    }
}

// Theme and disc options.

AsThemeInformationSaver::AsThemeInformationSaver(ILWriter& writer, ILStyleKeeper& styles)
    : ProjectDataSaver(writer), m_styles(styles) {}

// Prefers the theme that is applied over the one merely selected. The two GUIDs are tested
// separately, and a null one is filled from the selection. In that case a selected category, and
// for the theme a selected theme in it, must exist, since the pointers are used without a test.
void ThemeGuidsToSave(ILStyleKeeper& styles, LGuid& category, LGuid& theme) {
    styles.GetAppliedThemeGuids(category, theme);
    if (category.IsNullGuid()) {
        category = styles.GetSelectedThemeCategory()->GetGuid();
    }
    if (theme.IsNullGuid()) {
        theme = styles.GetSelectedThemeCategory()->GetSelectedTheme()->GetGuid();
    }
}

void AsThemeInformationSaver::Start() {
    LGuid category;
    LGuid theme;
    // Done before the element is started, so an exception from the theme lookup leaves no
    // half-written element behind.
    ThemeGuidsToSave(m_styles, category, theme);
    start(Names::THEME_INFORMATION);
    attribute(u"active_category_guid", category.GetGuidString());
    attribute(u"active_theme_guid", theme.GetGuidString());
}

AsDvdInformationSaver::AsDvdInformationSaver(ILWriter& writer, ILDvdStructManager& manager)
    : ProjectDataSaver(writer), m_manager(manager), m_media(writer) {}

void AsDvdInformationSaver::Start() {
    ILStructDvd& dvd = *m_manager.GetStructDvd();
    start(u"DvdInformation");
    attribute(u"content_title", dvd.GetDiscTitle());
    attribute(u"should_create_movie_title", OnOff(m_manager.GetShouldCreateMovieTitle()));
    attribute(u"should_create_still_title", OnOff(m_manager.GetShouldCreateStillTitle()));
    attribute(u"should_create_slide_show", OnOff(m_manager.GetShouldCreateSlideShow()));
    attribute(u"should_copy_original_image", OnOff(m_manager.GetShouldUsePhotoContent()));
    attribute(u"latest_creator_info", CREATOR_KIND.Word(dvd.GetDiscAttributeA()));
    // Has to come last, since it starts a child element and the attributes above belong to
    // DvdInformation. That element is still open on return.
    writeMenuMaterial();
}

void AsDvdInformationSaver::writeMenuMaterial() {
    std::shared_ptr<ILAssetItem> opening;
    std::shared_ptr<ILAssetItem> loop;
    m_manager.GetGreatMenuMaterials(opening, loop);
    // The loop decides whether there is any material: without it nothing is written, even when an
    // opening is set. The opening is optional.
    if (!loop) {
        return;
    }
    const bool fromMovie = m_manager.GetStructDvd()->IsGreatMenuMaterialMovie();
    start(u"GreatMenuMaterial");
    attribute(u"great_menu_background", LString(fromMovie ? u"cut_list" : u"still_list"));
    if (opening) {
        start(u"GreatMenuAttackData");
        m_media.WriteVideo(opening, GlyphVideoSaver::NO_STATE);
        Leave();
    }
    // The same flag picks the background word and the kind the loop is written as. A loop item of
    // the other kind is dropped by the media writer, which leaves GreatMenuLoopData in the file
    // without a child.
    start(u"GreatMenuLoopData");
    if (fromMovie) {
        m_media.WriteVideo(loop, GlyphVideoSaver::NO_STATE);
    } else {
        m_media.WritePicture(loop);
    }
    Leave();
    // Closes GreatMenuMaterial; the Leave() before it closed GreatMenuLoopData.
    Leave();
}

// Movies.

void GlyphCutListSaver::Start(ILStructCutList& list) {
    start(Names::CUT_LIST);
    attribute(u"cut_list_name", list.GetCutListName());
    attribute(u"audio_channel", AUDIO_CHANNEL.Word(list.GetAudioChannel()));
    // XML names are matched letter by letter, so this spelling is part of the file format, here
    // and in the still list.
    attribute(u"thumnail_index", Unsigned(list.GetThumbnailCutindex()));
}

void GlyphCutSaver::Start(ILStructCut& cut) {
    start(Names::CUT);
    attribute(u"display_on_menu", OnOff(cut.GetDisplayOnMenu()));
    attribute(u"caption_title", cut.GetCaptionTitle());
    attribute(u"thumbnail_point", Milliseconds(cut.GetThumbnailIndexTime()));
}

GlyphMovieUnitSaver::GlyphMovieUnitSaver(ILWriter& writer) : ProjectDataSaver(writer), m_media(writer) {}

// The unit's element is written even when its video or sound is empty; the media writer then just
// leaves out that child. Attributes come first because both media calls start elements.
void GlyphMovieUnitSaver::Start(ILStructMediaUnit& unit) {
    start(Names::MOVIE_UNIT);
    attribute(u"bilingual", TrueFalse(unit.IsBilingual()));
    attribute(u"recording_date_time", Date(unit.GetRecordingDateTime()));
    attribute(u"can_create_subtitle", TrueFalse(unit.CanCreateSubtitle()));
    m_media.WriteVideo(unit.GetMediaItem(), unit.GetMpegConversionState().GetIntegerString());
    m_media.WriteAudio(unit.GetAudioItem());
}

GlyphTransitionUnitSaver::GlyphTransitionUnitSaver(ILWriter& writer) : ProjectDataSaver(writer), m_media(writer) {}

// A shake unit also saves the media it was made from. They get a list element of their own, so
// their Video elements are not direct children of the unit and cannot be mistaken for the unit's
// own video, which follows the list. The unit's one conversion state is written with the videos of
// the list as well as with its own.
void GlyphTransitionUnitSaver::Start(ILStructTransitionUnit& unit) {
    start(Names::TRANSITION_UNIT);
    attribute(u"plugin_guid", unit.GetPluginGuid().GetGuidString());
    attribute(u"transition_guid", unit.GetTransitionGuid().GetGuidString());
    const LString state = unit.GetMpegConversionState().GetIntegerString();
    if (auto* shake = dynamic_cast<ILStructShakeTransitionUnit*>(&unit)) {
        start(Names::TRANSITION_SOURCE_LIST);
        const ILAssetItemList& sources = shake->GetMediaList();
        for (const std::shared_ptr<ILAssetItem>& item : sources.items) {
            m_media.WriteVideoOrPicture(item, state);
        }
        Leave();
    }
    m_media.WriteVideo(unit.GetMediaItem(), state);
    m_media.WriteAudio(unit.GetAudioItem());
}

// For a unit that takes no further children: opened and closed in one call, as the slide show
// saver needs it.
void GlyphTransitionUnitSaver::Write(ILStructTransitionUnit& unit) {
    Start(unit);
    Leave();
}

StructTitlerTransitionUnitSaver::StructTitlerTransitionUnitSaver(ILWriter& writer)
    : ProjectDataSaver(writer), m_text(writer), m_media(writer) {}

void StructTitlerTransitionUnitSaver::Start(ILStructTitlerTransitionUnit& unit) {
    start(Names::TITLER_TRANSITION_UNIT);
    attribute(u"plugin_guid", unit.GetPluginGuid().GetGuidString());
    attribute(u"transition_guid", unit.GetTransitionGuid().GetGuidString());
    attribute(u"titler_sub_string", unit.GetSubText());
    attribute(u"titler_type", TITLER_KIND.Word(static_cast<int>(unit.GetTitlerType())));
    // The background is saved as a bare path, not as a media element, so it carries no span.
    // Without a background the attribute is present but empty.
    attribute(u"background_data_source", PathOf(unit.GetBackgroundItem()));
    m_text.Write(unit.GetTitleText(), unit.GetTextProperty());
    m_media.WriteVideo(unit.GetMediaItem(), unit.GetMpegConversionState().GetIntegerString());
    m_media.WriteAudio(unit.GetAudioItem());
}

// Texts.

void GlyphTextSaver::Start(ILGlyphEffectText& text) {
    start(Names::TEXT);
    attribute(u"string", text.GetText());
    // The glyph keeps its centre; the file keeps the left and top edges the centre was made from.
    attribute(u"x", Integer(text.GetCenterPositionX() - text.GetWidth() / 2));
    // A centre of 240 and a height of 60 give 210. The centre comes back by adding the same half
    // of the height, so a reader has to halve it in the same way.
    attribute(u"y", Integer(text.GetCenterPositionY() - text.GetHeight() / 2));
    attribute(u"width", Integer(text.GetWidth()));
    attribute(u"height", Integer(text.GetHeight()));
    writeStyle(text.GetTextProperty());
}

// For a text that is no glyph, such as a titler's: it has no position or size, and the element is
// closed here because nothing is added to it.
void GlyphTextSaver::Write(const LString& text, const LTextProperty& style) {
    start(Names::TEXT);
    attribute(u"string", text);
    writeStyle(style);
    Leave();
}

// Writes the three colour parts into the current element. The alpha is left to the caller, because
// the style keeps it apart from the colour and a gradation converts it first.
void GlyphTextSaver::writeColour(uint32_t colour) {
    attribute(u"r", Unsigned(Red(colour)));
    attribute(u"g", Unsigned(Green(colour)));
    attribute(u"b", Unsigned(Blue(colour)));
}

// Writes the style as sibling elements inside the Text element that the caller has open. The same
// attribute names recur among them ("width" for the text and its edge, "alpha" in several), so
// each group must be closed before the next one starts.
void GlyphTextSaver::writeStyle(const LTextProperty& style) {
    start(u"Font");
    writeColour(style.GetFontColor());
    attribute(u"alpha", Unsigned(style.GetFontColorAlpha()));
    attribute(u"auto_size", OnOff(style.IsAutoFontSize()));
    attribute(u"font_size", Unsigned(style.GetFontSize()));
    attribute(u"single_byte_font_face", style.GetSingleByteFontFace());
    attribute(u"multi_byte_font_face", style.GetMultiByteFontFace());
    Leave();

    start(u"Style");
    attribute(u"bold", OnOff(style.IsBold()));
    attribute(u"italic", OnOff(style.IsItalic()));
    Leave();

    start(u"Align");
    attribute(u"horiz_align", HORIZONTAL_ALIGN.Word(style.GetHorizontalAlignment()));
    attribute(u"vert_align", VERTICAL_ALIGN.Word(style.GetVerticalAlignment()));
    Leave();

    start(u"Edge");
    attribute(u"width", Unsigned(style.GetEdgeWidth()));
    writeColour(style.GetEdgeColor());
    attribute(u"alpha", Unsigned(style.GetEdgeColorAlpha()));
    Leave();

    start(u"Shade");
    attribute(u"shade", OnOff(style.IsShade()));
    writeColour(style.GetShadeColor());
    attribute(u"alpha", Unsigned(style.GetShadeAlpha()));
    attribute(u"blur", Unsigned(style.GetShadeBlur()));
    attribute(u"offset_x", Unsigned(style.GetShadeXOffset()));
    attribute(u"offset_y", Unsigned(style.GetShadeYOffset()));
    Leave();

    // A type outside this range gets no Gradation element at all. The test depends on the order of
    // the enumeration, with left-right as its lowest and solid as its highest gradation, so a new
    // type has to lie between them to be saved.
    const int gradation = style.GetGradationType();
    if (gradation >= LTextProperty::GRADATION_LEFT_RIGHT && gradation <= LTextProperty::GRADATION_SOLID) {
        start(u"Gradation");
        attribute(u"gradation_type", GRADATION.Word(gradation));
        const struct {
            const char16_t* name;
            uint32_t colour;
            uint32_t alpha;
        } ends[] = {
            {u"InitialColor", style.GetGradationInitialColor(), style.GetGradationInitialColorAlpha()},
            {u"FinalColor", style.GetGradationFinalColor(), style.GetGradationFinalColorAlpha()},
        };
        // Both ends take the same shape, InitialColor or FinalColor around a Color with r, g, b
        // and alpha, which is why two elements are closed per round. The alpha passes through
        // GradationAlpha here, unlike those of the font, edge and shade.
        for (const auto& end : ends) {
            start(end.name);
            start(u"Color");
            writeColour(end.colour);
            attribute(u"alpha", Unsigned(GradationAlpha(end.alpha)));
            Leave();
            Leave();
        }
        Leave();
    }
}

// Stills.

void GlyphStillListSaver::Start(ILStructStillList& list) {
    start(Names::STILL_LIST);
    attribute(u"still_list_name", list.GetName());
    attribute(u"thumnail_index", Unsigned(list.GetThumbnailStillIndex()));
}

void GlyphStillSaver::Start(ILStructStill& still) {
    start(Names::STILL);
    attribute(u"display_on_menu", OnOff(still.IsDisplayOnMenu()));
    attribute(u"caption_title", still.GetCaption());
    attribute(u"photo_date_time", Date(still.GetDateTime()));
    attribute(u"source", still.GetPathName());
    attribute(u"angle", Integer(still.GetRotation()));
    // A still has no Picture child; its path is an attribute, so the picture saver does not run
    // and the file has to be made permanent here. The path is written even when there is no
    // picture object.
    if (std::shared_ptr<ILAssetItemPicture> picture = still.GetPicture()) {
        MakeMediaFilePermanent(*picture);
    }
}

GlyphSlideShowSaver::GlyphSlideShowSaver(ILWriter& writer)
    : ProjectDataSaver(writer), m_media(writer), m_transition(writer) {}

void GlyphSlideShowSaver::Start(ILStructSlideShow& slideShow) {
    start(Names::SLIDE_SHOW_INFORMATION);
    attribute(u"calculate_mode", LString(slideShow.IsCalculateByMusic() ? u"by_bgm" : u"by_time"));
    const int64_t slideTime = slideShow.GetPlayTime();
    // The file holds the time of the whole show, not of one slide: 12 cells with a slide time of
    // 5000 are saved as 60000. A slide time of 0 leaves the attribute out, which differs from a
    // show without cells, saved as 0.
    if (slideTime != 0) {
        attribute(u"play_time", LongLong(static_cast<int64_t>(slideShow.GetSlideCellCount()) * slideTime));
    }
    attribute(u"transition_duration", LongLong(slideShow.GetEffectiveTransitionTime()));
    // Derived from the number of pieces, so it agrees with the music count at the time of saving
    // and is no setting of its own.
    attribute(u"use_bgm", UpperOnOff(slideShow.GetMusicCount() > 0));
    attribute(u"use_transition", UpperOnOff(slideShow.IsUseTransition()));
    attribute(u"transition_mode_random", UpperOnOff(slideShow.IsRandomTransitionMode()));
    attribute(u"view_name_into_subtitle", UpperOnOff(slideShow.GetViewNameIntoSubtitle()));
    attribute(u"date_time_into_subtitle", UpperOnOff(slideShow.GetDateTimeIntoSubtitle()));
    if (ILStructAudioList* music = slideShow.GetMusicList()) {
        for (unsigned index = 0; index < music->GetAudioCount(); ++index) {
            // Made anew for each piece, so when GetAudio sets nothing the pointer is empty and
            // WriteAudio skips it, rather than the previous piece being written twice.
            std::shared_ptr<ILAssetItemAudio> audio;
            music->GetStructAudio(index)->GetAudio(audio);
            m_media.WriteAudio(audio);
        }
    }
    // A cell without a transition unit leaves no gap in the file. With units on cells 0 and 2, the
    // file has two units in a row, so their position does not tell the cell.
    for (unsigned index = 0; index < slideShow.GetSlideCellCount(); ++index) {
        if (ILStructStillTransitionUnit* unit = slideShow.GetSlideCell(index)->GetStillTransitionUnit()) {
            m_transition.Write(*unit);
        }
    }
}

// Menus.

void GlyphDvdSaver::Start(ILStructDvd& dvd) {
    start(Names::DVD);
    attribute(u"language_code", LANGUAGE.Word(dvd.GetDiscLanguage()));
    // Taken from the global video system setting, not from `dvd`, so the setting has to be the
    // project's own while it is saved.
    attribute(u"system_information", LString(LVideoSystemSetting::IsVideoSystemNtsc() ? u"ntsc" : u"pal"));
    // The attribute says the opposite of the question asked: a disc whose first play is the movie
    // does not start with the top menu.
    attribute(u"top_menu_start", OnOff(!dvd.IsFirstPlayMovie()));
}

void GlyphMenuGroupSaver::Start(ILStructMenuGroup& group) {
    start(Names::MENU_GROUP);
    attribute(u"menu_type", MENU_KIND.Word(group.GetMenuGroupType()));
    attribute(u"heading_text", group.GetHeadingText());
}

GlyphMenuSaver::GlyphMenuSaver(ILWriter& writer) : ProjectDataSaver(writer), m_media(writer) {}

void GlyphMenuSaver::Start(ILStructMenu& menu) {
    start(Names::MENU);
    attribute(u"heading_text", menu.GetName());
    std::shared_ptr<ILAssetItem> music;
    // GetBackgroundMusic is handed the local pointer to fill, and its result goes straight to the
    // media writer. A menu without music gets no Audio child.
    m_media.WriteAudio(menu.GetBackgroundMusic(music));
}

void GlyphButtonSaver::Start(ILGlyphButton& button) {
    const int kind = button.GetNaviType();
    // Kind 0 is an ordinary button and has no navi_type. Either way exactly one element is left
    // open, so the caller closes it without knowing the kind.
    if (kind == 0) {
        start(Names::BUTTON);
        return;
    }
    start(Names::NAVI_BUTTON);
    attribute(u"navi_type", NAVI_TYPE.Word(kind));
}

namespace {

// A target that has no such index is saved as 0, so in the file it looks the same as the first
// entry. Exceptions of other types pass on.
template <typename Question> unsigned IndexOrZero(Question question) {
    try {
        return question();
    } catch (const NoSuchElementException&) {
        return 0;
    }
}

// The content word of a link target, -1 for a target that is no content.
int ContentKind(ILStructBase* target) {
    // The numbers returned here choose the word in LINK_CONTENT, so the order of these tests and
    // that table must change together. A null target fails the casts and ends at -1.
    if (dynamic_cast<ILStructCut*>(target) != nullptr) {
        return 0;
    }
    if (dynamic_cast<ILStructCutList*>(target) != nullptr) {
        return 1;
    }
    if (dynamic_cast<ILStructStill*>(target) != nullptr) {
        return 2;
    }
    if (dynamic_cast<ILStructStillList*>(target) != nullptr) {
        return 3;
    }
    if (dynamic_cast<ILStructSlideShow*>(target) != nullptr) {
        return 4;
    }
    return -1;
}

} // namespace

// The attributes show what the link leads to: link_content_type for a content, link_menu_type for
// a menu, and none for a missing or unknown target. In that last case the element is still opened,
// so the caller's Leave() fits all three.
void GlyphLinkInfoSaver::Start(ILStructLinkInfo& link, bool navigation) {
    start(navigation ? Names::NAVI_LINK_INFO : Names::LINK_INFO);
    ILStructBase* target = link.GetLinkedStruct();
    // Must accept 0, which stands for a cut; only the -1 of ContentKind goes on to the menu test.
    if (const int content = ContentKind(target); content >= 0) {
        attribute(u"link_content_type", LINK_CONTENT.Word(content));
        attribute(u"list_index", Unsigned(IndexOrZero([&] { return link.GetLinkedListIndex(); })));
        attribute(u"content_index", Unsigned(IndexOrZero([&] { return link.GetLinkedContentIndex(); })));
        return;
    }
    auto* menu = dynamic_cast<ILStructMenu*>(target);
    if (menu == nullptr) {
        return;
    }
    attribute(u"link_menu_type", MENU_KIND.Word(menu->GetMenuGroupType()));
    const unsigned group = IndexOrZero([&] { return link.GetLinkedMenuGroupIndex(); });
    const unsigned page = IndexOrZero([&] { return link.GetLinkedMenuIndex(); });
    // A content button leading to a menu keeps the numbers under the content names.
    attribute(navigation ? u"group_index" : u"list_index", Unsigned(group));
    // For group 1 and page 2 a navigation button gets group_index 1 and menu_index 2, and a
    // content button list_index 1 and content_index 2. Since those last two names also serve
    // content links, a reader needs link_menu_type to know that they count menus.
    attribute(navigation ? u"menu_index" : u"content_index", Unsigned(page));
}

} // namespace Velmora
