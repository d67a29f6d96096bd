// AsMediateSlideshowStruct: engine slide shows with their slides, transitions, date subtitles and music.
#include "AsMediateSlideshowStruct.h"

#include "AsMediateMovieStruct.h"
#include "AsProgramRegistry.h"
#include "DateSubtitleStyle.h"

#include "AsBridge/LAsAudio.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsProject.h"
#include "AsBridge/LAsSubtitleUnit.h"
#include "AsBridge/LAsTrack.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "TransitionInterface/ITransitionSceneChange.h"
#include "Utility/LVideoTime.h"

#include <new>

namespace Velmora {
namespace {

// Builds an engine slide show in two passes: every slide is appended in list order, then
// background music is laid under the result. Each slide carries its image path, its times and the
// name of its incoming transition, which must be set before generation starts. The slide pass also
// adds up a total time, and the music pass uses it to decide where to stop. Engine slides and the
// show go to the program registry when they have a node, otherwise the objects here keep them.
// Slide failures throw, while music failures only leave music out.
constexpr const char* kGenerateAsSlide = "AsMediateSlideStruct::GenerateAsSlide";
constexpr char16_t kTransitionGroup[] = u"Kovo Plugins";
// Music that would add no more than this is left out.
constexpr double kShortestMusicSeconds = 0.4;

[[noreturn]] void SlideFailed() {
    throw AuthorScriptProjectErrorException(kGenerateAsSlide);
}

// The effect is reference counted, so the smart pointer gives its reference back with Release
// instead of deleting it.
struct ReleaseTransition {
    void operator()(ITransition* effect) const { effect->Release(); }
};

} // namespace

AsMediateSlideStruct::AsMediateSlideStruct(const LString& path, AsProgramRegistry& registry)
    : m_registry(registry), m_path(path) {}

AsMediateSlideStruct::~AsMediateSlideStruct() = default;

// The overlap in seconds between the unit's two times, for example 1000 ms and 2500 ms give 1.5.
double AsMediateSlideStruct::TransitionSeconds(ILStructStillTransitionUnit& unit) {
    return static_cast<double>(unit.GetSecondTime().GetMilliSec() - unit.GetFirstTime().GetMilliSec()) * 0.001;
}

// Only the length matters on the outgoing side, because it extends this slide's duration. The
// effect itself is set on the slide that follows, as its incoming transition.
void AsMediateSlideStruct::SetOutgoingTransitionTime(ILStructStillTransitionUnit& unit) {
    m_outgoingSeconds = TransitionSeconds(unit);
}

void AsMediateSlideStruct::SetIncomingTransition(ILStructStillTransitionUnit& unit, ILEffectKeeper& effects) {
    m_incomingSeconds = TransitionSeconds(unit);
    const GUID plugin = unit.GetPluginGuid().GetGuid();
    const GUID effect = unit.GetTransitionGuid().GetGuid();
    std::unique_ptr<ITransition, ReleaseTransition> object(effects.CreateTransition(&plugin, &effect));
    auto* sceneChange = dynamic_cast<ITransitionSceneChange*>(object.get());
    // An effect without the scene change interface leaves the name unset while the time above
    // stays stored.
    if (sceneChange == nullptr) {
        return;
    }
    m_transitionName = sceneChange->GetEffectNameByGuid(&effect);
}

// Looks only in the group named by kTransitionGroup, and the first group of that name decides the
// result. On false, group and index are left untouched.
bool AsMediateSlideStruct::FindTransition(LAsSlideshow& slideshow, const LString& name, unsigned long& group,
                                          unsigned long& index) {
    if (name.IsEmpty()) {
        return false;
    }
    unsigned long groups = 0;
    if (slideshow.GetTransitionGroupCount(groups).IsError()) {
        return false;
    }
    for (unsigned long g = 0; g < groups; ++g) {
        LString groupName;
        // A group whose name cannot be read is skipped like one with another name, so a single
        // failure does not end the search.
        if (slideshow.GetTransitionGroupName(g, groupName).IsError() || groupName != LString(kTransitionGroup)) {
            continue;
        }
        unsigned long count = 0;
        if (slideshow.GetTransitionCount(g, count).IsError()) {
            return false;
        }
        for (unsigned long t = 0; t < count; ++t) {
            LString transition;
            if (!slideshow.GetTransitionName(g, t, transition).IsError() && transition == name) {
                group = g;
                index = t;
                return true;
            }
        }
        return false;
    }
    return false;
}

// Imports the image, appends it to the show and then sets time, transition and subtitle. Any
// engine error on the way to the appended slide, or in setting its times, throws.
void AsMediateSlideStruct::GenerateAsSlide(LAsProject& project, LAsSlideshow& slideshow, bool dateSubtitle,
                                           double defaultSeconds, bool forBurning) {
    LAsSession* rawSession = nullptr;
    const bool imported = !project.ImportMedia(m_path, rawSession).IsError();
    // The raw pointer is wrapped before the result is checked, so an object handed out by a failed
    // call is still freed. The stream and slide below follow the same pattern.
    std::unique_ptr<LAsSession> session(rawSession);
    if (!imported || !session) {
        SlideFailed();
    }
    LAsStream* rawStream = nullptr;
    const bool streamed = !session->GetStream(0, rawStream).IsError();
    std::unique_ptr<LAsStream> stream(rawStream);
    if (!streamed || !stream) {
        SlideFailed();
    }
    LAsSlide* rawSlide = nullptr;
    const bool appended = !slideshow.AppendSlide(*stream, rawSlide).IsError();
    std::unique_ptr<LAsSlide> slide(rawSlide);
    unsigned long count = 0;
    if (!appended || !slide || slideshow.GetSlideCount(count).IsError()) {
        SlideFailed();
    }
    // A slide time of 0 means the show's default applies. If that is not positive either, duration
    // and transition are both left as the engine made them.
    const double seconds = m_seconds != 0.0 ? m_seconds : defaultSeconds;
    if (seconds > 0.0) {
        // The slide must stay up while the next one blends in: 5 s with a 1 s outgoing transition
        // is set as 6 s.
        if (slide->SetDuration(seconds + m_outgoingSeconds).IsError()) {
            SlideFailed();
        }
        if (!(m_incomingSeconds > 0.0)) {
            (void)slide->SetTransition(0.0, 0, 0);
        } else {
            LString wanted = m_transitionName;
            // Previews look up a separate variant of the effect, so a name "X" is searched as
            // "X_preview".
            if (!forBurning && !wanted.IsEmpty()) {
                wanted.Append(u"_preview");
            }
            unsigned long group = 0;
            unsigned long index = 0;
            // An effect that is not found is no error and the slide simply gets no transition set
            // here. Only a found one that the engine refuses throws.
            if (FindTransition(slideshow, wanted, group, index) &&
                slide->SetTransition(m_incomingSeconds, group, index).IsError()) {
                SlideFailed();
            }
        }
    }
    if (dateSubtitle) {
        AddDateSubtitle(slideshow, *slide, true);
    }
    // release() hands the slide to the registry, so this object must not free it. Without a node
    // the slide stays alive in this object.
    if (m_node != nullptr) {
        m_registry.Register(m_node, slide.release());
    } else {
        m_unregistered = std::move(slide);
    }
}

void AsMediateSlideStruct::AddDateSubtitle(LAsProgram& slideshow, LAsSlide& slide, bool withDate) {
    std::unique_ptr<LAsTrack> track;
    unsigned long count = 0;
    // The subtitle track is made only by the first slide that needs it; later slides find a count
    // above 0 and reuse it. The colours are set before the track is created.
    if (!slideshow.GetTrackCount(LAsTrack::TRACK_SUBTITLE, count).IsError() && count == 0) {
        SetDateSubtitleColors(slideshow);
        LAsTrack* rawTrack = nullptr;
        const bool created = !slideshow.CreateTrack(LAsTrack::TRACK_SUBTITLE, rawTrack).IsError();
        track.reset(rawTrack);
        if (!created || !track) {
            return;
        }
    }
    const LAsSubtitleUnit unit = DateSubtitleUnit(AsMediateMovieStruct::SubtitleRect());
    const LString text = withDate ? AsMediateMovieStruct::DateSubtitleText(m_recorded) : LString();
    (void)slide.SetSubtitle(unit, text, 0, false);
}

AsMediateSlideshowStruct::AsMediateSlideshowStruct(AsProgramRegistry& registry) : m_registry(registry) {}

// Slides go first, so any engine slide they still hold is freed before a show kept in
// m_unregistered, which is destroyed after this body.
AsMediateSlideshowStruct::~AsMediateSlideshowStruct() {
    m_slides.clear();
    m_music.clear();
}

AsMediateSlideStruct& AsMediateSlideshowStruct::GenerateSlide(const LString& path) {
    try {
        m_slides.push_back(std::make_unique<AsMediateSlideStruct>(path, m_registry));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("GenerateSlide");
    }
    // Slides are held by pointer, so this reference stays valid when more slides are added.
    return *m_slides.back();
}

AsMediateSlideStruct& AsMediateSlideshowStruct::GetSlide(unsigned index) {
    if (index >= m_slides.size()) {
        throw ArrayIndexOutOfBoundsException("AsMediateSlideshowStruct::GetSlide");
    }
    return *m_slides[index];
}

LAsSlideshow* AsMediateSlideshowStruct::GenerateAsSlideshow(LAsProject& project, double& total, bool forBurning) {
    LAsSlideshow* raw = nullptr;
    if (project.CreateSlideshow(raw).IsError() || raw == nullptr) {
        delete raw;
        throw IllegalStateException("AsMediateSlideshowStruct::GenerateAsSlideshow");
    }
    // Ownership is settled before any slide is generated, so an exception from a slide does not
    // leak the show.
    if (m_node != nullptr) {
        m_registry.Register(m_node, raw);
    } else {
        m_unregistered.reset(raw);
    }
    total = 0.0;
    for (const std::unique_ptr<AsMediateSlideStruct>& slide : m_slides) {
        // Date subtitles need both the setting and a burning run; previews never get them.
        slide->GenerateAsSlide(project, *raw, forBurning && m_dateSubtitle, m_defaultSeconds, forBurning);
        total += m_defaultSeconds + slide->GetIncomingTransitionSeconds();
    }
    return raw;
}

// Plays the music files once, in order, until the total is used up. A file that cannot be imported
// or has no stream is skipped, and without a track the show stays silent.
void AsMediateSlideshowStruct::GenerateAsBackgroundMusic(LAsProject& project, LAsSlideshow& slideshow, double total,
                                                         bool forBurning) {
    if (m_music.empty()) {
        return;
    }
    LAsTrack* rawTrack = nullptr;
    const bool created = !slideshow.CreateTrack(LAsTrack::TRACK_AUDIO, rawTrack).IsError();
    std::unique_ptr<LAsTrack> track(rawTrack);
    if (!created || !track) {
        return;
    }
    LAsAudio audio;
    audio.SetFormat(LAsAudio::FORMAT_AC3);
    audio.SetAC3Bitrate(256000);
    audio.SetChannel(2);
    double remaining = total;
    for (const LString& path : m_music) {
        LAsSession* rawSession = nullptr;
        const bool imported = !project.ImportMedia(path, rawSession).IsError();
        std::unique_ptr<LAsSession> session(rawSession);
        if (!imported || !session) {
            continue;
        }
        LAsStream* rawStream = nullptr;
        const bool streamed = !session->GetStream(0, rawStream).IsError();
        std::unique_ptr<LAsStream> stream(rawStream);
        if (!streamed || !stream) {
            continue;
        }
        // Only previews set this AC3 stereo format on the stream; for burning its audio settings
        // are left alone.
        if (!forBurning) {
            (void)stream->SetAudio(audio);
        }
        double seconds = 0.0;
        if (stream->GetDuration(seconds).IsError()) {
            seconds = 0.0;
        }
        double outTrim = 0.0;
        // With 30 s in total, a 20 s file leaves 10 s, and a following 15 s file loses its last 5
        // s and ends the music.
        if (seconds > remaining) {
            outTrim = seconds - remaining;
            remaining = 0.0;
        } else {
            remaining -= seconds;
        }
        (void)track->AppendStream(*stream, 0.0, outTrim);
        if (remaining <= kShortestMusicSeconds) {
            break;
        }
    }
}

void AsMediateSlideshowStruct::generate(LAsProject& project, bool forBurning) {
    double total = 0.0;
    // The show must come first, because the music needs both its track owner and the total filled
    // in here.
    LAsSlideshow* slideshow = GenerateAsSlideshow(project, total, forBurning);
    GenerateAsBackgroundMusic(project, *slideshow, total, forBurning);
}

void AsMediateSlideshowStruct::GenerateForBurning(LAsProject& project) {
    generate(project, true);
}

void AsMediateSlideshowStruct::GenerateForPreview(LAsProject& project) {
    generate(project, false);
}

} // namespace Velmora
