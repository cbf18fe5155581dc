#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

// Secrets (tokens, passwords, codes, the client secret) may appear in the log only in this
// shortened form: enough to tell two values apart, never enough to use one.
inline QString maskSecret(const QString& secret)
{
    if (secret.isEmpty())
        return QString();
    if (secret.size() <= 12)
        return QStringLiteral("***");
    return secret.left(3) + QStringLiteral("***") + secret.right(3);
}

// Whether a JSON member, form field or query item of this name carries something that can
// sign someone in or open a meeting.
inline bool isSecretName(const QString& name)
{
    const QString k = name.toLower();
    static const char* const contained[] = {"token", "password", "secret", "verifycode", "smscode", "ticket"};
    for (const char* part : contained)
        if (k.contains(QLatin1String(part)))
            return true;
    static const char* const exact[] = {"uuid", "openid", "unionid", "uid", "code", "pwd", "passwd"};
    for (const char* exactName : exact)
        if (k == QLatin1String(exactName))
            return true;
    return false;
}

namespace LogMask {

inline QJsonValue maskedValue(const QJsonValue& value, bool secret);

inline QJsonObject maskedObject(const QJsonObject& object)
{
    QJsonObject masked;
    for (auto it = object.begin(); it != object.end(); ++it)
        masked.insert(it.key(), maskedValue(it.value(), isSecretName(it.key())));
    return masked;
}

inline QJsonValue maskedValue(const QJsonValue& value, bool secret)
{
    if (value.isObject())
        return maskedObject(value.toObject());
    if (value.isArray()) {
        QJsonArray masked;
        for (const QJsonValue& item : value.toArray())
            masked.append(maskedValue(item, secret));
        return masked;
    }
    if (secret && value.isString())
        return maskSecret(value.toString());
    if (secret && value.isDouble())
        return QStringLiteral("***");
    return value;
}

// Text from elsewhere as one log line may carry it: the first limit characters and the
// whole length, so that a service's 40 MB message costs the log 2 KiB.
inline QString excerpt(const QString& text, int limit = 2048)
{
    if (text.size() <= limit)
        return text;
    return text.left(limit) + QStringLiteral("…(%1 characters in all)").arg(text.size());
}

} // namespace LogMask

// A JSON object as compact text for the log, the values of secret members masked (masked
// first, then cut, so a cut never lays a secret open).
inline QString maskedJson(const QJsonObject& object)
{
    return LogMask::excerpt(
        QString::fromUtf8(QJsonDocument(LogMask::maskedObject(object)).toJson(QJsonDocument::Compact)));
}

// JSON text (an SDK callback's payload, say) for the log. Text that is not a JSON object is
// logged only by its length: nothing tells what it holds.
inline QString maskedJsonText(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return QStringLiteral("<%1 characters>").arg(text.size());
    return maskedJson(document.object());
}

// A link or address for the log: the values of secret query items are masked, the rest of
// the text stays as it came.
inline QString maskedLink(const QString& link)
{
    const int query = link.indexOf(QLatin1Char('?'));
    if (query < 0)
        return link;
    const int fragment = link.indexOf(QLatin1Char('#'), query);
    const QString items = fragment < 0 ? link.mid(query + 1) : link.mid(query + 1, fragment - query - 1);
    QStringList out;
    for (const QString& item : items.split(QLatin1Char('&'))) {
        const int eq = item.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? item : item.left(eq);
        if (eq < 0 || !isSecretName(QUrl::fromPercentEncoding(key.toUtf8())))
            out << item;
        else
            out << key + QLatin1Char('=') + maskSecret(item.mid(eq + 1));
    }
    return link.left(query + 1) + out.join(QLatin1Char('&')) +
           (fragment < 0 ? QString() : link.mid(fragment));
}

// Key/value pairs (the app parameters) for the log, in the form qDebug gives a QMap.
inline QString maskedParameters(const QMap<QString, QString>& parameters)
{
    QStringList pairs;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const QString value = isSecretName(it.key()) ? maskSecret(it.value()) : it.value();
        pairs << QStringLiteral("(\"%1\", \"%2\")").arg(it.key(), value);
    }
    return QStringLiteral("QMap(%1)").arg(pairs.join(QString()));
}
