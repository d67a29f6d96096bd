// The integrated database's content reader.
#include "nlcdb/NlContentReader.h"

#include "sources/PKREnvironment.h"

#include "kovouppc/VwcLocalPlayback.h"
#include "kovouppc/VwcPasswordSetting.h"
#include "os/Text.h"

namespace Velmora {
namespace {

constexpr uint32_t kBlockBytes = 524288;
// Whole in memory only below this size; larger contents stream.
constexpr uint64_t kLargestWholeRead = 0x200000;

bool IsEmptyText(const char16_t* text) {
    return text == nullptr || *text == u'\0';
}

} // namespace

NlContentReader::~NlContentReader() = default;

bool NlContentReader::TryPassword(const char16_t* url, const char16_t* objectId, const char16_t* password) {
    return url != nullptr && objectId != nullptr && password != nullptr &&
           reader_.TryPassword(url, objectId, password);
}

void NlContentReader::RequestStop() {
    reader_.RequestStop();
}

bool NlContentReader::Download(const PKRListener* listener, const char16_t* title, const char16_t* url,
                               const char16_t* destination, const char16_t* objectId, uint64_t size,
                               const char16_t* password, bool wholeInMemory) {
    if (IsEmptyText(url) || IsEmptyText(destination) || IsEmptyText(objectId)) {
        return false;
    }
    const std::u16string name = title != nullptr ? title : u"";
    const auto notify = [&](int32_t code, int32_t value) {
        if (listener != nullptr && *listener) {
            (*listener)(PKRNotification(code, name, value));
        }
    };
    reader_.ClearStop();
    uint32_t block = kBlockBytes;
    bool inMemory = wholeInMemory && size < kLargestWholeRead;
    if (inMemory && size != 0 && PKREnvironment::GetInstance().IsWindowsNT()) {
        block = static_cast<uint32_t>(size);
    }
    notify(PKRNotifyCopyStarted, 0);
    if (!IsEmptyText(password)) {
        // The setting is made here, so that a refused one ends without a failure report.
        VwcPasswordSetting setting;
        std::string id = Os::Utf16ToUtf8(objectId);
        std::string secret = Os::Utf16ToUtf8(password);
        const bool made = setting.AddPassword(0, id.c_str(), secret.c_str()) == VWC_OK;
        std::fill(secret.begin(), secret.end(), '\0');
        if (!made) {
            return false;
        }
    }
    const bool done = reader_.Download([&](int percent) { notify(PKRNotifyCopyProgress, percent); }, url,
                                       destination, objectId, password, block, size, inMemory);
    notify(done ? PKRNotifyCopyFinished : PKRNotifyCopyFailed, done ? 0 : 7);
    return done;
}

} // namespace Velmora
