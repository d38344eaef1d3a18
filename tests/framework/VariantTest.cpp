/*
 * Checks Variant, which holds one value of a fixed type behind a shared object, through its text
 * form, its byte form and reading text back. formCases and readCases are tables run by expectForms
 * and expectReads, and the locale test reruns both under a decimal-comma locale. Other tests cover
 * get and is, which accept only the exact held type, copies that share one value object, and
 * fromBytes.
 */
#include "framework/values/Variant.h"
#include "framework/values/Localization.h"

#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>

using rimo::localization::Language;

namespace
{
// Writes each byte as two lowercase hex digits, so {0x01, 0xab} becomes 01ab. The three-char
// buffer leaves room for the terminating zero snprintf writes.
std::string hex (const std::vector<std::uint8_t>& bytes)
{
    std::string text;

    for (const auto byte : bytes)
    {
        char pair[3] {};
        std::snprintf (pair, sizeof (pair), "%02x", byte);
        text += pair;
    }

    return text;
}

// One value, the text toString must give for it, and the hex of the bytes toBytes must give.
struct FormCase
{
    const char* label;
    Variant value;
    const char* text;
    const char* bytes;
};

// Floats and doubles print with six decimals, so 2.0000005 prints 2.000001. A bool prints 1 or 0
// and a Language prints its number, while a juce::String value and an empty Variant give empty
// text and no bytes.
std::vector<FormCase> formCases()
{
    return {
        { "int32 -5", Variant (std::int32_t { -5 }), "-5", "fbffffff" },
        { "int32 1", Variant (std::int32_t { 1 }), "1", "01000000" },
        { "int32 min", Variant (std::numeric_limits<std::int32_t>::min()), "-2147483648", "00000080" },
        { "uint32 max", Variant (std::numeric_limits<std::uint32_t>::max()), "4294967295", "ffffffff" },
        { "float 1.5", Variant (1.5f), "1.500000", "0000c03f" },
        { "float -0.25", Variant (-0.25f), "-0.250000", "000080be" },
        { "double 0.1", Variant (0.1), "0.100000", "9a9999999999b93f" },
        { "double 1e7", Variant (1.0e7), "10000000.000000", "00000000d0126341" },
        { "double rounds", Variant (2.0000005), "2.000001", "83de1b4300000040" },
        { "int64 -1", Variant (std::int64_t { -1 }), "-1", "ffffffffffffffff" },
        { "int64 2^40", Variant (std::int64_t { 1 } << 40), "1099511627776", "0000000000010000" },
        { "uint64 max", Variant (std::numeric_limits<std::uint64_t>::max()), "18446744073709551615", "ffffffffffffffff" },
        { "true", Variant (true), "1", "01" },
        { "false", Variant (false), "0", "00" },
        { "text abc", Variant ("abc"), "abc", "616263" },
        { "empty text", Variant (std::string()), "", "" },
        { "UTF-8 text", Variant (std::string ("\xc3\xa4")), "\xc3\xa4", "c3a4" },
        { "Language Japanese", Variant (Language::Japanese), "7", "07000000" },
        { "juce::String", Variant (juce::String ("abc")), "", "" },
        { "empty", Variant(), "", "" },
    };
}

void expectForms()
{
    for (const auto& c : formCases())
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (c.value.toString(), c.text);
        EXPECT_EQ (hex (c.value.toBytes()), c.bytes);
    }
}

enum class Error
{
    none,
    invalidArgument,
    outOfRange
};

/** Reads text into a fresh value of the variant's type and checks the value
        afterwards (the initial value when reading fails). */
struct ReadCase
{
    const char* label;
    // Builds a fresh Variant on each run, so one case's read cannot carry into the next case or
    // into the locale rerun.
    std::function<Variant()> make;
    const char* text;
    Error error;
    // Judges the value after the read; for a throwing case it expects the initial value.
    std::function<bool (const Variant&)> check;
};

// Predicate comparing get<T> with the expected value; get throws when the Variant holds another
// type.
template <typename T>
std::function<bool (const Variant&)> holds (T expected)
{
    return [expected] (const Variant& v) { return v.get<T>() == expected; };
}

template <typename T>
std::function<Variant()> make (T initial)
{
    return [initial] { return Variant (initial); };
}

// Integers read a leading number and stop at a fraction, so 3.9 gives 3, and unsigned types take
// -1 as their largest value. Values outside the type, and for int64 and uint64 already 2147483648,
// throw out_of_range. Floats accept infinities and hex, but finite values beyond float or double,
// and double underflow, throw out_of_range. Text replaces the whole string, a Language reads its
// number with 1 giving German, and a juce::String value ignores the text.
std::vector<ReadCase> readCases()
{
    constexpr auto u64max = std::numeric_limits<std::uint64_t>::max();
    constexpr auto floatMax = std::numeric_limits<float>::max();
    constexpr auto inf = std::numeric_limits<double>::infinity();

    return {
        { "int32 prefix", make<std::int32_t> (9), " 42abc", Error::none, holds<std::int32_t> (42) },
        { "int32 signs", make<std::int32_t> (9), "\t-17", Error::none, holds<std::int32_t> (-17) },
        { "int32 plus", make<std::int32_t> (9), "+17", Error::none, holds<std::int32_t> (17) },
        { "int32 max", make<std::int32_t> (9), "2147483647", Error::none, holds<std::int32_t> (2147483647) },
        { "int32 over", make<std::int32_t> (9), "2147483648", Error::outOfRange, holds<std::int32_t> (9) },
        { "int32 under", make<std::int32_t> (9), "-2147483649", Error::outOfRange, holds<std::int32_t> (9) },
        { "int32 empty", make<std::int32_t> (9), "", Error::invalidArgument, holds<std::int32_t> (9) },
        { "int32 letters", make<std::int32_t> (9), "abc", Error::invalidArgument, holds<std::int32_t> (9) },
        { "int32 sign only", make<std::int32_t> (9), "-", Error::invalidArgument, holds<std::int32_t> (9) },
        { "int32 two signs", make<std::int32_t> (9), "+-5", Error::invalidArgument, holds<std::int32_t> (9) },
        { "int32 fraction", make<std::int32_t> (9), "3.9", Error::none, holds<std::int32_t> (3) },
        { "uint32 -1", make<std::uint32_t> (9), "-1", Error::none, holds<std::uint32_t> (4294967295u) },
        { "uint32 over", make<std::uint32_t> (9), "3000000000", Error::outOfRange, holds<std::uint32_t> (9) },
        { "int64 over", make<std::int64_t> (9), "2147483648", Error::outOfRange, holds<std::int64_t> (9) },
        { "int64 -3", make<std::int64_t> (9), "-3", Error::none, holds<std::int64_t> (-3) },
        { "uint64 -1", make<std::uint64_t> (9), "-1", Error::none, holds<std::uint64_t> (u64max) },
        { "uint64 over", make<std::uint64_t> (9), "2147483648", Error::outOfRange, holds<std::uint64_t> (9) },
        { "bool 2", make (false), "2", Error::none, holds (true) },
        { "bool 0", make (true), "0", Error::none, holds (false) },
        { "bool yes", make (true), "yes", Error::invalidArgument, holds (true) },
        { "float 1.5", make (0.0f), "1.5", Error::none, holds (1.5f) },
        { "float prefix", make (0.0f), "  -2.25dB", Error::none, holds (-2.25f) },
        { "float exponent", make (0.0f), "1e3", Error::none, holds (1000.0f) },
        { "float comma stops", make (0.0f), "1,5", Error::none, holds (1.0f) },
        { "float max", make (0.0f), "3.4028234663852886e38", Error::none, holds (floatMax) },
        { "float beyond range", make (4.0f), "1e39", Error::outOfRange, holds (4.0f) },
        { "float beyond -range", make (4.0f), "-1e39", Error::outOfRange, holds (4.0f) },
        { "float inf", make (4.0f), "inf", Error::none, holds (std::numeric_limits<float>::infinity()) },
        { "float none", make (4.0f), "x1", Error::invalidArgument, holds (4.0f) },
        { "double 0.1", make (0.0), "0.100000", Error::none, holds (0.1) },
        { "double hex", make (0.0), "0x1.8p1", Error::none, holds (3.0) },
        { "double point start", make (0.0), " .5", Error::none, holds (0.5) },
        { "double -inf", make (0.0), "-infinity", Error::none, holds (-inf) },
        { "double overflow", make (4.0), "1e400", Error::outOfRange, holds (4.0) },
        { "double underflow", make (4.0), "1e-400", Error::outOfRange, holds (4.0) },
        { "double dot", make (4.0), ".", Error::invalidArgument, holds (4.0) },
        { "double two signs", make (4.0), "--1", Error::invalidArgument, holds (4.0) },
        { "text", make (std::string ("old")), "new text", Error::none, holds (std::string ("new text")) },
        { "Language 1", make (Language::English), "1", Error::none, holds (Language::German) },
        { "Language bad", make (Language::Dutch), "de", Error::invalidArgument, holds (Language::Dutch) },
        { "juce::String unchanged", make (juce::String ("keep")), "other", Error::none, holds (juce::String ("keep")) },
    };
}

// fromString is called on a const Variant, which compiles because the value lives in the shared
// object. The check runs after every case, so a throwing read is also checked for leaving the old
// value in place.
void expectReads()
{
    for (const auto& c : readCases())
    {
        SCOPED_TRACE (c.label);
        const Variant v = c.make();

        switch (c.error)
        {
            case Error::none: EXPECT_NO_THROW (v.fromString (c.text)); break;
            case Error::invalidArgument: EXPECT_THROW (v.fromString (c.text), std::invalid_argument); break;
            case Error::outOfRange: EXPECT_THROW (v.fromString (c.text), std::out_of_range); break;
        }

        EXPECT_TRUE (c.check (v)) << "value after reading: " << v.toString();
    }
}

}

TEST (VariantTest, TextAndByteFormsOfEveryType)
{
    expectForms();
}

TEST (VariantTest, ReadingTextGivesTheValueOrAnErrorLeavingItUnchanged)
{
    expectReads();
}

TEST (VariantTest, NumberTextsIgnoreADecimalCommaLocale)
{
    rimo::test::ScopedLocale german ("de_DE.UTF-8");

    if (! german.isActive())
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup.sh generates it)";

    // Confirms the locale really changed C number formatting before the tables are rerun;
    // otherwise the rerun would prove nothing.
    char probe[16] {};
    std::snprintf (probe, sizeof (probe), "%.1f", 1.5);
    ASSERT_STREQ (probe, "1,5") << "the locale should use a decimal comma";

    expectForms();
    expectReads();
}

// Asking for a type other than the held one throws std::runtime_error with a fixed message, even
// for int32 against uint32 or Language. An empty Variant throws too, reports isEmpty and has a
// null impl, and a Variant made from "abc" does not hand out a juce::String.
TEST (VariantTest, GetHandsOutOnlyTheHeldType)
{
    const Variant number (std::int32_t { 3 });
    EXPECT_EQ (number.get<std::int32_t>(), 3);
    EXPECT_TRUE (number.is<std::int32_t>());
    EXPECT_FALSE (number.is<std::uint32_t>());

    // Fails the test if the call returns normally; otherwise it compares the message text.
    const auto expectTypeError = [] (const std::function<void()>& call) {
        try
        {
            call();
            ADD_FAILURE() << "no error raised";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ (error.what(), "Variant::get: Invalid type exception.");
        }
    };

    expectTypeError ([&] { number.get<float>(); });
    expectTypeError ([&] { number.get<std::uint32_t>(); });
    expectTypeError ([&] { number.get<Language>(); });
    expectTypeError ([] { Variant().get<std::int32_t>(); });
    expectTypeError ([] { Variant ("abc").get<juce::String>(); });
    EXPECT_TRUE (Variant().isEmpty());
    EXPECT_EQ (Variant().getImpl(), nullptr);
}

// Writing through the copy's impl changes what the original reports, since both point at the same
// object.
TEST (VariantTest, CopiesShareTheValueObject)
{
    const Variant original (std::int32_t { 1 });
    const Variant copy = original;

    copy.getImpl()->fromString ("7");

    EXPECT_EQ (original.get<std::int32_t>(), 7);
    EXPECT_EQ (copy.get<std::int32_t>(), 7);
    EXPECT_EQ (original.getImpl(), copy.getImpl());
}

// Two bytes are too few for an int32 and leave 5 in place, while four bytes are read lowest first
// and give 0x12345678. A bool reads the byte 7 as true and writes it back as 01, and text takes
// every byte, the zero included.
TEST (VariantTest, FromBytesTakesOnlyTheValuesOwnWidth)
{
    const Variant number (std::int32_t { 5 });
    number.fromBytes ({ 1, 2 });
    EXPECT_EQ (number.get<std::int32_t>(), 5);
    number.fromBytes ({ 0x78, 0x56, 0x34, 0x12 });
    EXPECT_EQ (number.get<std::int32_t>(), 0x12345678);

    const Variant flag (false);
    flag.fromBytes ({ 7 });
    EXPECT_TRUE (flag.get<bool>());
    EXPECT_EQ (hex (flag.toBytes()), "01");

    const Variant text (std::string ("x"));
    text.fromBytes ({ 'a', 0, 'b' });
    EXPECT_EQ (text.get<std::string>(), std::string ("a\0b", 3));
}
