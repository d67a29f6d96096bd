// The main screen's disc usage gauge and the progress view shown while a disc is made: their rules
// (pies, texts, bar, animation frames) and their owner-painted windows.
#pragma once

#include "Pictures.h"

#include "Mfc/AfxWin.h"

#include <cstdint>
#include <string>

namespace Velmora {

// What the gauge shows: the drive's disc and the selection.
struct DiscUsage {
    int mediaType = 0;   // 0 none, 9 not supported, others a disc type
    int mediaStatus = 4; // 0 blank, 1 appendable, 2 written, 3 not supported, 4 no disc
    uint64_t estimate = 0, used = 0, capacity = 0; // bytes
    bool cannotFit = false;
    int count = 0;
    int64_t duration = 0; // seconds
};

// The gauge's pies in degrees counter-clockwise from three o'clock, all starting at twelve o'clock
// but the overflow, which starts where the used pie ends.
struct GaugePies {
    float used = 0, capacity = 0, estimate = 0; // gigabytes as shown
    bool drawn = false;                          // false when the job cannot fit or there is no capacity
    double estimateSweep = 0;                    // clockwise, so not above 0
    double usedSweep = 0;
    bool overflow = false;
    double overflowStart = 0, overflowSweep = 0;
    bool overflowWhole = false; // the overflow covers the whole disc square
};
GaugePies ComputeGaugePies(const DiscUsage& usage);
// "%d program(s)", the "%d hour(s) %d minute(s)" of the duration (days dropped) and
// "%01.01f / %01.01f GB" of used plus estimate against the capacity.
std::u16string GaugeCountText(int count);
std::u16string GaugeDurationText(int64_t seconds);
std::u16string GaugeSizeText(const GaugePies& pies);

// A pie as a polygon region: the centre, then the arc in steps of at most one degree (y grows
// downwards on the screen). Null for a sweep of 0.
HRGN CreatePieRgn(int centreX, int centreY, int radius, double startDegrees, double sweepDegrees);

class CDVDInfoStatic : public CWnd {
public:
    explicit CDVDInfoStatic(PictureCache& pictures) : m_pictures(pictures) {}
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    void SetUsage(const DiscUsage& usage);
    const DiscUsage& Usage() const { return m_usage; }

protected:
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    PictureCache& m_pictures;
    DiscUsage m_usage;
};

// The progress view's state: the step's text and mode (0 none, 1 converting, 2 writing, 3 cancelling),
// the animation frame 0..3, the percentage kept in 0..100.
class CProgressStatic : public CWnd {
public:
    static constexpr UINT_PTR kAnimationTimer = 1;
    CProgressStatic(PictureCache& pictures, std::u16string heading)
        : m_pictures(pictures), m_heading(std::move(heading)) {}
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    // A mode other than the current one restarts the animation at frame 0.
    void SetText(const std::u16string& text, int mode);
    void SetPercent(int percent);
    void SetRemaining(int seconds) { m_remaining = seconds; }
    void StartAnimation();
    void StopAnimation();
    int Percent() const { return m_percent; }
    int Frame() const { return m_frame; }
    int Mode() const { return m_mode; }
    bool Animating() const { return m_timer != 0; }
    // The bar's filled width for a bar `width` wide.
    static int FilledWidth(int width, int percent) { return width * percent / 100; }

protected:
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnPaint();
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    PictureCache& m_pictures;
    std::u16string m_heading;
    std::u16string m_text;
    int m_mode = 0;
    int m_frame = 0;
    int m_percent = 0;
    int m_remaining = 0;
    UINT_PTR m_timer = 0;
};

} // namespace Velmora
