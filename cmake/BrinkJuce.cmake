# JUCE as Debian ships it: modules compiled from source, image and compression
# libraries taken from the system.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BRINK_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)

# One set of configuration flags for every translation unit that includes JUCE,
# so our static libraries and the JUCE code they are linked with agree.
add_compile_definitions(
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_PLUGINHOST_ARA=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

set(BRINK_CORE_MODULES juce_core juce_events juce_data_structures)
set(BRINK_GUI_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_audio_basics juce_audio_processors)

# brink_juce_headers_<name>: the include path and module flags of a module set,
# without its sources, for our own static libraries.
# brink_juce_<name>: the module sources compiled once, for test programs; built only
# when a program links it.
function(brink_add_juce_set name)
    add_library(brink_juce_headers_${name} INTERFACE)
    target_include_directories(brink_juce_headers_${name} SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
    foreach(module IN LISTS ARGN)
        target_compile_definitions(brink_juce_headers_${name} INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()
    target_compile_definitions(brink_juce_headers_${name} INTERFACE
        $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
        $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)

    add_library(brink_juce_${name} STATIC EXCLUDE_FROM_ALL)
    foreach(module IN LISTS ARGN)
        target_link_libraries(brink_juce_${name} PRIVATE juce::${module})
    endforeach()
    target_link_libraries(brink_juce_${name}
        PUBLIC brink_juce_headers_${name} PkgConfig::BRINK_IMAGE_LIBS ${CMAKE_DL_LIBS} Threads::Threads)
    set_target_properties(brink_juce_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(brink_juce_${name} PRIVATE -w)
endfunction()

find_package(Threads REQUIRED)
brink_add_juce_set(core ${BRINK_CORE_MODULES})
brink_add_juce_set(gui ${BRINK_GUI_MODULES})

# The test hosts: the same modules and flags, plus VST3 hosting, and modal loops so
# a test can pump messages while a plug-in works.
if(BRINK_BUILD_TESTS)
    brink_add_juce_set(host ${BRINK_GUI_MODULES})
    target_compile_definitions(brink_juce_headers_host INTERFACE
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1)
endif()
