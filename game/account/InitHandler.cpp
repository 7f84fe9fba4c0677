/*
 * Brings the game from launch to the point where GameState picks the next scene. Awake prepares
 * the log, session count and canvas values; Start then launches a chain of routines that polls for
 * the backend, attaches the listeners, and polls again until their results lie in Globals. The
 * listeners and the waiting routine meet only through those Globals. Incoming links are handled
 * alongside, and turn into pending navigation for later scenes. Awake, OnEnable and Start each
 * test for a duplicate instance, which must not run start-up twice.
 */
#include "game/account/InitHandler.h"

#include "game/account/Announcement.h"
#include "game/account/FirebaseManager.h"
#include "game/account/GameState.h"
#include "game/account/Metadata.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsRouting.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsText.h"

#include "engine/core/App.h"
#include "engine/core/Screen.h"
#include "engine/json/JsonView.h"
#include "engine/ui/CanvasScaler.h"
#include "services/Services.h"
#include "services/db/Database.h"
#include "services/device/Device.h"
#include "services/links/Links.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quillora {

namespace {

// Replaces the first "{0}" of the pattern with the value at up to six significant digits: "ratio:
// {0}" with 0.5625 gives "ratio: 0.5625". A pattern without the mark comes back unchanged.
std::string Formatted(const char* pattern, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    std::string text(pattern);
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, buffer);
    return text;
}

// The link's query: what follows its first "?", up to a "#".
std::string_view QueryOf(std::string_view link)
{
    // For "x?uid=7&type=invite#top" the result is "uid=7&type=invite". It is a view into the link,
    // so it must not outlive the link's text; a link without "?" gives an empty view.
    const auto mark = link.find('?');
    if (mark == std::string_view::npos)
        return {};
    std::string_view query = link.substr(mark + 1);
    if (const auto hash = query.find('#'); hash != std::string_view::npos)
        query = query.substr(0, hash);
    return query;
}

// The link receiver keeps the link in two launch extras and hands it over again on every resume while they stay.
void ForgetLaunchLink()
{
    if (services::links::LaunchRequest* intent = services::Services::Links().CurrentLaunchRequest()) {
        intent->RemoveExtra(services::links::Links::LinkUrlExtra);
        intent->RemoveExtra(services::links::Links::LinkDataExtra);
    }
}

// Absent covers both no document at all and a document holding JSON null; the start-up wait treats
// them alike.
bool IsPresent(const std::shared_ptr<const engine::Json>& document) { return document && !document->is_null(); }

} // namespace

void InitHandler::Awake()
{
    // Comes first because the lines below already write to the log.
    Logger::Init();
    services::Services::Device().KeepScreenAwake(true);
    Utils::LogProd("Build type: " + Constants::Environment::CurrentEnv);
    // Leaving here keeps a duplicate from counting another session or sending the analytics event
    // a second time.
    if (Instance() != this) {
        engine::Destroy(*this);
        return;
    }
    (void)StartRoutine(SaveOriginalCanvasScaling());
    Globals::AppVersion = engine::App::Version();
    Utils::LogProd("App version: " + Globals::AppVersion);
    engine::DontDestroyOnLoad(gameObject());
    Config::SetNumTotalSessions(Config::NumTotalSessions() + 1);
    Utils::SendAnalyticsEvent("InitSceneLoaded");
}

void InitHandler::OnEnable()
{
    // A duplicate destroyed in Awake may still receive this call, and must not schedule its own
    // button.
    if (Instance() != this)
        return;
    Invoke("ShowSendFeedbackButton", kFeedbackButtonSeconds, [this] { ShowSendFeedbackButton(); });
}

engine::Routine InitHandler::SaveOriginalCanvasScaling()
{
    // The canvas scaler's factor is read after the frame has been laid out; read directly in Awake
    // it might not be set yet.
    co_await engine::WaitForEndOfFrame();
    // The casts matter: in portrait an integer division would give 0. A 1080 x 1920 screen gives
    // 0.5625 and counts as a phone, 1536 x 2048 gives 0.75 and counts as a tablet.
    const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    Utils::LogProd(Formatted("device aspect ratio: {0}", aspect));
    Globals::OrigCanvasScaleFactor = engine::CanvasScaler::ScaleFactor();
    Utils::LogProd(Formatted("Orig canvas scale factor based on matchWidth setting: {0}", Globals::OrigCanvasScaleFactor));
    if (aspect > kTabletAspect) {
        Utils::LogProd("setting scaling mode for tablet");
        Globals::IsCanvasToBeScaledForTablet = true;
    }
}

void InitHandler::Start()
{
    if (Instance() != this)
        return;
    Utils::LogProd("Start of InitHandler");
    // Set before the routine below can attach the first listener, as the database takes this
    // setting ahead of its use.
    services::db::Database::GetInstance(Constants::Firebase::DbUrl()).SetPersistenceEnabled(false);
    (void)StartRoutine(InitGameAfterFirebaseInit());
}

engine::Routine InitHandler::InitGameAfterFirebaseInit()
{
    int failedChecks = 0;
    while (!Globals::IsFirebaseReady) {
        // With a poll every 0.1 s, the log gets a line about every 3 s rather than ten a second.
        if (++failedChecks % 30 == 0)
            Utils::LogProd("Firebase not ready yet");
        co_await engine::WaitForSeconds(kPollSeconds);
    }
    // Listeners are attached before the wait begins, since LoadNextSceneWhenReady depends on what
    // they deliver. InitDynamicLink also runs first, so a link that launched the game can be taken
    // before the scene changes.
    SetupGameStateListener();
    if (Metadata* metadata = Metadata::Instance())
        metadata->SetupMetadataListener();
    else
        Utils::LogError("Metadata is not available, no metadata listener");
    if (Announcement* announcement = Announcement::Instance())
        announcement->CheckAnnouncement();
    else {
        Utils::LogError("Announcement is not available, taking the announcement as read");
        // Without this the wait in LoadNextSceneWhenReady would hold the start screen for good, as
        // no announcement component is there to set the flag.
        Globals::IsAnnouncementRead = true;
    }
    InitDynamicLink();
    (void)StartRoutine(LoadNextSceneWhenReady());
}

void InitHandler::SetupGameStateListener()
{
    Utils::LogProd("Getting game state");
    // The document is separate for each platform, so maintenance or a required version can apply
    // to one of them alone.
    const std::string path = "/gameStateV2/" + Constants::AppPlatform;
    firebaseRefGameState = FirebaseManager::GetPathReference(path);
    // The listener stays attached after start-up, so a later change of the document reaches the
    // checks GameState makes in other scenes. The two lambdas choose between the overloads for a
    // value and for an error.
    gameStateListener_ = firebaseRefGameState.OnValue(
        engine::Owner(this), [this](const services::db::Snapshot& s) { GameStateUpdated(s); },
        [this](const services::db::DbError& e) { GameStateUpdated(e); });
    Utils::LogProd("Added GameState listener on path: " + path);
}

// Keeps the last document received: an error after start-up does not erase what GameState reads,
// and one during start-up leaves the wait running.
void InitHandler::GameStateUpdated(const services::db::DbError& error)
{
    Utils::LogProd("GameStateUpdated");
    Utils::LogError(error.message);
}

void InitHandler::GameStateUpdated(const services::db::Snapshot& snapshot)
{
    Utils::LogProd("GameStateUpdated");
    if (!snapshot.Exists()) {
        // The server lost its own document: the gate keeps waiting, and the log says why.
        Utils::LogError("Game state document is missing at /gameStateV2/" + Constants::AppPlatform);
        // Null makes IsPresent fail, so start-up does not go on with an outdated document.
        Globals::GameState = nullptr;
        return;
    }
    Globals::GameState = snapshot.Value();
    Utils::LogDev("Got game state: " + engine::Dump(*Globals::GameState));
}

engine::Routine InitHandler::LoadNextSceneWhenReady()
{
    Utils::LogProd("Waiting for gameState and metadata...");
    int waits = 0;
    while (!(IsPresent(Globals::GameState) && IsPresent(Globals::Metadata) && Globals::IsAnnouncementRead)) {
        ++waits;
        // Tested for equality, so the hint is switched on once, at the 100th wait: 100 x 0.1 s is
        // about 10 s.
        if (waits == kWaitsBeforeNoInternetHint && GoTextNoInternet)
            GoTextNoInternet->SetActive(true);
        // About every 5 s the log names the inputs still outstanding, which tells a missing
        // document from an unread announcement.
        if (waits % 50 == 0) {
            std::string missing;
            if (!IsPresent(Globals::GameState))
                missing += " gameState";
            if (!IsPresent(Globals::Metadata))
                missing += " metadata";
            if (!Globals::IsAnnouncementRead)
                missing += " announcement";
            Utils::LogProd("Still waiting for gameState and metadata... missing:" + missing);
        }
        co_await engine::WaitForSeconds(kPollSeconds);
    }
    // The loop ends only with a document present, so the pointer can be read here.
    Utils::LogDev("GameState: " + engine::Dump(*Globals::GameState));
    if (GameState* gate = GameState::Instance())
        gate->CheckGameStateAndLoadNextScene();
    else
        Utils::LogError("GameState is not available, start-up cannot go on");
}

void InitHandler::InitDynamicLink()
{
    Utils::LogProd("Initing dynamic links");
    // The flag lives in Globals rather than in this component, so a repeated call cannot subscribe
    // a second time and handle one link twice.
    if (!Globals::IsDynamicLinkInitialized) {
        Globals::IsDynamicLinkInitialized = true;
        linkSubscription_ = services::Services::Links().OnLinkReceived(
            engine::Owner(this), [this](const std::string& link) { OnDynamicLink(link); });
    }
    Utils::LogProd("Initing dynamic links done");
}

void InitHandler::OnDynamicLink(const std::string& link)
{
    Utils::LogProd("Received dynamic link " + link);
    const std::string_view query = QueryOf(link);
    if (query.empty())
        return;
    Utils::LogDev("Dynamic link query: " + std::string(query));

    std::optional<std::string> invitingUid;
    bool isInvite = false;
    size_t start = 0;
    // Walks the pairs between "&" signs. The last pair sets start to size + 1, which ends the
    // loop; a query ending in "&" gives one empty pair, skipped for having no "=".
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        start = end + 1;
        Utils::LogDev("Dynamic link param: " + std::string(pair));
        // Splits at the first "=", so a value may itself contain that sign.
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;  // no value: the pair says nothing, the others still count
        const std::string key(Utils::Trim(pair.substr(0, equals)));
        const std::string value(Utils::Trim(pair.substr(equals + 1)));
        if (key == "uid") {
            // Kept until the loop is over, because "uid" and "type" may come in either order:
            // "type=invite&uid=42" and "uid=42&type=invite" both open the request.
            invitingUid = value;
        } else if (key == "type") {
            if (value == "invite")
                isInvite = true;
        } else if (key == "roomCode") {
            Utils::LogProd("Dynamic link: got room code " + value);
            // A room code is acted on once; left in the launch extras, it would be handed over
            // again at the next resume.
            ForgetLaunchLink();
            // The kind of room comes from a word anywhere in the link, not from a pair of its own.
            // "async" is looked for first and wins when both words occur; with neither, it is an
            // ordinary private room.
            if (link.find("async") != std::string::npos)
                Utils::SetPrivateSoloRoomJoinInfo(value);
            else if (link.find("party") != std::string::npos)
                Utils::SetPrivatePartyRoomJoinInfo(value);
            else
                Utils::SetPrivateRoomJoinInfo(value);
            Globals::AppInstallSource = "roomCode";
        } else if (key == "source") {
            Globals::AppInstallSource = value;
        }
    }
    // Needs both the invite type and a uid that is not empty. Running after the loop, it also
    // replaces an install source set by a "source" or "roomCode" pair.
    if (isInvite && invitingUid && !invitingUid->empty()) {
        Globals::AppInstallSource = "friendInvite";
        Utils::LogProd("Got friend invite deep link for uid: " + *invitingUid);
        // Like a room code, an invitation is acted on once: a resume must not open it again.
        ForgetLaunchLink();
        Utils::SetFriendRequestInfo(*invitingUid);
    }
}

void InitHandler::ShowSendFeedbackButton()
{
    // This component outlives the Init scene, so the delayed call can arrive when the player has
    // already moved on.
    if (Utils::GetCurrentSceneName() != Constants::SceneName::Init)
        return;
    if (GoBtnSendFeedback)
        GoBtnSendFeedback->SetActive(true);
    if (GoImageVivoxLogo)
        GoImageVivoxLogo->SetActive(false);
}

void InitHandler::ShowSendFeedbackPopup()
{
    if (GoPopupSendFeedback)
        GoPopupSendFeedback->SetActive(true);
}

// The arguments are taken by value and moved into the routine, which goes on after this call
// returns and so must own them.
void InitHandler::UploadDebugLogs(std::string url, engine::Json body, ApiCallback callback, OptionalTexts fileNames,
                                  OptionalTexts filePaths)
{
    (void)StartRoutine(Utils::SendPostRequestWithFile(std::move(url), std::move(body), std::move(callback),
                                                      std::move(fileNames), std::move(filePaths), 1));
}

} // namespace quillora
