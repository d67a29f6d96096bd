// The "Disc image file" unit's settings: whether the machine's table holds it, and the file it writes.
#include "BurningSdk/DiscImageFile.h"

#include <atomic>
#include <mutex>

namespace Velmora::BurningSdk {
namespace {

std::atomic<bool> g_offered{false};

struct ImagePath {
    std::mutex mutex;
    std::string path;
};

ImagePath& TheImagePath() {
    static ImagePath path;
    return path;
}

} // namespace

void OfferDiscImageFile(bool offered) {
    g_offered.store(offered);
}

bool IsDiscImageFileOffered() {
    return g_offered.load();
}

void SetDiscImageFilePath(const std::string& path) {
    ImagePath& image = TheImagePath();
    std::lock_guard<std::mutex> hold(image.mutex);
    image.path = path;
}

std::string GetDiscImageFilePath() {
    ImagePath& image = TheImagePath();
    std::lock_guard<std::mutex> hold(image.mutex);
    return image.path;
}

} // namespace Velmora::BurningSdk
