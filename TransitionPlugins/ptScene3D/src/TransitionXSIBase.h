// The one effect class of ptScene3D: a 3-D scene change whose scene (an "XSI" resource of the
// library) is played at the clock's progress with the outgoing and the incoming picture as its two
// textures, drawn by the library's render thread.
#pragma once

#include "ptCommon/PtEffectLibrary.h"
#include "ptCommon/TransitionBase.h"

#include "TBaseU/TImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

class SceneManager;
class XSIRenderThread;

class TransitionXSIBase final : public TransitionBase {
public:
    // Every effect lasts 5000 ms.
    static constexpr int kDuration = 5000;

    // Takes a reference on the library's render thread (starting it when there is none).
    TransitionXSIBase(uint32_t id, int sceneId);
    ~TransitionXSIBase() override;

    uint32_t GetId() override { return id_; }
    // Makes both work pictures anew (width x height, 32 bits, every byte 0); 0, or -1 when they cannot
    // be made.
    int Prepare(int width, int height, IParameter* param) override;
    void ReleaseImages() override;
    // Fits `incoming` into the incoming work picture (deleting it), makes both 512 x 512 texture
    // pictures from the work pictures and resets the clock.
    void SetTo(TImage* incoming, IParameter* param) override;
    // 1 drawn; 0 outside [0, 1) with nothing drawn; -1 with the target untouched when the scene cannot
    // be had, the render thread drew nothing, no worker runs, before Prepare and SetTo, or for a
    // target of another depth than 32 bits.
    int Render(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    // Copies the incoming work picture into `target` within the working rectangle; 0.
    int RenderLast(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    // Copies the outgoing picture when it is a 32-bit picture of the prepared size; any other picture
    // copies nothing. The textures follow at the next SetTo.
    void SetFrom(TImage* outgoing, IParameter* param) override;

    int GetSceneId() const { return sceneId_; }

    struct PictureCopy {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> bits;
    };
    // The bytes the last SetFrom copied.
    size_t GetLastCopied() const { return lastCopied_; }

private:
    uint32_t id_;
    int sceneId_;
    std::unique_ptr<TImage> incoming_;
    std::unique_ptr<TImage> outgoing_;
    // The work pictures ReleaseImages gave up and the last frame's read-back buffer, used again by the
    // next Prepare and Render of the same size (a slide show prepares and releases for every frame).
    std::unique_ptr<TImage> spareIncoming_;
    std::unique_ptr<TImage> spareOutgoing_;
    // A kept work picture's clear, owed since Prepare: done before the picture is read, or dropped when
    // SetFrom or SetTo overwrites it whole.
    bool incomingOwed_ = false;
    bool outgoingOwed_ = false;
    std::unique_ptr<uint8_t[]> frameBuffer_;
    size_t frameBufferBytes_ = 0;
    PictureCopy madeOf0_; // the work pictures the texture pictures were last made of
    PictureCopy madeOf1_;
    TImage texture0_;
    TImage texture1_;
    size_t lastCopied_ = 0;
    XSIRenderThread* thread_ = nullptr;
};

// The effect table: names-file ids 15001 to 15008, effects "XFC " (scene 150) to "XSW " (157).
extern const PtEffectRow kScene3DEffects[8];

// The library's scene cache, bound to the engine reference the library holds from its load to its
// unload, so that cached scenes outlive every render thread.
SceneManager& GetLibraryScenes();
// The library's load: installs the dotXSI builder and takes the library's engine reference.
void LoadScene3DLibrary();
// The library's unload: forgets the cached scenes and gives the engine reference back (the engine
// stops with its last one).
void UnloadScene3DLibrary();

} // namespace Velmora
