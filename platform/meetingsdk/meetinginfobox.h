#pragma once

#include <QDialog>
#include <QJsonObject>

class QFormLayout;

// The meeting's details as a person reads them: subject, host, the number grouped for
// reading aloud, the time in local time, the link and the password when there is one.
// The invitation variant shows the same as one text to copy and send on. Not modal.
class MeetingInfoBox : public QDialog {
    Q_OBJECT

public:
    enum Kind { Information, Invitation };
    MeetingInfoBox(Kind kind, const QJsonObject& info, QWidget* parent = nullptr);

    // "800100200" → "800 100 200"; longer numbers keep the rest in the last group.
    static QString groupedCode(const QString& code);
    // Seconds since 1970 (UTC) as a local "yyyy-MM-dd HH:mm - HH:mm"; the end gets its own
    // date when the meeting runs past midnight.
    static QString timeRange(qint64 begin, qint64 end);
    // The invitation text, one "label：value" line each.
    static QString invitationText(const QJsonObject& info);

private:
    void addRow(QFormLayout* form, const char* name, const QString& label, const QString& value);
};
