#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

#include "engineauthservice.h"
#include "enginecontrol.h"
#include "engineinmeetingservice.h"
#include "enginepremeetingservice.h"
#include "media/mediasession.h"
#include "meetingsdk.h"

class MeetingRoom;
class MeetingWindow;
class PasswordPrompt;
class QObject;
class QTimer;
class QWidget;
class ScreenCastView;

// The simulated meeting engine behind the SDK interface. Every operation is answered
// later through the event loop of the GUI thread; what the answer is comes from the
// engine's rules unless a test scripted it (EngineSettings).
class MeetingEngine : public IMeetingSDK {
public:
    MeetingEngine();
    ~MeetingEngine() override;

    static MeetingEngine* current();
    static MeetingEngine* acquire();
    static void release();
    // The id token at the end of a sign-in address ("" when there is none).
    static QString idTokenOf(const QString& ssoUrl);

    // IMeetingSDK
    int Initialize(const SDKInitParam& param, ISDKCallback* callback) override;
    bool IsInitialized() override;
    void Uninitialize() override;
    int ShowLogs() override;
    int ResetSDKState() override;
    IAuthenticationService* GetAuthenticationService() override;
    IPreMeetingService* GetPreMeetingService() override;
    IInMeetingService* GetInMeetingService() override;

    // Services
    void setAuthCallback(IAuthenticationCallback* callback);
    void setPreMeetingCallback(IPreMeetingCallback* callback);
    void setInMeetingCallback(IInMeetingCallback* callback);
    int login(const char* ssoUrl);
    int logout();
    int jumpUrlWithLoginStatus(const char* url);
    int joinMeeting(const SDKJoinParam& param);
    int showPreMeetingView(int action);
    int showScreenCastView();
    int leaveMeeting();
    int enableInviteCallback(int enable, int showDefaultUi);
    int enableMeetingInfoCallback(int enable, int showDefaultUi);

    // Events driven by the control interface or the engine's windows.
    bool admitFromWaitingRoom();
    bool leaveFromUi();
    bool invite();
    bool showMeetingInfo();
    bool forceLogout(const QString& msg);
    bool raiseSdkError(int code, const QString& msg);
    bool raiseResetSdkState(int code, const QString& msg);
    bool expireToken();

    QString stateName() const;
    QString inviteInfoJson() const;
    QWidget* meetingWindow() const;
    QWidget* screenCastView() const;

private:
    enum class Meeting { None, WaitingRoom, InMeeting };
    using Reply = std::function<void(int code, const QString& msg)>;

    // Answers op with the scripted result after its delay when one is queued, otherwise
    // as compute says; reply runs on the GUI thread, never inside the operation's call.
    // Without a scripted answer, compute decides the answer (and may take its time).
    int answer(MeetingEngineControl::Operation op, std::function<void(Reply)> compute, Reply reply);
    // compute for answers known at once.
    std::function<void(Reply)> now(int code, const QString& msg);
    void post(int delayMs, std::function<void()> f);
    // Calls into a callback, from a worker thread when the tests ask for it.
    void deliver(std::function<void()> call);
    // Soon calls call(cb) with the callback the member callback holds by then (the host may
    // have replaced or removed it meanwhile), through deliver.
    template <typename Callback, typename Call>
    void postCallback(Callback* MeetingEngine::*callback, Call call);
    // An SDK event with a code and a message, when an SDK callback is set.
    bool raiseSdkEvent(void (ISDKCallback::*event)(int, const char*), int code, const QString& msg);
    bool hasEventLoop() const;
    void beginCall(const char* name);
    void changed();

    // The platform's provider checks (the simulator's): GET address, then done(code, msg,
    // "result") with code 0, kProviderRefused or kProviderUnreachable.
    void providerGet(const QUrl& address, std::function<void(int, const QString&, const QJsonValue&)> done);
    static QUrl providerAddress(const QString& base, const QString& path,
                                const QList<QPair<QString, QString>>& query);
    QString providerBase() const;
    void enterMeeting();
    void endMeeting();
    void closeWindows();
    bool meetingHasWaitingRoom(const QString& code) const;
    QJsonObject meetingInfoObject() const;
    // Meetings with rooms: the platform's admission, then the media.
    void enterRoom(const MeetingEngineControl::JoinRecord& record, Reply reply);
    void askPassword(bool wrong, const QString& msg);
    void connectRoom();
    void connectWindow();
    void showParticipants();
    void roomEnded(int type, int code, const QString& msg);
    // The meeting is over for us with a reason the window keeps showing (a removal by the
    // platform, or a failure, which is also kept as the last media failure).
    void roomLeftWithReason(const QString& reason, bool failure);
    void dropRoom();
    void showDeviceSettings();
    MediaJoin mediaTemplate() const;

    EngineAuthService m_auth;
    EnginePreMeetingService m_preMeeting;
    EngineInMeetingService m_inMeeting;
    QObject* m_context; // owns timers and replies; deleting it cancels pending answers
    QPointer<QNetworkAccessManager> m_network;
    QTimer* m_controlPoll = nullptr;
    QPointer<MeetingWindow> m_window;
    QPointer<ScreenCastView> m_castView;
    QPointer<MeetingRoom> m_room;
    QPointer<PasswordPrompt> m_passwordPrompt;
    QPointer<QWidget> m_deviceSettings;

    ISDKCallback* m_sdkCallback = nullptr;
    IAuthenticationCallback* m_authCallback = nullptr;
    IPreMeetingCallback* m_preMeetingCallback = nullptr;
    IInMeetingCallback* m_inMeetingCallback = nullptr;

    bool m_initialized = false;
    bool m_signedIn = false;
    Meeting m_meetingState = Meeting::None;
    QString m_sdkToken;
    QString m_appName;
    QString m_iconPath;
    QString m_dataPath;
    MeetingEngineControl::JoinRecord m_meeting;
    QString m_derivedProvider; // learnt from a checked sign-in address
    QString m_idToken;         // of the signed-in account, for the platform's rooms
    QString m_lastMediaFailure;
    QMap<QString, QJsonObject> m_providerMeetings;
    qint64 m_joinedAt = 0;
    int m_inviteEnable = 0;
    int m_inviteDefaultUi = 1;
    int m_infoEnable = 0;
    int m_infoDefaultUi = 1;
};
