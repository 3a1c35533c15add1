/*
 * Turns decoded RGBA samples with a colour description into an 8-bit ARGB picture. displayImage
 * checks the sample layout and picks a route. SDR samples are rounded through a per-level table
 * and tagged with the colour space that their profile, or their coded primaries and transfer,
 * describe. PQ and HLG samples without a profile become linear light, are moved to sRGB primaries,
 * are compressed by toneCurve against a peak and are encoded as sRGB. The H.273 helpers fill the
 * ColourInfo that both routes read.
 */
#include "viewer/hdr_tone.h"

#include <QColorSpace>
#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace mofu::decode {

namespace {

// SDR white in an HDR picture (the reference white of broadcast HDR): what an SDR screen shows
// as its white.
constexpr double kSdrWhiteNits = 203;
// HLG's nominal peak, and PQ's peak where neither the file nor its pixels tell better.
constexpr double kHlgPeakNits = 1000;

using Matrix = std::array<std::array<double, 3>, 3>;

// A plain 3×3 product a·b; m starts zeroed because each entry is summed into.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += a[i][k] * b[k][j];
    return m;
}

// Inverse by cofactors over the determinant; when |det| is below 1e-12 the result is the all-zero
// matrix.
Matrix inverse(const Matrix& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r{};
    if (std::abs(det) < 1e-12) return r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

// Linear RGB of these primaries to CIE XYZ, white at Y = 1.
Matrix rgbToXyz(const Chromaticities& c) {
    // A chromaticity xy as XYZ scaled to Y = 1; e.g. the D65 white 0.3127, 0.3290 gives about
    // 0.9505, 1, 1.0891.
    const auto xyz = [](double x, double y) {
        return std::array<double, 3>{x / y, 1, (1 - x - y) / y};
    };
    const auto r = xyz(c.rx, c.ry);
    const auto g = xyz(c.gx, c.gy);
    const auto b = xyz(c.bx, c.by);
    const auto w = xyz(c.wx, c.wy);
    const Matrix primaries{{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    const Matrix inv = inverse(primaries);
    // s holds the amounts of the three primaries that add up to the white; scaling each primary's
    // column by its amount makes RGB (1, 1, 1) map to the white point's XYZ.
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i)
        s[i] = inv[i][0] * w[0] + inv[i][1] * w[1] + inv[i][2] * w[2];
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = primaries[i][j] * s[j];
    return m;
}

// The sRGB encoding of linear light 0…1: linear below 0.0031308 and a 1/2.4 power above it, so
// 0.0031308 encodes as about 0.0404 and 1 encodes as 1.
double srgbEncode(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// All eight coordinates must match codedPrimaries(1) to within 0.001.
bool isSrgb(const Chromaticities& c) {
    const Chromaticities s = *codedPrimaries(1);
    return std::abs(c.wx - s.wx) < 1e-3 && std::abs(c.wy - s.wy) < 1e-3 &&
           std::abs(c.rx - s.rx) < 1e-3 && std::abs(c.ry - s.ry) < 1e-3 &&
           std::abs(c.gx - s.gx) < 1e-3 && std::abs(c.gy - s.gy) < 1e-3 &&
           std::abs(c.bx - s.bx) < 1e-3 && std::abs(c.by - s.by) < 1e-3;
}

// The colour space a picture of SDR pixels carries, for convertToSrgb.
QColorSpace sdrSpace(const ColourInfo& colour) {
    // A profile Qt cannot parse gives an invalid space, which sdrImage leaves unset; plain sRGB
    // also returns an invalid space, so such pictures carry none.
    if (!colour.icc.isEmpty()) return QColorSpace::fromIccProfile(colour.icc);
    if (colour.transfer == Transfer::Srgb && isSrgb(colour.primaries)) return {};
    QColorSpace::TransferFunction function = QColorSpace::TransferFunction::SRgb;
    float gamma = 0;
    if (colour.transfer == Transfer::Linear) function = QColorSpace::TransferFunction::Linear;
    if (colour.transfer == Transfer::Gamma) {
        function = QColorSpace::TransferFunction::Gamma;
        gamma = float(colour.gamma);
    }
    const Chromaticities& c = colour.primaries;
    return QColorSpace(QPointF(c.wx, c.wy), QPointF(c.rx, c.ry), QPointF(c.gx, c.gy),
                       QPointF(c.bx, c.by), function, gamma);
}

template <typename Sample>
QImage sdrImage(const Samples<Sample>& s, const ColourInfo& colour) {
    QImage image(s.width, s.height, s.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return image;
    const unsigned maxValue = unsigned(s.maxValue);
    // Every level a sample can take, rounded once.
    std::vector<uchar> level(maxValue + 1);
    // One entry per possible level; e.g. with maxValue 1023, the sample 512 maps to (512·255 +
    // 511) / 1023 = 128. A sample above maxValue is clamped before the lookup, so it never reads
    // past the table.
    for (unsigned v = 0; v <= maxValue; ++v)
        level[v] = uchar(roundTo8Bits(v, maxValue));
    for (int y = 0; y < s.height; ++y) {
        const Sample* in = s.data + std::size_t(y) * s.rowSamples;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < s.width; ++x, in += 4) {
            const auto at = [&](int i) { return level[std::min<unsigned>(in[i], maxValue)]; };
            out[x] = qRgba(at(0), at(1), at(2), s.alpha ? at(3) : 255);
        }
    }
    const QColorSpace space = sdrSpace(colour);
    if (space.isValid()) image.setColorSpace(space);
    return image;
}

template <typename Sample>
QImage hdrImage(const Samples<Sample>& s, const ColourInfo& colour) {
    QImage image(s.width, s.height, s.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return image;
    const unsigned maxValue = unsigned(s.maxValue);
    const bool hlg = colour.transfer == Transfer::Hlg;
    // Light of every code value: relative to SDR white for PQ, scene light for HLG.
    std::vector<float> light(maxValue + 1);
    for (unsigned v = 0; v <= maxValue; ++v) {
        const double coded = double(v) / maxValue;
        light[v] = float(hlg ? hlgToScene(coded) : pqToRelative(coded));
    }
    // File primaries to linear sRGB: into XYZ with the file's matrix, then out of it with the
    // inverse of sRGB's.
    const Matrix toSrgb =
        multiply(inverse(rgbToXyz(*codedPrimaries(1))), rgbToXyz(colour.primaries));
    const Matrix toXyz = rgbToXyz(colour.primaries);
    double peakNits = hlg ? kHlgPeakNits : colour.peakNits;
    // PQ without peak metadata: the brightest code in any colour channel, as nits, sets the peak.
    // An all-black picture gives 0, so toneCurve only clips.
    if (peakNits <= 0) {
        // No metadata: the brightest sample of the picture.
        unsigned brightest = 0;
        for (int y = 0; y < s.height; ++y) {
            const Sample* in = s.data + std::size_t(y) * s.rowSamples;
            for (int x = 0; x < s.width; ++x, in += 4)
                brightest =
                    std::max({brightest, unsigned(in[0]), unsigned(in[1]), unsigned(in[2])});
        }
        peakNits = light[std::min(brightest, maxValue)] * kSdrWhiteNits;
    }
    // The peak relative to SDR white; e.g. 1000 cd/m² gives about 4.93, and any peak at or below
    // 203 cd/m² makes the curve a plain clip.
    const double peak = peakNits / kSdrWhiteNits;
    // sRGB levels of linear light 0…1, finely enough that neighbours never skip a level.
    constexpr int kSteps = 16384;
    std::vector<uchar> encode(kSteps + 1);
    for (int i = 0; i <= kSteps; ++i)
        encode[i] = uchar(std::lround(255 * srgbEncode(double(i) / kSteps)));
    std::vector<uchar> alphaLevel;
    if (s.alpha) {
        alphaLevel.resize(maxValue + 1);
        for (unsigned v = 0; v <= maxValue; ++v)
            alphaLevel[v] = uchar(roundTo8Bits(v, maxValue));
    }
    const double hlgScale = kHlgPeakNits / kSdrWhiteNits;
    for (int y = 0; y < s.height; ++y) {
        const Sample* in = s.data + std::size_t(y) * s.rowSamples;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < s.width; ++x, in += 4) {
            double rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = light[std::min<unsigned>(in[c], maxValue)];
            if (hlg) {
                // The display's system gamma (1.2 at 1000 cd/m²) lifts the scene by its luminance.
                const double luminance = std::max(
                    0.0, toXyz[1][0] * rgb[0] + toXyz[1][1] * rgb[1] + toXyz[1][2] * rgb[2]);
                // gain = (1000/203)·Y^0.2. Scene white (Y = 1) becomes about 4.93 times SDR white,
                // the same as the HLG peak, and a scene at Y = 0.1 is lifted by about 3.11.
                const double gain = hlgScale * std::pow(luminance, 0.2);
                for (double& v : rgb)
                    v *= gain;
            }
            double mapped[3];
            // Negative values, which are colours outside sRGB's gamut, are cut to 0 before the
            // curve.
            for (int c = 0; c < 3; ++c)
                mapped[c] = std::max(
                    0.0, toSrgb[c][0] * rgb[0] + toSrgb[c][1] * rgb[1] + toSrgb[c][2] * rgb[2]);
            // Scaling all three by the brightest keeps each colour's hue through the roll-off.
            const double brightest = std::max({mapped[0], mapped[1], mapped[2]});
            // E.g. mapped (2, 1, 0.5) with peak 4: toneCurve gives about 0.973, so scale ≈ 0.486
            // and the pixel becomes about (0.973, 0.486, 0.243). A black pixel gets scale 0.
            const double scale = brightest > 0 ? toneCurve(brightest, peak) / brightest : 0;
            uchar level[3];
            for (int c = 0; c < 3; ++c) {
                const double v = std::clamp(mapped[c] * scale, 0.0, 1.0);
                level[c] = encode[std::size_t(std::lround(v * kSteps))];
            }
            out[x] = qRgba(level[0], level[1], level[2],
                           s.alpha ? alphaLevel[std::min<unsigned>(in[3], maxValue)] : 255);
        }
    }
    // The output is already in sRGB, so it is tagged as such rather than with the file's
    // primaries.
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

template <typename Sample>
QImage display(const Samples<Sample>& s, const ColourInfo& colour) {
    // No data, an empty size, a non-positive maxValue or rows shorter than four samples a pixel
    // give a null picture.
    if (!s.data || s.width <= 0 || s.height <= 0 || s.maxValue <= 0 ||
        s.rowSamples < std::size_t(s.width) * 4) {
        return {};
    }
    return isHdr(colour) ? hdrImage(s, colour) : sdrImage(s, colour);
}

}  // namespace

// Each case gives the white point, then red, green and blue, in Chromaticities' order; codes with
// equal values share a case, and an unlisted code gives none.
std::optional<Chromaticities> codedPrimaries(int code) {
    constexpr double d65x = 0.3127, d65y = 0.3290;
    switch (code) {
        case 1:
        case 2:  // unspecified: the web's default
            return Chromaticities{d65x, d65y, 0.640, 0.330, 0.300, 0.600, 0.150, 0.060};
        case 4:
            return Chromaticities{0.310, 0.316, 0.67, 0.33, 0.21, 0.71, 0.14, 0.08};
        case 5:
            return Chromaticities{d65x, d65y, 0.640, 0.330, 0.290, 0.600, 0.150, 0.060};
        case 6:
        case 7:
            return Chromaticities{d65x, d65y, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070};
        case 8:
            return Chromaticities{0.310, 0.316, 0.681, 0.319, 0.243, 0.692, 0.145, 0.049};
        case 9:
            return Chromaticities{d65x, d65y, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046};
        case 10:
            return Chromaticities{1.0 / 3, 1.0 / 3, 1, 0, 0, 1, 0, 0};
        case 11:
            return Chromaticities{0.314, 0.351, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
        case 12:
            return Chromaticities{d65x, d65y, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
        case 22:
            return Chromaticities{d65x, d65y, 0.630, 0.340, 0.295, 0.605, 0.155, 0.077};
        default:
            return std::nullopt;
    }
}

// *gamma is written only for codes 4 and 5; every other code leaves it as it was.
Transfer codedTransfer(int code, double* gamma) {
    switch (code) {
        case 4:
            *gamma = 2.2;
            return Transfer::Gamma;
        case 5:
            *gamma = 2.8;
            return Transfer::Gamma;
        case 8:
            return Transfer::Linear;
        case 16:
            return Transfer::Pq;
        case 18:
            return Transfer::Hlg;
        default:  // sRGB, and the SDR video curves, which screens show as such
            return Transfer::Srgb;
    }
}

ColourInfo codedColour(int primaries, int transfer) {
    ColourInfo colour;
    // An unknown primaries code keeps ColourInfo's default sRGB primaries, and the gamma default
    // of 2.2 stays unless the transfer code sets one.
    if (const auto known = codedPrimaries(primaries)) colour.primaries = *known;
    colour.transfer = codedTransfer(transfer, &colour.gamma);
    return colour;
}

bool isHdr(const ColourInfo& colour) {
    // An ICC profile wins: a PQ or HLG picture that carries one takes the SDR route through its
    // profile.
    return colour.icc.isEmpty() &&
           (colour.transfer == Transfer::Pq || colour.transfer == Transfer::Hlg);
}

double pqToRelative(double coded) {
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    // Code 1 gives 10000 cd/m², about 49.3 times SDR white; the max keeps small codes from a
    // negative base.
    const double e = std::pow(std::clamp(coded, 0.0, 1.0), 1 / m2);
    const double nits = 10000 * std::pow(std::max(e - c1, 0.0) / (c2 - c3 * e), 1 / m1);
    return nits / kSdrWhiteNits;
}

double hlgToScene(double coded) {
    constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
    coded = std::clamp(coded, 0.0, 1.0);
    // Both branches give 1/12 at code 0.5, and code 1 gives about 1.
    return coded <= 0.5 ? coded * coded / 3 : (std::exp((coded - c) / a) + b) / 12;
}

double toneCurve(double x, double peak) {
    if (x <= 0) return 0;
    // With a peak at or below SDR white there is no roll-off: light is only clipped at 1.
    if (peak <= 1) return std::min(x, 1.0);
    // Below the knee light stays as it is, so skin and shadows keep the SDR rendition's
    // brightness; above it the highlights up to the peak share what is left.
    constexpr double knee = 0.75;
    if (x <= knee) return x;
    if (x >= peak) return 1;
    const double slope = (peak - knee) / (1 - knee);  // keeps the curve smooth at the knee
    // E.g. peak 4 gives slope = 3.25 / 0.25 = 13; x = 2 then gives t ≈ 0.385 and 0.75 + 0.25·13t /
    // (1 + 12t) ≈ 0.973. At t = 0 the curve rises with slope 1, as the identity does, and at t = 1
    // it reaches 1.
    const double t = (x - knee) / (peak - knee);
    return knee + (1 - knee) * slope * t / (1 + (slope - 1) * t);
}

QImage displayImage(const Samples<std::uint8_t>& samples, const ColourInfo& colour) {
    return display(samples, colour);
}

QImage displayImage(const Samples<std::uint16_t>& samples, const ColourInfo& colour) {
    return display(samples, colour);
}

}  // namespace mofu::decode
