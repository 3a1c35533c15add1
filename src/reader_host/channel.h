#pragma once
// One message with at most one descriptor over a SOCK_SEQPACKET socket.

#include <sys/types.h>

#include <cstddef>

namespace mofu::reader_host {

// Sends `size` bytes and, where `fd` >= 0, a copy of that descriptor. False when the peer is
// gone or the message could not be sent whole.
bool sendMessage(int socket, const void* data, std::size_t size, int fd = -1);

// Receives one message of exactly `size` bytes into `data`, and its descriptor into `*fd` (-1
// when none came; a descriptor that nobody asked for is closed). False on the peer's end, on a
// message of another size, or on an error; `*fd` is then -1.
bool receiveMessage(int socket, void* data, std::size_t size, int* fd);

// Waits up to `timeoutMs` (-1: for ever) for `socket` to be readable or hung up; false on
// timeout.
bool waitReadable(int socket, int timeoutMs);

}  // namespace mofu::reader_host
