// TClipPreviewerAX: the music player of the pages. It plays one sound file (MP3, WAV, AC-3 or MPEG
// audio) from a thread of its own: through SDL's audio when the UI runs on a display, else into a
// sink that plays nothing and keeps time on the process clock (a test's clock when one is installed).
// When the file has played to its end the owner window is posted 11024; HandleNotify then answers 1.
// Nothing is posted once the player is released.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <memory>

class TBASEU_API TClipPreviewerAX {
public:
    // The message posted to the owner when the file ended (wParam: the player's token).
    static constexpr Velmora::UINT kNotifyMessage = 11024;

    // A new player, released by Release.
    static TClipPreviewerAX* CreateInstance();
    TClipPreviewerAX(const TClipPreviewerAX&) = delete;
    TClipPreviewerAX& operator=(const TClipPreviewerAX&) = delete;

    // Opens the sound of `path` for `owner` (the rectangle is unused: the player shows nothing;
    // `flag` 1 is the one the pages pass). 0, or negative when the file is missing, of another kind
    // or holds no sound it can decode. A player opened before is closed first.
    int Open(const char16_t* path, Velmora::HWND owner, const Velmora::RECT& rect, int flag);
    // Plays from `seconds` into the file (-1: from where it stopped, or the start). False without an
    // open file or when the sound output cannot start.
    bool Play(double seconds);
    // Stops; the place is kept for Play(-1).
    void Stop();
    bool IsPlaying() const;
    // The owner's handling of 11024: 1 when the message is this player's and its file played to the
    // end, else 0.
    int HandleNotify(Velmora::WPARAM wParam, Velmora::LPARAM lParam);
    // Stops, closes and destroys the player.
    void Release();

private:
    TClipPreviewerAX();
    ~TClipPreviewerAX();
    struct State;
    std::unique_ptr<State> m_state;
};
