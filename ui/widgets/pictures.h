#pragma once

#include <QPixmap>
#include <QString>

// A picture of the resources at the sharpest size there is for the display: its "@2x" twin
// when the display is scaled above 100 %. Style sheets and QIcon find the twin themselves;
// a QPixmap made from a path does not.
QPixmap loadPicture(const QString& path);
