# Warnings for our own targets; JUCE's headers come in as system headers.
add_library(brink_warnings INTERFACE)
target_compile_options(brink_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
    -Wconversion -Wsign-conversion -Wdouble-promotion
    $<$<BOOL:${BRINK_WERROR}>:-Werror>)

# brink_layer(<target> <sources...>): a static library for one folder of the source tree.
function(brink_layer target)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE brink_warnings)
endfunction()
