// The VST 2.4 module's entry point: JUCE's, renamed when the module compiles JUCE's
// wrapper (host/CMakeLists.txt), with the editor-rectangle rule put in front of
// each effect's dispatcher. JUCE's older "main" entry, which hosts use only when a
// module has no "VSTPluginMain", still leads to JUCE's dispatcher alone.
#include "host/Vst2EditorDispatcher.h"

extern "C" AEffect* juceVstPluginMain (audioMasterCallback host);

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host);

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host)
{
    return rimo::Vst2EditorDispatcher::intercept (juceVstPluginMain (host));
}
