#pragma once
// The file access Assimp is given for one import: every file it opens (the
// model, a glTF's .bin buffers and pictures, whatever a file names) goes
// through the same open as every other read of the game: regular files only
// (a FIFO or a device in a model's place never blocks), each at most
// MAX_FILE_BYTES and all of them together at most MAX_TOTAL_BYTES, read whole
// into memory. The model itself is served from the bytes the importer has
// already checked, so what Assimp reads is what was checked.
#include <cstdint>
#include <string>
#include <vector>

#include <assimp/IOSystem.hpp>

namespace eng {

class ModelFileSystem : public Assimp::IOSystem {
public:
    static constexpr int64_t MAX_FILE_BYTES = 64ll * 1024 * 1024;
    static constexpr int64_t MAX_TOTAL_BYTES = 256ll * 1024 * 1024;

    ModelFileSystem(std::string model_path, std::vector<uint8_t> model_bytes);

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;

    // Why the last open was refused ("" when none was): the reason for the
    // import's log line, which Assimp's own message would not give.
    const std::string& refused() const { return _refused; }

private:
    std::string _model_path;
    std::vector<uint8_t> _model_bytes;
    int64_t _served = 0;
    std::string _refused;
};

}  // namespace eng
