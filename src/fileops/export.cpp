#include "fileops/export.h"

#include <climits>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include "platform/files.h"
#include "platform/services.h"
#include "speech/questions.h"
#include "speech/speech_engine.h"
#include "viewer/decoder.h"
#include "window/controls.h"
#include "window/fatal_error.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

namespace {

const QString kWallpaperFile = QStringLiteral("Mofu.bmp");

const QString kAlreadyBmpLine =
    QStringLiteral("*07…このファイルは、*Reはじめっからビットマップイメージだよ…。");
const QString kAskConvertLine =
    QStringLiteral("*10この画像を、*Re*01ＢＭＰファイルに変換するのね？");
const QString kAskCentredLine = QStringLiteral("*10この画像を壁紙の中央に表示するのね。");
const QString kAskTiledLine = QStringLiteral("*10この画像を並べて壁紙にするよ。");
const QString kWallpaperReadOnlyLine = QStringLiteral(
    "*03…『 Mofu.bmp 』が、読み取り専用になってるよ。*Re*07これじゃ壁紙を設定できないね…。");
const QString kWallpaperDiskFullLine = QStringLiteral(
    "*04…あれ？*03空き容量が足りなくて、*Re『 Mofu.bmp 』が作れないよ。*Re*01ディス"
    "クの中身を整理してね。");
const QString kPictureCopiedLine = QStringLiteral("*01この画像をクリップボードにコピーしたよ。*16");
const QString kNoBitmapLine =
    QStringLiteral("*06クリップボードのファイルは、正しいビットマップファイルじゃないみたい。");
// Lines of this program's own, for cases the classic buttons never met.
const QString kNoPictureLine = QStringLiteral("*03いまは画像が表示されていないよ…。");
const QString kClipboardNamesFullLine = QStringLiteral(
    "*03Clipboard(1).BMP から Clipboard(255).BMP まで、*Re全部使われていて、"
    "*Re*07これ以上保存できないよ…。");
const QString kClipboardNotSavedLine =
    QStringLiteral("*03クリップボードの画像を、*Reこのフォルダに保存できなかったよ…。");

QString convertedLine(const QString& name) {
    return QStringLiteral("*10この画像は、") + literalSpeech(name) +
           QStringLiteral("*Re*01…って名前で、ビットマップに変換されたよ。");
}

QString wallpaperLine(const QString& name, bool tiled) {
    return QStringLiteral("*10") + literalSpeech(name) +
           (tiled ? QStringLiteral("を、*Re*01壁紙を並べて設定したよ。*16")
                  : QStringLiteral("を、*Re*01壁紙の中央に設定したよ。*16"));
}

QString pathCopiedLine(const QString& name) {
    return QStringLiteral("*01") + literalSpeech(name) +
           QStringLiteral("のパスを*Reクリップボードにコピーしたよ。");
}

QString clipboardSavedLine(const QString& name) {
    return QStringLiteral("*01クリップボードの画像を、*Re") + literalSpeech(name) +
           QStringLiteral(" というファイル名で保存したよ。*16");
}

// Any entry blocks a name, not only a file: a folder of that name would make the write fail.
NameTaken takenIn(const QString& folder) {
    return [folder](const QString& name) { return files::attributes(folder + name) >= 0; };
}

}  // namespace

bool isBmpName(const QString& name) {
    return name.right(3).compare(QLatin1String("BMP"), Qt::CaseInsensitive) == 0;
}

QString conversionTarget(const QString& convertName, const NameTaken& taken) {
    // A long picture name plus ".BMP" and "(n)" can outgrow what a folder can hold.
    const auto fitted = [](QString name) {
        constexpr qsizetype kMaxNameBytes = 255;
        const qsizetype keep = qMin<qsizetype>(4, name.size());
        while (QFile::encodeName(name).size() > kMaxNameBytes && name.size() > keep) {
            qsizetype cut = name.size() - keep - 1;
            if (cut > 0 && name.at(cut).isLowSurrogate()) --cut;
            name.remove(cut, name.size() - keep - cut);
        }
        return name;
    };
    QString candidate = fitted(convertName);
    for (int n = 0; taken(candidate); ++n)
        candidate = fitted(u'(' + QString::number(n) + u')' + convertName);
    return candidate;
}

std::optional<QString> clipboardFileName(const NameTaken& taken) {
    for (int n = 1; n <= kMaxClipboardNumber; ++n) {
        const QString name = QStringLiteral("Clipboard(%1).BMP").arg(n);
        if (!taken(name)) return name;
    }
    return std::nullopt;
}

QImage shownPicture(const QImage& picture) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture);
    return shown;
}

PictureExport::PictureExport(MainContext& context, Questions& questions, QObject* parent)
    : QObject(parent), x_(context), questions_(questions) {
    MainControls& c = x_.c;
    connect(c.command7, &QToolButton::clicked, this, &PictureExport::askConvert);
    connect(c.command13, &QToolButton::clicked, this, [this] { askWallpaper(false); });
    connect(c.command12, &QToolButton::clicked, this, [this] { askWallpaper(true); });
    connect(c.command2, &QToolButton::clicked, this, &PictureExport::pictureToClipboard);
    connect(c.command15, &QToolButton::clicked, this, &PictureExport::pathToClipboard);
    connect(c.command11, &QToolButton::clicked, this, &PictureExport::clipboardToFile);
    questions_.setYesAction(QuestionConvert, [this] { return convert(); });
    questions_.setYesAction(QuestionWallpaperCentred, [this] { return setWallpaper(false); });
    questions_.setYesAction(QuestionWallpaperTiled, [this] { return setWallpaper(true); });
}

QString PictureExport::wallpaperPath() const {
    return x_.appFolder + kWallpaperFile;
}

QString PictureExport::currentName() const {
    const FileList* list = x_.c.file1;
    const int focused = list->currentIndex();
    return focused >= 0 ? list->entry(focused) : x_.s.currentFile;
}

bool PictureExport::havePicture() {
    // The buttons stay enabled after a question even when nothing is on show (or the file on
    // show was broken); there is nothing to write then. What is written is the whole picture,
    // its last rows decoded.
    if (x_.pictureRows) x_.pictureRows(INT_MAX);
    if (!x_.c.picture1->picture().isNull()) return true;
    x_.startS(kNoPictureLine);
    return false;
}

void PictureExport::askConvert() {
    const QString name = currentName();
    if (isBmpName(name)) {
        x_.startS(kAlreadyBmpLine);
        return;
    }
    if (!havePicture()) return;
    convertName_ = name + QStringLiteral(".BMP");
    questions_.ask(QuestionConvert, kAskConvertLine);
}

YesOutcome PictureExport::convert() {
    const QString target = conversionTarget(convertName_, takenIn(x_.s.folderPath));
    const Status status = writeBmp(x_.c.picture1->picture(), x_.s.folderPath + target);
    if (!status) {
        x_.fail(FatalDispatcher, status.error, QuestionConvert);
        return YesOutcome::Ended;
    }
    x_.startS(convertedLine(target));
    return YesOutcome::ReloadAfter;
}

void PictureExport::askWallpaper(bool tiled) {
    if (!havePicture()) return;
    questions_.ask(tiled ? QuestionWallpaperTiled : QuestionWallpaperCentred,
                   tiled ? kAskTiledLine : kAskCentredLine);
}

YesOutcome PictureExport::setWallpaper(bool tiled) {
    const Status status = writeBmp(x_.c.picture1->picture(), wallpaperPath());
    if (status.error == ErrPathFileAccess || status.error == ErrDiskFull) {
        x_.startS(status.error == ErrDiskFull ? kWallpaperDiskFullLine : kWallpaperReadOnlyLine);
        x_.allSS(true);
        return YesOutcome::Ended;
    }
    if (!status) {
        x_.fail(FatalDispatcher, status.error,
                tiled ? QuestionWallpaperTiled : QuestionWallpaperCentred);
        return YesOutcome::Ended;
    }
    // The desktop's answer is not examined: the line follows whatever it did.
    x_.services.wallpaper->set(wallpaperPath(), tiled);
    x_.startS(wallpaperLine(currentName(), tiled));
    return YesOutcome::Done;
}

void PictureExport::pictureToClipboard() {
    if (!havePicture()) return;
    QGuiApplication::clipboard()->setImage(shownPicture(x_.c.picture1->picture()));
    x_.startS(kPictureCopiedLine);
}

void PictureExport::pathToClipboard() {
    const QString name = currentName();
    if (name.isEmpty()) {
        x_.startS(kNoPictureLine);
        return;
    }
    QGuiApplication::clipboard()->setText(x_.s.folderPath + name);
    x_.startS(pathCopiedLine(name));
}

void PictureExport::clipboardToFile() {
    const std::optional<QString> name = clipboardFileName(takenIn(x_.s.folderPath));
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    const QImage image = data && data->hasImage() ? clipboard->image() : QImage();
    if (image.isNull()) {
        x_.startS(kNoBitmapLine);
        return;
    }
    if (!name) {
        x_.startS(kClipboardNamesFullLine);
        return;
    }

    // Shown at once; the overview and the labels follow only when the new entry is selected.
    if (x_.pictureRows) x_.pictureRows(INT_MAX);  // the picture it replaces is decoded no more
    x_.c.picture1->setPicture(image);
    const Status status = writeBmp(x_.c.picture1->picture(), x_.s.folderPath + *name);
    if (!status) {
        x_.startS(kClipboardNotSavedLine);
        return;
    }

    FileList* list = x_.c.file1;
    list->refresh();
    for (int i = 0; i < list->count(); ++i) {
        if (list->entry(i) == *name) {
            list->setSelected(i, true);
            break;
        }
    }
    x_.startS(clipboardSavedLine(*name));
}

}  // namespace mofu
