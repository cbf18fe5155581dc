#pragma once

#include "serviceanswer.h"
#include "sqlitedb.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class PlatformStore;
class AccountService;
struct PlatformContext;
struct PlatformUser;

// The meeting service: the user's meetings, their details, invitations and summaries.
class MeetingService {
public:
    MeetingService(PlatformStore& store, AccountService& accounts, const PlatformContext& context);

    ServiceAnswer list(const PlatformUser& user);
    ServiceAnswer detail(const PlatformUser& user, const QString& meetingCode);
    // Creates a meeting, or changes the one whose id the body carries.
    ServiceAnswer createOrModify(const PlatformUser& user, const QJsonObject& body);
    ServiceAnswer remove(const PlatformUser& user, const QString& idsOrCodes);
    ServiceAnswer invitation(const PlatformUser& user, const QString& meetingCode);
    ServiceAnswer summary(const QString& meetingCode);
    ServiceAnswer capacity(const PlatformUser& user);

    // A meeting row by its number (or id when byId), empty when there is none.
    SqliteDb::Row meeting(const QString& codeOrId, bool byId = false);
    QString joinUrl(const QString& meetingCode) const;
    // The type text of a summary: "活动系统", "快速会议" or "预约会议".
    static QString typeText(const SqliteDb::Row& meeting);
    static bool isActivity(const SqliteDb::Row& meeting);

private:
    QJsonObject listEntry(const SqliteDb::Row& m) const;
    // The same with its host list given: a long list shares one per host.
    QJsonObject listEntry(const SqliteDb::Row& m, const QJsonArray& hosts) const;
    QJsonObject detailEntry(SqliteDb& db, const SqliteDb::Row& m) const;
    bool mayView(SqliteDb& db, const PlatformUser& user, const SqliteDb::Row& m) const;
    // The answer for a meeting row the user may not see (none there, or not theirs to
    // view); nothing when they may.
    std::optional<ServiceAnswer> viewRefusal(SqliteDb& db, const PlatformUser& user,
                                             const SqliteDb::Row& m) const;

    PlatformStore& store;
    AccountService& accounts;
    const PlatformContext& context;
};
