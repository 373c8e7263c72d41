#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

/// A hidden name beside `targetName` for the content that will replace it: the target's
/// name cut to 100 bytes (whole UTF-8 characters), so any file system takes it even when
/// the target's own name is long, then ".corvane-" and one letter or digit per byte of
/// `random` (its low six bits), which no other writer will choose.
std::string pendingNameBeside(const std::string& targetName, const unsigned char* random,
                              size_t count);

/// The same form for a folder of files being written, as a template for mkdtemp (its six
/// X become the random part).
std::string pendingFolderTemplate(const std::string& targetName);

/// What an entry of a folder is by its name alone: one of this program's pending files
/// (nine random characters), one of its pending folders (six), or neither.
enum class PendingEntry { None, File, Folder };
PendingEntry pendingEntryOf(std::string_view name);

/// The file inside a pending folder that its writer holds locked while it lives.
inline constexpr const char* kPendingFolderLock = ".corvane-lock";

}  // namespace corvane
