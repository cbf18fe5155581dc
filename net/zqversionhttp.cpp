/*
 * Posts the client's version number and folds the returned list into two texts in baseValues. The
 * entries' order matters, as the first object supplies the newest version.
 */
#include "zqversionhttp.h"

#include <QJsonArray>

#include "basevalues.h"

namespace {
// A version may come as a JSON string or number; anything else has no text.
QString asText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // QString::number() writes 6 significant digits without trailing zeros, so a JSON number 2.10
    // becomes "2.1".
    if (value.isDouble())
        return QString::number(value.toDouble());
    return QString();
}
} // namespace

ZQVersionHttp::ZQVersionHttp(QObject* parent) : HttpHelper(parent, LogLines::named("ZQVersion")) {}

void ZQVersionHttp::sendVersionCheck()
{
    post(baseValues->cloudUrl + QStringLiteral("analyze/getLastVersion"),
         "appType=7&version=" + formValue(baseValues->versionNo));
}

void ZQVersionHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    QString version;
    QString content;
    const QJsonArray entries = result.toArray();
    for (const QJsonValue& item : entries) {
        if (!item.isObject())
            continue;
        const QJsonObject entry = item.toObject();
        const QString number = asText(entry.value(QStringLiteral("version")));
        // The "V" makes the text non-empty even without a number, so later entries cannot replace
        // the first. Versions "2.1" and "2.0" with texts "a" and "b" give "V2.1" and
        // "V2.1\na\nV2.0\nb\n".
        if (version.isEmpty())
            version = QStringLiteral("V") + number;
        content += QStringLiteral("V") + number + QLatin1Char('\n') +
                   asText(entry.value(QStringLiteral("updateContent"))) + QLatin1Char('\n');
    }
    baseValues->newVersion = version;
    baseValues->updateContent = content;
    emit sendVersionResultSignal(QString());
}
