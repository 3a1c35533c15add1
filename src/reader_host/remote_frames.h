#pragma once
// An animation whose frames the helper decodes: each readFrame asks the helper for the next.
// When that helper is gone, the animation ends (the frame on show stays).

#include <cstdint>

#include "viewer/frame_source.h"

namespace mofu::reader_host {

class ReaderHost;

class RemoteFrames final : public FrameSource {
public:
    RemoteFrames(ReaderHost& host, std::uint32_t source, quint64 generation, int loopCount)
        : host_(host), source_(source), generation_(generation), loopCount_(loopCount) {}
    ~RemoteFrames() override;

    bool readFrame(QImage* frame, int* delayMs) override;
    bool rewind() override;
    int loopCount() const override { return loopCount_; }

private:
    ReaderHost& host_;
    std::uint32_t source_;
    quint64 generation_;
    int loopCount_;
};

}  // namespace mofu::reader_host
