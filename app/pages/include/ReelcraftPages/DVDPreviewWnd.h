// The burn page's disc preview window: the preview player draws the disc into it; it hands the
// player the mouse, its idle tick, its size and the remote's keys, and draws its background, a
// message and the preparation's progress.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "Mfc/AfxWin.h"

#include <cstdint>
#include <memory>

class TImage;

namespace Velmora {

class ILDvdPreviewPlayer;

class RLQPAGES_API DVDPreviewWnd : public CWnd {
public:
    static constexpr UINT_PTR kIdleTimer = 256;

    // `player` is not owned; it outlives the window.
    explicit DVDPreviewWnd(ILDvdPreviewPlayer* player);
    ~DVDPreviewWnd() override;

    // A window named "DVDPreviewWnd" of the framework's plain class, id 0xFFFF; WS_CLIPCHILDREN is
    // always added to `style`.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent);

    void SetMessage(const CString& text);
    void ClearMessage();
    const CString& GetMessage() const { return m_message; }
    // Shows the progress bar at `percent` and the two preparation texts.
    void ShowPreparation(int percent);
    void HidePreparation();
    bool IsPreparing() const { return m_preparing != 0; }
    CProgressCtrl* GetProgressBar() const { return m_progress.get(); }
    // Timer 256 every 100 ms: the player's idle tick.
    void StartIdleTimer();
    void StopIdleTimer();

    // The remote's keys, each to the player's operation of that meaning.
    void Play();
    void Stop();
    void Pause();
    void TopMenu();
    void Menu();
    void Title();
    void Audio();
    void Up();
    void Down();
    void Left();
    void Right();
    void Enter();
    void Next();
    void Previous();

protected:
    int OnCreate(CREATESTRUCTW* create);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnSize(UINT kind, int width, int height);
    void OnPaint();
    void OnWindowPosChanging(WINDOWPOS* position);
    DECLARE_MESSAGE_MAP()

private:
    ILDvdPreviewPlayer* m_player;
    std::unique_ptr<TImage> m_background;
    CString m_message;
    std::unique_ptr<TolvaneProgressCtrl> m_progress;
    uint8_t m_preparing = 0;
};

} // namespace Velmora
