// Decimal text of floating-point numbers: what reads and what does not, the shortest text that
// reads back as the same float, and the same text whatever the global locale says.

#include "platform/base/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <ostream>
#include <random>

namespace triform {
namespace {

// One text and what reading it must give. The value is compared only for rows that expect Ok and a
// finite number; in rows that expect an error it is just a filler.
struct ReadCase {
    const char* text;
    DecimalRead expected;
    double value;  // when Ok and finite

    // gtest finds this by argument-dependent lookup and uses it to name the failing row. The
    // quotes make the blank in " 1" or "1 " visible.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ReadDecimalTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDecimalTest, Double) {
    const ReadCase& c = GetParam();
    // A value that no row expects, so that any write to the output on a failed read shows up.
    double out = -123;
    EXPECT_EQ(readDecimal(c.text, out), c.expected);
    if (c.expected != DecimalRead::Ok) {
        EXPECT_EQ(out, -123) << "left alone when the text does not read";
    } else if (std::isfinite(c.value)) {
        EXPECT_EQ(out, c.value);
    }
}

// In the table an infinite value means that only the Ok result is checked. The NaN row uses it
// too, since NaN compares unequal even to itself.
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDecimalTest,
    ::testing::Values(
        ReadCase{"0", DecimalRead::Ok, 0}, ReadCase{"1.5", DecimalRead::Ok, 1.5},
        ReadCase{"-0.25", DecimalRead::Ok, -0.25}, ReadCase{".5", DecimalRead::Ok, 0.5},
        ReadCase{"5.", DecimalRead::Ok, 5}, ReadCase{"1e3", DecimalRead::Ok, 1000},
        ReadCase{"2.5E-1", DecimalRead::Ok, 0.25}, ReadCase{"1e+2", DecimalRead::Ok, 100},
        ReadCase{"0.1", DecimalRead::Ok, 0.1},
        ReadCase{"1e-400", DecimalRead::Ok, 0},  // too small: the nearest value
        ReadCase{"inf", DecimalRead::Ok, kInf}, ReadCase{"-Infinity", DecimalRead::Ok, -kInf},
        ReadCase{"NaN", DecimalRead::Ok, kInf}, ReadCase{"1e400", DecimalRead::OutOfRange, 0},
        ReadCase{"-1e400", DecimalRead::OutOfRange, 0}, ReadCase{"", DecimalRead::NotANumber, 0},
        ReadCase{"-", DecimalRead::NotANumber, 0}, ReadCase{".", DecimalRead::NotANumber, 0},
        ReadCase{"+1", DecimalRead::NotANumber, 0}, ReadCase{" 1", DecimalRead::NotANumber, 0},
        ReadCase{"1 ", DecimalRead::NotANumber, 0}, ReadCase{"1,5", DecimalRead::NotANumber, 0},
        ReadCase{"1e", DecimalRead::NotANumber, 0}, ReadCase{"1e+", DecimalRead::NotANumber, 0},
        ReadCase{"0x10", DecimalRead::NotANumber, 0}, ReadCase{"1.2.3", DecimalRead::NotANumber, 0},
        ReadCase{"infinit", DecimalRead::NotANumber, 0},
        ReadCase{"--1", DecimalRead::NotANumber, 0}));

TEST(DecimalText, FloatRange) {
    float f = 0;
    // This text lies slightly above the largest float, but by less than half a step between
    // neighbouring floats, so it rounds down to that float and is still in range.
    EXPECT_EQ(readDecimal("3.4028235e38", f), DecimalRead::Ok);
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    EXPECT_EQ(readDecimal("1e39", f), DecimalRead::OutOfRange);
    EXPECT_EQ(readDecimal("-1e39", f), DecimalRead::OutOfRange);
    EXPECT_EQ(readDecimal("0.4", f), DecimalRead::Ok);
    EXPECT_EQ(f, 0.4F) << "read as a float, not as a double rounded again";
}

TEST(DecimalText, WritesTheShortestTextThatReadsBack) {
    EXPECT_EQ(writeDecimal(0.4F), "0.4");
    // Minus zero equals zero under ==, so the sign has to be checked in the text.
    EXPECT_EQ(writeDecimal(-0.0F), "-0");
    EXPECT_EQ(writeDecimal(300.0F), "300");
    EXPECT_EQ(writeDecimal(0.1F), "0.1");
    // The shorter of the plain and the exponent form is expected: "1e+10" has 5 characters against
    // 11 for "10000000000".
    EXPECT_EQ(writeDecimal(1e10F), "1e+10");
    // The exponent has at least two digits, and "1e-04" is still one character shorter than
    // "0.0001".
    EXPECT_EQ(writeDecimal(0.0001F), "1e-04");
    EXPECT_EQ(writeDecimal(-12.75F), "-12.75");
    // Here the plain form wins, with 7 characters against 12 for "1.234567e+06".
    EXPECT_EQ(writeDecimal(1234567.0F), "1234567");
    EXPECT_EQ(writeDecimal(std::numeric_limits<float>::max()), "3.4028235e+38");
    EXPECT_EQ(writeDecimal(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(writeDecimal(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(DecimalText, EveryFloatReadsBackBitForBit) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(20270102);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        // Drawing raw bits rather than values reaches both signs, the whole exponent range and the
        // subnormal numbers, which a uniform draw of values would hardly ever hit.
        const std::uint32_t b = bits(random);
        float value;
        // Copying the bytes keeps the bit pattern as it is; a cast would convert the number
        // instead.
        std::memcpy(&value, &b, sizeof value);
        // Many bit patterns are NaN and the text "nan" does not tell them apart, so they cannot
        // come back bit for bit.
        if (std::isnan(value)) continue;
        float back = 0;
        ASSERT_EQ(readDecimal(writeDecimal(value), back), DecimalRead::Ok) << writeDecimal(value);
        std::uint32_t backBits;
        std::memcpy(&backBits, &back, sizeof back);
        // Comparing bits instead of values also catches a lost sign on zero.
        ASSERT_EQ(backBits, b) << writeDecimal(value);
    }
}

// A locale that writes one and a half as "1,5".
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(DecimalText, TheGlobalLocaleChangesNothing) {
    // The locale owns and frees the facet.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    float f = 0;
    const DecimalRead read = readDecimal("1.5", f);
    const std::string written = writeDecimal(1.5F);
    // The old locale goes back before the checks, so gtest's own output and the tests that follow
    // run under it. That is why the results are first kept in local variables.
    std::locale::global(previous);
    EXPECT_EQ(read, DecimalRead::Ok);
    EXPECT_EQ(f, 1.5F);
    EXPECT_EQ(written, "1.5");
}

}  // namespace
}  // namespace triform
