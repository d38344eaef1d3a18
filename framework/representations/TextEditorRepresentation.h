#pragma once

#include "framework/representations/BasePropertyRepresentation.h"

#include <string>
#include <vector>

namespace rimo
{

/** A property edited as text: a text field, or, with suggestions, a drop-down that
    offers them and also takes free text. */
class TextEditorRepresentation : public BasePropertyRepresentation
{
public:
    /** Allocates. */
    TextEditorRepresentation (std::int32_t id, std::string label, std::vector<std::string> suggestedTexts);

    /** textEditorKind. */
    std::int32_t getType() const override;

    /** When true the text field cannot be edited. */
    bool readOnly = false;

    /** Texts offered in the drop-down (UTF-8, not translated); empty for a plain
        text field. */
    std::vector<std::string> suggestions;
};

} // namespace rimo
