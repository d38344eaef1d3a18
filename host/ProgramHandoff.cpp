#include "host/ProgramHandoff.h"

#include <utility>

namespace rimo
{

ProgramHandoff::ProgramHandoff (std::function<void (int)> loadOnMessageThread)
    : load (std::move (loadOnMessageThread))
{
}

ProgramHandoff::~ProgramHandoff()
{
    cancelPendingUpdate();
}

void ProgramHandoff::handOver (int programIndex)
{
    pendingProgram.store (programIndex);
    triggerAsyncUpdate();
}

void ProgramHandoff::handleAsyncUpdate()
{
    if (const auto programIndex = pendingProgram.exchange (noProgram); programIndex != noProgram)
        load (programIndex);
}

} // namespace rimo
