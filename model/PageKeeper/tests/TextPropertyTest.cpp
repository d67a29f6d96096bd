// Tests of the menu text styles: titles take the template's style, button labels the whole
// template but their own text and geometry, and the opening clip follows the top menu.
#include "PageKeeperTestSupport.h"

#include "PageKeeper/PageKeeperCommandId.h"

#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "Utility/LGuid.h"
#include "Utility/LTextProperty.h"

#include <functional>
#include <memory>
#include <set>

namespace Velmora::Testing {
namespace {

// What a restyle may change of a text glyph, and what it must keep.
struct GlyphState {
    LString text;
    int x, y, width, height, angle;
    LTextProperty style;
};

GlyphState StateOf(ILGlyphEffectText& glyph) {
    return {glyph.GetText(),  glyph.GetCenterPositionX(), glyph.GetCenterPositionY(), glyph.GetWidth(),
            glyph.GetHeight(), glyph.GetAngle(),           glyph.GetTextProperty()};
}

void ExpectSameGeometryAndText(const GlyphState& before, const GlyphState& after) {
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}

class TextPropertyTest : public PageKeeperTest {
protected:
    // A template made from the top menu's first label, in a style no theme glyph has, turned by 45
    // degrees and carrying a text and size of its own.
    ILGlyphEffectText* MakeTemplate() {
        ILGlyphEffectText* glyph = topMenu().GetButton(0)->GetEffectText()->Clone();
        LTextProperty style = glyph->GetTextProperty();
        style.SetFontSize(77);
        style.SetFontColor(0x123456);
        style.SetBold(!style.IsBold());
        glyph->SetTextProperty(style);
        glyph->SetAngle(450);
        glyph->SetText(u"template");
        glyph->SetWidth(3);
        glyph->SetHeight(5);
        templateStyle = style;
        return glyph;
    }

    // Every content button of the tree and its label's state before a restyle.
    struct Label {
        ILStructMenu* menu;
        ILGlyphButton* button;
        GlyphState before;
    };
    std::vector<Label> Labels() {
        std::vector<Label> labels;
        for (ILStructMenu* menu : AllMenus()) {
            for (unsigned index = 0; index < menu->GetButtonCount(); ++index) {
                ILGlyphButton* button = menu->GetButton(index);
                labels.push_back({menu, button, StateOf(*button->GetEffectText())});
            }
        }
        return labels;
    }
    static bool LeadsToMenu(ILGlyphButton& button) {
        return dynamic_cast<ILStructMenu*>(button.GetLinkedStruct()) != nullptr;
    }
    // Checks each label: restyled when `reached` says so and the button may take a style.
    void ExpectRestyled(const std::vector<Label>& labels, const std::function<bool(ILStructMenu*)>& reached) {
        int restyled = 0;
        int kept = 0;
        for (const Label& label : labels) {
            SCOPED_TRACE(std::string(label.before.text.Text().begin(), label.before.text.Text().end()));
            const GlyphState after = StateOf(*label.button->GetEffectText());
            ExpectSameGeometryAndText(label.before, after);
            const bool top = label.menu->GetMenuGroupType() == MENU_GROUP_TOP;
            if (reached(label.menu) && (top || !LeadsToMenu(*label.button))) {
                EXPECT_EQ(after.style, templateStyle);
                EXPECT_EQ(after.angle, 450);
                ++restyled;
            } else {
                EXPECT_EQ(after.style, label.before.style);
                EXPECT_EQ(after.angle, label.before.angle);
                ++kept;
            }
        }
        EXPECT_GT(restyled, 0);
        EXPECT_GT(kept, 0);
    }

    LTextProperty templateStyle;
};

TEST_F(TextPropertyTest, EveryButtonKeepsItsTextAndGeometryAndTakesTheTemplatesStyleAndAngle) {
    const std::vector<Label> labels = Labels();
    keeper->ApplyAllMenuButtons(MakeTemplate());
    EXPECT_EQ(Last().GetCommandId(), PAGEKEEPER_APPLY_ALL_MENU_BUTTONS);
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    ExpectRestyled(labels, [](ILStructMenu*) { return true; });
    // The top menu's button to the chapter folder page is restyled although it leads to a menu.
    EXPECT_TRUE(LeadsToMenu(*topMenu().GetButton(1)));
    EXPECT_EQ(topMenu().GetButton(1)->GetEffectText()->GetTextProperty(), templateStyle);
}

TEST_F(TextPropertyTest, AGroupRestyleReachesTheSelectedMenusGroupAndSparesItsMenuButtons) {
    keeper->SelectButton(chapterFolderPage().GetButton(0));
    const std::vector<Label> labels = Labels();
    keeper->ApplyTextPropertyToMenuGroupButtons(MakeTemplate());
    EXPECT_EQ(Last().GetCommandId(), PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_BUTTONS);
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    ILStructMenuGroup* folders = dvd().GetCategory3MainGroup();
    ExpectRestyled(labels, [&](ILStructMenu* menu) { return menu->GetParent() == folders; });
    // Sub-buttons lead to the chapter pages and keep their look.
    EXPECT_TRUE(LeadsToMenu(*chapterFolderPage().GetButton(1)));
    EXPECT_NE(chapterFolderPage().GetButton(1)->GetEffectText()->GetTextProperty(), templateStyle);
}

TEST_F(TextPropertyTest, AMenuRestyleReachesTheSelectedMenuOnly) {
    keeper->SelectMenu(&chapterPage(1));
    const std::vector<Label> labels = Labels();
    keeper->ApplyTextPropertyToMenuButtons(MakeTemplate());
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    ExpectRestyled(labels, [&](ILStructMenu* menu) { return menu == &chapterPage(1); });
}

// The three title restyles: which operation, its id, and which menus it reaches when chapter page 0
// is selected.
struct TitleCase {
    const char* name;
    int (ILPageKeeper::*apply)(ILGlyphEffectText*);
    LCommandId id;
    int reach; // 0 the selected menu, 1 its group, 2 every menu
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.name;
}

class TitleTextPropertyTest : public TextPropertyTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTextPropertyTest, TitlesTakeOnlyTheStyleOfTheTemplate) {
    const TitleCase& test = GetParam();
    keeper->SelectMenu(&chapterPage(0));
    std::vector<std::pair<ILStructMenu*, GlyphState>> titles;
    for (ILStructMenu* menu : AllMenus()) {
        titles.emplace_back(menu, StateOf(*menu->GetTitle()));
    }
    (keeper->*test.apply)(MakeTemplate());
    EXPECT_EQ(Last().GetCommandId(), test.id);
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    for (const auto& [menu, before] : titles) {
        const GlyphState after = StateOf(*menu->GetTitle());
        ExpectSameGeometryAndText(before, after);
        EXPECT_EQ(after.angle, before.angle);
        const bool reached = test.reach == 2 || menu == &chapterPage(0) ||
                             (test.reach == 1 && menu->GetParent() == dvd().GetCategory3Group(0));
        EXPECT_EQ(after.style == templateStyle, reached);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reach, TitleTextPropertyTest,
    ::testing::Values(
        TitleCase{"menu", &ILPageKeeper::ApplyTextPropertyToMenuTitle, PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_TITLE, 0},
        TitleCase{"group", &ILPageKeeper::ApplyTextPropertyToMenuGroup, PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_GROUP,
                  1},
        TitleCase{"all", &ILPageKeeper::ApplyAllMenuTitle, PAGEKEEPER_APPLY_ALL_MENU_TITLE, 2}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST_F(TextPropertyTest, WithoutASelectedMenuTheSingleMenuFormsFailAndChangeNothing) {
    const std::vector<Label> labels = Labels();
    keeper->ApplyTextPropertyToMenuButtons(MakeTemplate());
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);
    keeper->ApplyTextPropertyToMenuTitle(MakeTemplate());
    EXPECT_EQ(Last().GetCommandId(), PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_TITLE);
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);
    for (const Label& label : labels) {
        EXPECT_EQ(label.button->GetEffectText()->GetTextProperty(), label.before.style);
    }
    // The group forms fall back to the top menu group.
    keeper->ApplyTextPropertyToMenuGroup(MakeTemplate());
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(topMenu().GetTitle()->GetTextProperty(), templateStyle);
}

// The opening clip is dropped after a change of the top menu only when the first play is an
// effect: a transition unit rendered by a plug-in.
TEST_F(TextPropertyTest, TheOpeningClipIsResetOnlyWhenTheFirstPlayIsAnEffect) {
    const LGuid plugin(u"{5A4E0000-0000-4000-8000-0000000000A1}");
    const LGuid transition(u"{5A4E0000-0000-4000-8000-0000000000A2}");
    struct Case {
        const char* name;
        LGuid plugin;
        LGuid transition;
        bool chapterMenu; // restyle a chapter page's title instead of the top menu's buttons
        bool reset;
    };
    const Case cases[] = {
        {"effect", plugin, LGuid(), false, true},
        {"effect with transition", plugin, transition, false, true},
        {"plain movie with a transition id", LGuid(), transition, false, false},
        {"effect, chapter page", plugin, transition, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto clip = std::make_shared<FakeMovie>(0, 2000);
        auto background = std::make_shared<FakeMovie>(0, 3000);
        ASSERT_TRUE(dvd().MakeFirstPlay(clip, nullptr, test.plugin, test.transition));
        structure->SetGreatMenuMaterials(clip, background, true, 1, 0);
        keeper->SelectMenu(test.chapterMenu ? &chapterPage(0) : &topMenu());
        if (test.chapterMenu) {
            keeper->ApplyTextPropertyToMenuTitle(MakeTemplate());
        } else {
            keeper->ApplyTextPropertyToMenuButtons(MakeTemplate());
        }
        EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
        std::shared_ptr<ILAssetItem> first;
        std::shared_ptr<ILAssetItem> second;
        structure->GetGreatMenuMaterials(first, second);
        EXPECT_EQ(first == nullptr, test.reset);
        EXPECT_EQ(second, background);
        EXPECT_TRUE(dvd().IsGreatMenuMaterialMovie());
        unsigned list = 0;
        unsigned item = 9;
        dvd().GetGreatMenuMaterialPosition(&list, &item);
        EXPECT_EQ(list, 1u);
        EXPECT_EQ(item, 0u);
        ASSERT_NE(dvd().GetFirstPlayUnit(), nullptr);
        EXPECT_EQ(dvd().GetFirstPlayUnit()->GetMediaItem() == nullptr, test.reset);
    }
}

TEST_F(TextPropertyTest, RestylingAllTitlesResetsTheOpeningClip) {
    auto clip = std::make_shared<FakeMovie>(0, 2000);
    ASSERT_TRUE(dvd().MakeFirstPlay(clip, nullptr, LGuid(u"{5A4E0000-0000-4000-8000-0000000000A1}"), LGuid()));
    structure->SetGreatMenuMaterials(clip, nullptr, false, 0, 0);
    keeper->ApplyAllMenuTitle(MakeTemplate());
    std::shared_ptr<ILAssetItem> first;
    std::shared_ptr<ILAssetItem> second;
    structure->GetGreatMenuMaterials(first, second);
    EXPECT_EQ(first, nullptr);
}

} // namespace
} // namespace Velmora::Testing
