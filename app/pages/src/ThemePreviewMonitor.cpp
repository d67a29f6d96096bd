// The theme preview window.
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "CoreKit/LFile.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivPreviewNotify.h"
#include "MediaEngine/QivPreview.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "Mfc/AfxGdi.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Messages.h"

#include <vector>

namespace Velmora {

// Hands the preview's events from its thread to the window.
class ThemePreviewMonitor::Notifier final : public IQivPreviewNotify {
public:
    // Holds the window handle and not the monitor, so an event on the preview's thread touches
    // none of the monitor's members.
    explicit Notifier(HWND window) : m_window(window) {}
    long OnEvent(long type, long, long) override {
        // Posting returns without waiting for the window's thread, where OnPreviewNotice does the
        // work. Only the event type is passed on.
        PostMessageW(m_window, WM_PREVIEW_NOTICE, static_cast<WPARAM>(type), 0);
        return 0;
    }
    long OnError(long) override { return 0; }

private:
    HWND m_window;
};

IMPLEMENT_DYNAMIC(ThemePreviewMonitor, CStatic)

BEGIN_MESSAGE_MAP(ThemePreviewMonitor, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(ThemePreviewMonitor::WM_PREVIEW_NOTICE, &ThemePreviewMonitor::OnPreviewNotice)
END_MESSAGE_MAP()

ThemePreviewMonitor::ThemePreviewMonitor() = default;

ThemePreviewMonitor::~ThemePreviewMonitor() {
    ReleasePreview();
}

bool ThemePreviewMonitor::HasPicture() const {
    return m_picture && m_picture->IsValid();
}

void ThemePreviewMonitor::ShowStillImage(const LFile& file) {
    // The old picture goes first, so a file that cannot be read leaves no picture and not the
    // previous theme's.
    m_picture.reset();
    const char16_t* path = file.GetPathName().GetString();
    if (TImage* picture = LImageGeneratorWrapper::CreateInstanceStillOnly(path)) {
        // Takes ownership at once, so every failing branch below frees the image.
        std::unique_ptr<TImage> owned(picture);
        if (owned->Open(path, 1) >= 0) {
            // The image is fetched while the file is open, and it is accepted only if it is still
            // valid after Close.
            owned->GetImage(0);
            owned->Close();
            if (owned->IsValid()) {
                m_picture = std::move(owned);
            }
        }
    }
    if (m_hWnd) {
        Invalidate(TRUE);
    }
}

bool ThemePreviewMonitor::SetFile(const LFile& file) {
    m_filePath = file.GetPathName();
    if (m_preview) {
        if (m_playing) {
            m_playing = false;
            m_preview->Pause();
            Invalidate(FALSE);
        }
        // The old preview has to go even if it was not playing: BuildPreview returns early while
        // one exists and would ignore the new path.
        ReleasePreview();
    }
    return BuildPreview();
}

bool ThemePreviewMonitor::BuildPreview() {
    if (m_preview) {
        return true;
    }
    // The preview needs a window to draw into. The path stays stored after a failure, so a later
    // Play tries again.
    if (m_filePath.IsEmpty() || !m_hWnd) {
        return false;
    }
    int32_t result = 0;
    IQivMediaObject* media =
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(m_filePath.GetString(), &result);
    if (media == nullptr) {
        return false;
    }
    const int64_t frames = media->GetVideoInfo().frameCount;
    // Without a frame the last index below would be -1, so such a file is refused.
    if (frames <= 0) {
        media->Release();
        return false;
    }
    auto clip = std::make_shared<QivClip>();
    clip->SetMediaObject(media, m_filePath.GetString());
    media->Release();
    clip->SetMediaIn(0);
    // The end is the index of the last frame: 300 frames give the range 0 to 299 on both clip and
    // timeline.
    clip->SetMediaOut(frames - 1);
    clip->SetTimelineStart(0);
    clip->SetTimelineEnd(frames - 1);
    auto track = std::make_shared<QivTrack>();
    track->AddClip(clip, 0);
    auto group = std::make_shared<QivGroup>();
    group->SetKind(QIV_GROUP_VIDEO);
    group->AddTrack(track, 0);
    auto timeline = std::make_unique<QivTimeline>();
    timeline->AddGroup(group, 0);
    std::unique_ptr<QivPreview> preview = QivPreview::Create(*timeline);
    if (!preview) {
        return false;
    }
    CRect client;
    GetClientRect(&client);
    preview->SetWindow(m_hWnd);
    // ThemeArea creates the monitor with an empty rectangle, so a width of 0 is raised to 1 here;
    // OnSize sets the real place later.
    preview->SetPlace(0, 0, std::max(1, client.Width()), std::max(1, client.Height()));
    m_notifier = std::make_unique<Notifier>(m_hWnd);
    preview->SetNotify(m_notifier.get());
    if (preview->Seek(0) != 0) {
        // The preview holds a plain pointer to the notifier, so it is detached before the local
        // preview is destroyed on return.
        preview->SetNotify(nullptr);
        return false;
    }
    // The members are set only after every step has succeeded, so a non-null m_preview is complete
    // and stands at frame 0.
    m_timeline = std::move(timeline);
    m_preview = std::move(preview);
    return true;
}

// The order matters: the preview is stopped, detached from the notifier and destroyed before the
// timeline it was created from and the notifier it reported to. Calling this with nothing built is
// harmless.
void ThemePreviewMonitor::ReleasePreview() {
    if (m_preview) {
        m_preview->Stop();
        m_preview->SetNotify(nullptr);
        m_preview.reset();
    }
    m_timeline.reset();
    m_notifier.reset();
}

bool ThemePreviewMonitor::Play() {
    // Stop releases the preview, so it is rebuilt here from the stored path, and playing after a
    // Stop starts at frame 0. The result is not needed, as m_preview is tested next.
    BuildPreview();
    if (m_playing || !m_preview) {
        return false;
    }
    if (m_preview->Run() != 0) {
        return false;
    }
    m_playing = true;
    Invalidate(FALSE);
    return true;
}

void ThemePreviewMonitor::Stop() {
    if (m_playing && m_preview) {
        // Cleared before the repaint is requested, so OnPaint draws the still picture or the
        // background and no longer a movie frame.
        m_playing = false;
        m_preview->Pause();
        if (m_hWnd) {
            Invalidate(FALSE);
        }
    }
    ReleasePreview();
}

QivPreviewHeadlessSink* ThemePreviewMonitor::GetHeadlessSink() {
    return m_preview ? m_preview->GetHeadlessSink() : nullptr;
}

LRESULT ThemePreviewMonitor::OnPreviewNotice(WPARAM type, LPARAM) {
    // Notices are posted, so one may arrive after the preview has been released.
    if (!m_preview) {
        return 0;
    }
    if (type == static_cast<WPARAM>(QIV_PREVIEW_EVENT_END) && m_playing) {
        // The movie loops: back to its first frame, playing on.
        m_preview->Seek(0);
        m_preview->Run();
    } else if (type == static_cast<WPARAM>(QIV_PREVIEW_EVENT_POSITION)) {
        // A frame presented here needs no repaint; otherwise OnPaint is asked to draw it.
        if (!m_preview->PresentPendingFrame()) {
            Invalidate(FALSE);
        }
    }
    return 0;
}

void ThemePreviewMonitor::OnPaint() {
    // Created before any early return, because its constructor and destructor validate the update
    // region; without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_playing && m_preview) {
        if (m_preview->PresentPendingFrame()) {
            return;
        }
        // Headless: the frame the preview showed last.
        if (QivPreviewHeadlessSink* sink = m_preview->GetHeadlessSink()) {
            std::vector<uint8_t> pixels;
            TImage frame;
            if (client.Width() > 0 && client.Height() > 0 &&
                sink->ReadLastPicture(client.Width(), client.Height(), pixels) &&
                frame.Create(client.Width(), client.Height(), 24)) {
                for (int row = 0; row < client.Height(); ++row) {
                    // The source rows are packed at three bytes per pixel, so at width 85 row 2
                    // starts at byte 510. Copying row by row through GetLine leaves the target
                    // free to space its rows differently.
                    std::copy_n(pixels.data() + static_cast<size_t>(row) * client.Width() * 3,
                                static_cast<size_t>(client.Width()) * 3, frame.GetLine(row));
                }
                frame.Blt(dc.m_hDC, 0, 0, SRCCOPY);
                return;
            }
        }
    }
    // Reached when no movie is playing and also when a playing one had no frame to give.
    if (HasPicture()) {
        m_picture->Stretch(dc.m_hDC, client.left, client.top, client.Width(), client.Height(), SRCCOPY);
        return;
    }
    dc.FillSolidRect(&client, kBackground);
}

BOOL ThemePreviewMonitor::OnEraseBkgnd(CDC*) {
    // Reports the background as erased, since OnPaint covers the whole client area; erasing first
    // would cause flicker.
    return TRUE;
}

void ThemePreviewMonitor::OnSize(UINT type, int width, int height) {
    CStatic::OnSize(type, width, height);
    // An empty size is not passed on, so the preview keeps its last place.
    if (m_preview && width > 0 && height > 0) {
        m_preview->SetPlace(0, 0, width, height);
    }
}

void ThemePreviewMonitor::OnDestroy() {
    // Runs before the base handler, while the window that the preview draws into still exists.
    Stop();
    CStatic::OnDestroy();
}

} // namespace Velmora
