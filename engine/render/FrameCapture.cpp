/*
 * Answers all waiting picture requests with a single capture of the frame.
 */
#include "engine/render/FrameCapture.h"

#include "engine/render/GLDevice.h"

namespace eng {

void FrameCapture::request(Done done) { _waiting.push_back(std::move(done)); }

void FrameCapture::serve(int w, int h) {
    if (_waiting.empty()) return;
    const Image img = GLDevice::capture_frame(w, h);
    // Emptied first, so a callback may call request() again; that one waits for the next serve().
    std::vector<Done> served;
    served.swap(_waiting);
    for (Done& d : served) d(img);
}

}  // namespace eng
