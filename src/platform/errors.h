#pragma once
// Failures at the platform boundary are plain numbers with the classic meanings, so each
// feature can handle the ones it expects and the unexpected-error box can show the rest.

namespace mofu {

enum ErrorNumber {
    ErrNone = 0,
    ErrInvalidCall = 5,  // also "not a program"
    ErrFileNotFound = 53,
    ErrDiskFull = 61,
    ErrDeviceUnavailable = 68,
    ErrPathFileAccess = 75,  // read-only, permission
    ErrPathNotFound = 76,
    ErrInvalidPicture = 481,
    ErrInvalidPictureType = 485,
    ErrDecoderFailure = 50003,
    ErrErrnoBase = 10000,  // any other errno e is reported as 10000 + e
};

// The result of a platform operation: 0 on success, otherwise an error number.
struct Status {
    int error = ErrNone;
    constexpr bool ok() const { return error == ErrNone; }
    constexpr explicit operator bool() const { return ok(); }
};

}  // namespace mofu
