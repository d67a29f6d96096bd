// The band engine: picture descriptors and the band runner of the kernels.
#include "ptCommon/BandEngine.h"

#include "TBaseU/TImage.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Velmora {

namespace {

// Gives kernels a borrowed view of pictures and spreads one kernel's rendering over threads.
// DescribeImage points a descriptor at a TImage's bits, so the picture has to outlive the
// descriptor's use. Run takes the target's size from such a descriptor, calls Setup once, cuts the
// area into bands, renders them at the same time and calls Cleanup when the last has ended. The
// band limit is the one global that kernels share.
constexpr int kMaxBands = 4;

// Relaxed order is enough, because the number stands alone and publishes no other data.
std::atomic<int> g_bandLimit{1};

// A worker gets a single pointer, so its band and the place for its result travel together. The
// jobs live on Run's stack, which is why Run joins every started worker before it returns.
struct BandJob {
    CSeBaseEffect* kernel = nullptr;
    RECT band{};
    int result = 0;
};

void* RenderBandOnWorker(void* argument) {
    auto* job = static_cast<BandJob*>(argument);
    job->result = job->kernel->RenderBand(&job->band);
    return nullptr;
}

} // namespace

void SeImageDesc::Attach(int32_t kindValue, int32_t alpha, int32_t widthValue, int32_t heightValue,
                         int32_t bytes, int32_t strideValue, uint8_t* bits) {
    // Has to come first: once the fields below are overwritten, an owned buffer could no longer be
    // freed.
    Release();
    kind = kindValue;
    alphaFlag = alpha;
    width = widthValue;
    height = heightValue;
    bytesPerPixel = bytes;
    stride = strideValue;
    data = bits;
    pixelBase = bits;
    ownership = kBorrowed;
}

void SeImageDesc::Release() {
    if (ownership == kOwned) {
        std::free(data);
    }
    // The size fields keep their old values; HasPixels32 turns false because data is null.
    data = nullptr;
    pixelBase = nullptr;
    ownership = kEmpty;
}

void DescribeImage(SeImageDesc* descriptor, TImage* picture, int alpha) {
    if (descriptor == nullptr) {
        return;
    }
    descriptor->Release();
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    const int bits = picture->GetBitCount();
    // With alpha 128 the pixel 0x12345678 becomes 0x80345678. A negative alpha also stamps its low
    // byte but leaves the flag 0.
    if (bits == 32 && alpha != 0) {
        // A pixel at a time as one little-endian word: byte 3 is the top byte.
        const uint32_t top = static_cast<uint32_t>(alpha & 0xFF) << 24;
        const int width = picture->GetWidth(); // read once: the stores below could alias the picture
        const int height = picture->GetHeight();
        for (int y = 0; y < height; ++y) {
            uint8_t* row = picture->GetLine(y);
            for (int x = 0; x < width; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, row + 4 * x, 4);
                pixel = (pixel & 0x00FFFFFFu) | top;
                std::memcpy(row + 4 * x, &pixel, 4);
            }
        }
    }
    descriptor->Attach(1, alpha > 0 ? 0x10000 : 0, picture->GetWidth(), picture->GetHeight(), bits / 8,
                       picture->GetWidthBytes(), picture->GetBits());
}

int SeBandLimit() {
    return g_bandLimit.load(std::memory_order_relaxed);
}

void InitEffectEngine() {
    g_bandLimit.store(kMaxBands, std::memory_order_relaxed);
}

int CSeBaseEffect::Run(const RECT* requested) {
    if (m_images == nullptr || m_images->target == nullptr) {
        return 0;
    }
    const SeImageDesc& target = *m_images->target;
    RECT area{0, 0, target.width, target.height};
    if (requested != nullptr) {
        // An area reaching past the target would let the bands write outside it.
        area.left = std::max(requested->left, 0);
        area.top = std::max(requested->top, 0);
        area.right = std::min(requested->right, target.width);
        area.bottom = std::min(requested->bottom, target.height);
    }
    if (area.right <= area.left || area.bottom <= area.top) {
        return 0;
    }
    const uint32_t height = static_cast<uint32_t>(area.bottom - area.top);
    const uint64_t pixels = static_cast<uint64_t>(area.right - area.left) * height;
    // Runs before any worker exists, so the bands can read what it builds without a lock. Cleanup
    // follows a failed Setup too and must cope with a partly built state.
    if (const int e = Setup(&area); e != 0) {
        Cleanup(&area);
        return e;
    }
    const int limit = std::clamp(SeBandLimit(), 1, kMaxBands);
    int count = 1;
    // Another band is added while the present share still reaches m_minBandArea. With 2073600
    // pixels, a minimum of 800000 and a limit of 4, the shares 2073600 and 1036800 pass and 691200
    // does not, so three bands result. A minimum of 0 goes straight to the limit.
    while (count < limit && pixels / static_cast<uint64_t>(count) >= m_minBandArea) {
        ++count;
    }
    count = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(count), height));

    int result = 0;
    if (count == 1) {
        result = RenderBand(&area);
    } else {
        // Ten rows in four bands give a step of 2: rows 0-1, 2-3, 4-5 and, with the remainder,
        // 6-9.
        const int step = static_cast<int>(height / static_cast<uint32_t>(count));
        BandJob jobs[kMaxBands];
        pthread_t threads[kMaxBands];
        bool started[kMaxBands] = {};
        for (int k = 0; k < count; ++k) {
            jobs[k].kernel = this;
            jobs[k].band = area;
            jobs[k].band.top = area.top + k * step;
            jobs[k].band.bottom = k + 1 < count ? jobs[k].band.top + step : area.bottom;
        }
        for (int k = 0; k + 1 < count; ++k) {
            started[k] = pthread_create(&threads[k], nullptr, &RenderBandOnWorker, &jobs[k]) == 0;
        }
        result = RenderBand(&jobs[count - 1].band);
        // A worker that could not be started leaves its band to the calling thread.
        for (int k = 0; k + 1 < count; ++k) {
            if (!started[k]) {
                RenderBandOnWorker(&jobs[k]);
            }
        }
        for (int k = 0; k + 1 < count; ++k) {
            if (started[k]) {
                pthread_join(threads[k], nullptr);
            }
        }
        // The results are read after the joins, when no worker can still write them. A later
        // band's code replaces an earlier one.
        for (int k = 0; k + 1 < count; ++k) {
            if (jobs[k].result != 0) {
                result = jobs[k].result;
            }
        }
    }
    Cleanup(&area);
    return result;
}

} // namespace Velmora
