# Writes geolayerbuild.h (OUTPUT): the build's name as the editor and its geographic
# module check it, a hash of every header of the core, the files and the geographic layer
# under SOURCE and of the compiler (COMPILER). A change of anything passed between them,
# the table and its rows as much as the interface, gives another name.
file(GLOB headers RELATIVE ${SOURCE} ${SOURCE}/src/core/*.h ${SOURCE}/src/files/*.h
     ${SOURCE}/src/geo/*.h)
list(SORT headers)
set(all "${COMPILER}\n")
foreach(header IN LISTS headers)
  file(SHA256 ${SOURCE}/${header} hash)
  string(APPEND all "${header} ${hash}\n")
endforeach()
string(SHA256 build "${all}")
file(WRITE ${OUTPUT}.new "// Written by the build (cmake/geolayerbuild.cmake).\n#pragma once\n\n\
namespace corvane {\n\n\
/// The build the editor and its geographic module must both come from.\n\
inline constexpr char kGeoLayerBuild[] = \"${build}\";\n\n\
}  // namespace corvane\n")
# Rewritten only when it changes, so that an unchanged name recompiles nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
