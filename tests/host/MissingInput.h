#pragma once

// The ways a host that breaks the rules leaves out inputs of a block, for the
// tables of both modules' tests.

#include <ostream>

namespace rimo::test
{

enum class MissingInput
{
    none,
    array,
    firstChannel
};

inline std::ostream& operator<< (std::ostream& out, MissingInput missing)
{
    const char* names[] = { "all inputs", "no input array", "a null first input" };
    return out << names[(int) missing];
}

} // namespace rimo::test
