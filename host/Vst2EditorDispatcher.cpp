#include "host/Vst2EditorDispatcher.h"

#include "host/HostEditorRules.h"

#include <atomic>
#include <exception>
#include <iostream>

namespace rimo
{
namespace
{
    std::atomic<AEffectDispatcherProc> juceDispatcher { nullptr };

    void applyHostRule (ERect& rectangle)
    {
        const auto size = HostEditorRules::editorRectForVst2Host ({ rectangle.right - rectangle.left,
                                                                    rectangle.bottom - rectangle.top });
        rectangle = { 0, 0, static_cast<short> (size.height), static_cast<short> (size.width) };
    }
}

AEffect* Vst2EditorDispatcher::intercept (AEffect* effect) noexcept
{
    if (effect != nullptr && effect->dispatcher != &dispatch)
    {
        juceDispatcher = effect->dispatcher;
        effect->dispatcher = &dispatch;
    }

    return effect;
}

VstIntPtr Vst2EditorDispatcher::dispatch (AEffect* effect, int opcode, int index, VstIntPtr value, void* pointer, float opt)
{
    const auto result = juceDispatcher.load() (effect, opcode, index, value, pointer, opt);

    if (opcode == effEditGetRect && result != 0 && pointer != nullptr)
    {
        if (auto* rectangle = *static_cast<ERect**> (pointer))
        {
            try
            {
                applyHostRule (*rectangle);
            }
            catch (const std::exception& e)
            {
                // The host keeps JUCE's own rectangle.
                std::cerr << e.what() << '\n';
            }
        }
    }

    return result;
}

} // namespace rimo
