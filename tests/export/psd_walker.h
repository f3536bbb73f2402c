// The tests' own PSD reader: walks a whole document and checks every length
// field against what follows it, every pad byte, and that the file ends
// exactly after the merged image.  Written from the published file format,
// independently of the writer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The rectangle's right and bottom edges are exclusive: width is right - left and height is bottom
// - top. Entry i of data belongs to entry i of channelIds.
struct PsdWalkLayer {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::vector<int32_t> channelIds;
    std::string name;
    int32_t opacity = 0, clipping = 0, flags = 0;
    int32_t nameSize = 0;                         // length byte, characters and pad
    std::vector<std::vector<unsigned char>> data; // per channel, samples only
};

// Test error before the rest: after a failure the other fields hold what was read up to then,
// followed by zeros and empty values.
struct PsdWalk {
    std::string error; // empty when the whole file walked cleanly
    int32_t channels = 0, height = 0, width = 0, depth = 0, mode = 0;
    std::vector<unsigned char> modeData;
    int64_t resourceLength = 0;
    std::vector<int32_t> resourceIds; // in file order
    std::map<int32_t, std::vector<unsigned char>> resources;
    int64_t layerSectionLength = 0;
    // Written at each layer info block met, so a later Lr16 or Lr32 block replaces the value.
    int64_t layerInfoLength = 0;        // the L of the layer info block
    std::vector<std::string> blockKeys; // additional blocks in order ("Mt16", "Lr16")
    std::map<std::string, std::vector<unsigned char>> blocks; // their data (not Lr16/Lr32)
    std::vector<PsdWalkLayer> layers;
    std::vector<std::vector<unsigned char>> merged; // planes of samples
};

namespace psdwalk {

// A big-endian cursor whose first error sticks. Once error is set, Need refuses, so reads return
// zero or empty and pos stays put; callers can therefore run on and test error only where a loop
// must end.
struct Reader {
    const std::vector<unsigned char> &b;
    size_t pos = 0;
    std::string *error;
    bool Need(size_t n)
    {
        if (!error->empty()) return false;
        if (pos + n > b.size()) {
            *error = "read past the end at " + std::to_string(pos);
            return false;
        }
        return true;
    }
    // Takes up to 4 bytes, high byte first: 01 02 gives 1 * 256 + 2 = 258.
    uint32_t U(int n)
    {
        if (!Need((size_t)n)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < n; i++) v = (v << 8) | b[pos++];
        return v;
    }
    // The cast restores the sign: bytes FF FF are read as 65535 and become -1.
    int32_t I16() { return (int16_t)U(2); }
    int32_t I32() { return (int32_t)U(4); }
    std::string Text(size_t n)
    {
        if (!Need(n)) return "";
        std::string s(b.begin() + (long)pos, b.begin() + (long)(pos + n));
        pos += n;
        return s;
    }
    std::vector<unsigned char> Bytes(size_t n)
    {
        if (!Need(n)) return {};
        std::vector<unsigned char> v(b.begin() + (long)pos, b.begin() + (long)(pos + n));
        pos += n;
        return v;
    }
    // The first non-zero byte sets the error, which makes the next Need fail and ends the loop.
    void Zeros(size_t n, const char *what)
    {
        for (size_t i = 0; i < n && Need(1); i++)
            if (b[pos++] != 0) *error = std::string("non-zero pad in ") + what;
    }
    // Keeps an earlier error, since mismatches that follow a failed read are only its
    // consequences. The position is the one after the field just read.
    void Fail(const std::string &what)
    {
        if (error->empty()) *error = what + " at " + std::to_string(pos);
    }
};

// The layer info block's body: count, records, channel data.
inline void LayerInfoBody(Reader &r, PsdWalk &w, size_t end)
{
    int32_t count = r.I16();
    if (count <= 0) r.Fail("layer count");
    for (int32_t i = 0; i < count && r.error->empty(); i++) {
        PsdWalkLayer l;
        l.top = r.I32(), l.left = r.I32(), l.bottom = r.I32(), l.right = r.I32();
        int32_t channels = r.I16();
        std::vector<int64_t> lengths;
        for (int32_t c = 0; c < channels; c++) {
            l.channelIds.push_back(r.I16());
            lengths.push_back(r.U(4));
        }
        if (r.Text(4) != "8BIM") r.Fail("blend signature");
        if (r.Text(4) != "norm") r.Fail("blend mode");
        l.opacity = (int32_t)r.U(1), l.clipping = (int32_t)r.U(1), l.flags = (int32_t)r.U(1);
        r.Zeros(1, "filler");
        uint32_t extra = r.U(4);
        // Counted from just after the length field; mask, ranges and padded name must together end
        // exactly here.
        size_t extraEnd = r.pos + extra;
        uint32_t mask = r.U(4);
        r.Bytes(mask);
        uint32_t ranges = r.U(4);
        r.Bytes(ranges);
        size_t nameStart = r.pos;
        uint32_t nameLength = r.U(1);
        l.name = r.Text(nameLength);
        size_t used = r.pos - nameStart;
        // The length byte counts towards the multiple of 4: a 5-character name uses 6 bytes and is
        // followed by 2 zeros.
        size_t padded = (used + 3) & ~(size_t)3;
        r.Zeros(padded - used, "layer name");
        l.nameSize = (int32_t)padded;
        if (r.pos != extraEnd) r.Fail("extra data length");
        l.data.resize(lengths.size());
        // The buffer's size carries the channel's length, compression word included, to the second
        // pass, which swaps in the samples.
        for (size_t c = 0; c < lengths.size(); c++) l.data[c].resize((size_t)lengths[c]);
        w.layers.push_back(l);
    }
    int32_t bytes = w.depth / 8;
    int64_t plane = (int64_t)w.width * w.height * bytes;
    for (PsdWalkLayer &l : w.layers) {
        int64_t lw = l.right - l.left, lh = l.bottom - l.top;
        for (auto &channel : l.data) {
            int64_t length = (int64_t)channel.size();
            if (r.I16() != 0) r.Fail("channel compression");
            // The length includes the 2-byte compression word, and a layer must hold as many bytes
            // as the canvas: 64 x 32 at 16 bits is 4096, so the length is 4098.
            if (length - 2 != lw * lh * bytes || lw * lh * bytes != plane)
                r.Fail("channel length " + std::to_string(length));
            channel = r.Bytes((size_t)(length - 2));
        }
    }
    if (r.pos > end) r.Fail("layer info overruns its length");
    if (end - r.pos > 1) r.Fail("layer info shorter than its length");
    // At most one zero may follow, to make the length even. Past the end the subtraction wraps to
    // a huge count, but the error is already set and Zeros stops at once.
    r.Zeros(end - r.pos, "layer info");
}

// An int32 length L (even), then the body.
inline void LayerInfo(Reader &r, PsdWalk &w)
{
    uint32_t length = r.U(4);
    w.layerInfoLength = length;
    if (length & 1) r.Fail("odd layer info length");
    LayerInfoBody(r, w, r.pos + length);
}

} // namespace psdwalk

inline PsdWalk WalkPsd(const std::vector<unsigned char> &bytes)
{
    PsdWalk w;
    psdwalk::Reader r{bytes, 0, &w.error};
    if (r.Text(4) != "8BPS") r.Fail("signature");
    if (r.U(2) != 1) r.Fail("version");
    r.Zeros(6, "header");
    w.channels = (int32_t)r.U(2);
    w.height = r.I32();
    w.width = r.I32();
    w.depth = (int32_t)r.U(2);
    w.mode = (int32_t)r.U(2);

    uint32_t modeLength = r.U(4);
    w.modeData = r.Bytes(modeLength);

    w.resourceLength = r.U(4);
    size_t resourcesEnd = r.pos + (size_t)w.resourceLength;
    while (r.error->empty() && r.pos < resourcesEnd) {
        if (r.Text(4) != "8BIM") r.Fail("resource signature");
        int32_t id = (int32_t)r.U(2);
        uint32_t nameLength = r.U(1);
        r.Bytes(nameLength);
        // The length byte and name together take an even size: an empty name has 1 zero after it,
        // a 3-character name none.
        r.Zeros((nameLength + 1) & 1, "resource name");
        uint32_t size = r.U(4);
        w.resourceIds.push_back(id);
        // A repeated id appears twice in resourceIds, while the map keeps the later data.
        w.resources[id] = r.Bytes(size);
        r.Zeros(size & 1, "resource data");
    }
    if (r.pos != resourcesEnd) r.Fail("resource section length");

    w.layerSectionLength = r.U(4);
    size_t sectionEnd = r.pos + (size_t)w.layerSectionLength;
    uint32_t infoLength = r.U(4);
    if (infoLength > 0) {
        // Step back because LayerInfo reads the length itself. With a zero length the position
        // stays after the field, and layers can still come from a block below.
        r.pos -= 4;
        psdwalk::LayerInfo(r, w);
    }
    uint32_t globalMask = r.U(4);
    r.Bytes(globalMask);
    while (r.error->empty() && r.pos < sectionEnd) {
        if (r.Text(4) != "8BIM") r.Fail("block signature");
        std::string key = r.Text(4);
        w.blockKeys.push_back(key);
        size_t start = r.pos;
        // The block's own length field serves as the layer info length, so LayerInfo starts right
        // after the key.
        if (key == "Lr16" || key == "Lr32") {
            psdwalk::LayerInfo(r, w);
        } else {
            uint32_t length = r.U(4);
            w.blocks[key] = r.Bytes(length);
        }
        size_t used = r.pos - start;
        // Padding to 4 is not part of the block's length: 5 data bytes plus the length field make
        // 9, so 3 zeros follow.
        r.Zeros(((used + 3) & ~(size_t)3) - used, "block");
    }
    // The loop also ends when a block runs past the section, which shows up here.
    if (r.pos != sectionEnd) r.Fail("layer section length");

    // One compression word covers all the merged planes, unlike layer channels, which each have
    // their own.
    if (r.I16() != 0) r.Fail("merged compression");
    int64_t plane = (int64_t)w.width * w.height * (w.depth / 8);
    for (int32_t c = 0; c < w.channels && r.error->empty(); c++)
        w.merged.push_back(r.Bytes((size_t)plane));
    if (r.error->empty() && r.pos != bytes.size()) r.Fail("bytes after the merged image");
    return w;
}
