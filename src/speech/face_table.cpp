#include "speech/face_table.h"

namespace mofu {

FaceTable::FaceTable() {
    auto set = [this](int n, int baseX, int baseY, int eyeX, int eyeY, int mouthX, int mouthY,
                      int partX, int partY) {
        rows_[n - 1] = FaceRow{baseX, baseY, eyeX, eyeY, mouthX, mouthY, partX, partY};
    };
    // The strips of a shared portrait lie one under another, so most rows follow a rule.
    for (int n = 1; n <= 7; ++n)
        set(n, 0, 0, 0, 24 * n + 40, 0, 16 * n + 216, 24, 16);
    for (int n = 8; n <= 10; ++n)
        set(n, 96, 0, 96, 24 * n - 128, 96, 16 * n + 8, 24, 8);
    for (int n = 11; n <= 12; ++n)
        set(n, 192, 0, 192, 24 * n - 200, 192, 16 * n - 64, 24, 16);
    set(13, 288, 0, 288, 64, 288, 88, 16, 16);
    for (int n = 14; n <= 15; ++n)
        set(n, 384, 0, 384, 24 * n - 272, 384, 112, 16, 16);
    // The lower portraits have no eye strip.
    set(16, 96, 232, -1, -1, 96, 296, 24, 16);
    set(17, 192, 232, -1, -1, 192, 312, 24, 16);
    set(18, 288, 232, -1, -1, 288, 312, 24, 16);
    set(19, 384, 232, -1, -1, 384, 312, 24, 16);
}

const FaceTable& FaceTable::standard() {
    static const FaceTable table;
    return table;
}

std::optional<FaceRow> FaceTable::row(int face) const {
    if (!isFace(face)) return std::nullopt;
    return rows_[face - 1];
}

bool FaceTable::hasEyes(int face) const {
    return isFace(face) && rows_[face - 1].eyeX >= 0 && rows_[face - 1].eyeY >= 0;
}

std::optional<DrawOp> FaceTable::base(int face) const {
    if (!isFace(face)) return std::nullopt;
    const FaceRow& r = rows_[face - 1];
    return DrawOp{QRect(r.baseX, r.baseY, kFaceSize, kFaceSize), QPoint(0, 0)};
}

std::optional<DrawOp> FaceTable::eyeFrame(int face, int frame) const {
    if (!hasEyes(face) || frame < 0 || frame >= kFramesPerStrip) return std::nullopt;
    const FaceRow& r = rows_[face - 1];
    return DrawOp{QRect(r.eyeX + kEyeWidth * frame, r.eyeY, kEyeWidth, kEyeHeight),
                  QPoint(r.partX, r.partY)};
}

std::optional<DrawOp> FaceTable::mouthFrame(int face, int frame) const {
    if (!isFace(face) || frame < 0 || frame >= kFramesPerStrip) return std::nullopt;
    const FaceRow& r = rows_[face - 1];
    // The mouth sits centred under the eyes.
    return DrawOp{QRect(r.mouthX + kMouthSize * frame, r.mouthY, kMouthSize, kMouthSize),
                  QPoint(r.partX + 8, r.partY + kEyeHeight)};
}

QList<DrawOp> FaceTable::restPose(int face) const {
    QList<DrawOp> ops;
    if (auto b = base(face)) ops.append(*b);
    if (auto e = eyeFrame(face, 0)) ops.append(*e);
    return ops;
}

}  // namespace mofu
