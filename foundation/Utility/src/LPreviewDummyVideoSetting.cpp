// LPreviewDummyVideoSetting: preview dummy movie files.
#include "Utility/LPreviewDummyVideoSetting.h"

#include "SettingsStore.h"
#include "Utility/LVideoSystemSetting.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"

#include <mutex>

namespace Velmora {
namespace {

// Finds the preview movie for a picture kind and video system in the user's settings, and keeps
// each one found until the process ends. The getters choose a Kind, and loadLFileFromRegistry
// joins the stored folder and file name into an LFile. Callers receive references into one shared
// table, which is filled under a lock.
constexpr const char16_t* SECTION = u"Preview";

// One kept file per kind (m_normalNtsc ... m_mpeg1Pal), in the order of the Kind enumeration.
struct DummyFiles {
    std::mutex lock;
    LFile files[8];
    // Set after the matching entry of files is assigned and never cleared, so an entry no longer
    // changes once a reader has seen true.
    std::atomic<bool> loaded[8] = {};
};

DummyFiles& Files() {
    static DummyFiles* files = new DummyFiles; // outlives every caller's reference
    return *files;
}

const LFile& NullFile() {
    static const LFile* file = new LFile;
    return *file;
}

// Indexed by Kind, like the files: a swapped pair would load another kind's movie.
constexpr const char16_t* VALUE_NAMES[8] = {u"NormalNtsc", u"NormalPal", u"WideNtsc",  u"WidePal",
                                            u"HalfD1Ntsc", u"HalfD1Pal", u"Mpeg1Ntsc", u"Mpeg1Pal"};

} // namespace

bool LPreviewDummyVideoSetting::getPreviewDummyFolderPath(LString& path) {
    return Detail::LoadUserValue(SECTION, u"PreviewFolderPath", path);
}

const LFile& LPreviewDummyVideoSetting::loadLFileFromRegistry(Kind kind) {
    DummyFiles& files = Files();
    // The acquire pairs with the release store below: a thread that sees true also sees the
    // finished LFile, and needs no lock.
    if (files.loaded[kind].load(std::memory_order_acquire)) {
        return files.files[kind];
    }
    std::lock_guard<std::mutex> guard(files.lock);
    // Another thread may have filled the entry while this one waited. Assigning it again would
    // change an object whose reference is already handed out.
    if (files.loaded[kind].load(std::memory_order_relaxed)) {
        return files.files[kind];
    }
    LString folder;
    LString name;
    if (!getPreviewDummyFolderPath(folder) || !Detail::LoadUserValue(SECTION, VALUE_NAMES[kind], name)) {
        // The flag stays false, so a later call reads the settings again and can succeed once both
        // values exist.
        return NullFile();
    }
    folder.Append(u"/");
    folder.Append(name);
    files.files[kind] = LFile(folder, 0);
    files.loaded[kind].store(true, std::memory_order_release);
    return files.files[kind];
}

bool LPreviewDummyVideoSetting::isCurrentSystemNtsc() {
    return !LVideoSystemSetting::IsVideoSystemPal();
}

const LFile& LPreviewDummyVideoSetting::GetFullD1DummyFile(bool ntsc) {
    return loadLFileFromRegistry(ntsc ? NORMAL_NTSC : NORMAL_PAL);
}

const LFile& LPreviewDummyVideoSetting::GetNormalDummyFile() {
    return GetFullD1DummyFile(isCurrentSystemNtsc());
}

const LFile& LPreviewDummyVideoSetting::GetWideDummyFile() {
    return loadLFileFromRegistry(isCurrentSystemNtsc() ? WIDE_NTSC : WIDE_PAL);
}

const LFile& LPreviewDummyVideoSetting::GetMpeg1File() {
    return loadLFileFromRegistry(isCurrentSystemNtsc() ? MPEG1_NTSC : MPEG1_PAL);
}

const LFile& LPreviewDummyVideoSetting::GetHalfD1DummyFile(bool ntsc) {
    return loadLFileFromRegistry(ntsc ? HALF_D1_NTSC : HALF_D1_PAL);
}

} // namespace Velmora
