# brink_layer(<target> <sources...>): a static library for one folder of the source tree.
function(brink_layer target)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE brink_warnings)
endfunction()
