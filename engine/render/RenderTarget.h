#pragma once
// An off-screen framebuffer: a colour texture, an optional depth buffer and
// optional multisampling (resolved into the colour texture by end()). Made
// without a context it allocates nothing until begin() finds one.
#include <memory>

#include "engine/io/Image.h"
#include "engine/render/Texture.h"

namespace eng {

class RenderTarget {
public:
    struct Options {
        bool depth = false;
        int msaa = 0;  // samples; 0 or 1 means none
        Texture::Filter filter = Texture::Filter::Linear;
    };

    RenderTarget(int w, int h);
    RenderTarget(int w, int h, Options options);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void resize(int w, int h);
    int width() const { return _w; }
    int height() const { return _h; }

    // Draws go here until end(); the viewport covers the target. False (and
    // nothing bound) without a context or when the framebuffer is incomplete.
    bool begin();
    // Resolves multisampling and gives back the framebuffer and viewport that
    // were bound before begin().
    void end();

    // The colour result, drawable by the canvas and materials (rows bottom-up,
    // marked flipped so the canvas shows it upright).
    const std::shared_ptr<Texture>& texture() const { return _color; }
    // The colour as a picture, top row first (empty without a context).
    Image capture();

private:
    bool ensure();
    void release();

    int _w = 0, _h = 0;
    Options _opt;
    std::shared_ptr<Texture> _color;
    unsigned _fbo = 0, _msaa_fbo = 0, _msaa_color = 0, _depth = 0;
    uint32_t _generation = 0;
    bool _broken = false;
    int _prev_fbo = 0;
    int _prev_viewport[4] = {0, 0, 0, 0};
};

}  // namespace eng
