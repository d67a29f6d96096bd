// DvdStructTreeGenerator and DvdStructTreeResetter: the disc's menu tree built from a theme, and the
// theme's music, text styles and opening put back onto an existing tree.
#pragma once


#include <memory>

namespace Velmora {

class ILDvdStructManager;
class ILDvdTheme;
class ILShakeListGenerator;
class ILStructMenu;
struct DvdInformation;
struct MenuInformation;

// What both passes share: the theme's layout, read once and cached on the theme.
class DvdStructTreePass {
public:
    DvdStructTreePass(const DvdStructTreePass&) = delete;
    DvdStructTreePass& operator=(const DvdStructTreePass&) = delete;

    // The layout cached on the theme, else read from its current layout file and handed to it; null
    // when it cannot be read. Reader exceptions pass through. A theme of another implementation than the
    // catalogue's keeps no cache: the record then lives as long as this object.
    DvdInformation* LoadDvdInformation(ILDvdTheme& theme);

protected:
    DvdStructTreePass(ILDvdStructManager& manager, ILShakeListGenerator* shakes);
    ~DvdStructTreePass();
    // The theme's NTSC or PAL files, as the disc is.
    void chooseFileGroup(ILDvdTheme& theme);

    ILDvdStructManager& m_manager;
    ILShakeListGenerator* m_shakes;

private:
    std::unique_ptr<DvdInformation> m_uncached;
};

// Builds the menu tree of the structure from a theme. Every pass answers whether the tree is
// complete; a failed build leaves the tree as far as it got. Made on the stack around one call by the
// theme commands; the manager (and the shake generator, when given) are lent. Runs on the command's
// thread while nothing else edits or walks the structure.
class DvdStructTreeGenerator : public DvdStructTreePass {
public:
    explicit DvdStructTreeGenerator(ILDvdStructManager& manager, ILShakeListGenerator* shakes = nullptr);

    // Another theme: titles and top-menu captions survive.
    bool Generate(ILDvdTheme& theme);
    // The same theme again: titles, styles, music and captions survive, the opening when `keepOpening`.
    bool Regenerate(ILDvdTheme& theme, bool keepOpening);
    bool Update(ILDvdTheme& theme);
    // After a project load; a missing opening is supplied.
    bool Restore(ILDvdTheme& theme);

private:
    bool generate(ILDvdTheme& theme, bool restoreAll, bool keepOpening);
    bool buildMenuTree(ILDvdTheme& theme);
    void resetMenus(ILDvdTheme& theme);
    void applyChapterTitles();
    void applyCaptionScroll();
    void linkTopButtons(const DvdInformation& layout);
};

// Puts the theme's opening, background music or text styles back onto the existing menu tree.
// Lifetime and threads as DvdStructTreeGenerator.
class DvdStructTreeResetter : public DvdStructTreePass {
public:
    explicit DvdStructTreeResetter(ILDvdStructManager& manager, ILShakeListGenerator* shakes = nullptr);

    bool ResetAttackMovie(ILDvdTheme& theme);
    // Stops at the first kind whose layout music file is missing; the kinds before keep their new music.
    bool ResetBgms(ILDvdTheme& theme);
    // Stops at the first page whose buttons the layout cannot style.
    bool ResetTextProperties(ILDvdTheme& theme);

private:
    static void resetPageTextProperties(ILStructMenu& menu, const MenuInformation& layout, bool folder);
};

} // namespace Velmora
