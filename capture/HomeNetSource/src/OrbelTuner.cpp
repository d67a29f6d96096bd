// Tuners and their stream settings.
#include "OrbelTuner.h"

#include "OrbelClientManager.h"

#include "kovouppc/VwcLocalPlayback.h"
#include "LineInGraphKeeper/ILLineInGraphKeeper.h"

#include "NetDevHub/CVcContentBaseObject.h"

#include "CoreKit/Exceptions.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Velmora {
namespace {

// Turns one external input of the device library into channels and stream settings, and drives
// downloads from it. The constructor takes in what the library tells; later calls choose a channel
// by index and, in SelectSetting, a bit rate with its resource index. StartDownload builds a
// preview graph when a window is set and passes the tuner to the connection. OpenStream then works
// with the selected channel and resource, and CloseStream undoes it. After construction, calls
// that reach the library's object first ask LibraryOpen, because that object goes with the
// library.
constexpr int32_t kCodecMpeg2 = 0;
constexpr int32_t kFrameRateNtsc = 0; // 29.97 frames per second
constexpr int32_t kFrameRatePal = 1;  // 25
// The bit rate a probe download reads at.
constexpr uint32_t kProbeBitRate = 9000000;

// Reads property `name` at `index`; true only when the library answered 0.
bool ReadValue(CVcExternalInputObject& input, const char16_t* name, int32_t index, std::u16string& text) {
    VcWString value;
    if (input.GetPropertyByNameAndIndex(name, index, value) != VC_OK) {
        return false;
    }
    // Written only after a VC_OK answer: on false the caller's text may still hold an earlier
    // property's value.
    text = value.text();
    return true;
}

// "WIDTHxHEIGHT" with both numbers present.
bool ReadSize(const std::u16string& text, uint32_t& width, uint32_t& height) {
    // Both number calls move this one position, so "720x480" gives 720, stops at the x and goes on
    // with 480. Blanks may stand before a number but not before the x, so "720 x480" fails; text
    // after the height is ignored.
    size_t at = 0;
    const auto number = [&](uint32_t& value) {
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
            ++at;
        }
        uint64_t read = 0;
        const size_t start = at;
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
            read = read * 10 + static_cast<uint64_t>(text[at] - u'0');
            // Checked after each digit, so the 64-bit value stays far from wrapping.
            if (read > std::numeric_limits<uint32_t>::max()) {
                return false;
            }
        }
        value = static_cast<uint32_t>(read);
        // No digit at all is a failure, so "x480" is refused rather than read as width 0.
        return at > start;
    };
    uint32_t w = 0;
    uint32_t h = 0;
    if (!number(w) || at >= text.size() || text[at] != u'x') {
        return false;
    }
    ++at;
    if (!number(h)) {
        return false;
    }
    // Written only when both numbers were read; a failed call leaves the caller's size as it was.
    width = w;
    height = h;
    return true;
}

} // namespace

uint64_t BitRateFromBytesText(const std::u16string& text) {
    size_t at = 0;
    while (at < text.size() &&
           (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\n' || text[at] == u'\r')) {
        ++at;
    }
    if (at < text.size() && text[at] == u'+') {
        ++at;
    }
    constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
    uint64_t bytes = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        const auto digit = static_cast<uint64_t>(text[at] - u'0');
        // Tests before multiplying whether bytes * 10 + digit would pass 2^64 - 1, since a wrapped
        // product could not be told from a small number.
        if (bytes > (kLargest - digit) / 10) {
            return kLargest;
        }
        bytes = bytes * 10 + digit;
    }
    // The factor eight needs its own limit: "750000" gives 6000000, while a count above 2^61 - 1
    // gives the largest value, which HasUsableBitRate refuses.
    return bytes > kLargest / 8 ? kLargest : bytes * 8;
}

OrbelTuner::AvailableSetting::AvailableSetting(CVcExternalInputObject& input, int32_t index) : index_(index) {
    try {
        std::u16string text;
        if (ReadValue(input, u"res@bitrate", index, text)) {
            bitRate_ = BitRateFromBytesText(text);
        }
        if (ReadValue(input, u"res@av:codec", index, text) && text == u"MPEG2V") {
            codec_ = kCodecMpeg2;
        }
        // Other texts leave -1, which SelectSetting accepts for either system and StartDownload
        // treats like NTSC.
        if (ReadValue(input, u"res@av:videoFrameRate", index, text)) {
            if (text == u"29.97") {
                frameRate_ = kFrameRateNtsc;
            } else if (text == u"25") {
                frameRate_ = kFrameRatePal;
            }
        }
        if (ReadValue(input, u"res@resolution", index, text)) {
            ReadSize(text, resolution_.width, resolution_.height);
        }
    } catch (...) {
        // What was read stays.
    }
}

int32_t OrbelTuner::AvailableSetting::GetIndex() {
    return index_;
}

int32_t OrbelTuner::AvailableSetting::GetCodec() {
    return codec_;
}

int32_t OrbelTuner::AvailableSetting::GetFrameRate() {
    return frameRate_;
}

uint32_t OrbelTuner::AvailableSetting::GetBitRate() {
    // A rate beyond 32 bits is reported as 0 instead of being cut: 600000000 bytes per second make
    // 4800000000 bits, above 4294967295.
    return HasUsableBitRate() ? static_cast<uint32_t>(bitRate_) : 0;
}

ILResolution* OrbelTuner::AvailableSetting::GetResolution() {
    return &resolution_;
}

bool OrbelTuner::AvailableSetting::HasUsableBitRate() const {
    return bitRate_ != 0 && bitRate_ <= std::numeric_limits<uint32_t>::max();
}

OrbelTuner::OrbelTuner(OrbelClientManager* manager, CVcExternalInputObject* input, bool externalInput,
                       bool topLevel)
    : OrbelContainer(manager, nullptr, topLevel), input_(input),
      libraryOpen_(manager != nullptr ? manager->LibraryOpenFlag() : nullptr), externalInput_(externalInput) {
    // Without an input both lists stay empty and LibraryOpen stays false, which keeps later calls
    // off the null pointer.
    if (input_ == nullptr) {
        return;
    }
    try {
        int32_t inputs = 0;
        if (input_->GetInputCount(inputs) == VC_OK) {
            for (int32_t i = 0; i < inputs; ++i) {
                int32_t handle = 0;
                if (input_->GetInput(i, handle) != VC_OK) {
                    continue;
                }
                VcWString name;
                channelNames_.AddString(input_->GetInputName(handle, name) == VC_OK ? name.c_str() : u"");
            }
        }
        int32_t resources = 0;
        if (input_->GetPropertyCount(u"res@bitrate", resources) == VC_OK) {
            for (int32_t j = 0; j < resources; ++j) {
                // Appended in order, so a setting's resource index equals its position in
                // settings_; StartDownload relies on this when it looks up selectedResource_.
                settings_.push_back(std::make_unique<AvailableSetting>(*input_, j));
            }
        }
    } catch (...) {
        // A library that throws ends the reading; what was read stays.
    }
}

OrbelTuner::~OrbelTuner() {
    DropPreviewGraph();
    if (LibraryOpen()) {
        try {
            input_->Reset();
        } catch (...) {
        }
    }
}

uint32_t OrbelTuner::GetChildCount() {
    return 0;
}

ILOrbelObject* OrbelTuner::GetChild(uint32_t) {
    throw NoSuchElementException("OrbelObject::GetChild");
}

bool OrbelTuner::IsTopLevel() {
    return true;
}

bool OrbelTuner::HasContentType24() {
    return false;
}

bool OrbelTuner::IsExternalInput() {
    return externalInput_;
}

uint32_t OrbelTuner::GetChannelCount() {
    return channelNames_.GetCount();
}

const LString& OrbelTuner::GetChannelName(uint32_t index) {
    return channelNames_.GetString(index);
}

bool OrbelTuner::SelectChannel(uint32_t index) {
    // The sign is tested before the cast: -1, no channel yet, would become 4294967295 and match
    // that index.
    if (selectedChannel_ >= 0 && static_cast<uint32_t>(selectedChannel_) == index) {
        return true;
    }
    if (index >= GetChannelCount()) {
        return false;
    }
    selectedChannel_ = static_cast<int32_t>(index);
    return true;
}

void OrbelTuner::SetPreviewWindow(HWND window) {
    previewWindow_ = window;
    // Taking the window away ends a preview at once; a new window takes effect with the next
    // StartDownload.
    if (window == nullptr) {
        DropPreviewGraph();
    }
}

void OrbelTuner::DropPreviewGraph() {
    // The exchange gives the pointer to one caller only, so two threads dropping the preview
    // together cannot release the graph twice.
    if (ILLineInGraphKeeper* graph = graph_.exchange(nullptr)) {
        graph->Close();
        graph->Stop();
        graph->Release();
    }
}

int32_t OrbelTuner::StartProbeDownload() {
    // The caller's chosen rate is set aside while the probe starts and put back after
    // StartDownload returns, whatever its status.
    const uint32_t chosen = selectedBitRate_;
    selectedBitRate_ = kProbeBitRate;
    const int32_t status = StartDownload(0);
    selectedBitRate_ = chosen;
    return status;
}

int32_t OrbelTuner::CancelDownload() {
    // libraryOpen_ is null for a tuner built without a manager, so this check also covers that
    // case.
    return LibraryOpen() ? GetManager()->Connection().CancelDownload() : -1;
}

int32_t OrbelTuner::StartDownload(uint32_t seconds) {
    if (!LibraryOpen()) {
        return -1;
    }
    if (previewWindow_ != nullptr) {
        // The download running now may still feed its graph: it ends before the graph goes.
        GetManager()->Connection().EndDownload();
        DropPreviewGraph();
        ILLineInGraphKeeper* graph = CreateLineInGraphKeeper();
        if (graph == nullptr) {
            return -1;
        }
        graph->SetVideoWindow(previewWindow_);
        ILOrbelTunerSetting* setting = nullptr;
        try {
            // selectedResource_ is 0 until another is chosen, so a tuner without settings throws
            // here. The graph is not in graph_ yet, where DropPreviewGraph would find it, hence
            // its own Release before the rethrow.
            setting = GetAvailableSetting(static_cast<uint32_t>(selectedResource_));
        } catch (...) {
            graph->Release();
            throw;
        }
        LineInPictureFormat format;
        format.width = setting->GetResolution()->GetWidth();
        format.height = setting->GetResolution()->GetHeight();
        format.aspectHorizontal = 4; // the normal aspect ratio
        format.aspectVertical = 3;
        format.interlace = true;
        format.videoSystem = setting->GetFrameRate() == kFrameRatePal ? 2 : 1;
        format.mpeg2 = setting->GetCodec() == kCodecMpeg2;
        graph->Open(format);
        // Stored after Open, so GetPreviewGraph hands out an opened graph, and before the
        // connection starts the download that may ask for it.
        graph_.store(graph);
    }
    // Multiplied in 64 bits and then capped: 5000000 seconds make 5000000000 ms, which becomes
    // 4294967295 instead of wrapping to a short time.
    const uint64_t durationMs = std::min<uint64_t>(uint64_t{seconds} * 1000, UINT32_MAX);
    return GetManager()->Connection().StartDownload(this, static_cast<uint32_t>(durationMs));
}

int32_t OrbelTuner::StopDownload() {
    return CancelDownload();
}

bool OrbelTuner::OpenStream(VwcLocalPlayback& playback) {
    if (!LibraryOpen()) {
        return false;
    }
    try {
        int32_t handle = 0;
        uint32_t connection = 0;
        VcWString session;
        VcWString address;
        // The chain stops at the first step that fails, so no later step runs on a stream half set
        // up. An empty address counts as success and leaves the URL unset.
        const bool opened =
            input_->GetInput(selectedChannel_, handle) == VC_OK && input_->Reset() == VC_OK &&
            input_->SelectResource(selectedResource_) == VC_OK && input_->Prepare() == VC_OK &&
            input_->SetInput(handle) == VC_OK && input_->GetSessionId(session) == VC_OK &&
            playback.CancelSENASessionID() == VWC_OK &&
            playback.SetSENASessionID(session.c_str()) == VWC_OK &&
            input_->GetConnectionId(connection) == VC_OK && playback.CancelConnectionID() == VWC_OK &&
            playback.SetConnectionID(connection) == VWC_OK &&
            input_->GetPropertyByNameAndIndex(u"res", selectedResource_, address) == VC_OK &&
            (address.text().empty() || playback.SetURL(address.c_str()) == VWC_OK);
        if (opened) {
            return true;
        }
    } catch (...) {
    }
    // Reached after a refused step and after an exception alike; it also drops the preview graph
    // that StartDownload built.
    CloseStream(playback);
    return false;
}

void OrbelTuner::CloseStream(VwcLocalPlayback& playback) {
    playback.CancelConnectionID();
    playback.CancelSENASessionID();
    if (LibraryOpen()) {
        try {
            input_->Reset();
        } catch (...) {
        }
    }
    DropPreviewGraph();
}

void OrbelTuner::SetDownloadedFile(const LFile& file) {
    file_ = file;
}

LFile* OrbelTuner::GetFile() {
    // Points at the member itself, so what the caller sees changes with the next SetDownloadedFile
    // or ReleaseFile.
    return &file_;
}

void OrbelTuner::ReleaseFile() {
    file_.SetNull();
}

bool OrbelTuner::SelectSetting(uint32_t maximumBitRate, bool ntsc) {
    // A search without a match forgets the earlier choice; 0 also serves as the rate the first
    // match must beat.
    selectedBitRate_ = 0;
    selectedResource_ = 0;
    const int32_t otherSystem = ntsc ? kFrameRatePal : kFrameRateNtsc;
    for (const auto& setting : settings_) {
        if (setting->GetCodec() != kCodecMpeg2 || setting->GetFrameRate() == otherSystem ||
            !setting->HasUsableBitRate()) {
            continue;
        }
        const uint32_t bitRate = setting->GetBitRate();
        // Keeps the highest rate within the maximum: of 4000000, 8000000 and 12000000 with a
        // maximum of 9000000, it takes 8000000. On equal rates the first stays.
        if (bitRate <= maximumBitRate && bitRate > selectedBitRate_) {
            selectedBitRate_ = bitRate;
            selectedResource_ = setting->GetIndex();
        }
    }
    return selectedBitRate_ != 0;
}

uint32_t OrbelTuner::GetSelectedBitRate() {
    return selectedBitRate_;
}

uint32_t OrbelTuner::GetAvailableSettingCount() {
    return static_cast<uint32_t>(settings_.size());
}

ILOrbelTunerSetting* OrbelTuner::GetAvailableSetting(uint32_t index) {
    if (index >= settings_.size()) {
        throw ArrayIndexOutOfBoundsException("OrbelTuner::GetAvailableSetting");
    }
    return settings_[index].get();
}

} // namespace Velmora
