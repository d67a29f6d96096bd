// PictureTurn: display-matrix rotation and the fit of one picture shape into another.
#include "PictureTurn.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <algorithm>
#include <cmath>

namespace Velmora {

int UprightQuarterTurns(const AVStream* stream) {
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix == nullptr) {
        return 0;
    }
    // The matrix turns counter-clockwise by this angle; showing the picture upright turns it back.
    const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // A matrix that cannot be inverted gives NaN here, and converting that to an int below would
    // be undefined.
    if (!std::isfinite(angle)) {
        return 0;
    }
    const double turns = angle / 90.0;
    const double nearest = std::round(turns);
    if (std::fabs(turns - nearest) > 0.5) {
        return 0;
    }
    // fmod keeps the sign, so the remainder lies between -3 and 3 and adding 4 brings it into 0 to
    // 3: a matrix angle of 90 gives -1 turns, hence 3.
    const int quarter = static_cast<int>(std::fmod(nearest, 4.0));
    return (quarter + 4) % 4;
}

std::string TurnFilter(int quarterTurns) {
    switch (quarterTurns) {
    case 1:
        return "transpose=clock,";
    case 2:
        return "hflip,vflip,";
    case 3:
        return "transpose=cclock,";
    default:
        return "";
    }
}

PictureFit FitPicture(double sourceAspect, int width, int height, double targetAspect, int step) {
    PictureFit fit{width, height, 0, 0};
    // Written as negated comparisons so that a NaN aspect also returns the whole picture.
    if (!(sourceAspect > 0) || !(targetAspect > 0) || width <= 0 || height <= 0) {
        return fit;
    }
    const double ratio = sourceAspect / targetAspect;
    if (std::fabs(ratio - 1.0) <= 0.025) {
        return fit;
    }
    // Keeps the divisions by step below from dividing by zero.
    step = std::max(step, 1);
    const auto inSteps = [step](double value, int full) {
        return std::clamp(static_cast<int>(std::lround(value / step)) * step, step, full);
    };
    if (ratio > 1.0) {
        fit.height = inSteps(height / ratio, height);
        // The offset is rounded down to a step: 16:9 in a 4:3 picture 480 lines high with step 8
        // gives 360 lines at 56, leaving 64 below.
        fit.y = (height - fit.height) / 2 / step * step;
    } else {
        fit.width = inSteps(width * ratio, width);
        fit.x = (width - fit.width) / 2 / step * step;
    }
    return fit;
}

} // namespace Velmora
