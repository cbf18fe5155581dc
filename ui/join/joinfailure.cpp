#include "joinfailure.h"

#include "httphelper.h"

#include <QDebug>

namespace {

// Services and the SDK word their refusals for people, in Chinese; identifiers and codes
// are meant for the log.
bool readsAsSentence(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

} // namespace

QString joinFailureForUser(const QString& result, const QString& fallback)
{
    if (result.isEmpty())
        return QString();
    QString text = HttpHelper::userMessage(result);
    if (text == result) {
        text = result.startsWith(QLatin1String("error:")) ? result.mid(6).trimmed() : result.trimmed();
        if (!readsAsSentence(text))
            text = fallback;
    }
    if (text != result)
        qDebug().noquote() << QStringLiteral("join failure: %1 -> %2").arg(result, text);
    return text;
}
