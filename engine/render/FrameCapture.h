#pragma once
// Pictures of the drawn frame for whoever asks (the developer harness): a
// request is served by the display once the next frame has been drawn and
// before it is shown, so the picture is exactly what the player saw.
#include <functional>
#include <vector>

#include "engine/io/Image.h"

namespace eng {

class FrameCapture {
public:
    using Done = std::function<void(const Image&)>;
    static void request(Done done);
    static bool pending() { return !_waiting.empty(); }
    // Called by the display after drawing a frame of `w` × `h` pixels.
    static void serve(int w, int h);

private:
    inline static std::vector<Done> _waiting;
};

}  // namespace eng
