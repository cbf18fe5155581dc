#pragma once

#include <QString>
#include <QVector>

// One row of the area-code table: the dialling code without "+" ("86") and the name of
// the country or region shown beside it.
struct AreaCode {
    QString code;
    QString name;

    bool operator==(const AreaCode& other) const { return code == other.code && name == other.name; }
};

using AreaCodeTable = QVector<AreaCode>;

// Reads "areaCode.dat" from the program's folder (falling back to the working directory):
// a header line, then comma-separated lines whose second field is the name and whose fourth
// is the code. A missing or unreadable file gives an empty table.
AreaCodeTable loadAreaCodes();

// The same for a given file. Lines with fewer than four fields and lines whose code is not
// a dialling code (digits, at most four, an optional leading "+") are skipped.
AreaCodeTable loadAreaCodes(const QString& path);
