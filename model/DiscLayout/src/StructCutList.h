// StructCutList: the cut-list node, one movie title (or the trash, or a free-standing list).
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructCutList.h"

#include "CoreKit/LString.h"
#include "Utility/LVideoTime.h"

#include <memory>
#include <vector>

namespace Velmora {

class CutListKeeper;
class StructCut;

// Owns its cuts; refers to its keeper (which outlives it) for its index, selection and the keeper's
// lists-changed mark. The locked operations hold GetCutListLock() and share unlocked internal steps,
// so none of them takes the lock twice.
class StructCutList : public StructBase, public virtual ILStructCutList {
public:
    static constexpr unsigned MaxCutCount = 98;
    static constexpr unsigned UnlimitedCutCount = 0xFFFFFFFFu;

    StructCutList(CutListKeeper* keeper, unsigned maxCutCount);
    StructCutList(const StructCutList&) = delete;
    StructCutList& operator=(const StructCutList&) = delete;
    ~StructCutList() override;

    void Accept(ILStructVisitor& visitor) override;
    ILStructBase* GetParent() override { return nullptr; }
    // Selection goes through the keeper, so only a title can be selected.
    void SetSelected() override;
    unsigned getListIndex(StructBase* node) override;
    unsigned getContentIndex(StructBase* node) override;

    unsigned GetCutCount() override { return static_cast<unsigned>(m_cuts.size()); }
    int32_t GetSelectedCutCount() override;
    unsigned GetMaxCutCount() override { return m_maxCutCount; }
    ILStructCut* GetStructCut(unsigned index) override;
    unsigned GetCutListIndex() override;
    ILStructCut* GetThumbnailCut() override;
    unsigned GetThumbnailCutindex() override { return m_thumbnailCutIndex; }
    void SetThumbnailCutindex(unsigned index) override;
    void MakeStructCut() override;
    void MakeStructCutFromMedia(std::shared_ptr<ILAssetItem> video, std::shared_ptr<ILAssetItem> audio,
                                const LVideoSource& source) override;
    void MakeStructCutNoLimit() override;
    void AddStructCut(ILStructCut* cut) override;
    void InsertStructCut(ILStructCut* cut, unsigned index) override;
    void DeleteAllStructCuts() override;
    void DeleteStructCut(unsigned index) override;
    ILStructCut* RemoveStructCut(unsigned index) override;
    void EnsureCutOnMenu() override;
    void CombineStructCut(unsigned source, unsigned target) override;
    void DivideStructCut(unsigned index, const LVideoTime& position, bool force, bool& divided) override;
    void InsertTitlerTransition(unsigned index, ILStructTitlerTransitionUnit& titler) override;
    void SetCutListName(const LString& name) override;
    const LString& GetCutListName() override { return m_name; }
    int32_t GetMenuCutCount() override;
    bool IsBilingual() override;
    bool GetAudioTraits(bool& multiChannel, bool& bilingual) override;
    void SetAudioChannel(int32_t channels) override;
    int32_t GetAudioChannel() override { return m_audioChannelCount; }
    void SetExtraText(const LString& text) override { m_extraText = text; }
    const LString& GetExtraText() override { return m_extraText; }
    bool GetCombinableCutRange(unsigned start, unsigned& last) override;

    // ArrayIndexOutOfBoundsException "StructCutList::getCut" for a bad index.
    StructCut& getCut(unsigned index);
    // The sum of the cut durations.
    LVideoTime GetDuration();
    // The number of runs of cuts that can share one DVD title.
    int32_t GetCutGroupCount();

private:
    void appendCut(std::unique_ptr<StructCut> cut);
    void checkRoom(const char* site);
    // Takes ownership of `cut` when it returns; throws before that otherwise.
    void insertCut(StructCut* cut, unsigned index);
    std::unique_ptr<StructCut> detachCut(unsigned index);
    void deleteCut(unsigned index);

    CutListKeeper* m_keeper;
    LString m_name;
    LString m_extraText;
    std::vector<std::unique_ptr<StructCut>> m_cuts;
    unsigned m_thumbnailCutIndex = 0;
    int32_t m_audioChannelCount = 2;
    unsigned m_maxCutCount;
};

} // namespace Velmora
