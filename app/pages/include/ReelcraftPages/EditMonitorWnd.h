// The movie edit page's monitor: the movie player draws the video into it; while the player has
// nothing to show it shows the idle camera picture of the data folder, stretched over its client area.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxWin.h"

#include <memory>

class TImageBMP;

namespace Velmora {

class ILDiscFlowKeeper;

class RLQPAGES_API EditMonitorWnd : public CWnd {
    DECLARE_DYNAMIC(EditMonitorWnd)
public:
    static constexpr const char16_t* kWindowName = u"EditMonitorWnd";
    // Joined to the folder of the program's path.
    static constexpr const char16_t* kIdlePicture = u".\\Data\\Image\\Illust\\CamBase.bmp";

    // `facade` is not owned; it outlives the window.
    explicit EditMonitorWnd(ILDiscFlowKeeper* facade);
    ~EditMonitorWnd() override;

    // A visible window of the default class (clip children).
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // Whether the idle picture was read when the window was made.
    bool HasIdlePicture() const;

protected:
    int OnCreate(CREATESTRUCTW* create);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // Asks the movie player to show its video in `client`; false when it has nothing to show.
    bool ShowVideo(const RECT& client);

    ILDiscFlowKeeper* m_facade;
    std::unique_ptr<TImageBMP> m_idlePicture;
};

} // namespace Velmora
