// The sweep of authoring session folders out of a work-and-capture folder.
#pragma once

namespace Velmora {

class LFolder;

namespace Detail {

// Unless LAsSessionFolderRemoveSetting::GetAsSessionRemoveLevel is 0, destroys every folder directly
// inside `folder` whose name ends in "_ses" (case ignored); plain files and links that match stay.
void RemoveSessionFolders(const LFolder& folder);

} // namespace Detail
} // namespace Velmora
