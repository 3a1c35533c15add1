// Linked into every test program: pictures that the program reads in its helpers are read by the
// built executable's helpers, as they are in the program itself.

#include "reader_host/reader_host.h"

namespace {

const bool helperNamed = [] {
    mofu::reader_host::ReaderHost::shared().setProgram(QStringLiteral(MOFU_VIEWER_PATH));
    mofu::reader_host::ReaderHost::ahead().setProgram(QStringLiteral(MOFU_VIEWER_PATH));
    return true;
}();

}  // namespace
