/*
 * Serves file reads from memory. Open() refuses writing modes, answers the model's own path from
 * the bytes given to the constructor, and reads other paths within what is left of the total
 * budget. A success hands out a heap stream that comes back through Close(); a failed read leaves
 * its reason in _refused.
 */
#include "engine/model/ModelFileSystem.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include <assimp/IOStream.hpp>

#include "engine/io/Files.h"

namespace eng {

namespace {

// A file read whole, served from memory.
class MemoryStream : public Assimp::IOStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}

    // Counts in whole items, as fread does: with 10 bytes left, 5 items of 4 bytes give min(5, 10
    // / 4) = 2 items, and _at moves by 8. Dividing the rest avoids the product size * count, which
    // could overflow.
    size_t Read(void* out, size_t size, size_t count) override {
        if (size == 0 || count == 0 || _at >= _bytes.size()) return 0;
        const size_t whole = std::min(count, (_bytes.size() - _at) / size);
        std::memcpy(out, _bytes.data() + _at, whole * size);
        _at += whole * size;
        return whole;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        size_t to = 0;
        switch (origin) {
            case aiOrigin_SET: to = offset; break;
            case aiOrigin_CUR: to = _at + offset; break;
            // Counts back from the end and stops at the start: 100 in a file of 40 bytes gives
            // position 0.
            case aiOrigin_END: to = _bytes.size() - std::min(offset, _bytes.size()); break;
            default: return aiReturn_FAILURE;
        }
        // Standing exactly at the end is allowed; the next Read() then gives 0.
        if (to > _bytes.size()) return aiReturn_FAILURE;
        _at = to;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return _at; }
    size_t FileSize() const override { return _bytes.size(); }
    void Flush() override {}

private:
    std::vector<uint8_t> _bytes;
    size_t _at = 0;
};

}  // namespace

ModelFileSystem::ModelFileSystem(std::string model_path, std::vector<uint8_t> model_bytes)
    : _model_path(std::move(model_path)), _model_bytes(std::move(model_bytes)) {}

bool ModelFileSystem::Exists(const char* path) const {
    if (!path) return false;
    if (_model_path == path) return true;
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

Assimp::IOStream* ModelFileSystem::Open(const char* path, const char* mode) {
    if (!path || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')) return nullptr;
    // Each open gets its own copy, so the model can be opened again, and it is not charged to
    // _served.
    if (_model_path == path) return new MemoryStream(_model_bytes);
    std::vector<uint8_t> bytes;
    files::ReadFailure why = files::ReadFailure::None;
    // After 200 MiB served only 56 MiB remain, so a file of 60 MiB is refused although it is under
    // the limit for one file.
    const int64_t room = std::min(MAX_FILE_BYTES, MAX_TOTAL_BYTES - _served);
    if (!files::read_bytes(path, bytes, room, &why)) {
        const std::string name = files::file_name(path);
        switch (why) {
            case files::ReadFailure::Missing: _refused = "the file " + name + " it names is not there"; break;
            case files::ReadFailure::NotRegular: _refused = "the file " + name + " it names is not a regular file"; break;
            case files::ReadFailure::TooLarge: _refused = "the files it names are too large"; break;
            default: _refused = "the file " + name + " it names cannot be read"; break;
        }
        return nullptr;
    }
    _served += int64_t(bytes.size());
    return new MemoryStream(std::move(bytes));
}

void ModelFileSystem::Close(Assimp::IOStream* stream) { delete stream; }

}  // namespace eng
