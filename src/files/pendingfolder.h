#pragma once

#include <optional>
#include <string>
#include <vector>

#include "filecalls.h"
#include "pendingfile.h"

namespace corvane {

/// Removes what writers of this program left in `folder` when they were killed (SIGKILL,
/// a crash, a power failure): its hidden pending files and folders that no running
/// process holds. Anything else in the folder is left alone. Nothing on Windows.
void removeAbandonedPending(const std::string& folder);

/// A hidden folder beside a target for the files a writer makes there (a GeoPackage, a
/// Shapefile's set): renamed from there they replace the old ones together, and a
/// failure removes the folder whole. While it lives its writer holds a lock inside, so
/// that removeAbandonedPending, which runs first, leaves it alone. POSIX only, like the
/// writers that use it. Functions return 0 or the errno of what failed.
class PendingFolder {
public:
    /// Clears abandoned pending entries beside `target`, then makes the folder.
    explicit PendingFolder(const std::string& target);
    ~PendingFolder();
    PendingFolder(const PendingFolder&) = delete;
    PendingFolder& operator=(const PendingFolder&) = delete;

    /// 0 when the folder is there, else why it is not.
    int error() const { return m_error; }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    /// The files written into it, by name.
    std::vector<std::string> files() const;

    /// Why a writer that raised no error may still have written less than it was given:
    /// ENOSPC when the file system is (almost) full, EFBIG when a file reached the size
    /// limit of the process, else 0.
    int likelyShortfall() const;

    /// Puts every file written in place of the file of that name beside the target, and
    /// removes the files named in `alsoReplaced` there, all as one step: when any part
    /// fails, what was moved is moved back and the old files are as they were. Each
    /// replaced file's mode and owner pass to its successor; a file the user may not
    /// change is refused before anything moves. The files and the folders are flushed to
    /// the disk. `failed` receives the name the error is about.
    int place(const std::vector<std::string>& alsoReplaced, std::string& failed);

    /// As place, with the rename done by `rename` (from, to as full paths; 0 or an
    /// errno), so that the tests can make any one of them fail.
    using Rename = int (*)(const std::string& from, const std::string& to);
    int placeWith(Rename rename, const std::vector<std::string>& alsoReplaced, std::string& failed);

    /// A file beside the target that placing replaces.
    struct OldFile {
        std::string name;
        filecalls::FileStatus status;
    };

private:
    int makeLocked(const std::string& target);
    int readyNewFiles(const std::vector<std::string>& fresh, const std::vector<OldFile>& olds,
                      std::string& failed) const;

    std::string m_target;  // the target's folder
    std::string m_path;
    int m_error = 0;
    int m_lock = -1;
    // An interrupted writer leaves no hidden folder behind either.
    std::optional<FolderRemovedOnSignal> m_removedOnSignal;
};

}  // namespace corvane
