// Canvas: the implementation of ILCanvas over a TImage of the image library.
#pragma once

#include "BaseCanvas.h"
#include "GlyphPainter/ILCanvas.h"

#include <deque>
#include <memory>

namespace Velmora {

class ILStructVisitor;

class Canvas : public ILCanvas, public BaseCanvas {
public:
    // RGB 188, 190, 200.
    static constexpr COLORREF kBackgroundColour = 0x00C8BEBC;

    explicit Canvas(ILAssetItemManager& registry);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() override;

    void Release() override;
    bool SetSize(int logicalWidth, int logicalHeight, float scaleX, float scaleY, int pictureWidth,
                 int pictureHeight, int bitCount) override;
    bool SetScale(int logicalWidth, int logicalHeight, float scaleX, float scaleY) override;
    CanvasObserver* GetObserver() override { return m_observer.get(); }
    void SetMenu(ILStructMenu* menu) override { m_menu = menu; }
    ILStructMenu* GetMenu() override { return m_menu; }
    bool Redraw() override;
    bool RedrawAt(const LVideoTime& time) override;
    void Invalidate(const RECT* rect) override;
    bool GetInvalidRect(RECT& rect) override;
    void Paint(HDC dc) override;
    TImage* GetPicture() override { return m_picture.get(); }
    std::shared_ptr<ILAssetItemPicture> SaveAsPicture(const LString& path) override;

    // Makes a brush of `colour` the background brush; returns the previous brush's colour (0 without).
    COLORREF SetBackground(COLORREF colour);

private:
    // Creates the picture anew unless it already has the size and depth, then fills and invalidates it.
    bool CreatePicture(int width, int height, int bitCount);
    // The picture's rectangle in device pixels (empty without a picture).
    RECT PictureRect() const;
    // Fills `deviceRect` of the picture with the background brush.
    void FillBackground(const RECT& deviceRect);
    // The redraw loop of Redraw and RedrawAt; `time` null for time zero.
    void RedrawPending(bool drawGlyphs, const LVideoTime* time);

    ILAssetItemManager& m_registry;
    std::unique_ptr<CanvasObserver> m_observer;
    std::unique_ptr<TImage> m_picture;
    HBRUSH m_background;
    std::deque<RECT> m_invalid;
    ILStructMenu* m_menu = nullptr;
};

} // namespace Velmora
