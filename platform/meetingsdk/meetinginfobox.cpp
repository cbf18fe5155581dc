/*
 * Turns a meeting's JSON details into labelled lines and shows them in a non-modal dialog, either
 * as a form or as one block of invitation text. Both variants draw on the same list built by
 * lines(), so a detail added there appears in the form, in the copied text and in the invitation.
 * Values pass through text() first, then the number and the times are formatted. The dialog works
 * on what it was given at construction and does not follow later changes.
 */
#include "meetinginfobox.h"

#include <QClipboard>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A missing key, or a value that is neither string nor number, yields an empty string. Numbers go
// through qint64 so that 800100200 prints as "800100200" and not in exponent form.
QString text(const QJsonObject& info, const char* key)
{
    // Numbers are accepted too: a meeting code or a time may come as either.
    const QJsonValue v = info.value(QLatin1String(key));
    return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
}

struct InfoLine {
    // Serves twice: as the object name of the value label in the form, and as the key by which
    // invitationText recognises the host line.
    const char* name;
    QString label;
    QString value;
};

QList<InfoLine> lines(const QJsonObject& info)
{
    QList<InfoLine> out{
        {"lblInfoSubject", QStringLiteral("会议主题"), text(info, "subject")},
        {"lblInfoHost", QStringLiteral("主持人"), text(info, "host_name")},
        {"lblInfoCode", QStringLiteral("会议号"), MeetingInfoBox::groupedCode(text(info, "meeting_code"))},
        {"lblInfoTime", QStringLiteral("会议时间"),
         MeetingInfoBox::timeRange(text(info, "begin_time").toLongLong(),
                                   text(info, "end_time").toLongLong())},
        {"lblInfoUrl", QStringLiteral("会议链接"), text(info, "meeting_url")},
    };
    const QString password = text(info, "password");
    if (!password.isEmpty())
        out.append({"lblInfoPassword", QStringLiteral("会议密码"), password});
    return out;
}

} // namespace

QString MeetingInfoBox::groupedCode(const QString& code)
{
    const QString digits = code.trimmed();
    // Fewer than seven characters stay ungrouped, as the third group would be empty: "800100" is
    // returned as it is, "8001002" becomes "800 100 2".
    bool allDigits = digits.size() >= 7;
    for (const QChar c : digits)
        allDigits = allDigits && c.isDigit();
    if (!allDigits)
        return digits;
    return QStringLiteral("%1 %2 %3").arg(digits.left(3), digits.mid(3, 3), digits.mid(6));
}

QString MeetingInfoBox::timeRange(qint64 begin, qint64 end)
{
    if (begin <= 0)
        return QString();
    const QDateTime from = QDateTime::fromSecsSinceEpoch(begin).toLocalTime();
    const QString start = from.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // An end that is missing (0) or before the begin leaves the start alone; an end equal to the
    // begin is still written as a range.
    if (end < begin)
        return start;
    const QDateTime to = QDateTime::fromSecsSinceEpoch(end).toLocalTime();
    const QString format =
        to.date() == from.date() ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm");
    return QStringLiteral("%1 - %2").arg(start, to.toString(format));
}

QString MeetingInfoBox::invitationText(const QJsonObject& info)
{
    QStringList out;
    const QString host = text(info, "host_name");
    if (!host.isEmpty())
        out << QStringLiteral("%1 邀请您参加会议").arg(host);
    for (const InfoLine& line : lines(info)) {
        // The host already opens the text in a sentence of its own, so that line is skipped. Empty
        // values are dropped here, while the form keeps their rows.
        if (!line.value.isEmpty() && qstrcmp(line.name, "lblInfoHost") != 0)
            out << QStringLiteral("%1：%2").arg(line.label, line.value);
    }
    return out.join('\n');
}

MeetingInfoBox::MeetingInfoBox(Kind kind, const QJsonObject& info, QWidget* parent) : QDialog(parent)
{
    setObjectName(kind == Invitation ? "dlgInvitation" : "dlgMeetingInfo");
    setWindowTitle(kind == Invitation ? QStringLiteral("邀请参会者") : QStringLiteral("会议信息"));
    setModal(false);
    setWindowModality(Qt::NonModal);
    // Closing destroys the dialog, so it must be created with new, and a pointer held elsewhere
    // needs a QPointer or similar guard.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(380);

    auto* layout = new QVBoxLayout(this);
    QString copyText;
    if (kind == Invitation) {
        copyText = invitationText(info);
        auto* edit = new QPlainTextEdit(copyText);
        edit->setObjectName("teInvitation");
        edit->setReadOnly(true);
        edit->setMinimumHeight(150);
        layout->addWidget(edit);
    } else {
        auto* form = new QFormLayout;
        QStringList plain;
        for (const InfoLine& line : lines(info)) {
            addRow(form, line.name, line.label, line.value);
            plain << QStringLiteral("%1：%2").arg(line.label, line.value);
        }
        copyText = plain.join('\n');
        layout->addLayout(form);
    }

    auto* buttons = new QDialogButtonBox;
    QPushButton* copy =
        buttons->addButton(kind == Invitation ? QStringLiteral("复制邀请") : QStringLiteral("复制"),
                           QDialogButtonBox::ActionRole);
    copy->setObjectName("pBtnCopyInfo");
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("pBtnInfoOk");
    // The text is captured by value because the click comes long after the constructor's local has
    // gone.
    connect(copy, &QPushButton::clicked, this,
            [copyText] { QGuiApplication::clipboard()->setText(copyText); });
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
}

void MeetingInfoBox::addRow(QFormLayout* form, const char* name, const QString& label, const QString& value)
{
    auto* field = new QLabel(value);
    field->setObjectName(name);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setWordWrap(true);
    form->addRow(label + QStringLiteral("："), field);
}
