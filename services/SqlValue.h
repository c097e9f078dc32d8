#pragma once

#include "core/util/Cents.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Values written into the statements of the services store. The layer
// takes these literals out of the text and binds them as parameters.
namespace SqlValue {

QString Text(const QString& text);
// Texts for an IN (...) list, separated by ", ".
QString TextList(const QStringList& texts);
QString Number(double value);
QString Amount(Cents amount);
QString Whole(qint64 value);
// "NULL" for no moment (invalid, or the zero date 30.12.1899).
QString Moment(const QDateTime& moment);
// A moment read from a date column; invalid for Null and the zero date.
QDateTime MomentOf(const QVariant& value);

} // namespace SqlValue
