#pragma once

#include "game/drawing/DrawingData.h"

#include "engine/core/Future.h"
#include "services/db/Snapshot.h"

#include <cstdint>
#include <map>
#include <string>

namespace quillora {

class SoloCloudApis;

// The hand-over of a player's last drawing in the current solo room: reads
// /asyncPlay/rooms/{RoomId}/lastDrawingData/{uid} and takes the drawing from the first source that the node names:
//   1. "origRoomId" while the metadata switch featureControl.readDrawingFromOrigRoom is on: storage, under that room;
//   2. "drawing": the database copy (DatabaseDrawingReader);
//   3. no "drawingId": the id from "getLatestDrawingIdInRoom", then storage, under the uid that the reply names;
//   4. otherwise storage under the current room.
// A storage download goes to "drawing_<room>_<drawingId>.json" in the persistent data folder, by way of a temporary
// file that becomes that file only once it reads as a drawing document, so no error page or broken download is ever
// kept as a drawing. Room ids, drawing ids and uids must be single path-safe segments; anything else, a failed read
// or download, and a drawing that does not parse all end the hand-over with an error line and store nothing.
//
// The drawing is stored by uid: the player's own becomes the reward drawing (DrawingDataForReward), anyone else's
// the drawing to guess (DrawingDataForGuessing), each with its availability flag. A result is stored only while it
// is still wanted: the current room is the one it was asked in and no later hand-over for that uid has started.
class SoloDrawingHandOver {
public:
    explicit SoloDrawingHandOver(SoloCloudApis& host) : host_(host) {}

    void Start(const std::string& uid);

private:
    struct Request {
        std::string roomId;
        std::string askedUid;
        uint64_t generation = 0;
    };

    void NodeRead(const Request& request, const engine::Future<services::db::Snapshot>& read);
    void LatestDrawingIdReceived(const Request& request, const std::string& reply);
    void Download(const Request& request, const std::string& storageRoomId, const std::string& uid,
                  const std::string& drawingId, const std::string& word);
    void Store(const Request& request, const std::string& uid, const std::string& word, DrawingData drawing);
    bool IsCurrent(const Request& request) const;

    SoloCloudApis& host_;
    // The latest hand-over per asked uid.
    std::map<std::string, uint64_t> latest_;
    uint64_t nextGeneration_ = 0;
};

} // namespace quillora
