/*
 * Builds the column definitions of the customer list and adapts them to a federal state. Columns()
 * lays out one fixed sequence, then replaces the content of two columns for the Italian provinces,
 * and finally sets visibility and colouring by position. Columns that join or translate fields
 * carry a small function that is given the row and returns the value to show. Position is the key
 * that ties the definitions to Shown(), so a column inserted in the middle shifts the meaning of
 * the numbers used there.
 */
#include "customers/CustomerListColumns.h"

#include "core/db/Recordset.h"

#include <QColor>

namespace CustomerListColumns {
namespace {

bool customerListItalianProvince(int federalState) {
    return federalState == 10 || federalState == 11;
}

// Null and an unknown value both become an empty text, so the callers can join fields without
// checking each one.
QString fieldText(const Recordset& row, const char* field) {
    const QVariant value = row.Value(QString::fromLatin1(field));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The slash is written even when a part is empty: month 3 and year 2024 give "3/2024", two Null
// fields give "/".
QVariant monthAndYear(const Recordset& row, const char* month, const char* year) {
    return QString(fieldText(row, month) + QLatin1Char('/') + fieldText(row, year));
}

QVariant customerName(const Recordset& row) {
    QString name = fieldText(row, "Name1");
    const QString first = fieldText(row, "Vorname");
    if (!first.isEmpty())
        name += QLatin1Char(' ') + first;
    return name;
}

// The first letter of each of the ten classification positions, "-" for an
// empty one.
QVariant codeLetters(const Recordset& row) {
    QStringList letters;
    // Runs through the fields Code2a to Code2j. An empty position still yields a "-", so a
    // letter's place in the text shows which field it came from.
    for (char position = 'a'; position <= 'j'; ++position) {
        const QString letter = fieldText(row, QByteArray("Code2").append(position).constData());
        letters << (letter.isEmpty() ? QStringLiteral("-") : letter.left(1));
    }
    return letters.join(QLatin1Char(' '));
}

QVariant customerKind(const Recordset& row) {
    // Null has to be caught before the conversion, because toInt() would turn it into 0 and the
    // customer would read as "Privat".
    const QVariant value = row.Value(QStringLiteral("GewerbePrivat"));
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.toInt()) {
    case 0:
        return QStringLiteral("Privat");
    case 1:
        return QStringLiteral("Gewerbe");
    case 2:
        return QStringLiteral("Mieter");
    // Every number other than 0, 1 and 2 ends here, not just 3.
    default:
        return QStringLiteral("Landwirtschaft");
    }
}

} // namespace

// The numbers are positions in the list built by Columns(): 23 is "Teiler", 24 "Hauptgebäude?" and
// 25 "Gewerbe/Privat". The ID in column 1 stays hidden in every state, yet remains a column of the
// list.
bool Shown(int column, int federalState) {
    switch (column) {
    case 1:
        return false;
    case 23:
        return federalState == 3 || federalState == 4 || federalState == 5;
    case 24:
        return federalState == 4;
    case 25:
        return federalState == 6 || customerListItalianProvince(federalState);
    default:
        return true;
    }
}

QVariant RowColour(const Recordset& row) {
    // Null converts to 0 and so counts as no colour; black, which is also 0, can therefore not be
    // used as a row colour.
    const qint64 bgr = row.Value(QStringLiteral("Zeilenfarbe")).toLongLong();
    if (bgr == 0)
        return {};
    // Red sits in the lowest byte, the reverse of the usual RGB number. 65535 (0x00FFFF) gives red
    // 255, green 255 and blue 0, which is yellow.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QList<RecordsetColumn> Columns(int federalState) {
    const bool italian = customerListItalianProvince(federalState);
    const Qt::Alignment centred = Qt::AlignHCenter;
    // The order of the entries fixes the column numbers used below and in Shown(); ColumnCount in
    // the header has to match the number of entries.
    QList<RecordsetColumn> columns{
        {.width = 12},
        {.field = QStringLiteral("ID"), .header = QStringLiteral("ID")},
        {.field = QStringLiteral("KNR"), .header = QStringLiteral("K.-Nr.")},
        {.field = QStringLiteral("MATCHCODE"), .header = QStringLiteral("Matchcode")},
        {.field = QStringLiteral("Name1"), .header = QStringLiteral("Name"), .compute = customerName},
        {.field = QStringLiteral("Name2"), .header = QStringLiteral("Name Zus.1")},
        {.field = QStringLiteral("Name3"), .header = QStringLiteral("Name Zus.2")},
        {.field = QStringLiteral("PLZ"), .header = QStringLiteral("PLZ")},
        {.field = QStringLiteral("ORT"), .header = QStringLiteral("Ort")},
        {.field = QStringLiteral("Str"), .header = QStringLiteral("Straße")},
        {.field = QStringLiteral("TEL"), .header = QStringLiteral("Telefon")},
        {.field = QStringLiteral("TEL2"), .header = QStringLiteral("Telefon 2")},
        {.field = QStringLiteral("KurzBez"), .header = QStringLiteral("Tour")},
        {.header = QStringLiteral("Faktur."),
         .compute = [](const Recordset& row) { return monthAndYear(row, "FaktMonat", "FaktJahr"); }},
        {.header = QStringLiteral("Tarif."),
         .compute = [](const Recordset& row) { return monthAndYear(row, "TarifberMonat", "TarifberJahr"); }},
        {.field = QStringLiteral("AbrechArt"), .header = QStringLiteral("Abrech.Art"), .alignment = centred},
        {.field = QStringLiteral("Rechnungsformular"),
         .header = QStringLiteral("Formular"),
         .alignment = centred},
        {.header = QStringLiteral("RA?"),
         .alignment = centred,
         .compute = [](const Recordset& row) -> QVariant { return !fieldText(row, "RechName1").isEmpty(); },
         .check = true},
        {.field = QStringLiteral("AbhaengigVon"), .header = QStringLiteral("Abhängig")},
        {.field = QStringLiteral("Barzahler"),
         .header = QStringLiteral("Bar?"),
         .alignment = centred,
         .check = true},
        {.field = QStringLiteral("BLZ"), .header = QStringLiteral("BLZ"), .alignment = Qt::AlignRight},
        {.field = QStringLiteral("NichtAbrechnen"),
         .header = QStringLiteral("NA?"),
         .alignment = centred,
         .check = true},
        {.header = QStringLiteral("Code2"), .compute = codeLetters},
        {.field = QStringLiteral("TE"), .header = QStringLiteral("Teiler"), .alignment = Qt::AlignRight},
        {.field = QStringLiteral("HauptNeben"),
         .header = QStringLiteral("Hauptgebäude?"),
         .alignment = centred,
         .check = true},
        {.field = QStringLiteral("GewerbePrivat"),
         .header = QStringLiteral("Gewerbe/Privat"),
         .alignment = centred,
         .compute = customerKind},
    };
    // In the provinces 10 and 11 the matchcode is followed by the customer's language, such as
    // "HUBER : DE", and column 20 shows tax number and VAT number joined without a separator. Both
    // columns keep their field and header.
    if (italian) {
        columns[3].compute = [](const Recordset& row) -> QVariant {
            const bool italianSpeaking = row.Value(QStringLiteral("Kundensprache")).toInt() == 1;
            return QString(fieldText(row, "MATCHCODE") + QStringLiteral(" : ") +
                           (italianSpeaking ? QStringLiteral("IT") : QStringLiteral("DE")));
        };
        columns[20].compute = [](const Recordset& row) -> QVariant {
            return QString(fieldText(row, "Steuernummer") + fieldText(row, "UIDNummer"));
        };
    }
    // Visibility is derived from the position for the whole list at once, so an entry above needs
    // no hidden flag of its own. Only column 0 takes the row colour.
    for (int column = 0; column < columns.size(); ++column) {
        columns[column].hidden = !Shown(column, federalState);
        columns[column].coloured = column == 0;
    }
    return columns;
}

} // namespace CustomerListColumns
