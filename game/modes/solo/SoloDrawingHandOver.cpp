/*
 * Finds a player's last drawing and puts it into the shared room details for the replay. Start
 * reads the database node, and NodeRead then takes the drawing from the node itself, downloads it
 * by id, or first asks the server for the latest id. All routes end in Store, which drops results
 * that a newer request or a room change has overtaken. Each failure is logged and ends that
 * request without touching the room details, so the availability flags keep their earlier values.
 */
#include "game/modes/solo/SoloDrawingHandOver.h"

#include "game/account/FirebaseManager.h"
#include "game/drawing/UtilsDrawing.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"
#include "game/modes/solo/DatabaseDrawingReader.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloIds.h"

#include "engine/core/Routine.h"
#include "engine/io/Files.h"
#include "engine/json/JsonView.h"
#include "services/Services.h"
#include "services/http/Client.h"

#include <memory>
#include <utility>

namespace quillora {

namespace {

namespace http = services::http;

bool IsReadFromOrigRoomOn()
{
    return engine::JsonView(Globals::Metadata)["featureControl"]["readDrawingFromOrigRoom"].AsBool();
}

// What a download needs, checked and built before anything is asked of the network or the disk.
struct DownloadPlan {
    std::string url;
    std::string file;
    std::string temporary;
};

engine::Result<DownloadPlan> PlanDownload(const std::string& storageRoomId, const std::string& uid,
                                          const std::string& drawingId)
{
    // The ids become parts of a file path and a URL, so each must be a single segment; the first
    // one that fails is named in the error.
    for (const std::string* id : {&storageRoomId, &uid, &drawingId})
        if (!SoloIds::IsPathSafe(*id))
            return engine::Fail("not a single path-safe id: \"" + *id + "\"");
    auto file = Utils::GetDrawingJsonFilePath(storageRoomId, drawingId);
    if (!file)
        return engine::Fail(file.error());
    DownloadPlan plan;
    // The storage path includes the uid, while the local file is named from the room and drawing
    // ids alone.
    plan.url = Constants::Cloud::StorageUrl() + "/asyncPlay/drawingJson/" + SoloIds::EscapeSegment(uid) + "/" +
               SoloIds::EscapeSegment(storageRoomId) + "_drawing_" + SoloIds::EscapeSegment(drawingId);
    plan.file = *file;
    plan.temporary = *file + ".tmp";
    return plan;
}

void DeleteIfThere(const std::string& path)
{
    if (engine::Files::Exists(path))
        (void)engine::Files::Delete(path);
}

// The plan is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle after the first co_await. The callback runs only with a usable drawing, which lets
// Download dereference the result without testing it.
engine::Routine RunDownload(DownloadPlan plan, std::function<void(DrawingDataResult)> done)
{
    http::Request request;
    request.method = http::Method::Get;
    request.url = plan.url;
    // The body goes to a temporary file first, so the final path receives only a document that has
    // been fully downloaded and parsed.
    request.downloadTo = plan.temporary;
    const http::Response response = co_await services::Services::Http().Send(std::move(request));
    if (response.kind != http::ResultKind::Success || response.status != 200) {
        DeleteIfThere(plan.temporary);
        Utils::LogError("Failed to download file: " + plan.file);
        co_return;
    }
    DrawingDataResult drawing = Utils::GetDrawingDataFromFile(plan.temporary);
    // A false result has two meanings: an error with a text, or a document that was read but holds
    // no strokes. error() is therefore used only after IsError().
    if (!drawing) {
        DeleteIfThere(plan.temporary);
        Utils::LogError("Downloaded drawing is not a drawing document: " + plan.file +
                        (drawing.IsError() ? ", " + drawing.error() : std::string(", no strokes")));
        co_return;
    }
    // Failing to keep the file costs only the local copy; the drawing is already in memory and is
    // still handed over.
    if (auto moved = engine::Files::Move(plan.temporary, plan.file, true); !moved) {
        DeleteIfThere(plan.temporary);
        Utils::LogError("Failed to keep downloaded file: " + plan.file + ", " + moved.error());
    }
    done(std::move(drawing));
}

} // namespace

void SoloDrawingHandOver::Start(const std::string& uid)
{
    const std::string roomId = Globals::SoloRoomDetails.RoomId.value_or("");
    Utils::LogProd("getting drawing data for uid: " + uid + ", roomId: " + roomId);
    Request request{roomId, uid, ++nextGeneration_};
    // The generation is recorded before the ids are checked, so even a request that fails at once
    // supersedes earlier ones for the same uid. Numbers are shared but remembered per uid: asking
    // for A, B, A gives 1, 2, 3, after which 1 is stale while 2 still counts for B.
    latest_[uid] = request.generation;
    if (!SoloIds::IsDatabaseKey(roomId) || !SoloIds::IsDatabaseKey(uid)) {
        Utils::LogError("GetDrawingData task is faulted");
        Utils::LogDev("No hand-over node for room \"" + roomId + "\" and uid \"" + uid + "\"");
        return;
    }
    FirebaseManager::GetPathReference("/asyncPlay/rooms/" + roomId + "/lastDrawingData/" + uid)
        .GetValue(engine::Owner(host_))
        .Then(engine::Owner(host_), [this, request](const engine::Future<services::db::Snapshot>& read) {
            NodeRead(request, read);
        });
}

void SoloDrawingHandOver::NodeRead(const Request& request, const engine::Future<services::db::Snapshot>& read)
{
    if (!read.IsCompleted()) {
        Utils::LogError("GetDrawingData task is faulted");
        Utils::LogDev("Hand-over read failed: " + read.Error());
        return;
    }
    const engine::JsonView node = read.GetValue().View();
    const std::string word = node["word"].Text();
    const std::string drawingId = node["drawingId"].Text();

    // The original room comes first, but only while the feature switch is on. With it off, the
    // node is handled as if it had no such key, falling through to the embedded drawing and then
    // to the current room's file.
    if (node.Has("origRoomId") && IsReadFromOrigRoomOn()) {
        Download(request, node["origRoomId"].Text(), request.askedUid, drawingId, word);
        return;
    }
    if (node.Has("drawing")) {
        DrawingDataResult drawing = DatabaseDrawingReader::Read(node["drawing"]);
        if (!drawing) {
            Utils::LogError("Drawing data in db could not be read for uid: " + request.askedUid +
                            (drawing.IsError() ? ", " + drawing.error() : std::string(", no strokes")));
            // An embedded drawing that cannot be read ends the request; there is no fallback to a
            // download.
            return;
        }
        Store(request, request.askedUid, word, std::move(*drawing));
        return;
    }
    // Without an id there is no file to name, so the server is asked by uid and word, and the
    // download continues from its reply.
    if (drawingId.empty()) {
        host_.GetLatestDrawingIdForRoom(request.askedUid, word, [this, request](const std::string& reply) {
            LatestDrawingIdReceived(request, reply);
        });
        return;
    }
    Download(request, request.roomId, request.askedUid, drawingId, word);
}

void SoloDrawingHandOver::LatestDrawingIdReceived(const Request& request, const std::string& reply)
{
    auto parsed = engine::ParseJson(reply);
    const engine::JsonView view = parsed ? engine::JsonView(*parsed) : engine::JsonView();
    // Success is the code 0, and the key must also be present, so an unparsable reply or one
    // without the key is not taken for a success.
    if (view["success"].AsInt() != 0 || !view.Has("success")) {
        Utils::LogError("Could not get the latest drawing id. api resp: " + reply);
        return;
    }
    const engine::JsonView data = view["data"];
    // The uid, drawing id and word come from the reply, while the request keeps the uid first
    // asked for, which is the key IsCurrent looks up.
    Download(request, request.roomId, data["uid"].Text(), data["drawingId"].Text(), data["word"].Text());
}

void SoloDrawingHandOver::Download(const Request& request, const std::string& storageRoomId, const std::string& uid,
                                   const std::string& drawingId, const std::string& word)
{
    auto plan = PlanDownload(storageRoomId, uid, drawingId);
    if (!plan) {
        Utils::LogError("Failed to download file for uid: " + uid + ", " + plan.error());
        return;
    }
    (void)host_.StartRoutine(RunDownload(std::move(*plan), [this, request, uid, word](DrawingDataResult drawing) {
        Store(request, uid, word, std::move(*drawing));
    }));
}

// Both conditions are needed: the room check catches a player who moved to another room, the
// generation check a repeated request within the same room.
bool SoloDrawingHandOver::IsCurrent(const Request& request) const
{
    if (Globals::SoloRoomDetails.RoomId.value_or("") != request.roomId)
        return false;
    auto it = latest_.find(request.askedUid);
    return it != latest_.end() && it->second == request.generation;
}

void SoloDrawingHandOver::Store(const Request& request, const std::string& uid, const std::string& word,
                                DrawingData drawing)
{
    // This is checked at the end because the room or the latest request can change during the
    // database read, the id lookup or the download.
    if (!IsCurrent(request)) {
        Utils::LogProd("Drawing data for uid: " + uid + " of room: " + request.roomId + " is no longer wanted");
        return;
    }
    auto& room = Globals::SoloRoomDetails;
    auto shared = std::make_shared<DrawingData>(std::move(drawing));
    // The player's own drawing goes to the reward slot together with its word; any other uid fills
    // the guessing slot, where the word is not stored.
    if (uid == Config::Uid()) {
        room.DrawingDataForReward = std::move(shared);
        room.DrawingRewardForWord = word;
        // The flag is set after the data, in both branches, because the replay's poll treats it as
        // the sign that the record is in place.
        room.IsDrawingDataForRewardAvailable = true;
    } else {
        room.DrawingDataForGuessing = std::move(shared);
        room.IsDrawingDataForGuessingAvailable = true;
    }
}

} // namespace quillora
