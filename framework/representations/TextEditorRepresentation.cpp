/*
 * Text row that keeps its label and suggestion list and reports textEditorKind; an empty list
 * gives a plain text field.
 */
#include "framework/representations/TextEditorRepresentation.h"

#include <utility>

namespace rimo
{

TextEditorRepresentation::TextEditorRepresentation (std::int32_t id, std::string label, std::vector<std::string> suggestedTexts)
    : BasePropertyRepresentation (id, std::move (label)),
      suggestions (std::move (suggestedTexts))
{
}

std::int32_t TextEditorRepresentation::getType() const
{
    return textEditorKind;
}

} // namespace rimo
