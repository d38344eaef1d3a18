#pragma once

namespace rimo
{

/** Turns values into the space in which an axis places them, and back. Any
    thread; implementations hold no state that changes. */
class BaseValueMapping
{
public:
    virtual ~BaseValueMapping() = default;

    /** From a value to the mapped space. */
    virtual double map (double value) const = 0;

    /** From the mapped space back to a value. */
    virtual double unmap (double mapped) const = 0;

    /** An extension query nothing calls; false. */
    virtual bool reservedQuery() const { return false; }
};

} // namespace rimo
