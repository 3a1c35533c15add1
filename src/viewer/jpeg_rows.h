#pragma once
// A JPEG decoded a band of rows at a time, straight into its full-size picture, so that the top
// of a large photograph can be shown while the rows below it are still being read. decodeJpeg is
// this decoder run to the last row: a picture read either way is the same to the pixel.

#include <QImage>

#include <memory>

#include "viewer/decode_formats.h"

namespace mofu::decode {

class JpegRows {
public:
    // Reads the header of `input`. Its descriptor is duplicated and kept, so the rest of the
    // file can be read after the caller has closed its own. Where `preview` wants one of its
    // size, a progressive picture that would be final as it comes out is decoded in buffered
    // mode (see buffered()).
    explicit JpegRows(const JpegBytes& input, const RowWatcher* preview = nullptr);
    ~JpegRows();
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    // Whether the header was read and rows can be decoded.
    bool ready() const;
    // A CMYK picture, which only Qt's reader of the whole file converts.
    bool needsWholeFile() const;
    // Whether the rows as they are decoded are the picture's own: it is neither turned by its
    // orientation nor converted by its profile afterwards, its scans are sequential, and its
    // file ends where a JPEG ends (a file cut short is only found out at its last row).
    bool rowsAreFinal() const;

    // The picture being filled; only its first rowsDone() rows hold pixels yet. Its buffer is
    // written by decodeTo(): nothing else may write through it, nor detach it, until finish().
    // A progressive picture output twice into its buffer: once from the scans that give every
    // colour its DC coefficients (previewFirstScans), then, once all the input is absorbed
    // (absorb), from all of them (startFinalPass, then decodeTo as for any other).
    bool buffered() const;
    bool previewFirstScans();
    bool inputComplete() const;
    // Absorbs up to `units` iMCU rows of input: -1 the data failed, 1 all is in, 0 more to come.
    int absorb(int units);
    bool startFinalPass();

    const QImage& picture() const;
    int rowsDone() const;  // rows of the final pass; 0 while a preview is made
    int height() const;

    // Decodes rows until `rows` of them are done (all, where there are fewer); false when the
    // data fails, after which nothing more is decoded.
    bool decodeTo(int rows);

    // Once every row is done (or the decoding failed): the picture as decodeJpeg returns it,
    // turned by its orientation and carrying its profile, or the error.
    DecodedPicture finish();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace mofu::decode
