// MediaAcceptance: the known-data gate in front of movie and audio registration and analysis.
#include "MediaAcceptance.h"

#include "AnalysisMemo.h"

#include "CoreKit/LString.h"
#include "MediaEngine/TImageSkelda.h"
#include "TBaseU/TFileMapping.h"
#include "os/Text.h"

namespace Velmora {
namespace {

constexpr int64_t kGateBytes = 1024;

bool HasPcmExtension(const LString& path) {
    const std::u16string& text = path.Text();
    size_t slash = text.find_last_of(u'/');
    size_t dot = text.find_last_of(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) {
        return false;
    }
    return Os::CompareNoCase(text.substr(dot), u".pcm") == 0;
}

// The gate itself: the first bytes are a kind the media engine reads.
bool LooksLikeMedia(const LString& path) {
    TFileMapping mapping;
    if (mapping.Create(path.Text().c_str(), 1, 0) == 0) {
        return true;
    }
    const int64_t length = mapping.GetSize() < kGateBytes ? mapping.GetSize() : kGateBytes;
    const uint8_t* bytes = mapping.Lock(0, length);
    if (bytes == nullptr) {
        // An empty file maps nothing: it cannot be looked at, so it is not refused here.
        return true;
    }
    return TImageSkelda::IsSupported(bytes, static_cast<size_t>(length));
}

} // namespace

bool IsAcceptedMediaFile(const LString& path) {
    if (HasPcmExtension(path)) {
        return true;
    }
    const std::optional<FileIdentity> identity = IdentityOf(path);
    if (!identity) {
        return LooksLikeMedia(path);
    }
    if (const std::optional<bool> kept = KeptAcceptance(path.Text(), *identity)) {
        return *kept;
    }
    const bool accepted = LooksLikeMedia(path);
    KeepAcceptance(path.Text(), *identity, accepted);
    return accepted;
}

} // namespace Velmora
