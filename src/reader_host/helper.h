#pragma once
// The helper process: the program's own executable started with kHelperArgument. It loads
// what the readers need, shuts itself in (reader_host/sandbox.h) and then answers the program's
// requests on its socket until the program hangs up.

namespace mofu::reader_host {

// When `argv` asks for the helper, serves and returns the exit status; otherwise -1 at once.
// Called first thing in main, before any thread is started.
int serveIfAsked(int argc, char* argv[]);

}  // namespace mofu::reader_host
