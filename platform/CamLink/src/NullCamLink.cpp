// The communicator of a build without a camcorder link: it keeps no observers and takes every send.
#include "CamLink/ILCamLink.h"

#include <new>

namespace Velmora {

ILCamLink::~ILCamLink() = default;

namespace {

class NullCamLink final : public ILCamLink {
public:
    void Release() override { delete this; }
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    void Open() override {}
    void Close() override {}
    int32_t SendProgramInitialized(int32_t) override { return 0; }
    int32_t Flush(int32_t) override { return 0; }
    int32_t SendStatus(int32_t, int32_t) override { return 0; }
    int32_t SendProgress(int32_t, int32_t, int32_t, int32_t, bool, int32_t) override { return 0; }
    int32_t SendError(int32_t, int32_t) override { return 0; }
    int32_t IsConnected() override { return 0; }
};

} // namespace

ILCamLink* CreateCamLink() { return new (std::nothrow) NullCamLink(); }

} // namespace Velmora
