// The transcoder of this build: it has no conversion queue yet and refuses every conversion.
#include "ClipRecoder/ILClipRecoder.h"

#include <new>

namespace Velmora {

ILClipRecoder::~ILClipRecoder() = default;

namespace {

class IdleClipRecoder final : public ILClipRecoder {
public:
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    void Destroy() override { delete this; }
    int32_t Convert(const LVideoSource&, int32_t, int32_t) override { return -1; }
    void Abort() override {}
};

} // namespace

ILClipRecoder* CreateClipRecoder() { return new (std::nothrow) IdleClipRecoder(); }

} // namespace Velmora
