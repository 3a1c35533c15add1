#include "speech/mascot_reactions.h"

#include <QMenu>
#include <QMouseEvent>

#include "platform/services.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu {

ColourStep nextBalloonColour(const QColor& present) {
    const QRgb rgb = present.rgb() & 0xFFFFFF;
    switch (rgb) {
        case 0xFFFFFF:
            return {QColor(255, 255, 0), QStringLiteral("*01文字の色を黄色にしたよ！*16")};
        case 0xFFFF00:
            return {QColor(0, 255, 255), QStringLiteral("*01文字の色を水色にしたよ！*16")};
        case 0x00FFFF:
            return {QColor(0, 255, 0), QStringLiteral("*01文字の色を緑色にしたよ！*16")};
        case 0x00FF00:
            return {QColor(255, 255, 255), QStringLiteral("*01文字の色を元に戻したよ。*16")};
        default:
            return {};
    }
}

MascotReactions::MascotReactions(MainContext& context, QObject* parent)
    : QObject(parent), x_(context) {
    connect(x_.c.picture2, &PictureBox::mousePressed, this, &MascotReactions::facePressed);
    connect(x_.c.label1, &ClickLabel::mousePressed, this, &MascotReactions::balloonPressed);
}

void MascotReactions::setBalloonColour(const QColor& colour) {
    colour_ = colour;
    x_.c.label1->setStyleSheet(
        QStringLiteral("color: %1; background: rgb(0, 0, 0);").arg(colour.name()));
}

void MascotReactions::facePressed(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ShiftModifier) {
        const ColourStep step = nextBalloonColour(colour_);
        if (!step.next.isValid()) return;
        setBalloonColour(step.next);  // the line is typed in the new colour
        x_.startS(step.line);
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (int(x_.services.random->next() * 10) == 1)
            x_.startS(QStringLiteral("*17キャッ！*Re*03もう～びっくりさせないでよね。"));
        x_.c.m4MofuSpeek->popup(event->globalPosition().toPoint());
    }
}

void MascotReactions::balloonPressed(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) x_.c.mMofu->popup(event->globalPosition().toPoint());
}

}  // namespace mofu
