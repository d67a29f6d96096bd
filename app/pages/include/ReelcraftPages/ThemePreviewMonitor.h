// The preview window of the menu pages: a theme's sample picture stretched over it, or its sample
// movie playing in a loop through the media engine's preview; without either, RGB(10, 22, 35).
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "CoreKit/LString.h"
#include "Mfc/AfxCtrls.h"

#include <memory>

class TImage;

namespace Velmora {

class LFile;
class QivPreview;
class QivPreviewHeadlessSink;
class QivTimeline;

class RLQPAGES_API ThemePreviewMonitor : public CStatic {
    DECLARE_DYNAMIC(ThemePreviewMonitor)
public:
    static constexpr COLORREF kBackground = RGB(10, 22, 35);
    // The preview's notices, posted to the window (wParam the event type).
    static constexpr UINT WM_PREVIEW_NOTICE = 1025;

    ThemePreviewMonitor();
    ~ThemePreviewMonitor() override;

    // Shows a picture file stretched over the window; one that cannot be read shows none.
    void ShowStillImage(const LFile& file);
    // Takes the movie and builds its preview; whether the preview is ready.
    bool SetFile(const LFile& file);
    // Plays the movie (building its preview when needed); true when it started now.
    bool Play();
    // Stops playing and lets the preview go.
    void Stop();
    bool IsPlaying() const { return m_playing; }
    bool HasPicture() const;
    // The preview's headless sink while one plays without a shown window, else null.
    QivPreviewHeadlessSink* GetHeadlessSink();

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int width, int height);
    void OnDestroy();
    LRESULT OnPreviewNotice(WPARAM type, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    class Notifier;
    bool BuildPreview();
    void ReleasePreview();

    std::unique_ptr<TImage> m_picture;
    LString m_filePath;
    std::unique_ptr<QivTimeline> m_timeline;
    std::unique_ptr<QivPreview> m_preview;
    std::unique_ptr<Notifier> m_notifier;
    bool m_playing = false;
};

} // namespace Velmora
