/*
 * Tries the twin file first on a scaled display and falls back to path when it is missing or fails
 * to load.
 */
#include "pictures.h"

#include <QFile>
#include <QGuiApplication>

QPixmap loadPicture(const QString& path)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (ratio > 1.0 && dot > 0) {
        QString twin = path;
        twin.insert(dot, QStringLiteral("@2x"));
        QPixmap sharp;
        if (QFile::exists(twin) && sharp.load(twin)) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap(path);
}
