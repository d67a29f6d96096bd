// What the chronicle tests share: menus of the real disc structure with links, pages whose text casts
// draw stub boxes and whose background is a synthetic movie, scene dumps, picture hashes and goldens.
#pragma once

#include "MenuFixtures.h"

#include "ChronicleBase.h"

#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/StructVisitorBase.h"
#include "TBaseU/TImage.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::Testing {

// A text cast that fills its sprite's rectangle with a colour made from its text (no fonts involved).
class StubTextCast : public MdCastText {
public:
    using MdCastText::MdCastText;
    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override;
};

// A movie whose frame k is a 64 x 48 picture of one colour, MovieColour(k); it counts its decodes.
class SyntheticMovie : public TImage {
public:
    explicit SyntheticMovie(int* decodes) : m_decodes(decodes) {}
    int Open(const char16_t*, int, int, int) override { return 0; }
    uint32_t GetImageType() const override { return TImageTypeMovie; }
    int GetPreview(int, int) override { return -1; }
    int GetImage(uint32_t milliseconds) override;
    int GetNextImage() override;
    int SetSetting(int) override { return 0; }

private:
    void Show(uint32_t frame);
    int* m_decodes;
    uint32_t m_frame = 0;
};
// Blue, green, red of the synthetic movie's frame k.
uint32_t MovieColour(uint32_t k);

// A page of class Page whose texts are stub boxes (unless `realText`) and whose background, when the
// menu has one, is a synthetic movie.
template <class Page> class TestPage : public Page {
public:
    explicit TestPage(bool realText = false, int* decodes = nullptr) : m_realText(realText), m_decodes(decodes) {}
    ITransition* Create() override { return new TestPage<Page>(m_realText, m_decodes); }

protected:
    std::unique_ptr<MdCastText> MakeTextCast(std::string name) override {
        if (m_realText) {
            return Page::MakeTextCast(std::move(name));
        }
        return std::make_unique<StubTextCast>(std::move(name));
    }
    std::unique_ptr<TImage> MakeMovieSource(const char16_t*) override {
        return std::make_unique<SyntheticMovie>(m_decodes);
    }

private:
    bool m_realText;
    int* m_decodes;
};

// Menus of one disc: a top menu, two chapter pages and a free page, linked as the theme's pages are.
class ChronicleMenuTest : public MenuTest {
protected:
    ChronicleMenuTest();

    ILStructMenu* top4 = nullptr;     // four buttons: chapter6, chapter6, free3, nothing
    ILStructMenu* top2 = nullptr;     // two buttons: free3, chapter6
    ILStructMenu* chapter6 = nullptr; // six buttons, next and top links
    ILStructMenu* chapter2 = nullptr; // two buttons, previous and top links
    ILStructMenu* free3 = nullptr;    // three items (six buttons), next and top links
    ILStructMenu* free1 = nullptr;    // one item and an unpaired button, previous and top links
};

// The stage after BuildScene: every sprite with its cast kind, place, size, alpha and tweens.
std::string DumpScene(MdStage& stage);
// For each frame, every sprite the frame shows with its evaluated alpha and rectangle (the page is
// rendered at 32 x 24 to evaluate it).
std::string DumpFrames(ITransition& page, const std::vector<int>& frames);
// FNV-1a of the picture's pixels.
uint64_t HashPicture(const TImage& picture);
// Compares `text` with tests/goldens/<name>.txt; VELMORA_UPDATE_GOLDENS=1 rewrites the file instead.
void ExpectGolden(const std::string& name, const std::string& text);

} // namespace Velmora::Testing
