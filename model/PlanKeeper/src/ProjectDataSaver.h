// ProjectDataSaver and the savers: each writes one element of the project file with its attributes
// (names and words of the element's vocabulary, in writing order).
#pragma once

#include "ProjectElementNames.h"

#include "CoreKit/LString.h"

#include <functional>
#include <memory>

namespace Velmora {

class ILAssetItem;
class ILDvdStructManager;
class ILGlyph;
class ILGlyphButton;
class ILGlyphEffectText;
class ILStructCut;
class ILStructCutList;
class ILStructDvd;
class ILStructLinkInfo;
class ILStructMediaUnit;
class ILStructMenu;
class ILStructMenuGroup;
class ILStructSlideShow;
class ILStructStill;
class ILStructStillList;
class ILStructTitlerTransitionUnit;
class ILStructTransitionUnit;
class ILStyleKeeper;
class ILWriter;
class LGuid;
class LMpegConversionState;
class LTextProperty;
class LXmlFileWriter;

// The base of every saver: the writer (lent) and the saver's own copy of the element names. "Start"
// operations begin an element and leave it open for the walk; "Write" operations write it complete.
// One thread.
class ProjectDataSaver {
public:
    explicit ProjectDataSaver(ILWriter& writer);
    virtual ~ProjectDataSaver();
    ProjectDataSaver(const ProjectDataSaver&) = delete;
    ProjectDataSaver& operator=(const ProjectDataSaver&) = delete;

    // Ends the current element.
    void Leave();

    // The elements the savers have open on this thread, and ending them down to `count`: a part of
    // the document cut short by an error is closed before the next part starts.
    static unsigned OpenElementCount();
    static void CloseElementsTo(ILWriter& writer, unsigned count);

protected:
    // IOException "ProjectDataSaver::getWriter" when the writer holds no XML document.
    LXmlFileWriter& getWriter();
    void start(ProjectElementNames::Name name);
    void start(const char16_t* name);
    // A media item element: "source", "in_point", "out_point".
    void startMediaItem(ProjectElementNames::Name name, ILAssetItem& item);
    void attribute(const char16_t* name, const LString& value);
    const ProjectElementNames& names() const { return m_names; }
    ILWriter& writer() { return m_writer; }

private:
    ILWriter& m_writer;
    ProjectElementNames m_names;
};

// Runs one part of a document; I/O errors pass on, others end the part, whose open elements are
// closed so the next part starts where this one did.
void WriteProjectPart(ILWriter& writer, const std::function<void()>& part);

// The category and theme a project names: the applied ones, else the selected ones.
void ThemeGuidsToSave(ILStyleKeeper& styles, LGuid& category, LGuid& theme);

// The media item's file stays on disk when the last reference goes: a saved project needs it.
void MakeMediaFilePermanent(ILAssetItem& item);

// "Video": "source", "in_point", "out_point", and "mpeg_conversion_state" unless `state` is "-1".
class GlyphVideoSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILAssetItem& item, const LString& state);
    // A complete element; the file becomes permanent.
    void Write(ILAssetItem& item, const LString& state);
    static const char16_t* const NO_STATE; // "-1"
};

// "Picture": "source", "in_point", "out_point".
class GlyphPictureSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILAssetItem& item);
    void Write(ILAssetItem& item);
};

// "Audio": "source", "in_point", "out_point"; always complete, the file made permanent.
class GlyphAudioSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Write(ILAssetItem& item);
};

// The element of a video, picture or sound item where the kind decides: a video item as "Video", a
// picture item as "Picture"; other kinds are left out.
class MediaItemWriter {
public:
    explicit MediaItemWriter(ILWriter& writer);
    void WriteVideo(const std::shared_ptr<ILAssetItem>& item, const LString& state);
    void WriteVideoOrPicture(const std::shared_ptr<ILAssetItem>& item, const LString& state);
    void WritePicture(const std::shared_ptr<ILAssetItem>& item);
    void WriteAudio(const std::shared_ptr<ILAssetItem>& item);

private:
    GlyphVideoSaver m_video;
    GlyphPictureSaver m_picture;
    GlyphAudioSaver m_audio;
};

// "ThemeInfomation": the applied category and theme, else the selected ones.
class AsThemeInformationSaver : public ProjectDataSaver {
public:
    AsThemeInformationSaver(ILWriter& writer, ILStyleKeeper& styles);
    void Start();

private:
    ILStyleKeeper& m_styles;
};

// "DvdInformation" with its "GreatMenuMaterial".
class AsDvdInformationSaver : public ProjectDataSaver {
public:
    AsDvdInformationSaver(ILWriter& writer, ILDvdStructManager& manager);
    void Start();

private:
    void writeMenuMaterial();
    ILDvdStructManager& m_manager;
    MediaItemWriter m_media;
};

class GlyphCutListSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILStructCutList& list);
};

class GlyphCutSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILStructCut& cut);
};

class GlyphMovieUnitSaver : public ProjectDataSaver {
public:
    explicit GlyphMovieUnitSaver(ILWriter& writer);
    void Start(ILStructMediaUnit& unit);

private:
    MediaItemWriter m_media;
};

// "TransitionUnit": the two GUIDs, the shake sources, the rendered effect and its sound.
class GlyphTransitionUnitSaver : public ProjectDataSaver {
public:
    explicit GlyphTransitionUnitSaver(ILWriter& writer);
    void Start(ILStructTransitionUnit& unit);
    void Write(ILStructTransitionUnit& unit);

private:
    MediaItemWriter m_media;
};

class GlyphTextSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    // "Text" with the glyph's string, position and size, and its complete style elements.
    void Start(ILGlyphEffectText& text);
    // A complete "Text" without position (a title's).
    void Write(const LString& text, const LTextProperty& style);

private:
    void writeStyle(const LTextProperty& style);
    void writeColour(uint32_t colour);
};

class StructTitlerTransitionUnitSaver : public ProjectDataSaver {
public:
    explicit StructTitlerTransitionUnitSaver(ILWriter& writer);
    void Start(ILStructTitlerTransitionUnit& unit);

private:
    GlyphTextSaver m_text;
    MediaItemWriter m_media;
};

class GlyphStillListSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILStructStillList& list);
};

class GlyphStillSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILStructStill& still);
};

class GlyphSlideShowSaver : public ProjectDataSaver {
public:
    explicit GlyphSlideShowSaver(ILWriter& writer);
    void Start(ILStructSlideShow& slideShow);

private:
    MediaItemWriter m_media;
    GlyphTransitionUnitSaver m_transition;
};

class GlyphDvdSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILStructDvd& dvd);
};

class GlyphMenuGroupSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILStructMenuGroup& group);
};

class GlyphMenuSaver : public ProjectDataSaver {
public:
    explicit GlyphMenuSaver(ILWriter& writer);
    void Start(ILStructMenu& menu);

private:
    MediaItemWriter m_media;
};

// "Button" (content) or "NaviButton" with "navi_type".
class GlyphButtonSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILGlyphButton& button);
};

// "LinkInfo" of a content button, "NaviLinkInfo" of a navigation button.
class GlyphLinkInfoSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    void Start(ILStructLinkInfo& link, bool navigation);
};

} // namespace Velmora
