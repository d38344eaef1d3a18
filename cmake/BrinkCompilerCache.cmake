# Debian's ccache, when it is installed, in front of the compilers. Paths are hashed
# relative to the source folder and the build folder is left out of the hash, so a
# fresh clone elsewhere reuses what another clone's builds compiled.
find_program(BRINK_CCACHE ccache)
if(BRINK_CCACHE)
    set(brink_launcher
        "${CMAKE_COMMAND}" -E env
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=25G
        "${BRINK_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${brink_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${brink_launcher})
endif()
