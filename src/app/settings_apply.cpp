// The settings applied to the live controls at start-up, and read back from them for the save.

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/app.h"
#include "launcher/form4.h"
#include "launcher/launcher_icon.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "settings/settings.h"
#include "slideshow/form2.h"
#include "speech/speech_view.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"
#include "window/layout.h"
#include "window/outer_placement.h"

namespace mofu {

namespace {

ScreenTwips screenTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    return {double(size.width() * kTwipsPerPixel), double(size.height() * kTwipsPerPixel)};
}

int pixels(double twips) {
    return int(twips / kTwipsPerPixel);
}

QString emptyUnitText(const QString& unit) {
    return unit == "B"    ? QStringLiteral("--B")
           : unit == "KB" ? QStringLiteral("--KB")
                          : QStringLiteral("--MB");
}

}  // namespace

void App::loadAndApplySettings() {
    MainControls& c = form1_->controls();
    MainState& s = form1_->state();
    const ProfileReader file = ProfileReader::fromFile(iniPath());
    const SettingsValues v = loadSettings(
        file, screenTwips(), [](const QString& path) { return files::fileExists(path); },
        [this](const QString& path, int) {
            services_.dialogs->messageBox(form1_.get(), kMissingApplicationTitle,
                                          missingApplicationText(path), MsgIcon::Warning,
                                          MsgButtons::Ok);
        });

    speech_->setSpeed(v.speed);
    s.paintPath = v.paintPath;
    for (int i = 0; i < 3; ++i) {
        c.command19[i]->setToolTip(v.jumpPaths[i]);
        c.command19[i]->setEnabled(v.jumpPaths[i] != kSlotNotSet);
        const LauncherSetting& slot = v.launcher[i];
        c.command24[i]->setToolTip(slot.path);
        setTag(c.command24[i], slot.command);
        c.command24[i]->setEnabled(slot.path != kSlotNotSet);
        if (slot.appExists) drawLauncherIcon(*services_.icons, slot.path, c.command24[i]);
        s.highScore[i + 1] = v.highScore[i];
        s.highName[i + 1] = v.highName[i];
    }
    c.command5->setVisible(v.gameVisible);
    c.sen2->setVisible(v.gameVisible);
    c.m4HighS->setVisible(v.gameVisible);
    c.m4Alarm->setVisible(v.gameVisible);

    // Fitted to the screen it opens on, which may be smaller than the one it was saved on, but
    // never below the size the layout holds it to.
    loadedLeft_ = v.left;
    loadedTop_ = v.top;
    form1_->placeOuter(QRect(pixels(v.left), pixels(v.top), pixels(v.width), pixels(v.height)),
                       QSize(MinOuterWidth, MinOuterHeight));
    if (v.windowState == 2) form1_->setWindowState(Qt::WindowMaximized);

    c.label3->setVisible(v.fileSizeVisible);
    setTag(c.label3, v.fileUnit);
    c.label3->setText(emptyUnitText(v.fileUnit));
    c.label5->setVisible(v.colorVisible);
    setTag(c.label4, v.unit);
    c.label4->setText(v.unit == "cm" ? QStringLiteral("--,--cm") : QStringLiteral("---,---"));
    setTag(c.label6, QString::number(v.zoom));
    c.label6->setText(QStringLiteral("×") + QString::number(v.zoom));
    c.command8->setEnabled(v.zoom != 5);
    c.command14->setEnabled(v.zoom != 1);
    c.file1->setPattern(v.fileType);
    form2_->timer1->setInterval(v.timerMs);
    setTag(form4_->check2, v.allSize);
    setTag(form4_->check3, v.bagCheck);

    if (repairReportDue(v))
        services_.dialogs->messageBox(form1_.get(), kRepairReportTitle,
                                      repairReportText(v.repairList), MsgIcon::Warning,
                                      MsgButtons::Ok);
}

LiveSettings App::liveSettings() const {
    const MainControls& c = form1_->controls();
    const MainState& s = form1_->state();
    LiveSettings live;
    live.speed = speech_->speed();
    live.paintPath = s.paintPath;
    for (int i = 0; i < 3; ++i) {
        live.jumpPaths[i] = c.command19[i]->toolTip();
        live.launcher[i] = {c.command24[i]->toolTip(), tagOf(c.command24[i])};
        live.highScore[i] = qint16(s.highScore[i + 1]);
        live.highName[i] = s.highName[i + 1];
    }
    live.gameVisible = !c.command5->isHidden();
    live.windowState = form1_->isMinimized() ? 1 : form1_->isMaximized() ? 2 : 0;
    const QRect normal = form1_->outerPlacement().normalOuter();
    const bool positionKnown = OuterPlacement::positionsKnown();
    live.left = positionKnown ? normal.x() * kTwipsPerPixel : loadedLeft_;
    live.top = positionKnown ? normal.y() * kTwipsPerPixel : loadedTop_;
    live.width = normal.width() * kTwipsPerPixel;
    live.height = normal.height() * kTwipsPerPixel;
    live.fileSizeVisible = !c.label3->isHidden();
    live.fileUnit = tagOf(c.label3);
    live.colorVisible = !c.label5->isHidden();
    live.unit = tagOf(c.label4);
    live.zoom = tagOf(c.label6).toInt();
    live.fileType = c.file1->pattern();
    live.timerMs = form2_->timer1->interval();
    live.allSize = tagOf(form4_->check2);
    live.bagCheck = tagOf(form4_->check3);
    return live;
}

}  // namespace mofu
