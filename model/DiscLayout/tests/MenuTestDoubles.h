// Test doubles of the menu and photo side: a picture item, a visitor that records its calls, and
// small builders of menus, albums and stills.
#pragma once

#include "TestDoubles.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructVisitor.h"
#include "DiscLayout/LGlyphCoordinate.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LDateTime.h"
#include "Utility/LGuid.h"
#include "Utility/LTextProperty.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::Testing {

// A picture item with a picture tag that counts how often it is set; optionally dated through a
// source record.
class FakePictureItem : public FakeItem, public ILAssetItemPicture {
public:
    using FakeItem::FakeItem;
    std::shared_ptr<ILAssetItem> Clone() override {
        return std::shared_ptr<FakePictureItem>(new FakePictureItem(*this));
    }
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override {
        m_tag = tag;
        ++tagWrites;
    }
    long GetPictureTag() override { return m_tag; }

    int tagWrites = 0;

private:
    long m_tag = 0;
};

std::shared_ptr<FakePictureItem> MakePicture(const char16_t* path);
// A picture whose source record carries `date` (so a still of it is dated `date`).
std::shared_ptr<FakePictureItem> MakeDatedPicture(const char16_t* path, const LDateTime& date);

// A model test whose fixture members may already hold times: the video system is chosen before they
// are made (ModelTest chooses it only in SetUp).
class EarlyVideoSystemTest : public ModelTest {
protected:
    EarlyVideoSystemTest();
};

// Records "+Kind" for each enter and "-Kind" for each leave, in call order.
class RecordingVisitor : public ILStructVisitor {
public:
    void VisitStructDVD(ILStructDvd*) override { calls.push_back("+Dvd"); }
    void LeaveStructDVD(ILStructDvd*) override { calls.push_back("-Dvd"); }
    void VisitStructMenuGroup(ILStructMenuGroup*) override { calls.push_back("+Group"); }
    void LeaveStructMenuGroup(ILStructMenuGroup*) override { calls.push_back("-Group"); }
    void VisitStructMenu(ILStructMenu*) override { calls.push_back("+Menu"); }
    void LeaveStructMenu(ILStructMenu*) override { calls.push_back("-Menu"); }
    // Navigation buttons are told apart: "Button", "ButtonTop", "ButtonPrevious", "ButtonNext".
    void VisitGlyphButton(ILGlyphButton* node) override { calls.push_back("+" + ButtonName(node)); }
    void LeaveGlyphButton(ILGlyphButton* node) override { calls.push_back("-" + ButtonName(node)); }
    void VisitStructLinkInfo(ILStructLinkInfo*) override { calls.push_back("+Link"); }
    void LeaveStructLinkInfo(ILStructLinkInfo*) override { calls.push_back("-Link"); }
    void VisitGlyphEffectText(ILGlyphEffectText*) override { calls.push_back("+Text"); }
    void LeaveGlyphEffectText(ILGlyphEffectText*) override { calls.push_back("-Text"); }
    void VisitGlyphVideo(ILGlyphVideo*) override { calls.push_back("+Video"); }
    void LeaveGlyphVideo(ILGlyphVideo*) override { calls.push_back("-Video"); }
    void VisitGlyphPicture(ILGlyphPicture*) override { calls.push_back("+Picture"); }
    void LeaveGlyphPicture(ILGlyphPicture*) override { calls.push_back("-Picture"); }
    void VisitStructAudio(ILStructAudio*) override { calls.push_back("+Audio"); }
    void LeaveStructAudio(ILStructAudio*) override { calls.push_back("-Audio"); }
    void VisitStructAudioList(ILStructAudioList*) override { calls.push_back("+AudioList"); }
    void LeaveStructAudioList(ILStructAudioList*) override { calls.push_back("-AudioList"); }
    void VisitStructMediaUnit(ILStructMediaUnit*) override { calls.push_back("+Unit"); }
    void LeaveStructMediaUnit(ILStructMediaUnit*) override { calls.push_back("-Unit"); }
    void VisitStructTransitionUnit(ILStructTransitionUnit*) override { calls.push_back("+Transition"); }
    void LeaveStructTransitionUnit(ILStructTransitionUnit*) override { calls.push_back("-Transition"); }
    void VisitStructCut(ILStructCut*) override { calls.push_back("+Cut"); }
    void LeaveStructCut(ILStructCut*) override { calls.push_back("-Cut"); }
    void VisitStructCutList(ILStructCutList*) override { calls.push_back("+CutList"); }
    void LeaveStructCutList(ILStructCutList*) override { calls.push_back("-CutList"); }
    void VisitStructStill(ILStructStill*) override { calls.push_back("+Still"); }
    void LeaveStructStill(ILStructStill*) override { calls.push_back("-Still"); }
    void VisitStructStillList(ILStructStillList*) override { calls.push_back("+StillList"); }
    void LeaveStructStillList(ILStructStillList*) override { calls.push_back("-StillList"); }
    void VisitStructSlideShow(ILStructSlideShow*) override { calls.push_back("+SlideShow"); }
    void LeaveStructSlideShow(ILStructSlideShow*) override { calls.push_back("-SlideShow"); }

    static std::string ButtonName(ILGlyphButton* button);

    std::vector<std::string> calls;
};

// Fails the test unless every leave closes the latest open enter of the same kind.
void ExpectProperlyNested(const std::vector<std::string>& calls);

// An identifier told apart by `value`; never null.
LGuid TestGuid(uint32_t value);

// Ends a manager held in a unique_ptr.
struct ManagerRelease {
    void operator()(ILDvdStructManager* manager) const { manager->Release(); }
};

// A rectangle (x, y, width, height).
LGlyphCoordinate Rect(int x, int y, int width, int height);

} // namespace Velmora::Testing
