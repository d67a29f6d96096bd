// QivRenderRequest: the default intra and the disc non-intra quantiser matrices.
#include "MediaEngine/QivRenderRequest.h"

namespace Velmora {

// Eight entries to a row. The matrix is not symmetric, so rows and columns must not be swapped:
// the fifth entry of the first row is 26, the first of the fifth row 22.
const QivQuantiserMatrix& QivDefaultIntraMatrix() {
    static const QivQuantiserMatrix matrix = {
        8,  16, 19, 22, 26, 27, 29, 34, //
        16, 16, 22, 24, 27, 29, 34, 37, //
        19, 22, 26, 27, 29, 34, 34, 38, //
        22, 22, 26, 27, 29, 34, 37, 40, //
        22, 26, 27, 29, 32, 35, 40, 48, //
        26, 27, 29, 32, 35, 40, 48, 58, //
        26, 27, 29, 34, 38, 46, 56, 69, //
        27, 29, 35, 38, 46, 56, 69, 83, //
    };
    return matrix;
}

// Built at the first call and shared by later ones, so the reference stays good while the program
// runs.
const QivQuantiserMatrix& QivDiscNonIntraMatrix() {
    static const QivQuantiserMatrix matrix = {
        16, 17, 18, 19, 20, 21, 22, 23, //
        17, 18, 19, 20, 21, 22, 23, 24, //
        18, 19, 20, 21, 22, 23, 24, 25, //
        19, 20, 21, 22, 23, 24, 26, 27, //
        20, 21, 22, 23, 25, 26, 27, 28, //
        21, 22, 23, 24, 26, 27, 28, 30, //
        22, 23, 24, 26, 27, 28, 30, 31, //
        23, 24, 25, 27, 28, 30, 31, 33, //
    };
    return matrix;
}

} // namespace Velmora
