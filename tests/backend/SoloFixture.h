#pragma once

#include "tests/backend/ApiFixture.h"
#include "tests/backend/support/RawClient.h"

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace backendtest {

// The smallest picture the server takes for a drawing: the PNG signature and its header chunk.
inline std::string TinyPng()
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += std::string("\0\0\0\x0dIHDR", 8);
    png += std::string("\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 13);
    png += std::string("\x1f\x15\xc4\x89", 4);
    return png;
}

// A one-stroke drawing document and its canvas entry, as the client writes it.
inline std::string OneStrokeDocument()
{
    return R"(["{\"points\":[[10,10],[200,200]],\"type\":\"pencil\",\"thickness\":\"0.074\",\"color\":\"#000000\",)"
           R"(\"totalSeconds\":1.5}",{"_canvas":"#ffffff","_canvasImage":"#FFFFFF"}])";
}

// Solo rooms over loopback: players registered on the user family, rooms played through asyncRooms.
class SoloFixture : public ApiFixture {
protected:
    static constexpr const char* Bot = "AbotQuill0000000000000001";

    // POST /api/asyncRooms/<room>/<operation> by uid.
    Answer RoomCall(const std::string& uid, const std::string& room, const std::string& operation,
                    engine::Json body = nullptr, std::map<std::string, std::string> files = {})
    {
        return Send(MakeRequest("/asyncRooms/" + room + "/" + operation, uid, std::move(body), {}, std::move(files)));
    }
    Answer Own(const std::string& uid, const std::string& operation, engine::Json body)
    {
        return Call(uid, operation, std::move(body), "asyncRooms");
    }

    engine::Json PublicBody(const std::string& uid) const
    {
        return {{"source", "newGamePopup"}, {"displayName", "Player " + uid}, {"avatarUrl", "10"}, {"publicGamesPlayed", 0}};
    }
    // A public room of uid against the given opponent (a bot or a recent player).
    std::string PublicRoom(const std::string& uid, const std::string& opponent)
    {
        engine::Json body = PublicBody(uid);
        body["source"] = "recentUsers";
        body["opponentDetails"] = {{"uid", opponent}, {"displayName", "x"}, {"avatarUrl", "1"}};
        const Answer answer = Own(uid, "createPublic", body);
        EXPECT_EQ(answer.success(), 0) << answer.body;
        return answer.success() == 0 ? answer.data()["roomId"].get<std::string>() : std::string();
    }
    // A private room of creator that joiner entered by its code.
    std::string PrivateRoom(const std::string& creator, const std::string& joiner)
    {
        const Answer created =
            Own(creator, "createPrivate", {{"uid", creator}, {"displayName", "Player " + creator}, {"avatarUrl", "10"}});
        EXPECT_EQ(created.success(), 0) << created.body;
        const Answer joined = Own(joiner, "joinPrivate",
                                  {{"roomCode", created.data()["roomInfo"]["roomCode"]},
                                   {"displayName", "Player " + joiner},
                                   {"avatarUrl", "11"}});
        EXPECT_EQ(joined.success(), 0) << joined.body;
        return created.data()["roomId"].get<std::string>();
    }

    Tree Info(const std::string& room, const std::string& key = {})
    {
        return Read("asyncPlay/rooms/" + room + "/roomInfo" + (key.empty() ? "" : "/" + key));
    }
    Tree Entry(const std::string& uid, const std::string& room, const std::string& type = "public")
    {
        return Read("asyncPlay/activeRooms/" + uid + "/" + type + "Rooms/" + room);
    }

    // The drawer picks the first offered word; answers the word.
    std::string SelectFirstWord(const std::string& uid, const std::string& room)
    {
        const std::string word = Info(room, "words")["0"].get<std::string>();
        const Answer answer =
            RoomCall(uid, room, "selectWord", {{"wordToGuess", word}, {"isCustomWord", false}, {"selectedWordPos", 0}});
        EXPECT_EQ(answer.success(), 0) << answer.body;
        return word;
    }
    engine::Json DrawingBody(const std::string& uid, const std::string& word, bool listed = true) const
    {
        return {{"publicGamesPlayed", 0}, {"roomType", "public"},     {"isFirstGame", false},
                {"word", word},           {"extra", "{}"},            {"displayName", "Player " + uid},
                {"avatarUrl", "10"},      {"isNewGameRequestsAllowed", listed}, {"opponentId", nullptr}};
    }
    Answer SubmitDrawing(const std::string& uid, const std::string& room, const std::string& word,
                         std::string document = OneStrokeDocument(), std::string picture = TinyPng())
    {
        return RoomCall(uid, room, "drawingDone", DrawingBody(uid, word),
                        {{"drawingJson", std::move(document)}, {"drawingImage", std::move(picture)}});
    }
    engine::Json GuessBody(const std::string& uid, const std::string& word) const
    {
        return {{"roomType", "public"},         {"opponentId", ""}, {"wordGuessed", word},
                {"displayName", "Player " + uid}, {"avatarUrl", "10"}, {"isNewGameRequestsAllowed", true}};
    }
    // One whole turn: uid picks a word, draws and submits.
    std::string DrawTurn(const std::string& uid, const std::string& room)
    {
        const std::string word = SelectFirstWord(uid, room);
        const Answer answer = SubmitDrawing(uid, room, word);
        EXPECT_EQ(answer.success(), 0) << answer.body;
        return word;
    }

    // A push device of uid; its held messages count what the server sent it.
    std::string PushToken(const std::string& uid)
    {
        const std::string token = PostJson("/push/v1/register", engine::Json::object())["token"].get<std::string>();
        OnStrand([&] { push->AddTokenForUid(uid, token); });
        return token;
    }
    size_t Pushed(const std::string& token)
    {
        return OnStrand([&] { return push->HeldFor(token); });
    }

    // The messages held for the device, read from its stream as the device would: {"data", "notification"}.
    std::vector<engine::Json> Messages(const std::string& token, size_t count)
    {
        std::vector<engine::Json> messages;
        RawClient stream(http->Port());
        stream.Write(StreamRequest("/push/v1/stream?token=" + token));
        constexpr std::string_view head = "event: message\ndata: ";
        while (messages.size() < count && stream.ReadUntil(head) && stream.ReadUntil("\n\n")) {
            const std::string text = stream.Received();
            const size_t start = text.find(head) + head.size();
            const size_t end = text.find("\n\n", start);
            stream.Consume(text.substr(0, end + 2));
            auto parsed = engine::ParseJson(text.substr(start, end - start));
            messages.push_back(parsed ? parsed.value() : engine::Json());
        }
        return messages;
    }

    // The bot acts on the strand's timers: wait for it, bounded in real time.
    bool WaitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Everything a refused request could have touched.
    Tree Everything()
    {
        return Tree{{"asyncPlay", Read("asyncPlay")}, {"users", Read("users")}, {"artBook", Read("artBook")},
                    {"server", Read("server")}};
    }

    // A storage GET without a token.
    std::pair<int, std::string> Download(const std::string& objectPath)
    {
        httplib::Client client("127.0.0.1", http->Port());
        auto response = client.Get("/storage/" + objectPath);
        return response ? std::make_pair(response->status, response->body) : std::make_pair(0, std::string());
    }
};

} // namespace backendtest
