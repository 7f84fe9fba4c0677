#pragma once

#include "engine/core/Routine.h"
#include "engine/json/Json.h"
#include "game/foundation/CloudApiTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillora::Utils {

// The client of the game's REST API. A call is a routine that the caller starts on one of its own components:
//
//     StartRoutine(Utils::SendPostRequest(Constants::Cloud::CloudUrl() + "/user/" + uid + "/claim", body, onReply, 1));
//
// The callback gets exactly one reply text in the reply envelope, unless the component's object is deactivated or
// destroyed first: then the routine stops and the reply is dropped. Failures come back as the client-made reply
// {"success":3000,"errorCode":<HTTP status, 0 without a reply>,"reason":...,"data":{"reason":...,"errorCode":...}};
// a 200 reply without "success" gets "success" 2000. An HTTP 401 refreshes the sign-in token once (retryCount)
// through FirebaseLogin and sends the same request again.
//
// Bodies and replies are logged with every token value masked.

// Saved preference: Unix milliseconds, as text, of the start of the last automatic log upload.
inline constexpr std::string_view LastLogsUploadedTimeKey = "lastLogsUploadedTime";
// The automatic log upload runs at most once in this many milliseconds (12 hours).
inline constexpr int64_t LogsUploadIntervalMillis = 43200000;

// POSTs data's compact JSON text (a null tree sends an empty body) as "application/json". A null callback is
// allowed: failures still raise the "ApiFailed" event and the log upload.
engine::Routine SendPostRequest(std::string url, engine::Json data, ApiCallback callbackFunc, int retryCount);

// POSTs a multipart form: the text field "data" with data's JSON text, then one file part per entry of fileNames
// (the entry is the part's name and its file name) read from the path at the same index of filePaths. A file that
// cannot be read, or lists of different lengths, answer through the failure path without a request.
engine::Routine SendPostRequestWithFile(std::string url, engine::Json data, ApiCallback callbackFunc,
                                        OptionalTexts fileNames, OptionalTexts filePaths, int retryCount);

// The failure path: the client-made reply to the callback (when there is one), the "ApiFailed" event with the
// status, then the automatic log upload.
void HandleApiFailed(const ApiCallback& callbackFunc, long status, const std::string& url);

// The client-made failure reply for an HTTP status, as the callback receives it.
std::string MakeApiFailedReply(long status);

// Zips the log folder and sends it to "sendFeedback" from a component kept for the whole run, unless an upload
// started less than 12 hours ago. The start time is stored before the request goes out, so a failure of the upload
// itself cannot start another.
void UploadLogFiles(const std::string& failedUrl, long status);

} // namespace quillora::Utils
