/*
 * Plays an animation whose frames the reader host supplies: readFrame, rewind and the destructor
 * each send one request tagged with this object's source and generation.
 */
#include "reader_host/remote_frames.h"

#include "reader_host/reader_host.h"

namespace mofu::reader_host {

namespace {

Request frameRequest(Kind kind, std::uint32_t source) {
    Request request;
    request.kind = kind;
    request.source = source;
    return request;
}

}  // namespace

RemoteFrames::~RemoteFrames() {
    host_.askFrames(frameRequest(Kind::CloseFrames, source_), generation_);
}

bool RemoteFrames::readFrame(QImage* frame, int* delayMs) {
    ReaderHost::Answer answer =
        host_.askFrames(frameRequest(Kind::NextFrame, source_), generation_);
    // A failed exchange, an error reply or an empty image all end the animation.
    if (!answer.ok || answer.reply.error != 0 || answer.image.isNull()) return false;
    *frame = answer.image;
    *delayMs = answer.reply.delayMs;
    // Every negative loop count is stored as -1.
    loopCount_ = answer.reply.loopCount < 0 ? -1 : answer.reply.loopCount;
    return true;
}

bool RemoteFrames::rewind() {
    const ReaderHost::Answer answer =
        host_.askFrames(frameRequest(Kind::Rewind, source_), generation_);
    return answer.ok && answer.reply.error == 0;
}

}  // namespace mofu::reader_host
