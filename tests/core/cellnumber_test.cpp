/*
 * Tests the text-to-number and number-to-text helpers a table cell goes through. readNumber reads
 * leniently, taking the leading decimal, and its results must match std::from_chars bit for bit.
 * readInteger and crossingCode pick integers out of longer texts, and the vocabulary lists must
 * carry codes those readers recover. formatFixed and appendFixed must print like printf with no
 * minus zero and nothing for NaN or infinity. The C locale must not affect any of them.
 * wholeNumber accepts only a text that is wholly a number.
 */
#include "cellnumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "vocabularies.h"

namespace corvane {
namespace {

struct NumberCase {
    const char* text;
    double value;
};

class ReadNumber : public ::testing::TestWithParam<NumberCase> {};

// An empty or digitless text reads as 0, and trailing characters are ignored. An exponent without
// digits is dropped, so "2e" and "2e+" give 2. Overflow, "inf" and "nan" give 0. "0x1A" stops
// after the 0, and "1,5" stops at the comma, giving 1.
TEST_P(ReadNumber, TakesTheLongestLeadingDecimal) {
    EXPECT_DOUBLE_EQ(readNumber(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumber,
    ::testing::Values(NumberCase{"", 0}, NumberCase{"-.-", 0}, NumberCase{"J12", 0},
                      NumberCase{"12.5", 12.5}, NumberCase{"  \t-3.25xyz", -3.25},
                      NumberCase{"+7", 7}, NumberCase{".5", 0.5}, NumberCase{"5.", 5},
                      NumberCase{"1e3", 1000}, NumberCase{"1E-2m", 0.01}, NumberCase{"2e", 2},
                      NumberCase{"2e+", 2}, NumberCase{"1e400", 0}, NumberCase{"-1e400", 0},
                      NumberCase{"inf", 0}, NumberCase{"nan", 0}, NumberCase{"0x1A", 0},
                      NumberCase{"1,5", 1}, NumberCase{"-", 0}, NumberCase{".", 0},
                      NumberCase{"1040.000", 1040}, NumberCase{"3456789.1234", 3456789.1234}));

// Plain decimals are read by a shortcut; every value must still be the correctly
// rounded one a full conversion gives, to the last bit and the sign of zero.
TEST(ReadNumber, PlainDecimalsReadAsTheFullConversion) {
    // std::from_chars is the reference conversion. If it parses nothing, value keeps its 0.0.
    const auto full = [](const std::string& text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    const auto expectSame = [&](const std::string& text) {
        const double got = readNumber(text);
        const double want = full(text);
        // The bits are compared rather than the values. A plain double comparison would let +0
        // pass for -0 and miss a difference in the last bit.
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << text;
    };
    for (const char* text :
         {"0.1", "0.3", "-0", "-0.000", "0.0000000000000000000001", "0.00000000000000000000001",
          "9007199254740991", "9007199254740992", "9007199254740993", "900719925474099.3",
          "0.9007199254740993", "99999999999999999999", "3456789.12345678", "123456.7890123456",
          "1.5000000000000000000000000", "00000000000000000000012.5", "-512345.6789"})
        expectSame(text);
    // The fixed seed makes the same 200000 texts on every run. About a quarter are negative, each
    // has 1 to 20 digits, and point ranges from 0 to digits+1. At 0 the text starts with "." and
    // at digits or beyond no point is written, so 3 digits with point 1 gives "d.dd".
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        std::string text = rng() % 4 == 0 ? "-" : "";
        const size_t digits = 1 + rng() % 20;
        const size_t point = rng() % (digits + 2);  // past the end: no point
        for (size_t d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + rng() % 10);
        }
        expectSame(text);
    }
}

// A sign and leading blanks are read, then digits up to the first other character. A value too
// large for int is clamped, so "99999999999" gives 2147483647.
TEST(ReadInteger, StopsAtTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12--[T8]", 12},           {"无杆型", 0}, {"184)", 184}, {"  -7x", -7}, {"", 0}, {"+3", 3},
        {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(readInteger(c.text), c.value) << c.text;
}

// The number inside parentheses is tried first, then the number after a run of dashes, then the
// whole text. "a(1)-2" giving 1 shows that the parenthesis wins.
TEST(CrossingCode, ReadsAfterParenthesisThenDashThenWhole) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {{"公路(184)", 184},
                 {"10KV----------32", 32},
                 {"", 0},
                 {"塘(1000)", 1000},
                 {"地下水管---------68", 68},
                 {"广告牌(90)", 90},
                 {"word", 0},
                 {"42", 42},
                 {"a(1)-2", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(crossingCode(c.text), c.code) << c.text;
}

// The list sizes are asserted first so that every index used below stays in range. Each pole
// type's code must equal its position in the list.
TEST(Vocabularies, EveryCrossingAndLineClassCodeReadsBack) {
    ASSERT_EQ(pointTypes().size(), 9u);
    ASSERT_EQ(poleTypes().size(), 39u);
    ASSERT_EQ(crossingObjects().size(), 28u);
    ASSERT_EQ(lineClasses().size(), 33u);
    for (size_t i = 0; i < poleTypes().size(); ++i)
        EXPECT_EQ(poleTypeCode(poleTypes()[i]), static_cast<int>(i)) << poleTypes()[i];
    EXPECT_EQ(crossingCode(crossingObjects()[26]), 1000);
    EXPECT_EQ(crossingCode(lineClasses()[32]), 68);
    // The runs of "-" are part of the texts.
    const int dashes[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 4, 4, 4, 4, 7, 10,
                          10, 13, 6,  7,  7,  7,  7,  2,  2,  2,  2,  2, 9, 3, 9, 9};
    for (size_t i = 0; i < lineClasses().size(); ++i) {
        std::string_view t = lineClasses()[i];
        // last is the final non-digit character and first the last non-dash before it, so their
        // difference counts the dashes. In "10KV----------32" last is the final '-' and first is
        // the 'V', which gives 10.
        size_t last = t.find_last_not_of("0123456789");
        size_t first = t.find_last_not_of('-', last);
        EXPECT_EQ(static_cast<int>(last - first), dashes[i]) << t;
    }
}

// Exact halves round as printf does: 2.0625 prints "2.062", 0.125 prints "0.12" and 0.375 prints
// "0.38". Values that round to zero lose their minus sign, so -0.00004 prints "0.0000", while
// -0.00005001 still rounds to "-0.0001".
TEST(FormatFixed, PrintsLikeCFormatWithoutMinusZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{1040.0, 3, "1040.000"},
                 {-10.0, 3, "-10.000"},
                 {0.0, 4, "0.0000"},
                 {-0.0, 4, "0.0000"},
                 {-0.00004, 4, "0.0000"},
                 {-0.00005001, 4, "-0.0001"},
                 {2.0625, 3, "2.062"},
                 {0.125, 2, "0.12"},
                 {0.375, 2, "0.38"},
                 {1e20, 3, "100000000000000000000.000"},
                 // No number has no text, never a "0.000" that passes for one.
                 {std::numeric_limits<double>::quiet_NaN(), 3, ""},
                 {std::numeric_limits<double>::infinity(), 3, ""},
                 {-std::numeric_limits<double>::infinity(), 4, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value;
        std::string appended = "x";
        // appendFixed reports true exactly when it had text to append. For NaN or infinity it
        // returns false and leaves "x" untouched.
        EXPECT_EQ(appendFixed(appended, c.value, c.decimals), *c.text != '\0') << c.value;
        EXPECT_EQ(appended, "x" + std::string(c.text)) << c.value;
    }
}

// v grows geometrically over the steps, from below a thousandth into the thousands, and each value
// is checked with both signs at three and four decimals. ASSERT_EQ stops at the first mismatch
// instead of printing thousands of failures.
TEST(FormatFixed, MatchesPrintfOnManyValues) {
    char buffer[64];
    double v = 0.0005;
    for (int i = 0; i < 20000; ++i) {
        v = v * 1.0007 + 0.0001;
        for (int decimals : {3, 4}) {
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
            ASSERT_EQ(formatFixed(v, decimals), buffer);
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, -v);
            ASSERT_EQ(formatFixed(-v, decimals), buffer);
        }
    }
}

TEST(Conventions, AGermanLocaleChangesNothing) {
    // setlocale's returned string may be overwritten by the next call, so it is copied before the
    // locale is switched.
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Under a locale whose decimal mark is a comma, output still uses '.', and a comma still ends
    // the number, so "1234,5678" reads as 1234.
    EXPECT_EQ(formatFixed(1234.5678, 3), "1234.568");
    EXPECT_DOUBLE_EQ(readNumber("1234.5678"), 1234.5678);
    EXPECT_DOUBLE_EQ(readNumber("1234,5678"), 1234);
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
// What must be a number and nothing else: the whole text, trimmed as a field is.
TEST(WholeNumber, TheWholeTextOrNothing) {
    // Unlike readNumber, every failure here gives nullopt, never 0. Blanks are trimmed, including
    // the ideographic space U+3000. Trailing text, a comma, overflow such as "1e999", hexadecimal
    // and a doubled sign all fail.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", 12.5},
        {" -3e2\t", -300.0},
        {"+7", 7.0},
        {"\u3000"
         "8\u3000",
         8.0},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12abc", std::nullopt},
        {"1,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeNumber(c.text), c.value) << "\"" << c.text << "\"";
}

}  // namespace corvane
