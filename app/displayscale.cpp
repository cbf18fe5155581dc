#include "displayscale.h"

#include "compositing.h"
#include "desktopresources.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

DisplayScale g_last;
bool g_fontDpiSet = false;

// Qt's own scale settings; any one of them is the user's choice and wins.
const char* const kUserScaleVariables[] = {
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "QT_FONT_DPI",
    "QT_SCALE_FACTOR_ROUNDING_POLICY",
    "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_ENABLE_HIGHDPI_SCALING",
    "QT_USE_PHYSICAL_DPI",
    "QT_DEVICE_PIXEL_RATIO",
};

// Below 0.5 or above 8 times the base is no scale a desktop means.
constexpr double kBaseDpi = 96.0;
constexpr double kLowestDpi = 48.0;
constexpr double kHighestDpi = 768.0;
constexpr double kHighestFactor = 4.0;

} // namespace

double statedDpiIn(const QByteArray& resources)
{
    double dpi = 0;
    for (const QByteArray& rawLine : resources.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith("Xft.dpi"))
            continue;
        const QByteArray rest = line.mid(7).trimmed();
        if (!rest.startsWith(':'))
            continue;
        bool ok = false;
        const double value = rest.mid(1).trimmed().toDouble(&ok);
        // The resource database keeps the last value given for a name.
        if (ok && std::isfinite(value) && value >= kLowestDpi && value <= kHighestDpi)
            dpi = value;
        else
            dpi = 0;
    }
    return dpi;
}

bool displayScaleIsOurs(const QProcessEnvironment& env, QString* why)
{
    for (const char* name : kUserScaleVariables) {
        if (!env.value(QLatin1String(name)).isEmpty()) {
            if (why)
                *why = QStringLiteral("%1 is set, the scale is left to Qt").arg(QLatin1String(name));
            return false;
        }
    }
    return desktopIsX11(env, why);
}

bool desktopIsX11(const QProcessEnvironment& env, QString* why)
{
    // The first platform tried is the one used when it works; only X11 publishes resources.
    const QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM")).trimmed();
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) {
        if (why)
            *why = QStringLiteral("platform %1, the scale is left to Qt").arg(platform);
        return false;
    }
    if (env.value(QStringLiteral("DISPLAY")).isEmpty()) {
        if (why)
            *why = QStringLiteral("no X display, the scale is left to Qt");
        return false;
    }
    return true;
}

DisplayScale chooseDisplayScale(const QProcessEnvironment& env, const QByteArray& resources)
{
    DisplayScale scale;
    if (!displayScaleIsOurs(env, &scale.reason))
        return scale;
    scale.statedDpi = statedDpiIn(resources);
    if (scale.statedDpi <= 0) {
        scale.reason = QStringLiteral("the desktop states no DPI, the scale is left to Qt");
        return scale;
    }
    // Our screens are never drawn smaller than designed.
    const double quarters = std::round(scale.statedDpi / kBaseDpi * 4.0) / 4.0;
    scale.factor = std::min(kHighestFactor, std::max(1.0, quarters));
    scale.reason =
        QStringLiteral("the desktop states %1 dpi, drawing at %2").arg(scale.statedDpi).arg(scale.factor);
    return scale;
}

DisplayScale prepareDisplayScale()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // One connection for the scale and for whether the first window may be translucent,
    // which it would otherwise ask over a connection of its own.
    const DesktopFacts desktop = desktopIsX11(env) ? readDesktopFacts() : DesktopFacts();
    if (desktop.reachable)
        Compositing::rememberCompositing(desktop.compositing);
    g_last = chooseDisplayScale(env, desktop.resources);
    if (g_last.factor > 0) {
        // Qt derives the scale from the font DPI; giving it the snapped value and keeping it
        // unrounded makes windows and their text grow by the same factor.
        qputenv("QT_FONT_DPI", QByteArray::number(qRound(g_last.factor * kBaseDpi)));
        g_fontDpiSet = true;
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    }
    return g_last;
}

void finishDisplayScale()
{
    if (g_fontDpiSet)
        qunsetenv("QT_FONT_DPI");
    g_fontDpiSet = false;
}

DisplayScale lastDisplayScale()
{
    return g_last;
}
