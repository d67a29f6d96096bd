// The 3-D scene-change effect and the library's load-time state.
#include "TransitionXSIBase.h"

#include "SceneManager.h"
#include "XSIRenderThread.h"

#include "ptCommon/PictureRoutines.h"
#include "ptScene3DEngine/AREngineShared.h"
#include "ptScene3DEngine/ARSceneBuilder.h"
#include "ptScene3DXsi/ARSceneBuilderXSI.h"

#include "TBaseU/TAutoLock.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace Velmora {

namespace {

constexpr int kTextureSize = 512;
constexpr uint32_t kSrcCopy = 0x00CC0020;

ARInitializer& LibraryEngine() {
    static ARInitializer holder;
    return holder;
}

// A 32-bit picture of the size with every byte 0: `spare` when it has that size, its clear left to
// `owed` (set; done by SettleClear before the picture is read, unless the picture is overwritten whole
// first), else a new one.
std::unique_ptr<TImage> MakeWorkPicture(std::unique_ptr<TImage>& spare, int width, int height, bool& owed) {
    std::unique_ptr<TImage> picture = std::move(spare);
    owed = false;
    if (picture && picture->IsValid() && picture->GetBitCount() == 32 && picture->GetWidth() == width &&
        picture->GetHeight() == height) {
        owed = true;
        return picture;
    }
    picture.reset(new (std::nothrow) TImage());
    if (picture == nullptr || width <= 0 || height <= 0 || !picture->Create(width, height, 32)) {
        return nullptr;
    }
    return picture;
}

// `source` (32 bits) stretched onto a new 512 x 512 picture of 24 bits, each texel the source pixel
// it falls on (a plain-copy stretch; done here rather than through a device context, as it is done for
// every frame a slide show draws).
void MakeTexturePicture(TImage& texture, const TImage* source) {
    // A texture picture of that size is overwritten whole and kept.
    const bool made = texture.IsValid() && texture.GetBitCount() == 24 && texture.GetWidth() == kTextureSize &&
                      texture.GetHeight() == kTextureSize;
    if (!source || !source->IsValid() || source->GetBitCount() != 32 ||
        (!made && !texture.Create(kTextureSize, kTextureSize, 24))) {
        texture = TImage();
        return;
    }
    const int64_t width = source->GetWidth();
    const int64_t height = source->GetHeight();
    std::array<int, kTextureSize> columns{};
    for (int x = 0; x < kTextureSize; ++x) {
        columns[static_cast<size_t>(x)] = static_cast<int>(x * width / kTextureSize) * 4;
    }
    int previous = -1;
    for (int y = 0; y < kTextureSize; ++y) {
        const int row = static_cast<int>(y * height / kTextureSize);
        uint8_t* to = texture.GetLine(y);
        if (row == previous) {
            std::memcpy(to, texture.GetLine(y - 1), kTextureSize * 3); // the same source row
            continue;
        }
        previous = row;
        const uint8_t* from = source->GetLine(row);
        // Four bytes a texel, the fourth overwritten by the next texel; the last one takes three.
        for (int x = 0; x + 1 < kTextureSize; ++x) {
            std::memcpy(to + x * 3, from + columns[static_cast<size_t>(x)], 4);
        }
        std::memcpy(to + (kTextureSize - 1) * 3, from + columns[kTextureSize - 1], 3);
    }
}

// The texture picture of `source`, made again only when `source` differs from `made`, the copy of the
// picture it was last made of (a slide show hands the same two pictures over for every frame).
void UpdateTexturePicture(TImage& texture, const TImage* source, TransitionXSIBase::PictureCopy& made) {
    const bool usable = source && source->IsValid() && source->GetBitCount() == 32;
    if (usable && texture.IsValid() && made.width == source->GetWidth() && made.height == source->GetHeight() &&
        made.bits.size() == source->GetSize() &&
        std::memcmp(made.bits.data(), source->GetBits(), source->GetSize()) == 0) {
        return;
    }
    MakeTexturePicture(texture, source);
    made = {};
    if (usable && texture.IsValid()) {
        made.width = source->GetWidth();
        made.height = source->GetHeight();
        made.bits.assign(source->GetBits(), source->GetBits() + source->GetSize());
    }
}

bool Is32(const TImage* picture) {
    return picture && picture->IsValid() && picture->GetBitCount() == 32;
}

// The clear Prepare left owed, done now.
void SettleClear(const std::unique_ptr<TImage>& picture, bool& owed) {
    if (owed && picture) {
        std::memset(picture->GetBits(), 0, picture->GetSize());
    }
    owed = false;
}

} // namespace

SceneManager& GetLibraryScenes() {
    static SceneManager scenes;
    return scenes;
}

namespace {

template <uint32_t Id, int Scene> TransitionBase* Make() {
    return new TransitionXSIBase(Id, Scene);
}

} // namespace

const PtEffectRow kScene3DEffects[8] = {
    {15001, &Make<0x20434658, 150>}, // "XFC "
    {15002, &Make<0x52534D58, 151>}, // "XMSR"
    {15003, &Make<0x54534D58, 152>}, // "XMST"
    {15004, &Make<0x42534D58, 153>}, // "XMSB"
    {15005, &Make<0x31435258, 154>}, // "XRC1"
    {15006, &Make<0x32435258, 155>}, // "XRC2"
    {15007, &Make<0x20545358, 156>}, // "XST "
    {15008, &Make<0x20575358, 157>}, // "XSW "
};

void LoadScene3DLibrary() {
    // What the unload uses is made here, so that it is still there when the unload runs.
    GetEngineLock();
    GetRenderLock();
    GetLibraryScenes();
    ARSceneBuilderXSI::Install();
    LibraryEngine().Acquire();
}

void UnloadScene3DLibrary() {
    GetLibraryScenes().Clear();
    LibraryEngine().Release();
    ARSceneBuilder::InstallBuilder(nullptr);
}

TransitionXSIBase::TransitionXSIBase(uint32_t id, int sceneId)
    : TransitionBase(kDuration), id_(id), sceneId_(sceneId), thread_(XSIRenderThread::Share(GetLibraryScenes())) {}

TransitionXSIBase::~TransitionXSIBase() {
    thread_->Release();
}

int TransitionXSIBase::Prepare(int width, int height, IParameter*) {
    ReleaseImages();
    incoming_ = MakeWorkPicture(spareIncoming_, width, height, incomingOwed_);
    outgoing_ = MakeWorkPicture(spareOutgoing_, width, height, outgoingOwed_);
    return incoming_ && outgoing_ ? 0 : -1;
}

void TransitionXSIBase::ReleaseImages() {
    incomingOwed_ = false;
    outgoingOwed_ = false;
    if (incoming_) {
        spareIncoming_ = std::move(incoming_);
    }
    if (outgoing_) {
        spareOutgoing_ = std::move(outgoing_);
    }
}

void TransitionXSIBase::SetFrom(TImage* outgoing, IParameter*) {
    lastCopied_ = 0;
    if (!outgoing_ || !Is32(outgoing) || outgoing->GetWidth() != outgoing_->GetWidth() ||
        outgoing->GetHeight() != outgoing_->GetHeight() || outgoing->GetWidthBytes() != outgoing_->GetWidthBytes()) {
        SettleClear(outgoing_, outgoingOwed_);
        return;
    }
    lastCopied_ = std::min(outgoing->GetSize(), outgoing_->GetSize());
    // The same size and rows: the copy covers the whole picture, Prepare's clear included.
    if (lastCopied_ < outgoing_->GetSize()) {
        SettleClear(outgoing_, outgoingOwed_);
    }
    outgoingOwed_ = false;
    std::memcpy(outgoing_->GetBits(), outgoing->GetBits(), lastCopied_);
}

void TransitionXSIBase::SetTo(TImage* incoming, IParameter* param) {
    if (!incoming_) {
        delete incoming;
        return;
    }
    // The fit clears the whole picture (black, no brush) before it draws, unless it has no picture to
    // fit; with a brush it is cleared first as Prepare left it.
    if (incoming == nullptr || !incoming->IsValid() || (param != nullptr && param->GetBackgroundBrush() != 0)) {
        SettleClear(incoming_, incomingOwed_);
    }
    incomingOwed_ = false;
    FitPictureIntoFrame(incoming_.get(), incoming, param);
    SettleClear(outgoing_, outgoingOwed_);
    UpdateTexturePicture(texture0_, outgoing_.get(), madeOf0_);
    UpdateTexturePicture(texture1_, incoming_.get(), madeOf1_);
    GetTimeKeeper()->Reset();
}

int TransitionXSIBase::Render(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) {
    ReportWorkingRect(incoming_.get(), clip, updates);
    const float progress = GetTimeKeeper()->GetProgress();
    if (!(progress >= 0.0f && progress < 1.0f)) {
        return 0;
    }
    if (!Is32(target) || !texture0_.IsValid() || !texture1_.IsValid()) {
        return -1;
    }
    TAutoLock hold(&GetRenderLock());
    RenderRequest request;
    request.sceneId = sceneId_;
    request.pixels0 = texture0_.GetBits();
    request.width0 = texture0_.GetWidth();
    request.height0 = texture0_.GetHeight();
    request.pixels1 = texture1_.GetBits();
    request.width1 = texture1_.GetWidth();
    request.height1 = texture1_.GetHeight();
    request.outputWidth = target->GetWidth();
    request.outputHeight = target->GetHeight();
    request.progress = progress;
    request.result = std::move(frameBuffer_);
    request.resultBytes = frameBufferBytes_;
    frameBufferBytes_ = 0;
    if (!thread_->Post(&request)) {
        return -1;
    }
    request.Wait();
    if (request.failed || !request.result) {
        return -1;
    }
    // Given back to the buffer for the next frame whichever way this one is copied.
    struct KeepBuffer {
        TransitionXSIBase& effect;
        RenderRequest& request;
        ~KeepBuffer() {
            effect.frameBuffer_ = std::move(request.result);
            effect.frameBufferBytes_ = effect.frameBuffer_ ? request.resultBytes : 0;
        }
    } keep{*this, request};
    if (request.outputWidth == target->GetWidth() && request.outputHeight == target->GetHeight()) {
        std::memcpy(target->GetBits(), request.result.get(),
                    std::min(target->GetSize(), static_cast<size_t>(request.outputWidth) *
                                                    static_cast<size_t>(request.outputHeight) * 4));
        return 1;
    }
    TImage rendered;
    if (!rendered.Create(request.outputWidth, request.outputHeight, 32)) {
        return -1;
    }
    std::memcpy(rendered.GetBits(), request.result.get(), rendered.GetSize());
    rendered.Stretch(target->GetDC(), 0, 0, target->GetWidth(), target->GetHeight(), kSrcCopy);
    return 1;
}

int TransitionXSIBase::RenderLast(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) {
    const RECT rect = ReportWorkingRect(incoming_.get(), clip, updates);
    SettleClear(incoming_, incomingOwed_);
    if (Is32(target) && incoming_ && target->GetWidth() == incoming_->GetWidth() &&
        target->GetHeight() == incoming_->GetHeight()) {
        CopyImageRect(target, incoming_.get(), rect);
    }
    return 0;
}

} // namespace Velmora
