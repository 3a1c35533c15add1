#pragma once
// The program names its sounds by the classic media wave files; the desktop plays sound-theme
// events. This table links the two.

#include <QString>

namespace mofu {

// The freedesktop sound-theme event id for a classic wave file, e.g. "TADA.WAV" → "complete".
// Accepts the bare file name or a path (either separator), with or without ".wav", in any
// letter case. Returns "" for a sound this program does not know.
QString soundEventFor(const QString& waveFileName);

}  // namespace mofu
