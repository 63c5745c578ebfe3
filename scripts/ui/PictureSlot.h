#pragma once
// Optional pictures that replace a drawn element when someone supplies one
// (portraits, cutscene frames). A slot is a path without its extension;
// .png, .jpg and .webp are tried in that order, each first as an imported
// asset (when a resource loader has been wired in) and then as a plain image
// file decoded directly. A missing or unreadable file is simply no picture.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Texture;
}

class PictureSlot {
public:
    static const std::vector<std::string>& extensions();

    // What the platform's resource loader holds for a path (null when it
    // has no such asset). None by default: every picture is then a file.
    using Importer = std::function<std::shared_ptr<eng::Texture>(const std::string& res_path)>;
    static Importer importer;

    // The first picture of the slot `base` ("assets/art/portrait/panzi"),
    // or null; `found`, when given, receives the path it came from.
    static std::shared_ptr<eng::Texture> find(const std::string& base, std::string* found = nullptr);
    // One exact path (relative to the game's resources): imported, else the file.
    static std::shared_ptr<eng::Texture> load(const std::string& path);
};
