#include "tools/common/ToolWindow.h"

#include "engine/core/Log.h"
#include "engine/render/GLDevice.h"

namespace tools {

bool open_window(eng::Window& window, const char* name, int width, int height) {
    eng::Window::Config cfg;
    cfg.title = name;
    if (width > 0) cfg.width = width;
    if (height > 0) cfg.height = height;
    cfg.resizable = false;
    cfg.vsync = false;
    if (!window.open(cfg)) {
        eng::log_error("[%s] no window", name);
        return false;
    }
    eng::log_info("[%s] %s", name, eng::GLDevice::renderer_info());
    return true;
}

}  // namespace tools
