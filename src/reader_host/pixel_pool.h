#pragma once
// The helper's pixel buffers: memfds sealed against any change of size, kept mapped and written
// again once the program hands them back, so that a picture's pixels go into memory that is
// already faulted in, in the helper and in the program's own mapping of it alike.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "reader_host/protocol.h"

namespace mofu::reader_host {

class PixelPool {
public:
    PixelPool() = default;
    ~PixelPool();
    PixelPool(const PixelPool&) = delete;
    PixelPool& operator=(const PixelPool&) = delete;

    // `image` written into a buffer, described in `reply`; the descriptor to send, which the
    // caller closes; -1 when no memory could be had.
    int send(const QImage& image, Reply* reply);

    // A kept buffer lent for a picture of `size` and `format` that the caller writes while the
    // program already reads it (its rows as they come): `*canvas` over the buffer's memory,
    // described in `reply`; the descriptor to send, which the caller closes. -1 when no kept
    // buffer can be had: the picture is then sent whole.
    int lend(QSize size, QImage::Format format, Reply* reply, QImage* canvas);

    // The program has dropped the picture in buffer `id`.
    void release(std::uint32_t id);

    // How many buffers are kept, in use by the program or free.
    std::size_t size() const { return buffers_.size(); }

private:
    struct Buffer {
        std::uint32_t id = 0;
        int fd = -1;
        uchar* memory = nullptr;
        std::size_t size = 0;
        bool inUse = false;
    };

    Buffer* take(std::size_t bytes, bool onlyKept);
    Buffer* make(std::size_t bytes, bool kept, bool populate);
    void destroy(std::list<Buffer>::iterator buffer);
    void trim();

    std::list<Buffer> buffers_;
    std::vector<std::uint32_t> freeOrder_;  // the free buffers, dropped longest ago first
    std::uint32_t lastId_ = 0;
};

}  // namespace mofu::reader_host
