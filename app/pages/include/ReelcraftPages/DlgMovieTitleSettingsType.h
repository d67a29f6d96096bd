// The title type page (template 105) of the new-title dialog: three buttons, over the chapter (1052),
// a clip before it (1057) and a clip after it (1058), each under its framed column with its picture
// (PNGs 164, 165 and 163); the two clips of their own only while the folder has room for one more cut.
// A choice is sent to the parent as 1530 (wParam the type).
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <array>
#include <memory>

class TImage;

namespace Velmora {

class RLQPAGES_API DlgMovieTitleSettingsType : public TolvaneDialog {
public:
    static constexpr UINT IDD = 105;
    enum : int { IDC_OVER = 1052, IDC_BEFORE = 1057, IDC_AFTER = 1058, IDC_HEADER = 1205 };
    static constexpr UINT WM_TYPE_CHOSEN = 1530;
    static constexpr COLORREF kFrameColour = RGB(129, 157, 160);

    // The columns' frames and pictures over the base painter's background.
    class RLQPAGES_API InnerPainter : public TolvaneDialogPainter {
    public:
        static constexpr UINT kPictureIds[3] = {164, 165, 163};
        // Loads the three pictures from the current resource module.
        InnerPainter();
        ~InnerPainter() override;
        void DrawClient(CDC* dc, const CRect& client) override;
        bool HasPicture(size_t column) const;

    private:
        std::array<std::unique_ptr<TImage>, 3> m_pictures;
    };

    DlgMovieTitleSettingsType(bool room, CWnd* parent);

protected:
    BOOL OnInitDialog() override;
    void OnOver();
    void OnBefore();
    void OnAfter();
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Choose(int type);
    void LayOut();

    bool m_room;
    InnerPainter m_painter;
    std::array<TolvaneButton, 3> m_buttons;
};

} // namespace Velmora
