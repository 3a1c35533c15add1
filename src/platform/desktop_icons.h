#pragma once
// Applications' icons, found through their desktop entries and the icon theme.

#include "platform/services.h"

namespace mofu {

class DesktopIcons : public Icons {
public:
    QImage iconFor(const QString& programPath, QRgb background) override;
};

// `icon` drawn at 32 × 32 on an opaque `background`, scaled to fit and centred.
QImage iconOnBackground(const QImage& icon, QRgb background);

}  // namespace mofu
