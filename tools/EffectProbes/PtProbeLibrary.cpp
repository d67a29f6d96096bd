// A pt effect library for the tests: two effects, "PRBW" (a wipe from the left, 1200 ms) and "PRBF" (a
// cross-fade, 800 ms), that draw from their work pictures and append each call they get ("<id> <call>
// [values]") as a line to the file VELMORA_PT_PROBE_LOG names, so a test can follow what a host did.
#include "ptCommon/PictureRoutines.h"
#include "ptCommon/PtEffectLibrary.h"

#include "TBaseU/TImage.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>

namespace {

using namespace Velmora;

// The lowest byte comes first: 0x57425250 holds 0x50, 0x52, 0x42, 0x57 from the bottom up and
// gives "PRBW".
std::string Letters(uint32_t id) {
    return std::string{static_cast<char>(id & 0xFF), static_cast<char>(id >> 8 & 0xFF),
                       static_cast<char>(id >> 16 & 0xFF), static_cast<char>(id >> 24 & 0xFF)};
}

class ProbeEffect : public TransitionBase {
public:
    ProbeEffect(uint32_t id, int duration, bool wipe) : TransitionBase(duration), m_id(id), m_wipe(wipe) {}
    ~ProbeEffect() override { Log("Delete"); }

    uint32_t GetId() override { return m_id; }
    // Both work pictures are made anew at the host's size. One that can't be created stays null,
    // which SetTo and SetFrom test for.
    int Prepare(int width, int height, IParameter*) override {
        Log("Prepare " + std::to_string(width) + " " + std::to_string(height));
        m_incoming = Make(width, height);
        m_outgoing = Make(width, height);
        return 0;
    }
    void ReleaseImages() override {
        m_incoming.reset();
        m_outgoing.reset();
    }
    void SetTo(TImage* incoming, IParameter* param) override {
        Log("SetTo");
        if (m_incoming != nullptr) {
            FitPictureIntoFrame(m_incoming.get(), incoming, param);
        } else {
            // With no work picture to fit it into, the incoming picture is deleted here, so the
            // caller must not use it after the call. SetFrom, in contrast, never deletes its
            // picture.
            delete incoming;
        }
        // Render takes its progress from this time keeper, which is reset only once the incoming
        // picture is in place.
        GetTimeKeeper()->Reset();
    }
    int Render(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) override {
        // This precedes the checks, so the rectangle is reported even by a call that draws nothing
        // and returns 0.
        ReportWorkingRect(m_incoming.get(), clip, updates);
        const float progress = GetTimeKeeper()->GetProgress();
        Log("Render " + std::to_string(std::lround(progress * 1000.0f)));
        // Written as a negation, the range test also rejects NaN. Progress 1 draws nothing here,
        // as the finished picture is RenderLast's work. The sizes must match because the loops use
        // the same row and byte index in all three pictures.
        if (!(progress >= 0.0f && progress < 1.0f) || m_incoming == nullptr || target == nullptr ||
            target->GetWidth() != m_incoming->GetWidth() || target->GetHeight() != m_incoming->GetHeight()) {
            return 0;
        }
        const int width = target->GetWidth();
        // At progress 0.25 and width 640 the wipe's edge is at column 160 and the fade's weight is
        // 64 of 256.
        const int edge = static_cast<int>(static_cast<float>(width) * progress);
        const int weight = static_cast<int>(progress * 256.0f);
        for (int y = 0; y < target->GetHeight(); ++y) {
            const uint8_t* a = m_incoming->GetLine(y);
            const uint8_t* b = m_outgoing->GetLine(y);
            uint8_t* d = target->GetLine(y);
            // The loop runs over bytes, four to a pixel, so x / 4 is the pixel's column.
            for (int x = 0; x < width * 4; ++x) {
                if (m_wipe) {
                    d[x] = x / 4 < edge ? a[x] : b[x];
                } else {
                    // For b = 200, a = 100 and weight 64 this gives 200 + (-6400 >> 8) = 175. The
                    // weight stays below 256, so the result lies between the two bytes.
                    d[x] = static_cast<uint8_t>(b[x] + (((a[x] - b[x]) * weight) >> 8));
                }
            }
        }
        return 1;
    }
    int RenderLast(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) override {
        const RECT rect = ReportWorkingRect(m_incoming.get(), clip, updates);
        Log("RenderLast");
        CopyImageRect(target, m_incoming.get(), rect);
        return 0;
    }
    void SetFrom(TImage* outgoing, IParameter*) override {
        Log("SetFrom");
        if (m_outgoing != nullptr) {
            CopyOverlap(m_outgoing.get(), outgoing);
        }
    }

private:
    // The depth of 32 bits is what Render's four bytes per pixel rely on.
    static std::unique_ptr<TImage> Make(int width, int height) {
        auto picture = std::make_unique<TImage>();
        return picture->Create(width, height, 32) ? std::move(picture) : nullptr;
    }
    // The file is opened for appending and closed again for each line, so a line is written out by
    // the time the call goes on.
    void Log(const std::string& call) const {
        if (const char* log = std::getenv("VELMORA_PT_PROBE_LOG"); log != nullptr && *log != 0) {
            std::ofstream(log, std::ios::app) << Letters(m_id) << " " << call << "\n";
        }
    }

    uint32_t m_id;
    bool m_wipe;
    std::unique_ptr<TImage> m_incoming;
    std::unique_ptr<TImage> m_outgoing;
};

// On lack of memory this returns null, so no exception crosses the library's boundary.
TransitionBase* MakeWipe() {
    return new (std::nothrow) ProbeEffect(0x57425250, 1200, true); // "PRBW"
}
TransitionBase* MakeFade() {
    return new (std::nothrow) ProbeEffect(0x46425250, 800, false); // "PRBF"
}

const PtEffectRow g_effects[] = {{7101, &MakeWipe}, {7102, &MakeFade}};

} // namespace

PT_EFFECT_LIBRARY(g_effects)
