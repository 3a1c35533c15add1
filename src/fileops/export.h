#pragma once
// Taking the picture on show out of the viewer: converting it to a BMP file, making it the
// desktop wallpaper (centred or tiled), copying it or its path to the clipboard, and saving a
// picture from the clipboard as a new BMP file in the current folder.

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "window/context.h"

namespace mofu {

class Questions;
enum class YesOutcome;

// Whether a name is taken in the folder the caller looks at.
using NameTaken = std::function<bool(const QString& name)>;

// True when the name's last three characters are "BMP" in any letter case.
bool isBmpName(const QString& name);

// The name a conversion writes: `convertName` when it is free, otherwise "(n)" + convertName
// for the first free n from 0 upwards. A candidate longer than a file name may be (255 bytes)
// loses characters just before its last four ("…jpg.BMP" → "…j.BMP").
QString conversionTarget(const QString& convertName, const NameTaken& taken);

// The highest number of a saved clipboard picture's name.
inline constexpr int kMaxClipboardNumber = 255;

// "Clipboard(n).BMP" for the first free n from 1 to kMaxClipboardNumber; nothing when all are
// taken.
std::optional<QString> clipboardFileName(const NameTaken& taken);

// The picture as it is shown: composed on the picture box's white, without transparency.
QImage shownPicture(const QImage& picture);

class PictureExport : public QObject {
    Q_OBJECT
public:
    PictureExport(MainContext& context, Questions& questions, QObject* parent = nullptr);

    void askConvert();
    void askWallpaper(bool tiled);
    void pictureToClipboard();
    void pathToClipboard();
    void clipboardToFile();

    // The questions answered "はい".
    YesOutcome convert();
    YesOutcome setWallpaper(bool tiled);

    // The wallpaper file in the program's folder.
    QString wallpaperPath() const;

private:
    // The file list's focused entry, or the file on show when none has the focus.
    QString currentName() const;
    // Says so and returns false when there is no picture to take.
    bool havePicture();

    MainContext& x_;
    Questions& questions_;
    QString convertName_;
};

}  // namespace mofu
