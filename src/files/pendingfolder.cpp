// The POSIX side of writers that make several files: the hidden folder they write in,
// its lock, placing its files as one step, and clearing what killed writers left.

#include "pendingfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "filecalls.h"
#include "pendingname.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using OldFile = PendingFolder::OldFile;

// Below this much room a writer that stopped short most likely found the disk full.
constexpr unsigned long long kAlmostFull = 1u << 20;

std::string folderOf(const std::string& target) {
    const fs::path folder = fs::path(target).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the files themselves are flushed.
    return err == EINVAL || err == EROFS ? 0 : err;
}

int systemRename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The signals that remove the pending folder wait while its files are being placed:
// removing it then would take the old files that were moved aside into it.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&set, sig);
        m_held = pthread_sigmask(SIG_BLOCK, &set, &m_old) == 0;
    }
    ~SignalsHeld() {
        if (m_held)
            pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
    bool m_held = false;
};

// A pending entry is abandoned when its lock can be taken: its writer is gone.
void removeIfAbandoned(const std::string& path, PendingEntry kind) {
    const std::string lock = kind == PendingEntry::Folder ? path + "/" + kPendingFolderLock : path;
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;  // a folder without its lock is not known to be ours
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (kind == PendingEntry::Folder) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        } else if (::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
                   named.st_dev == held.st_dev) {
            ::unlink(path.c_str());
        }
    }
    ::close(fd);
}

// What is beside the target under the names to replace, and whether the user may
// replace it. A folder is never moved aside: the rename onto it fails and says so.
int findOldFiles(const std::string& target, const std::vector<std::string>& names,
                 std::vector<OldFile>& olds, std::string& failed) {
    for (const std::string& name : names) {
        const std::string path = target + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            failed = name;
            return errno;
        }
        if (S_ISDIR(st.st_mode))
            continue;
        if (filecalls::mayWrite(path) != 0) {
            failed = name;
            return errno;
        }
        olds.push_back({name, st});
    }
    return 0;
}

}  // namespace

void removeAbandonedPending(const std::string& folder) {
    const std::string where = folder.empty() ? std::string(".") : folder;
    DIR* dir = ::opendir(where.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::pair<std::string, PendingEntry>> found;
    while (const dirent* entry = ::readdir(dir)) {
        const PendingEntry kind = pendingEntryOf(entry->d_name);
        if (kind != PendingEntry::None)
            found.emplace_back(entry->d_name, kind);
    }
    ::closedir(dir);
    for (const auto& [name, kind] : found) {
        struct stat st {};
        if (::lstat((where + "/" + name).c_str(), &st) != 0)
            continue;
        if ((kind == PendingEntry::Folder && S_ISDIR(st.st_mode)) ||
            (kind == PendingEntry::File && S_ISREG(st.st_mode)))
            removeIfAbandoned(where + "/" + name, kind);
    }
}

PendingFolder::PendingFolder(const std::string& target) : m_target(folderOf(target)) {
    removeAbandonedPending(m_target);
    m_error = makeLocked(target);
}

int PendingFolder::makeLocked(const std::string& target) {
    std::string name = m_target + "/" + pendingFolderTemplate(fs::path(target).filename().string());
    if (::mkdtemp(name.data()) == nullptr)
        return errno;
    m_path = name;
    m_removedOnSignal.emplace(m_path);
    // The lock takes its name only once it is held, so that no sweep finds it free.
    const std::string taking = file(".corvane-locking");
    m_lock = ::open(taking.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_lock < 0)
        return errno;
    // A file system without locks leaves the folder unprotected, and unswept as well.
    ::flock(m_lock, LOCK_EX);
    return systemRename(taking, file(kPendingFolderLock));
}

PendingFolder::~PendingFolder() {
    if (!m_path.empty()) {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

std::vector<std::string> PendingFolder::files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_path, ec)) {
        std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] != '.')
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

int PendingFolder::likelyShortfall() const {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        for (const std::string& name : files()) {
            struct stat st {};
            // Buffered writes stop within a buffer of the limit.
            if (::stat(file(name).c_str(), &st) == 0 &&
                static_cast<rlim_t>(st.st_size) + 65536 >= limit.rlim_cur)
                return EFBIG;
        }
    }
    struct statvfs room {};
    if (::statvfs(m_path.c_str(), &room) == 0 &&
        static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < kAlmostFull)
        return ENOSPC;
    return 0;
}

int PendingFolder::place(const std::vector<std::string>& alsoReplaced, std::string& failed) {
    return placeWith(systemRename, alsoReplaced, failed);
}

int PendingFolder::placeWith(Rename rename, const std::vector<std::string>& alsoReplaced,
                             std::string& failed) {
    const std::vector<std::string> fresh = files();
    std::vector<std::string> names = fresh;
    for (const std::string& name : alsoReplaced)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    std::vector<OldFile> olds;
    if (int err = findOldFiles(m_target, names, olds, failed))
        return err;
    if (int err = readyNewFiles(fresh, olds, failed))
        return err;

    auto there = [&](const std::string& name) { return m_target + "/" + name; };
    auto aside = [&](const std::string& name) { return file(".old-" + name); };
    SignalsHeld held;
    std::vector<std::string> movedAside;
    std::vector<std::string> placed;
    int err = 0;
    for (const OldFile& old : olds) {
        if ((err = rename(there(old.name), aside(old.name))) != 0) {
            failed = old.name;
            break;
        }
        movedAside.push_back(old.name);
    }
    for (size_t i = 0; err == 0 && i < fresh.size(); ++i) {
        if ((err = rename(file(fresh[i]), there(fresh[i]))) != 0) {
            failed = fresh[i];
            break;
        }
        placed.push_back(fresh[i]);
    }
    if (err != 0) {
        // Back as it was: the new files into the folder, the old ones to their names.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            systemRename(there(*it), file(*it));
        for (auto it = movedAside.rbegin(); it != movedAside.rend(); ++it)
            systemRename(aside(*it), there(*it));
    }
    syncFolder(m_target);
    return err;
}

// Each new file takes its predecessor's rights, and all reach the disk before any moves.
int PendingFolder::readyNewFiles(const std::vector<std::string>& fresh,
                                 const std::vector<OldFile>& olds, std::string& failed) const {
    for (const std::string& name : fresh) {
        const auto old = std::find_if(olds.begin(), olds.end(),
                                      [&](const OldFile& o) { return o.name == name; });
        const int fd = ::open(file(name).c_str(), O_RDONLY | O_CLOEXEC);
        int err = fd < 0 ? errno : 0;
        if (err == 0) {
            const bool plain = old != olds.end() && S_ISREG(old->status.st_mode);
            err = filecalls::keepRights(fd, plain ? &old->status : nullptr);
            if (err == 0 && ::fsync(fd) != 0)
                err = errno;
            ::close(fd);
        }
        if (err != 0) {
            failed = name;
            return err;
        }
    }
    const int err = syncFolder(m_path);
    if (err != 0 && !fresh.empty())
        failed = fresh.front();
    return err;
}

}  // namespace corvane
