#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

// The Jet functions, the German case-insensitive collation JETNOCASE and our
// LIKE, registered on a SQLite handle. The translator maps Jet's function
// names onto these jet_* functions. Beside them one aggregate of our own,
// cents_balance(amount, paid): the exact sum of amount less paid with each
// value rounded to cents first (Null without rows).
//
// Values inside SQL: dates are ISO text ("2026-12-13" or "2026-12-13
// 10:00:00"), booleans -1/0; text read as a number follows the regional
// settings ("12,50"), as Jet read it.
namespace JetFunctions {

void registerAll(sqlite3* db);

// Compares two texts as the collation does: case-insensitive, umlauts beside
// their base letters (a < ä < b), ß as ss. <0, 0, >0.
int compareText(const QString& a, const QString& b);
// A text's key under that order: two keys compare (code unit by code unit)
// as compareText compares their texts.
QString collationKey(const QString& text);

// LIKE as Jet with ANSI wildcards: % any text, _ one character, [abc], [a-z],
// [!a] character lists; case-insensitive, also for umlauts.
bool like(const QString& text, const QString& pattern);

// A date value as ISO text: date only when the time is midnight.
QString isoText(const QDateTime& moment);

} // namespace JetFunctions
