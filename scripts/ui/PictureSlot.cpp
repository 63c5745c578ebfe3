#include "scripts/ui/PictureSlot.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/render/Texture.h"

PictureSlot::Importer PictureSlot::importer;

const std::vector<std::string>& PictureSlot::extensions() {
    static const std::vector<std::string> exts = {".png", ".jpg", ".webp"};
    return exts;
}

std::shared_ptr<eng::Texture> PictureSlot::load(const std::string& path) {
    if (importer)
        if (std::shared_ptr<eng::Texture> t = importer(path)) return t;
    const std::string file = eng::res_path(path);
    // Most slots are empty: looking is quiet, only a file that is there but
    // does not decode is worth a log line (the image loader writes it).
    if (!eng::files::exists(file) || eng::files::is_dir(file)) return nullptr;
    eng::Image img = eng::Image::load(file);
    if (img.empty()) return nullptr;
    return std::make_shared<eng::Texture>(std::move(img), eng::Texture::Filter::Linear);
}

std::shared_ptr<eng::Texture> PictureSlot::find(const std::string& base, std::string* found) {
    for (const std::string& ext : extensions()) {
        if (std::shared_ptr<eng::Texture> t = load(base + ext)) {
            if (found) *found = base + ext;
            return t;
        }
    }
    if (found) found->clear();
    return nullptr;
}
