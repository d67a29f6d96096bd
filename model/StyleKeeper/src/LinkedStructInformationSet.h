// The item sets of the menu creators: what the buttons of one menu page link to and show.
#pragma once


#include "CoreKit/LString.h"

#include <vector>

namespace Velmora {

class AbstractMenuCreator;
class ILDvdStructManager;
class ILStructBase;
class ILStructCutList;
class ILStructStillList;

// The items of one page. Nodes are lent by the structure (not owned) and outlive the set; texts are
// copies. The constructors of the kinds throw NoSuchElementException when the structure does not
// hold the items their count promises. One thread.
class LinkedStructInformationSet {
public:
    virtual ~LinkedStructInformationSet();
    // What button i plays or opens; null past the end.
    virtual ILStructBase* GetLinkedStruct(unsigned index);
    // What the sub-button of item i opens; null when it has none.
    virtual ILStructBase* GetSubLinkedStruct(unsigned index);
    // ArrayIndexOutOfBoundsException with the kind's text past the end.
    virtual LString GetTextString(unsigned index);
    // The kept sub-button text, or the caption itself for kinds without one.
    virtual LString GetSubButtonText(unsigned index);
    virtual unsigned GetCount();

protected:
    explicit LinkedStructInformationSet(const char* textError);
    LinkedStructInformationSet(const LinkedStructInformationSet&) = delete;
    LinkedStructInformationSet& operator=(const LinkedStructInformationSet&) = delete;

    std::vector<ILStructBase*> m_links;
    std::vector<ILStructBase*> m_subLinks; // empty, or one per link (null for none)
    std::vector<LString> m_texts;
    LString m_subButtonText;
    bool m_hasSubButtonText = false;

private:
    const char* m_textError;
};

// Play-all, chapter entry and still entry of the top menu, found fresh in the structure; the page
// gets `count` of them from `position`, which advances.
class TopMenuLinkedStructInformationSet : public LinkedStructInformationSet {
public:
    TopMenuLinkedStructInformationSet(unsigned& position, unsigned count, AbstractMenuCreator& creator);
};

// The listed cuts of a title from `position` on; `position` moves past the cuts looked at.
class ChapterMenuLinkedStructInformationSet : public LinkedStructInformationSet {
public:
    ChapterMenuLinkedStructInformationSet(unsigned& position, unsigned count, ILStructCutList& cutList);
};

// The listed stills of an album from `position` on.
class StillMenuLinkedStructInformationSet : public LinkedStructInformationSet {
public:
    StillMenuLinkedStructInformationSet(unsigned& position, unsigned count, ILStructStillList& stillList);
};

// The non-empty titles from `position` on, each with the first page of its chapter menu group.
class ChapterFolderMenuLinkedStructInformationSet : public LinkedStructInformationSet {
public:
    ChapterFolderMenuLinkedStructInformationSet(unsigned& position, unsigned count,
                                                ILDvdStructManager& manager, const LString& subButtonText);
};

// The non-empty albums from `position` on: their slide shows (when wanted) with the first page of
// their still menu group as sub-button, or the still menus alone. A shortfall is logged first.
class StillFolderMenuLinkedStructInformationSet : public LinkedStructInformationSet {
public:
    StillFolderMenuLinkedStructInformationSet(unsigned& position, unsigned count, ILDvdStructManager& manager,
                                              const LString& subButtonText);
    // Past the end is an error here: ArrayIndexOutOfBoundsException
    // ("StillFolderMenuLinkedStructInformationSet::GetLinkedStruct").
    ILStructBase* GetLinkedStruct(unsigned index) override;

private:
    [[noreturn]] static void reportShortfall(const char16_t* line);
};

} // namespace Velmora
