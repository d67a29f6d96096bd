// LFolderNameLoader: default folder names.
#include "Utility/LFolderNameLoader.h"

#include "SettingsStore.h"

namespace Velmora {

const char16_t* const LFolderNameLoader::KEY_NAME_SOFTWARE = u"Software";

// The reader is tied to the machine-wide General section once, and both folder names are looked up
// through it.
LFolderNameLoader::LFolderNameLoader() : m_reader(Detail::MachineSectionPath(u"General")) {}

bool LFolderNameLoader::LoadMovieFolderName(LString& name, unsigned int number) const {
    return loadFolderName(u"FolderNameMovie", u"Movie", name, number);
}

bool LFolderNameLoader::LoadStillFolderName(LString& name, unsigned int number) const {
    return loadFolderName(u"FolderNameStill", u"SlideShow", name, number);
}

bool LFolderNameLoader::loadFolderName(const char16_t* valueName, const char16_t* missing, LString& name,
                                       unsigned int number) const {
    // A failed load replaces the whole name with the built-in text, so whatever the caller had in
    // it is lost. Without a FolderNameMovie value, number 3 gives "Movie 3".
    if (!m_reader.Load(LString(valueName), name)) {
        name = LString(missing);
    }
    // The blank and the number follow a configured name and a built-in one alike.
    name.Append(u" ");
    appendNumberString(name, number);
    // The built-in text stands in for a missing value, so there is no failure to report.
    return true;
}

bool LFolderNameLoader::appendNumberString(LString& name, unsigned int number) {
    LString digits;
    digits.Format(u"%u", number); // unsigned, so a large number never reads as negative
    name.Append(digits);
    return true;
}

} // namespace Velmora
