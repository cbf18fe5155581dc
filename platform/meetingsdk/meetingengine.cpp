/*
 * Carries out the meeting SDK's calls in one process-wide engine and reports each outcome through
 * the callbacks the client has registered. A request usually goes to answer(), which either
 * replays a scripted result from EngineSettings or runs a compute step that checks state and may
 * ask the provider; the reply then updates the state, publishes it with changed() and calls the
 * client last. Initialisation has to come before login and joining, and m_meetingState allows one
 * meeting at a time. A join confirmed by the provider creates a MeetingRoom, whose signals drive
 * the window and end the meeting. Pending work is tied to m_context, so deleting that object
 * cancels it.
 */
#include "meetingengine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <thread>

#include "devicesettingsdialog.h"
#include "enginesettings.h"
#include "medialoader.h"
#include "meetinginfobox.h"
#include "meetingroom.h"
#include "meetingwindow.h"
#include "modalityexemption.h"
#include "passwordprompt.h"
#include "providercall.h"
#include "screencastview.h"

using MeetingEngineControl::Operation;

namespace {

// Null before the first acquire() and again after release(), so users of current() have to test
// it.
MeetingEngine* g_engine = nullptr;

// Engine-specific result codes; 0 is success everywhere.
enum EngineCode {
    kMissingCredentials = 1001,
    kMissingIdToken = 1002,
    // joinMeeting() turns this into kUnknownMeeting when the refusal comes from the meeting
    // lookup; the other provider checks pass it on as it is.
    kProviderRefused = 1003,
    kProviderUnreachable = 1004,
    kMissingMeetingCode = 1101,
    kUnknownMeeting = 1102,
};

// A null pointer becomes an empty string, so optional fields of the client's parameter structs
// need no test of their own.
QString text(const char* s)
{
    return QString::fromUtf8(s ? s : "");
}

// A sign-in address on this machine belongs to the platform simulator, which can check
// the id token; addresses elsewhere are never contacted.
bool isLocalHttp(const QString& address)
{
    const QUrl url(address);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    // A host name other than localhost does not parse as an IP address and so counts as not
    // loopback; no name lookup is made to find out.
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// The object has no parent: whoever stores it must delete it, and that deletion is what cancels
// the work tied to it.
QObject* newContext()
{
    auto* context = new QObject;
    // Timers tied to the context run on its thread. Moving it to the application's thread lets
    // them fire even when the engine was created on a thread without an event loop.
    if (QCoreApplication::instance())
        context->moveToThread(QCoreApplication::instance()->thread());
    return context;
}

} // namespace

// The three service objects get a pointer back to the engine and live inside it. The poll timer
// exists only when there is a control file to read and an application to run it; otherwise
// m_controlPoll stays as the class declares it.
MeetingEngine::MeetingEngine() : m_auth(this), m_preMeeting(this), m_inMeeting(this), m_context(newContext())
{
    EngineSettings& settings = EngineSettings::get();
    if (settings.hasControlFile() && QCoreApplication::instance()) {
        // Made without a parent because an object with a parent cannot be moved to another thread;
        // the destructor deletes it instead.
        m_controlPoll = new QTimer;
        m_controlPoll->moveToThread(QCoreApplication::instance()->thread());
        // Changes in the control file are noticed within about 200 ms while the client makes no
        // calls; beginCall() also polls, so a call doesn't wait for the next tick.
        m_controlPoll->setInterval(200);
        QObject::connect(m_controlPoll, &QTimer::timeout, [] { EngineSettings::get().pollControlFile(); });
        m_controlPoll->start();
    }
}

// Windows go first and the context last, because closing the windows also drops the room, which
// schedules its own delayed deletion.
MeetingEngine::~MeetingEngine()
{
    // The window's signal handlers capture this engine. Cutting them first keeps dismiss() from
    // calling back into an object that is being destroyed.
    if (m_window)
        m_window->disconnect();
    closeWindows();
    delete m_controlPoll;
    delete m_context; // drops every pending answer and network check
}

// Only looks the engine up; unlike acquire() it never creates one.
MeetingEngine* MeetingEngine::current()
{
    return g_engine;
}

// Calls are not counted: every caller shares the same engine, and a single release() deletes it
// however often it was acquired. Only the call that creates it is logged.
MeetingEngine* MeetingEngine::acquire()
{
    if (!g_engine) {
        g_engine = new MeetingEngine;
        EngineSettings::get().logCall("CreateInstance");
        g_engine->changed();
    }
    return g_engine;
}

void MeetingEngine::release()
{
    EngineSettings::get().logCall("Release");
    MeetingEngine* engine = g_engine;
    // Cleared before the delete, so that current() already returns null while the destructor
    // closes windows. Without an engine the delete does nothing, and the call is still logged and
    // the state written as "none".
    g_engine = nullptr;
    delete engine;
    EngineSettings::get().writeState("none");
}

// Tries the places a token can be in, from the most to the least specific: a known query key, the
// last query item, the last path segment of a web address, and finally the whole string. So
// "?x=1&id_token=abc" gives "abc", "?x=1&y=2" gives "2", and a bare "abc" is itself the token.
QString MeetingEngine::idTokenOf(const QString& ssoUrl)
{
    const QUrl url(ssoUrl);
    const QUrlQuery query(url);
    // The order of this list is the priority, not the order in the address: with both token and
    // id_token present, id_token wins.
    for (const char* key : {"id_token", "idToken", "idtoken", "token"}) {
        if (query.hasQueryItem(key))
            return query.queryItemValue(key, QUrl::FullyDecoded);
    }
    const auto items = query.queryItems(QUrl::FullyDecoded);
    if (!items.isEmpty())
        return items.last().second;
    if (url.scheme().startsWith("http")) {
        const QString path = url.path();
        // Without a slash lastIndexOf() gives -1 and the whole path is kept. A path ending in a
        // slash gives an empty token, which login() rejects.
        return path.mid(path.lastIndexOf('/') + 1);
    }
    return ssoUrl;
}

// ---- plumbing

int MeetingEngine::answer(Operation op, std::function<void(Reply)> compute, Reply reply)
{
    // Replies are posted through timers, which need an application. Without one the caller gets
    // the error directly and no callback follows.
    if (!hasEventLoop())
        return SDK_ERR_NO_EVENT_LOOP;
    EngineSettings::Answer scripted;
    // A scripted answer replaces compute entirely, including its state checks and network
    // requests, but still goes through reply, so a scripted success changes the engine's state
    // like a real one. That is why some replies test the state again. A silent answer returns
    // SDK_OK and never calls back.
    if (EngineSettings::get().takeAnswer(op, &scripted)) {
        if (!scripted.silent)
            post(scripted.delayMs, [reply, scripted] { reply(scripted.code, scripted.msg); });
        return SDK_OK;
    }
    // SDK_OK below says only that the request was accepted; the real outcome reaches reply later.
    // A compute step therefore hands its result on through now() or a provider answer rather than
    // calling reply directly.
    compute(reply);
    return SDK_OK;
}

// Builds a compute step with a fixed outcome. The reply is posted even with no delay, so the
// client's callback comes after the SDK call has returned and never from inside it.
std::function<void(MeetingEngine::Reply)> MeetingEngine::now(int code, const QString& msg)
{
    return [this, code, msg](Reply reply) { post(0, [reply, code, msg] { reply(code, msg); }); };
}

// Runs f from the event loop of m_context's thread. If the context is deleted first, as
// Uninitialize() does, f is dropped without running. Negative delays are raised to 0.
void MeetingEngine::post(int delayMs, std::function<void()> f)
{
    QTimer::singleShot(qMax(0, delayMs), m_context, std::move(f));
}

// Calls the client, either directly or on a fresh thread when the settings ask for callbacks from
// a worker. Callers make this their last step and capture copies rather than the engine, because a
// client may release the engine from inside its callback.
void MeetingEngine::deliver(std::function<void()> call)
{
    if (EngineSettings::get().workerThreadCallbacks) {
        std::thread worker(std::move(call));
        // Waiting here keeps the order of callbacks the same in both modes. It also means that a
        // callback which waits for this thread would never finish.
        worker.join();
    } else {
        call();
    }
}

// Takes a pointer to the member that holds the callback, not the callback itself. The member is
// read when the post runs, so a callback replaced in the meantime gets the new object called, and
// one set to null gets no call.
template <typename Callback, typename Call>
void MeetingEngine::postCallback(Callback* MeetingEngine::*callback, Call call)
{
    post(0, [this, callback, call] {
        Callback* cb = this->*callback;
        if (cb)
            deliver([cb, call] { call(cb); });
    });
}

// Tests for the application object only; it does not tell whether the loop is already running.
// Answers posted before that wait until it does.
bool MeetingEngine::hasEventLoop() const
{
    return QCoreApplication::instance() != nullptr;
}

// Polls before logging, so that settings written just before this call, such as a scripted answer,
// already apply to it.
void MeetingEngine::beginCall(const char* name)
{
    EngineSettings::get().pollControlFile();
    EngineSettings::get().logCall(QString::fromLatin1(name));
}

// Publishes the engine's state; to be called after each change to it. The media part is filled in
// first, so that it is current when the state is written.
void MeetingEngine::changed()
{
    // Without a room the harness still sees why the last one ended.
    EngineSettings::get().media =
        m_room ? m_room->stateObject() : QJsonObject{{"state", "none"}, {"mediaFailure", m_lastMediaFailure}};
    EngineSettings::get().writeState(stateName());
}

// Reports the furthest stage reached, so the order of the tests matters: a signed-in user in a
// waiting room is "waitingRoom", not "signedIn".
QString MeetingEngine::stateName() const
{
    if (m_meetingState == Meeting::InMeeting)
        return "inMeeting";
    if (m_meetingState == Meeting::WaitingRoom)
        return "waitingRoom";
    if (m_signedIn)
        return "signedIn";
    return m_initialized ? "initialized" : "idle";
}

// ---- IMeetingSDK

int MeetingEngine::Initialize(const SDKInitParam& param, ISDKCallback* callback)
{
    beginCall("Initialize");
    // Copies the strings, since the reply runs after this call has returned and the client may
    // have freed its own. Other code reads the list by position: 0 is the SDK id, 1 the token, 4
    // the data path, 5 the application name and 6 the icon path, so new fields belong at the end.
    const QStringList record = {text(param.sdk_id),    text(param.sdk_token), text(param.reserved1),
                                text(param.reserved2), text(param.data_path), text(param.app_name),
                                text(param.icon_path)};
    EngineSettings::get().initRecord = record;
    // Stored before the outcome is known, because a failed initialisation is reported through this
    // callback too.
    m_sdkCallback = callback;
    changed();
    auto compute = [this, record](Reply reply) {
        // Missing credentials fail before any request is made. Without a configured provider,
        // having both values is enough.
        if (record.at(0).isEmpty() || record.at(1).isEmpty())
            return now(kMissingCredentials, QStringLiteral("初始化失败：SDK ID或令牌为空"))(reply);
        const QString base = EngineSettings::get().providerUrl;
        if (base.isEmpty())
            return now(0, QString())(reply);
        QList<QPair<QString, QString>> query;
        query.append({"sdkId", record.at(0)});
        query.append({"sdkToken", record.at(1)});
        providerGet(providerAddress(base, "sdk/check", query),
                    [reply](int code, const QString& msg, const QJsonValue&) { reply(code, msg); });
    };
    return answer(Operation::Initialize, compute, [this, record](int code, const QString& msg) {
        // Assigned rather than only set, so a failed repeat of Initialize() also takes back an
        // earlier success. The stored token and paths then stay as they were.
        m_initialized = code == 0;
        if (m_initialized) {
            m_sdkToken = record.at(1);
            m_dataPath = record.at(4);
            m_appName = record.at(5);
            m_iconPath = record.at(6);
        }
        changed();
        ISDKCallback* cb = m_sdkCallback;
        // The converted text is captured by value in the lambda below, which keeps the pointer
        // handed to the client valid for the length of the callback, but not beyond it.
        const QByteArray m = msg.toUtf8();
        if (cb)
            deliver([cb, code, m] { cb->OnInitialize(code, m.constData()); });
    });
}

bool MeetingEngine::IsInitialized()
{
    return m_initialized;
}

void MeetingEngine::Uninitialize()
{
    beginCall("Uninitialize");
    // The room and windows go while the old context still exists; the state is reset after that.
    closeWindows();
    // An uninitialised SDK answers nothing that was still pending.
    delete m_context;
    // Replaced at once, because post() and the provider requests need a context when the client
    // initialises again.
    m_context = newContext();
    m_initialized = false;
    m_signedIn = false;
    m_meetingState = Meeting::None;
    // Only this callback is forgotten. The authentication, pre-meeting and in-meeting callbacks
    // stay registered and serve again after another Initialize().
    m_sdkCallback = nullptr;
    changed();
}

int MeetingEngine::ShowLogs()
{
    beginCall("ShowLogs");
    // On success the message carries the path of the log folder below the data path; nothing is
    // opened here.
    return answer(Operation::ShowLogs, now(0, QDir(m_dataPath).filePath("logs")),
                  [this](int code, const QString& msg) {
                      ISDKCallback* cb = m_sdkCallback;
                      const QByteArray m = msg.toUtf8();
                      if (cb)
                          deliver([cb, code, m] { cb->OnShowLogsResult(code, m.constData()); });
                  });
}

int MeetingEngine::ResetSDKState()
{
    beginCall("ResetSDKState");
    return answer(Operation::ResetSDKState,
                  m_initialized ? now(0, QString())
                                : now(SDK_ERR_NOT_INITIALIZED, QStringLiteral("SDK未初始化")),
                  [this](int code, const QString& msg) {
                      // Goes back to initialised but signed out. A meeting that was running ends
                      // without OnLeaveMeeting; the client learns of it from OnResetSDKState
                      // alone.
                      if (code == 0) {
                          closeWindows();
                          m_signedIn = false;
                          m_meetingState = Meeting::None;
                      }
                      changed();
                      ISDKCallback* cb = m_sdkCallback;
                      const QByteArray m = msg.toUtf8();
                      if (cb)
                          deliver([cb, code, m] { cb->OnResetSDKState(code, m.constData()); });
                  });
}

// The service objects are members of the engine: the client must not delete them, and the pointers
// end with release().
IAuthenticationService* MeetingEngine::GetAuthenticationService()
{
    return &m_auth;
}

IPreMeetingService* MeetingEngine::GetPreMeetingService()
{
    return &m_preMeeting;
}

IInMeetingService* MeetingEngine::GetInMeetingService()
{
    return &m_inMeeting;
}

// ---- authentication

void MeetingEngine::setAuthCallback(IAuthenticationCallback* callback)
{
    EngineSettings::get().logCall("SetAuthenticationCallback");
    // Not owned by the engine. Replies read the member when they run, so a change here also
    // applies to requests already under way.
    m_authCallback = callback;
}

void MeetingEngine::setPreMeetingCallback(IPreMeetingCallback* callback)
{
    EngineSettings::get().logCall("SetPreMeetingCallback");
    m_preMeetingCallback = callback;
}

void MeetingEngine::setInMeetingCallback(IInMeetingCallback* callback)
{
    EngineSettings::get().logCall("SetInMeetingCallback");
    m_inMeetingCallback = callback;
}

int MeetingEngine::login(const char* ssoUrl)
{
    beginCall("Login");
    const QString url = text(ssoUrl);
    EngineSettings::get().loginUrls.append(url);
    changed();
    // Sources of the verdict in order: a configured provider, then a sign-in address on this
    // machine, and for other addresses the mere presence of a token.
    auto compute = [this, url](Reply reply) {
        if (!m_initialized)
            return now(SDK_ERR_NOT_INITIALIZED, QStringLiteral("SDK未初始化"))(reply);
        const QString token = idTokenOf(url);
        if (url.isEmpty() || token.isEmpty())
            return now(kMissingIdToken, QStringLiteral("登录失败：身份令牌为空"))(reply);
        const QString base = EngineSettings::get().providerUrl;
        if (!base.isEmpty()) {
            QList<QPair<QString, QString>> query;
            // Sends the address and the token apart: "...?id_token=abc" goes out as
            // "...?id_token=" plus "abc". When the decoded token differs from the address's
            // ending, for example because it was percent-encoded there, the address is sent whole.
            query.append({"ssoUrl", url.endsWith(token) ? url.chopped(token.size()) : url});
            query.append({"idToken", token});
            return providerGet(
                providerAddress(base, "sso/check", query),
                [reply](int code, const QString& msg, const QJsonValue&) { reply(code, msg); });
        }
        if (!isLocalHttp(url))
            return now(0, QString())(reply);
        // The simulator's sign-in address answers the check itself; the provider's other
        // checks live beside it.
        const QUrl address(url);
        providerGet(address, [this, address, reply](int code, const QString& msg, const QJsonValue&) {
            // Learned only from a successful check at a path of this form. Removing "sso/login"
            // from "/sim/sso/login" leaves "/sim/", slash included, as the base for later
            // requests.
            if (code == 0 && address.path().endsWith(QLatin1String("/sso/login"))) {
                QUrl base = address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
                base.setPath(address.path().chopped(int(qstrlen("sso/login"))));
                m_derivedProvider = base.toString();
            }
            reply(code, msg);
        });
    };
    return answer(Operation::Login, compute, [this, url](int code, const QString& msg) {
        // A scripted success skips the check in compute, so initialisation is tested again before
        // the user counts as signed in.
        if (code == 0 && m_initialized) {
            m_signedIn = true;
            m_idToken = idTokenOf(url);
        }
        changed();
        IAuthenticationCallback* cb = m_authCallback;
        const QByteArray m = msg.toUtf8();
        if (cb)
            deliver([cb, code, m] { cb->OnLogin(code, m.constData()); });
    });
}

// A configured provider wins over the one learned at sign-in. When both are empty, joinMeeting()
// succeeds without asking anybody and without a room.
QString MeetingEngine::providerBase() const
{
    const QString configured = EngineSettings::get().providerUrl;
    return configured.isEmpty() ? m_derivedProvider : configured;
}

QUrl MeetingEngine::providerAddress(const QString& base, const QString& path,
                                    const QList<QPair<QString, QString>>& query)
{
    // Resolving replaces whatever follows the last slash. Without the added slash "/api" and
    // "sso/check" would give "/sso/check"; with it they give "/api/sso/check".
    QUrl url(base.endsWith('/') ? base : base + '/');
    url = url.resolved(QUrl(path));
    // Every value fully encoded: a sign-in address in a value keeps its own "?", "=" and "&".
    QByteArray encoded;
    // For example, the value "a?b=c" becomes "a%3Fb%3Dc", so only the "&" and "=" added here
    // separate items.
    for (const auto& item : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    // Strict mode takes the text as already encoded, so the escapes made above are not
    // reinterpreted.
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

void MeetingEngine::providerGet(const QUrl& address,
                                std::function<void(int, const QString&, const QJsonValue&)> done)
{
    // Created at the first request. As a child of the context it is deleted together with it, so
    // m_network has to read as null after Uninitialize() for the next request to make a new one.
    if (!m_network)
        m_network = new QNetworkAccessManager(m_context);
    ProviderCall::get(m_network, m_context, address, [done](const ProviderCall::Outcome& outcome) {
        done(outcome.result, outcome.message, outcome.value);
    });
}

int MeetingEngine::logout()
{
    beginCall("Logout");
    return answer(Operation::Logout,
                  m_initialized ? now(0, QString())
                                : now(SDK_ERR_NOT_INITIALIZED, QStringLiteral("SDK未初始化")),
                  [this](int code, const QString& msg) {
                      // A refused logout leaves the meeting and the sign-in untouched but is still
                      // reported, with its error code. When it succeeds, OnLogout also stands for
                      // the end of the meeting: no OnLeaveMeeting is sent.
                      if (code == 0) {
                          // Signing out ends any meeting the account is in.
                          closeWindows();
                          m_meetingState = Meeting::None;
                          m_signedIn = false;
                      }
                      changed();
                      IAuthenticationCallback* cb = m_authCallback;
                      const QByteArray m = msg.toUtf8();
                      if (cb)
                          deliver([cb, code, m] { cb->OnLogout(SDK_LOGOUT_BY_USER, code, m.constData()); });
                  });
}

int MeetingEngine::jumpUrlWithLoginStatus(const char* url)
{
    beginCall("JumpUrlWithLoginStatus");
    const QUrl target(text(url));
    auto compute = [this, target](Reply reply) {
        if (!m_signedIn)
            return now(SDK_ERR_WRONG_STATE, QStringLiteral("未登录"))(reply);
        // Only web pages: a file or program address must never be handed to the desktop.
        const QString scheme = target.scheme().toLower();
        // A host is required as well, so something like "http:page" is refused although its scheme
        // is allowed.
        if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            target.host().isEmpty())
            return now(SDK_ERR_INVALID_PARAM, QStringLiteral("地址无效"))(reply);
        now(0, QString())(reply);
    };
    return answer(Operation::JumpUrl, compute, [this, target](int code, const QString& msg) {
        // A headless run reports the same success without opening a browser.
        if (code == 0 && !EngineSettings::get().headless)
            QDesktopServices::openUrl(target);
        IAuthenticationCallback* cb = m_authCallback;
        const QByteArray m = msg.toUtf8();
        if (cb)
            deliver([cb, code, m] { cb->OnJumpUrlWithLoginStatus(code, m.constData()); });
    });
}

// ---- pre-meeting

int MeetingEngine::joinMeeting(const SDKJoinParam& param)
{
    beginCall("JoinMeeting");
    MeetingEngineControl::JoinRecord record;
    record.valid = true;
    record.meetingCode = text(param.meeting_code);
    record.nickname = text(param.nickname);
    record.password = text(param.password);
    record.joinUrl = text(param.join_url);
    record.micOn = param.mic_on;
    record.cameraOn = param.camera_on;
    record.fullScreen = param.full_screen;
    record.showMeetingWindow = param.show_meeting_window;
    // Kept before any check, so that refused joins show up in it too. askPassword() later reads
    // the meeting code and the window choice from here.
    EngineSettings::get().joinRecord = record;
    changed();
    auto compute = [this, record](Reply reply) {
        if (!m_initialized)
            return now(SDK_ERR_NOT_INITIALIZED, QStringLiteral("SDK未初始化"))(reply);
        // Waiting for admission counts as being in a meeting, so a second join is refused then
        // too.
        if (m_meetingState != Meeting::None)
            return now(SDK_ERR_WRONG_STATE, QStringLiteral("您已在会议中"))(reply);
        if (record.meetingCode.trimmed().isEmpty())
            return now(kMissingMeetingCode, QStringLiteral("会议号不能为空"))(reply);
        const QString base = providerBase();
        // Without a platform the join succeeds at once with no room, and the window then works on
        // its own marks.
        if (base.isEmpty())
            return now(0, QString())(reply);
        QList<QPair<QString, QString>> query;
        query.append({"sdkId", EngineSettings::get().initRecord.value(0)});
        query.append({"sdkToken", m_sdkToken});
        query.append({"meetingCode", record.meetingCode});
        providerGet(providerAddress(base, "meeting", query),
                    [this, record, reply](int result, const QString& msg, const QJsonValue& meeting) {
                        // In this lookup a refusal means that the platform does not know the
                        // meeting. Other failures, such as an unreachable provider, keep their
                        // code.
                        if (result == kProviderRefused)
                            result = kUnknownMeeting;
                        if (result != 0)
                            return reply(result, msg);
                        // Remembered by meeting code for meetingHasWaitingRoom() and
                        // meetingInfoObject(), which read the waiting-room flag, subject, host and
                        // times from it.
                        m_providerMeetings.insert(record.meetingCode, meeting.toObject());
                        // The reply is handed on, not called: it comes when the room answers,
                        // possibly after the user has been asked for a password.
                        enterRoom(record, reply);
                    });
    };
    return answer(Operation::JoinMeeting, compute, [this, record](int code, const QString& msg) {
        // A room may already exist when the platform turns the join down, for instance after a
        // cancelled password prompt.
        if (code != 0)
            dropRoom();
        // Tested again because time has passed since compute ran, and because a scripted success
        // never went through its checks.
        if (code == 0 && m_initialized && m_meetingState == Meeting::None) {
            m_meeting = record;
            if (meetingHasWaitingRoom(record.meetingCode)) {
                // No join result yet: it comes with the admission.
                m_meetingState = Meeting::WaitingRoom;
                // enterMeeting() picks the page to show from m_meetingState, so the state is set
                // before it here and in the direct case below.
                enterMeeting();
                changed();
                return;
            }
            m_meetingState = Meeting::InMeeting;
            enterMeeting();
        }
        changed();
        IPreMeetingCallback* cb = m_preMeetingCallback;
        const QByteArray m = msg.toUtf8();
        const QByteArray c = record.meetingCode.toUtf8();
        if (cb)
            deliver([cb, code, m, c] { cb->OnJoinMeeting(code, m.constData(), c.constData()); });
    });
}

int MeetingEngine::showPreMeetingView(int action)
{
    beginCall("ShowPreMeetingView");
    return answer(Operation::PreMeetingAction,
                  m_initialized ? now(0, QString())
                                : now(SDK_ERR_NOT_INITIALIZED, QStringLiteral("SDK未初始化")),
                  [this, action](int code, const QString& msg) {
                      // Showing the settings is the one action carried out here; other actions are
                      // only answered with their code.
                      if (code == 0 && action == SDK_ACTION_SHOW_SETTINGS)
                          showDeviceSettings();
                      IPreMeetingCallback* cb = m_preMeetingCallback;
                      const QByteArray m = msg.toUtf8();
                      if (cb)
                          deliver([cb, action, code, m] { cb->OnActionResult(action, code, m.constData()); });
                  });
}

int MeetingEngine::showScreenCastView()
{
    beginCall("ShowScreenCastView");
    return answer(Operation::ShowScreenCastView,
                  m_initialized ? now(0, QString())
                                : now(SDK_ERR_NOT_INITIALIZED, QStringLiteral("SDK未初始化")),
                  [this](int code, const QString& msg) {
                      // A headless run gets the success result without a window. Otherwise the
                      // view is made at first use and brought to the front on later calls while it
                      // exists.
                      if (code == 0 && !EngineSettings::get().headless) {
                          if (!m_castView) {
                              m_castView = new ScreenCastView(m_appName);
                              exemptFromApplicationModality(m_castView);
                          }
                          m_castView->show();
                          m_castView->raise();
                          m_castView->activateWindow();
                      }
                      IPreMeetingCallback* cb = m_preMeetingCallback;
                      const QByteArray m = msg.toUtf8();
                      if (cb)
                          deliver([cb, code, m] { cb->OnShowScreenCastViewResult(code, m.constData()); });
                  });
}

// ---- in-meeting

int MeetingEngine::leaveMeeting()
{
    beginCall("LeaveMeeting");
    return answer(Operation::LeaveMeeting,
                  m_meetingState != Meeting::None
                      ? now(0, QString())
                      : now(SDK_ERR_WRONG_STATE, QStringLiteral("当前不在会议中")),
                  [this](int code, const QString& msg) {
                      const QByteArray c = m_meeting.meetingCode.toUtf8();
                      // A failed leave keeps the meeting going, yet OnLeaveMeeting still comes
                      // with the error code, so the client must look at the code.
                      if (code == 0)
                          endMeeting();
                      changed();
                      IInMeetingCallback* cb = m_inMeetingCallback;
                      const QByteArray m = msg.toUtf8();
                      if (cb)
                          deliver([cb, code, m, c] {
                              cb->OnLeaveMeeting(SDK_LEAVE_BY_USER, code, m.constData(), c.constData());
                          });
                  });
}

// The two switches are independent: enable decides whether the client is called, showDefaultUi
// whether the engine shows its own box, and both can be on together. The call takes effect at once
// and has no callback.
int MeetingEngine::enableInviteCallback(int enable, int showDefaultUi)
{
    beginCall("EnableInviteCallback");
    m_inviteEnable = enable;
    m_inviteDefaultUi = showDefaultUi;
    EngineSettings::get().inviteCallback = {enable, showDefaultUi};
    changed();
    return SDK_OK;
}

// Same two independent switches as enableInviteCallback(), read by showMeetingInfo().
int MeetingEngine::enableMeetingInfoCallback(int enable, int showDefaultUi)
{
    beginCall("EnableMeetingInfoCallback");
    m_infoEnable = enable;
    m_infoDefaultUi = showDefaultUi;
    EngineSettings::get().meetingInfoCallback = {enable, showDefaultUi};
    changed();
    return SDK_OK;
}

// Runs twice for a meeting with a waiting room, once on arrival there and once on admission. The
// second run starts m_joinedAt anew and switches the existing window from the waiting page to the
// meeting.
void MeetingEngine::enterMeeting()
{
    m_joinedAt = QDateTime::currentSecsSinceEpoch();
    // The join time above is set even without a window, because meetingInfoObject() needs it.
    if (EngineSettings::get().headless || !m_meeting.showMeetingWindow)
        return;
    if (!m_window) {
        m_window = new MeetingWindow(m_appName, m_iconPath, m_meeting.meetingCode, m_meeting.nickname,
                                     m_meeting.micOn, m_meeting.cameraOn);
        // The engine's windows are the SDK's, not the client's: its modal screens must not
        // block them.
        exemptFromApplicationModality(m_window);
        // The window is also the context of these connections, so they end with it. The handlers
        // use the engine, which is why the destructor disconnects the window first.
        QObject::connect(m_window, &MeetingWindow::leaveRequested, m_window, [this] { leaveFromUi(); });
        QObject::connect(m_window, &MeetingWindow::inviteRequested, m_window, [this] { invite(); });
        QObject::connect(m_window, &MeetingWindow::meetingInfoRequested, m_window,
                         [this] { showMeetingInfo(); });
        connectWindow();
    }
    if (m_meetingState == Meeting::WaitingRoom)
        m_window->showWaitingRoom();
    else
        m_window->showMeeting();
    // Full screen as the client asks for it means a maximised window here.
    if (m_meeting.fullScreen)
        m_window->showMaximized();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Ends the meeting inside the engine only; the caller does the reporting, since the callback and
// its reason differ from case to case.
void MeetingEngine::endMeeting()
{
    // Reset first, so that a handler triggered while the room or window goes away finds no meeting
    // and returns without reporting a second end.
    m_meetingState = Meeting::None;
    dropRoom();
    if (m_window)
        m_window->dismiss();
}

// Leaves m_meetingState alone: callers that keep the engine running set it to None themselves.
void MeetingEngine::closeWindows()
{
    dropRoom();
    if (m_deviceSettings)
        m_deviceSettings->close();
    if (m_window)
        m_window->dismiss();
    if (m_castView)
        m_castView->close();
}

bool MeetingEngine::meetingHasWaitingRoom(const QString& code) const
{
    // A room run by the platform knows whether this participant is waiting, so its state overrides
    // both the settings and the stored meeting data.
    if (m_room && m_room->platformManaged())
        return m_room->state() == MeetingRoom::State::Waiting;
    const QSet<QString>& rooms = EngineSettings::get().waitingRooms;
    // "*" in the settings gives every meeting a waiting room; otherwise the code itself must be
    // listed or the provider's record must have the flag set.
    return rooms.contains(code) || rooms.contains("*") ||
           m_providerMeetings.value(code).value("waitingRoom").toBool();
}

// Completes a join whose result joinMeeting() held back: OnJoinMeeting comes from here with code
// 0. Outside the waiting room it returns false, so a repeated admission reports nothing twice.
bool MeetingEngine::admitFromWaitingRoom()
{
    if (m_meetingState != Meeting::WaitingRoom)
        return false;
    m_meetingState = Meeting::InMeeting;
    enterMeeting();
    changed();
    const QByteArray c = m_meeting.meetingCode.toUtf8();
    postCallback(&MeetingEngine::m_preMeetingCallback,
                 [c](IPreMeetingCallback* cb) { cb->OnJoinMeeting(0, "", c.constData()); });
    return true;
}

// The window's counterpart of leaveMeeting(): it takes no scripted answer and cannot be refused
// once a meeting exists. The client hears of it through the same OnLeaveMeeting, posted with code
// 0.
bool MeetingEngine::leaveFromUi()
{
    if (m_meetingState == Meeting::None)
        return false;
    const QByteArray c = m_meeting.meetingCode.toUtf8();
    endMeeting();
    changed();
    postCallback(&MeetingEngine::m_inMeetingCallback, [c](IInMeetingCallback* cb) {
        cb->OnLeaveMeeting(SDK_LEAVE_BY_USER, 0, "", c.constData());
    });
    return true;
}

// Built in layers, each replacing values of the one before: the join parameters and guesses, then
// the platform's record and the room, and finally the settings' overrides for this meeting code.
QJsonObject MeetingEngine::meetingInfoObject() const
{
    QJsonObject info;
    info["host_name"] = m_meeting.nickname;
    info["meeting_code"] = m_meeting.meetingCode;
    info["subject"] = QStringLiteral("%1的会议").arg(m_meeting.nickname);
    info["meeting_url"] = m_meeting.joinUrl;
    info["password"] = m_meeting.password;
    info["begin_time"] = double(m_joinedAt);
    // Assumes a length of one hour, 3600 seconds from the join, until the platform's times replace
    // it.
    info["end_time"] = double(m_joinedAt + 3600);
    // What the platform knows about the meeting beats the engine's guesses.
    const QJsonObject known = m_providerMeetings.value(m_meeting.meetingCode);
    if (known.value("subject").isString())
        info["subject"] = known.value("subject").toString();
    // An empty password from the platform is a string as well and so replaces the one typed at the
    // join.
    if (known.value("password").isString())
        info["password"] = known.value("password").toString();
    // The host is the meeting's, not whoever asks for the box.
    if (known.value("hostName").isString() && !known.value("hostName").toString().isEmpty())
        info["host_name"] = known.value("hostName").toString();
    // The participant marked as host in the live room is more current than the stored record, so
    // it is applied after it.
    if (m_room) {
        for (const MeetingRoom::Participant& p : m_room->participants()) {
            if (p.host)
                info["host_name"] = p.name;
        }
    }
    // The other way round from the fields above: a join address given by the client is kept, and
    // the platform's only fills a gap.
    if (m_meeting.joinUrl.isEmpty() && known.value("joinUrl").isString())
        info["meeting_url"] = known.value("joinUrl").toString();
    // The times arrive as strings of digits; a missing or unreadable one becomes 0.
    const qint64 begin = known.value("startTime").toString().toLongLong();
    const qint64 end = known.value("endTime").toString().toLongLong();
    // Taken as a pair or not at all. A start of 200 with an end of 100 is rejected, and both
    // guessed times stay, so the two never mix.
    if (begin > 0 && end >= begin) {
        info["begin_time"] = double(begin);
        info["end_time"] = double(end);
    }
    const QJsonObject overrides = EngineSettings::get().meetingInfo.value(m_meeting.meetingCode);
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        info[it.key()] = it.value();
    return info;
}

// Empty outside a running meeting, including the waiting room.
QString MeetingEngine::inviteInfoJson() const
{
    if (m_meetingState != Meeting::InMeeting)
        return QString();
    return QString::fromUtf8(QJsonDocument(meetingInfoObject()).toJson(QJsonDocument::Compact));
}

bool MeetingEngine::invite()
{
    if (m_meetingState != Meeting::InMeeting)
        return false;
    const QByteArray json = inviteInfoJson().toUtf8();
    // The box needs the meeting window as its parent, so a headless run or a join without a window
    // shows none even with the default view switched on. It deletes itself when closed.
    if (m_inviteDefaultUi && m_window) {
        auto* box = new MeetingInfoBox(MeetingInfoBox::Invitation, meetingInfoObject(), m_window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
    if (m_inviteEnable) {
        postCallback(&MeetingEngine::m_inMeetingCallback,
                     [json](IInMeetingCallback* cb) { cb->OnInviteMeeting(json.constData()); });
    }
    // True means that a meeting was running, not that anything was shown or called: both switches
    // may be off.
    return true;
}

// Works like invite() with the information switches; the client gets the same JSON through a
// different callback.
bool MeetingEngine::showMeetingInfo()
{
    if (m_meetingState != Meeting::InMeeting)
        return false;
    const QByteArray json = inviteInfoJson().toUtf8();
    if (m_infoDefaultUi && m_window) {
        auto* box = new MeetingInfoBox(MeetingInfoBox::Information, meetingInfoObject(), m_window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
    if (m_infoEnable) {
        postCallback(&MeetingEngine::m_inMeetingCallback,
                     [json](IInMeetingCallback* cb) { cb->OnShowMeetingInfo(json.constData()); });
    }
    return true;
}

// Ends the sign-in from outside, as if the account had signed in elsewhere. A running meeting goes
// with it, and the client hears only OnLogout, not OnLeaveMeeting. Nothing happens when nobody is
// signed in.
bool MeetingEngine::forceLogout(const QString& msg)
{
    if (!m_signedIn)
        return false;
    closeWindows();
    m_meetingState = Meeting::None;
    m_signedIn = false;
    changed();
    const QByteArray m = msg.toUtf8();
    postCallback(&MeetingEngine::m_authCallback, [m](IAuthenticationCallback* cb) {
        cb->OnLogout(SDK_LOGOUT_SIGNED_IN_ELSEWHERE, 0, m.constData());
    });
    return true;
}

// The event is a pointer to a callback method, so events with the same arguments share this path.
// True means that the call was queued; the callback is looked up again at delivery and may be gone
// by then.
bool MeetingEngine::raiseSdkEvent(void (ISDKCallback::*event)(int, const char*), int code, const QString& msg)
{
    if (!m_sdkCallback)
        return false;
    const QByteArray m = msg.toUtf8();
    postCallback(&MeetingEngine::m_sdkCallback,
                 [event, code, m](ISDKCallback* cb) { (cb->*event)(code, m.constData()); });
    return true;
}

bool MeetingEngine::raiseSdkError(int code, const QString& msg)
{
    return raiseSdkEvent(&ISDKCallback::OnSDKError, code, msg);
}

// Only raises the callback. Unlike ResetSDKState() it leaves the sign-in, the meeting and the
// windows as they are.
bool MeetingEngine::raiseResetSdkState(int code, const QString& msg)
{
    return raiseSdkEvent(&ISDKCallback::OnResetSDKState, code, msg);
}

// Tells the client that its token has expired, passing the token along. The engine itself stays
// initialised and keeps the token.
bool MeetingEngine::expireToken()
{
    if (!m_initialized || !m_sdkCallback)
        return false;
    const QByteArray token = m_sdkToken.toUtf8();
    postCallback(&MeetingEngine::m_sdkCallback,
                 [token](ISDKCallback* cb) { cb->OnSDKTokenExpired(token.constData()); });
    return true;
}

QWidget* MeetingEngine::meetingWindow() const
{
    return m_window;
}

QWidget* MeetingEngine::screenCastView() const
{
    return m_castView;
}

// ---- meetings with rooms

namespace {

// "RRGGBB:440" → a solid picture of that colour and a sine tone (headless participants).
MediaTestSources testSourcesFrom(const QString& setting)
{
    MediaTestSources test;
    const QStringList parts = setting.split(':');
    bool ok = false;
    // The colour must be six characters that read as hexadecimal, so "FFF" or an unset variable
    // leaves the test sources off.
    const uint colour = parts.value(0).toUInt(&ok, 16);
    if (!ok || parts.value(0).size() != 6)
        return test;
    test.enabled = true;
    test.colour = colour;
    const double tone = parts.value(1).toDouble(&ok);
    // A missing tone or one outside 50 to 8000 Hz keeps the default tone while the picture stays
    // on: "00FF00:20" still gives green.
    if (ok && tone >= 50 && tone <= 8000)
        test.toneHz = tone;
    return test;
}

// "640x360@30"
void videoFormatFrom(const QString& setting, MediaJoin* join)
{
    const QStringList sizeAndRate = setting.split('@');
    const QStringList size = sizeAndRate.value(0).split('x');
    const int w = size.value(0).toInt(), h = size.value(1).toInt();
    // Size and rate are judged separately, so a bad one leaves the other in force: "@30" changes
    // only the rate. Clearing the lowest bit makes both sides even, so 641x361 becomes 640x360.
    if (w >= 16 && h >= 16 && w <= 3840 && h <= 2160)
        join->videoSize = QSize(w & ~1, h & ~1);
    const int fps = sizeAndRate.value(1).toInt();
    if (fps >= 1 && fps <= 60)
        join->fps = fps;
}

// Used for reading and for writing, which is how a choice made in the dialog is found again at the
// next join. Without a data path the file lies in the temporary folder.
QString deviceSettingsPath(const QString& dataPath)
{
    return QDir(dataPath.isEmpty() ? QDir::tempPath() : dataPath).filePath("devices.ini");
}

QList<MeetingParticipant> windowParticipants(const QList<MeetingRoom::Participant>& list,
                                             const QString& selfId)
{
    QList<MeetingParticipant> out;
    for (const MeetingRoom::Participant& p : list) {
        MeetingParticipant m;
        m.id = p.id;
        m.name = p.name;
        m.micOn = p.mic;
        m.cameraOn = p.camera;
        m.host = p.host;
        m.sharing = p.sharing;
        // With an empty selfId, as used for the waiting list, no entry that has an id is marked as
        // the user's own.
        m.self = p.id == selfId;
        out.append(m);
    }
    return out;
}

} // namespace

// Reads the device file anew at each call, so a choice saved in the settings dialog applies to the
// next room that is entered.
MediaJoin MeetingEngine::mediaTemplate() const
{
    MediaJoin join;
    join.headless = EngineSettings::get().headless;
    // An unset variable reads as empty text, which leaves the test sources off and the video
    // format at its defaults.
    join.test = testSourcesFrom(qEnvironmentVariable("ZQ_SDK_MEDIA_TEST"));
    videoFormatFrom(qEnvironmentVariable("ZQ_SDK_MEDIA_VIDEO"), &join);
    QSettings devices(deviceSettingsPath(m_dataPath), QSettings::IniFormat);
    join.cameraId = devices.value("devices/camera").toString();
    join.microphoneId = devices.value("devices/microphone").toString();
    join.speakerId = devices.value("devices/speaker").toString();
    return join;
}

void MeetingEngine::enterRoom(const MeetingEngineControl::JoinRecord& record, Reply reply)
{
    // Leaves a room still held from an earlier attempt, so that its late signals cannot reach the
    // new join.
    dropRoom();
    MeetingRoom::Credentials credentials{providerBase(), EngineSettings::get().initRecord.value(0),
                                         m_sdkToken, m_idToken};
    // m_network exists by now, because this method runs only from the answer to a provider
    // request.
    m_room = new MeetingRoom(m_network, credentials, record.meetingCode, record.nickname, record.micOn,
                             record.cameraOn, m_context);
    m_room->setMediaTemplate(mediaTemplate());
    MeetingRoom* room = m_room;
    // Shared by the handler's copies and made anew for each join, this flag lets the reply run
    // once at most, however often the room answers.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(room, &MeetingRoom::joinAnswered, room,
                     [this, reply, answered](int code, const QString& msg) {
                         if (*answered)
                             return;
                         *answered = true;
                         // The flag is already set here, so even a cancel caused by closing the
                         // prompt could not answer the join a second time.
                         if (m_passwordPrompt)
                             m_passwordPrompt->close();
                         reply(code, msg);
                     });
    QObject::connect(room, &MeetingRoom::passwordNeeded, room,
                     [this](bool wrong, const QString& msg) { askPassword(wrong, msg); });
    // The signals are connected before join(), so that an answer given straight away is not lost.
    connectRoom();
    room->join(record.password);
}

// Handles both the first request and a wrong password. Each attempt calls join() on the same room,
// so the client's join stays open until one attempt succeeds, another error comes back or the user
// cancels.
void MeetingEngine::askPassword(bool wrong, const QString& msg)
{
    if (!m_room)
        return;
    // Without windows nobody can type it: the join ends with the platform's reason.
    if (EngineSettings::get().headless || !EngineSettings::get().joinRecord.showMeetingWindow) {
        // Tells the two cases apart for the client: 3003 after a wrong password, 3002 when one was
        // needed and none given.
        m_room->cancelJoin(wrong ? 3003 : 3002, msg);
        return;
    }
    // Reused for further attempts in the same join while it exists, so a wrong password shows its
    // message in the prompt already open.
    if (!m_passwordPrompt) {
        m_passwordPrompt = new PasswordPrompt(EngineSettings::get().joinRecord.meetingCode);
        exemptFromApplicationModality(m_passwordPrompt);
        QObject::connect(m_passwordPrompt, &PasswordPrompt::accepted, m_passwordPrompt,
                         [this](const QString& password) {
                             // Looks the room up when the user confirms instead of capturing it,
                             // since the room may have been dropped while the prompt was open.
                             if (m_room)
                                 m_room->join(password);
                         });
        QObject::connect(m_passwordPrompt, &PasswordPrompt::cancelled, m_passwordPrompt, [this] {
            if (m_room)
                m_room->cancelJoin(3002, QStringLiteral("已取消加入会议"));
        });
    }
    if (wrong)
        m_passwordPrompt->showWrongPassword(msg);
    m_passwordPrompt->show();
    m_passwordPrompt->raise();
    m_passwordPrompt->activateWindow();
}

// The room is the context of its own connections, so the disconnect() in dropRoom() silences all
// of them at once. The handlers test m_window because a headless run has a room without one.
void MeetingEngine::connectRoom()
{
    MeetingRoom* room = m_room;
    QObject::connect(room, &MeetingRoom::admittedFromWaitingRoom, room, [this] { admitFromWaitingRoom(); });
    QObject::connect(room, &MeetingRoom::participantsChanged, room, [this] {
        showParticipants();
        changed();
    });
    QObject::connect(room, &MeetingRoom::marksChanged, room, [this] {
        if (m_window && m_room) {
            // The room's marks decide what the buttons show: a click asks the room, and the window
            // follows when the room reports the change.
            m_window->setMicOn(m_room->micOn());
            m_window->setCameraOn(m_room->cameraOn());
            m_window->setSharing(m_room->sharing());
        }
        changed();
    });
    QObject::connect(room, &MeetingRoom::ended, room, [this] {
        // The host who ended it left by choice; everyone else is told that it ended.
        if (m_room && m_room->endedByUs())
            roomEnded(SDK_LEAVE_BY_USER, 0, QString());
        else
            roomEnded(SDK_LEAVE_MEETING_ENDED, 0, QStringLiteral("会议已结束"));
    });
    // Taken out by the platform: the window stays with the reason, as after a failure, so
    // that the user sees why the meeting is gone.
    QObject::connect(room, &MeetingRoom::removed, room,
                     [this](const QString& msg) { roomLeftWithReason(msg, false); });
    // Like a removal for the user, but also recorded as a media failure, which changed() goes on
    // publishing after the room is gone.
    QObject::connect(room, &MeetingRoom::failed, room,
                     [this](const QString& reason) { roomLeftWithReason(reason, true); });
    QObject::connect(room, &MeetingRoom::mediaNotice, room, [this](const QString& text) {
        if (m_window)
            m_window->showNotice(text);
        EngineSettings::get().mediaNotices.append(text);
        changed();
    });
    QObject::connect(room, &MeetingRoom::mediaStarted, room, [this] {
        // The session exists only once media has started, so its signals are connected here. It is
        // sender and context alike, which makes capturing the plain pointer sound: no handler
        // outlives it.
        MediaSession* media = m_room ? m_room->media() : nullptr;
        if (!media)
            return;
        QObject::connect(media, &MediaSession::frameReady, media,
                         [this, media](const QString& id, bool screen) {
                             // The signal carries only the id and the kind of picture; the frame
                             // itself is fetched here, when there is a window to draw it.
                             if (m_window)
                                 m_window->setRemoteFrame(id, screen, media->remoteFrame(id, screen));
                         });
        QObject::connect(media, &MediaSession::localFrameReady, media, [this, media] {
            if (m_window)
                m_window->setLocalFrame(media->localFrame());
        });
        QObject::connect(media, &MediaSession::feedAdded, media, [this](const QString& id, bool screen) {
            if (screen && m_window)
                m_window->setScreenShare(id);
            changed();
        });
        QObject::connect(media, &MediaSession::feedRemoved, media, [this](const QString&, bool screen) {
            // Only the end of a screen feed clears the shared view; losing a camera feed leaves it
            // as it is.
            if (screen && m_window)
                m_window->setScreenShare(QString());
            changed();
        });
    });
}

// Sends the window's buttons to the room if there is one. A meeting without a platform has no
// room, so the microphone and camera buttons then simply change their own marks.
void MeetingEngine::connectWindow()
{
    MeetingWindow* window = m_window;
    QObject::connect(window, &MeetingWindow::micToggled, window, [this](bool on) {
        if (m_room)
            m_room->setMicOn(on);
        else if (m_window)
            m_window->setMicOn(on);
    });
    QObject::connect(window, &MeetingWindow::cameraToggled, window, [this](bool on) {
        if (m_room)
            m_room->setCameraOn(on);
        else if (m_window)
            m_window->setCameraOn(on);
    });
    QObject::connect(window, &MeetingWindow::screenShareToggled, window, [this](bool on) {
        // Sharing can be refused, and the button has already moved by then, so it is set back. The
        // notice appears only when the user tried to start, not when stopping.
        if (!m_room || !m_room->setSharing(on)) {
            if (m_window) {
                m_window->setSharing(false);
                if (on)
                    m_window->showNotice(QStringLiteral("无法共享屏幕"));
            }
        }
    });
    QObject::connect(window, &MeetingWindow::endForAllRequested, window, [this] {
        if (m_room)
            m_room->endForAll();
    });
    QObject::connect(window, &MeetingWindow::admitRequested, window, [this](const QString& id) {
        if (m_room)
            m_room->admit(id);
    });
    QObject::connect(window, &MeetingWindow::settingsRequested, window, [this] { showDeviceSettings(); });
    // Holds the window itself rather than m_window, because roomLeftWithReason() has let go of it
    // before the user closes it.
    QObject::connect(window, &MeetingWindow::closedAfterFailure, window, [window] { window->dismiss(); });
    // The window is made after the room has been joined, so what the room reported earlier is
    // filled in here.
    if (m_room) {
        window->setHost(m_room->isHost());
        showParticipants();
    }
}

void MeetingEngine::showParticipants()
{
    if (!m_window || !m_room)
        return;
    m_window->setHost(m_room->isHost());
    m_window->setParticipants(windowParticipants(m_room->participants(), m_room->participantId()));
    // Nobody on the waiting list is this user, so no own id is passed.
    m_window->setWaitingList(windowParticipants(m_room->waitingList(), QString()));
    QString sharer;
    for (const MeetingRoom::Participant& p : m_room->participants()) {
        // The user's own share is skipped, as it is not shown back to them. If several others
        // share, the last in the list is shown.
        if (p.sharing && p.id != m_room->participantId())
            sharer = p.id;
    }
    // Only sets a sharer and never clears one; clearing is left to the removal of the screen feed.
    if (!sharer.isEmpty())
        m_window->setScreenShare(sharer);
}

void MeetingEngine::roomEnded(int type, int code, const QString& msg)
{
    // A meeting already ended in another way, for example through leaveMeeting(), has been
    // reported there.
    if (m_meetingState == Meeting::None)
        return;
    // Remembered now because endMeeting() resets the state that tells waiting from being in the
    // meeting.
    const bool waiting = m_meetingState == Meeting::WaitingRoom;
    const QByteArray c = m_meeting.meetingCode.toUtf8();
    const QByteArray m = msg.toUtf8();
    endMeeting();
    changed();
    // The client is still waiting for its join result, so it gets OnJoinMeeting with 3001 instead
    // of a leave from a meeting it never entered.
    if (waiting && type == SDK_LEAVE_MEETING_ENDED) {
        // Nobody was admitted yet: the join itself is what failed.
        postCallback(&MeetingEngine::m_preMeetingCallback, [c, m](IPreMeetingCallback* cb) {
            cb->OnJoinMeeting(3001, m.constData(), c.constData());
        });
        return;
    }
    postCallback(&MeetingEngine::m_inMeetingCallback, [type, code, c, m](IInMeetingCallback* cb) {
        cb->OnLeaveMeeting(type, code, m.constData(), c.constData());
    });
}

void MeetingEngine::roomLeftWithReason(const QString& reason, bool failure)
{
    if (m_meetingState == Meeting::None)
        return;
    const QByteArray c = m_meeting.meetingCode.toUtf8();
    const QByteArray m = reason.toUtf8();
    if (failure) {
        EngineSettings::get().mediaNotices.append(reason);
        m_lastMediaFailure = reason;
    }
    // The window stays with the reason until the user closes it; the meeting is over.
    QPointer<MeetingWindow> window = m_window;
    // Let go of before the room is dropped: the window lives on with its message, while the next
    // join makes a new one and closeWindows() no longer dismisses this one.
    m_window = nullptr;
    m_meetingState = Meeting::None;
    dropRoom();
    if (window)
        window->showFailure(reason);
    changed();
    // Reported as a removal with its reason (code 0: the leave itself went through), so the
    // client goes back to where it came from and tells the user why.
    postCallback(&MeetingEngine::m_inMeetingCallback, [c, m](IInMeetingCallback* cb) {
        cb->OnLeaveMeeting(SDK_LEAVE_REMOVED, 0, m.constData(), c.constData());
    });
}

void MeetingEngine::dropRoom()
{
    if (m_passwordPrompt)
        m_passwordPrompt->close();
    if (!m_room)
        return;
    MeetingRoom* room = m_room;
    // Cleared before anything is called on the room, so that code reached from leave() finds none.
    // A second dropRoom() then stops at the test above.
    m_room = nullptr;
    // From here on the room's signals no longer reach the engine, so leaving cannot be reported as
    // an ended or failed meeting.
    room->disconnect();
    room->leave();
    // Its leave request still needs the room as context for a moment.
    QTimer::singleShot(3000, room, [room] { room->deleteLater(); });
}

void MeetingEngine::showDeviceSettings()
{
    if (EngineSettings::get().headless)
        return;
    // While a dialog is open, a further request only brings it to the front and starts no second
    // search for devices.
    if (!m_deviceSettings) {
        // Only the remembered device ids are used from this; they tell the dialog what to
        // preselect.
        const MediaJoin remembered = mediaTemplate();
        auto* dialog =
            new DeviceSettingsDialog(remembered.cameraId, remembered.microphoneId, remembered.speakerId);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        exemptFromApplicationModality(dialog);
        // Captured by value, so the choice is saved to the data path that applied when the dialog
        // was opened.
        const QString path = deviceSettingsPath(m_dataPath);
        QObject::connect(dialog, &DeviceSettingsDialog::chosen, dialog,
                         [path](const QString& camera, const QString& microphone, const QString& speaker) {
                             QSettings devices(path, QSettings::IniFormat);
                             devices.setValue("devices/camera", camera);
                             devices.setValue("devices/microphone", microphone);
                             devices.setValue("devices/speaker", speaker);
                         });
        m_deviceSettings = dialog;
        // The dialog opens at once, saying that it is looking; the list follows.
        MediaLoader::probeDevices(dialog, [dialog](const QList<MediaDevice>& devices) {
            // Converts the media library's entries into the dialog's own type, with the kind as a
            // plain number. The dialog pointer still holds here, because as the receiver it has to
            // exist for the answer to be delivered.
            QList<EngineDevice> list;
            for (const MediaDevice& d : devices)
                list.append(EngineDevice{int(d.kind), d.id, d.name});
            dialog->setDevices(list);
        });
    }
    m_deviceSettings->show();
    m_deviceSettings->raise();
    m_deviceSettings->activateWindow();
}
