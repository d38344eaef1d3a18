#pragma once

// What a user does in one instance's editor while the host closes another's, as a
// table shared by the tests of both modules: begun before the close, finished after
// it, and the parameter it sets then.

#include "tests/host/EditorUser.h"

namespace rimo::test
{

struct OtherEditorCase
{
    const char* name;
    void (*begin) (EditorUser& user);
    void (*finish) (EditorUser& user);
    const char* parameterName;
    const char* valueText;
};

inline const OtherEditorCase otherEditorCases[] = {
    { "a value box in edit", [] (EditorUser& user) { user.clickOutputLevelBox(); },
      [] (EditorUser& user) { user.typeAndReturn ("-6"); }, "Output level", "-6.00 dB" },
    { "the oversampling menu open", [] (EditorUser& user) { user.openOversamplingMenu(); },
      [] (EditorUser& user) { user.chooseInOversamplingMenu (1); }, "Oversampling", "2 " },
};

} // namespace rimo::test
