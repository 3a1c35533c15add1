/*
 * Adds a colour property to a HEIF file by editing its raw bytes. It walks the boxes with find and
 * be and checks the layout it relies on: 'pitm' version 0, 'ipma' after 'ipco', and 'iloc' ending
 * no later than 'ipco'. It then builds the 19-byte 'colr' box and finds the end of the primary
 * item's association list. Next it shifts each 'iloc' file offset that points past the insertions.
 * Only after that does it grow the enclosing box sizes and insert the bytes. When a check fails it
 * returns an empty array instead of an edited file.
 */
#include "heif_nclx.h"

#include <cstdint>
#include <optional>

namespace mofu {

namespace {

// A box's byte positions in the file; end is at plus the size field, so at to end spans the whole
// box.
struct Box {
    qsizetype at = 0;    // its size field
    qsizetype body = 0;  // past the type (and a full box's version and flags)
    qsizetype end = 0;
};

// Reads `bytes` (1 to 4) bytes at `at` big-endian, the order box fields are stored in; e.g. 00 00
// 01 13 reads as 275.
quint32 be(const QByteArray& d, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | uchar(d[at + i]);
    return v;
}

// Writes the low `bytes` bytes of v big-endian, filling from the last byte backwards; higher bits
// are dropped.
void setBe(QByteArray& d, qsizetype at, int bytes, quint32 v) {
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        d[at + i] = char(v & 0xFF);
}

// The box of `type` among those from `from` to `to`; `full` for a box with version and flags.
std::optional<Box> find(const QByteArray& d, qsizetype from, qsizetype to, const char* type,
                        bool full = false) {
    for (qsizetype at = from; at + 8 <= to;) {
        const qsizetype size = be(d, at, 4);
        // A size below 8 also covers size 0 (box runs to the end) and 1 (a 64-bit size follows);
        // both end the search instead of misreading.
        if (size < 8 || at + size > to) return std::nullopt;  // no 64-bit sizes here
        if (d.mid(at + 4, 4) == type) return Box{at, at + 8 + (full ? 4 : 0), at + size};
        at += size;
    }
    return std::nullopt;
}

}  // namespace

QByteArray withNclxColour(const QByteArray& heif, int primaries, int transfer, int matrix) {
    QByteArray d = heif;
    const auto meta = find(d, 0, d.size(), "meta", true);
    if (!meta) return {};
    const auto pitm = find(d, meta->body, meta->end, "pitm", true);
    const auto iloc = find(d, meta->body, meta->end, "iloc", true);
    const auto iprp = find(d, meta->body, meta->end, "iprp");
    // A version-0 'pitm' holds a 2-byte item number, the only form read below.
    if (!pitm || !iloc || !iprp || d[pitm->at + 8] != 0) return {};
    const auto ipco = find(d, iprp->body, iprp->end, "ipco");
    const auto ipma = find(d, iprp->body, iprp->end, "ipma", true);
    // Both insertions land inside 'ipco' and 'ipma'. 'ipma' must come after 'ipco' for the
    // later-first insertion order, and 'iloc' must end before them so its own fields stay where
    // they were read.
    if (!ipco || !ipma || ipma->at < ipco->end || iloc->end > ipco->end) return {};
    const quint32 primary = be(d, pitm->body, 2);

    // The new property's number (from 1) follows those there.
    int properties = 0;
    for (qsizetype at = ipco->body; at + 8 <= ipco->end; at += be(d, at, 4)) {
        // A size below 8 would stop the walk from advancing.
        if (be(d, at, 4) < 8) return {};
        ++properties;
    }
    const int index = properties + 1;
    QByteArray colr;
    // The size field is big-endian 19: 4 size + 4 'colr' + 4 'nclx' + three 2-byte codes + 1 flag
    // byte.
    colr.append(QByteArray(3, '\0')).append(char(19)).append("colrnclx");
    colr.append(char(primaries >> 8)).append(char(primaries));
    colr.append(char(transfer >> 8)).append(char(transfer));
    colr.append(char(matrix >> 8)).append(char(matrix));
    colr.append(char(0x80));  // full range

    // The primary item's associations in 'ipma'.
    const int version = uchar(d[ipma->at + 8]);
    // Flag bit 0 of 'ipma' picks 2-byte associations with a 15-bit index; otherwise one byte with
    // a 7-bit index, so 127 is the largest a narrow entry holds.
    const bool wide = d[ipma->at + 11] & 1;
    if (!wide && index > 127) return {};
    const QByteArray association =
        wide ? QByteArray(1, char(index >> 8)) + char(index) : QByteArray(1, char(index));
    qsizetype at = ipma->body;
    const quint32 entries = be(d, at, 4);
    at += 4;
    qsizetype countAt = -1, insertAt = -1;
    for (quint32 i = 0; i < entries && at < ipma->end; ++i) {
        const quint32 item = be(d, at, version < 1 ? 2 : 4);
        at += version < 1 ? 2 : 4;
        const int count = uchar(d[at]);
        // Each entry is an item number (2 bytes in version 0, else 4), a count byte, then count
        // associations; the new one goes right after the primary item's last.
        const qsizetype after = at + 1 + count * (wide ? 2 : 1);
        if (item == primary) countAt = at, insertAt = after;
        at = after;
    }
    // The primary item must be listed, and 255 associations leave no room in the count byte.
    if (countAt < 0 || uchar(d[countAt]) == 255) return {};
    // A narrow association makes delta 19 + 1 = 20.
    const int delta = int(colr.size() + association.size());

    // The data past the insertions (in 'mdat') moves by delta: every 'iloc' offset into it.
    const int ilocVersion = uchar(d[iloc->at + 8]);
    // Field widths in bytes come from the nibbles of the two bytes after version and flags; the
    // index size only exists from version 1.
    const int offsetSize = uchar(d[iloc->body]) >> 4, lengthSize = uchar(d[iloc->body]) & 15;
    const int baseSize = uchar(d[iloc->body + 1]) >> 4;
    const int indexSize = ilocVersion >= 1 ? uchar(d[iloc->body + 1]) & 15 : 0;
    at = iloc->body + 2;
    const quint32 items = be(d, at, ilocVersion < 2 ? 2 : 4);
    at += ilocVersion < 2 ? 2 : 4;
    const auto moved = [&](qsizetype field, int bytes) {
        if (bytes == 0) return;
        const quint32 offset = be(d, field, bytes);
        // Only offsets at or past the old end of 'ipco' lie beyond the insertions; with delta 20,
        // an extent at 500 becomes 520.
        if (offset >= quint32(ipco->end)) setBe(d, field, bytes, offset + quint32(delta));
    };
    for (quint32 i = 0; i < items; ++i) {
        at += ilocVersion < 2 ? 2 : 4;  // item
        int method = 0;
        // Versions 1 and 2 carry a construction method; only method 0 is a file offset, so the
        // others are left as they are.
        if (ilocVersion >= 1) method = be(d, at, 2) & 15, at += 2;
        at += 2;  // data reference
        const qsizetype base = at;
        const quint32 baseOffset = baseSize ? be(d, base, baseSize) : 0;
        at += baseSize;
        const int extents = int(be(d, at, 2));
        at += 2;
        if (method == 0 && baseSize) moved(base, baseSize);
        for (int e = 0; e < extents; ++e) {
            at += indexSize;
            // With a non-zero base the extent offsets are relative to it, and the base was already
            // moved; an extent offset is moved only when it is absolute.
            if (method == 0 && (!baseSize || baseOffset == 0)) moved(at, offsetSize);
            at += offsetSize + lengthSize;
        }
        // Running past 'iloc' means the widths were misread, so nothing has been written yet when
        // it gives up.
        if (at > iloc->end) return {};
    }

    // Every check has passed: the edits start here.
    d[countAt] = char(uchar(d[countAt]) + 1);
    // 'meta' and 'iprp' contain both insertions and grow by delta; 'ipco' and 'ipma' grow by their
    // own insertion alone.
    for (const Box* box : {&*meta, &*iprp})
        setBe(d, box->at, 4, be(d, box->at, 4) + quint32(delta));
    setBe(d, ipco->at, 4, be(d, ipco->at, 4) + quint32(colr.size()));
    setBe(d, ipma->at, 4, be(d, ipma->at, 4) + quint32(association.size()));
    d.insert(insertAt, association);  // the later place first: the earlier one stays put
    d.insert(ipco->end, colr);
    return d;
}

}  // namespace mofu
