// MovieSourceRegistrar: registers a movie's two files and decides whether it may go on this disc.
#pragma once


#include "Utility/LVideoTime.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class ILAssetItemManager;
class ILStructDvd;
class LErrorFileList;
class LResolutionSet;
class LVideoSource;
struct LVideoFormat;

// Built for one check; holds the registry, the disc root and the caller's failed-files list, none
// of them owned. A refusal adds the movie's video file with a ClipKeeperFailedFileCode. Exceptions
// of the registry or the structure pass through. Runs on the calling command's thread.
class MovieSourceRegistrar {
public:
    MovieSourceRegistrar(ILAssetItemManager& registry, ILStructDvd& disc, LErrorFileList& failedFiles);

    // Registers the video and the audio file into the two references (what they held is released)
    // and checks the movie. A movie of the other video system switches the disc while no folder
    // holds a cut, and both files are registered again. True when the movie may become cuts; on
    // false the references may hold items the caller releases.
    bool RegisterAndCheck(const LVideoSource& movie, std::shared_ptr<ILAssetItem>& video,
                          std::shared_ptr<ILAssetItem>& audio);

    // The video system of the first known picture format that `format` matches, VS_UNKNOWN for none.
    static VIDEO_SYSTEM VideoSystemOfFormat(const LVideoFormat& format);
    static bool MatchesPictureFormat(const LVideoFormat& format, const LResolutionSet& set);

private:
    bool registerFiles(const LVideoSource& movie, std::shared_ptr<ILAssetItem>& video,
                       std::shared_ptr<ILAssetItem>& audio);
    bool checkFormats(const LVideoSource& movie, const std::shared_ptr<ILAssetItem>& video,
                      const std::shared_ptr<ILAssetItem>& audio, VIDEO_SYSTEM& movieSystem);
    bool switchVideoSystem(const LVideoSource& movie, VIDEO_SYSTEM movieSystem,
                           std::shared_ptr<ILAssetItem>& video, std::shared_ptr<ILAssetItem>& audio);
    bool refuse(const LVideoSource& movie, int code);

    ILAssetItemManager* m_registry;
    ILStructDvd* m_disc;
    LErrorFileList* m_failedFiles;
};

} // namespace Velmora
