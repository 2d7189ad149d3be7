# All dependencies come from Debian's packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
if(KB_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Debian's BulletConfig.cmake points at paths that do not exist; pkg-config is right.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ships neither a config file nor a .pc file: find it by path.
find_path(RECAST_INCLUDE_DIR DetourNavMesh.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
add_library(kb_recast INTERFACE)
target_include_directories(kb_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(kb_recast INTERFACE ${DETOUR_LIB} ${RECAST_LIB})

if(KB_SDL)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
  find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h REQUIRED)
endif()
