// AsMediateSlideshowStruct: one photo album (or its slide show) on its way into an engine slide show.
#pragma once

#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"
#include "AsBridge/LAsProgram.h"

#include <memory>
#include <vector>

class LAsProgram;
class LAsProject;
class LAsSlide;
class LAsSlideshow;

namespace Velmora {

class AsProgramRegistry;
class ILEffectKeeper;
class ILStructBase;
class ILStructStillTransitionUnit;

// One picture of a slide show: the file to import, its times and the scene change leading into it.
// Made and owned by its slide show; the engine slide goes to the program registry under the node.
class AsMediateSlideStruct {
public:
    AsMediateSlideStruct(const LString& path, AsProgramRegistry& registry);
    virtual ~AsMediateSlideStruct();
    AsMediateSlideStruct(const AsMediateSlideStruct&) = delete;
    AsMediateSlideStruct& operator=(const AsMediateSlideStruct&) = delete;

    // The outgoing transition lasts as long as the unit.
    void SetOutgoingTransitionTime(ILStructStillTransitionUnit& unit);
    // The incoming transition lasts as long as the unit and is named by the unit's scene-change effect
    // (no name when the effect cannot be made or is no scene change).
    void SetIncomingTransition(ILStructStillTransitionUnit& unit, ILEffectKeeper& effects);
    // Appends the slide to `slideshow` with its showing time (its own, else `defaultSeconds`; the
    // engine's own time and transition stay when that is not above 0), its transition (the name with
    // "_preview" on a preview, looked up in the "Kovo Plugins" group) and, with `dateSubtitle`, its
    // recording date. AuthorScriptProjectErrorException "AsMediateSlideStruct::GenerateAsSlide".
    void GenerateAsSlide(LAsProject& project, LAsSlideshow& slideshow, bool dateSubtitle, double defaultSeconds,
                         bool forBurning);
    // The recording date (or, without `withDate`, an empty text) as the slide's subtitle.
    void AddDateSubtitle(LAsProgram& slideshow, LAsSlide& slide, bool withDate);

    // The transition's length: end minus start time, in seconds.
    static double TransitionSeconds(ILStructStillTransitionUnit& unit);
    // The (group, index) of `name` in the first transition group named "Kovo Plugins"; false for an
    // empty name, no such group or no such transition in it.
    static bool FindTransition(LAsSlideshow& slideshow, const LString& name, unsigned long& group,
                               unsigned long& index);

    const LString& GetFilePath() const { return m_path; }
    const LString& GetTransitionName() const { return m_transitionName; }
    double GetIncomingTransitionSeconds() const { return m_incomingSeconds; }
    double GetOutgoingTransitionSeconds() const { return m_outgoingSeconds; }

    // Set by the structure creator.
    ILStructBase* m_node = nullptr;
    double m_seconds = 0.0;
    LDateTime m_recorded;

private:
    AsProgramRegistry& m_registry;
    LString m_path;
    LString m_transitionName;
    double m_incomingSeconds = 0.0;
    double m_outgoingSeconds = 0.0;
    // The engine slide when there is no node to register it under.
    std::unique_ptr<LAsSlide> m_unregistered;
};

// The slides, the background music and the show's settings. Made by the intermediate structure and
// owned by it; the engine slide show goes to the program registry under the node. Used by the
// generation thread only.
class AsMediateSlideshowStruct {
public:
    explicit AsMediateSlideshowStruct(AsProgramRegistry& registry);
    virtual ~AsMediateSlideshowStruct();
    AsMediateSlideshowStruct(const AsMediateSlideshowStruct&) = delete;
    AsMediateSlideshowStruct& operator=(const AsMediateSlideshowStruct&) = delete;

    // A new slide of `path`, appended. OutOfMemoryException "GenerateSlide".
    AsMediateSlideStruct& GenerateSlide(const LString& path);
    // ArrayIndexOutOfBoundsException "AsMediateSlideshowStruct::GetSlide" at or past the end.
    AsMediateSlideStruct& GetSlide(unsigned index);
    unsigned GetSlideCount() const { return static_cast<unsigned>(m_slides.size()); }
    void AddBackgroundMusic(const LString& path) { m_music.push_back(path); }
    const std::vector<LString>& GetBackgroundMusic() const { return m_music; }

    // The engine slide show with every slide; `total` is the default duration per slide plus the
    // incoming transitions. IllegalStateException "AsMediateSlideshowStruct::GenerateAsSlideshow"
    // when the show cannot be made. The show belongs to the registry.
    LAsSlideshow* GenerateAsSlideshow(LAsProject& project, double& total, bool forBurning);
    // The music files in order on a new audio track, the last one trimmed to what remains of `total`;
    // the list ends once 0.4 s or less remains. Failures are ignored.
    void GenerateAsBackgroundMusic(LAsProject& project, LAsSlideshow& slideshow, double total, bool forBurning);
    void GenerateForBurning(LAsProject& project);
    void GenerateForPreview(LAsProject& project);

    // Set by the structure creator.
    bool m_dateSubtitle = false;
    double m_defaultSeconds = 3.0;
    ILStructBase* m_node = nullptr;

private:
    void generate(LAsProject& project, bool forBurning);

    std::vector<std::unique_ptr<AsMediateSlideStruct>> m_slides;
    AsProgramRegistry& m_registry;
    std::vector<LString> m_music;
    // The engine slide show when there is no node to register it under.
    std::unique_ptr<LAsSlideshow> m_unregistered;
};

} // namespace Velmora
