// The photo view's picture: the still at its scale (or fitted into the window), centred when it is
// smaller than the window and scrolled when it is larger, black around it. The picture arrives as
// WM_THUMBNAIL_READY (1525) from the observer that asked for it; only the last request's picture is
// shown, and the requests still out when the window goes are let go.
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

class TImage;

namespace Velmora {

class ILAssetItem;
struct LMediaFormat;

class RLQPAGES_API PhotoViewWnd : public CWnd {
public:
    static constexpr UINT kControlId = 2;

    PhotoViewWnd();
    ~PhotoViewWnd() override;

    BOOL Create(CWnd* parent, const CRect& rect);
    float GetScale() const { return m_scale; }
    void SetScale(float scale);
    bool IsFit() const { return m_fit; }
    void SetFit(bool fit);
    // Asks `item` for its picture in `format`; an earlier request's picture is no longer shown.
    void RequestPicture(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& format);
    // Whether the last request's picture is still to come.
    bool IsWaitingForPicture() const { return m_pending.Size() > 0; }
    // Drops the picture (the window shows black).
    void ClearPicture();
    // The picture shown, or null.
    const TImage* GetPicture() const;
    // The picture's size at the current scale.
    CSize GetScaledSize() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void OnPictureReady(AssetItemObserver* observer);
    void UpdateLayout();
    void OnScroll(int code, int position, int bar);

    AssetItemObserver* m_observer = nullptr;
    PendingObserverSet m_pending;
    float m_scale = 1.0f;
    bool m_fit = true;
    TolvaneScrollBarPaintHook m_scrollPainter;
};

} // namespace Velmora
