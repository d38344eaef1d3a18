# Debian's ccache, when it is installed, in front of the compilers. Paths are hashed
# relative to the source folder and the build folder is left out of the hash, so a
# fresh clone elsewhere reuses what another clone's builds compiled.
find_program(BRINK_CCACHE ccache)
if(BRINK_CCACHE)
    set(brink_cache_settings "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1)

    # The three builds of ./test.sh outgrow ccache's default size; a size the user
    # or CI chose, in the environment or ccache's configuration, stays in force.
    execute_process(COMMAND "${BRINK_CCACHE}" --show-config OUTPUT_VARIABLE brink_cache_config ERROR_QUIET)
    if(NOT DEFINED ENV{CCACHE_MAXSIZE} AND brink_cache_config MATCHES "\\(default\\) max_size")
        list(APPEND brink_cache_settings CCACHE_MAXSIZE=25G)
    endif()

    set(brink_launcher "${CMAKE_COMMAND}" -E env ${brink_cache_settings} "${BRINK_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${brink_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${brink_launcher})
endif()
