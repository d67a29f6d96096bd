// Fuzzes every picture reader: the generator sniffs the bytes, the chosen kind reads size and pixels.
#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<TImage> image(TImageGenerator::CreateInstance(data, size, TImageTypeStillMask));
    if (image == nullptr || image->Load(data, 4, size) != 0) {
        return 0;
    }
    // Huge claimed sizes are refused or decoded alike; skipping them keeps the run's memory small.
    int width = 0;
    int height = 0;
    if (image->GetDimension(&width, &height) != 0 || int64_t{width} * height > (int64_t{1} << 22)) {
        return 0;
    }
    if (image->GetImage(0) != 0) {
        return 0;
    }
    // A decoded picture is whole: every row is there and within the picture's buffer.
    if (!image->IsValid() || image->GetLine(image->GetHeight() - 1) == nullptr ||
        static_cast<size_t>(image->GetWidthBytes()) * static_cast<size_t>(image->GetHeight()) !=
            image->GetSize()) {
        __builtin_trap();
    }
    return 0;
}
