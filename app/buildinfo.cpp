/*
 * Appends a demo mark to a version number when the build setting says demo or the update key
 * matches the demo key, whatever its case or surrounding blanks.
 */
#include "buildinfo.h"

#include "buildsettings.h"

bool BuildInfo::isDemoKey(const QString& trustedKeyHex)
{
    return trustedKeyHex.trimmed().compare(QLatin1String(ZQ_DEMO_UPDATE_PUBLIC_KEY), Qt::CaseInsensitive) ==
           0;
}

QString BuildInfo::versionText(const QString& number, const QString& trustedKeyHex, bool demoBuild)
{
    if (demoBuild || isDemoKey(trustedKeyHex))
        return number + QStringLiteral(" (demo build)");
    return number;
}

QString BuildInfo::versionText(const QString& number)
{
    return versionText(number, QStringLiteral(ZQ_UPDATE_PUBLIC_KEY), ZQ_DEMO_BUILD != 0);
}
