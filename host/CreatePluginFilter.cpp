#include "host/PassThroughProcessor.h"

// Called by the JUCE format wrappers once per plug-in instance; the caller owns the
// result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new rimo::PassThroughProcessor();
}
