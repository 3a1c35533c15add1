#pragma once
// What the readers of today's camera and web formats share: their pixels come as 8 or 16 bits a
// sample with a colour description (an ICC profile, or coded primaries and transfer), and leave
// as an 8-bit QImage that the rest of the program converts to sRGB like any other picture.
// Pictures of more than 8 bits are reduced with rounding; HDR pictures (PQ, HLG) are tone mapped
// here into sRGB, so that they look as an SDR screen shows them rather than washed out.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

namespace mofu::decode {

// CIE 1931 xy of the white point and the three primaries.
struct Chromaticities {
    double wx, wy, rx, ry, gx, gy, bx, by;
};

// The chromaticities of the coded colour primaries (ITU-T H.273), or none for an unknown code.
// Code 2 (unspecified) counts as sRGB's.
std::optional<Chromaticities> codedPrimaries(int code);

enum class Transfer { Srgb, Linear, Gamma, Pq, Hlg };

// The transfer of an H.273 transfer characteristics code: the SDR video curves count as sRGB's,
// which they are displayed as, 4 and 5 as pure gamma (`*gamma` set), 8 linear, 16 PQ, 18 HLG.
Transfer codedTransfer(int code, double* gamma);

struct ColourInfo {
    QByteArray icc;  // when present it describes the pixels, and the rest is ignored
    Chromaticities primaries = *codedPrimaries(1);
    Transfer transfer = Transfer::Srgb;
    double gamma = 2.2;   // Transfer::Gamma: linear = coded ^ gamma
    double peakNits = 0;  // the brightest pixel (clli) or the mastering display's peak; 0 unknown
};

// An H.273 description (primaries, transfer) as a ColourInfo; unknown codes count as sRGB's.
ColourInfo codedColour(int primaries, int transfer);

bool isHdr(const ColourInfo& colour);

// Interleaved RGBA samples of one picture, each from 0 to `maxValue`.
template <typename Sample>
struct Samples {
    const Sample* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t rowSamples = 0;  // samples from one row to the next (at least 4 × width)
    int maxValue = 255;
    bool alpha = false;  // false: the fourth sample is ignored
};

// The picture as 32-bit ARGB (RGB32 without alpha). Above 8 bits each sample is rounded to the
// nearest of 256 levels; an HDR picture is tone mapped into sRGB; otherwise the picture carries
// its colour space for convertToSrgb. Null when the picture cannot be allocated.
QImage displayImage(const Samples<std::uint8_t>& samples, const ColourInfo& colour);
QImage displayImage(const Samples<std::uint16_t>& samples, const ColourInfo& colour);

// The 8-bit level nearest to `value` out of 0…maxValue.
inline int roundTo8Bits(unsigned value, unsigned maxValue) {
    return int((value * 255u + maxValue / 2) / maxValue);
}

// The tone curve on linear light relative to SDR white (1.0 = 203 cd/m²): identity up to a knee,
// then a smooth roll-off that reaches 1 at `peak`. Exposed for its tests.
double toneCurve(double x, double peak);

// Linear light from an HDR code value (0…1), relative to SDR white, before the curve.
double pqToRelative(double coded);
// HLG's inverse OETF (scene light 0…1, without the system gamma).
double hlgToScene(double coded);

}  // namespace mofu::decode
