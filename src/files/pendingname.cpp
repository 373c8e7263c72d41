/*
 * Builds and recognises the hidden names of pending files and folders written beside a target.
 * Both start with a dot, the target's name cut to at most 100 bytes and the mark, and end in
 * random characters drawn from a 64-symbol set. pendingEntryOf reads a name back and tells a file
 * (nine characters after the last mark) from a folder (six).
 */
#include "pendingname.h"

namespace corvane {
namespace {

constexpr std::string_view kMark = ".corvane-";

std::string hiddenBase(const std::string& targetName) {
    std::string base = targetName;
    if (base.size() > 100) {
        size_t cut = 100;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so that the cut falls on a
        // character's first byte. For example, a three-byte character at bytes 99 to 101 has a
        // continuation byte at 100, so cut becomes 99 and that character is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut;  // keep whole UTF-8 characters
        base.resize(cut);
    }
    return "." + base + std::string(kMark);
}

bool randomCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

std::string pendingNameBeside(const std::string& targetName, const unsigned char* random,
                              size_t count) {
    static const char kDigits[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    std::string name = hiddenBase(targetName);
    for (size_t i = 0; i < count; ++i)
        name += kDigits[random[i] & 63];
    return name;
}

std::string pendingFolderTemplate(const std::string& targetName) {
    return hiddenBase(targetName) + "XXXXXX";
}

PendingEntry pendingEntryOf(std::string_view name) {
    const size_t mark = name.rfind(kMark);
    // A hidden name with something between the dot and the mark.
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2)
        return PendingEntry::None;
    const std::string_view random = name.substr(mark + kMark.size());
    for (char c : random)
        if (!randomCharacter(c))
            return PendingEntry::None;
    if (random.size() == 9)
        return PendingEntry::File;
    if (random.size() == 6)
        return PendingEntry::Folder;
    return PendingEntry::None;
}

}  // namespace corvane
