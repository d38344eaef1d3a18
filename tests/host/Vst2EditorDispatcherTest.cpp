/*
 * Tests Vst2EditorDispatcher::intercept, which puts its own dispatcher in front of an AEffect's
 * existing one. FakeJuce's dispatch records each call and returns 42, except for effEditGetRect,
 * where it reports a 680 by 424 editor or, with hasEditor false, none. Most calls pass through
 * unchanged. Only for the first four host paths below is the reported rectangle enlarged, by a
 * factor that depends on dpi. Parameter text reaches the inner dispatcher as valid UTF-8. Routing
 * the same effect twice still forwards each call once.
 */
#include "host/Vst2EditorDispatcher.h"
#include "tests/support/ScopedHostEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rimo
{
namespace
{
    using test::ScopedHostEnvironment;

    struct Call
    {
        int opcode;
        int index;
        VstIntPtr value;
        void* pointer;
        float opt;
    };

    // Stands in for JUCE's dispatcher: answers the rectangle query with an editor
    // of 680 x 424, records every call and the text of a parameter value.
    struct FakeJuce
    {
        // These are static, so they outlive each test; the fixture's constructor clears calls and
        // resets hasEditor.
        static inline std::vector<Call> calls;
        static inline std::string parameterText;
        static inline ERect rectangle {};
        static inline bool hasEditor = true;

        static VstIntPtr dispatch (AEffect*, int opcode, int index, VstIntPtr value, void* pointer, float opt)
        {
            calls.push_back ({ opcode, index, value, pointer, opt });
            if (opcode == effString2Parameter && pointer != nullptr)
                parameterText = static_cast<const char*> (pointer);
            if (opcode != effEditGetRect)
                return 42;
            if (! hasEditor)
                return 0;
            // ERect order is top, left, bottom, right, so this is a height of 424 and a width of
            // 680.
            rectangle = { 0, 0, 424, 680 };
            *static_cast<ERect**> (pointer) = &rectangle;
            return reinterpret_cast<VstIntPtr> (&rectangle);
        }
    };

    class Vst2EditorDispatcherTest : public ::testing::Test
    {
    protected:
        Vst2EditorDispatcherTest()
        {
            FakeJuce::calls.clear();
            FakeJuce::hasEditor = true;
            effect.dispatcher = &FakeJuce::dispatch;
            // Every test starts with the effect already routed once, which RoutesAnEffectOnce
            // relies on.
            Vst2EditorDispatcher::intercept (&effect);
        }

        ERect* askForRectangle()
        {
            // Starts as null so a call that never writes the answer gives nullptr.
            ERect* answer = nullptr;
            effect.dispatcher (&effect, effEditGetRect, 0, 0, &answer, 0.0f);
            return answer;
        }

        AEffect effect {};
    };
}

TEST_F (Vst2EditorDispatcherTest, ForwardsEveryCallUnchanged)
{
    int data = 0;
    // The value 42 shows the inner dispatcher's return value is passed back, and the recorded call
    // shows every argument reached it unchanged.
    EXPECT_EQ (effect.dispatcher (&effect, effSetBlockSize, 3, 512, &data, 0.5f), 42);
    EXPECT_EQ (effect.dispatcher (&effect, effEditOpen, 0, 0, nullptr, 0.0f), 42);

    ASSERT_EQ (FakeJuce::calls.size(), 2u);
    EXPECT_EQ (FakeJuce::calls[0].opcode, effSetBlockSize);
    EXPECT_EQ (FakeJuce::calls[0].index, 3);
    EXPECT_EQ (FakeJuce::calls[0].value, 512);
    EXPECT_EQ (FakeJuce::calls[0].pointer, &data);
    EXPECT_EQ (FakeJuce::calls[0].opt, 0.5f);
    EXPECT_EQ (FakeJuce::calls[1].opcode, effEditOpen);
}

TEST_F (Vst2EditorDispatcherTest, EnlargesTheRectangleOnlyInEdiusHosts)
{
    // Each case gives a host path and a dpi to ScopedHostEnvironment. The path's executable
    // matches in upper or lower case. At 120 dpi, 680 x 424 becomes 816 x 509. At 96 dpi, and for
    // the other two paths even at 192, it stays 680 x 424.
    const struct
    {
        const char* path;
        double dpi;
        short width;
        short height;
    } cases[] = {
        { "/opt/GV/EDIUS.exe", 120.0, 816, 509 },
        { "/opt/GV/edius", 144.0, 907, 565 },
        { "/opt/GV/edius", 192.0, 1020, 636 },
        { "/opt/GV/edius", 96.0, 680, 424 },
        { "/opt/resolve/bin/resolve", 192.0, 680, 424 },
        { "/usr/bin/reaper", 120.0, 680, 424 },
    };

    for (const auto& c : cases)
    {
        const ScopedHostEnvironment environment ({ c.path, c.dpi });
        const auto* rectangle = askForRectangle();

        ASSERT_EQ (rectangle, &FakeJuce::rectangle) << c.path;
        EXPECT_EQ (rectangle->top, 0) << c.path;
        EXPECT_EQ (rectangle->left, 0) << c.path;
        EXPECT_EQ (rectangle->right, c.width) << c.path << " at " << c.dpi;
        EXPECT_EQ (rectangle->bottom, c.height) << c.path << " at " << c.dpi;
    }
}

TEST_F (Vst2EditorDispatcherTest, NoEditorNoRectangle)
{
    const ScopedHostEnvironment environment ({ "/opt/GV/EDIUS.exe", 120.0 });
    FakeJuce::hasEditor = false;

    EXPECT_EQ (askForRectangle(), nullptr);
    // With no editor the pointer is never written, so a null pointer is passed through without
    // being written to.
    EXPECT_EQ (effect.dispatcher (&effect, effEditGetRect, 0, 0, nullptr, 0.0f), 0);
}

TEST_F (Vst2EditorDispatcherTest, HandsJuceTheParameterTextAsValidUtf8)
{
    const struct
    {
        const char* what;
        std::string text;
        std::string seen;
    } cases[] = {
        { "valid UTF-8", "-12 \xc2\xb0", "-12 \xc2\xb0" },
        { "a stray byte", "12\x80 dB", "12\xef\xbf\xbd dB" },
        { "a form cut off", "3\xe6\x97", "3\xef\xbf\xbd" },
    };

    for (const auto& c : cases)
    {
        auto text = c.text;
        EXPECT_EQ (effect.dispatcher (&effect, effString2Parameter, 4, 0, text.data(), 0.0f), 42) << c.what;
        EXPECT_EQ (FakeJuce::parameterText, c.seen) << c.what;
        EXPECT_EQ (FakeJuce::calls.back().index, 4) << c.what;
    }

    EXPECT_EQ (effect.dispatcher (&effect, effString2Parameter, 4, 0, nullptr, 0.0f), 42);
    // A null text pointer reaches the inner dispatcher as null, not as an empty string.
    EXPECT_EQ (FakeJuce::calls.back().pointer, nullptr) << "no text passes on as none";
}

TEST_F (Vst2EditorDispatcherTest, RoutesAnEffectOnce)
{
    // A null effect gives back null, and routing the effect a second time returns it as it is.
    EXPECT_EQ (Vst2EditorDispatcher::intercept (nullptr), nullptr);
    EXPECT_EQ (Vst2EditorDispatcher::intercept (&effect), &effect);

    effect.dispatcher (&effect, effEditIdle, 0, 0, nullptr, 0.0f);
    // One recorded call shows the second intercept did not wrap the dispatcher again, which would
    // forward every call twice.
    ASSERT_EQ (FakeJuce::calls.size(), 1u);
    EXPECT_EQ (FakeJuce::calls[0].opcode, effEditIdle);
}

} // namespace rimo
