#pragma once

#include "tests/game/solo/SoloFixture.h"

#include "game/drawing/DrawingPad.h"
#include "game/drawing/DrawingPadV2.h"

#include <string>

namespace solotest {

// A room record of "room1" between the player and kOpponentUid ("Opal"), the player's turn to draw, with changes
// spliced in at the end (",\"wordToGuess\":\"cat\"" and the like: a later key wins).
inline std::string RoomRecord(const std::string& changes = "")
{
    return std::string(R"({"currentPlayer":")") + kOwnUid + R"(","playerAction":"drawing","roomType":"public",)" +
           R"("uids":[")" + kOwnUid + R"(",")" + kOpponentUid + R"("],"users":{")" + kOpponentUid +
           R"(":{"displayName":"Opal","avatarUrl":"33"}},"roomCode":"7QWERT","roomUrl":"https://x/j?c=7QWERT",)" +
           R"("words":["CAT","DOG","OWL","BEE","FOX","ANT"])" + changes + "}";
}

// The solo scene entered straight into room1's screen for the player (the re-entry after a guess, which skips the
// versus screen), with the screen's slide-in done.
class SoloScreensTest : public SoloTest {
protected:
    void EnterRoom(const std::string& record)
    {
        Seed("/asyncPlay/rooms/room1/roomInfo", record);
        Room().RoomId = "room1";
        Room().IsAutoJoiningAfterGuessing = true;
        Open();
        app->Advance(1.1);
    }
    static quillora::DrawingPadV2* Canvas()
    {
        auto* panel = quillora::DrawingPad::Instance();
        return panel && panel->drawingPad ? panel->drawingPad->GetComponent<quillora::DrawingPadV2>() : nullptr;
    }
    // Canvas pixel (x, y) of the drawing screen is under screen point (x + 0.25, y + 420.25).
    static engine::Vec2 At(float x, float y) { return {x + 0.25f, y + 420.25f}; }
    void Line(float y)
    {
        app->Press(At(300, y));
        app->Drag(At(400, y));
        app->Drag(At(500, y));
        app->Release();
    }
    // The data folder's drawing files, sorted.
    std::vector<std::string> DrawingFiles() const
    {
        std::vector<std::string> names = DataFiles();
        std::erase_if(names, [](const std::string& name) { return name.rfind("drawing_", 0) != 0; });
        return names;
    }
    // The "data" part of the last request to that operation, parsed.
    engine::Json LastData(const std::string& operation)
    {
        auto sent = ApiRequests("room1", operation);
        if (sent.empty())
            return engine::Json();
        if (sent.back().parts.empty())
            return engine::ParseJson(sent.back().body).value_or(engine::Json());
        for (auto& part : sent.back().parts)
            if (part.name == "data")
                return engine::ParseJson(part.content).value_or(engine::Json());
        return engine::Json();
    }
};

} // namespace solotest
