/*
 * Routes the REST client's toasts and log uploads to whichever receiver is available. Both calls
 * try the static hook first, then a live component, and as a last resort only write to the log.
 * The hooks are shared by the whole process, so one that was set stays in force until it is
 * replaced or Reset empties it.
 */
#include "game/foundation/RestHooks.h"

#include "game/account/FirebaseLogin.h"
#include "game/account/InitHandler.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"

#include "engine/core/GameObject.h"

#include <utility>

namespace quillora {

void RestHooks::Reset()
{
    ShowToast = nullptr;
    UploadDebugLogs = nullptr;
}

void RestHooks::Toast(const std::string& text)
{
    if (ShowToast) {
        ShowToast(text);
        return;
    }
    // The qualified name is needed, because inside RestHooks a plain Toast means this member
    // function and not the component class.
    if (quillora::Toast* toast = quillora::Toast::Instance()) {
        toast->Show(text);
        return;
    }
    Utils::LogProd("Toast: " + text);
}

void RestHooks::Upload(std::string url, engine::Json data, ApiCallback callbackFunc, OptionalTexts fileNames,
                       OptionalTexts filePaths)
{
    if (UploadDebugLogs) {
        UploadDebugLogs(std::move(url), std::move(data), std::move(callbackFunc), std::move(fileNames),
                        std::move(filePaths));
        return;
    }
    // Each branch moves the arguments away and then returns, so only one receiver can consume
    // them.
    if (InitHandler* init = InitHandler::Instance(); init && init->gameObject().ActiveInHierarchy()) {
        init->UploadDebugLogs(std::move(url), std::move(data), std::move(callbackFunc), std::move(fileNames),
                              std::move(filePaths));
        return;
    }
    FirebaseLogin* host = FirebaseLogin::Instance();
    if (!host || !host->gameObject().ActiveInHierarchy()) {
        Utils::LogError("Failed to upload log files. Aborting");
        return;
    }
    (void)host->StartRoutine(Utils::SendPostRequestWithFile(std::move(url), std::move(data), std::move(callbackFunc),
                                                            std::move(fileNames), std::move(filePaths), 1));
}

} // namespace quillora
