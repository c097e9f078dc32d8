#pragma once

#include <QMap>
#include <QString>

// The cells of the first sheet of an .xlsx file by address ("B14"): the
// text of a string cell, the stored text of a number. Empty when the file
// cannot be read.
QMap<QString, QString> XlsxCells(const QString& path);
