// AntiFlickerFilter: vertical softening of a picture's brightness for interlaced television screens.
#pragma once

class TImage;

namespace Velmora {

// Smooths the luminance of every column (each inner row becomes (above + 6 x own + below) / 8; the
// top and bottom rows keep theirs) and leaves the colour differences alone, in fixed-point YCbCr.
// Works on 16-bit 5-5-5 and 5-6-5, 24-bit and 32-bit pictures; others, invalid pictures and pictures
// whose work buffer cannot be had are left unchanged. Bit 15 of 5-5-5 pixels and the fourth byte of
// 32-bit pixels are kept.
void ApplyAntiFlickerFilter(TImage& image);

} // namespace Velmora
