// The fixture of the simple pages' render tests: the copied plug-in over one-colour pictures beside
// it, where the backdrop shape is grey 44 (its green byte), a black box at 127 halves what lies below
// and a white picture at a sprite's alpha lifts what lies below toward 255 by that alpha; chapter and
// top menus linked as on a disc.
#pragma once

#include "CelebrateTestSupport.h"

#include "TBaseU/TImage.h"
#include "os/Path.h"

#include <cstdlib>
#include <cstring>
#include <tuple>

namespace Velmora::Testing {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int kBackdrop = 0x2C;

// What a sprite of `over` at `alpha` leaves over `under`.
constexpr int Over(int under, int over, int alpha) {
    return under + (over - under) * alpha / 255;
}
constexpr int kBox = Over(kBackdrop, 0, 127); // a black box over the backdrop

class Simple2Render : public CelebrateCopy {
protected:
    void SetUp() override {
        CelebrateCopy::SetUp();
        for (const auto& [name, width, height] :
             {std::tuple{"bg_frame.png", 1, 1}, {"text_box.png", 272, 30}, {"arrow_n.png", 33, 24},
              {"arrow_t.png", 32, 29}}) {
            Override(name, width, height, 0);
        }
        WriteOneColourPng(folder / "black.png", 8, 6, 0xFF000000);
        chapter6 = &MakeMenu(u"Chapters", 6, u"Scene");
        chapter2 = &MakeMenu(u"More Chapters", 2, u"Late scene");
        SetNext(*chapter6, *chapter2);
        SetPrevious(*chapter2, *chapter6);
        top2 = &TopMenu(2, "black.png");
        top3 = &TopMenu(3, "black.png");
        SetTop(*chapter6, *top3);
        SetTop(*chapter2, *top3);
    }

    // A top menu of `buttons` buttons leading to `target` (chapter6 when null) over the picture
    // `background`.
    ILStructMenu& TopMenu(int buttons, const char* background, ILStructBase* target = nullptr) {
        const std::u16string path = Os::FromNativePath((folder / background).string());
        ILStructMenu& menu = AddMenu(MakePicture(path.c_str()));
        AddButtons(menu, buttons, target != nullptr ? target : chapter6);
        return menu;
    }

    // How many lines from `first` to `last` (excluded) differ between frame `frameA` of `a` and frame
    // `frameB` of `b`.
    int DifferingLines(ITransition& a, int frameA, ITransition& b, int frameB, int first, int last) {
        m_page = nullptr; // the pages render other frames
        const TImage one = *a.RenderFrameMode0(frameA, 640, 480);
        const TImage other = *b.RenderFrameMode0(frameB, 640, 480);
        int differing = 0;
        for (int y = first; y < last; ++y) {
            differing += std::memcmp(one.GetLine(y), other.GetLine(y), 3 * 640) != 0 ? 1 : 0;
        }
        return differing;
    }

    // The picture of `frame`, kept.
    TImage Frame(ITransition& page, int frame) {
        m_page = nullptr;
        return *page.RenderFrameMode0(frame, 640, 480);
    }

    // How many pixels of `picture` from (left, top) to (right, bottom) (excluded) are not of the grey
    // `grey`: the marks of a caption drawn there.
    static int Marks(const TImage& picture, int left, int top, int right, int bottom, int grey) {
        int marks = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                marks += std::abs(picture.GetLine(y)[3 * x + 1] - grey) > 2 ? 1 : 0;
            }
        }
        return marks;
    }

    // Expects the grey of (x, y) on `frame` within two steps of `grey`; a frame is rendered once for
    // the checks that follow each other on it.
    void ExpectGrey(ITransition& page, int frame, int x, int y, int grey) {
        if (&page != m_page || frame != m_frame) {
            m_picture = page.RenderFrameMode0(frame, 640, 480);
            m_page = &page;
            m_frame = frame;
        }
        ASSERT_TRUE(m_picture != nullptr && m_picture->IsValid());
        const int found = m_picture->GetLine(y)[3 * x + 1];
        EXPECT_NEAR(found, grey, 2) << "frame " << frame << " at (" << x << ", " << y << ")";
    }
    void Release(ITransition* page) {
        m_page = nullptr;
        page->Release();
    }

    ILStructMenu* chapter6 = nullptr; // next and top links, no previous link
    ILStructMenu* chapter2 = nullptr; // previous and top links, no next link
    ILStructMenu* top2 = nullptr;
    ILStructMenu* top3 = nullptr;

private:
    ITransition* m_page = nullptr;
    int m_frame = 0;
    TImage* m_picture = nullptr;
};

} // namespace Velmora::Testing
