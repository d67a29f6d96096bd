// Test doubles of media items and the builder of DVD structures.
#include "ClipTestSupport.h"

#include "BurnStructManager.h"

#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"

#include <atomic>
#include <stdexcept>

namespace Velmora::Testing {

namespace {

// Builds the input for clip tests: picture and sound items with fixed records, and a DVD structure
// that is filled by title, cut and unit and then walked into a clip list. Stretches in
// milliseconds are first turned into frames, so both ways of making items end in the same code.
// The counter numbers the items from 500 upwards, clones included, and is atomic, so items made on
// different threads still get different ids.
std::atomic<unsigned long> nextItemId{500};

LVideoTime timeAtFrame(long long frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

} // namespace

FixedItem::FixedItem(const LString& path, const LFile& file, std::shared_ptr<ILAssetItemInfo> info,
                     const LVideoTimeSpan& span)
    : m_id(nextItemId++), m_path(path), m_file(file), m_info(std::move(info)), m_span(span) {}

// A clone draws a new id but shares the record through m_info. Its span is a separate member, so
// SetSpan on the clone leaves the source's stretch as it was.
FixedItem::FixedItem(const FixedItem& other)
    : ILAssetItem(other), m_id(nextItemId++), m_path(other.m_path), m_file(other.m_file), m_info(other.m_info),
      m_span(other.m_span) {}

ItemPair MakeItemsAtFrames(const SourceFile& file, long long inFrame, long long outFrame) {
    auto video = std::make_unique<LVideoFormat>(LVideoFormat::VC_MPEG2_TS, VS_PAL);
    video->duration = LVideoTime(file.durationMs);
    // The record holds the size as two 32-bit halves: 5000000000 bytes become high 1 and low
    // 705032704.
    video->fileSizeLow = static_cast<uint32_t>(file.bytes & 0xFFFFFFFFu);
    video->fileSizeHigh = static_cast<uint32_t>(file.bytes >> 32);
    video->bitRateMode = file.constant ? 1 : 2;
    auto audio = std::make_unique<LAudioFormat>();
    audio->duration = LVideoTime(file.durationMs);
    const LFile none;
    const LVideoTimeSpan span(timeAtFrame(inFrame), timeAtFrame(outFrame));
    ItemPair pair;
    pair.video = std::make_shared<FixedVideoItem>(LString(file.path), none,
                                                  std::make_shared<FixedSourceInfo>(*video, none), span);
    pair.audio = std::make_shared<FixedAudioItem>(LString(file.path), none,
                                                  std::make_shared<FixedSourceInfo>(*audio, none), span);
    return pair;
}

ItemPair MakeItems(const SourceFile& file, long long inMs, long long outMs) {
    // The conversion depends on the video system chosen in ClipTest::SetUp; at PAL's 40 ms per
    // frame, 2000 ms is frame 50.
    return MakeItemsAtFrames(file, LVideoTime(inMs).GetFrameIndex(), LVideoTime(outMs).GetFrameIndex());
}

ProjectBuilder::ProjectBuilder() : m_structure(CreateDvdStructManager()) {
    // Throwing here means the destructor does not run, so Release is not called through a null
    // pointer.
    if (m_structure == nullptr) {
        throw std::runtime_error("no DVD structure");
    }
    // Walk hands this event to the visitor, so it must not start out signalling an abort.
    m_abort.SetEventInActive();
}

ProjectBuilder::~ProjectBuilder() {
    m_structure->Release();
}

unsigned ProjectBuilder::AddTitle(const char16_t* name) {
    m_structure->MakeCutList();
    // The new title is taken to be the last one, so its index is the count less one: 1 for the
    // second title.
    const unsigned index = m_structure->GetCutListCount() - 1;
    m_structure->GetCutList(index)->SetCutListName(LString(name));
    return index;
}

unsigned ProjectBuilder::AddCut(unsigned title, const char16_t* name) {
    ILStructCutList* list = m_structure->GetCutList(title);
    list->MakeStructCutNoLimit();
    const unsigned index = list->GetCutCount() - 1;
    list->GetStructCut(index)->SetCaptionTitle(LString(name));
    return index;
}

void ProjectBuilder::AddUnit(unsigned title, unsigned cut, const ItemPair& items) {
    m_structure->GetCutList(title)->GetStructCut(cut)->AddMediaUnitFromMedia(items.video, items.audio);
}

void ProjectBuilder::AddCutsToNewTitle(std::initializer_list<ItemPair> units) {
    const unsigned title = AddTitle(u"Title");
    for (const ItemPair& items : units) {
        AddUnit(title, AddCut(title), items);
    }
}

bool ProjectBuilder::Walk(BurnDiscClipInfoList& list) {
    BurnStructVisitor visitor(m_abort, *m_structure, list);
    return visitor.Walk();
}

void ClipTest::SetUp() {
    LVideoTime::SetVideoSystem(VS_PAL);
}

} // namespace Velmora::Testing
