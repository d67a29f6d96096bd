// A child window that shows one picture fitted into its client area and centred, black around it.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxWin.h"

class TImage;

namespace Velmora {

class RLQPAGES_API AssetItemListViewer : public CWnd {
    DECLARE_DYNAMIC(AssetItemListViewer)
public:
    AssetItemListViewer() = default;
    ~AssetItemListViewer() override = default;

    // A visible child window of the default class.
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // The picture to show (not owned; null for none); the whole window is painted again.
    void SetImage(TImage* image);
    TImage* GetImage() const { return m_image; }

    // Where a picture of `width` x `height` goes in a client area of `client`: the largest
    // rectangle of its aspect, scaled by one factor for both sides, centred (offset 0 on a side the
    // scaled picture exceeds). Empty for an empty picture.
    static CRect ImageRect(int width, int height, const CRect& client);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    TImage* m_image = nullptr;
};

} // namespace Velmora
