// The capsule's playback graph: source and audio side, position, rate, audio operations and wiring.
#include "NolmCapsuleGraph.h"

#include "NolmCapsuleScan.h"
#include "NolmDecoderChain.h"
#include "NolmRenderPath.h"

#include "NolmShared/ModuleServices.h"
#include "COM/ClassRegistry.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Uuids.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Win32Registry.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace Velmora::NolmVideoCapsule {

namespace {

constexpr DWORD kSpecialRenderPath = 0x1000;
// Together 0xB000. Code that tests this mask treats the three paths alike, mostly for how the
// decoder deinterlaces and how errors are reported.
constexpr DWORD kOverlayPaths = 0x8000 | 0x2000 | 0x1000;
constexpr DWORD kPageBackPath = 0x4000;
constexpr DWORD kHydrelPath = 0x8000;
constexpr DWORD kPalvoPath = 0x2000;
// Holds 0x10000 but no path bit, so PutPreviewMode falls through to NolmVmrPath and
// MakeDecoderChain tries the plain decoder first.
constexpr DWORD kDefaultMode = 0x10121;
constexpr DWORD kPlainDecoderModes = 0x10000 | kOverlayPaths;
constexpr char16_t kPluginInfoKey[] = u"SOFTWARE\\Kovo Corporation\\NolmPluginInfo\\NolmVideoCapsule";

// An address inside this plug-in, for the libraries beside it.
const int g_capsuleGraphAnchor = 0;

// The pins of `filter` in pin order, each with a reference of its own.
HRESULT PinsOf(IBaseFilter* filter, std::vector<NolmRef<IPin>>& pins) {
    NolmRef<IEnumPins> all;
    const HRESULT hr = filter->EnumPins(reinterpret_cast<IEnumPins**>(all.Out()));
    if (FAILED(hr)) {
        return hr;
    }
    // Any answer but S_OK ends the loop, so an enumeration that breaks off midway still gives S_OK
    // with the pins met so far.
    for (IPin* pin = nullptr; all->Next(1, &pin, nullptr) == S_OK;) {
        pins.emplace_back(pin);
    }
    return S_OK;
}

// Lets callers tell a renderer that has no such control from one that failed; all other results
// pass through unchanged.
HRESULT NotImplToNotOffered(HRESULT hr) {
    return hr == E_NOTIMPL ? kNotOffered : hr;
}

} // namespace

// The address decides where LibraryFilter looks for the filter libraries. With null, the constant
// above stands in, so they are sought beside this plug-in.
NolmCapsuleGraph::NolmCapsuleGraph(const void* module)
    : m_module(module != nullptr ? module : &g_capsuleGraphAnchor) {}

NolmCapsuleGraph::~NolmCapsuleGraph() {
    Close();
}

// Makes the half of the graph that does not depend on the display: source, audio decoder and
// seeking. Renderers and the video decoder wait for Build. Each step runs only if the one before
// succeeded, and a failure ends in Close, so no half-opened graph is left. The width and height
// serve only the deinterlace choice.
HRESULT NolmCapsuleGraph::Open(const char16_t* sourcePath, const char16_t* bookmarkPath, const char16_t* indexPath,
                               LONG width, LONG height) {
    // Leaves before anything is touched, so a call without a path does not close a capsule that is
    // already open.
    if (sourcePath == nullptr) {
        return E_FAIL;
    }
    HRESULT hr = CreateGraph();
    if (SUCCEEDED(hr)) {
        hr = OpenSource(sourcePath, bookmarkPath, indexPath);
    }
    if (SUCCEEDED(hr)) {
        ReadDeinterlaceSetting(width, height);
        hr = OpenAudio();
    }
    if (SUCCEEDED(hr)) {
        hr = GraphBuilder()->QueryInterface(IID_IMediaSeeking, m_seeking.Out());
    }
    if (SUCCEEDED(hr)) {
        // Media time counts in units of 100 ns, which is why Seek, GetPosition and GetDuration
        // convert milliseconds by 10'000.
        m_seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
        // The graph answers IBasicAudio once a renderer with a volume is in it; until then the
        // volume operations answer E_FAIL.
        GraphBuilder()->QueryInterface(IID_IBasicAudio, m_basicAudio.Out());
    }
    if (SUCCEEDED(hr)) {
        // Each opening starts unlocked, nothing rated yet.
        m_parentalLock = std::make_unique<NolmDevices::NolmParentalLock>();
        m_ratingCode = 0;
        // 1 stands for "may be shown". With code 0 and permission 1 as the start, an unforced
        // CheckRating posts a notice only when the capsule differs from that.
        m_permission = 1;
        m_muted = false;
    }
    if (FAILED(hr)) {
        Close();
    }
    return hr;
}

HRESULT NolmCapsuleGraph::LibraryFilter(const char16_t* library, REFCLSID clsid, NolmRef<IBaseFilter>& filter) {
    return NolmDevices::CreateObjectFromLibrary(m_module, library, clsid, nullptr, 0, IID_IBaseFilter, filter.Out());
}

// The filter has to be in the graph and hold its side files before Load names the capsule, so the
// order of these steps matters.
HRESULT NolmCapsuleGraph::OpenSource(const char16_t* sourcePath, const char16_t* bookmarkPath,
                                     const char16_t* indexPath) {
    HRESULT hr = LibraryFilter(u"MpegFeedSrc.ax", CLSID_MpegFeedSource, m_sourceFilter);
    if (SUCCEEDED(hr)) {
        hr = AddFilter(m_sourceFilter.Get(), u"Mpeg Feed Source");
    }
    if (SUCCEEDED(hr)) {
        hr = m_sourceFilter->QueryInterface(IID_IMpegFeedControl, m_sourceControl.Out());
    }
    if (SUCCEEDED(hr)) {
        const FeedSideFiles files{0, indexPath, bookmarkPath};
        hr = m_sourceControl->SetSideFiles(&files);
    }
    NolmRef<IFileSourceFilter> file;
    if (SUCCEEDED(hr)) {
        hr = m_sourceFilter->QueryInterface(IID_IFileSourceFilter, file.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = file->Load(sourcePath, nullptr);
    }
    return hr;
}

// Sets the feature bits MakeDecoderChain works from: 2, set here without condition, for captions
// and rating, and 1 for deinterlacing when the registry asks for it. A picture of 352x240 or
// 352x288 keeps 2 alone, and the registry is not read for it.
void NolmCapsuleGraph::ReadDeinterlaceSetting(LONG width, LONG height) {
    m_features = 2;
    const bool small = width == 352 && (height == 240 || height == 288);
    HKEY key = nullptr;
    // For a small picture the test stops before the key is opened, so this early return has no key
    // to close.
    if (small || RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPluginInfoKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    // Writes the value only when it is a REG_DWORD of full size. Otherwise the variable keeps what
    // it had, so a missing DeinterMode leaves the earlier mode in force.
    const auto readDword = [key](const char16_t* name, DWORD& value) {
        DWORD kind = 0;
        DWORD bytes = sizeof value;
        DWORD read = 0;
        if (RegQueryValueExW(key, name, nullptr, &kind, reinterpret_cast<BYTE*>(&read), &bytes) != ERROR_SUCCESS ||
            kind != Os::REG_DWORD || bytes != sizeof read) {
            return false;
        }
        value = read;
        return true;
    };
    DWORD enabled = 0;
    // An enabled value of 1 turns the features from 2 into 3; a missing or zero value leaves them
    // at 2.
    if (readDword(u"ZJE Deinterlace", enabled) && enabled != 0) {
        m_features |= 1;
        readDword(u"DeinterMode", m_deinterlaceMode);
    }
    RegCloseKey(key);
}

// Joins the source to the audio decoder but leaves the decoder's output free, keeping that pin in
// m_decoderOutput. AddAudioRenderer connects it at Build, when the renderer is known.
HRESULT NolmCapsuleGraph::OpenAudio() {
    HRESULT hr = LibraryFilter(u"KMAD.ax", CLSID_KovoCapsuleAudioDecoder, m_audioDecoder);
    if (FAILED(hr)) {
        // The decoder's registered class serves as well as its file.
        hr = CoCreateInstance(CLSID_KovoCapsuleAudioDecoder, nullptr, CLSCTX_ALL, IID_IBaseFilter,
                              m_audioDecoder.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = AddFilter(m_audioDecoder.Get(), u"Kovo Mpeg Audio Decoder");
    }
    if (SUCCEEDED(hr)) {
        hr = m_audioDecoder->QueryInterface(IID_IKovoAudioSettings, m_decoderSettings.Out());
    }
    if (SUCCEEDED(hr)) {
        // Each opening starts in stereo, whatever mix was put for the capsule before.
        hr = m_decoderSettings->SetMix(KMAD_MIX_STEREO);
    }
    if (SUCCEEDED(hr)) {
        hr = ConnectFilters(m_sourceFilter.Get(), m_audioDecoder.Get());
    }
    if (SUCCEEDED(hr)) {
        // FindPin refuses a pointer that is not null, so it must start empty. The reference it
        // hands back is then owned by m_decoderOutput.
        IPin* output = nullptr;
        hr = FindPin(m_audioDecoder.Get(), PINDIR_OUTPUT, nullptr, &output);
        m_decoderOutput = NolmRef<IPin>(output);
    }
    return hr;
}

// The first call fixes the render path; later ones answer S_FALSE and change nothing until
// Teardown drops it. When several path bits are set, the order of the tests decides: 0xA000 gives
// NolmHydrelPath, 0x6000 gives NolmPalvoPath, and no path bit gives NolmVmrPath.
HRESULT NolmCapsuleGraph::PutPreviewMode(DWORD mode, REFIID iid, IUnknown* media) {
    if (m_renderPath) {
        return S_FALSE;
    }
    if ((mode & kHydrelPath) != 0) {
        m_renderPath = std::make_unique<NolmHydrelPath>();
    } else if ((mode & kPalvoPath) != 0) {
        m_renderPath = std::make_unique<NolmPalvoPath>();
    } else if ((mode & kSpecialRenderPath) != 0) {
        m_renderPath = std::make_unique<NolmCitrelPath>();
    } else if ((mode & kPageBackPath) != 0) {
        m_renderPath = std::make_unique<NolmPageBackPath>();
    } else {
        m_renderPath = std::make_unique<NolmVmrPath>();
    }
    const HRESULT hr = m_renderPath->Init(mode, iid, media);
    if (SUCCEEDED(hr)) {
        m_previewMode = mode;
    }
    return hr;
}

// Completes an opened graph and leaves it paused. The render path comes first, then the sound
// renderer, then the decoder chain, whose output is joined to the path. Position and rating follow
// once everything is connected.
HRESULT NolmCapsuleGraph::Build() {
    if (GraphBuilder() == nullptr) {
        return E_FAIL;
    }
    // The base class is named on purpose: this class's own Stop answers E_FAIL until m_built is
    // set. Pins are to be connected on a stopped graph.
    NolmGraph::Stop();
    HRESULT hr = m_renderPath ? S_OK : PutPreviewMode(kDefaultMode, GUID_NULL, nullptr);
    if (SUCCEEDED(hr)) {
        hr = m_renderPath->Create(this, m_owner);
    }
    if (SUCCEEDED(hr)) {
        hr = AddAudioRenderer();
    }
    if (SUCCEEDED(hr) && !m_chain) {
        hr = MakeDecoderChain();
    }
    if (SUCCEEDED(hr)) {
        IPin* output = nullptr;
        hr = m_chain->GetOutputPin(&output);
        // Owns the reference GetOutputPin gave, so it is released on every way out of this block.
        NolmRef<IPin> held(output);
        if (SUCCEEDED(hr)) {
            hr = m_renderPath->ConnectPin(output);
        }
        // In the overlay modes the caller gets the exact error; in the others each failure to
        // connect becomes E_FAIL.
        if (FAILED(hr) && (m_previewMode & kOverlayPaths) == 0) {
            hr = E_FAIL;
        }
    }
    // Applies a position put before the graph was built. A destination is required, while a
    // missing source rectangle is passed on as null.
    if (SUCCEEDED(hr) && m_destinationRect && (m_previewMode & kSpecialRenderPath) == 0) {
        hr = m_renderPath->SetVideoPosition(m_sourceRect ? &*m_sourceRect : nullptr, &*m_destinationRect);
    }
    if (SUCCEEDED(hr)) {
        if (!m_basicAudio) {
            GraphBuilder()->QueryInterface(IID_IBasicAudio, m_basicAudio.Out());
        }
        // Must be set before the two calls below: without it Seek would only store the position
        // again and Pause would answer E_FAIL.
        m_built = true;
        // Zero means that no seek is waiting. A pending 5000 is sought here while
        // m_pendingPosition is still set, then cleared.
        if (m_pendingPosition != 0) {
            Seek(m_pendingPosition);
            m_pendingPosition = 0;
        }
        hr = Pause();
    }
    if (SUCCEEDED(hr)) {
        {
            // The sound renderer is new: nothing of it is silenced yet.
            NolmDevices::MyAutoLock guard(&m_ratingLock);
            m_muted = false;
        }
        if ((m_chainFlags & 2) != 0) {
            // The rating is checked once by hand because the thread reacts only to changes and
            // would miss the code already there. The lock taken above has been given back by now,
            // as CheckRating takes it itself.
            CheckRating(false);
            hr = m_ratingThread.Start();
        }
        DWORD growing = 0;
        if ((m_previewMode & kPalvoPath) != 0 && SUCCEEDED(IsGrowing(&growing)) && growing != 0) {
            // The Palvo renderer settles on a capsule still recorded before it is asked to play.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }
    // Teardown drops the render path as well, so a caller who wants a mode other than the default
    // must put it again before the next Build. The source and the audio decoder stay.
    if (FAILED(hr)) {
        Teardown();
    }
    return hr;
}

// Picks a decoder, connects it to the source and records in m_chainFlags what it was set up for.
// Features 3 with mode 0x10121 give flags 3, with mode 0x8000 flags 2, and with mode 0x1000 flags
// 0.
HRESULT NolmCapsuleGraph::MakeDecoderChain() {
    // Without a deinterlace filter, and in the modes that do not use one, the system's decoder when
    // it is there; the maker's otherwise.
    if ((m_features & 1) == 0 || (m_previewMode & kPlainDecoderModes) != 0) {
        // A plain decoder that cannot be made is no error: the candidate is dropped and the next
        // block tries the other one.
        auto plain = std::make_unique<NolmPlainDecoderChain>(this);
        if (SUCCEEDED(plain->Create())) {
            m_chain = std::move(plain);
        }
    }
    if (!m_chain) {
        auto kmvd = std::make_unique<NolmKmvdChain>(this);
        if (FAILED(kmvd->Create())) {
            return E_FAIL;
        }
        m_chain = std::move(kmvd);
    }
    HRESULT hr = m_chain->ConnectInput(m_sourceFilter.Get());
    DWORD flags = 0;
    if (SUCCEEDED(hr) && (m_features & 1) != 0 && (m_previewMode & kOverlayPaths) == 0) {
        hr = m_chain->SetDeinterlaceMode(m_deinterlaceMode);
        flags |= 1;
    }
    if (SUCCEEDED(hr) && (m_features & 2) != 0 && (m_previewMode & kSpecialRenderPath) == 0) {
        // Hands over the caption choices put while there was no chain. Their results are ignored,
        // so a refused caption setting does not stop the build.
        m_chain->SetCaptionVisible(m_captionVisible);
        m_chain->SetCaptionService(m_captionService);
        flags |= 2;
    }
    if (SUCCEEDED(hr)) {
        // Build and Play read bit 2 of these flags to decide whether the rating is to be checked
        // at all.
        m_chainFlags = flags;
        hr = m_chain->SetChain(flags);
    }
    return hr;
}

// The mode outranks the chosen device: with 0x1000 set, m_audioDevice is not looked at. A device
// needs the manager, and without one the step fails instead of falling back to DirectSound.
HRESULT NolmCapsuleGraph::AddAudioRenderer() {
    HRESULT hr = S_OK;
    if ((m_previewMode & kSpecialRenderPath) != 0) {
        hr = CoCreateInstance(CLSID_CitrelAudioRenderer, nullptr, CLSCTX_INPROC, IID_IBaseFilter, m_audioRenderer.Out());
    } else if (m_audioDevice) {
        // The core makes the renderer of a destination device.
        hr = m_manager != nullptr ? m_manager->CreateAudioRenderer(IID_INolmMedia, m_audioDevice.Get(), IID_IBaseFilter,
                                                                  m_audioRenderer.Out())
                                  : E_FAIL;
    } else {
        hr = CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC, IID_IBaseFilter, m_audioRenderer.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = AddFilter(m_audioRenderer.Get(), u"Audio Renderer");
    }
    if (SUCCEEDED(hr)) {
        hr = ConnectPin(m_decoderOutput.Get(), m_audioRenderer.Get());
    }
    return hr;
}

// Undoes Build but not Open, so source, audio decoder and seeking remain for another Build. It
// also runs after a Build that failed halfway, which is why each part is tested before it is taken
// out.
HRESULT NolmCapsuleGraph::Teardown() {
    if (GraphBuilder() == nullptr) {
        return E_FAIL;
    }
    // The rating thread works on the decoder chain, so it has to end before the chain is destroyed
    // further down.
    m_ratingThread.Stop();
    HRESULT result = Halt();
    // Halt answers S_FALSE for a graph that was not built. That and other success codes become
    // S_OK here, while errors are kept and returned after the rest has been removed.
    result = SUCCEEDED(result) ? S_OK : result;
    if (m_audioRenderer) {
        RemoveFilter(m_audioRenderer.Get());
        m_audioRenderer.Reset();
    }
    if (m_renderPath) {
        m_renderPath->Disconnect();
        m_renderPath->Remove();
        m_renderPath.reset();
    }
    // The render path was connected to the chain's output pin, so the chain goes only after the
    // path has let go of it.
    m_chain.reset();
    m_built = false;
    return result;
}

// Asks up to twelve times. VFW_S_CANT_CUE counts as arrived when the state matches, since a graph
// may be paused without data to show. A failure or another success code is returned as it is; a
// change still under way after the last try is accepted with S_OK.
HRESULT NolmCapsuleGraph::WaitForState(LONG wanted) {
    for (int attempt = 0; attempt < 12; ++attempt) {
        LONG state = -1;
        const HRESULT hr = GetState(&state);
        if ((hr == S_OK || hr == VFW_S_CANT_CUE) && state == wanted) {
            return S_OK;
        }
        if (FAILED(hr)) {
            return hr;
        }
        if (hr != VFW_S_STATE_INTERMEDIATE && hr != S_OK) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT NolmCapsuleGraph::Play() {
    if (!m_built) {
        return E_FAIL;
    }
    // The overlay paths run with setting 2, the others with 1. Pause, Seek and StartScan go back
    // to 1 for as long as a still picture matters.
    m_deinterlaceSetting = (m_previewMode & kOverlayPaths) != 0 ? 2 : 1;
    m_chain->SetDeinterlace(m_deinterlaceSetting);
    StopScan();
    HRESULT hr = S_OK;
    // A rate within 0.0001 of 1 runs the graph normally. All others, backward ones included, are
    // shown by StartScan as a row of seeks on a paused graph.
    if (m_rate > 0.9999 && m_rate < 1.0001) {
        hr = NolmGraph::Run();
        // S_FALSE from Run means that the filters have not all reached the running state yet.
        if (hr == S_FALSE) {
            hr = WaitForState(State_Running);
        }
        if (SUCCEEDED(hr) && (m_chainFlags & 2) != 0) {
            // Forced, so the window gets the rating and permission notices at each start even if
            // neither has changed.
            CheckRating(true);
        }
    } else {
        hr = StartScan(m_rate);
    }
    if (SUCCEEDED(hr)) {
        // Set last, because StopScan above clears it when it ends a scan.
        m_playing = true;
    }
    return hr;
}

HRESULT NolmCapsuleGraph::Pause() {
    if (!m_built) {
        return E_FAIL;
    }
    // A scan keeps seeking from outside, so it has to end before the graph is held on one picture.
    StopScan();
    if ((m_previewMode & kOverlayPaths) != 0 && m_deinterlaceSetting == 2) {
        // The overlay renderers pause on a picture the decoder has deinterlaced.
        m_deinterlaceSetting = 1;
        m_chain->SetDeinterlace(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    HRESULT hr = NolmGraph::Pause();
    if (hr == S_FALSE) {
        hr = WaitForState(State_Paused);
    }
    return hr;
}

// Goes back to the beginning but leaves the graph paused there, with its filters still active;
// Halt is the call that really stops them. What Pause and Seek answer is not reported.
HRESULT NolmCapsuleGraph::Stop() {
    if (!m_built) {
        return E_FAIL;
    }
    StopScan();
    Pause();
    Seek(0);
    return S_OK;
}

HRESULT NolmCapsuleGraph::Halt() {
    if (!m_built) {
        return S_FALSE;
    }
    StopScan();
    return NolmGraph::Stop();
}

// The graph stays paused during a scan, and ScanStep moves it from picture to picture.
HRESULT NolmCapsuleGraph::StartScan(double rate) {
    StopScan();
    NolmGraph::Pause();
    if ((m_previewMode & kOverlayPaths) != 0) {
        // With the setting already at 1, Seek skips its switch to 1 and back along with the 140 ms
        // wait. That wait would otherwise take most of each 200 ms step.
        m_deinterlaceSetting = 1;
        m_chain->SetDeinterlace(1);
    }
    DWORD growing = 0;
    IsGrowing(&growing);
    auto scan = std::make_unique<NolmCapsuleScan>(this, rate, growing);
    const HRESULT hr = scan->Start();
    if (SUCCEEDED(hr)) {
        // Only a scan that started is kept. A failed one is destroyed on return, so m_scan being
        // set means there is something to stop.
        m_scan = std::move(scan);
    }
    return hr;
}

// Stops the scan before destroying it. m_playing changes only if a scan was there, so normal
// playback is not marked as ended.
void NolmCapsuleGraph::StopScan() {
    if (m_scan) {
        m_scan->Stop();
        m_scan.reset();
        m_playing = false;
    }
}

// The notice goes in lParam and its value in wParam. Sent from here are 2 for the end reached by a
// scan, 3 for the beginning, 4 for the end of a capsule still recorded, 5 for a new rating code
// and 6 for a new permission.
void NolmCapsuleGraph::PostNotice(LPARAM notice, WPARAM value) {
    if (m_notifyWindow != 0) {
        PostMessageW(HWND(static_cast<uint32_t>(m_notifyWindow)), kCapsuleGraphMessage, value, notice);
    }
}

// Takes the chain's current rating code, gives it to the parental lock and silences or restores
// the sound by the answer. It is called from the rating thread as well as from the caller's, so
// m_ratingLock covers the whole of it.
HRESULT NolmCapsuleGraph::CheckRating(bool force) {
    NolmDevices::MyAutoLock guard(&m_ratingLock);
    // Before Build there is nothing to rate, and S_OK lets PutLockSetting succeed then.
    if (!m_chain) {
        return S_OK;
    }
    if (!m_parentalLock) {
        return E_FAIL;
    }
    DWORD code = 0;
    const HRESULT answer = m_chain->GetRatingCode(&code);
    if (answer == kNotOffered) {
        return S_FALSE;
    }
    if (FAILED(answer)) {
        return answer;
    }
    // Without force, a code equal to the last one posts nothing, yet the permission is still
    // worked out anew, since the lock's settings may have changed.
    if (force || code != m_ratingCode) {
        m_ratingCode = code;
        PostNotice(5);
    }
    HRESULT hr = m_parentalLock->SetRatingCode(code);
    int32_t permission = 1;
    if (SUCCEEDED(hr)) {
        hr = m_parentalLock->CanShow(&permission);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (force || permission != m_permission) {
        m_permission = permission;
        PostNotice(6, static_cast<WPARAM>(permission));
    }
    if (m_basicAudio && (m_previewMode & kSpecialRenderPath) == 0) {
        // The volume is read before it is overwritten: at -600 the graph keeps -600, sets -10000,
        // which is silence, and puts -600 back once permission is 1 again. m_muted keeps a second
        // refusal from saving -10000 as the volume to restore.
        if (permission == 0 && !m_muted) {
            m_basicAudio->get_Volume(&m_restoreVolume);
            m_basicAudio->put_Volume(-10000);
            m_muted = true;
        } else if (permission == 1 && m_muted) {
            m_basicAudio->put_Volume(m_restoreVolume);
            m_muted = false;
        }
    }
    return answer;
}

HRESULT NolmCapsuleGraph::RatingThread::ThreadMain() {
    HANDLE changed = nullptr;
    // The thread only borrows the chain. Without one, or without an event for rating changes, it
    // ends at once and the rating is checked only by direct calls.
    NolmDecoderChain* chain = m_graph->DecoderChain();
    if (chain == nullptr || FAILED(chain->GetRatingEvent(&changed))) {
        return E_FAIL;
    }
    // The stop event comes first because a wait reports the lowest signalled index, so a stop wins
    // over a rating change that arrives at the same moment.
    const HANDLE events[2] = {StopEvent(), changed};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0 + 1) {
            // The stop event, or a wait that failed: either way the thread is done.
            return woke == WAIT_OBJECT_0 ? S_OK : E_FAIL;
        }
        m_graph->CheckRating(false);
    }
}

HRESULT NolmCapsuleGraph::GetCurrentRating(LONG* system, LONG* level, LONG* attribute) {
    if (!m_parentalLock) {
        return E_FAIL;
    }
    if (system == nullptr || level == nullptr || attribute == nullptr) {
        return E_POINTER;
    }
    // The lock writes int32_t values, so they pass through locals before being stored as LONG.
    // They start at zero and are stored even if the call fails.
    int32_t values[3] = {};
    const HRESULT hr = m_parentalLock->GetCurrentRating(&values[0], &values[1], &values[2]);
    *system = values[0];
    *level = values[1];
    *attribute = values[2];
    return hr;
}

HRESULT NolmCapsuleGraph::PutLockSetting(LONG system, LONG level, LONG attribute) {
    if (!m_parentalLock) {
        return E_FAIL;
    }
    const HRESULT hr = m_parentalLock->PutLockSetting(system, level, attribute);
    // A new setting takes effect on the picture now shown, sound included, and not just at the
    // next change of rating.
    return SUCCEEDED(hr) ? CheckRating(false) : hr;
}

HRESULT NolmCapsuleGraph::GetLockSetting(LONG system, LONG level, LONG* attribute) {
    if (!m_parentalLock) {
        return E_FAIL;
    }
    if (attribute == nullptr) {
        return E_POINTER;
    }
    int32_t mask = 0;
    const HRESULT hr = m_parentalLock->GetLockSetting(system, level, &mask);
    *attribute = mask;
    return hr;
}

HRESULT NolmCapsuleGraph::CanShow(LONG* permission) {
    if (!m_parentalLock) {
        return E_FAIL;
    }
    if (permission == nullptr) {
        return E_POINTER;
    }
    // Starts at 1, the same "may be shown" that Open assumes.
    int32_t value = 1;
    const HRESULT hr = m_parentalLock->CanShow(&value);
    *permission = value;
    return hr;
}

// One step moves by the distance the rate covers in 200 ms and then waits out the rest of that
// time. At rate 4.0 a position of 10000 becomes 10800; at -2.0 a position of 300 would become
// -100, so the scan goes to 0, posts notice 3 and answers S_FALSE.
HRESULT NolmCapsuleGraph::ScanStep(double rate, DWORD& growing, HANDLE stop) {
    // GetPosition and Seek take this lock again on the same thread, so it must allow that. It is
    // also held through the wait below, so a seek from another thread may have to wait for the
    // step to end.
    NolmDevices::MyAutoLock guard(&m_positionLock);
    LONGLONG position = 0;
    LONGLONG duration = 0;
    HRESULT hr = GetPosition(&position);
    if (SUCCEEDED(hr)) {
        hr = GetDuration(&duration);
    }
    if (FAILED(hr)) {
        return hr;
    }
    const LONGLONG next = position + static_cast<LONGLONG>(rate * 200);
    if (next < 0) {
        Seek(0);
        PostNotice(3);
        return S_FALSE;
    }
    if (growing != 0) {
        // While recording goes on, the scan keeps 3000 ms away from the end: with 60000 recorded,
        // 57000 is still allowed, but 57400 ends it at 57000 with notice 4. Asking again here lets
        // the next step see that recording has finished.
        if (next <= duration - 3000) {
            IsGrowing(&growing);
        } else if (duration > 3000) {
            Seek(duration - 3000);
            PostNotice(4);
            return S_FALSE;
        }
    } else if (next > duration) {
        // A finished capsule is scanned to its very end. A step landing exactly on the duration is
        // still an ordinary one.
        Seek(duration);
        PostNotice(2);
        return S_FALSE;
    }
    const auto started = std::chrono::steady_clock::now();
    hr = Seek(next);
    if (FAILED(hr)) {
        return hr;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // The time the seek took is part of the step: after 60 ms only 140 are waited, and after 200
    // or more none. Waiting on the stop event lets a scan end without sitting out the rest.
    if (took.count() < 200) {
        WaitForSingleObject(stop, static_cast<DWORD>(200 - took.count()));
    }
    return S_OK;
}

// Runs from the destructor, from a failed Open and on request, so it has to cope with any part
// being absent. The rate, caption choices, pending position and notify window are not reset here.
HRESULT NolmCapsuleGraph::Close() {
    if (m_built) {
        StopScan();
        m_playing = false;
        Halt();
        Teardown();
    }
    // The pins, filters and interfaces held here are given up before the graph they belong to is
    // destroyed.
    m_decoderOutput.Reset();
    m_sourceControl.Reset();
    m_decoderSettings.Reset();
    m_audioDecoder.Reset();
    m_sourceFilter.Reset();
    m_seeking.Reset();
    m_basicAudio.Reset();
    DestroyGraph();
    m_manager = nullptr;
    m_sourceRect.reset();
    m_destinationRect.reset();
    m_parentalLock.reset();
    m_audioDevice.Reset();
    return S_OK;
}

HRESULT NolmCapsuleGraph::SetNotifyWindow(OAHWND window) {
    if (MediaEvent() == nullptr) {
        return E_FAIL;
    }
    // The graph's own events reach the window with lParam 1. PostNotice uses the same message with
    // 2 and above, so lParam tells the two kinds apart.
    const HRESULT hr = MediaEvent()->SetNotifyWindow(window, kCapsuleGraphMessage, 1);
    if (SUCCEEDED(hr)) {
        // Kept only once the graph has accepted the window, so the notices and the graph's events
        // go to the same place.
        m_notifyWindow = window;
    }
    return hr;
}

// Event parameters can own strings or references, so each event received has to be given back
// through FreeEventParams.
HRESULT NolmCapsuleGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) {
    return MediaEvent() != nullptr ? MediaEvent()->GetEvent(code, param1, param2, timeoutMs) : E_FAIL;
}

HRESULT NolmCapsuleGraph::FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) {
    return MediaEvent() != nullptr ? MediaEvent()->FreeEventParams(code, param1, param2) : E_FAIL;
}

// A handle that is no window also clears the owner set before. The owner is read when Build
// creates the render path, so a change after that waits for the next Build.
HRESULT NolmCapsuleGraph::PutOwner(HWND window) {
    if (IsWindow(window)) {
        m_owner = window;
        return S_OK;
    }
    m_owner = nullptr;
    return E_FAIL;
}

// A built path is asked first, and if it refuses, the stored rectangles stay as they were.
// Otherwise copies are kept, not the caller's pointers, and null clears the stored one. Before
// Build the call only stores.
HRESULT NolmCapsuleGraph::PutVideoPosition(const RECT* source, const RECT* destination) {
    if (m_built && m_renderPath) {
        const HRESULT hr = m_renderPath->SetVideoPosition(source, destination);
        if (FAILED(hr)) {
            return hr;
        }
    }
    m_sourceRect = source != nullptr ? std::optional<RECT>(*source) : std::nullopt;
    m_destinationRect = destination != nullptr ? std::optional<RECT>(*destination) : std::nullopt;
    return S_OK;
}

HRESULT NolmCapsuleGraph::GetCustomInterface(REFIID iid, void** object) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.GetCustomInterface(iid, object); });
}

// The answer is the path's own and not m_previewMode, which holds the mode as it was put.
HRESULT NolmCapsuleGraph::GetPreviewMode(DWORD* mode) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.GetPreviewMode(mode); });
}

HRESULT NolmCapsuleGraph::GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) {
    return OnRenderPath(
        [&](NolmRenderPath& path) { return path.GetNativeVideoSize(width, height, aspectWidth, aspectHeight); });
}

HRESULT NolmCapsuleGraph::RePaint(HWND window, LONG_PTR dc) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.RePaint(window, dc); });
}

HRESULT NolmCapsuleGraph::GetColorKey(DWORD* key) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.GetColorKey(key); });
}

HRESULT NolmCapsuleGraph::PutColorKey(DWORD key) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.PutColorKey(key); });
}

HRESULT NolmCapsuleGraph::DisplayModeChanged(HWND window) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.DisplayModeChanged(window); });
}

HRESULT NolmCapsuleGraph::GetCurrentImage(LONG* size, BYTE** image) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.GetCurrentImage(size, image); });
}

HRESULT NolmCapsuleGraph::GetZoomMode(DWORD* mode) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.GetZoomMode(mode); });
}

HRESULT NolmCapsuleGraph::PutRendererParameter(LONG value1, LONG value2) {
    // The mode is tested before the path, so the other modes answer kNotOffered whether or not a
    // path exists.
    if ((m_previewMode & kHydrelPath) == 0) {
        return kNotOffered;
    }
    return OnRenderPath([&](NolmRenderPath& path) { return path.PutRendererParameter(value1, value2); });
}

HRESULT NolmCapsuleGraph::PutZoomMode(DWORD mode) {
    return OnRenderPath([&](NolmRenderPath& path) { return path.PutZoomMode(mode); });
}

// Before Build the position is only remembered, and the last one put wins. Afterwards milliseconds
// become media time: 1500 turns into 15'000'000 units.
HRESULT NolmCapsuleGraph::Seek(LONGLONG ms) {
    if (!m_built) {
        m_pendingPosition = ms;
        return S_OK;
    }
    if (!m_seeking) {
        return E_FAIL;
    }
    NolmDevices::MyAutoLock guard(&m_positionLock);
    if (m_chain) {
        m_chain->ResetCaptionMixer();
    }
    LONGLONG position = ms * 10'000;
    // The switch is needed only when playing with setting 2. At 1, as in a pause or a scan, the
    // seek goes ahead without the wait.
    const bool restore = (m_previewMode & kOverlayPaths) != 0 && m_deinterlaceSetting == 2 && m_chain;
    if (restore) {
        // The overlay renderers take the seek's picture undeinterlaced.
        m_deinterlaceSetting = 1;
        m_chain->SetDeinterlace(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(140));
    }
    const HRESULT hr =
        m_seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    // Runs before the result is returned, so a failed seek does not leave the chain on setting 1.
    if (restore) {
        m_deinterlaceSetting = 2;
        m_chain->SetDeinterlace(2);
    }
    return hr;
}

HRESULT NolmCapsuleGraph::GetPosition(LONGLONG* ms) {
    if (!m_seeking) {
        return E_FAIL;
    }
    if (ms == nullptr) {
        return E_POINTER;
    }
    NolmDevices::MyAutoLock guard(&m_positionLock);
    // A position put before Build is reported back as if it had been reached. A pending 0 means
    // none, and the graph is asked.
    if (!m_built && m_pendingPosition != 0) {
        *ms = m_pendingPosition;
        return S_OK;
    }
    LONGLONG position = 0;
    const HRESULT hr = m_seeking->GetCurrentPosition(&position);
    if (FAILED(hr)) {
        return hr;
    }
    // The position is held to the duration: 600'200'000 units in a capsule of 600'000'000 are
    // reported as 60000 ms.
    LONGLONG duration = 0;
    if (SUCCEEDED(m_seeking->GetDuration(&duration))) {
        *ms = std::min(position, duration) / 10'000;
    }
    return S_OK;
}

HRESULT NolmCapsuleGraph::GetDuration(LONGLONG* ms) {
    if (!m_seeking) {
        return E_FAIL;
    }
    if (ms == nullptr) {
        return E_POINTER;
    }
    // The division drops parts of a millisecond, so 15'009'999 units give 1500.
    LONGLONG duration = 0;
    const HRESULT hr = m_seeking->GetDuration(&duration);
    if (SUCCEEDED(hr)) {
        *ms = duration / 10'000;
    }
    return hr;
}

HRESULT NolmCapsuleGraph::SetRate(double rate) {
    // Zero is refused, but it also puts the kept rate back to 1.0 for the next Play.
    if (rate == 0.0) {
        m_rate = 1.0;
        return E_INVALIDARG;
    }
    const double old = m_rate;
    m_rate = rate;
    // Play chooses between running and scanning, so a change of rate while playing goes through
    // it. If it fails, the old rate is kept; when nothing is playing, the new one waits for the
    // next Play.
    if (m_playing) {
        const HRESULT hr = Play();
        if (FAILED(hr)) {
            m_rate = old;
            return hr;
        }
    }
    return S_OK;
}

HRESULT NolmCapsuleGraph::GetRate(double* rate) {
    if (rate == nullptr) {
        return E_POINTER;
    }
    *rate = m_rate;
    return S_OK;
}

HRESULT NolmCapsuleGraph::PutVolume(LONG volume) {
    if ((m_previewMode & kSpecialRenderPath) != 0) {
        return kNotOffered;
    }
    if (!m_basicAudio) {
        return E_FAIL;
    }
    NolmDevices::MyAutoLock guard(&m_ratingLock);
    // While the rating silences the sound, the new volume is only stored. CheckRating sets it when
    // showing is allowed again, so a volume change cannot undo the silence.
    if (m_muted) {
        m_restoreVolume = volume;
        return S_OK;
    }
    return NotImplToNotOffered(m_basicAudio->put_Volume(volume));
}

HRESULT NolmCapsuleGraph::GetVolume(LONG* volume) {
    if ((m_previewMode & kSpecialRenderPath) != 0) {
        return kNotOffered;
    }
    if (!m_basicAudio) {
        return E_FAIL;
    }
    NolmDevices::MyAutoLock guard(&m_ratingLock);
    // Reports the volume the user chose and not the -10000 in force during the silence.
    if (m_muted) {
        if (volume == nullptr) {
            return E_POINTER;
        }
        *volume = m_restoreVolume;
        return S_OK;
    }
    return NotImplToNotOffered(m_basicAudio->get_Volume(volume));
}

HRESULT NolmCapsuleGraph::PutBalance(LONG balance) {
    if ((m_previewMode & kSpecialRenderPath) != 0) {
        return kNotOffered;
    }
    // Balance needs no rating lock, because CheckRating changes the volume alone.
    return m_basicAudio ? NotImplToNotOffered(m_basicAudio->put_Balance(balance)) : E_FAIL;
}

HRESULT NolmCapsuleGraph::GetBalance(LONG* balance) {
    if ((m_previewMode & kSpecialRenderPath) != 0) {
        return kNotOffered;
    }
    return m_basicAudio ? NotImplToNotOffered(m_basicAudio->get_Balance(balance)) : E_FAIL;
}

HRESULT NolmCapsuleGraph::GetAudioMix(LONG* mix) {
    if (mix == nullptr) {
        return E_POINTER;
    }
    if (!m_decoderSettings) {
        return E_FAIL;
    }
    DWORD value = 0;
    const HRESULT hr = m_decoderSettings->GetMix(&value);
    if (FAILED(hr)) {
        return hr;
    }
    // Callers count stereo as 3, the decoder has its own constant for it; left and right keep the
    // decoder's numbers. A mix outside these three is answered with E_FAIL.
    switch (value) {
    case KMAD_MIX_STEREO:
        *mix = 3;
        return S_OK;
    case KMAD_MIX_LEFT:
    case KMAD_MIX_RIGHT:
        *mix = static_cast<LONG>(value);
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT NolmCapsuleGraph::PutAudioMix(LONG mix) {
    if (!m_decoderSettings) {
        return E_FAIL;
    }
    DWORD value = 0;
    switch (mix) {
    case 1:
    case 2:
        value = static_cast<DWORD>(mix);
        break;
    case 3:
        value = KMAD_MIX_STEREO;
        break;
    // Refused before the decoder is asked, so the mix in force stays.
    default:
        return E_INVALIDARG;
    }
    return m_decoderSettings->SetMix(value);
}

HRESULT NolmCapsuleGraph::PutDestinationAudioDevice(REFIID, IUnknown* device) {
    // The old device goes first, so null, or a device without INolmMedia, leaves none, and the
    // next Build takes the DirectSound renderer. A renderer already in the graph is not replaced.
    m_audioDevice.Reset();
    return device != nullptr ? device->QueryInterface(IID_INolmMedia, m_audioDevice.Out()) : S_OK;
}

HRESULT NolmCapsuleGraph::IsGrowing(DWORD* growing) {
    return m_sourceControl ? m_sourceControl->GetGrowing(growing) : E_FAIL;
}

// Finds the first pin of the given direction, by name when one is given. The caller's pointer must
// be null on entry, which keeps a reference it already holds from being overwritten, and on
// success the caller owns a new one.
HRESULT NolmCapsuleGraph::FindPin(IBaseFilter* filter, PIN_DIRECTION direction, const char16_t* name, IPin** pin) {
    if (filter == nullptr || pin == nullptr || GraphBuilder() == nullptr || *pin != nullptr) {
        return E_FAIL;
    }
    std::vector<NolmRef<IPin>> pins;
    PinsOf(filter, pins);
    for (const NolmRef<IPin>& candidate : pins) {
        PIN_DIRECTION own{};
        PIN_INFO info{};
        // QueryPinInfo comes last in this test because it hands out a reference to the filter; a
        // pin of the wrong direction is skipped before there is anything to release.
        if (FAILED(candidate->QueryDirection(&own)) || own != direction || FAILED(candidate->QueryPinInfo(&info))) {
            continue;
        }
        if (info.pFilter != nullptr) {
            info.pFilter->Release();
        }
        if (name == nullptr || std::u16string_view(info.achName) == name) {
            *pin = candidate.Get();
            (*pin)->AddRef();
            return S_OK;
        }
    }
    return E_FAIL;
}

// Tries the filter's free input pins in order until one accepts. An output that is not free counts
// as done, a filter without a free input gives E_FAIL, and otherwise the last refusal is returned.
HRESULT NolmCapsuleGraph::ConnectPin(IPin* output, IBaseFilter* filter) {
    if (output == nullptr || filter == nullptr || GraphBuilder() == nullptr) {
        return E_FAIL;
    }
    if (!IsFreePin(output, PINDIR_OUTPUT)) {
        return S_OK;
    }
    std::vector<NolmRef<IPin>> inputs;
    PinsOf(filter, inputs);
    HRESULT hr = E_FAIL;
    for (const NolmRef<IPin>& input : inputs) {
        if (IsFreePin(input.Get(), PINDIR_INPUT)) {
            // A direct connection puts no other filter in between, and the null media type leaves
            // the format for the two pins to agree on.
            hr = GraphBuilder()->ConnectDirect(output, input.Get(), nullptr);
            if (SUCCEEDED(hr)) {
                return hr;
            }
        }
    }
    return hr;
}

// The stored choice is written first, so there is an answer before any chain exists; a chain is
// then asked for its own.
HRESULT NolmCapsuleGraph::GetCaptionService(DWORD* service) {
    if (service == nullptr) {
        return E_POINTER;
    }
    *service = m_captionService;
    return m_chain ? m_chain->GetCaptionService(service) : S_OK;
}

HRESULT NolmCapsuleGraph::PutCaptionService(DWORD service) {
    // Kept even when a chain takes it at once, because Teardown destroys the chain and
    // MakeDecoderChain gives the choice to the next one.
    m_captionService = service;
    return m_chain ? m_chain->SetCaptionService(service) : S_OK;
}

HRESULT NolmCapsuleGraph::GetCaptionVisible(DWORD* visible) {
    if (visible == nullptr) {
        return E_POINTER;
    }
    *visible = m_captionVisible;
    return m_chain ? m_chain->GetCaptionVisible(visible) : S_OK;
}

HRESULT NolmCapsuleGraph::PutCaptionVisible(DWORD visible) {
    // Stored for the next chain in the same way, so visibility can be put before Build.
    m_captionVisible = visible;
    return m_chain ? m_chain->SetCaptionVisible(visible) : S_OK;
}

} // namespace Velmora::NolmVideoCapsule
