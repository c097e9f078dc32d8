#pragma once

#include "core/db/ColumnCatalogue.h"
#include "ledger/CashPayerRow.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// What a handheld may return into the staging tables. A journeyman file or a
// returned XML file comes from outside: a month 13, a year 99999, a negative
// or astronomic cash receipt or text in a number column would otherwise be
// taken over (or refused by the database with a message that names neither
// customer nor column). Each value is checked against its column's type and,
// for the columns the take-over books, against the values a handheld can
// really return. A whole-number column takes no fraction (a month 6,5 would
// otherwise be cut to 6 on its way), and a long text is bounded. A text
// past its column's width is staged cut to the width, as the copy rule
// says, but never without a word: the customer and the column are named.
namespace ReturnedValues {

// Bounds of the checked columns.
// euros, cash paid and prices: below (the cash-payer batch's own bound)
constexpr double HoechsterBetrag = CashPayerRow::HoechsterBetrag;
constexpr double HoechsteMenge = 10000.0;               // quantities: below
constexpr int JahreUmHeute = 10;                        // years: within this many of today's
constexpr qsizetype HoechsteUnterschrift = 1024 * 1024; // bytes of a signature picture: at most
// Characters of a long text (the remark the journeyman types on the
// handheld): at most. Its column holds far more, but no remark typed on a
// handheld comes near this, and every staged one is shown, printed and
// kept with the signature.
constexpr qsizetype HoechsteAnmerkung = 4000;

// The faults of one row of a staging table (EKK_KUNDEN, EKK_LEISTUNGEN,
// EKK_SIGNATUR, EKK_EVIDENZ), its values in the order of `columns`; each
// fault names the column and the value. Text that reads as a number in a
// number column is made that number. Empty when the row can be staged.
QStringList Pruefen(const QString& table, const QList<ColumnInfo>& columns, QVariantList& values);

// The characters a text column takes from a handheld: its declared width,
// for a long text (MEMO) HoechsteAnmerkung; 0 for any other column.
qsizetype HoechsteZeichen(const ColumnInfo& column);

// The texts of a row (its values in the order of `columns`) longer than
// their column, which the staging cuts to its width: each names the column,
// the length and the width.
QStringList Gekuerzt(const QList<ColumnInfo>& columns, const QVariantList& values);
// The note before the customers whose texts were staged cut.
QString GekuerztHinweis();

// "KNR Name" of a customer row in the order of `columns`, for messages; a
// number or name past its column is shown cut, with "…".
QString Kunde(const QList<ColumnInfo>& columns, const QVariantList& values);

} // namespace ReturnedValues
