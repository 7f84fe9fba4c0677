/*
 * Checks the conversions between float colours, 8-bit colours and HTML hex text against worked
 * values and round trips. Parsed text is compared after ToColor32, so the parse table also leans
 * on the rounding that the second test pins down.
 */
#include "engine/gfx/Color.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(GfxColor, TryParseHtmlTable)
{
    struct Case {
        const char* text;
        std::optional<Color32> expected;
    };
    // Short forms double each digit: F80 reads as FF 88 00, so green is 136. Text without alpha
    // digits gets alpha 255.
    const Case cases[] = {
        {"#FF8000", Color32(255, 128, 0, 255)},
        {"#ff8000", Color32(255, 128, 0, 255)},
        {"#Ff8000cc", Color32(255, 128, 0, 204)},
        {"#F80", Color32(255, 136, 0, 255)},
        {"#f80c", Color32(255, 136, 0, 204)},
        {"#000000", Color32(0, 0, 0, 255)},
        {"#00000000", Color32(0, 0, 0, 0)},
        {"FF8000", std::nullopt},
        {"red", std::nullopt},
        {"#red", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"#12", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#123456789", std::nullopt},
        {"#GG0000", std::nullopt},
        {" #FF0000", std::nullopt},
        {"#FF0000 ", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = Color::TryParseHtml(c.text);
        // A mismatch has to end the test here, because the next step dereferences expected
        // whenever parsing succeeded.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->ToColor32(), *c.expected) << c.text;
        }
    }
}

TEST(GfxColor, ToColor32ClampsAndRoundsHalfToEven)
{
    struct Case {
        float value;
        uint8_t expected;
    };
    // Values are clamped, scaled by 255 and rounded with ties going to the even number: 2.5
    // becomes 2 and 3.5 becomes 4, where rounding ties up would give 3 for the first.
    const Case cases[] = {
        {0.0f, 0},          {1.0f, 255},         {-0.5f, 0},          {7.0f, 255},
        {0.25f, 64},        {0.75f, 191},        {2.5f / 255.0f, 2},  {3.5f / 255.0f, 4},
        {0.5f, 128},        {126.5f / 255.0f, 126},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Color(c.value, 0, 0, 0).ToColor32().r, c.expected) << c.value;
        EXPECT_EQ(Color(0, 0, 0, c.value).ToColor32().a, c.expected) << c.value;
    }
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f, 0.4f).ToColor32(), Color32(26, 51, 76, 102));
}

TEST(GfxColor, Color32RoundTripsThroughColorExactly)
{
    for (int v = 0; v < 256; ++v) {
        // Red and green run in opposite directions and are never equal, so swapping them would be
        // caught.
        const Color32 c(static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2),
                        static_cast<uint8_t>(v));
        const Color f = Color::FromColor32(c);
        EXPECT_FLOAT_EQ(f.r, v / 255.0f);
        EXPECT_EQ(f.ToColor32(), c);
    }
}

TEST(GfxColor, HtmlTextAndLerp)
{
    EXPECT_EQ(Color::ToHtmlRGB(Color(1, 0.5f, 0, 0.2f)), "FF8000");
    EXPECT_EQ(Color::ToHtmlRGBA(Color(1, 0.5f, 0, 0.2f)), "FF800033");
    EXPECT_EQ(Color::ToHtmlRGBA(*Color::TryParseHtml("#0a0B0c0D")), "0A0B0C0D");

    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, -1.0f), Color::black);
    // Alpha blends like the other channels and does not weight them.
    EXPECT_EQ(Color::Lerp(Color::clear, Color(1, 0, 0, 1), 0.25f), Color(0.25f, 0, 0, 0.25f));
}
