// Random drawing sessions on the canvas against a plain model of it: full snapshot copies, the flood fill as a
// breadth-first queue, discs and lines pixel by pixel, every snapshot recoloured one by one. The canvas's own forms
// (shared snapshot tiles, span fills, clipped walks, the fill-bounded change scan) must give the same bytes.

#include "CanvasFixture.h"
#include "tests/game/drawing/LiteralLineWalk.h"

#include "game/drawing/BorderColor.h"
#include "game/drawing/BrushSizes.h"
#include "game/drawing/DrawingDocumentWriter.h"
#include "game/drawing/FillRunEncoder.h"

#include "engine/core/Clock.h"
#include "engine/gfx/Color.h"
#include "engine/json/JsonView.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <random>

using namespace canvastest;
using engine::Json;
using engine::Vec2;
using quillora::DrawingDocumentWriter;

namespace {

// A code that does not parse becomes transparent black rather than an error.
Color32 Parse(const std::string& code)
{
    auto c = engine::Color::TryParseHtml(code);
    return c ? c->ToColor32() : Color32(0, 0, 0, 0);
}

// Tool setters come first, then Pencil or Fill, and both end in Finish. After every public call
// the last snapshot equals px_, and strokes_ and eraser_ have equal length, because Finish, Undo
// and Clear change them together.
class ReferenceCanvas {
public:
    // The blank canvas is itself the first snapshot, so the first stroke has something to be
    // undone to. px_ must stay declared before snaps_, which copies it during construction.
    explicit ReferenceCanvas(int side) : w_(side), px_(static_cast<size_t>(side * side), kWhite), snaps_{px_} {}

    // Tool state, as the panel sets it.
    void SetColor(const std::string& code)
    {
        colorCode_ = code;
        paint_ = Parse(code);
    }
    void SetEraser()
    {
        // Erasing is painting in the current canvas colour. Pencil recognises it by comparing
        // colour codes, so an ordinary pencil in the canvas colour counts as an eraser too.
        colorCode_ = canvasColor_;
        paint_ = Parse(canvasColor_);
    }
    void SetThickness(float thickness)
    {
        thickness_ = thickness;
        // Brush sizes are in units of a 1080-wide canvas. On a side of 270 a size of 50 gives
        // 12.5, which nearbyint rounds to the even 12 in the default rounding mode.
        radius_ = static_cast<int>(std::nearbyint(static_cast<float>(w_) / 1080.0f *
                                                  static_cast<float>(quillora::BrushSizes::GetBrushSize(thickness))));
    }

    // A pencil stroke through these pixel positions, one frame each.
    void Pencil(const std::vector<Vec2>& samples, int64_t start, int64_t end)
    {
        Json line = Json::object();
        line["points"] = Json::array();
        line["type"] = "pencil";
        line["thickness"] = DrawingDocumentWriter::FormatThickness(thickness_, 1);
        line["color"] = colorCode_;
        const bool eraser = colorCode_ == canvasColor_;
        // Each frame: a point when the finger moved since the last frame, a disc, and a line from the last frame's
        // sample when the two are more than a radius apart.
        for (size_t i = 0; i < samples.size(); ++i) {
            const Vec2 p = samples[i];
            // The first sample has no predecessor, so it gets a made-up move that passes the
            // threshold and is recorded. A later sample that repeats the one before adds no point
            // but still stamps its disc.
            const Vec2 moved = i > 0 ? p - samples[i - 1] : Vec2{1, 1};
            if (moved.x * moved.x + moved.y * moved.y >= 1e-10f)
                line["points"].push_back(Json::array({Pad(p.x), Pad(p.y)}));
            Disc(static_cast<int>(p.x), static_cast<int>(p.y));
            if (i > 0 && Vec2::Distance(samples[i - 1], p) > static_cast<float>(radius_))
                Line(static_cast<int>(samples[i - 1].x), static_cast<int>(samples[i - 1].y), static_cast<int>(p.x),
                     static_cast<int>(p.y));
        }
        line["totalSeconds"] = static_cast<double>(end - start) / 1000.0;
        // A tap leaves one point, so neighbours one unit to either side are added to give it
        // length. They are built from the truncated pixel: at scale 4, a tap at x 10.6 records 42,
        // then 39 and 41.
        if (line["points"].size() == 1) {
            const Vec2 last = samples.back();
            const int x = Pad(std::trunc(last.x)), y = Pad(std::trunc(last.y));
            line["points"].push_back(Json::array({x - 1, y}));
            line["points"].push_back(Json::array({x + 1, y}));
        }
        // A pencil stroke ends a series of repeated fills, so the next fill has to record its own
        // runs.
        lastArea_.reset();
        Finish(line, eraser);
    }

    void Fill(Vec2 at)
    {
        // Only the start of the flood is clamped, to keep the index inside px_. The stroke records
        // the position as it was given.
        const int x = std::clamp(static_cast<int>(at.x), 0, w_ - 1), y = std::clamp(static_cast<int>(at.y), 0, w_ - 1);
        const std::vector<Color32> before = px_;
        const Color32 seed = Px(x, y);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", seed.r, seed.g, seed.b);
        // Filling an area that already has the paint colour changes no pixel, but the stroke and
        // its snapshot are still added.
        if (seed != paint_)
            FloodFill(x, y, seed);

        Json line = Json::object();
        line["points"] = Json::array({Json::array({Pad(at.x), Pad(at.y)})});
        line["type"] = "paintBucketV2";
        line["color"] = colorCode_;
        // Changed spans, scanning every pixel of every row.
        quillora::FillRunEncoder::RowSpans rows(static_cast<size_t>(w_));
        // Alpha is left out, so a pixel whose alpha alone changed counts as unchanged.
        auto rgb = [](Color32 c) { return std::tuple{c.r, c.g, c.b}; };
        for (int ty = 0; ty < w_; ++ty)
            for (int tx = 0; tx < w_;) {
                const size_t i = static_cast<size_t>(ty * w_ + tx);
                if (rgb(px_[i]) == rgb(before[i])) {
                    ++tx;
                    continue;
                }
                const int first = tx++;
                // A span starts at a changed pixel, then runs on over every pixel of the same new
                // colour, changed or not. If a row goes from A P A to P P P, the result is the
                // single inclusive span 0 to 2.
                while (tx < w_ && rgb(px_[static_cast<size_t>(ty * w_ + tx)]) == rgb(px_[i]))
                    ++tx;
                rows[static_cast<size_t>(ty)].emplace_back(first, tx - 1);
            }
        const Json runs = quillora::FillRunEncoder::Encode(rows, scale_);
        line["oldPaintColor"] = std::string("#") + hex;
        // A fill with the same runs as the remembered one stores only the earlier area id. The
        // stroke list is searched as well, because Undo can remove the stroke holding that id
        // while lastArea_ still remembers its runs.
        if (lastArea_ && runs == *lastArea_ && StrokeWithArea(areaId_ - 1)) {
            line["areaId"] = areaId_ - 1;
        } else {
            // Runs that differ from the remembered ones get a new id but are not remembered. For
            // fills with runs A, A, B, B, B the ids are 0, 0, 1, 2, 2: the first B clears the
            // memory, the second sets it, and only the third is a repeat.
            const bool repeatable = !lastArea_ || runs == *lastArea_;
            line["areaId"] = areaId_++;
            line["filledPoints"] = runs;
            if (repeatable)
                lastArea_ = runs;
            else
                lastArea_.reset();
        }
        // When no dominant colour is found, the previous one stays.
        if (auto frame = quillora::BorderColor::Dominant(Texture()))
            canvasImage_ = *frame;
        Finish(line, false);
    }

    void Undo()
    {
        // The last remaining snapshot is the state to stand on, so it is not removed. After 60
        // strokes there are 51 snapshots, so 50 undos work and 10 strokes stay in the list.
        if (snaps_.size() < 2)
            return;
        px_ = snaps_[snaps_.size() - 2];
        if (!strokes_.empty()) {
            strokes_.pop_back();
            eraser_.pop_back();
        }
        snaps_.pop_back();
        if (auto frame = quillora::BorderColor::Dominant(Texture()))
            canvasImage_ = *frame;
    }

    void Clear()
    {
        // The area counter is not reset here, so ids keep rising after a clear.
        strokes_.clear();
        eraser_.clear();
        std::fill(px_.begin(), px_.end(), kWhite);
        lastArea_.reset();
        canvasColor_ = "#ffffff";
        canvasImage_ = "#FFFFFF";
        snaps_ = {px_};
    }

    void CanvasColor(const std::string& code)
    {
        // The old colour must be read before canvasColor_ is replaced at the end. Every exact
        // match changes, including pixels drawn in that colour by a pencil or fill.
        const Color32 from = Parse(canvasColor_), to = Parse(code);
        for (Color32& p : px_)
            if (p == from)
                p = to;
        // The history is recoloured too, otherwise an undo would bring back the old background.
        for (auto& snap : snaps_)
            for (Color32& p : snap)
                if (p == from)
                    p = to;
        // Eraser strokes take the new colour code and keep their flag, so they follow the next
        // change as well. Fills are never flagged and keep their code.
        for (size_t i = 0; i < strokes_.size(); ++i)
            if (eraser_[i]) {
                Json stroke = engine::ParseJson(strokes_[i]).value();
                stroke["color"] = code;
                strokes_[i] = engine::Dump(stroke);
            }
        canvasColor_ = code;
    }

    const std::vector<Color32>& Pixels() const { return px_; }
    const std::vector<std::vector<Color32>>& Snapshots() const { return snaps_; }
    const std::vector<std::string>& Strokes() const { return strokes_; }
    const std::string& CanvasImage() const { return canvasImage_; }
    int AreaId() const { return areaId_; }

private:
    int Pad(float pixel) const { return static_cast<int>(std::nearbyint(pixel * scale_)); }
    Color32& Px(int x, int y) { return px_[static_cast<size_t>(y * w_ + x)]; }
    engine::Texture Texture() const
    {
        engine::Texture t(w_, w_);
        std::copy(px_.begin(), px_.end(), t.Pixels().begin());
        return t;
    }

    // The half-open range loses nothing, since an offset of a full radius fails the strict test
    // anyway. Radius 0 paints nothing, radius 1 a single pixel and radius 2 a block of 3 by 3.
    // Pixels outside the canvas are skipped, so a centre may lie near or beyond the edge.
    void Disc(int cx, int cy)
    {
        for (int dy = -radius_; dy < radius_; ++dy)
            for (int dx = -radius_; dx < radius_; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (dx * dx + dy * dy < radius_ * radius_ && x >= 0 && y >= 0 && x < w_ && y < w_)
                    Px(x, y) = paint_;
            }
    }

    void Line(int x0, int y0, int x1, int y1)
    {
        drawingtest::LiteralLineWalk(x0, y0, x1, y1, radius_, [this](int x, int y) { Disc(x, y); });
    }

    void FloodFill(int x, int y, Color32 seed)
    {
        // Each channel is compared with the seed, not with the neighbouring pixel, so the fill
        // cannot creep along a gradient. A seed value of 100 accepts 75 to 125.
        auto near = [](int a, int b) { return std::abs(a - b) <= 25; };
        auto qualifies = [&](Color32 p) {
            return near(p.r, seed.r) && near(p.g, seed.g) && near(p.b, seed.b) && near(p.a, seed.a) &&
                   (seed.a == 254 || p.a != 254);
        };
        std::vector<uint8_t> mask(px_.size(), 0);
        // The start is queued without being painted or masked. It is painted when a filled
        // neighbour looks back at it, so a start with no qualifying neighbour keeps its colour.
        std::deque<std::pair<int, int>> queue{{x, y}};
        while (!queue.empty()) {
            auto [qx, qy] = queue.front();
            queue.pop_front();
            for (auto [nx, ny] : {std::pair{qx, qy - 1}, std::pair{qx + 1, qy}, std::pair{qx - 1, qy}, std::pair{qx, qy + 1}}) {
                if (nx < 0 || ny < 0 || nx >= w_ || ny >= w_)
                    continue;
                const size_t i = static_cast<size_t>(ny * w_ + nx);
                // The mask is needed because the paint may itself lie within 25 of the seed.
                // Painted pixels would then still qualify and be queued again without end.
                if (mask[i] || !qualifies(px_[i]))
                    continue;
                queue.emplace_back(nx, ny);
                px_[i] = paint_;
                mask[i] = 1;
            }
        }
    }

    // Repeats that carry only the id also match. That suffices because strokes are removed from
    // the end or all at once, so while a repeat exists, the stroke with the runs does too.
    bool StrokeWithArea(int id) const
    {
        for (const std::string& text : strokes_) {
            const Json stroke = engine::ParseJson(text).value();
            if (stroke.value("type", "") == "paintBucketV2" && stroke.contains("areaId") && stroke["areaId"] == id)
                return true;
        }
        return false;
    }

    void Finish(const Json& line, bool eraser)
    {
        strokes_.push_back(engine::Dump(line));
        eraser_.push_back(eraser);
        // The limit of 51 is the current state plus 50 undo steps. The oldest snapshot goes first,
        // while the stroke list is not shortened.
        if (snaps_.size() >= 51)
            snaps_.erase(snaps_.begin());
        snaps_.push_back(px_);
    }

    int w_;
    std::vector<Color32> px_;
    std::vector<std::vector<Color32>> snaps_;
    std::vector<std::string> strokes_;
    std::vector<bool> eraser_;
    // Both are compared as text, so the case of the letters matters.
    std::string canvasColor_ = "#ffffff", canvasImage_ = "#FFFFFF";
    std::string colorCode_;
    Color32 paint_{255, 0, 0, 255};
    float thickness_ = 0.05f;
    int radius_ = 0;
    // This is fixed for a side of 270, so recorded points are right only for a canvas of that
    // size.
    float scale_ = 1080.0f / 270.0f;
    std::optional<Json> lastArea_;
    int areaId_ = 0;
};

class CanvasDifferentialTest : public CanvasTest {
protected:
    static constexpr int kSide = 270;

    void SetUp() override { Start({.screenWidth = kSide, .screenHeight = 480}); }

    // The pixel position the canvas computes for a screen point, by the raycast's own formula.
    Vec2 PixelOf(Vec2 screen)
    {
        const engine::Rect r = Pad().transform().WorldRect();
        // The order of the operations matters: a difference in the last bit of the float could
        // truncate to another pixel.
        return {(screen.x - r.x) / r.width * static_cast<float>(kSide), (screen.y - r.y) / r.height * static_cast<float>(kSide)};
    }

    // A failed assertion leaves only this function, so the caller has to check HasFatalFailure.
    // Snapshots are merely counted here; their pixels are compared at the end of a session.
    void Compare(const ReferenceCanvas& reference, const std::string& step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(std::equal(reference.Pixels().begin(), reference.Pixels().end(), Pixels().Pixels().begin()));
        ASSERT_EQ(StrokeTexts(), reference.Strokes());
        ASSERT_EQ(Pad().UndoPixels().Count(), reference.Snapshots().size());
        ASSERT_EQ(Pad().canvasColorCodeImage, reference.CanvasImage());
        ASSERT_EQ(Pad().AreaId(), reference.AreaId());
    }

    void CompareEverySnapshot(const ReferenceCanvas& reference)
    {
        engine::Texture scratch(kSide, kSide);
        for (size_t i = 0; i < reference.Snapshots().size(); ++i) {
            // Restoring into a scratch texture leaves the live canvas as it is.
            Pad().UndoPixels().Restore(i, scratch);
            ASSERT_TRUE(std::equal(reference.Snapshots()[i].begin(), reference.Snapshots()[i].end(),
                                   scratch.Pixels().begin()))
                << "snapshot " << i;
        }
    }

    // How much of the canvas the sessions reached, so that a change to them cannot quietly stop covering it.
    int repeatFills = 0;
    bool fullHistory = false;

    // Both canvases start blank and receive the same random choices. A seed repeats its session
    // with the same standard library, but another library may map the generator's output to
    // different numbers.
    void Session(uint32_t seed, int operations, int strokeWeight)
    {
        Start({.screenWidth = kSide, .screenHeight = 480});
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        auto coordinate = [&] { return static_cast<float>(pick(kSide)); };
        const char* colours[] = {"#000000", "#e63946", "#1d3557", "#fcbf49", "#ffffff", "#2a9d8f"};
        const float thicknesses[] = {0.01f, 0.03f, 0.05f, 0.1f, 0.2f, 0.4f};
        ReferenceCanvas reference(kSide);
        Vec2 lastFill = At(10, 10);
        for (int op = 0; op < operations; ++op) {
            // With a weight of 6 there are 14 kinds: 0 to 5 pencil, 6 eraser, 7 to 9 fill, 10 and
            // 11 undo, 12 clear and 13 canvas colour.
            const int kind = pick(strokeWeight + 8);
            std::string step = "seed " + std::to_string(seed) + " op " + std::to_string(op) + " kind " + std::to_string(kind);
            if (kind < strokeWeight || kind == strokeWeight) {
                // A pencil stroke (the first kind beyond the weight is an eraser stroke).
                const bool eraser = kind == strokeWeight;
                const std::string colour = colours[pick(6)];
                const float thickness = thicknesses[pick(6)];
                Pad().SetLineColor(colour);
                reference.SetColor(colour);
                Pad().SetPaintBrush();
                // The eraser comes after the colour, because it replaces the colour just set.
                if (eraser) {
                    Pad().SetEraserActive();
                    reference.SetEraser();
                }
                Pad().SetBrushSizeOnThickness(thickness);
                reference.SetThickness(thickness);
                std::vector<Vec2> screens{At(coordinate(), coordinate())};
                // Up to five more samples follow, each moving by -1, 0 or 1 steps per axis. Long
                // steps of 60 call for joining lines, short ones can stay within the disc, and a
                // zero move repeats the sample.
                for (int n = pick(6); n > 0; --n) {
                    const Vec2 last = screens.back();
                    const float step = static_cast<float>(pick(3) == 0 ? 60 : 6);
                    screens.push_back({std::clamp(last.x + (static_cast<float>(pick(3)) - 1) * step, At(0, 0).x, At(kSide - 1, 0).x),
                                       std::clamp(last.y + (static_cast<float>(pick(3)) - 1) * step, At(0, 0).y, At(0, kSide - 1).y)});
                }
                App().Press(screens[0]);
                const int64_t start = engine::Clock::NowUnixMillis();
                for (size_t i = 1; i < screens.size(); ++i)
                    App().Drag(screens[i]);
                App().Release();
                std::vector<Vec2> pixels;
                for (Vec2 s : screens)
                    pixels.push_back(PixelOf(s));
                // The duration is part of the compared stroke text, so these two clock readings
                // must agree with those the canvas takes.
                reference.Pencil(pixels, start, engine::Clock::NowUnixMillis());
                step += " pencil";
            } else if (kind < strokeWeight + 4) {
                const std::string colour = colours[pick(6)];
                Pad().SetLineColor(colour);
                reference.SetColor(colour);
                Pad().SetPaintBucket();
                // About half of the fills reuse the last position, which makes repeated areas
                // likely enough to test the shared ids.
                const Vec2 screen = pick(2) ? lastFill : At(coordinate(), coordinate());
                lastFill = screen;
                App().Press(screen);
                App().Release();
                reference.Fill(PixelOf(screen));
                step += " fill";
            } else if (kind < strokeWeight + 6) {
                for (int n = 1 + pick(3); n > 0; --n) {
                    Pad().UndoLastDraw();
                    reference.Undo();
                }
                step += " undo";
            } else if (kind == strokeWeight + 6) {
                // Only one pick in three really clears, as a clear throws away the history built
                // up so far.
                if (pick(3) == 0) {
                    Pad().OnClearButtonClicked();
                    reference.Clear();
                    step += " clear";
                }
            } else {
                const std::string colour = colours[pick(6)];
                Pad().DrawCanvasColor(colour);
                reference.CanvasColor(colour);
                step += " canvas colour " + colour;
            }
            Compare(reference, step);
            if (HasFatalFailure())
                return;
            // This adds up after every operation, so one stroke is counted many times. Only zero
            // or not zero has a meaning.
            for (const std::string& text : reference.Strokes())
                repeatFills += text.find("paintBucketV2") != std::string::npos && text.find("filledPoints") == std::string::npos;
            fullHistory = fullHistory || reference.Snapshots().size() == 51;
        }
        CompareEverySnapshot(reference);
    }
};

TEST_F(CanvasDifferentialTest, MixedSessions)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u})
        Session(seed, 45, 6);
    EXPECT_GT(repeatFills, 0);
}

TEST_F(CanvasDifferentialTest, LongSessionsBeyondTheUndoHistory)
{
    // With a weight of 24, 25 of the 32 kinds are strokes and few are undos, so 90 operations can
    // fill the history.
    for (uint32_t seed : {11u, 12u})
        Session(seed, 90, 24);
    EXPECT_TRUE(fullHistory);
}

} // namespace
