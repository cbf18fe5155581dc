#pragma once

#include <QJsonObject>
#include <QString>

// The invitation text of a meeting: who invites, the subject, the time, the join link, the
// grouped meeting number with its hint, the password lines when there is a password, and
// the dial-in lines. One template serves both sources of an invitation, the meeting
// service's answer and the description the meeting SDK hands over from inside a meeting,
// so the two never drift apart.
class InviteText {
public:
    struct Details {
        QString inviter;
        QString subject;
        QString time;        // the time line's value, already formatted
        QString url;         // join link
        QString meetingCode; // raw number, without spaces
        QString password;
    };

    // The template. The service's form ends with one more line break than the SDK's.
    static QString build(const Details& details, bool extraLineBreak);

    // From the object of the meeting service's invitation answer (the JSON after "info:").
    // Members that are not JSON strings read as empty.
    static QString fromServiceAnswer(const QJsonObject& answer);

    // From the meeting SDK's share description. A signed-in user invites under the host
    // name of the description; a guest under the nickname typed when joining. Begin and end
    // (seconds since 1970) are shown in local time, with the date once when both fall on
    // the same day. Text that is not JSON gives an empty invitation (logged).
    static QString fromShareDescription(const QString& jsonInfo, bool signedIn, const QString& guestNickname);

    // The dial-in lines filled with one meeting number.
    static QString dialInBlock(const QString& meetingCode);
};
