// TImageStill: keeping a still file's bytes and decoding them on demand.
#include "TBaseU/TImageStill.h"

#include "FileBytes.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TRect.h"
#include "TBaseU/TResource.h"
#include "os/ResourceNames.h"

namespace {
// Caps both the file read by Open and the buffer handed to Load at 1 GiB (2 to the power 30
// bytes).
constexpr size_t kMaxStillFileBytes = size_t{1} << 30;
constexpr int kModeFile = 1;
constexpr int kModeResource = 2;
constexpr int kModeMemory = 4;
} // namespace

// Resource mode needs a type from ResourceType(); while that gives nullptr, mode 2 falls through
// to the second test and fails with -1.
int TImageStill::Open(const char16_t* path, int mode, int /*reserved*/, int /*flags*/) {
    if (mode == kModeResource && ResourceType() != nullptr) {
        return OpenResource(path, ResourceType());
    }
    if (mode != kModeFile) {
        return -1;
    }
    std::vector<uint8_t> bytes;
    if (!TBaseUDetail::ReadWholeFile(path, kMaxStillFileBytes, bytes) || bytes.empty()) {
        return -1;
    }
    // Reached only after a good read, so a failed file open keeps the earlier source. OpenResource
    // differs: it drops the old source before its checks.
    m_source = std::move(bytes);
    m_resourcePath.clear();
    return 0;
}

int TImageStill::OpenResource(const char16_t* path, const char16_t* type) {
    m_source.clear();
    m_resourcePath.clear();
    // The pointer may carry a number instead of a string, so this is settled before *path is read.
    const bool byId = path != nullptr && Velmora::IS_INTRESOURCE(path);
    if (path == nullptr || (byId ? Velmora::RESOURCE_ID(path) == 0 : *path == u'\0')) {
        return -1;
    }
    if (TResource::GetResource() != nullptr) {
        std::vector<uint8_t> bytes;
        if (!ReadResource(type, path, bytes)) {
            return -1;
        }
        m_source = std::move(bytes);
        return 0;
    }
    // Without a resource set the name is stored for a later read, and a numeric id has no string
    // to store.
    if (byId) {
        return -1;
    }
    // Success here only means the name was noted; a missing resource shows up later, when
    // FetchSource tries to read it.
    m_resourcePath = path;
    m_resourceType = type;
    return 0;
}

bool TImageStill::ReadResource(const char16_t* type, const char16_t* path,
                               std::vector<uint8_t>& bytes) const {
    return TResource::Load(type, path, bytes) && !bytes.empty() && ResourceToFile(bytes);
}

const char16_t* TImageStill::ResourceType() const {
    return nullptr;
}

bool TImageStill::ResourceToFile(std::vector<uint8_t>& /*bytes*/) const {
    return true;
}

// Reads a postponed resource on first use. A failed read keeps the path, so the next call tries
// again; a good one clears it, so the bytes are read once.
bool TImageStill::FetchSource() {
    if (m_source.empty() && !m_resourcePath.empty()) {
        std::vector<uint8_t> bytes;
        if (ReadResource(m_resourceType, m_resourcePath.c_str(), bytes)) {
            m_source = std::move(bytes);
            m_resourcePath.clear();
        }
    }
    return !m_source.empty();
}

int TImageStill::Load(const void* bytes, int mode, size_t length) {
    if (mode != kModeMemory || bytes == nullptr || length == 0 || length > kMaxStillFileBytes) {
        return -1;
    }
    const auto* first = static_cast<const uint8_t*>(bytes);
    // Copies the bytes, so the caller may release its buffer once Load returns.
    m_source.assign(first, first + length);
    m_resourcePath.clear();
    return 0;
}

void TImageStill::Close() {
    m_resourcePath.clear();
    m_source.clear();
    m_source.shrink_to_fit();
}

// Writes the outputs only on success, and either pointer may be null.
int TImageStill::GetDimension(int* width, int* height) {
    int w = 0;
    int h = 0;
    if (!FetchSource() || !ReadSize(m_source.data(), m_source.size(), w, h) || w <= 0 || h <= 0) {
        return -1;
    }
    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = h;
    }
    return 0;
}

int TImageStill::GetImage(uint32_t /*milliseconds*/) {
    // Decoding goes into a local picture, so a failure leaves the current one untouched.
    TImage picture;
    if (!FetchSource() || !Decode(m_source.data(), m_source.size(), picture) || !picture.IsValid()) {
        return -1;
    }
    Adopt(picture);
    return 0;
}

int TImageStill::GetPreview(int width, int height) {
    int fullWidth = 0;
    int fullHeight = 0;
    // GetDimension also fetches the source, which DecodeReduced relies on below.
    if (width <= 0 || height <= 0 || GetDimension(&fullWidth, &fullHeight) != 0) {
        return -1;
    }
    int fitWidth = 0;
    int fitHeight = 0;
    TRect::GetFitRect(fullWidth, fullHeight, width, height, &fitWidth, &fitHeight);
    // Previews are not enlarged: a 100 x 80 picture with a fit of 200 x 160 takes the ordinary
    // decode.
    if (fitWidth >= fullWidth || fitHeight >= fullHeight) {
        return GetImage(0);
    }
    TImage picture;
    if (!DecodeReduced(m_source.data(), m_source.size(), fitWidth, fitHeight, picture) ||
        !picture.IsValid()) {
        return -1;
    }
    const bool exact = picture.GetWidth() == fitWidth && picture.GetHeight() == fitHeight;
    // DecodeReduced may return another size, as the default does by decoding in full; Resize then
    // brings it to the fit.
    if (!exact && !TEffectImage::Resize(&picture, fitWidth, fitHeight)) {
        return -1;
    }
    Adopt(picture);
    return 0;
}

bool TImageStill::DecodeReduced(const uint8_t* bytes, size_t length, int /*width*/, int /*height*/,
                                TImage& picture) const {
    return Decode(bytes, length, picture);
}

void TImageStill::Adopt(TImage& picture) {
    TakePicture(picture);
    picture.CopyAttr(this);
}
