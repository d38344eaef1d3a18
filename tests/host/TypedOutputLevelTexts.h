#pragma once

// What a host's text entry sets Output level (-32 to 0 dB, default -1 dB) to, as a
// host value: text without a number keeps the value, numbers beyond the range and
// infinities go to its nearer end. Shared by the tests of both modules.

namespace rimo::test
{

struct TypedOutputLevelText
{
    const char* text;
    float hostValue;
};

inline constexpr TypedOutputLevelText typedOutputLevelTexts[] = {
    { "", 31.0f / 32.0f },
    { "abc", 31.0f / 32.0f },
    { "nan", 31.0f / 32.0f },
    { "-6 dB", 26.0f / 32.0f },
    { "-inf", 0.0f },
    { "1e999", 1.0f },
    { "-100", 0.0f },
};

} // namespace rimo::test
