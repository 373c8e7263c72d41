#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace corvane {

/// How many times its text GDAL's KML and GeoJSON readers take in memory: they hold the
/// parsed document.
inline constexpr uint64_t kParseFactor = 10;

/// A zip archive's entry as its central directory declares it.
struct ZipEntrySize {
    std::string name;
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;  // UINT64_MAX for a ZIP64 entry, which no KMZ needs
};

/// The entries of the zip archive at `path` (a KMZ), read from its central directory
/// without inflating anything; a file error when it is no zip archive.
Result<std::vector<ZipEntrySize>> zipEntries(const std::string& path);

/// Refuses a KMZ whose entries would unpack beyond what GDAL can hold in `room` bytes
/// of memory (it parses the whole KML), or that unpack so many times their packed
/// size that they can only be a zip bomb. A Chinese file error names the entry.
Status checkKmzEntries(const std::string& path, std::optional<uint64_t> room);

}  // namespace corvane
