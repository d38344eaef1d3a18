// JUCE's VST 2.4 wrapper includes the SDK by this path; Debian's reverse-engineered
// headers (fst-dev) stand in for Steinberg's. They declare everything in one file.
#pragma once

#include <pluginterfaces/fst/aeffect.h>
