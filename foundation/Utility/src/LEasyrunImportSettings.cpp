// LEasyrunImportSettings: the one-touch import.
#include "Utility/LEasyrunImportSettings.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"Easyrun";
constexpr const char16_t* CREATE_VIDEO = u"CreateVideo";
constexpr const char16_t* CREATE_STILL = u"CreateStill";
constexpr const char16_t* STILL_DRIVE_LETTER = u"StillDriveLetter";

// The fallback answers only for a value that is not stored. Once there is one, nothing but
// CREATE_CONTENTS counts as yes, so an unexpected number means no.
bool IsCreating(const char16_t* name, bool missing) {
    unsigned long value = 0;
    if (!Detail::LoadUserValue(SECTION, name, value)) {
        return missing;
    }
    return value == LEasyrunImportSettings::CREATE_CONTENTS;
}

} // namespace

// The two defaults differ: without a stored choice, video is created and stills are not.
bool LEasyrunImportSettings::GetCreatingVideoContentes() {
    return IsCreating(CREATE_VIDEO, true);
}

// Saved straight to the user's settings with no cache in between, so the getter reads the stored
// value on its next call.
void LEasyrunImportSettings::SetCreatingVideoContents(bool create) {
    Detail::SaveUserValue(SECTION, CREATE_VIDEO, create ? CREATE_CONTENTS : NOT_CREATE_CONTENTS);
}

bool LEasyrunImportSettings::GetCreatingStillContentes() {
    return IsCreating(CREATE_STILL, false);
}

void LEasyrunImportSettings::SetCreatingStillContents(bool create) {
    Detail::SaveUserValue(SECTION, CREATE_STILL, create ? CREATE_CONTENTS : NOT_CREATE_CONTENTS);
}

LString LEasyrunImportSettings::GetStillDriveLetter() {
    LString letter;
    if (!Detail::LoadUserValue(SECTION, STILL_DRIVE_LETTER, letter)) {
        // "M" is used only when no letter is stored, and it shows the expected form: a letter
        // without a colon.
        return LString(u"M");
    }
    return letter;
}

// The text is saved as given, without a check that it names a drive, so the getter's callers must
// be ready for other text.
void LEasyrunImportSettings::SetStillDriveLetter(const LString& letter) {
    Detail::SaveUserValue(SECTION, STILL_DRIVE_LETTER, letter);
}

} // namespace Velmora
