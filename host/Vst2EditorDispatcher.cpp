#include "host/Vst2EditorDispatcher.h"

#include "framework/values/Utf8.h"
#include "host/HostEditorRules.h"

#include <atomic>
#include <exception>
#include <iostream>
#include <string>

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

    /** JUCE's dispatcher with the host's text for a parameter value made valid
        UTF-8: JUCE reads it with its unchecked conversion, which copies invalid
        UTF-8 past what it allocates. */
    VstIntPtr dispatchParameterText (AEffect* effect, int index, VstIntPtr value, const char* text, float opt)
    {
        std::string checked;

        try
        {
            checked = files::fromUtf8 (text).toStdString();
        }
        catch (const std::exception& e)
        {
            // The parameter keeps its value.
            std::cerr << e.what() << '\n';
            return 0;
        }

        return juceDispatcher.load() (effect, effString2Parameter, index, value, checked.data(), opt);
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
    if (opcode == effString2Parameter && pointer != nullptr)
        return dispatchParameterText (effect, index, value, static_cast<const char*> (pointer), opt);

    // JUCE writes the rectangle's address through the pointer unchecked.
    if (opcode == effEditGetRect && pointer == nullptr)
        return 0;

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
