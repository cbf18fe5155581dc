#include "areacodes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

const QString kFileName = QStringLiteral("areaCode.dat");
constexpr int kNameField = 1;
constexpr int kCodeField = 3;
// The area-code field takes at most four digits; a longer code could never be typed there.
constexpr int kMaxCodeLength = 4;

bool isDiallingCode(const QString& code)
{
    if (code.isEmpty() || code.size() > kMaxCodeLength)
        return false;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

AreaCodeTable loadAreaCodes()
{
    // Desktop launchers do not start the program in its own folder, so look there first.
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
    if (QFileInfo::exists(besideProgram))
        return loadAreaCodes(besideProgram);
    return loadAreaCodes(QStringLiteral("./") + kFileName);
}

AreaCodeTable loadAreaCodes(const QString& path)
{
    AreaCodeTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "区号文件无法打开" << path;
        return table;
    }
    // Byte-order marks decide the encoding; without one the local 8-bit encoding applies.
    QTextStream in(&file);
    in.setAutoDetectUnicode(true);

    bool header = true;
    int skipped = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (header) {
            header = false;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() <= kCodeField) {
            ++skipped;
            continue;
        }
        QString code = fields.at(kCodeField).trimmed();
        if (code.startsWith(QLatin1Char('+')))
            code.remove(0, 1);
        if (!isDiallingCode(code)) {
            ++skipped;
            continue;
        }
        table.append(AreaCode{code, fields.at(kNameField).trimmed()});
    }
    if (skipped > 0)
        qDebug() << "区号文件中有" << skipped << "行无法识别，已跳过";
    return table;
}
