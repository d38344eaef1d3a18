#pragma once

#include <vector>

namespace rimo
{

/** A list of scale entries, each a value with a list of values of its own. Kept for
    derived scales; nothing in this plug-in creates one. */
class MapScale
{
public:
    /** One entry of the scale. */
    struct Entry
    {
        double value = 0.0;
        std::vector<double> values;
    };

    virtual ~MapScale() = default;

    /** In scale order. */
    std::vector<Entry> entries;
};

} // namespace rimo
