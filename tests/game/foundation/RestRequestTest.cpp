/*
 * Sends REST requests to a scripted local server and checks three results together: the bytes that
 * arrived, the text the callback got and the lines that were logged. A test registers its reply
 * with server.On, starts the request, then calls Settle before it reads anything, because
 * requests, replies and toasts are filled while the routines run. JSON posts and multipart forms
 * are covered apart, since they differ in content type and in how the body is logged.
 */
#include "RestFixture.h"

#include "game/foundation/UtilsRest.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace quillora;
using namespace foundationtest;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The request headers the client sets itself, in wire order; libcurl's own (Host, Content-Length) left out.
Pairs ClientHeaders(const RecordedRequest& request)
{
    // Names are matched exactly, case included. A header sent as "user-id" would be dropped here,
    // and the comparison with the expected list would then fail.
    static const std::vector<std::string> kOurs = {"Content-Type", "Authorization-Token", "User-ID", "Device-ID",
                                                   "App-Version", "App-Platform"};
    // The order of arrival and repeated headers are kept, so comparing the whole list also catches
    // a header that moved or was sent twice.
    Pairs found;
    for (auto& [name, value] : request.headers)
        if (std::find(kOurs.begin(), kOurs.end(), name) != kOurs.end())
            found.emplace_back(name, value);
    return found;
}

class RestRequestTest : public RestTest {
protected:
    // The token and device id are read when this is called, so call it after Settle and compare it
    // with a request sent under the token that is current then. Content-Type is left out because
    // it differs between JSON posts and forms.
    Pairs FiveHeaders() const
    {
        return {{"Authorization-Token", Globals::SignInToken},
                {"User-ID", "uid-7"},
                {"Device-ID", Utils::GetDeviceIdentifier()},
                {"App-Version", "1.4.2"},
                {"App-Platform", "android"}};
    }
};

// Checks one JSON post from end to end. The header check is a single list comparison: Content-Type
// first, then the five shared headers, with nothing extra among the names that ClientHeaders looks
// for.
TEST_F(RestRequestTest, JsonRequestsCarryTheContentTypeThenTheFiveHeadersAndTheBodyInKeyOrder)
{
    // The reply goes to the callback as the server wrote it, spacing and number forms included.
    const std::string replyText = "{\"success\": 0, \"data\": {\"coins\": 1.50, \"name\": \"Zo\\u00eb\"}}";
    server.On("/api/user/uid-7/claim", Reply{200, replyText, "application/json", {}});
    engine::Json body = engine::Json::object();
    // The keys go in as zeta, alpha, mid, which is not alphabetical. An object that sorted its
    // keys would put alpha first and fail the body check below.
    body["zeta"] = 1;
    body["alpha"] = "two";
    body["mid"] = engine::Json::array({3, "x"});
    Post(Api("/user/uid-7/claim"), body);
    Settle();

    auto requests = RequestsTo("/user/uid-7/claim");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, R"({"zeta":1,"alpha":"two","mid":[3,"x"]})");
    Pairs expected = {{"Content-Type", "application/json"}};
    for (auto& header : FiveHeaders())
        expected.push_back(header);
    EXPECT_EQ(ClientHeaders(requests[0]), expected);
    // The expected list is built from these same globals, so two empty strings would compare as
    // equal. These checks make sure the header comparison was about real values.
    EXPECT_FALSE(Globals::SignInToken.empty());
    EXPECT_FALSE(Utils::GetDeviceIdentifier().empty());

    EXPECT_EQ(replies, std::vector<std::string>{replyText});
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(ApiFailedEvents().empty());
    // The logged api name is the last part of the path: /user/uid-7/claim gives "claim". The
    // newline in the expected text shows that no data follows on that line.
    EXPECT_TRUE(LogHas(": INFO: Calling api: claim\n"));
    EXPECT_TRUE(LogHas(R"(: INFO: will send data: {"zeta":1,"alpha":"two","mid":[3,"x"]})"));
    EXPECT_TRUE(LogHas(": INFO: response: " + replyText));
}

// A null body has to go out as zero bytes, not as the JSON text "null"; the Content-Length of 0
// confirms it. The log then has no "will send data" line either.
TEST_F(RestRequestTest, ANullBodySendsNothingButKeepsTheContentType)
{
    server.On("/api/user/getVivoxLoginToken", Reply{200, R"({"success":0})", "application/json", {}});
    Post(Api("/user/getVivoxLoginToken"), nullptr);
    Settle();

    auto requests = RequestsTo("/user/getVivoxLoginToken");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].Header("Content-Length"), "0");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(replies, std::vector<std::string>{R"({"success":0})"});
    EXPECT_TRUE(LogHas(": INFO: Calling api: getVivoxLoginToken\n"));
    EXPECT_FALSE(LogHas("will send data"));
}

TEST_F(RestRequestTest, MultipartFormsCarryTheDataFieldThenOneNamedPartPerFileInListOrder)
{
    server.On("/api/asyncRooms/drawingDone", Reply{200, R"({"success":0})", "application/json", {}});
    // The length of 11 must be given because the data holds a zero byte. Built from the bare
    // literal, the string would end after 8 bytes and the test would no longer cover binary
    // content.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    // Nested, escaped quotes make any parsing and rewriting of the file show up, as the part must
    // equal this text byte for byte.
    const std::string document = R"(["{\"c\":\"#000000\"}",{"canvas":"#FFFFFF"}])";
    std::string picturePath = WriteFile("drawing_r1.png", picture);
    std::string documentPath = WriteFile("drawing_r1.json", document);
    engine::Json body = engine::Json::object();
    body["roomId"] = "r1";
    body["word"] = "cat";
    // The two lists run in parallel: the name at index i belongs to the path at index i. That name
    // is also sent as the part's file name, so drawing_r1.png arrives as "image" and its name on
    // disk does not appear.
    PostWithFiles(Api("/asyncRooms/drawingDone"), body, std::vector<std::string>{"image", "drawing"},
                  std::vector<std::string>{picturePath, documentPath});
    Settle();

    auto requests = RequestsTo("/asyncRooms/drawingDone");
    ASSERT_EQ(requests.size(), 1u);
    const auto& parts = requests[0].parts;
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "data");
    EXPECT_EQ(parts[0].fileName, "");
    EXPECT_EQ(parts[0].content, R"({"roomId":"r1","word":"cat"})");
    EXPECT_EQ(parts[1].name, "image");
    EXPECT_EQ(parts[1].fileName, "image");
    EXPECT_EQ(parts[1].content, picture);
    EXPECT_EQ(parts[2].name, "drawing");
    EXPECT_EQ(parts[2].fileName, "drawing");
    EXPECT_EQ(parts[2].content, document);

    // The form's content type (with its boundary) is the HTTP client's own; the five headers are ours, in order.
    Pairs headers = ClientHeaders(requests[0]);
    // The place of Content-Type among the headers is not fixed for forms. It is looked up, checked
    // and removed, and the rest must then match the five headers in order. The assertion after the
    // search has to stay, since reading or erasing the end iterator is undefined.
    auto type = std::find_if(headers.begin(), headers.end(), [](auto& h) { return h.first == "Content-Type"; });
    ASSERT_NE(type, headers.end());
    // rfind with position 0 is a "starts with" test; the boundary after the prefix is left
    // unchecked.
    EXPECT_EQ(type->second.rfind("multipart/form-data; boundary=", 0), 0u) << type->second;
    headers.erase(type);
    EXPECT_EQ(headers, FiveHeaders());

    EXPECT_EQ(replies, std::vector<std::string>{R"({"success":0})"});
    // A form logs its data on the same line as the api name, unlike a JSON post, which logs it on
    // a line of its own.
    EXPECT_TRUE(LogHas(R"(: INFO: Calling api: drawingDone with data: {"roomId":"r1","word":"cat"})"));
    EXPECT_FALSE(LogHas("will send data"));
}

// An empty list and no list at all must give the same result: a form whose one part is "data".
// Neither may turn into a plain JSON post.
TEST_F(RestRequestTest, AMultipartRequestWithoutFilesIsStillAForm)
{
    server.On("/api/user/uid-7/sendFeedback", Reply{200, R"({"success":0})", "application/json", {}});
    struct Case {
        const char* name;
        OptionalTexts names;
        OptionalTexts paths;
    };
    const Case cases[] = {
        {"empty lists", std::vector<std::string>{}, std::vector<std::string>{}},
        {"no lists", std::nullopt, std::nullopt},
    };
    // Settling inside the loop finishes one request before the next starts. Request i therefore
    // belongs to cases[i], which the failure messages below rely on.
    for (const Case& c : cases) {
        PostWithFiles(Api("/user/uid-7/sendFeedback"), engine::Json::object({{"feedback", "hi"}}), c.names, c.paths);
        Settle();
    }
    auto requests = Uploads();
    ASSERT_EQ(requests.size(), 2u);
    for (size_t i = 0; i < requests.size(); ++i) {
        ASSERT_EQ(requests[i].parts.size(), 1u) << cases[i].name;
        EXPECT_EQ(requests[i].parts[0].name, "data") << cases[i].name;
        EXPECT_EQ(requests[i].parts[0].content, R"({"feedback":"hi"})") << cases[i].name;
    }
    EXPECT_EQ(replies.size(), 2u);
}

// Both routines are started before Settle, so the two requests overlap. The answers differ in
// kind, one a 200 and one a 500, so a mix-up between callbacks would show in both vectors.
TEST_F(RestRequestTest, SeveralRequestsInFlightEachGetTheirOwnReply)
{
    server.On("/api/a", Reply{200, R"({"success":0,"data":{"n":"a"}})", "application/json", {}});
    server.On("/api/b", Reply{500, "down", "text/plain", {}});
    std::vector<std::string> a;
    std::vector<std::string> b;
    // The callbacks hold references to the local vectors, so Settle must finish both routines
    // before the test returns.
    caller->StartRoutine(Utils::SendPostRequest(Api("/a"), nullptr, [&](const std::string& r) { a.push_back(r); }, 1));
    caller->StartRoutine(Utils::SendPostRequest(Api("/b"), nullptr, [&](const std::string& r) { b.push_back(r); }, 1));
    Settle();
    EXPECT_EQ(a, std::vector<std::string>{R"({"success":0,"data":{"n":"a"}})"});
    // The server's own text "down" is not passed on. For a 500 the callback gets the client's
    // standard failure reply, built from the status code.
    EXPECT_EQ(b, std::vector<std::string>{Utils::MakeApiFailedReply(500)});
}

} // namespace
