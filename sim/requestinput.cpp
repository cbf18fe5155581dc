/*
 * Converts the raw HTTP request into trimmed Qt strings and JSON on demand; it holds only a
 * reference, so the request must outlive it.
 */
#include "requestinput.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonParseError>

RequestInput::RequestInput(const httplib::Request& r) : request(r) {}

QString RequestInput::value(const char* name) const
{
    // An absent parameter gives an empty string; has tells the two apart.
    return QString::fromUtf8(request.get_param_value(name).c_str()).trimmed();
}

bool RequestInput::has(const char* name) const
{
    return request.has_param(name);
}

QString RequestInput::authorization() const
{
    QString v = QString::fromUtf8(request.get_header_value("Authorization").c_str()).trimmed();
    // Seven is the length of "Bearer " with its space: "bearer abc" becomes "abc".
    if (v.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        v = v.mid(7).trimmed();
    return v;
}

bool RequestInput::jsonBody(QJsonObject* out) const
{
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(request.body.data(), int(request.body.size())), &error);
    // An array is valid JSON but still refused, and out stays untouched.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *out = doc.object();
    return true;
}

QString RequestInput::path() const
{
    return QString::fromStdString(request.path);
}

QString RequestInput::address() const
{
    return QString::fromStdString(request.remote_addr);
}
