#pragma once

#include <cstdint>
#include <string>

namespace rimo
{

/** How one property of a PropertyContainer is edited on a property page: which
    property, under which label, with which kind of control. Components that offer
    settings hand out lists of shared representations; the property editor makes
    one row per representation by its kind. Built and read on the message thread;
    immutable once handed out. */
class BasePropertyRepresentation
{
public:
    /** The kinds getType answers; the values are fixed. */
    enum Kind : std::int32_t
    {
        textEditorKind = 0, ///< a text field, or an editable drop-down of suggestions
        plainTextKind = 1, ///< edited as textEditorKind; no representation here returns it
        multipleChoiceKind = 2, ///< a drop-down of choices
        buttonKind = 3, ///< a button
        headerKind = 4, ///< a section title row without a property
        timeCodeKind = 5 ///< a time-code text field
    };

    virtual ~BasePropertyRepresentation() = default;

    /** The kind of control (a Kind value). */
    virtual std::int32_t getType() const = 0;

    /** The container entry edited; -1 for rows without a property. */
    std::int32_t propertyId = -1;

    /** The row's label (UTF-8); empty for a row without label. */
    std::string name;

protected:
    BasePropertyRepresentation (std::int32_t id, std::string label);
};

} // namespace rimo
