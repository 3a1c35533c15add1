/*
 * Carries one fixed-size message over a socket, with at most one descriptor passed as SCM_RIGHTS
 * ancillary data, and waits for the socket to become readable. Every call retries on EINTR, so a
 * signal never surfaces as a failure. A receive closes every descriptor beyond the first.
 */
#include "reader_host/channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace mofu::reader_host {

bool sendMessage(int socket, const void* data, std::size_t size, int fd) {
    iovec part{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // msg_control stays null when fd < 0, so a message without a descriptor carries no ancillary
    // data at all.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    }
    for (;;) {
        // MSG_NOSIGNAL makes a hung-up peer yield EPIPE, and so false, instead of raising SIGPIPE.
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        return sent == ssize_t(size);
    }
}

bool receiveMessage(int socket, void* data, std::size_t size, int* fd) {
    *fd = -1;
    iovec part{data, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // Room for four descriptors, so a peer sending a few extra still delivers them whole and they
    // get closed below.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received = -1;
    do {
        received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    // Every descriptor that came is taken, so none is left open by a peer that sends several.
    int kept = -1;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        // With two descriptors, cmsg_len is CMSG_LEN(2 * sizeof(int)), so count is 2.
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int one = -1;
            std::memcpy(&one, CMSG_DATA(header) + i * sizeof(int), sizeof one);
            if (kept < 0)
                kept = one;
            else
                ::close(one);
        }
    }
    // An error (-1), the peer's end (0), a short message, a longer one cut short or too many
    // descriptors all fail.
    const bool whole = received == ssize_t(size) && !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    if (!whole) {
        if (kept >= 0) ::close(kept);
        return false;
    }
    *fd = kept;
    return true;
}

bool waitReadable(int socket, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd watched{socket, POLLIN, 0};
    int left = timeoutMs;
    for (;;) {
        const int ready = ::poll(&watched, 1, left);
        if (ready >= 0 || errno != EINTR) return ready > 0;
        if (timeoutMs >= 0) {
            // After an interrupt, only the time left is waited: a 50 ms wait interrupted after
            // 30.4 ms polls for ceil(19.6) = 20 ms. With -1, left stays -1.
            const auto rest = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
            left = int(std::max<std::chrono::milliseconds::rep>(0, rest.count()));
        }
    }
}

}  // namespace mofu::reader_host
