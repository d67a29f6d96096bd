// Menus of the real disc structure built in code, canvases over them and picture items whose frame
// extraction hands out pictures made in the test.
#pragma once

#include "GlyphPainter/ILCanvas.h"
#include "MenuFixtures.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace Velmora::Testing {

// Before any font is looked up: the UI runtime's pinned fonts and the program's alias file.
[[maybe_unused]] inline const bool g_pinnedFonts = [] {
    setenv("FONTCONFIG_FILE", VELMORA_UI_TEST_FONTS_CONF, 1);
    return true;
}();

// A picture item that answers every extraction with a copy of `picture` (none when it is invalid) and
// keeps the picture formats it was asked for.
class PictureItem : public FakeAssetItem, public ILAssetItemPicture {
public:
    PictureItem(const char16_t* path, const TImage& picture) : FakeAssetItem(path, 0, 0), m_picture(picture) {}
    TImage* ExtractImage(const LMediaFormat& target, const LVideoTime&) override {
        if (const auto* format = dynamic_cast<const LPictureFormat*>(&target)) {
            requests.push_back(*format);
        }
        return m_picture.IsValid() ? new TImage(m_picture) : nullptr;
    }
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override { m_tag = tag; }
    long GetPictureTag() override { return m_tag; }

    std::vector<LPictureFormat> requests;

private:
    TImage m_picture;
    long m_tag = 0;
};

// A solid picture: 24 bits (blue, green, red) or 32 bits with `alpha`.
inline TImage Solid(int width, int height, uint8_t red, uint8_t green, uint8_t blue, int bits = 24,
                    uint8_t alpha = 255) {
    TImage picture;
    picture.Create(width, height, bits);
    const int bytes = bits / 8;
    for (int y = 0; y < height; ++y) {
        uint8_t* line = picture.GetLine(y);
        for (int x = 0; x < width; ++x) {
            line[bytes * x] = blue;
            line[bytes * x + 1] = green;
            line[bytes * x + 2] = red;
            if (bits == 32) {
                line[bytes * x + 3] = alpha;
            }
        }
    }
    return picture;
}

struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.red << ", " << c.green << ", " << c.blue << ")";
}
inline Rgb PixelAt(const TImage& picture, int x, int y) {
    const uint8_t* line = picture.GetLine(y);
    const int bytes = picture.GetBitCount() / 8;
    return {line[bytes * x + 2], line[bytes * x + 1], line[bytes * x]};
}

inline constexpr Rgb kBackground{188, 190, 200};

// A disc structure under NTSC and a 768 x 576 canvas at scale 1 on the process's media registry.
class PainterTest : public ::testing::Test {
protected:
    PainterTest() {
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        manager = CreateDvdStructManager();
        canvas = CreateCanvas(*GetAssetItemManager());
    }
    ~PainterTest() override {
        canvas->Release();
        manager->Release();
    }

    void SizeCanvas(int width = 768, int height = 576, float scale = 1.0f) {
        ASSERT_TRUE(canvas->SetSize(width, height, scale, scale, -1, -1, 24));
    }
    ILStructMenuGroup& TopGroup() { return *manager->GetStructDvd()->GetTopMenuGroup(); }
    // A menu over `background` (a picture item or null) with an empty title.
    ILStructMenu& AddMenu(std::shared_ptr<ILAssetItem> background = nullptr, ILStructMenuGroup* group = nullptr) {
        ILStructMenuGroup& into = group != nullptr ? *group : TopGroup();
        return *into.CreateStructMenu(std::move(background), nullptr, Box(0, 0, 0, 0), style);
    }
    // An ordinary button: its own box, the thumbnail's box and the caption's box.
    ILGlyphButton& AddButton(ILStructMenu& menu, const LGlyphCoordinate& button, const LGlyphCoordinate& thumbnail,
                             const LGlyphCoordinate& caption, ILStructBase* target = nullptr,
                             std::shared_ptr<ILAssetItem> picture = nullptr, std::shared_ptr<ILAssetItem> mask = nullptr,
                             const char16_t* text = u"") {
        menu.AddButton(button, thumbnail, picture, mask, Box(0, 0, 0, 0), nullptr, text, caption, style, target);
        return *menu.GetButton(menu.GetButtonCount() - 1);
    }
    // Redraws the whole canvas with `menu`.
    TImage& Draw(ILStructMenu& menu) {
        canvas->SetMenu(&menu);
        canvas->Invalidate(nullptr);
        canvas->Redraw();
        return *canvas->GetPicture();
    }

    ILDvdStructManager* manager = nullptr;
    ILCanvas* canvas = nullptr;
    LTextProperty style;
};

} // namespace Velmora::Testing
