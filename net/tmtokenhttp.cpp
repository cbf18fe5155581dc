/*
 * Requests a meeting token for a user or a guest and spreads the answer over the shared
 * baseValues. Both send methods build an ordered member list and post it as JSON to the same path,
 * differing in accountType and in how they authenticate. Either answer ends in onSuccess(), which
 * fills the fields first and signals last, so a directly connected slot already reads the new
 * values.
 */
#include "tmtokenhttp.h"

#include <QDebug>

#include "basevalues.h"

TmTokenHttp::TmTokenHttp(QObject* parent) : HttpHelper(parent, LogLines::named("TmToken")) {}

namespace {
// Leaves an empty value out of the body altogether instead of sending it as "". The vector keeps
// the order of the calls, which a QJsonObject would lose by sorting its keys.
void appendIfSet(QVector<QPair<QString, QString>>& members, const char* key, const QString& value)
{
    if (!value.isEmpty())
        members.append({QString::fromLatin1(key), value});
}
} // namespace

void TmTokenHttp::sendUserToken(const QString& tenantInfo, const QString& telephone,
                                const QString& mobileCountryCode, const QString& verifyCode)
{
    QVector<QPair<QString, QString>> members{{QStringLiteral("accountType"), QStringLiteral("1")}};
    appendIfSet(members, "telephone", telephone);
    appendIfSet(members, "mobileCountryCode", mobileCountryCode);
    appendIfSet(members, "verifyCode", verifyCode);
    postJson(baseValues->serviceUrl + QStringLiteral("tencent-meeting/user/token?tenant_info=") +
                 queryValue(tenantInfo),
             baseValues->gatewayAccessToken, orderedJsonObject(members));
}

void TmTokenHttp::sendGuestToken(const QString& serialNo, const QString& meetingCode, const QString& nickName,
                                 const QString& telephone, const QString& mobileCountryCode,
                                 const QString& verifyCode)
{
    // These four members are sent even when empty; only the phone data below is optional.
    QVector<QPair<QString, QString>> members{
        {QStringLiteral("accountType"), QStringLiteral("2")},
        {QStringLiteral("serialNo"), serialNo},
        {QStringLiteral("meetingCode"), meetingCode},
        {QStringLiteral("nickName"), nickName},
    };
    appendIfSet(members, "telephone", telephone);
    appendIfSet(members, "mobileCountryCode", mobileCountryCode);
    appendIfSet(members, "verifyCode", verifyCode);
    postJson(baseValues->serviceUrl + QStringLiteral("tencent-meeting/user/token?access_token=") +
                 queryValue(baseValues->serviceAccessToken),
             orderedJsonObject(members));
}

// Every screen waiting on the meeting token must hear an answer it cannot use, or it would
// stay idle without a word.
void TmTokenHttp::onNotJson()
{
    qDebug() << "TmToken error: the answer is not a JSON object";
    emit sendTmTokenResultSignal(unreadableAnswer());
}

void TmTokenHttp::onSuccess(const QJsonValue& answer, const QJsonObject&)
{
    // Tested before the first assignment, so an unusable answer leaves baseValues as it was.
    if (!answer.isObject()) {
        onNotJson();
        return;
    }
    const QJsonObject result = answer.toObject();
    // A missing key or a value that is no string gives an empty text, which then overwrites the
    // stored field.
    auto text = [&result](const char* key) { return result.value(QLatin1String(key)).toString(); };

    baseValues->sdkId = text("sdkId");
    baseValues->sdkToken = text("sdkToken");
    baseValues->ssoUrl = text("ssoUrl");
    baseValues->idToken = text("idToken");
    baseValues->meetingName = text("meetingName");
    // A JSON number 2 is stored as "2"; a missing member or the string "2" falls back to "0".
    baseValues->loginStatus = QString::number(result.value(QStringLiteral("loginStatus")).toInt(0));

    // "澄屿" is the service's placeholder when it knows no name: the platform's name is better.
    const QString personName = text("personName");
    // Only the exact placeholder is replaced; an empty name is stored as empty.
    baseValues->tmPersonName = personName == QStringLiteral("澄屿") ? baseValues->personName : personName;

    // Phone and country code are tested separately, and a value already held wins over the
    // answer's.
    if (baseValues->phone.isEmpty())
        baseValues->phone = text("telephone");
    if (baseValues->mobileCountryCode.isEmpty())
        baseValues->mobileCountryCode = text("mobileCountryCode");

    baseValues->summaryMeetingId = text("meetingId");
    baseValues->summaryJoinUrl = text("joinUrl");
    baseValues->tmUserId = text("userId");
    emit sendTmTokenResultSignal(QString());
}
