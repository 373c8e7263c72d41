/*
 * Reads a zip file's central directory to learn each entry's packed and unpacked sizes without
 * unpacking. zipEntries finds the end record near the file's tail, follows it to the directory and
 * walks the entry records. checkKmzEntries judges those entries in order and stops at the first
 * that packs too well or pushes the unpacked total past the memory allowed.
 */
#include "zipcheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "geotext.h"
#include "memoryroom.h"

namespace corvane {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kEntrySize = 46;
// The end record sits in the last 22 bytes plus a comment of up to 65535.
constexpr size_t kEndSearch = kEndSize + 65535;
// KML text packs about ten times; a thousand times is a run of one byte.
constexpr uint64_t kRatioLimit = 200;
// Below this an entry is harmless however well it packs.
constexpr uint64_t kSmallEntry = uint64_t{4} << 20;

// Little-endian value of `bytes` bytes (2 or 4 here) at p.
uint32_t le(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

uint64_t sizeField(const unsigned char* p) {
    const uint32_t v = le(p, 4);
    // A size of all ones becomes the largest value, so such an entry fails the ratio test or
    // saturates the total instead of passing as small.
    return v == 0xFFFFFFFFu ? std::numeric_limits<uint64_t>::max() : v;
}

Error notZip(const std::string& path) {
    return Error::io("无法读取“" + path + "”：这不是完整的 KMZ（zip）文件。");
}

}  // namespace

Result<std::vector<ZipEntrySize>> zipEntries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error::io(withDetail("无法打开文件“" + path + "”", std::strerror(errno)));
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    if (!in || fileSize < static_cast<std::streamoff>(kEndSize))
        return notZip(path);
    const size_t tail = static_cast<size_t>(std::min<std::streamoff>(fileSize, kEndSearch));
    std::vector<unsigned char> bytes(tail);
    in.seekg(fileSize - static_cast<std::streamoff>(tail));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(tail));
    // The loop decrements before testing, so the first candidate is tail - 22, the last place a
    // whole end record fits; a 100-byte tail starts at 78. If no record is found, end wraps to the
    // largest size_t.
    size_t end = tail - kEndSize + 1;
    while (end-- > 0 && le(&bytes[end], 4) != kEndSignature) {
    }
    if (end == static_cast<size_t>(-1) || !in)
        return notZip(path);
    // Offsets 10, 12 and 16 of the end record hold the entry count, directory size and directory
    // offset.
    const uint32_t count = le(&bytes[end + 10], 2);
    const uint32_t directorySize = le(&bytes[end + 12], 4);
    const uint32_t directoryAt = le(&bytes[end + 16], 4);
    if (static_cast<std::streamoff>(directoryAt) + directorySize > fileSize)
        return notZip(path);
    std::vector<unsigned char> directory(directorySize);
    in.seekg(directoryAt);
    in.read(reinterpret_cast<char*>(directory.data()), directorySize);
    if (!in)
        return notZip(path);
    std::vector<ZipEntrySize> entries;
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + kEntrySize > directory.size() || le(&directory[at], 4) != kEntrySignature)
            return notZip(path);
        const unsigned char* e = &directory[at];
        const size_t nameLength = le(e + 28, 2);
        // Each record is 46 fixed bytes followed by its name, extra field and comment, whose
        // lengths are at offsets 28, 30 and 32.
        const size_t next = at + kEntrySize + nameLength + le(e + 30, 2) + le(e + 32, 2);
        if (next > directory.size())
            return notZip(path);
        entries.push_back({std::string(reinterpret_cast<const char*>(e + kEntrySize), nameLength),
                           sizeField(e + 20), sizeField(e + 24)});
        at = next;
    }
    return entries;
}

Status checkKmzEntries(const std::string& path, std::optional<uint64_t> room) {
    Result<std::vector<ZipEntrySize>> entries = zipEntries(path);
    if (!entries)
        return entries.error();
    uint64_t total = 0;
    for (const ZipEntrySize& entry : entries.value()) {
        const std::string where =
            "无法读取“" + path + "”：其中的“" + shortened(entry.name, 100) + "”";
        // Integer ratio, with a packed size of zero taken as 1: 10 MiB from 20 KiB gives 512,
        // above 200, so an entry over 4 MiB is refused.
        const uint64_t ratio = entry.uncompressed / std::max<uint64_t>(entry.compressed, 1);
        if (entry.uncompressed > kSmallEntry && ratio > kRatioLimit)
            return Error::io(where + "解压后是压缩时的 " + std::to_string(ratio) +
                             " 倍，不像地图文件，为防止耗尽内存不予打开。");
        // A saturating add, so a huge size cannot wrap the total below the limit.
        total = entry.uncompressed > std::numeric_limits<uint64_t>::max() - total
                    ? std::numeric_limits<uint64_t>::max()
                    : total + entry.uncompressed;
        if (room && total > *room / kParseFactor)
            return Error::io(where + "解压后有 " + sizeText(entry.uncompressed) +
                             "，读入它超出了本机可用的内存（可用 " + sizeText(*room) + "）。");
    }
    return success();
}

}  // namespace corvane
