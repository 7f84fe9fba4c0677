#include "services/device/LocalCropper.h"
#include "tests/services/StandInFixture.h"

using namespace services::device;
using engine::AsyncStatus;
using engine::Color32;
using servicetest::Watch;

namespace {

using DeviceCropperTest = servicetest::StandInTest;

const Color32 kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

// Three bands of colour across the long side: red, blue, green from the left (or from the bottom).
engine::Texture Bands(int width, int height)
{
    engine::Texture t(width, height);
    const bool across = width >= height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int along = across ? x * 3 / width : y * 3 / height;
            t.SetPixel(x, y, along == 0 ? kRed : along == 1 ? kBlue : kGreen);
        }
    return t;
}

TEST_F(DeviceCropperTest, TheCentredLargestSquareIsScaledToTheOutput)
{
    struct Case {
        const char* name;
        int width, height;
        bool across;
    };
    // Centred, a square of the short side keeps a sixth of the outer bands on each side: red and green fill the
    // outer quarters of the output, blue the middle half. A crop anchored at an edge would not.
    for (auto c : {Case{"landscape", 1200, 800, true}, Case{"portrait", 600, 900, false}}) {
        SCOPED_TRACE(c.name);
        LocalCropper cropper;
        auto source = Bands(c.width, c.height);
        auto seen = Watch(cropper.Crop(source, {320, 320}, {}));
        source.Fill(Color32{0, 0, 0});  // read as it was at the call
        EXPECT_FALSE(seen->done);
        Frame();
        ASSERT_EQ(seen->status, AsyncStatus::Completed) << seen->error;
        const auto& out = *seen->value;
        ASSERT_EQ(out.width(), 320);
        ASSERT_EQ(out.height(), 320);
        auto at = [&](int along) { return c.across ? out.GetPixel(along, 160) : out.GetPixel(160, along); };
        EXPECT_EQ(at(40), kRed);
        EXPECT_EQ(at(160), kBlue);
        EXPECT_EQ(at(280), kGreen);
    }
}

TEST_F(DeviceCropperTest, CancelledWhenScriptedAndFaultedWithNothingToCrop)
{
    LocalCropper cropper;
    cropper.ScriptCancel(true);
    auto cancelled = Watch(cropper.Crop(Bands(30, 20), {320, 320}, {}));
    cropper.ScriptCancel(false);
    auto empty = Watch(cropper.Crop(engine::Texture(), {320, 320}, {}));
    Frame();
    EXPECT_EQ(cancelled->status, AsyncStatus::Cancelled);
    EXPECT_EQ(empty->status, AsyncStatus::Faulted);
    EXPECT_EQ(cropper.Calls().front(), "Crop(30x20 -> 320x320)");
}

} // namespace
