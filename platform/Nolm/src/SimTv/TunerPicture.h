// What a renderer of the simulated tuner draws: the first picture of the tuner's stream, 4:3 in the
// last destination rectangle of the owner window (else its client area), drawn on the window's own
// thread through LineInGraphKeeper's preview painter. The caller serialises the calls.
#pragma once

#include "Nolm/NolmInterfaces.h"

#include <memory>
#include <string>

namespace Velmora::SimTv {

class TunerPicture {
public:
    // `stream`: the tuner's MPEG file (none: nothing is drawn).
    explicit TunerPicture(std::string stream);
    ~TunerPicture();
    TunerPicture(const TunerPicture&) = delete;
    TunerPicture& operator=(const TunerPicture&) = delete;

    // 0: draws nowhere.
    void SetOwner(NolmWindow window);
    void SetDestination(const NolmRect& destination);
    // Hands the picture to the owner window's thread (the stream decoded at the first call).
    void Draw();

private:
    struct Drawing;
    std::unique_ptr<Drawing> m_drawing;
};

} // namespace Velmora::SimTv
