# Warnings for our own targets; JUCE's headers come in as system headers.
add_library(brink_warnings INTERFACE)
target_compile_options(brink_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
    -Wconversion -Wsign-conversion -Wdouble-promotion
    $<$<BOOL:${BRINK_WERROR}>:-Werror>)
