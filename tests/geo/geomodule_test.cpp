// The geographic module as the editor opens it: the module and the program that loads it
// share one copy of the files layer, so that a signal ending the process removes the
// hidden files of both.
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geolayer.h"
#include "geolayerbuild.h"
#include "pendingfile.h"
#include "pointtable.h"
#include "rowbuilder.h"
#include "tempdir.h"

namespace corvane {
namespace {

void* openModule() {
    return ::dlopen(CORVANE_GEO_MODULE, RTLD_NOW | RTLD_LOCAL);
}

GeoLayerEntry entryOf(void* module) {
    return reinterpret_cast<GeoLayerEntry>(::dlsym(module, kGeoLayerEntry));
}

const GeoLayer* layerOf(void* module) {
    const GeoLayerEntry entry = entryOf(module);
    return entry != nullptr ? entry(kGeoLayerVersion, kGeoLayerBuild) : nullptr;
}

std::vector<std::string> hiddenNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with('.'))
            names.push_back(entry.path().filename().string());
    return names;
}

TEST(GeoModule, FindsTheProgramsOwnFilesLayer) {
    void* module = openModule();
    ASSERT_NE(module, nullptr) << ::dlerror();
    // The writer as this program links it, then looked up through the module: a copy of
    // its own inside the module would be found first, or not at all when hidden.
    const auto ours = reinterpret_cast<void*>(&writeFileAtomicallyAs);
    Dl_info info{};
    ASSERT_NE(::dladdr(ours, &info), 0);
    ASSERT_NE(info.dli_sname, nullptr) << "the files layer is not a shared library";
    EXPECT_EQ(::dlsym(module, info.dli_sname), ours);
}

// The layer only for an editor of the same interface and the same build.
TEST(GeoModule, AnswersOnlyItsOwnBuild) {
    void* module = openModule();
    ASSERT_NE(module, nullptr) << ::dlerror();
    const GeoLayerEntry entry = entryOf(module);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry(kGeoLayerVersion, kGeoLayerBuild), nullptr);
    const std::string otherBuild = std::string(kGeoLayerBuild).replace(0, 1, "x");
    const struct {
        int version;
        const char* build;
    } refused[] = {{kGeoLayerVersion, otherBuild.c_str()},
                   {kGeoLayerVersion, ""},
                   {kGeoLayerVersion, nullptr},
                   {kGeoLayerVersion - 1, kGeoLayerBuild}};
    for (const auto& asked : refused)
        EXPECT_EQ(entry(asked.version, asked.build), nullptr)
            << asked.version << " " << (asked.build ? asked.build : "null");
}

// The module's export sets up the signal handling first (its staging folder is removed
// on a signal); a name this program then leaves pending must still be removed by it.
TEST(GeoModule, SignalRemovesThePendingNamesOfBothSides) {
    test::TempFolder dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        void* module = openModule();
        const GeoLayer* geo = module != nullptr ? layerOf(module) : nullptr;
        if (geo == nullptr)
            ::_exit(10);
        PointTable table;
        table.replaceAll(test::rowsOf({{.name = "J1", .north = "3380000", .east = "500000"}}), {});
        Result<Crs> crs = geo->crsFromUserText("EPSG:4547");
        if (!crs || !geo->exportGeo(table, gatherFeatures(table), GeoFormat::Shp, crs.value(),
                                    dir.file("map.shp")))
            ::_exit(11);
        PendingFile pending;
        if (pending.open(dir.file("survey.ept"), PendingFileKind::Named) != 0 || !pending.named())
            ::_exit(12);
        ::raise(SIGTERM);
        ::_exit(13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(hiddenNames(dir.path()), std::vector<std::string>());
}

}  // namespace
}  // namespace corvane
