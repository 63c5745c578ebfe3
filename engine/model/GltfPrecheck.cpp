/*
 * Parses a model's JSON under caps, checks its nodes, scenes and skins, and leaves the bytes alone
 * unless a skin lacks bind matrices. check() cuts out the JSON text, compares its values with the
 * parser's count and hands the document to Checker. There the nodes come first, because the scene
 * and skin checks use the node list and the parents found on the way. The first failure ends the
 * work and gives the reason. The document is changed only once every check has passed, and is then
 * written back in the form it came in.
 */
#include "engine/model/GltfPrecheck.h"

#include <cstring>

#include "engine/core/Format.h"
#include "engine/core/Variant.h"
#include "engine/io/Json.h"

namespace eng {

namespace {

constexpr uint32_t GLB_MAGIC = 0x46546C67;  // "glTF"
constexpr uint32_t CHUNK_JSON = 0x4E4F534A;  // "JSON"
constexpr size_t GLB_HEADER = 12, CHUNK_HEADER = 8;
constexpr int FLOAT = 5126;

// Low byte first whatever the machine, and without needing p to be aligned: 67 6C 54 46 gives
// 0x46546C67.
uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Values and keys of a record, as the parser counts them: fewer than it
// counted means an object named a key twice.
int64_t count_values(const Variant& v) {
    // {"a": [1, 2]} counts 5: the record, the key, the list and two numbers. {"a": 1, "a": 2} is 5
    // in the text, but the parsed record keeps one key and counts 3.
    int64_t n = 1;
    if (v.is_array()) {
        for (const Variant& e : v.as_array()) n += count_values(e);
    } else if (v.is_dict()) {
        for (const auto& [k, e] : v.as_dict()) n += 1 + count_values(e);
    }
    return n;
}

std::string base64(const std::vector<uint8_t>& in) {
    static const char* ABC = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        // Bytes past the end count as zero, and '=' stands in for the characters they would fill:
        // the single byte 0x4D becomes "TQ==".
        const uint32_t a = in[i], b = i + 1 < in.size() ? in[i + 1] : 0, c = i + 2 < in.size() ? in[i + 2] : 0;
        const uint32_t t = a << 16 | b << 8 | c;
        out += ABC[t >> 18 & 63];
        out += ABC[t >> 12 & 63];
        out += i + 1 < in.size() ? ABC[t >> 6 & 63] : '=';
        out += i + 2 < in.size() ? ABC[t & 63] : '=';
    }
    return out;
}

// The checks on the parsed document; `doc` is changed only to add matrices.
class Checker {
public:
    explicit Checker(Dict& doc) : _doc(doc) {}

    bool run(std::string& error, bool& changed);

private:
    // Returns false so that a check can record its reason and leave in one statement.
    bool fail(std::string why) {
        _error = std::move(why);
        return false;
    }
    // The list under `key` (null when absent); false when it is not a list.
    bool list(const char* key, const Array*& out) {
        out = nullptr;
        if (!_doc.has(key)) return true;
        const Variant& v = _doc.get(key);
        if (!v.is_array()) return fail(format("its \"%s\" is not a list", key));
        out = &v.as_array();
        return true;
    }
    // An absent list has size 0, so any index into it is refused.
    static int size_of(const Array* a) { return a ? int(a->size()) : 0; }
    // An index under `key` of `record` below `count`, when the key is there.
    bool index(const Dict& record, const char* key, int count, const char* what, int& out) {
        // Stays -1 when the key is absent, which check_skins() reads as a skin without matrices.
        out = -1;
        if (!record.has(key)) return true;
        const Variant& v = record.get(key);
        if (!v.is_int() || v.as_int() < 0 || v.as_int() >= count)
            return fail(format("a reference to %s is not one of the file's", what));
        // Narrowed only now that the value is known to lie below an int count.
        out = int(v.as_int());
        return true;
    }
    bool check_nodes();
    bool check_scenes();
    bool check_skins();
    void add_identity_matrices();

    Dict& _doc;
    std::string _error;
    // Set by check_nodes(); points into _doc, so it is for the checks and not for use after the
    // document changes.
    const Array* _nodes = nullptr;
    // Each node's parent, -1 for a root; filled by check_nodes() and read by check_scenes().
    std::vector<int> _parent;
    // Skins without matrices: their index and joint count.
    std::vector<std::pair<int, int>> _bare_skins;
};

bool Checker::run(std::string& error, bool& changed) {
    changed = false;
    const Dict asset = _doc.get_dict("asset");
    // The dot matters: "2.0" and "2.1" pass, "20" does not.
    if (!asset.get_text("version").starts_with("2.")) {
        error = "it is not a glTF 2.0 file";
        return false;
    }
    if (!check_nodes() || !check_scenes() || !check_skins()) {
        error = _error;
        return false;
    }
    if (!_bare_skins.empty()) {
        add_identity_matrices();
        changed = true;
    }
    return true;
}

bool Checker::check_nodes() {
    const Array* meshes = nullptr;
    const Array* skins = nullptr;
    const Array* cameras = nullptr;
    if (!list("nodes", _nodes) || !list("meshes", meshes) || !list("skins", skins) || !list("cameras", cameras))
        return false;
    const int n = size_of(_nodes);
    // Tested before the arrays below are sized by n.
    if (n > GltfPrecheck::MAX_NODES) return fail(format("it has more than %d nodes", GltfPrecheck::MAX_NODES));
    _parent.assign(size_t(n), -1);
    std::vector<std::vector<int>> children(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Variant& v = (*_nodes)[size_t(i)];
        if (!v.is_dict()) return fail("a node is not a record");
        const Dict& node = v.as_dict();
        // Only the range of these references matters here, not their values.
        int ignored = 0;
        if (!index(node, "mesh", size_of(meshes), "a mesh", ignored) ||
            !index(node, "skin", size_of(skins), "a skin", ignored) ||
            !index(node, "camera", size_of(cameras), "a camera", ignored))
            return false;
        if (!node.has("children")) continue;
        const Variant& c = node.get("children");
        if (!c.is_array()) return fail("a node's children are not a list");
        for (const Variant& e : c.as_array()) {
            if (!e.is_int() || e.as_int() < 0 || e.as_int() >= n) return fail("a node's child is not a node of the file");
            const int child = int(e.as_int());
            if (child == i) return fail("a node is its own child");
            // This also catches a child listed twice by the same node. With one parent at most for
            // each node, a cycle is the only bad shape left for the walk below.
            if (_parent[size_t(child)] >= 0) return fail("a node has two parents");
            _parent[size_t(child)] = i;
            children[size_t(i)].push_back(child);
        }
    }
    // Down from the roots, one level at a time: what is never reached hangs in a cycle.
    std::vector<int> level;
    // For 0→1 and 2→3→2, only node 0 has no parent; the walk reaches 0 and 1, and 2 of 4 reveals
    // the cycle.
    for (int i = 0; i < n; ++i)
        if (_parent[size_t(i)] < 0) level.push_back(i);
    int reached = 0;
    // A loop rather than recursion, so a deep file costs no stack. Roots are at depth 1, so a
    // chain of 128 nodes passes and one of 129 is refused. It ends because a node with a single
    // parent is reached at most once.
    for (int depth = 1; !level.empty(); ++depth) {
        if (depth > GltfPrecheck::MAX_DEPTH)
            return fail(format("its nodes nest deeper than %d", GltfPrecheck::MAX_DEPTH));
        reached += int(level.size());
        std::vector<int> next;
        for (int i : level) next.insert(next.end(), children[size_t(i)].begin(), children[size_t(i)].end());
        level.swap(next);
    }
    if (reached < n) return fail("its nodes form a cycle");
    return true;
}

bool Checker::check_scenes() {
    const Array* scenes = nullptr;
    if (!list("scenes", scenes)) return false;
    int ignored = 0;
    if (!index(_doc, "scene", size_of(scenes), "a scene", ignored)) return false;
    const int n = size_of(_nodes);
    for (int s = 0; s < size_of(scenes); ++s) {
        const Variant& v = (*scenes)[size_t(s)];
        if (!v.is_dict()) return fail("a scene is not a record");
        if (!v.as_dict().has("nodes")) continue;
        const Variant& roots = v.as_dict().get("nodes");
        if (!roots.is_array()) return fail("a scene's nodes are not a list");
        // Fresh for each scene: two scenes may share a root, but one scene may not repeat it.
        std::vector<uint8_t> seen(size_t(n), 0);
        for (const Variant& e : roots.as_array()) {
            if (!e.is_int() || e.as_int() < 0 || e.as_int() >= n) return fail("a scene names a node the file does not have");
            const size_t r = size_t(e.as_int());
            // Each listing would be read as a tree of its own.
            if (seen[r]++) return fail("a scene lists a node twice");
            if (_parent[r] >= 0) return fail("a scene lists a node that has a parent");
        }
    }
    return true;
}

bool Checker::check_skins() {
    const Array* skins = nullptr;
    const Array* accessors = nullptr;
    if (!list("skins", skins) || !list("accessors", accessors)) return false;
    const int n = size_of(_nodes);
    for (int s = 0; s < size_of(skins); ++s) {
        const Variant& v = (*skins)[size_t(s)];
        if (!v.is_dict()) return fail("a skin is not a record");
        const Dict& skin = v.as_dict();
        const Variant& joints = skin.get("joints");
        if (!joints.is_array() || joints.as_array().empty()) return fail("a skin has no joints");
        // Keeps the joint count within MAX_NODES, and so limits the matrices that may be added
        // later to 16384 × 64 bytes, 1 MiB.
        if (int(joints.as_array().size()) > n) return fail("a skin has more joints than the file has nodes");
        for (const Variant& j : joints.as_array())
            if (!j.is_int() || j.as_int() < 0 || j.as_int() >= n) return fail("a skin's joint is not a node of the file");
        int ignored = 0;
        if (!index(skin, "skeleton", n, "a node", ignored)) return false;
        const int count = int(joints.as_array().size());
        int ibm = -1;
        if (!index(skin, "inverseBindMatrices", size_of(accessors), "an accessor", ibm)) return false;
        if (ibm < 0) {
            // Only noted here; adding an accessor now would lengthen the list that the remaining
            // skins are checked against.
            _bare_skins.emplace_back(s, count);
            continue;
        }
        const Variant& a = (*accessors)[size_t(ibm)];
        // An entry that is not a record becomes an empty one and is refused by the type test
        // below.
        const Dict accessor = a.is_dict() ? a.as_dict() : Dict();
        // The reader takes one matrix per joint from it, however many it has.
        if (accessor.get_text("type") != "MAT4" || accessor.get_int64("componentType") != FLOAT ||
            !accessor.get("count").is_int() || accessor.get_int64("count") < count)
            return fail("a skin's bind matrices are not one 4×4 float matrix per joint");
    }
    return true;
}

// One run of matrices, long enough for the largest skin, serves them all. Skins of 20 and 50
// joints share 50 matrices (3200 bytes), each through an accessor with its own count.
void Checker::add_identity_matrices() {
    int most = 0;
    for (const auto& [skin, count] : _bare_skins) most = std::max(most, count);
    // 64 bytes are sixteen floats of four bytes, one matrix.
    std::vector<uint8_t> data(size_t(most) * 64);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < most; ++i) std::memcpy(&data[size_t(i) * 64], identity, 64);
    auto append = [&](const char* key, Dict record) {
        // Makes the key when the document lacks it; the next line then turns the new value into a
        // list.
        Variant& slot = _doc[key];
        if (!slot.is_array()) slot = Variant(Array());
        slot.array_ptr()->push_back(Variant(std::move(record)));
        // New records go at the end, so the indices already used in the file keep their meaning.
        return int(slot.as_array().size()) - 1;
    };
    // The data sits in the JSON itself, so a .gltf needs no further file and the binary chunk of a
    // .glb can be copied as it is.
    const int buffer = append("buffers", Dict{{"byteLength", int64_t(data.size())},
                                              {"uri", "data:application/octet-stream;base64," + base64(data)}});
    const int view = append("bufferViews", Dict{{"buffer", buffer}, {"byteLength", int64_t(data.size())}});
    Array* skins = _doc["skins"].array_ptr();
    for (const auto& [skin, count] : _bare_skins) {
        const int accessor =
            append("accessors", Dict{{"bufferView", view}, {"componentType", FLOAT}, {"count", count}, {"type", "MAT4"}});
        (*skins)[size_t(skin)].dict_ptr()->set("inverseBindMatrices", accessor);
    }
}

// The JSON text as the file holds it: the whole of a .gltf, the first chunk
// of a .glb (`json_at`, `json_size`; `rest_at` where the chunks after it begin).
bool json_part(const std::vector<uint8_t>& b, bool glb, size_t& json_at, size_t& json_size, size_t& rest_at,
               std::string& error) {
    if (!glb) {
        json_at = 0;
        json_size = rest_at = b.size();
        return true;
    }
    // The reads below reach byte 19, so both headers must be there first.
    if (b.size() < GLB_HEADER + CHUNK_HEADER) {
        error = "the GLB file is cut short";
        return false;
    }
    if (u32(&b[4]) != 2) {
        error = "it is not a GLB file of version 2";
        return false;
    }
    const uint64_t length = u32(&b[8]);
    const uint64_t chunk = u32(&b[12]);
    // The length is known to be at least 20 before 20 is taken from it; the unsigned subtraction
    // would otherwise wrap round to a huge limit.
    if (length > b.size() || length < GLB_HEADER + CHUNK_HEADER || u32(&b[16]) != CHUNK_JSON ||
        chunk > length - GLB_HEADER - CHUNK_HEADER) {
        error = "the GLB file's parts do not fit in it";
        return false;
    }
    json_at = GLB_HEADER + CHUNK_HEADER;
    json_size = size_t(chunk);
    // Chunks start on multiples of four: a JSON chunk of 1001 bytes takes up 1004, so the rest
    // begins at 1024. The cap covers a last chunk without its padding.
    rest_at = size_t(std::min<uint64_t>(length, json_at + ((chunk + 3) & ~uint64_t(3))));
    return true;
}

}  // namespace

bool GltfPrecheck::is_glb(const std::vector<uint8_t>& bytes) { return bytes.size() >= 4 && u32(bytes.data()) == GLB_MAGIC; }

bool GltfPrecheck::check(std::vector<uint8_t>& bytes, std::string& error) {
    const bool glb = is_glb(bytes);
    size_t json_at = 0, json_size = 0, rest_at = 0;
    if (!json_part(bytes, glb, json_at, json_size, rest_at, error)) return false;
    std::string text(reinterpret_cast<const char*>(bytes.data()) + json_at, json_size);
    // A GLB's JSON may be padded out to its chunk's length.
    if (glb)
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    Variant doc;
    std::string why;
    int values = 0;
    if (!Json::parse(text, doc, JSON_LIMITS, &why, &values)) {
        error = "its JSON cannot be read (" + why + ")";
        return false;
    }
    if (!doc.is_dict()) {
        error = "its JSON is not a record";
        return false;
    }
    // Another reader takes the first of two equal keys, ours the last: the
    // two would see different files.
    if (count_values(doc) != values) {
        error = "an object of its JSON names a key twice";
        return false;
    }
    bool changed = false;
    if (!Checker(*doc.dict_ptr()).run(error, changed)) return false;
    // The caller's bytes are then exactly those it passed in, not a rewritten copy.
    if (!changed) return true;

    std::string json = Json::stringify(doc);
    if (!glb) {
        bytes.assign(json.begin(), json.end());
        return true;
    }
    while (json.size() % 4 != 0) json.push_back(' ');
    // Leaves room for both headers; their lengths are filled in as they become known.
    std::vector<uint8_t> out(GLB_HEADER + CHUNK_HEADER);
    std::memcpy(out.data(), bytes.data(), 8);  // magic and version
    put32(&out[12], uint32_t(json.size()));
    put32(&out[16], CHUNK_JSON);
    out.insert(out.end(), json.begin(), json.end());
    // The end comes from the old header, so bytes after the declared length are not carried over.
    const size_t end = u32(&bytes[8]);
    if (rest_at < end) out.insert(out.end(), bytes.begin() + long(rest_at), bytes.begin() + long(end));
    // Written last, when all the chunks are in place.
    put32(&out[8], uint32_t(out.size()));
    bytes.swap(out);
    return true;
}

}  // namespace eng
