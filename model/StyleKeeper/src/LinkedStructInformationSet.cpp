// The item sets of the menu creators.
#include "LinkedStructInformationSet.h"

#include "MenuCreator.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"

namespace Velmora {

namespace {

// Page 0 of a group, or null when it has none.
ILStructBase* firstPage(ILStructMenuGroup* group) {
    if (group == nullptr || group->GetMenuCount() == 0) {
        return nullptr;
    }
    return group->GetStructMenu(0);
}

unsigned nonEmptyCutListsBefore(ILDvdStructManager& manager, unsigned position) {
    unsigned count = 0;
    for (unsigned index = 0; index < position && index < manager.GetCutListCount(); ++index) {
        count += manager.GetCutList(index)->GetCutCount() > 0 ? 1 : 0;
    }
    return count;
}

unsigned nonEmptyStillListsBefore(ILDvdStructManager& manager, unsigned position) {
    unsigned count = 0;
    for (unsigned index = 0; index < position && index < manager.GetStillListCount(); ++index) {
        count += manager.GetStillList(index)->GetStillCount() > 0 ? 1 : 0;
    }
    return count;
}

} // namespace

LinkedStructInformationSet::LinkedStructInformationSet(const char* textError) : m_textError(textError) {}

LinkedStructInformationSet::~LinkedStructInformationSet() = default;

ILStructBase* LinkedStructInformationSet::GetLinkedStruct(unsigned index) {
    return index < m_links.size() ? m_links[index] : nullptr;
}

ILStructBase* LinkedStructInformationSet::GetSubLinkedStruct(unsigned index) {
    return index < m_subLinks.size() ? m_subLinks[index] : nullptr;
}

LString LinkedStructInformationSet::GetTextString(unsigned index) {
    if (index >= m_texts.size()) {
        throw ArrayIndexOutOfBoundsException(m_textError);
    }
    return m_texts[index];
}

LString LinkedStructInformationSet::GetSubButtonText(unsigned index) {
    return m_hasSubButtonText ? m_subButtonText : GetTextString(index);
}

unsigned LinkedStructInformationSet::GetCount() {
    return static_cast<unsigned>(m_links.size());
}

TopMenuLinkedStructInformationSet::TopMenuLinkedStructInformationSet(unsigned& position, unsigned count,
                                                                     AbstractMenuCreator& creator)
    : LinkedStructInformationSet("TopMenuLinkedStructInformationSet::GetTextString") {
    ILDvdStructManager& manager = creator.GetManager();
    ILStructDvd& root = creator.GetRoot();
    const MenuInformation& top = creator.GetTopMenu();
    int kind = 0;
    if (manager.WillCreateMovieTitle()) {
        for (unsigned index = 0; index < manager.GetCutListCount(); ++index) {
            ILStructCutList* list = manager.GetCutList(index);
            if (list->GetCutCount() > 0) {
                m_links.push_back(list);
                m_texts.push_back(top.allPlayTitle);
                break;
            }
        }
        ILStructMenuGroup* first = root.GetCategory3GroupCount() > 0 ? root.GetCategory3Group(0) : nullptr;
        if (ILStructMenuGroup* group = TopMenuCreator::FindEntryGroup(
                root.GetCategory3MainGroup(), root.GetCategory3GroupCount(), first, kind)) {
            m_links.push_back(group->GetStructMenu(0));
            m_texts.push_back(top.chapterMenuTitle);
        }
    }
    if (manager.WillCreateStillTitle()) {
        ILStructMenuGroup* first = root.GetCategory4GroupCount() > 0 ? root.GetCategory4Group(0) : nullptr;
        if (ILStructMenuGroup* group = TopMenuCreator::FindEntryGroup(
                root.GetCategory4MainGroup(), root.GetCategory4GroupCount(), first, kind)) {
            m_links.push_back(group->GetStructMenu(0));
            m_texts.push_back(top.stillMenuTitle);
        }
    }
    // A top menu of several pages takes its page's share of the entries.
    if (position > m_links.size() || m_links.size() - position < count) {
        throw NoSuchElementException("TopMenuLinkedStructInformationSet::TopMenuLinkedStructInformationSet");
    }
    m_links = std::vector<ILStructBase*>(m_links.begin() + position, m_links.begin() + position + count);
    m_texts = std::vector<LString>(m_texts.begin() + position, m_texts.begin() + position + count);
    position += count;
}

ChapterMenuLinkedStructInformationSet::ChapterMenuLinkedStructInformationSet(unsigned& position,
                                                                             unsigned count,
                                                                             ILStructCutList& cutList)
    : LinkedStructInformationSet("ChapterMenuLinkedStructInformationSet::GetTextString") {
    for (; position < cutList.GetCutCount() && m_links.size() < count; ++position) {
        ILStructCut* cut = cutList.GetStructCut(position);
        if (cut->GetDisplayOnMenu()) {
            m_links.push_back(cut);
            m_texts.push_back(cut->GetCaptionTitle());
        }
    }
    if (m_links.size() < count) {
        throw NoSuchElementException(
            "ChapterMenuLinkedStructInformationSet::ChapterMenuLinkedStructInformationSet");
    }
}

StillMenuLinkedStructInformationSet::StillMenuLinkedStructInformationSet(unsigned& position, unsigned count,
                                                                         ILStructStillList& stillList)
    : LinkedStructInformationSet("StillMenuLinkedStructInformationSet::GetTextString") {
    for (; position < stillList.GetStillCount() && m_links.size() < count; ++position) {
        ILStructStill* still = stillList.GetStructStill(position);
        if (still->IsDisplayOnMenu()) {
            m_links.push_back(still);
            m_texts.push_back(still->GetCaption());
        }
    }
    if (m_links.size() < count) {
        throw NoSuchElementException(
            "StillMenuLinkedGlyphInformationSet::StillMenuLinkedGlyphInformationSet");
    }
}

ChapterFolderMenuLinkedStructInformationSet::ChapterFolderMenuLinkedStructInformationSet(
    unsigned& position, unsigned count, ILDvdStructManager& manager, const LString& subButtonText)
    : LinkedStructInformationSet("ChapterFolderMenuLinkedStructInformationSet::GetTextString") {
    m_subButtonText = subButtonText;
    m_hasSubButtonText = true;
    ILStructDvd& root = *manager.GetStructDvd();
    try {
        for (unsigned group = nonEmptyCutListsBefore(manager, position);
             group < root.GetCategory3GroupCount() && m_subLinks.size() < count; ++group) {
            m_subLinks.push_back(firstPage(root.GetCategory3Group(group)));
        }
    } catch (const std::exception&) {
        // A group that cannot be read ends the list; the count check below reports it.
    }
    for (; position < manager.GetCutListCount() && m_links.size() < count; ++position) {
        ILStructCutList* list = manager.GetCutList(position);
        if (list->GetCutCount() > 0) {
            m_links.push_back(list);
            m_texts.push_back(list->GetCutListName());
        }
    }
    if (m_links.size() != count || m_subLinks.size() != count) {
        throw NoSuchElementException(
            "ChapterFolderMenuLinkedStructInformationSet::ChapterFolderMenuLinkedStructInformationSet");
    }
}

StillFolderMenuLinkedStructInformationSet::StillFolderMenuLinkedStructInformationSet(
    unsigned& position, unsigned count, ILDvdStructManager& manager, const LString& subButtonText)
    : LinkedStructInformationSet("StillFolderMenuLinkedStructInformationSet::GetTextString") {
    m_subButtonText = subButtonText;
    m_hasSubButtonText = true;
    ILStructDvd& root = *manager.GetStructDvd();
    std::vector<ILStructBase*> slideShows;
    if (manager.WillCreateSlideShow()) {
        for (unsigned index = position; index < manager.GetStillListCount() && slideShows.size() < count;
             ++index) {
            ILStructStillList* list = manager.GetStillList(index);
            if (list->GetStillCount() > 0 && list->GetSlideShow() != nullptr) {
                slideShows.push_back(list->GetSlideShow());
            }
        }
        if (slideShows.size() != count) {
            reportShortfall(u"  SlideShow-count != requiredCount\n");
        }
    }
    std::vector<ILStructBase*> menus;
    if (manager.WillCreateStillTitle()) {
        try {
            for (unsigned group = nonEmptyStillListsBefore(manager, position);
                 group < root.GetCategory4GroupCount() && menus.size() < count; ++group) {
                menus.push_back(firstPage(root.GetCategory4Group(group)));
            }
        } catch (const std::exception&) {
            // A group that cannot be read ends the list; the count check below reports it.
        }
        if (menus.size() != count) {
            reportShortfall(u"  Menu-count != requiredCount\n");
        }
    }
    for (; position < manager.GetStillListCount() && m_texts.size() < count; ++position) {
        ILStructStillList* list = manager.GetStillList(position);
        if (list->GetStillCount() > 0) {
            m_texts.push_back(list->GetName());
        }
    }
    if (m_texts.size() != count) {
        reportShortfall(u"  Button-count != requiredCount\n");
    }
    if (!slideShows.empty()) {
        m_links = slideShows;
        m_subLinks = menus;
    } else {
        m_links = menus;
    }
}

ILStructBase* StillFolderMenuLinkedStructInformationSet::GetLinkedStruct(unsigned index) {
    if (index >= m_links.size()) {
        throw ArrayIndexOutOfBoundsException("StillFolderMenuLinkedStructInformationSet::GetLinkedStruct");
    }
    return m_links[index];
}

void StillFolderMenuLinkedStructInformationSet::reportShortfall(const char16_t* line) {
    LFILE_LOG(u"<<MenuTree Generate Error>>\n");
    LFILE_LOG(line);
    LFILE_LOG(u"  @StillFolderMenuLinkedStructInformationSet::StillFolderMenuLinkedStructInformationSet\n");
    throw NoSuchElementException(
        "StillFolderMenuLinkedStructInformationSet::StillFolderMenuLinkedStructInformationSet");
}

} // namespace Velmora
