// The contract between a pt effect library and its hosts: the effect base class, the host's parameter
// object and the list of rectangles an effect reports. Inline, because hosts compile the non-virtual
// operations into their own code and apply them to objects a library made: the virtual operations,
// the members and their order are the contract.
#pragma once

#include "ptCommon/TimeKeeper.h"

#include "os/Win32Records.h"

#include <cstdint>
#include <vector>

class TImage;

namespace Velmora {

// The rectangles the caller is to take over from the target; the caller owns the list. Host and
// library share the one standard allocator, so either side may grow or free it.
using UpdateRectList = std::vector<RECT>;

// The host's parameter object: 15 operations in this order. The effects call GetBackgroundBrush and
// GetBorderWidth; the particle effects also read the horizontal scale.
class IParameter {
public:
    virtual void Reserved1(int32_t value) = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3(int32_t value) = 0;
    virtual void Reserved4(int32_t value) = 0;
    // Horizontal and vertical scale, 16.16.
    virtual void SetScale(int32_t horizontal, int32_t vertical) = 0;
    virtual const void* Reserved6() = 0;
    virtual const void* Reserved7() = 0;
    virtual int32_t Reserved8() = 0;
    // The brush that fills the work picture around a fitted incoming picture; 0 means black.
    virtual uintptr_t GetBackgroundBrush() = 0;
    virtual int32_t Reserved10() = 0;
    virtual int32_t Reserved11() = 0;
    // Width in pixels of the drop shadow right of and below a fitted incoming picture; 0 or less: none.
    virtual int32_t GetBorderWidth() = 0;
    virtual int32_t Reserved13() = 0;
    // 16.16 scales.
    virtual int32_t GetHorizontalScale() = 0;
    virtual int32_t GetVerticalScale() = 0;

protected:
    ~IParameter() = default;
};

// The host's default parameter: no brush (black), no border, scales of 1.0. A local object of its user.
class DummyParameter final : public IParameter {
public:
    void Reserved1(int32_t) override {}
    void Reserved2() override {}
    void Reserved3(int32_t) override {}
    void Reserved4(int32_t) override {}
    void SetScale(int32_t horizontal, int32_t vertical) override {
        m_horizontal = horizontal;
        m_vertical = vertical;
    }
    const void* Reserved6() override { return kZeros; }
    const void* Reserved7() override { return kZeros; }
    int32_t Reserved8() override { return 0; }
    uintptr_t GetBackgroundBrush() override { return 0; }
    int32_t Reserved10() override { return 0; }
    int32_t Reserved11() override { return 0; }
    int32_t GetBorderWidth() override { return 0; }
    int32_t Reserved13() override { return 0; }
    int32_t GetHorizontalScale() override { return m_horizontal; }
    int32_t GetVerticalScale() override { return m_vertical; }

private:
    static constexpr uint8_t kZeros[8] = {};
    int32_t m_horizontal = 65536;
    int32_t m_vertical = 65536;
};

// The base of every effect: virtual table, clock, duration, then the derived members. An effect is
// used by one thread at a time. The host's calling order for one transition: Prepare, a frame clock
// (UseNoTimeKeeper(1000, 2997)), then per frame SetFrom, SetTo, Seek on the clock and Render;
// RenderLast for the final state; ReleaseImages; delete.
class TransitionBase {
public:
    explicit TransitionBase(int duration) : m_clock(new TimeKeeper(static_cast<uint32_t>(duration))),
                                            m_duration(duration) {}
    TransitionBase(const TransitionBase&) = delete;
    TransitionBase& operator=(const TransitionBase&) = delete;

    // The effect's id: four ASCII letters in memory order, the first in the lowest byte.
    virtual uint32_t GetId() = 0;
    // Makes the work pictures anew as width x height, 32 bits, every byte 0. 0 when made.
    virtual int Prepare(int width, int height, IParameter* param) = 0;
    // Deletes the work pictures.
    virtual void ReleaseImages() = 0;
    // Fits `incoming` into the incoming work picture and deletes it (null: nothing fitted); resets the
    // clock.
    virtual void SetTo(TImage* incoming, IParameter* param) = 0;
    // Draws the passage at the clock's progress into `target` (the prepared size). The update list is
    // emptied and given the working rectangle (the whole picture, within `clip` when given) first.
    // 1 drawn, 0 progress outside [0, 1) and nothing drawn, -1 the kernel failed.
    virtual int Render(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) = 0;
    // Copies the incoming work picture into `target` within the working rectangle; 0.
    virtual int RenderLast(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) = 0;
    // Does nothing in the library effects; 0.
    virtual int Reserved(TImage*, IParameter*, const RECT*, UpdateRectList*) { return 0; }
    // Copies the outgoing picture into the outgoing work picture (the overlap of the two); the caller
    // keeps the picture.
    virtual void SetFrom(TImage* outgoing, IParameter* param) = 0;
    // Deletes the work pictures and the clock.
    virtual ~TransitionBase() { delete m_clock; }

    int GetDuration() const { return m_duration; }
    ITimeKeeper* GetTimeKeeper() const { return m_clock; }
    void UseTimeKeeper(int ms) { Install(new TimeKeeper(static_cast<uint32_t>(ms))); }
    void UseNoTimeKeeper(int ms, int rate100) {
        Install(new NoTimeKeeper(static_cast<uint32_t>(ms), static_cast<uint32_t>(rate100)));
    }
    void UseReverseTimeKeeper(int ms, int rate100) {
        Install(new ReverseTimeKeeper(static_cast<uint32_t>(ms), static_cast<uint32_t>(rate100)));
    }

private:
    void Install(ITimeKeeper* clock) {
        ITimeKeeper* old = m_clock;
        m_clock = clock;
        delete old;
    }

    ITimeKeeper* m_clock;
    int m_duration;
};

} // namespace Velmora
