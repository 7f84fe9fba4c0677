/*
 * Logs the screen's pixel size beside the main canvas's size and local scale, one pair of numbers
 * per line, so that they can be compared.
 */
#include "game/foundation/TestCanvasScaling.h"

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/json/NumberText.h"

#include <string>

namespace quillora {

namespace {

void LogPair(const char* what, float first, float second)
{
    engine::Log::Info(std::string(what) + ": " + engine::number_text::Shortest(first) + ", " +
                      engine::number_text::Shortest(second));
}

} // namespace

void TestCanvasScaling::OnClick()
{
    LogPair("Screen size", static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
    // The screen line is already written by now, so a button without a canvas still reports that
    // much.
    if (!MainCanvas)
        return;
    const engine::RectTransform& canvas = MainCanvas->transform();
    LogPair("Canvas size", canvas.rect().width, canvas.rect().height);
    LogPair("Canvas local scale", canvas.localScale.x, canvas.localScale.y);
}

} // namespace quillora
