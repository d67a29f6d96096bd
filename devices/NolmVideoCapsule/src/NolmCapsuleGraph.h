// The playback graph of one video capsule: the capsule's main file through the MPEG feed source, its
// sound through the audio decoder, its picture through the decoder chain and a render path; the
// position, the rate and the audio operations the converter forwards. Open leaves the graph open;
// Build makes it built and paused, Teardown open again; a rate other than 1 plays by the scan thread.
#pragma once

#include "CapsuleGraphFilters/CapsuleGraphFilters.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "NolmShared/MyCritSec.h"
#include "NolmShared/NolmGraph.h"
#include "NolmShared/NolmParentalLock.h"
#include "NolmShared/NolmThread.h"
#include "UiRuntime/Handles.h"

#include <memory>
#include <optional>

namespace Velmora::NolmVideoCapsule {

class NolmCapsuleScan;
class NolmDecoderChain;
class NolmRenderPath;

// The media platform's "not offered" result.
constexpr HRESULT kNotOffered = static_cast<HRESULT>(0x80040400);

// The message posted to the notify window for each graph event.
constexpr UINT kCapsuleGraphMessage = 32939;

class NolmCapsuleGraph : public NolmDevices::NolmGraph {
public:
    // `module`: an address inside the module beside which the graph's filter libraries lie (the
    // plug-in's own when null).
    explicit NolmCapsuleGraph(const void* module = nullptr);
    ~NolmCapsuleGraph() override;

    // The source and the audio side: the feed source with the side files and the main file, the
    // deinterlace decision, the audio decoder connected to the source, the graph's seeking in media
    // time and its IBasicAudio. On failure the graph is closed and the failure returned.
    HRESULT Open(const char16_t* sourcePath, const char16_t* bookmarkPath, const char16_t* indexPath, LONG width,
                 LONG height);
    // Releases everything. S_OK.
    HRESULT Close();

    void SetManager(INolmCsManager* manager) { m_manager = manager; }
    // The media event posts kCapsuleGraphMessage (lParam 1) to `window`.
    HRESULT SetNotifyWindow(OAHWND window);
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs);
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2);
    // Keeps `window` when it is a window (S_OK); else forgets the owner (E_FAIL).
    HRESULT PutOwner(HWND window);

    // Built: the render path's video position first (its failure is returned, nothing kept). Keeps a
    // copy of each rectangle given and forgets the one given as null; Build hands the kept ones to the
    // path (not the Citrel one). S_OK.
    HRESULT PutVideoPosition(const RECT* source, const RECT* destination);
    // Makes the render path of `mode` (S_FALSE when one exists), by its first bit of 0x8000 (Hydrel),
    // 0x2000 (Palvo), 0x1000 (Citrel), 0x4000 (menu background), else the Video Mixing Renderer. The
    // path is kept also when its Init fails.
    HRESULT PutPreviewMode(DWORD mode, REFIID iid, IUnknown* media);
    // Render path (the default one without PutPreviewMode) in the owner window, audio renderer, decoder
    // chain, the chain's picture to the path; then paused at the kept position. Failures tear down.
    HRESULT Build();
    HRESULT Teardown();

    // The render path's operations, its answers passed back; E_FAIL without a render path.
    HRESULT GetCustomInterface(REFIID iid, void** object);
    HRESULT GetPreviewMode(DWORD* mode);
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight);
    HRESULT RePaint(HWND window, LONG_PTR dc);
    HRESULT GetColorKey(DWORD* key);
    HRESULT PutColorKey(DWORD key);
    HRESULT DisplayModeChanged(HWND window);
    HRESULT GetCurrentImage(LONG* size, BYTE** image);
    HRESULT GetZoomMode(DWORD* mode);
    HRESULT PutZoomMode(DWORD mode);
    // The Hydrel renderer's parameter: 0x80040400 unless the preview mode has 0x8000.
    HRESULT PutRendererParameter(LONG value1, LONG value2);
    // E_FAIL when not built. Play runs at a rate within 0.0001 of 1, else starts the scan thread;
    // Play, Pause, Stop and Halt end a running scan first. Stop pauses at 0.
    HRESULT Play();
    HRESULT Pause() override;
    HRESULT Stop() override;
    // S_FALSE when not built; else the graph's Stop.
    HRESULT Halt();
    bool IsBuilt() const { return m_built; }
    bool IsScanning() const { return static_cast<bool>(m_scan); }
    // One step of the scan thread at `rate`, under the position lock: S_OK to go on, S_FALSE when the
    // scan reached its end (after posting 2 at the end, 3 at the start, 4 near the end of a capsule
    // still recorded, as lParam of kCapsuleGraphMessage); a failure ends it without a notice. The
    // step waits on `stop` for the rest of its 200 ms.
    HRESULT ScanStep(double rate, DWORD& growing, HANDLE stop);
    NolmDecoderChain* DecoderChain() const { return m_chain.get(); }

    // Not built: the position is kept for the build (S_OK).
    HRESULT Seek(LONGLONG ms);
    HRESULT GetPosition(LONGLONG* ms);
    HRESULT GetDuration(LONGLONG* ms);
    // Exactly 0: the rate becomes 1.0 and E_INVALIDARG.
    HRESULT SetRate(double rate);
    HRESULT GetRate(double* rate);

    // Audio operations of the converter's INolmAudioOutput.
    HRESULT PutVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);
    HRESULT PutBalance(LONG balance);
    HRESULT GetBalance(LONG* balance);
    // 1 and 2 one channel on both, 3 stereo.
    HRESULT GetAudioMix(LONG* mix);
    HRESULT PutAudioMix(LONG mix);
    // Keeps the device's bag for the next build (none for null).
    HRESULT PutDestinationAudioDevice(REFIID iid, IUnknown* device);

    // The parental lock's operations (E_FAIL while the graph is not open). A successful PutLockSetting
    // runs the rating check and answers its result.
    HRESULT GetCurrentRating(LONG* system, LONG* level, LONG* attribute);
    HRESULT PutLockSetting(LONG system, LONG level, LONG attribute);
    HRESULT GetLockSetting(LONG system, LONG level, LONG* attribute);
    HRESULT CanShow(LONG* permission);
    // The rating filter's code to the parental lock: posts 5 (wParam 0) for a new code and 6 (wParam
    // the permission) for a new permission, both when `force`; silences the sound while the programme
    // may not be shown and puts the kept volume back after. S_FALSE without a rating filter, S_OK
    // without a decoder chain, E_FAIL when not open.
    HRESULT CheckRating(bool force);
    bool IsAudioMuted() const { return m_muted; }

    // Whether the capsule file is still growing (the feed control's answer).
    HRESULT IsGrowing(DWORD* growing);

    // An object of `clsid` from the filter library `library` beside the module.
    HRESULT LibraryFilter(const char16_t* library, REFCLSID clsid, NolmRef<IBaseFilter>& filter);
    IBaseFilter* SourceFilter() const { return m_sourceFilter.Get(); }
    using NolmGraph::ConnectFilters;
    using NolmGraph::DisconnectFilter;
    // Wiring (the base's ConnectFilters and DisconnectFilter besides); E_FAIL for a null filter or pin
    // and without a graph. The first pin of `direction` named `name` (any name for null), with a
    // reference for the caller; E_FAIL when none matches or `*pin` already holds one.
    HRESULT FindPin(IBaseFilter* filter, PIN_DIRECTION direction, const char16_t* name, IPin** pin);
    // A free `output` to the first free input pin of `filter` that takes it (S_OK for a connected one).
    HRESULT ConnectPin(IPin* output, IBaseFilter* filter);

    // The video window's side for the converter: the render path (none before a preview mode or a
    // build; the video position is PutVideoPosition above); the captions' service and visibility,
    // kept for the decoder chain and given to it when there is one.
    HRESULT GetCaptionService(DWORD* service);
    HRESULT PutCaptionService(DWORD service);
    HRESULT GetCaptionVisible(DWORD* visible);
    HRESULT PutCaptionVisible(DWORD visible);

    // What Open decided: bit 1 a deinterlace filter may be used, bit 2 the caption branch.
    DWORD Features() const { return m_features; }
    DWORD DeinterlaceMode() const { return m_deinterlaceMode; }

private:
    HRESULT OpenSource(const char16_t* sourcePath, const char16_t* bookmarkPath, const char16_t* indexPath);
    HRESULT OpenAudio();
    HRESULT MakeDecoderChain();
    HRESULT AddAudioRenderer();
    // Waits (100 ms at a time, 12 times at most) while the graph is between states.
    HRESULT WaitForState(LONG wanted);
    HRESULT StartScan(double rate);
    void StopScan();
    void PostNotice(LPARAM notice, WPARAM value = 0);
    template <class Call> HRESULT OnRenderPath(Call call) { return m_renderPath ? call(*m_renderPath) : E_FAIL; }

    // Waits for the rating filter's change event and runs the rating check on each.
    class RatingThread final : public NolmDevices::NolmThread {
    public:
        explicit RatingThread(NolmCapsuleGraph* graph) : m_graph(graph) {}
        ~RatingThread() { Stop(); }

    protected:
        HRESULT ThreadMain() override;

    private:
        NolmCapsuleGraph* m_graph;
    };
    void ReadDeinterlaceSetting(LONG width, LONG height);

    const void* m_module;
    NolmDevices::MyCritSec m_positionLock;
    HWND m_owner = nullptr;
    OAHWND m_notifyWindow = 0;
    double m_rate = 1.0;
    bool m_built = false;
    bool m_playing = false;
    DWORD m_deinterlaceSetting = 1;
    DWORD m_chainFlags = 0;
    DWORD m_captionVisible = 0;
    DWORD m_captionService = 1;
    std::optional<RECT> m_sourceRect;
    std::optional<RECT> m_destinationRect;
    std::unique_ptr<NolmRenderPath> m_renderPath;
    std::unique_ptr<NolmDecoderChain> m_chain;
    std::unique_ptr<NolmCapsuleScan> m_scan;
    NolmRef<IBaseFilter> m_audioRenderer;
    LONGLONG m_pendingPosition = 0;
    DWORD m_previewMode = 0;
    DWORD m_features = 0;
    DWORD m_deinterlaceMode = 2;
    // Serialises the rating check with the volume operations that share the mute mark.
    NolmDevices::MyCritSec m_ratingLock;
    DWORD m_ratingCode = 0;
    int32_t m_permission = 1;
    bool m_muted = false;
    LONG m_restoreVolume = 0;
    NolmRef<IBaseFilter> m_sourceFilter;
    NolmRef<IMpegFeedControl> m_sourceControl;
    NolmRef<IBaseFilter> m_audioDecoder;
    NolmRef<IKovoAudioSettings> m_decoderSettings;
    NolmRef<IPin> m_decoderOutput;
    NolmRef<IMediaSeeking> m_seeking;
    NolmRef<IBasicAudio> m_basicAudio;
    NolmRef<INolmMedia> m_audioDevice;
    std::unique_ptr<NolmDevices::NolmParentalLock> m_parentalLock;
    INolmCsManager* m_manager = nullptr;
    // Last: stopped before the members it reads go.
    RatingThread m_ratingThread{this};
};

} // namespace Velmora::NolmVideoCapsule
