#pragma once
// The size label and the floppy gauge under the overview: the unit cycle, the switch between
// numbers and gauge, and the total prefix of the summing mode.

#include <QObject>

#include "viewer/size_format.h"
#include "window/context.h"

class QMouseEvent;

namespace mofu {

class SizeDisplay : public QObject {
    Q_OBJECT
public:
    explicit SizeDisplay(MainContext& context, QObject* parent = nullptr);

    // Shows a size figure in the current unit.
    void showSize(qint64 bytes, SizeFormat format = SizeFormat::AfterLoad);
    void showEmpty();  // "--" and the unit
    void clearGauge();
    void paintGauge(qint64 bytes);

    // Puts the total prefix on the label's text when the summing mode is on.
    void labelChanged();

private:
    void labelPressed(QMouseEvent* event);
    void gaugePressed(QMouseEvent* event);
    void changeUnit();

    MainContext& x_;
};

}  // namespace mofu
