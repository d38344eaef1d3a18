#pragma once

#include "host/vst2/pluginterfaces/vst2.x/aeffectx.h"

namespace rimo
{

/** Our answer to the VST 2.4 host's editor-rectangle query, put in front of JUCE's
    VST 2.4 dispatcher, whose editor holder has no hook for it: the module's entry
    point passes every effect JUCE creates through intercept, and from then on the
    host reaches JUCE through dispatch. Every effect of a module shares JUCE's one
    dispatcher, which intercept remembers. Being in front of JUCE, it also checks
    the one text a host hands JUCE's dispatcher to read as UTF-8, the value text
    of effString2Parameter. */
class Vst2EditorDispatcher
{
public:
    /** Routes effect's dispatcher through dispatch and returns effect; null stays
        null, an effect routed already stays as it is. The thread that creates
        effects; allocates nothing. */
    static AEffect* intercept (AEffect* effect) noexcept;

    /** JUCE's dispatcher for every call; after a successful effEditGetRect the
        rectangle JUCE answered with is resized by
        HostEditorRules::editorRectForVst2Host, an effEditGetRect without a pointer
        to write to answers 0, and effString2Parameter reaches JUCE with its text
        through files::fromUtf8. The thread the host calls on (the
        rectangle and the text on the message thread, where they allocate); throws
        nothing of its own. */
    static VstIntPtr dispatch (AEffect* effect, int opcode, int index, VstIntPtr value, void* pointer, float opt);
};

} // namespace rimo
