// AsMediateStruct: the movies, the opening movie and the registry of one generation run.
#include "AsMediateStruct.h"

#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsProject.h"
#include "AsBridge/LAsTrack.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructMenu.h"

#include <new>

namespace Velmora {

// Holds everything one run creates. The two lists are borrowed and handed on to the structures
// made here, so they must outlive this object.
AsMediateStruct::AsMediateStruct(AssetItemConversionList* visualList, AssetItemConversionList* audioList)
    : m_visualList(visualList), m_audioList(audioList) {}

AsMediateStruct::~AsMediateStruct() {
    // The structures go first and the registry last, because slide shows keep a reference to it
    // and movies were built with it.
    m_attack.reset();
    m_menus.clear();
    m_movies.clear();
    m_slideshows.clear();
    m_registry.Clear();
}

// The vector stores pointers, so the returned reference stays valid when later movies make the
// vector grow. Running out of memory is reported as the module's own exception; other exceptions
// pass through unchanged.
AsMediateMovieStruct& AsMediateStruct::GenerateMovie(ILStructCutList& cutList, const ILAssetItemList* mainAudio,
                                                     const ILAssetItemList* secondAudio,
                                                     const ILAssetItemList* thirdAudio) {
    try {
        m_movies.push_back(std::make_unique<AsMediateMovieStruct>(cutList, m_registry, m_visualList, mainAudio,
                                                                  secondAudio, thirdAudio, m_audioList));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("AsMediateStruct::GenerateMovie");
    }
    return *m_movies.back();
}

AsMediateSlideshowStruct& AsMediateStruct::GenerateSlideshow() {
    try {
        m_slideshows.push_back(std::make_unique<AsMediateSlideshowStruct>(m_registry));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("AsMediateStruct::GenerateSlideshow");
    }
    return *m_slideshows.back();
}

AsMediateMenuStruct& AsMediateStruct::GenerateMenu(ILStructMenu& menu) {
    // Whether a menu is the root is settled once, at creation, so m_rootMenu has to be set before
    // this call; while it is null, no menu counts as root.
    const bool root = m_rootMenu != nullptr && m_rootMenu->IsSameNode(&menu);
    try {
        m_menus.push_back(std::make_unique<AsMediateMenuStruct>(menu, m_visualList, root, m_audioList));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("AsMediateStruct::GenerateMenu");
    }
    return *m_menus.back();
}

AsMediateSlideshowStruct& AsMediateStruct::GetSlideshow(unsigned index) {
    // With 2 slide shows, indexes 0 and 1 pass and 2 throws.
    if (index >= m_slideshows.size()) {
        throw ArrayIndexOutOfBoundsException("AsMediateStruct::GetSlideshow");
    }
    return *m_slideshows[index];
}

AsMediateMenuStruct& AsMediateStruct::GetMenu(unsigned index) {
    if (index >= m_menus.size()) {
        throw ArrayIndexOutOfBoundsException("AsMediateStruct::GetMenu");
    }
    return *m_menus[index];
}

bool AsMediateStruct::GenerateAttack(ILStructMediaUnit& unit) {
    // There is one opening movie per run: a second call changes nothing and returns false.
    if (m_attack) {
        return false;
    }
    try {
        m_attack = std::make_unique<AsMediateStreamStruct>(unit, m_visualList);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("AsMediateStruct::GenerateAttack");
    }
    return true;
}

AsMediateMovieStruct& AsMediateStruct::GetMovie(unsigned index) {
    if (index >= m_movies.size()) {
        throw ArrayIndexOutOfBoundsException("AsMediateStruct::GetMovie");
    }
    return *m_movies[index];
}

// Works only once a program has been registered under the node, so it belongs after that program's
// generation. False means either that none was found or that the engine refused it.
bool AsMediateStruct::SetFirstPlayProgram(ILStructBase* node, LAsProject& project) {
    LAsProgram* program = m_registry.FindFirst(node);
    if (program == nullptr) {
        return false;
    }
    return !project.SetFirstPlay(*program).IsError();
}

// Puts the opening movie in front of the current first play, which must therefore be set
// beforehand. Each early return leaves the project's first play as it was.
void AsMediateStruct::GenerateAttackMovie(LAsProject& project, bool forBurning) {
    if (!m_attack) {
        return;
    }
    LAsStream* rawVideo = nullptr;
    try {
        // Legality is not checked, so the exception caught below can only mean a failed import.
        if (!m_attack->GenerateAsVideoStream(project, rawVideo, false) || rawVideo == nullptr) {
            return;
        }
    } catch (const AuthorScriptErrorCouldRetryReEncodingException&) {
        LFILE_LOG(u"AsMediateStruct::GenerateAttackMovie - the opening movie cannot be imported.\n");
        return;
    }
    std::unique_ptr<LAsStream> video(rawVideo);
    LAsStream::Type type = LAsStream::STREAM_UNKNOWN;
    // GenerateAsVideoStream also accepts stills, so a still picture has to be turned away here.
    if (video->GetType(type).IsError() || type != LAsStream::STREAM_VIDEO) {
        return;
    }
    LAsMovie* rawMovie = nullptr;
    const bool made = !project.CreateMovie(*video, rawMovie).IsError();
    // The guard takes the pointer before the result is tested, so a movie delivered along with an
    // error is released too.
    std::unique_ptr<LAsMovie> movie(rawMovie);
    if (!made || !movie) {
        return;
    }
    LAsStream* rawAudio = nullptr;
    if (m_attack->GenerateAsAudioStream(project, rawAudio, !forBurning) && rawAudio != nullptr) {
        std::unique_ptr<LAsStream> audio(rawAudio);
        LAsTrack* rawTrack = nullptr;
        const bool created = !movie->CreateTrack(LAsTrack::TRACK_AUDIO, rawTrack).IsError();
        std::unique_ptr<LAsTrack> track(rawTrack);
        if (!created || !track || track->AppendStream(*audio, 0.0, 0.0).IsError()) {
            return;
        }
    }
    LAsProgram* rawFirstPlay = nullptr;
    const bool hasFirstPlay = !project.GetFirstPlay(rawFirstPlay).IsError();
    std::unique_ptr<LAsProgram> firstPlay(rawFirstPlay);
    if (!hasFirstPlay || !firstPlay) {
        return;
    }
    // The link comes first: if the first play was program A, the movie must lead on to A before it
    // takes A's place. Should linking fail, A remains the first play.
    if (!movie->SetPostLink(*firstPlay).IsError()) {
        (void)project.SetFirstPlay(*movie);
    }
}

} // namespace Velmora
