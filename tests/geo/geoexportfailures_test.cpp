// corvane-cli exporting GeoJSON, GeoPackage and Shapefile files when writing fails: a
// clear message and exit status 3, the old files byte for byte, nothing new left in
// the folder; and what a killed export left is cleared by the next one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bytefiles.h"
#include "clirunner.h"
#include "cp936.h"
#include "pendingfolder.h"
#include "pendingname.h"
#include "tempdir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::CliStart;
using test::folderEntries;
using test::gbk;
using test::readFile;
using test::runCli;
using test::TempFolder;
using test::writeFile;
using Names = std::vector<std::string>;

const char* const kFormats[] = {".geojson", ".gpkg", ".shp"};

// A survey in CGCS2000 zone 38 (EPSG:4526) in the editor's own file form; with a line,
// its first and last points are J stakes.
std::string survey(int rows, bool line) {
    std::string text = "测量数据\r\n";
    for (int i = 0; i < rows; ++i) {
        const bool stake = line && (i == 0 || i == rows - 1);
        std::vector<std::string> cells(17);
        cells[0] = (stake ? "J" : "P") + std::to_string(i);
        cells[1] = std::to_string(3380000 + i) + ".125";
        cells[2] = std::to_string(38500000 + i) + ".25";
        cells[3] = "12.5";
        cells[9] = stake ? "J桩" : "普通点";
        cells[16] = "备注" + std::to_string(i);
        for (size_t c = 0; c < cells.size(); ++c)
            text += (c ? "," : "") + cells[c];
        text += "\r\n";
    }
    return gbk(text);
}

CliRun exportTo(const fs::path& in, const fs::path& out, const CliStart& start = {}) {
    return runCli({"process", in.string(), "-o", out.string(), "--crs", "EPSG:4526"}, start);
}

// The files an export to "s<ext>" replaces, each with old content of its own.
std::map<std::string, std::string> oldFiles(const std::string& ext, bool line = true) {
    std::map<std::string, std::string> files;
    if (ext != ".shp")
        return {{"s" + ext, "old s" + ext}};
    for (const char* base : {"s", "s_line"})
        for (const char* part : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            if (line || std::string(base) == "s")
                files[base + std::string(part)] = "old " + std::string(base) + part;
    return files;
}

void writeOld(const fs::path& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files)
        writeFile(folder / name, bytes);
}

// The old files are there byte for byte, and nothing else is.
void expectOnly(const fs::path& folder, const std::map<std::string, std::string>& files,
                Names others = {}) {
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(readFile(folder / name), bytes) << name;
    for (const auto& file : files)
        others.push_back(file.first);
    std::sort(others.begin(), others.end());
    EXPECT_EQ(folderEntries(folder), others);
}

TEST(GeoExportFailures, FullDiskAndSizeLimitKeepTheOldFiles) {
    TempFolder dir;
    writeFile(dir / "in.ept", survey(3000, true));
    for (const char* ext : kFormats) {
        for (const bool fullDisk : {true, false}) {
            SCOPED_TRACE(std::string(ext) + (fullDisk ? " full disk" : " size limit"));
            const fs::path folder = dir / (std::string(ext + 1) + (fullDisk ? "-disk" : "-limit"));
            fs::create_directory(folder);
            test::SmallTmpfs disk(folder, 64 * 1024);
            if (fullDisk && !disk.mounted()) {
                std::cout << "cannot mount a tmpfs here: full disk not tried\n";
                continue;
            }
            writeOld(folder, oldFiles(ext));
            const CliStart start =
                fullDisk ? CliStart{} : CliStart{{"prlimit", "--fsize=65536", "--"}, {}};
            const CliRun run = exportTo(dir / "in.ept", folder / ("s" + std::string(ext)), start);
            EXPECT_EQ(run.status, 3) << run.err;
            EXPECT_NE(run.err.find(fullDisk ? "磁盘空间不足" : "文件超出了允许的大小"),
                      std::string::npos)
                << run.err;
            expectOnly(folder, oldFiles(ext));
        }
    }
}

TEST(GeoExportFailures, ReadOnlyMount) {
    TempFolder dir;
    writeFile(dir / "in.ept", survey(3, true));
    test::SmallTmpfs disk(dir / "disk", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    std::map<std::string, std::string> old;
    for (const char* ext : kFormats)
        for (const auto& file : oldFiles(ext))
            old.insert(file);
    writeOld(dir / "disk", old);
    ASSERT_TRUE(disk.makeReadOnly());
    for (const char* ext : kFormats) {
        for (const char* name : {"s", "new"}) {
            const CliRun run = exportTo(dir / "in.ept", dir / "disk" / (name + std::string(ext)));
            EXPECT_EQ(run.status, 3) << ext << run.err;
            EXPECT_NE(run.err.find("文件系统是只读的"), std::string::npos) << run.err;
        }
    }
    expectOnly(dir / "disk", old);
}

// A folder anyone may write to, holding files nobody but their owner may change: the
// renames would replace them all the same, so each must be refused, every file of a
// Shapefile's set counted.
TEST(GeoExportFailures, FilesOfAnotherUserAreRefused) {
    const auto prefix = test::unprivileged();
    if (!prefix)
        GTEST_SKIP() << "cannot run the program as a user without privileges here";
    TempFolder dir;
    ::chmod(dir.path().c_str(), 0755);
    writeFile(dir / "in.ept", survey(3, true));
    ::chmod((dir / "in.ept").c_str(), 0644);
    const struct Case {
        const char* ext;
        const char* locked;  // the one file of the set the user may not change
    } cases[] = {
        {".geojson", "s.geojson"}, {".gpkg", "s.gpkg"},    {".shp", "s.shp"},
        {".shp", "s.dbf"},         {".shp", "s_line.shx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locked);
        const fs::path folder = dir / (std::string(c.locked) + "-open");
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0777);
        writeOld(folder, oldFiles(c.ext));
        for (const auto& file : oldFiles(c.ext))
            ::chmod((folder / file.first).c_str(), file.first == c.locked ? 0444 : 0666);
        // Whoever runs the tests, the file is not theirs to change.
        if (::geteuid() != 0)
            ::chmod((folder / c.locked).c_str(), 0);
        const CliRun run =
            exportTo(dir / "in.ept", folder / ("s" + std::string(c.ext)), CliStart{*prefix, {}});
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find("没有访问权限"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.locked), std::string::npos) << run.err;
        if (::geteuid() != 0)
            ::chmod((folder / c.locked).c_str(), 0444);
        expectOnly(folder, oldFiles(c.ext));
    }
}

TEST(GeoExportFailures, ReplacedFilesKeepTheirModeAndOwner) {
    TempFolder dir;
    writeFile(dir / "in.ept", survey(3, true));
    const bool root = ::geteuid() == 0;
    for (const char* ext : kFormats) {
        SCOPED_TRACE(ext);
        const fs::path folder = dir / (ext + 1);
        fs::create_directory(folder);
        writeOld(folder, oldFiles(ext));
        for (const auto& file : oldFiles(ext)) {
            ::chmod((folder / file.first).c_str(), 0640);
            if (root) {
                ASSERT_EQ(::chown((folder / file.first).c_str(), 65534, 65534), 0);
            }
        }
        const CliRun run = exportTo(dir / "in.ept", folder / ("s" + std::string(ext)));
        ASSERT_EQ(run.status, 0) << run.err;
        for (const auto& [name, bytes] : oldFiles(ext)) {
            struct stat st {};
            ASSERT_EQ(::stat((folder / name).c_str(), &st), 0) << name;
            EXPECT_NE(readFile(folder / name), bytes) << name;
            EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
            if (root) {
                EXPECT_EQ(st.st_uid, 65534u) << name;
            }
        }
    }
}

// When any one file of a Shapefile's set cannot take its place (its name is a folder
// here), the old set stays whole: the points and the line an earlier export left.
TEST(GeoExportFailures, AShapefileSetIsReplacedWholeOrNotAtAll) {
    TempFolder dir;
    writeFile(dir / "line.ept", survey(5, true));
    writeFile(dir / "points.ept", survey(5, false));
    for (const bool line : {true, false}) {
        for (const auto& blocked : oldFiles(".shp")) {
            // Without a line the line's names are only removed, never blocked.
            if (!line && blocked.first.find("_line") != std::string::npos)
                continue;
            SCOPED_TRACE(blocked.first + (line ? " with a line" : " without one"));
            const fs::path folder = dir / ("at-" + blocked.first + (line ? "-line" : ""));
            fs::create_directory(folder);
            std::map<std::string, std::string> old = oldFiles(".shp");
            old.erase(blocked.first);
            writeOld(folder, old);
            fs::create_directory(folder / blocked.first);
            writeFile(folder / blocked.first / "keep", "keep");
            const CliRun run = exportTo(dir / (line ? "line.ept" : "points.ept"), folder / "s.shp");
            EXPECT_EQ(run.status, 3) << run.err;
            EXPECT_NE(run.err.find("这是一个文件夹"), std::string::npos) << run.err;
            expectOnly(folder, old, {blocked.first});
            EXPECT_EQ(readFile(folder / blocked.first / "keep"), "keep");
        }
    }
}

// Each rename of the placing fails in turn, the moving aside of the old files as well
// as the moving in of the new ones: every time the old files are back as they were.
TEST(GeoExportFailures, PlacingRollsBackAfterAnyRename) {
    static int renames = 0;
    static int failAt = 0;
    const PendingFolder::Rename failing = [](const std::string& from, const std::string& to) {
        if (renames++ == failAt)
            return EIO;
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    };
    const Names fresh = {"s.cpg", "s.dbf", "s.prj", "s.shp", "s.shx"};
    const std::map<std::string, std::string> old = oldFiles(".shp");
    Names replaced;
    for (const auto& file : old)
        replaced.push_back(file.first);
    // The ten old files go aside, then the five new ones come in.
    for (failAt = 0; failAt <= 15; ++failAt) {
        SCOPED_TRACE(failAt);
        TempFolder dir;
        writeOld(dir.path(), old);
        renames = 0;
        int err = 0;
        {
            PendingFolder pending(dir.file("s.shp"));
            ASSERT_EQ(pending.error(), 0);
            for (const std::string& name : fresh)
                writeFile(pending.file(name), "new " + name);
            std::string failed;
            err = pending.placeWith(failing, replaced, failed);
        }
        if (failAt < 15) {
            EXPECT_EQ(err, EIO);
            expectOnly(dir.path(), old);
        } else {
            EXPECT_EQ(err, 0);
            EXPECT_EQ(folderEntries(dir.path()), fresh);
            for (const std::string& name : fresh)
                EXPECT_EQ(readFile(dir / name), "new " + name);
        }
    }
}

// Starts the program without waiting for it.
pid_t startCli(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {CORVANE_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The hidden folder of a running export, once its lock is there; "" if the export
// ended first.
std::string hiddenFolderOf(const fs::path& folder, pid_t pid) {
    for (;;) {
        for (const std::string& name : folderEntries(folder))
            if (name[0] == '.' && fs::exists(folder / name / kPendingFolderLock))
                return name;
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return {};
        std::this_thread::yield();
    }
}

TEST(GeoExportFailures, WhatAKilledExportLeftGoesWithTheNext) {
    TempFolder dir;
    writeFile(dir / "big.ept", survey(100000, true));
    writeFile(dir / "small.ept", survey(3, true));
    for (const char* ext : {".gpkg", ".shp"}) {
        SCOPED_TRACE(ext);
        const fs::path folder = dir / (ext + 1);
        fs::create_directory(folder);
        const pid_t pid =
            startCli({"process", dir.file("big.ept"), "-o",
                      (folder / ("big" + std::string(ext))).string(), "--crs", "EPSG:4526"});
        ASSERT_GT(pid, 0);
        const std::string killed = hiddenFolderOf(folder, pid);
        ASSERT_FALSE(killed.empty()) << "the export ended before it could be killed";
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ASSERT_TRUE(fs::exists(folder / killed));

        // A folder whose writer still runs (this test holds its lock), and hidden
        // things that only look like this program's.
        const fs::path held = folder / ".held.gpkg.corvane-Ab12Cd";
        fs::create_directory(held);
        writeFile(held / kPendingFolderLock, "");
        const int lock = ::open((held / kPendingFolderLock).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        fs::create_directory(folder / ".notes.corvane-abcdef");  // no lock inside
        writeFile(folder / ".notes.corvane-abcdef" / "mine", "mine");
        writeFile(folder / ".notes.backup123", "mine");

        const CliRun run = exportTo(dir / "small.ept", folder / ("small" + std::string(ext)));
        ::close(lock);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(fs::exists(folder / killed));
        EXPECT_TRUE(fs::exists(held / kPendingFolderLock));
        EXPECT_EQ(readFile(folder / ".notes.corvane-abcdef" / "mine"), "mine");
        EXPECT_EQ(readFile(folder / ".notes.backup123"), "mine");
    }
}

TEST(GeoExportFailures, ANameThatIsOnlyTheExtensionIsRefused) {
    TempFolder dir;
    writeFile(dir / "in.ept", survey(3, true));
    for (const char* name : {".shp", ".gpkg", ".geojson", ".kml", ".SHP"}) {
        const CliRun run = exportTo(dir / "in.ept", dir / name);
        EXPECT_EQ(run.status, 3) << name << run.err;
        EXPECT_NE(run.err.find("只有扩展名"), std::string::npos) << run.err;
    }
    EXPECT_EQ(folderEntries(dir.path()), Names{"in.ept"});
}

}  // namespace
}  // namespace corvane
