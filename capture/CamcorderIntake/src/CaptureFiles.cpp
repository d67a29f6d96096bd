// The capture folder's path and the sound file beside a DV capture.
#include "CaptureFiles.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "Utility/LVideoSource.h"

#include <string>

namespace Velmora {

// The folder comes from the caller and is only read; the text is whatever GetPath gives,
// unchanged.
LString FolderPath(const LFolder& folder) {
    return folder.GetPath();
}

void AddCompanionSound(LVideoSource& source) {
    const std::u16string path = source.GetSourceFile().GetPathName().GetString();
    const size_t folderEnd = path.find_last_of(u"/\\");
    const size_t dot = path.find_last_of(u'.');
    // A dot counts as an extension only behind the last separator: "tapes.old/clip" becomes
    // "tapes.old/clip.wav", while "tapes/clip.avi" becomes "tapes/clip.wav".
    const bool hasExtension =
        dot != std::u16string::npos && (folderEnd == std::u16string::npos || dot > folderEnd);
    const LString sound((hasExtension ? path.substr(0, dot) : path) + u".wav");
    // Without such a file the source is left as it was.
    if (LFileUtility::IsFileExist(sound)) {
        LFile audio(sound, 0);
        audio.SetFileRemovedAfterDestroy(true);
        source.SetAudioSourceFile(audio);
    }
}

} // namespace Velmora
