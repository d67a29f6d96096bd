// The records a theme layout file fills.
#include "DvdInformation.h"
#include "LayoutInformation.h"

#include "CoreKit/Exceptions.h"

namespace Velmora {

const ButtonInformation& ButtonInformationSet::GetButtonInformation(unsigned index) const {
    if (index >= m_buttons.size()) {
        throw ArrayIndexOutOfBoundsException("ButtonInformationSet::GetButtonInformation");
    }
    return m_buttons[index];
}

MenuGroupInformation* DvdInformation::GetGroup(int kind) {
    return const_cast<MenuGroupInformation*>(static_cast<const DvdInformation*>(this)->GetGroup(kind));
}

const MenuGroupInformation* DvdInformation::GetGroup(int kind) const {
    switch (kind) {
    case TOP_GROUP:
        return &topGroup;
    case CHAPTER_GROUP:
        return &chapterGroup;
    case STILL_GROUP:
        return &stillGroup;
    case CHAPTER_FOLDER_GROUP:
        return &chapterFolderGroup;
    case STILL_FOLDER_GROUP:
        return &stillFolderGroup;
    default:
        return nullptr;
    }
}

} // namespace Velmora
