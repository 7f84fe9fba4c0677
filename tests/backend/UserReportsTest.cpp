/*
 * Sends feedback, user reports and private room lookups through the API and checks the reply and
 * the files kept in a temporary data folder. Accepted submissions become a JSON file, with an
 * attachment beside it when one was sent, named after the fixture's clock in milliseconds. As that
 * clock stands still, a test can work out the exact names. FilesUnder and Contents read the folder
 * back, and the refusal tests use the listing to show that nothing was stored.
 */
#include "tests/backend/ApiFixture.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace backendtest {
namespace {

using UserReportsTest = ApiFixture;
namespace fs = std::filesystem;

// Returns paths relative to the folder and sorted, because directory iteration has no defined
// order and the tests compare whole lists.
std::vector<fs::path> FilesUnder(const fs::path& folder)
{
    std::vector<fs::path> out;
    // The iterator would throw on a missing folder. An empty result lets a test say that nothing
    // was kept even when no folder was ever made.
    if (!fs::exists(folder))
        return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            out.push_back(fs::relative(entry.path(), folder));
    std::sort(out.begin(), out.end());
    return out;
}

// Opened in binary mode so that attachments compare byte for byte, line breaks included. A file
// that cannot be opened reads as empty text, which the comparisons with real content then catch.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(UserReportsTest, FeedbackIsKeptWithItsLogsUnderTheDataFolder)
{
    Register("ann");
    // The explicit length of 10 counts the two control bytes as well: 2 letters, 2 bytes, 6
    // letters. The second part's name tries to climb out of the data folder.
    Request form = MakeRequest("/user/ann/sendFeedback", "ann",
                               {{"feedback", "The brush stops drawing"}, {"email", "ann@example.com"},
                                {"displayName", "Ann"}, {"type", "userFeedback"}},
                               {}, {{"logs", std::string("PK\x03\x04zipped", 10)}, {"../../evil", "x"}});
    const Answer answer = Send(form);
    EXPECT_EQ(answer.success(), 0) << answer.body;
    const fs::path kept = folder.path() / "feedback";
    const std::string stem = std::to_string(nowMillis.load());
    // The names are the server's own: the unknown part is dropped, nothing from the request names a file.
    EXPECT_EQ(FilesUnder(kept), (std::vector<fs::path>{fs::path("feedback/ann") / (stem + ".json"),
                                                        fs::path("feedback/ann") / (stem + ".logs.zip")}));
    // The attachment must come back unchanged, control bytes included.
    EXPECT_EQ(Contents(kept / "feedback/ann" / (stem + ".logs.zip")), std::string("PK\x03\x04zipped", 10));
    const engine::Json text = engine::ParseJson(Contents(kept / "feedback/ann" / (stem + ".json"))).value();
    EXPECT_EQ(text["feedback"], "The brush stops drawing");
    EXPECT_EQ(text["type"], "userFeedback");
    // The form carries no uid, so this one was added by the server for the signed-in player.
    EXPECT_EQ(text["uid"], "ann");

    // The contact form of a banned device is plain JSON; a second report in the same millisecond keeps both.
    const Answer contact = Call("ann", "sendFeedback",
                                {{"feedback", "Why am I banned?"}, {"email", "ann@example.com"}, {"type", "bannedDevice"}});
    EXPECT_EQ(contact.success(), 0) << contact.body;
    // Two files from the first report plus one, since this report has no logs. Had the equal
    // timestamp made it overwrite the first JSON file, the count would still be 2.
    EXPECT_EQ(FilesUnder(kept).size(), 3u);
}

// Before sign-in the form and the automatic upload come without a token, their segment empty or the form's
// "<scene> problem report"; a device may send a few an hour.
TEST_F(UserReportsTest, FeedbackBeforeSignInIsKeptAsAnonymous)
{
    const engine::Json upload = {{"feedback", "Auto upload: code: 3000, url: x"}, {"email", ""}, {"type", "apiFailed"}};
    // The empty user name makes a request without a token, and the path has nothing between its
    // slashes to match.
    Request request = MakeRequest("/user//sendFeedback", "", upload, {}, {{"logs", "zip"}});
    EXPECT_EQ(Send(request).success(), 0);
    request.path = "/user/Login%20problem%20report/sendFeedback";
    EXPECT_EQ(Send(request).status, 200);
    // Two accepted uploads, each with a JSON file and a logs file. Both fall in the same
    // millisecond and share one folder, so this also shows that neither replaced the other.
    EXPECT_EQ(FilesUnder(folder.path() / "feedback" / "feedback" / "anonymous").size(), 2u + 2u);

    // Only this operation, only those segments, only without a token.
    EXPECT_EQ(Send(MakeRequest("/user//coinAction", "", {{"action", "revealLetter"}})).status, 401);
    // A real player's segment needs that player's token, even for feedback.
    EXPECT_EQ(Send(MakeRequest("/user/ann/sendFeedback", "", upload)).status, 401);
    // A token that is present but does not verify is refused; it must not fall back to the
    // anonymous path.
    EXPECT_EQ(Send(MakeRequest("/user//sendFeedback", "", upload, {{"Authorization-Token", "forged"}})).status, 401);

    // Three more after the two accepted above make five within the hour, and the sixth is the one
    // refused.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Send(request).success(), 0);
    const Answer limited = Send(request);
    EXPECT_EQ(limited.success(), 1);
    EXPECT_TRUE(limited.data()["reason"].is_string());
    // Moves the clock by a full hour in milliseconds, after which the same device may send again.
    nowMillis += 3600 * 1000;
    EXPECT_EQ(Send(request).success(), 0);
}

// A form as another HTTP client lays it out (its own boundary and part headers) reads the same.
TEST_F(UserReportsTest, ReadsFormsOfAnotherHttpClient)
{
    Register("ann");
    // Goes over a real loopback connection, so the server parses a body that the test's own
    // request builder did not lay out.
    httplib::Client client("127.0.0.1", http->Port());
    const httplib::Headers headers = {{"Authorization-Token", "token-ann"}, {"User-ID", "ann"}, {"Device-ID", DeviceId}};
    const engine::Json data = {{"feedback", "Colours look wrong here"}, {"email", ""}, {"type", "userFeedback"}};
    // The logs contain a line break followed by two dashes, the way a boundary line begins. A
    // parser that stopped there would cut the 12 bytes down to 3.
    const httplib::MultipartFormDataItems items = {{"data", engine::Dump(data), "", ""},
                                                   {"logs", std::string("zip\r\n--bytes", 12), "logs", "application/zip"}};
    auto response = client.Post("/api/user/ann/sendFeedback", headers, items);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(engine::ParseJson(response->body).value()["success"], 0) << response->body;
    const fs::path logs = folder.path() / "feedback" / "feedback" / "ann" / (std::to_string(nowMillis.load()) + ".logs.zip");
    EXPECT_EQ(Contents(logs), std::string("zip\r\n--bytes", 12));
}

TEST_F(UserReportsTest, FeedbackRefusals)
{
    Register("ann");
    struct Case {
        const char* what;
        engine::Json body;
        int code;
    };
    // Code 1 is for a well-formed form whose content is not accepted, such as 9 characters of
    // feedback or a contact address that is none. Code 2 is for a missing or mistyped field or an
    // unknown type.
    const Case cases[] = {
        {"a short feedback", {{"feedback", "too short"}, {"email", ""}, {"type", "userFeedback"}}, 1},
        {"a contact form without an address", {{"feedback", "Please lift it"}, {"email", "nobody"}, {"type", "bannedDevice"}}, 1},
        {"an unknown type", {{"feedback", "Hello there, world"}, {"email", ""}, {"type", "spam"}}, 2},
        {"no feedback", {{"email", ""}, {"type", "apiFailed"}}, 2},
        {"a numeric feedback", {{"feedback", 12}, {"email", ""}, {"type", "apiFailed"}}, 2},
        {"no body", nullptr, 2},
    };
    for (const auto& c : cases) {
        const Answer answer = Call("ann", "sendFeedback", c.body);
        EXPECT_EQ(answer.success(), c.code) << c.what;
        EXPECT_TRUE(answer.data()["reason"].is_string()) << c.what;
    }
    // Checked once after all the rows; a refused form must not leave even a partial file.
    EXPECT_TRUE(FilesUnder(folder.path() / "feedback").empty());
}

TEST_F(UserReportsTest, ReportsAreKeptWithTheScreenshotForPlayersOfTheRoom)
{
    Register("ann");
    // Membership is read from this list. Bob is in it without being registered, so being in the
    // room is enough to be reported.
    Write("asyncPlay/rooms/room1/roomInfo/uids", engine::Json::array({"ann", "bob"}));
    // The accepted report that the table below alters one field at a time. A null email is allowed
    // here.
    const engine::Json report = {{"reason", "Wrote the word on the canvas"},
                                 {"email", nullptr},
                                 {"reportedUserId", "bob"},
                                 {"reportedUserDisplayName", "Bob"},
                                 {"gameMode", "solo:public"},
                                 {"roomId", "room1"},
                                 {"category", "Wrote the word"},
                                 {"wordToGuess", "APPLE"},
                                 {"displayName", "Ann"},
                                 {"type", "userReported"}};
    const Answer answer = Send(MakeRequest("/user/ann/reportUser", "ann", report, {}, {{"image", "\x89PNG"}}));
    EXPECT_EQ(answer.success(), 0) << answer.body;
    const std::string stem = std::to_string(nowMillis.load());
    // Files are grouped by the reporter, ann, and not by the reported player. The image sorts
    // before the JSON file.
    EXPECT_EQ(FilesUnder(folder.path() / "feedback" / "reports"),
              (std::vector<fs::path>{fs::path("ann") / (stem + ".image.png"), fs::path("ann") / (stem + ".json")}));

    struct Case {
        const char* what;
        const char* key;
        engine::Json value;
        int code;
    };
    const Case cases[] = {
        {"a short reason", "reason", "bad", 1},
        {"the placeholder category", "category", "Select Category", 1},
        {"an unknown category", "category", "Boring", 1},
        {"a player not in the room", "reportedUserId", "cid", 1},
        {"a room that does not exist", "roomId", "room2", 1},
        {"a room id with a slash", "roomId", "a/b", 2},
        {"no reported player", "reportedUserId", nullptr, 2},
        {"a numeric reason", "reason", 5, 2},
    };
    for (const auto& c : cases) {
        // Starts from a fresh copy, so each row differs from the accepted report in one field and
        // its code can be traced to that field.
        engine::Json body = report;
        // A null value removes the key, so that row tests a missing field and not a field holding
        // null.
        if (c.value.is_null())
            body.erase(c.key);
        else
            body[c.key] = c.value;
        EXPECT_EQ(Send(MakeRequest("/user/ann/reportUser", "ann", body, {}, {{"image", "png"}})).success(), c.code)
            << c.what;
    }
    // Each refused request carried an image too; the two files from the accepted report are still
    // all there is.
    EXPECT_EQ(FilesUnder(folder.path() / "feedback" / "reports").size(), 2u);
}

TEST_F(UserReportsTest, PrivateRoomCodes)
{
    Register("ann");
    // Codes are stored in upper case. The lookup below sends 7abc12 and must find this entry, so
    // the server has to convert the case first.
    Write("server/roomCodes/7ABC12", {{"gameMode", "async"}, {"roomId", "r1"}});
    Write("server/roomCodes/B00002", {{"gameMode", "party"}, {"roomId", "r2"}});
    Answer answer = Call("ann", "getPrivateRoomGameMode", {{"roomCode", "7abc12"}}, "helpers");
    EXPECT_EQ(answer.success(), 0);
    // Compares the whole reply: the code comes back in its stored form, and the room id is not
    // given away.
    EXPECT_EQ(answer.data(), (engine::Json{{"roomCode", "7ABC12"}, {"gameMode", "async"}}));
    EXPECT_EQ(Call("ann", "getPrivateRoomGameMode", {{"roomCode", "B00002"}}, "helpers").data()["gameMode"], "party");
    // An unknown code, one too short, one with a path separator and one too long all get the same
    // answer as a room that does not exist.
    for (const engine::Json& code : {engine::Json("ZZZZZZ"), engine::Json("7ABC1"), engine::Json("7A/C12"),
                                     engine::Json("7ABC123")}) {
        answer = Call("ann", "getPrivateRoomGameMode", {{"roomCode", code}}, "helpers");
        EXPECT_EQ(answer.success(), 1) << code;
        EXPECT_EQ(answer.data()["reason"], "Room not found") << code;
    }
    // Six digits, but sent as a number: the type is wrong, so this is a malformed request and not
    // an unknown room.
    EXPECT_EQ(Call("ann", "getPrivateRoomGameMode", {{"roomCode", 123456}}, "helpers").success(), 2);
}

} // namespace
} // namespace backendtest
