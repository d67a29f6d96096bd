// The page roll, page slide and page turn kernels on the page-curl model (PageCurl.h), and the blocks
// their effects fill for a progress.
#pragma once

#include "PageCurl.h"

#include <cstdint>
#include <vector>

namespace Velmora::Glint {

// The block of the roll and slide kernels. The page and the border colour are the caller's.
struct PageCurlParams {
    double position = 0.0; // 1 at the start, 0 at the end
    double angle = 0.0;    // degrees
    double radius = 0.0;   // pixels
    double aspect = 1.0;
    double lightPolar = 0.0;
    double lightAzimuth = 0.0;
    double highlight1Strength = 0.0;
    double highlight1Exponent = 0.0;
    double highlight2Strength = 0.0;
    double highlight2Exponent = 0.0;
    double diffuseStrength = 0.0;
    const SeImageDesc* page = nullptr;
    double marginLeft = 0.0;
    double marginTop = 0.0;
    double marginRight = 0.0;
    double marginBottom = 0.0;
    const uint8_t* borderColour = nullptr; // blue, green, red, alpha
};

// Blue, green, red and alpha of the margins the effects would draw.
extern const uint8_t kCurlBorder[4];

// The blocks the effects fill at progress t for a target `height` rows high, over `page`.
PageCurlParams PageRollParamsAt(double t, int height, const SeImageDesc* page);
PageCurlParams PageSlideParamsAt(double t, int height, const SeImageDesc* page);

// The incoming picture (source 0, also the page) is unrolled over the outgoing one (source 1) from a
// roll of translucent turns travelling across the frame.
class CSePageRoll : public CSeBaseEffect {
public:
    int Attach(SeImageList* list, const PageCurlParams* params);
    int RenderBand(const RECT* band) override;
    int Setup(const RECT* area) override;
    int Cleanup(const RECT* area) override;

    CurlFold Fold() const { return m_fold; }

private:
    const PageCurlParams* m_params = nullptr;
    std::vector<int32_t> m_arc;
    std::vector<int32_t> m_frontDiffuse;
    std::vector<int32_t> m_backDiffuse;
    std::vector<int32_t> m_frontHighlight1;
    std::vector<int32_t> m_backHighlight2;
    std::vector<int32_t> m_backHighlight1;
    std::vector<int32_t> m_frontHighlight2;
    CurlFold m_fold;
};

// The five tables of a single half turn: the arc and, for the sample seen first and the one behind it,
// a diffuse and a highlight table.
struct SheetTables {
    std::vector<int32_t> arc;
    std::vector<int32_t> firstDiffuse;
    std::vector<int32_t> firstHighlight;
    std::vector<int32_t> secondDiffuse;
    std::vector<int32_t> secondHighlight;
    void Clear() { *this = SheetTables(); }
};

// The incoming picture (source 0, also the page) is laid over the outgoing one (source 1) as a sheet
// folded back over itself at a fold line that turns from 90 degrees to 0 while it moves.
class CSePageSlide : public CSeBaseEffect {
public:
    int Attach(SeImageList* list, const PageCurlParams* params);
    int RenderBand(const RECT* band) override;
    int Setup(const RECT* area) override;
    int Cleanup(const RECT* area) override;

    CurlFold Fold() const { return m_fold; }

private:
    const PageCurlParams* m_params = nullptr;
    SheetTables m_tables; // front (upper) first, back (lower) second
    CurlFold m_fold;
};

// What the page turn's effect hands to RenderPageTurn.
// The block of the page turn: the roll's and slide's, with the part of the frame's extent along the
// direction the fold line covers.
struct PageTurnRequest : PageCurlParams {
    double travel = 0.0;
};

PageTurnRequest PageTurnRequestAt(double t, int height, const SeImageDesc* page);

// The page turn kernel's block: the fold line in pixels along the direction and the page's slide.
struct PageTurnParams {
    double foldPosition = 0.0;
    double angle = 0.0;
    double radius = 0.0;
    double aspect = 1.0;
    double lightPolar = 0.0;
    double lightAzimuth = 0.0;
    double highlight1Strength = 0.0;
    double highlight1Exponent = 0.0;
    double highlight2Strength = 0.0;
    double highlight2Exponent = 0.0;
    double diffuseStrength = 0.0;
    int32_t variant = 0;
    const SeImageDesc* page = nullptr;
    double margins1[4] = {0.0, 0.0, 0.0, 0.0};
    const uint8_t* border1 = nullptr;
    double margins2[4] = {0.0, 0.0, 0.0, 0.0};
    const uint8_t* border2 = nullptr;
    double offset1[2] = {0.0, 0.0};
    double offset2[2] = {0.0, 0.0};
    double offset3[2] = {0.0, 0.0};
};

// The kernel's block for a request over a target of width x height.
PageTurnParams PageTurnParamsFor(const PageTurnRequest& request, int width, int height);

// The outgoing picture (source 0, also the page) curls away from the viewer along a fold line that
// travels back across the frame while the page slides off; the incoming one (source 1) shows where
// the page has gone.
class CSePageTurn : public CSeBaseEffect {
public:
    int Attach(SeImageList* list, const PageTurnParams* params);
    int RenderBand(const RECT* band) override;
    int Setup(const RECT* area) override;
    int Cleanup(const RECT* area) override;

private:
    int RenderRows(const RECT* band);

    const PageTurnParams* m_params = nullptr;
    SheetTables m_tables; // near (front normal, highlight 2) first, far (back normal, highlight 1) second
};

// Draws the page turn: `list` holds the incoming picture as source 0 and the outgoing one as source 1;
// 0 when drawn, -1 when the kernel's Begin, attach or run fails.
int RenderPageTurn(SeImageList& list, const PageTurnRequest& request);

} // namespace Velmora::Glint
