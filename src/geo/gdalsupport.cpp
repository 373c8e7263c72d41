/*
 * Helpers shared by the geographic import and export. They register GDAL's drivers once and keep
 * GDAL's messages off stderr so failures are read back with lastGdalError. They also check whether
 * PROJ has its database, and build GDAL's reference for a Crs with easting first.
 */
#include "gdalsupport.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_spatialref.h>
#include <proj.h>

#include <mutex>

#include "crs.h"

namespace corvane {

const char* const kFieldNames[17] = {"name",   "x",       "y",      "h",     "seg_start", "seg_end",
                                     "remark", "mileage", "offset", "type",  "crossing",  "height",
                                     "angle",  "pole",    "length", "width", "old_name"};

void registerGdal() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

std::string lastGdalError() {
    const char* message = CPLGetLastErrorMsg();
    return message ? message : "";
}

QuietGdal::QuietGdal() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

QuietGdal::~QuietGdal() {
    CPLPopErrorHandler();
}

bool projDatabaseMissing() {
    PJ_CONTEXT* ctx = proj_context_create();
    const bool missing = proj_context_get_database_path(ctx) == nullptr;
    proj_context_destroy(ctx);
    return missing;
}

OGRSpatialReference spatialReferenceOf(const Crs& crs) {
    OGRSpatialReference srs;
    // An "EPSG:" code is looked up by its number first. Any other code, or a number GDAL rejects,
    // falls back to the system's WKT text.
    if (crs.code().rfind("EPSG:", 0) != 0 ||
        srs.importFromEPSG(std::atoi(crs.code().c_str() + 5)) != OGRERR_NONE)
        srs.importFromWkt(crs.wkt().c_str());
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

}  // namespace corvane
