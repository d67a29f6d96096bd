// Menus of the real disc structure, built in code for the framework's tests, and picture items.
#pragma once

#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "Utility/LVideoTimeSpan.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/StructVisitorBase.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "Utility/LGuid.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::Testing {

class FakePicture : public FakeAssetItem, public ILAssetItemPicture {
public:
    explicit FakePicture(const char16_t* path) : FakeAssetItem(path, 0, 0) {}
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override { m_tag = tag; }
    long GetPictureTag() override { return m_tag; }

private:
    long m_tag = 0;
};

class FakeVideo : public FakeAssetItem, public ILAssetItemVideo {
public:
    // A movie piece of `frames` frames from frame 0.
    FakeVideo(const char16_t* path, long long frames) : FakeAssetItem(path, 0, 0) {
        LVideoTime out;
        out.SetFrameIndex(frames);
        SetSpan(LVideoTimeSpan(LVideoTime(), out));
    }
    std::shared_ptr<ILAssetItem> Clone() override { return std::shared_ptr<FakeVideo>(new FakeVideo(*this)); }

private:
    FakeVideo(const FakeVideo& other) = default;
};

inline std::shared_ptr<FakePicture> MakePicture(const char16_t* path) {
    return std::make_shared<FakePicture>(path);
}

inline LGlyphCoordinate Box(int x, int y, int width, int height) {
    LGlyphCoordinate box;
    box.SetPositionX(x);
    box.SetPositionY(y);
    box.SetWidth(width);
    box.SetHeight(height);
    return box;
}

// A disc structure under NTSC whose top group makes menus.
class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        manager = CreateDvdStructManager();
    }
    ~MenuTest() override { manager->Release(); }

    ILStructMenuGroup& TopGroup() { return *manager->GetStructDvd()->GetTopMenuGroup(); }
    ILStructMenu& AddMenu(std::shared_ptr<ILAssetItem> background = MakePicture(u"/bg.png")) {
        return *TopGroup().CreateStructMenu(background, nullptr, Box(0, 0, 100, 40), style);
    }
    void AddButtons(ILStructMenu& menu, int count, ILStructBase* target = nullptr) {
        for (int i = 0; i < count; ++i) {
            menu.AddButton(Box(0, 0, 10, 10), Box(0, 0, 10, 10), nullptr, nullptr, Box(0, 0, 10, 10), nullptr,
                           u"caption", Box(0, 0, 10, 10), style, target);
        }
    }

    // A menu titled `title` with `buttons` buttons captioned "<caption> n", linked to `targets` in order.
    ILStructMenu& MakeMenu(const std::u16string& title, int buttons, const std::u16string& caption,
                           const std::vector<ILStructBase*>& targets = {}) {
        ILStructMenu& menu = *TopGroup().CreateStructMenu(nullptr, nullptr, Box(0, 0, 100, 40), style);
        menu.GetTitle()->SetText(LString(title));
        for (int i = 0; i < buttons; ++i) {
            const std::u16string text = caption + u" " + static_cast<char16_t>(u'1' + i);
            menu.AddButton(Box(0, 0, 10, 10), Box(0, 0, 10, 10), nullptr, nullptr, Box(0, 0, 10, 10), nullptr,
                           LString(text), Box(0, 0, 10, 10), style,
                           static_cast<size_t>(i) < targets.size() ? targets[static_cast<size_t>(i)] : nullptr);
        }
        return menu;
    }
    void SetNext(ILStructMenu& menu, ILStructMenu& target) {
        menu.SetNextButton(Box(0, 0, 10, 10), Box(0, 0, 10, 10), nullptr, Box(0, 0, 10, 10), style, &target,
                           LGuid(), LGuid());
    }
    void SetPrevious(ILStructMenu& menu, ILStructMenu& target) {
        menu.SetPreviousButton(Box(0, 0, 10, 10), Box(0, 0, 10, 10), nullptr, Box(0, 0, 10, 10), style, &target,
                               LGuid(), LGuid());
    }
    void SetTop(ILStructMenu& menu, ILStructMenu& target) {
        menu.SetTopButton(Box(0, 0, 10, 10), Box(0, 0, 10, 10), nullptr, Box(0, 0, 10, 10), style, &target,
                          LGuid(), LGuid());
    }
    // The link record of a button (or navigation button) as the host hands it to a page.
    static ILStructLinkInfo* LinkOf(ILGlyphButton* button) {
        struct LinkFinder : StructVisitorBase {
            void VisitStructLinkInfo(ILStructLinkInfo* node) override { found = node; }
            ILStructLinkInfo* found = nullptr;
        } finder;
        if (button != nullptr) {
            button->Accept(finder);
        }
        return finder.found;
    }

    ILDvdStructManager* manager = nullptr;
    LTextProperty style;
};

} // namespace Velmora::Testing
