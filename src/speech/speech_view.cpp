#include "speech/speech_view.h"

#include <QAccessible>
#include <QAction>
#include <QPainter>
#include <QTimer>

#include "platform/services.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu {

SpeechView::SpeechView(MainControls& controls, const Services& services, QObject* parent)
    : QObject(parent), c_(controls), services_(services), pauseTimer_(new QTimer(this)) {
    sheet_ = c_.picture3->picture().convertToFormat(QImage::Format_RGB32);
    pauseTimer_->setSingleShot(true);
    connect(pauseTimer_, &QTimer::timeout, this, &SpeechView::typingTick);
    connect(c_.timer1, &QTimer::timeout, this, &SpeechView::typingTick);
    connect(c_.timer2, &QTimer::timeout, this, &SpeechView::blinkTick);
    for (int i = 1; i <= 5; ++i)
        connect(c_.m1Speed[i], &QAction::triggered, this, [this, i] { speedClicked(i); });
}

void SpeechView::showSheet() {
    QImage& face = c_.picture2->canvas();
    if (face.size() != QSize(64, 64)) face = QImage(64, 64, QImage::Format_RGB32);
    face.fill(Qt::black);
    QPainter p(&face);
    p.drawImage(0, 0, sheet_);
    p.end();
    c_.picture2->update();
}

void SpeechView::startS(const QString& kotoba) {
    // A screen reader hears the whole line as it begins, not each character as it is typed:
    // a label with a name of its own reports no change of its text.
    c_.label1->setAccessibleName(spokenText(kotoba));
    QAccessibleEvent said(c_.label1, QAccessible::Alert);
    QAccessible::updateAccessibility(&said);
    engine_.startS(kotoba);
    c_.label1->setText(engine_.caption());
    c_.timer1->start();
}

void SpeechView::typingTick() {
    if (!engine_.typing()) {
        c_.timer1->stop();
        return;
    }
    apply(engine_.typingTick(services_.clock->monotonicMs()));
}

void SpeechView::blinkTick() {
    apply(engine_.blinkTick(services_.random->next()));
    emit blinkTicked();
}

void SpeechView::apply(const TickResult& result) {
    if (!result.draws.isEmpty()) {
        QImage& face = c_.picture2->canvas();
        QPainter p(&face);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const DrawOp& op : result.draws) {
            p.drawImage(op.dest, sheet_, op.source);
            c_.picture2->update(QRect(op.dest, op.source.size()));
        }
    }
    if (result.captionChanged) c_.label1->setText(engine_.caption());
    if (result.pauseStarted) {
        const qint64 wait = engine_.pauseEndsAt() - services_.clock->monotonicMs();
        pauseTimer_->start(int(qBound<qint64>(0, wait, SpeechEngine::kPauseMs)));
    }
    if (result.stopped) c_.timer1->stop();
}

int SpeechView::speed() const {
    for (int i = 1; i <= 5; ++i)
        if (c_.m1Speed[i]->isChecked()) return i;
    return 0;
}

void SpeechView::setSpeed(int speed) {
    for (int i = 1; i <= 5; ++i)
        c_.m1Speed[i]->setChecked(i == speed);
    c_.timer1->setInterval(typingInterval(speed));
}

void SpeechView::speedClicked(int index) {
    // Remember the old speed from the ticks before this click changed them.
    int old = 0;
    for (int i = 1; i <= 5; ++i) {
        if (i != index && c_.m1Speed[i]->isChecked() && old == 0) old = i;
    }
    if (old == 0 && !c_.m1Speed[index]->isChecked()) old = index;  // clicked the ticked one
    setSpeed(index);
    const QString line = speedChange(old, index, services_.random->next());
    if (!line.isEmpty()) startS(line);
}

}  // namespace mofu
