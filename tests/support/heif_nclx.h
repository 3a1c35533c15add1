#pragma once
// Gives a HEIF file written without a colour box (as Debian's heif-enc writes them) an 'nclx'
// one: the coded primaries, transfer and matrix of an HDR picture, for its primary item.

#include <QByteArray>

namespace mofu {

// `heif` with a 'colr' property of type 'nclx' (full range) added to its 'ipco' and tied to the
// 'pitm' item in 'ipma', box sizes and the 'iloc' offsets past the insertion moved to match;
// empty when the file's boxes are not laid out as expected.
QByteArray withNclxColour(const QByteArray& heif, int primaries, int transfer, int matrix);

}  // namespace mofu
