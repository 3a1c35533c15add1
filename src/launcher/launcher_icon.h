#pragma once
// The pictures of the launcher buttons: the application's icon shrunk to 16 x 16.

#include <QImage>
#include <QString>

namespace mofu {

class Icons;
class PicButton;

// Shrinks a 32 x 32 drawing to 16 x 16 by averaging each 2 x 2 block per colour channel,
// rounding a half to the even neighbour. Pixels beyond 32 x 32 are not looked at.
QImage shrinkIcon(const QImage& drawing);

// The application's icon on the button face colour, shrunk; the default picture when the
// program has no icon.
QImage launcherIcon(Icons& icons, const QString& programPath, QRgb buttonFace);

// Draws the slot's picture on its button.
void drawLauncherIcon(Icons& icons, const QString& programPath, PicButton* button);

}  // namespace mofu
