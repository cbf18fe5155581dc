/*
 * Turns the program's requests into SDK calls and the SDK's callbacks into Qt signals, with
 * m_status recording how far the session has got. Callbacks first copy their C strings and then
 * pass through onGuiThread(), so their status changes and signals happen on the application's
 * thread. initialize() has to come first, because it registers this object with the SDK's
 * services. From there OnInitialize(), OnLogin(), joinMeeting() and OnJoinMeeting() move the
 * status forward, and leaving or a failed join returns it to signed in.
 */
#include "wemeetmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QThread>

#include <atomic>

#include "basevalues.h"
#include "logmask.h"
#include "sdklibrary.h"

namespace {

std::atomic<WeMeetManager*> g_instance{nullptr};
QMutex g_instanceMutex;

QString fromSdk(const char* text)
{
    // A null pointer becomes an empty string. The result is a copy, so it stays valid after the
    // callback has returned and its buffer is gone.
    return QString::fromUtf8(text ? text : "");
}

// The SDK token may appear in the log only as its length.
QString lengthMask(const QString& secret)
{
    return QStringLiteral("<%1 characters>").arg(secret.size());
}

// Why the meeting ended for the user, when it was not the user's own doing.
QString leaveReason(int type, const QString& msg)
{
    // An empty result tells the receiver that there is nothing to explain. Types other than these
    // two show the SDK's own message, or a fixed text for removal when the message is empty.
    if (type == SDK_LEAVE_BY_USER)
        return QString();
    if (type == SDK_LEAVE_MEETING_ENDED)
        return QStringLiteral("会议已结束");
    return msg.isEmpty() ? QStringLiteral("您已被移出会议") : msg;
}

} // namespace

WeMeetManager::WeMeetManager() : QObject(nullptr) {}

WeMeetManager* WeMeetManager::instance()
{
    // Once the object exists this load is enough and the mutex is not touched. The second load,
    // under the lock, catches an object that another thread created in the meantime.
    WeMeetManager* manager = g_instance.load();
    if (!manager) {
        QMutexLocker lock(&g_instanceMutex);
        manager = g_instance.load();
        if (!manager) {
            auto* created = new WeMeetManager;
            WeMeetManager* expected = nullptr;
            // When the exchange fails, compare_exchange_strong() stores the pointer it found in
            // expected, so the existing object is returned.
            manager = g_instance.compare_exchange_strong(expected, created) ? created : expected;
        }
    }
    return manager;
}

QString WeMeetManager::sdkVersion()
{
    char buffer[16] = {};
    if (!SdkLibrary::version(buffer, -1))
        return QString();
    buffer[sizeof(buffer) - 1] = '\0';
    return QString::fromUtf8(buffer);
}

int WeMeetManager::status() const
{
    return m_status;
}

void WeMeetManager::setStatus(int status)
{
    m_status = status;
}

void WeMeetManager::initialize(QString sdkId, QString sdkToken, QString dataPath, QString appName)
{
    IMeetingSDK* sdk = SdkLibrary::instance();
    if (!sdk) {
        // Answered later, as the SDK itself would, so that no screen waits for ever.
        QMetaObject::invokeMethod(
            this, [this, why = SdkLibrary::error()] { emit OnSDKInitializeFailedSignal(why); },
            Qt::QueuedConnection);
        return;
    }
    // The callbacks are registered before Initialize() is called, so an early answer already finds
    // its receiver.
    sdk->GetAuthenticationService()->SetCallback(this);
    sdk->GetPreMeetingService()->SetCallback(this);
    sdk->GetInMeetingService()->SetCallback(this);

    // SDKInitParam holds bare pointers into these byte arrays. They are named locals so that they
    // live until Initialize() has returned; a temporary would leave a dangling pointer at once.
    const QByteArray id = sdkId.toUtf8();
    const QByteArray token = sdkToken.toUtf8();
    const QByteArray data = (dataPath + QStringLiteral("/data/")).toUtf8();
    const QByteArray app = appName.toUtf8();
    // Beside the program, not the working folder: launchers and links start us from the home folder.
    const QByteArray icon =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("icon/logo.ico")).toUtf8();
    SDKInitParam param;
    param.sdk_id = id.constData();
    param.sdk_token = token.constData();
    param.reserved1 = "";
    param.reserved2 = "";
    param.data_path = data.constData();
    param.app_name = app.constData();
    param.icon_path = icon.constData();
    // The outcome arrives in OnInitialize(), as this object is passed as the callback.
    sdk->Initialize(param, this);
}

bool WeMeetManager::isInitialized()
{
    // Never loads the library only to answer no.
    IMeetingSDK* sdk = SdkLibrary::instanceIfLoaded();
    // Both the SDK and our own status must agree. The comparison relies on the signed-in, joining
    // and in-meeting values being numbered above WeMeetInitialized.
    return sdk && sdk->IsInitialized() && m_status >= WeMeetInitialized;
}

void WeMeetManager::login()
{
    IMeetingSDK* sdk = SdkLibrary::instance();
    if (!sdk)
        return;
    // The two parts are joined without a separator, so ssoUrl has to end exactly where the token
    // begins. Without baseValues an empty address is passed on.
    const QString address = baseValues ? baseValues->ssoUrl + baseValues->idToken : QString();
    const QByteArray url = address.toUtf8();
    sdk->GetAuthenticationService()->Login(url.constData());
}

void WeMeetManager::logout()
{
    IMeetingSDK* sdk = SdkLibrary::instance();
    if (sdk)
        sdk->GetAuthenticationService()->Logout();
}

void WeMeetManager::joinMeeting(QString meetingCode, QString nickname, bool micOn, bool cameraOn,
                                QString joinUrl)
{
    IMeetingSDK* sdk = SdkLibrary::instance();
    if (!sdk)
        return;
    // As in initialize(), the parameters point into these arrays, which must outlive the
    // JoinMeeting() call.
    const QByteArray code = meetingCode.toUtf8();
    const QByteArray name = nickname.toUtf8();
    const QByteArray url = joinUrl.toUtf8();
    SDKJoinParam param;
    param.meeting_code = code.constData();
    param.nickname = name.constData();
    param.password = "";
    param.join_url = joinUrl.isEmpty() ? "" : url.constData();
    param.mic_on = micOn;
    param.camera_on = cameraOn;
    param.full_screen = false;
    param.show_meeting_window = true;

    // The code is kept only while the join is under way: OnJoinMeeting() clears it whatever the
    // result, and OnLeaveMeeting() does so when the user leaves while still joining.
    if (baseValues)
        baseValues->currentMeetingCode = meetingCode;
    // Set before the call, so that a callback arriving during it already finds the joining state.
    // OnLeaveMeeting() needs that state to tell the waiting room from the meeting.
    m_status = WeMeetJoining;
    sdk->GetPreMeetingService()->JoinMeeting(param);
}

void WeMeetManager::leaveMeeting()
{
    IMeetingSDK* sdk = SdkLibrary::instance();
    if (sdk)
        sdk->GetInMeetingService()->LeaveMeeting();
}

void WeMeetManager::showScreenCastView()
{
    IMeetingSDK* sdk = SdkLibrary::instance();
    if (sdk)
        sdk->GetPreMeetingService()->ShowScreenCastView();
}

void WeMeetManager::uninitialize()
{
    qDebug() << "Uninitialize";
    // Shutting down does not load a library that was never used. The SDK is uninitialised before
    // release() gives up the instance, since the call still needs it.
    IMeetingSDK* sdk = SdkLibrary::instanceIfLoaded();
    if (sdk && sdk->IsInitialized())
        sdk->Uninitialize();
    SdkLibrary::release();
}

void WeMeetManager::onGuiThread(std::function<void()> f)
{
    QCoreApplication* app = QCoreApplication::instance();
    // The application's thread counts as the GUI thread; without an application object this
    // object's own thread takes its place.
    QThread* gui = app ? app->thread() : thread();
    // Already on that thread, f runs at once and has finished when the callback returns. From
    // another thread it is only queued and runs later in the event loop, so f must own everything
    // it uses.
    if (QThread::currentThread() == gui) {
        f();
        return;
    }
    // The receiver decides which thread runs f. The application object is preferred because this
    // object belongs to whichever thread first called instance().
    QMetaObject::invokeMethod(app ? static_cast<QObject*>(app) : this, std::move(f), Qt::QueuedConnection);
}

// ---- ISDKCallback

void WeMeetManager::OnInitialize(int code, const char* msg)
{
    onGuiThread([this, code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...Initialize...code= " << code << " msg= " << m;
        if (code == 0) {
            IMeetingSDK* sdk = SdkLibrary::instance();
            if (sdk) {
                // Invitations and meeting information come to us instead of staying in
                // the SDK's own windows.
                sdk->GetInMeetingService()->EnableInviteCallback(1, 0);
                sdk->GetInMeetingService()->EnableMeetingInfoCallback(0, 1);
            }
            // The status changes before the signal goes out, so a slot that checks isInitialized()
            // already sees the new state.
            m_status = WeMeetInitialized;
            emit OnSDKInitializeFinishSignal();
        } else {
            m_status = WeMeetUninitialized;
            // Whoever waits for the SDK must hear of it now, not when its patience ends.
            emit OnSDKInitializeFailedSignal(QStringLiteral("%1 %2").arg(code).arg(m));
        }
    });
}

void WeMeetManager::OnSDKTokenExpired(const char* sdk_token)
{
    // An expired token is only logged here; neither the status nor a signal changes.
    onGuiThread([t = fromSdk(sdk_token)] {
        qDebug().noquote() << "WeMeetManager...SDKTokenExpired...sdk_token = " << lengthMask(t);
    });
}

void WeMeetManager::OnSDKError(int code, const char* msg)
{
    onGuiThread([this, code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...SDKError...code = " << code << " msg = " << m;
        // Code 0 is not an error and goes no further than the log.
        if (code != 0)
            emit OnSDKErrorSignal(m);
    });
}

void WeMeetManager::OnShowLogsResult(int code, const char* msg)
{
    onGuiThread([code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...ShowLogsResult...code = " << code << " msg = " << m;
    });
}

void WeMeetManager::OnResetSDKState(int code, const char* msg)
{
    onGuiThread([this, code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...ResetSDKState...code = " << code << " msg = " << m;
        if (code != 0)
            emit OnSDKErrorSignal(m);
    });
}

// ---- IAuthenticationCallback

void WeMeetManager::OnLogin(int code, const char* msg)
{
    onGuiThread([this, code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...Login...code= " << code << " msg=" << m;
        // Success and failure share one signal, and an empty text means success. A failed login
        // leaves the status as it was.
        if (code == 0) {
            m_status = WeMeetSignedIn;
            emit OnLoginFinishSignal(QString());
        } else {
            // An empty text would read as success.
            emit OnLoginFinishSignal(m.isEmpty() ? QString::number(code) : m);
        }
    });
}

void WeMeetManager::OnLogout(int type, int code, const char* msg)
{
    onGuiThread([this, type, code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...Logout...type = " << type << " code =" << code
                           << " msg = " << m;
        // A logout that failed changes nothing, so the user still counts as signed in.
        if (code != 0)
            return;
        // Both types return to the initialized state, from which login() can be called again; only
        // the signal differs. Other types are just logged.
        if (type == 1) {
            m_status = WeMeetInitialized;
            emit OnLogoutFinishSignal();
        } else if (type == 2) {
            m_status = WeMeetInitialized;
            emit OnForcedLogoutFinishSignal();
        }
    });
}

void WeMeetManager::OnJumpUrlWithLoginStatus(int code, const char* msg)
{
    onGuiThread([code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...JumpUrlWithLoginStatus...code = " << code << " msg = " << m;
    });
}

// ---- IPreMeetingCallback

void WeMeetManager::OnJoinMeeting(int code, const char* msg, const char* meeting_code)
{
    onGuiThread([this, code, m = fromSdk(msg), c = fromSdk(meeting_code)] {
        qDebug().noquote() << "WeMeetManager...JoinMeeting...code = " << code << " msg = " << m
                           << " meeting_code = " << c;
        if (baseValues)
            baseValues->currentMeetingCode.clear();
        if (code == 0) {
            m_status = WeMeetInMeeting;
            emit OnJoinMeetingFinishSignal(QString());
        } else {
            // A failed join goes back to signed in, not further, so another meeting can be tried
            // without a new login. With code 7 and no message the signal carries "7".
            m_status = WeMeetSignedIn;
            // A refusal without words must still read as one; the code is what the log needs.
            emit OnJoinMeetingFinishSignal(m.isEmpty() ? QString::number(code) : m);
        }
    });
}

void WeMeetManager::OnShowScreenCastViewResult(int code, const char* msg)
{
    onGuiThread([code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...ShowScreenCastViewResult...code = " << code << " msg = " << m;
    });
}

void WeMeetManager::OnActionResult(int action, int code, const char* msg)
{
    onGuiThread([action, code, m = fromSdk(msg)] {
        qDebug().noquote() << "WeMeetManager...ActionResult...ActionResult =" << action << " code = " << code
                           << " msg = " << m;
    });
}

// ---- IInMeetingCallback

void WeMeetManager::OnLeaveMeeting(int type, int code, const char* msg, const char* meeting_code)
{
    onGuiThread([this, type, code, m = fromSdk(msg), c = fromSdk(meeting_code)] {
        qDebug().noquote() << "WeMeetManager...LeaveMeeting...type = " << type << " code = " << code
                           << " msg = " << m << " meeting_code = " << c;
        if (code != 0)
            return;
        // The status decides what was left: the meeting itself or the waiting room before it. In
        // other states nothing is emitted, so a repeated callback has no effect once the first one
        // has set the status to signed in.
        if (m_status == WeMeetInMeeting) {
            m_status = WeMeetSignedIn;
            emit OnLeaveMeetingFinishSignal(leaveReason(type, m));
        } else if (m_status == WeMeetJoining) {
            if (baseValues)
                baseValues->currentMeetingCode.clear();
            m_status = WeMeetSignedIn;
            emit OnLeaveWaitingRoomFinishSignal(QString());
        }
    });
}

void WeMeetManager::OnInviteMeeting(const char* invite_info)
{
    onGuiThread([this, info = fromSdk(invite_info)] {
        // The log gets the masked text, while the signal carries the invitation unchanged.
        qDebug().noquote() << "WeMeetManager...InviteMeeting...invite_info = " << maskedJsonText(info);
        emit OnShareToMeetingFinishSignal(info);
    });
}

void WeMeetManager::OnShowMeetingInfo(const char* meeting_info)
{
    // Meeting information is only logged, in masked form.
    onGuiThread([info = fromSdk(meeting_info)] {
        qDebug().noquote() << "WeMeetManager...ShowMeetingInfo...meeting_info = " << maskedJsonText(info);
    });
}
