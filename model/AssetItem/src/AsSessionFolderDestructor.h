// AsSessionFolderDestructor: removes the authoring session folder of a media file once the file's
// last reference goes.
#pragma once

#include "CoreKit/ILFileCoreDestructAction.h"

namespace Velmora {

// Attached by the catalogue to the record of every registered movie and audio file; owned and run
// once by that record, on the thread that drops its last LFile. Execute removes the non-empty
// "<title>_ses" folder beside the file when the removal level is 2 (all folders) and the file does
// not lie inside the installation folder. Folder errors propagate (the record swallows them).
class AsSessionFolderDestructor final : public ILFileCoreDestructAction {
public:
    ~AsSessionFolderDestructor() override;
    void Execute() override;
};

} // namespace Velmora
