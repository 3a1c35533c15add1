#pragma once
// Where each of the mascot's 19 faces lives on the sprite sheet, and the rectangle copies that
// draw its parts onto the 64 x 64 face box. Every copy is unscaled: a DrawOp pastes `source`
// (sheet pixels) with its top-left corner at `dest` (face-box pixels).

#include <QList>
#include <QPoint>
#include <QRect>

#include <array>
#include <optional>

namespace mofu {

struct DrawOp {
    QRect source;
    QPoint dest;
    friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

struct FaceRow {
    int baseX = 0;
    int baseY = 0;
    int eyeX = -1;  // -1: the face has no eye strip
    int eyeY = -1;
    int mouthX = 0;
    int mouthY = 0;
    int partX = 0;  // where the eye frames go in the face box
    int partY = 0;
    friend bool operator==(const FaceRow&, const FaceRow&) = default;
};

class FaceTable {
public:
    static constexpr int kFirstFace = 1;
    static constexpr int kLastFace = 19;
    static constexpr int kSheetWidth = 480;
    static constexpr int kSheetHeight = 344;
    static constexpr int kFaceSize = 64;
    static constexpr int kEyeWidth = 32;
    static constexpr int kEyeHeight = 24;
    static constexpr int kMouthSize = 16;
    static constexpr int kFramesPerStrip = 3;

    FaceTable();

    // The shared, filled table.
    static const FaceTable& standard();

    static bool isFace(int face) { return face >= kFirstFace && face <= kLastFace; }
    std::optional<FaceRow> row(int face) const;
    bool hasEyes(int face) const;

    // Each returns nothing for a face outside 1..19, a frame outside 0..2, or (eyes) a face
    // without an eye strip, so no copy can ever reach outside the sheet.
    std::optional<DrawOp> base(int face) const;
    std::optional<DrawOp> eyeFrame(int face, int frame) const;
    std::optional<DrawOp> mouthFrame(int face, int frame) const;
    // The base, then eye frame 0 when the face has eyes; empty for an unknown face.
    QList<DrawOp> restPose(int face) const;

private:
    std::array<FaceRow, kLastFace> rows_{};
};

}  // namespace mofu
