// Linked into every test program: pictures that the program reads in its helper are read by the
// built executable's helper, as they are in the program itself.

#include "reader_host/reader_host.h"

namespace {

const bool helperNamed = [] {
    mofu::reader_host::ReaderHost::shared().setProgram(QStringLiteral(MOFU_VIEWER_PATH));
    return true;
}();

}  // namespace
