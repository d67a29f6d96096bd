// ProjectDataLoader and the loaders: each reads one element kind of a current-format project file back
// into the structure, the theme manager and the media catalogue.
#pragma once

#include "ProjectElementNames.h"

#include "CoreKit/LString.h"
#include "Utility/LGuid.h"
#include "Utility/LMpegConversionState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Velmora {

class ILAssetItem;
class ILDvdStructManager;
class ILGlyphButton;
class ILGlyphEffectText;
class ILReader;
class ILStructCut;
class ILStructCutList;
class ILStructDvd;
class ILStructMediaUnit;
class ILStructMenu;
class ILStructMenuGroup;
class ILStructShakeTransitionUnit;
class ILStructStillList;
class ILStructTransitionUnit;
class ILStyleKeeper;
class LFile;
class LTextProperty;
class LXmlFileReader;
class PlanKeeperCommandContext;

// What every loader of one load shares: the reader, the command's progress and failed-file list, and
// the folder of the project file (the only place where a load may let an empty media file go).
struct ProjectLoadSession {
    ILReader& reader;
    PlanKeeperCommandContext& context;
    LString projectFolder;
};

// The folder of a project file's path (before its last separator); empty without one.
LString ProjectFolderOf(const LString& path);

// Whether a media path of a project names a regular file (links followed). Devices, pipes and
// folders are never opened for a project: reading one could block or never end.
bool IsProjectMediaFile(const LString& path);

// Enters an element when it is there and always leaves it again, also when an exception passes: the
// reader's position after a scope is the one before it.
class ElementScope {
public:
    enum Search { DESCENDANTS, CHILDREN };
    ElementScope(LXmlFileReader& reader, const LString& tag, Search search = DESCENDANTS);
    ~ElementScope();
    ElementScope(const ElementScope&) = delete;
    ElementScope& operator=(const ElementScope&) = delete;

    explicit operator bool() const { return m_entered; }
    // The next element of the list found; false after the last.
    bool Next();
    // Back to the first element of the list.
    void Rewind();

private:
    LXmlFileReader& m_reader;
    bool m_entered;
};

// The base of every loader: the session (lent) and the loader's own copy of the element names. Loaders
// are made for one task on one thread and hold nothing across loads.
class ProjectDataLoader {
public:
    explicit ProjectDataLoader(ProjectLoadSession& session);
    virtual ~ProjectDataLoader();
    ProjectDataLoader(const ProjectDataLoader&) = delete;
    ProjectDataLoader& operator=(const ProjectDataLoader&) = delete;

protected:
    // IOException "ProjectDataLoader::getReader" when the reader holds no XML document.
    LXmlFileReader& getReader();
    const LString& name(ProjectElementNames::Name element) const { return m_names.Get(element); }
    // The attribute of the current element; false (and `value` unchanged) when it is missing.
    bool attribute(const char16_t* attributeName, LString& value);
    // Present and equal to `word`.
    bool attributeIs(const char16_t* attributeName, const char16_t* word);
    // An attribute that names a media file: a relative path is taken from the project file's folder,
    // wherever the process runs.
    bool mediaPath(const char16_t* attributeName, LString& path);
    // A strict 32- or 64-bit decimal (IllegalArgumentException otherwise); false when missing.
    bool integer(const char16_t* attributeName, int32_t& value);
    bool longLong(const char16_t* attributeName, int64_t& value);
    ProjectLoadSession& session() { return m_session; }
    void step();
    void addFailedFile(const LString& path, int code);
    void addFailedFile(const LFile& file, int code);

private:
    ProjectLoadSession& m_session;
    ProjectElementNames m_names;
};

// The media item elements. Each registers its file with the catalogue and takes a progress step; a
// file that no longer exists is listed with code 1 and never touched (no file is made for it).
class GlyphMediaLoader : public ProjectDataLoader {
public:
    using ProjectDataLoader::ProjectDataLoader;
    const std::shared_ptr<ILAssetItem>& GetItem() const { return m_item; }

protected:
    enum Kind { VIDEO, AUDIO, PICTURE };
    // Reads "source", "in_point" and "out_point" of the current element.
    bool readSpan(LString& path, int64_t& in, int64_t& out);
    // The registered item, or empty (missing file: listed with code 1 unless it is sound).
    std::shared_ptr<ILAssetItem> registerFile(Kind kind, const LString& path);
    // A file without usable media: an empty one inside the project's folder goes with its folder when
    // its last handle goes; every one is listed with code 6.
    void refuse(ILAssetItem& item);

    std::shared_ptr<ILAssetItem> m_item;
};

// "Video": usable when it has a media format of at least one second; the item is kept either way.
class GlyphVideoLoader : public GlyphMediaLoader {
public:
    using GlyphMediaLoader::GlyphMediaLoader;
    // The "Video" child of the current element.
    bool Read();
    // The current element, which is a "Video".
    bool ReadCurrent();
    const LMpegConversionState& GetConversionState() const { return m_state; }

private:
    LMpegConversionState m_state;
};

// "Audio": read whenever the child is there.
class GlyphAudioLoader : public GlyphMediaLoader {
public:
    using GlyphMediaLoader::GlyphMediaLoader;
    bool Read();
    bool ReadCurrent();
};

// "Picture": usable with a media format.
class GlyphPictureLoader : public GlyphMediaLoader {
public:
    using GlyphMediaLoader::GlyphMediaLoader;
    bool Read();
    bool ReadCurrent();
};

// A movie and its sound taken from one file over the frames [in_point, out_point + 1) of the current
// element, added to a cut as one unit with the element's "bilingual" (the HDV and first-generation
// files). Refused media are listed with code 6 (a missing file with code 1).
class FrameSpanMovieLoader : public GlyphMediaLoader {
public:
    enum Outcome { ADDED, FAILED, NOT_REGISTERED };
    using GlyphMediaLoader::GlyphMediaLoader;
    // `ownsFile`: the file is a copy made for the project, which goes with the last item holding it.
    // NOT_REGISTERED: the catalogue took no item for an existing file (nothing listed, no step).
    Outcome Read(ILStructCut& cut, const LString& path, bool ownsFile);
};

// The values of the current "Cut" of those files: "chapter" (on or missing: shown on the menu),
// "caption_title", "in_point" (the thumbnail's frame) and "recording_date_time" (seconds since 1970,
// "-1" read as 0).
class FrameSpanCutLoader : public ProjectDataLoader {
public:
    using ProjectDataLoader::ProjectDataLoader;
    void Read(ILStructCut& cut);
};

// "MovieUnit" children: into a cut (new units), or into a given unit (first play, link transitions).
class GlyphMovieUnitLoader : public ProjectDataLoader {
public:
    using ProjectDataLoader::ProjectDataLoader;
    // False when a unit failed (no or unusable video, no audio child).
    bool ReadInto(ILStructCut& cut);
    void ReadInto(ILStructMediaUnit& unit);

private:
    bool readOne(ILStructCut& cut);
};

// "TransitionSourceList" of a shake unit.
class GlyphTransitionSourceListLoader : public ProjectDataLoader {
public:
    using ProjectDataLoader::ProjectDataLoader;
    void Read(ILStructShakeTransitionUnit& unit);
};

// "TransitionUnit": the two identifiers of the current element, or a whole unit.
class GlyphTransitionUnitLoader : public ProjectDataLoader {
public:
    using ProjectDataLoader::ProjectDataLoader;
    void ReadGuids();
    // From the "TransitionUnit" child of the current element.
    void Fill(ILStructTransitionUnit& unit);
    // From the current element, which is a "TransitionUnit".
    void FillCurrent(ILStructTransitionUnit& unit);
    const LGuid& GetPluginGuid() const { return m_plugin; }
    const LGuid& GetTransitionGuid() const { return m_transition; }
    bool HasPluginGuid() const { return m_hasPlugin; }

private:
    LGuid m_plugin;
    LGuid m_transition;
    bool m_hasPlugin = false;
    bool m_hasTransition = false;
};

// "Text" child of the current element with its style elements.
class GlyphTextLoader : public ProjectDataLoader {
public:
    using ProjectDataLoader::ProjectDataLoader;
    bool ReadInto(ILGlyphEffectText& text);
    bool ReadInto(LString& text, LTextProperty& style);

private:
    void readStyle(LTextProperty& style);
    void readColour(uint32_t& colour);
};

// The movie folders ("CutList") and the movie trash.
class GlyphCutListLoader : public ProjectDataLoader {
public:
    GlyphCutListLoader(ProjectLoadSession& session, ILDvdStructManager& manager);
    // False when a folder failed or the folders stopped at the structure's maximum.
    bool Read();

private:
    ILDvdStructManager& m_manager;
};

// The cuts of the current "CutList" into a list.
class GlyphCutLoader : public ProjectDataLoader {
public:
    GlyphCutLoader(ProjectLoadSession& session, ILStructCutList& list);
    bool Read();

private:
    bool createCut();
    ILStructCutList& m_list;
};

// The "TitlerTransitionUnit" child of a "Cut".
class StructTitlerTransitionUnitLoader : public ProjectDataLoader {
public:
    using ProjectDataLoader::ProjectDataLoader;
    void Read(ILStructCut& cut);
};

// The photo albums ("StillList") with their slide shows, and the picture trash.
class GlyphStillListLoader : public ProjectDataLoader {
public:
    GlyphStillListLoader(ProjectLoadSession& session, ILDvdStructManager& manager);
    bool Read();

private:
    ILDvdStructManager& m_manager;
};

class GlyphStillLoader : public ProjectDataLoader {
public:
    GlyphStillLoader(ProjectLoadSession& session, ILStructStillList& list);
    bool Read();

private:
    bool readOne();
    ILStructStillList& m_list;
};

class GlyphSlideShowLoader : public ProjectDataLoader {
public:
    GlyphSlideShowLoader(ProjectLoadSession& session, ILDvdStructManager& manager);
    void Read();

private:
    ILDvdStructManager& m_manager;
};

// Selects the category and theme that `choose` names. When `choose` throws, a GUID is unknown or the
// catalogue ends up on another theme, the selection there was before is put back (`where` names the
// reader in the refusal).
void SelectThemeOrKeepSelection(ILStyleKeeper& styles, const std::function<std::pair<LGuid, LGuid>()>& choose,
                                const char* where);

// "ThemeInfomation": selects the saved category and theme, or keeps the selection before the load.
class AsThemeInformationLoader : public ProjectDataLoader {
public:
    AsThemeInformationLoader(ProjectLoadSession& session, ILStyleKeeper& styles);
    void Read();

private:
    ILStyleKeeper& m_styles;
};

// "DvdInformation": the disc options and the great-menu materials.
class AsDvdInformationLoader : public ProjectDataLoader {
public:
    AsDvdInformationLoader(ProjectLoadSession& session, ILDvdStructManager& manager);
    void Read();
    bool HasReadGreatMenu() const { return m_greatMenuRead; }

private:
    ILDvdStructManager& m_manager;
    bool m_greatMenuRead = false;
};

// "Dvd": the video system first, the menu tree and the first play last.
class GlyphDvdLoader : public ProjectDataLoader {
public:
    GlyphDvdLoader(ProjectLoadSession& session, ILDvdStructManager& manager);
    bool ReadVideoSystem();
    bool ReadMenus();

private:
    void readFirstPlay(ILStructDvd& dvd);
    ILDvdStructManager& m_manager;
};

class GlyphMenuGroupLoader : public ProjectDataLoader {
public:
    GlyphMenuGroupLoader(ProjectLoadSession& session, ILDvdStructManager& manager);
    bool Read();

private:
    ILDvdStructManager& m_manager;
};

class GlyphMenuLoader : public ProjectDataLoader {
public:
    GlyphMenuLoader(ProjectLoadSession& session, ILStructMenuGroup& group, ILDvdStructManager& manager);
    void ReadMenus();
    void ReadButtons();

private:
    void readMenu();
    ILStructMenuGroup& m_group;
    ILDvdStructManager& m_manager;
};

class GlyphButtonLoader : public ProjectDataLoader {
public:
    GlyphButtonLoader(ProjectLoadSession& session, ILStructMenu& menu, ILDvdStructManager& manager);
    void Read();

private:
    ILStructMenu& m_menu;
    ILDvdStructManager& m_manager;
};

class GlyphLinkInfoLoader : public ProjectDataLoader {
public:
    GlyphLinkInfoLoader(ProjectLoadSession& session, ILGlyphButton& button, ILDvdStructManager& manager);
    void Read();

private:
    void readContentLink();
    void readMenuLink();
    void readTransition();
    ILGlyphButton& m_button;
    ILDvdStructManager& m_manager;
};

} // namespace Velmora
