/*
 * Hosts a VST 2 effect from a shared library. The constructor loads the library with dlopen and
 * calls its VSTPluginMain with the static host callback. It then checks the magic number, stores
 * itself in the record's user field, and opens, configures and resumes the effect. The destructor
 * suspends, closes and unloads in reverse order. Every other call goes straight to the effect's
 * dispatcher or function pointers, and the callback answers only version, sample rate and block
 * size.
 */
#include "bench/Vst2Effect.h"

#include "host/vst2/pluginterfaces/vst2.x/aeffectx.h"

#include <dlfcn.h>

#include <array>
#include <stdexcept>

namespace rimo::bench
{
namespace
{
    // The effect that is being created, which calls back before its record can
    // carry a pointer to its host.
    thread_local Vst2Effect* effectBeingCreated = nullptr;
} // namespace

Vst2Effect::Vst2Effect (const std::string& modulePath, float sampleRateHz, int maximumBlockSize)
    : sampleRate (sampleRateHz),
      blockSize (maximumBlockSize)
{
    // RTLD_NOW resolves every symbol at load time, so a module with an unresolved symbol fails
    // here rather than mid-run.
    module = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw std::runtime_error ("cannot load " + modulePath);

    using EntryPoint = AEffect* (*) (audioMasterCallback);
    if (const auto entryPoint = reinterpret_cast<EntryPoint> (dlsym (module, "VSTPluginMain")))
    {
        // Set only around creation, while callbacks cannot yet find this object through the
        // record's user field.
        effectBeingCreated = this;
        effect = entryPoint (&Vst2Effect::hostCallback);
        effectBeingCreated = nullptr;
    }

    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        // A throwing constructor runs no destructor, so the module is unloaded here.
        dlclose (module);
        throw std::runtime_error (modulePath + " created no effect");
    }

    effect->user = this;
    dispatch (effOpen);
    dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch (effSetBlockSize, 0, blockSize);
    dispatch (effMainsChanged, 0, 1);
}

Vst2Effect::~Vst2Effect()
{
    dispatch (effMainsChanged, 0, 0);
    dispatch (effClose);
    dlclose (module);
}

int Vst2Effect::getNumParameters() const
{
    return effect->numParams;
}

std::string Vst2Effect::getParameterName (int index)
{
    std::array<char, 256> name {};
    dispatch (effGetParamName, index, 0, name.data());
    // Terminated in case the effect filled all 256 bytes.
    name.back() = '\0';
    return name.data();
}

void Vst2Effect::setParameter (int index, float value)
{
    effect->setParameter (effect, index, value);
}

void Vst2Effect::processReplacing (float* const* inputs, float* const* outputs, int numSamples)
{
    effect->processReplacing (effect, const_cast<float**> (inputs), const_cast<float**> (outputs), numSamples);
}

bool Vst2Effect::openEditor (unsigned long window)
{
    return dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window)) != 0;
}

void Vst2Effect::closeEditor()
{
    dispatch (effEditClose);
}

void Vst2Effect::idle()
{
    dispatch (effEditIdle);
}

std::intptr_t Vst2Effect::hostCallback (AEffect* effectRecord, int opcode, int, std::intptr_t, void*, float)
{
    const auto* host = effectRecord != nullptr && effectRecord->user != nullptr
                           ? static_cast<const Vst2Effect*> (effectRecord->user)
                           : effectBeingCreated;
    switch (opcode)
    {
        case audioMasterVersion: return kVstVersion;
        // The rate is truncated to a whole number, e.g. 44100.5 becomes 44100.
        case audioMasterGetSampleRate: return host != nullptr ? static_cast<std::intptr_t> (host->sampleRate) : 0;
        case audioMasterGetBlockSize: return host != nullptr ? host->blockSize : 0;
        default: return 0;
    }
}

std::intptr_t Vst2Effect::dispatch (int opcode, int index, std::intptr_t value, void* pointer, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, pointer, opt);
}

} // namespace rimo::bench
