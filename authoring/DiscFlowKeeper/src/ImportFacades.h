// The import sub-facade: movie files for the transcoder or straight into movies, video capsules and
// network downloads, forwarded to the package managers of the controller manager.
#pragma once

#include "DiscFlowKeeper/ILContentsImporter.h"

namespace Velmora {

class ControllerManager;
class StateMachine;

class ContentsImporter final : public ILContentsImporter {
public:
    ContentsImporter(StateMachine& stateMachine, ControllerManager& controllers)
        : m_stateMachine(stateMachine), m_controllers(controllers) {}
    ~ContentsImporter() override;

    int32_t TranscodeMovieFiles(const LFileList& files, int32_t flag) override;
    int32_t ImportVideoCapsules(const LVideoCapsuleIdList& ids) override;
    bool ImportMovieFiles(const LFileList& files, const LFileList& companions, const LStringArray& names) override;
    int32_t DownloadContents(const LContentsDownloadContextList& contexts) override;
    void TranscoderOperation5() override;
    int32_t CapsuleImporterOperation4() override;
    int32_t DownloaderOperation4() override;

private:
    StateMachine& m_stateMachine;
    ControllerManager& m_controllers;
};

} // namespace Velmora
