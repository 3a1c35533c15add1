#include "reader_host/pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <map>
#include <mutex>

#include "viewer/decode_formats.h"

namespace mofu::reader_host {

namespace {

constexpr int kSizeSeals = F_SEAL_SHRINK | F_SEAL_GROW;

// The largest bytes a pixel of any sendable format.
constexpr qint64 kMostBytesPerPixel = 16;

struct Mapping {
    dev_t device = 0;
    ino_t inode = 0;
    void* memory = nullptr;
    std::size_t length = 0;
    std::uint32_t buffer = 0;  // the helper's number; 0: unmapped once dropped
    quint64 helper = 0;
    bool inUse = true;
};

// What is kept of a running helper's buffers.
struct Kept {
    std::vector<std::uint32_t> freeOrder;  // kept, dropped longest ago first
    std::vector<std::uint32_t> released;   // not yet handed back
};

// Every mapping of the helpers' pixels, in use or kept. Pictures are dropped on any thread,
// and may outlive everything static: the state is never destroyed.
struct Mappings {
    std::mutex mutex;
    std::list<Mapping> all;
    std::map<quint64, Kept> running;

    static Mappings& shared() {
        static auto* mappings = new Mappings;
        return *mappings;
    }

    std::list<Mapping>::iterator find(quint64 helper, std::uint32_t buffer) {
        return std::find_if(all.begin(), all.end(), [=](const Mapping& m) {
            return m.helper == helper && m.buffer == buffer && !m.inUse;
        });
    }

    void unmap(std::list<Mapping>::iterator mapping) {
        ::munmap(mapping->memory, mapping->length);
        if (!mapping->inUse) {
            if (const auto kept = running.find(mapping->helper); kept != running.end())
                std::erase(kept->second.freeOrder, mapping->buffer);
        }
        all.erase(mapping);
    }

    // As many kept of `helper`'s as the helper keeps, forgetting the same ones.
    void trim(quint64 helper) {
        const auto kept = running.find(helper);
        if (kept == running.end()) return;
        std::vector<std::uint32_t>& freeOrder = kept->second.freeOrder;
        for (;;) {
            std::size_t freeBytes = 0;
            for (const Mapping& m : all)
                if (!m.inUse && m.helper == helper) freeBytes += m.length;
            if (freeOrder.empty() || keptFreeWithin(freeOrder.size(), freeBytes)) return;
            const auto oldest = find(helper, freeOrder.front());
            if (oldest == all.end())
                freeOrder.erase(freeOrder.begin());
            else
                unmap(oldest);
        }
    }
};

void dropped(void* info) {
    Mappings& mappings = Mappings::shared();
    std::lock_guard lock(mappings.mutex);
    auto* mapping = static_cast<Mapping*>(info);
    const auto it = std::find_if(mappings.all.begin(), mappings.all.end(),
                                 [mapping](const Mapping& m) { return &m == mapping; });
    const auto kept = mappings.running.find(mapping->helper);
    if (mapping->buffer == 0 || kept == mappings.running.end()) {
        mappings.unmap(it);
        return;
    }
    mapping->inUse = false;
    kept->second.freeOrder.push_back(mapping->buffer);
    kept->second.released.push_back(mapping->buffer);
    mappings.trim(mapping->helper);
}

}  // namespace

bool sendableFormat(QImage::Format format) {
    switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
        case QImage::Format_Grayscale8:
        case QImage::Format_Grayscale16:
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_RGBX32FPx4:
        case QImage::Format_RGBA32FPx4:
        case QImage::Format_RGBA32FPx4_Premultiplied:
            return true;
        default:
            return false;
    }
}

QImage pixelsFromMemfd(int fd, const Reply& reply, quint64 helper, bool populate) {
    const auto format = QImage::Format(reply.format);
    if (fd < 0 || !sendableFormat(format) || !decode::sizeAllowed(reply.width, reply.height))
        return {};
    const qint64 rowBytes =
        (qint64(reply.width) * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
    if (reply.bytesPerLine < rowBytes || reply.bytesPerLine % 4 != 0 ||
        reply.bytesPerLine > rowBytes + 64)
        return {};
    const qint64 size = qint64(reply.bytesPerLine) * reply.height;
    if (size > qint64(reply.width) * reply.height * kMostBytesPerPixel + 64 * qint64(reply.height))
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < size) return {};

    Mappings& mappings = Mappings::shared();
    std::lock_guard lock(mappings.mutex);
    Mapping* mapping = nullptr;
    // A kept buffer written again is already mapped; its size was sealed when it was first seen.
    const auto kept = std::find_if(mappings.all.begin(), mappings.all.end(), [&](const Mapping& m) {
        return !m.inUse && m.device == st.st_dev && m.inode == st.st_ino && m.helper == helper;
    });
    const auto running = mappings.running.find(helper);
    if (kept != mappings.all.end() && std::size_t(size) <= kept->length) {
        mapping = &*kept;
        mapping->inUse = true;
        if (running != mappings.running.end())
            std::erase(running->second.freeOrder, mapping->buffer);
    } else {
        // A file whose size could change under the mapping would fault on reading it.
        const int seals = ::fcntl(fd, F_GET_SEALS);  // -1 for anything but a memfd
        if (seals < 0 || (seals & kSizeSeals) != kSizeSeals) return {};
        if (kept != mappings.all.end()) mappings.unmap(kept);
        // A buffer to be kept is mapped whole, to serve any picture it may hold later. One
        // already mapped under its number or its file (a helper gone astray) is not kept twice.
        const bool known =
            std::any_of(mappings.all.begin(), mappings.all.end(), [&](const Mapping& m) {
                return m.helper == helper && (m.buffer == reply.buffer ||
                                              (m.device == st.st_dev && m.inode == st.st_ino));
            });
        const bool keep = reply.buffer != 0 && !known && running != mappings.running.end() &&
                          bufferFits(std::size_t(size), std::size_t(st.st_size));
        const std::size_t length = keep ? std::size_t(st.st_size) : std::size_t(size);
        void* memory =
            ::mmap(nullptr, length, PROT_READ, MAP_SHARED | (populate ? MAP_POPULATE : 0), fd, 0);
        if (memory == MAP_FAILED) return {};
        // The helper's number is its own business: a wrong one only costs it its buffers.
        mappings.all.push_back(
            {st.st_dev, st.st_ino, memory, length, keep ? reply.buffer : 0, helper, true});
        mapping = &mappings.all.back();
    }
    return QImage(static_cast<const uchar*>(mapping->memory), reply.width, reply.height,
                  reply.bytesPerLine, format, dropped, mapping);
}

std::vector<std::uint32_t> releasedBuffers(quint64 helper) {
    Mappings& mappings = Mappings::shared();
    std::lock_guard lock(mappings.mutex);
    const auto kept = mappings.running.find(helper);
    if (kept == mappings.running.end()) return {};
    return std::exchange(kept->second.released, {});
}

quint64 newPixelHelper() {
    static std::atomic<quint64> last{0};
    return ++last;
}

void pixelHelperStarted(quint64 helper) {
    Mappings& mappings = Mappings::shared();
    std::lock_guard lock(mappings.mutex);
    mappings.running.try_emplace(helper);
}

void pixelHelperEnded(quint64 helper) {
    Mappings& mappings = Mappings::shared();
    std::lock_guard lock(mappings.mutex);
    if (mappings.running.erase(helper) == 0) return;
    for (auto it = mappings.all.begin(); it != mappings.all.end();) {
        const auto next = std::next(it);
        if (!it->inUse && it->helper == helper) mappings.unmap(it);
        it = next;
    }
}

}  // namespace mofu::reader_host
