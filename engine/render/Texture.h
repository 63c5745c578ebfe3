#pragma once
// A picture on the GPU. It keeps its Image as the CPU copy and uploads
// lazily: a texture made with no GL context (headless, or before the window
// opens) is uploaded the first time a renderer binds it. Changes to a region
// upload only that region.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/Image.h"

namespace eng {

class Texture {
public:
    // Mipmapped: smooth when drawn much smaller than the picture (cards, figures).
    enum class Filter { Nearest, Linear, Mipmapped };

    Texture() = default;
    explicit Texture(Image image, Filter filter = Filter::Linear, bool repeat = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // nullptr (and a log line from the image loader) when the file is missing or unreadable.
    static std::shared_ptr<Texture> load(const std::string& path, Filter filter = Filter::Linear,
                                         bool repeat = false);
    // GPU storage only (a render target's colour); `flipped` marks GL's
    // bottom-up row order so the canvas shows it upright.
    static std::shared_ptr<Texture> gpu_only(int w, int h, Filter filter = Filter::Linear, bool flipped = true);

    int width() const { return _w; }
    int height() const { return _h; }
    bool empty() const { return _w <= 0 || _h <= 0; }
    bool flipped() const { return _flipped; }
    Filter filter() const { return _filter; }
    bool repeat() const { return _repeat; }

    const Image& image() const { return _image; }
    // Replaces the whole picture (the GPU copy is reallocated when the size changes).
    void set_image(Image image);
    // Writes `sub` into the picture at (x, y) and uploads only that region.
    void update_region(int x, int y, const Image& sub);
    // For callers that paint into image_for_edit() directly: uploads that region.
    Image& image_for_edit() { return _image; }
    void mark_dirty(int x, int y, int w, int h);
    void set_filter(Filter f);
    void set_repeat(bool on);

    // Uploads what is pending and returns the GL name; 0 without a context.
    unsigned gl_id() const;
    // Binds to a texture unit (uploading first); false without a context.
    bool bind(int unit) const;
    // True when nothing waits for upload (tests).
    bool uploaded() const { return _id != 0 && !_dirty && !_params_dirty && !_realloc; }

private:
    void upload() const;

    Image _image;
    int _w = 0, _h = 0;
    Filter _filter = Filter::Linear;
    mutable bool _mips_stale = true;
    bool _repeat = false;
    bool _flipped = false;
    bool _gpu_only = false;

    mutable unsigned _id = 0;
    mutable uint32_t _generation = 0;
    mutable bool _realloc = true;
    mutable bool _params_dirty = true;
    mutable bool _dirty = false;
    mutable int _dx0 = 0, _dy0 = 0, _dx1 = 0, _dy1 = 0;
};

}  // namespace eng
