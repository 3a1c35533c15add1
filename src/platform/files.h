#pragma once
// The file system as the rest of the program sees it: classic attribute words, classic error
// numbers, and copies and moves that never lose a file. Paths are native ("/"-separated).
//
// Read-only is enforced here rather than left to the kernel, because root (and the tests) would
// otherwise delete and overwrite read-only files without a word.

#include <QString>
#include <QtGlobal>

#include "platform/errors.h"

namespace mofu::files {

// Bits of an attribute word.
enum Attribute {
    AttrReadOnly = 1,  // the owner's write bit is clear
    AttrHidden = 2,    // the name begins with "."
    AttrSystem = 4,    // neither a regular file nor a folder (FIFO, socket, device, dangling link)
    AttrFolder = 16,
    AttrArchive = 32,  // every regular file
};

// The error number for errno `e`: ENOENT is 53, or 76 when the folder part of the path is what
// is missing; disk full 61; access and read-only 75; an unreachable device 68; anything else
// 10000 + e.
int errorFromErrno(int e, bool folderPartMissing = false);

// The error number for a failed call on `path` with errno `e`: like errorFromErrno, but decides
// 53 or 76 by looking whether the path's folder exists. ENOTDIR (a file used as a folder) is 76.
int errorForPath(const QString& path, int e);

// The attribute word of `path`. A symbolic link is judged by what it points to. A missing path
// returns -1 and sets `status` to 53 or 76; on success `status` is set to 0.
int attributes(const QString& path, Status* status = nullptr);

// The attribute word of the entry `path` itself, for deciding whether it may be replaced or
// deleted: as attributes(), except that a symbolic link is never read-only. Replacing or
// deleting a link touches only the link, whatever the file it points to is.
int entryAttributes(const QString& path, Status* status = nullptr);

// Applies the read-only bit of `word`: set clears every write bit, clear sets the owner's write
// bit. Hidden, system, folder and archive bits are ignored (hiding would be a rename). A
// symbolic link has no bits of its own: nothing changes, and the file it points to is left
// alone.
Status setAttributes(const QString& path, int word);

// True when `path` is a symbolic link, whether or not it leads anywhere.
bool isLink(const QString& path);

// True when `b` holds the very file `a` names: the same entry, a second (hard) name of it, or
// the file that a link `a` points to. Told by device and inode, never by names. A link at `b`
// is an entry of its own, which a copy or move replaces, so it never counts.
bool sameFile(const QString& a, const QString& b);

// True for a regular file (or a link to one), hidden and read-only ones included; false for
// folders, system entries and missing paths.
bool fileExists(const QString& path);

// True for a folder (or a link to one).
bool isFolder(const QString& path);

// Deletes a file. Missing (or not a file: a folder, a system entry) → 53, or 76 when the folder
// part is missing; read-only → 75, whoever asks. A link is removed, not what it points to.
Status killFile(const QString& path);
// The same as killFile, under the name the rest of the layer uses.
Status deleteFile(const QString& path);

// The user's Delete of a file: into the desktop's trash where its volume has one, so that it
// can be taken back as it was (read-only bit included); where none can be had, deleted for
// good like killFile. A read-only file is refused with 75 unless `readOnlyAgreed`, in which
// case the permanent deletion clears its bit first. Errors as killFile.
Status discardFile(const QString& path, bool readOnlyAgreed);

// Replaces the file at `path` with `data` as a whole: written to a new file in the same
// folder, flushed, and renamed over the old one, which therefore is either untouched or
// replaced, never half written. The temporary name is short ("." + `prefix` + 8 hex digits +
// ".tmp"), so every legal name can be written. A new file gets 0666 less the umask, a replaced
// one keeps its permission bits. Whether the old file may be replaced is the caller's call.
Status replaceFile(const QString& path, const QByteArray& data,
                   const QString& prefix = QStringLiteral("mofu-"));

// Removes the temporaries that replaceFile with `prefix` left in `folder` when the program was
// killed during a save. A temporary that a running save still holds is left alone.
void removeLeftoverTemporaries(const QString& folder, const QString& prefix);

// Reads a whole regular file of at most `maxBytes` bytes into `*data`, without ever blocking
// (a FIFO or a device is never opened for reading). Missing, or not a regular file: 53/76;
// larger than `maxBytes`: 10000 + EFBIG with nothing read; unreadable: its error.
Status readSmallFile(const QString& path, qint64 maxBytes, QByteArray* data);

// The length of a file in bytes; -1 with status 53/76 when it is missing or not a file.
qint64 fileLength(const QString& path, Status* status = nullptr);

// Copies the whole file `from` to `to`, with its permission bits and modification time.
// An existing destination is replaced only when it is a writable file or a symbolic link (the
// link itself is replaced; the file it points to is never written through); the new content is
// written beside it, flushed, and renamed over it, so a copy that fails (source gone, disk full)
// leaves the old destination as it was and no partial file behind. Errors: source missing 53/76;
// destination read-only, a folder or a system entry 75; copying a file onto itself (the same
// file under any path) 75, and the file is left alone.
Status copyFile(const QString& from, const QString& to);

// Moves the file `from` to `to`: a rename, or across volumes a complete, flushed copy followed
// by deleting the source. Never replaces anything: an existing destination fails with 75 and
// both files stay. A move that fails leaves the source untouched and no destination behind.
Status moveFile(const QString& from, const QString& to);

// Renames any entry (file or folder) without copying. An existing `to` fails with 75, unless it
// is the very same entry (a rename onto itself, or a change of letter case on a file system that
// ignores case), which succeeds and keeps the file.
Status renameFile(const QString& from, const QString& to);

// True when both paths name the same existing folder, symbolic links resolved; for paths that
// do not exist, when their cleaned absolute forms are equal.
bool sameFolder(const QString& a, const QString& b);

}  // namespace mofu::files
