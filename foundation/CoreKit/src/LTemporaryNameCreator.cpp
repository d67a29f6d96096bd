// Temporary names: a counter seeded from the tick count, tried until a name is free.
#include "CoreKit/LTemporaryNameCreator.h"

#include "os/Clock.h"
#include "os/File.h"

#include <atomic>
#include <mutex>

namespace Velmora {
namespace {

// Seeded on first use; atomic, so two threads never try the same number.
std::atomic<uint32_t>& Counter() {
    static std::atomic<uint32_t> counter{Os::GetTickCount()};
    return counter;
}

} // namespace

bool LTemporaryNameCreator::CreateTempFileName(const LString& folder, const char16_t* prefix,
                                               const char16_t* extension, LString& result) {
    LString suffix;
    if (extension && *extension) {
        suffix = LString(u".");
        suffix.Append(extension);
    }
    return createTempName(folder, prefix, suffix.GetString(), result);
}

bool LTemporaryNameCreator::CreateTempFolderName(const LString& folder, const char16_t* prefix,
                                                 LString& result) {
    return createTempName(folder, prefix, u"", result);
}

bool LTemporaryNameCreator::createTempName(const LString& folder, const char16_t* prefix,
                                           const char16_t* suffix, LString& result) {
    // A folder given with its trailing '/' does not get a second one.
    bool slashed = !folder.IsEmpty() && folder.Text().back() == u'/';
    const char16_t* pattern = slashed ? u"%02s%06x%s" : u"/%02s%06x%s";
    for (;;) {
        uint32_t number = Counter().fetch_add(1) & 0xFFFFFFu;
        LString name;
        name.Format(pattern, prefix ? prefix : u"", number, suffix ? suffix : u"");
        LString candidate = folder;
        candidate.Append(name);
        if (!Os::PathNameTaken(candidate.Text())) {
            result = candidate;
            return true;
        }
    }
}

} // namespace Velmora
