/*
 * Turns a choice of customer fields into the SELECT statement of a list print and keeps that
 * choice in the registry. Fields come from one fixed catalogue and are stored by number, not by
 * position or column name. The statement has the same ten result columns, Feld00 to Feld09,
 * however few fields are chosen, so a print layout can rely on them.
 */
#include "customers/SimpleCustomerList.h"

#include "core/base/Registry.h"

namespace SimpleCustomerList {
namespace {

const QString kSimpleListSection = QStringLiteral("Controls\\KundenlisteEinfach");

QString simpleListKey(int position) {
    return QStringLiteral("Feld%1").arg(position, 2, 10, QLatin1Char('0'));
}

} // namespace

// The list is built on the first call and lives until the program ends, so references and pointers
// into it stay valid.
const QList<Field>& Catalogue() {
    // Number 15 is reserved: stored defaults of older installations may name it.
    static const QList<Field> fields{
        {1, "KNR", "Kundennummer"},
        {2, "Name1", "Nachname"},
        {3, "Vorname", "Vorname"},
        {4, "Name2", "Zusatz/Name Zeile 2"},
        {5, "Name3", "Branche/Name Zeile 3"},
        {6, "Matchcode", "Matchcode"},
        {7, "Titel", "Titel/Anrede"},
        {8, "STR", QString::fromUtf8("Straße")},
        {9, "PLZ", "Postleitzahl"},
        {10, "Ort", "Ort"},
        {11, "Tel", "Telefonnummer 1"},
        {12, "email", "eMail-Adresse"},
        {13, "BLZ", "Bankleitzahl"},
        {14, "KTO", "Kontonummer"},
        {16, "Tel2", "Telefonnummer 2"},
        {17, "Tel3", "Telefonnummer 3"},
        {18, "Fax", "Telefaxnummer"},
        {19, "Code2a", "Code2 1.Stelle"},
        {20, "Code2b", "Code2 2.Stelle"},
        {21, "Code2c", "Code2 3.Stelle"},
        {22, "Code2d", "Code2 4.Stelle"},
        {23, "Code2e", "Code2 5.Stelle"},
        {24, "Ortsklasse", "Ortsklasse"},
        {25, "wwwAdresse", "www-Adresse"},
        {26, "Jahrespauschale", "Jahrespauschale"},
    };
    return fields;
}

// Gives nullptr for a number outside the catalogue, such as 0 or 15.
const Field* FieldByNumber(int number) {
    for (const Field& field : Catalogue())
        if (field.number == number)
            return &field;
    return nullptr;
}

// Two chosen fields KNR and Ort give [KNR] AS Feld00, [Ort] AS Feld01 and eight blank columns;
// fields beyond the tenth are left out.
QString Feldliste(const QList<Field>& chosen) {
    QStringList parts;
    for (int i = 0; i < kMaxFields; ++i) {
        const QString alias = QStringLiteral(" AS Feld%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i < chosen.size())
            parts << QLatin1Char('[') + chosen[i].column + QLatin1Char(']') + alias;
        else
            parts << QStringLiteral("' '") + alias;
    }
    return parts.join(QStringLiteral(", "));
}

QString Sortierung(const QList<Field>& chosen) {
    QStringList parts;
    for (const Field& field : chosen)
        parts << QLatin1Char('[') + field.column + QLatin1Char(']');
    return parts.join(QStringLiteral(", "));
}

QString Feldnamen(const QList<Field>& chosen) {
    QStringList parts;
    for (const Field& field : chosen)
        parts << field.caption;
    return parts.join(QStringLiteral(", "));
}

// The condition is inserted as it stands, so it must be empty or a complete WHERE clause. At least
// one field must be chosen, because ORDER BY needs a column.
QString Statement(const QList<Field>& chosen, const QString& condition) {
    return QStringLiteral("SELECT ") + Feldliste(chosen) + QStringLiteral(" FROM DS ") + condition +
           QStringLiteral(" ORDER BY ") + Sortierung(chosen) + QLatin1Char(';');
}

QList<int> StoredDefault() {
    QList<int> numbers;
    for (int i = 0; i < kMaxFields; ++i) {
        const QString value = Registry::value(kSimpleListSection, simpleListKey(i), QStringLiteral("#0"));
        // "#7" gives 7. A missing entry reads as "#0" and is skipped, as are unreadable texts,
        // numbers no longer in the catalogue and repeats, so the result may be shorter than ten
        // and has no gaps.
        const int number = value.mid(1).toInt();
        if (value.startsWith(QLatin1Char('#')) && number != 0 && FieldByNumber(number) &&
            !numbers.contains(number))
            numbers << number;
    }
    return numbers;
}

// All ten entries are written, the unused ones as "#0", so that nothing of a longer earlier choice
// survives.
void StoreDefault(const QList<Field>& chosen) {
    for (int i = 0; i < kMaxFields; ++i)
        Registry::setValue(kSimpleListSection, simpleListKey(i),
                           i < chosen.size() ? QStringLiteral("#%1").arg(chosen[i].number)
                                             : QStringLiteral("#0"));
}

} // namespace SimpleCustomerList
