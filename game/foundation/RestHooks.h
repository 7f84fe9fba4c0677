#pragma once

#include "engine/json/Json.h"
#include "game/foundation/CloudApiTypes.h"

#include <functional>
#include <string>

namespace quillora {

// Where the REST client reaches components that other parts of the game own. Each hook has a working default, so
// the client runs on its own; the app points them at the real components once those exist.
struct RestHooks {
    using ToastFn = std::function<void(const std::string& text)>;
    using UploadFn = std::function<void(std::string url, engine::Json data, ApiCallback callbackFunc,
                                        OptionalTexts fileNames, OptionalTexts filePaths)>;

    // The one-line message the client shows to the player ("Please check your internet connection"). Default:
    // Toast::Instance()->Show, or an info line "Toast: " + text in the app's log while no Toast exists.
    static inline ToastFn ShowToast;

    // Sends the automatic log upload from a component that lives for the whole run (InitHandler::UploadDebugLogs):
    // SendPostRequestWithFile with a retry count of 1 as a routine of that component. Default: InitHandler, or
    // while it does not exist FirebaseLogin::Instance, the other component kept for the whole run; without
    // either the upload is logged as failed and dropped. Tests set the hook to watch the upload.
    static inline UploadFn UploadDebugLogs;

    // Both hooks back to their defaults (tests).
    static void Reset();

    // Runs the hook, or its default when it is empty.
    static void Toast(const std::string& text);
    static void Upload(std::string url, engine::Json data, ApiCallback callbackFunc, OptionalTexts fileNames,
                       OptionalTexts filePaths);
};

} // namespace quillora
