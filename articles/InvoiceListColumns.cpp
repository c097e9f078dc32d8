/*
 * Builds the column descriptions and the SQL pieces for the invoice lists. SelectList supplies the
 * field names and aliases that Columns refers to, while the search functions return conditions for
 * the caller's query. Grid column numbers tie the parts together: Columns, the search row's field
 * table and PickListSearch count in the same order, so a column added or moved must be changed in
 * each. The conditions name the tables AR, DS and, for a text search, ARDetail, which the caller's
 * query has to include.
 */
#include "articles/InvoiceListColumns.h"

#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerRange.h"

#include <QLocale>

namespace {

const QString kListAmountPattern = QStringLiteral("#,##0.00;-#,##0.00;0;0");

// The kind decides how typed text is read and how it is compared: Text by its beginning with LIKE,
// the others by equality. None marks a column that cannot be searched.
enum class CellKind { None, Whole, Text, Number, Date };

// The expressions for name and address repeat those behind the aliases in SelectList; both places
// must change together, or the search would compare something other than what is shown.
struct ListField {
    const char* expression; // what the search row compares
    CellKind kind;
};

// Index = grid column.
const ListField kListFields[InvoiceListColumns::Count] = {
    {nullptr, CellKind::None},
    {"AR.ID", CellKind::Whole},
    {"DS.KNR", CellKind::Text},
    {"(DS.NAME1 & ' ' & DS.VORNAME)", CellKind::Text},
    {"(DS.STR & ', ' &  DS.PLZ & ' ' & DS.ORT)", CellKind::Text},
    {"AR.BelegNr", CellKind::Whole},
    {"AR.Datum", CellKind::Date},
    {"AR.WarenwertATS", CellKind::Number},
    {"AR.WarenwertEUR", CellKind::Number},
    {"AR.EndBetragATS", CellKind::Number},
    {"AR.EndBetragEUR", CellKind::Number},
};

// The C locale writes a decimal point whatever the region, as SQL needs. Fifteen significant
// digits keep 12.1 as 12.1 instead of exposing its binary remainder.
QString listNumberLiteral(double value) {
    return QLocale::c().toString(value, 'g', 15);
}

// No result means the text cannot be read as its kind, and the caller then drops the term.
std::optional<QString> valueLiteral(CellKind kind, const QString& typed) {
    const QString text = typed.trimmed();
    switch (kind) {
    case CellKind::Text:
        // Text is passed on as typed, so spaces around it take part in the comparison; the other
        // kinds use the trimmed text.
        return CriterionBuilder::BeginsWithLiteral(typed);
    case CellKind::Whole:
        if (const std::optional<qint64> whole = CriterionBuilder::WholeNumber(text))
            return QString::number(*whole);
        return std::nullopt;
    case CellKind::Number:
        if (const std::optional<double> number = Globales::ReadNumberText(text))
            return listNumberLiteral(*number);
        return std::nullopt;
    case CellKind::Date:
        // A time typed with the date is dropped.
        if (const std::optional<QDateTime> date = Globales::ReadDateTimeText(text))
            return Globales::SQLDate(date->date());
        return std::nullopt;
    case CellKind::None:
        break;
    }
    return std::nullopt;
}

RecordsetColumn listTextColumn(const char* field, const QString& header) {
    return {.field = QString::fromLatin1(field), .header = header};
}

// The compute function captures the field name by value, because it is called long after this
// function has returned.
RecordsetColumn listAmountColumn(const char* name, const QString& header, bool hidden) {
    const QString field = QString::fromLatin1(name);
    return {.field = field,
            .header = header,
            .alignment = Qt::AlignRight,
            .format = kListAmountPattern,
            .hidden = hidden,
            .compute = [field](const Recordset& row) {
                // An amount missing in the database is shown as 0 and not as an empty cell.
                const QVariant value = row.Value(field);
                return value.isNull() ? QVariant(0.0) : value;
            }};
}

} // namespace

namespace InvoiceListColumns {

QList<RecordsetColumn> Columns(bool italian, int waehrung) {
    const auto title = [italian](const char* german, const char* italianTitle) {
        return QString::fromUtf8(italian ? italianTitle : german);
    };
    // Any value other than 0 shows euros. The amounts of both currencies stay in the list and are
    // merely hidden, so the column numbers do not depend on the currency.
    const bool schillings = waehrung == 0;
    return {
        {.header = QString(), .width = 12},
        {.field = QStringLiteral("ID"), .header = QStringLiteral("ID"), .hidden = true},
        listTextColumn("KNR", title("KNR", "codice cleinte")),
        listTextColumn("NAME", title("Name", "nome")),
        listTextColumn("STRPLZORT", title("Str.,PLZ Ort", "via, CAP, citta")),
        listTextColumn("BelegNr", title("BelegNr.", "numero")),
        {.field = QStringLiteral("Datum"), .header = title("Datum", "dati"), .format = QStringLiteral("dd.MM.yyyy")},
        listAmountColumn("WarenwertATS", title("Warenwert ATS", "valore merce ATS"), !schillings),
        listAmountColumn("WarenwertEUR", title("Warenwert EUR", "valore merce EUR"), schillings),
        listAmountColumn("EndBetragATS", title("Betrag ATS", "importo ATS"), !schillings),
        listAmountColumn("EndBetragEUR", title("Betrag EUR", "importo EUR"), schillings),
    };
}

// AR.* delivers the ID, number, date and amounts under their own names; only the name and address
// need aliases.
QString SelectList(bool withInvoiceForm) {
    return QStringLiteral("SELECT DS.KNR, DS.NAME1 & ' ' & DS.VORNAME as NAME, DS.STR & ', ' &  DS.PLZ & ' ' & "
                          "DS.ORT as STRPLZORT, ") +
           (withInvoiceForm ? QStringLiteral("DS.Rechnungsformular,  AR.* ") : QStringLiteral("AR.* "));
}

QString SearchRowCondition(const QStringList& cells) {
    QStringList terms;
    // A list shorter than the grid is allowed: the missing cells count as empty.
    for (int column = IdColumn; column < Count && column < cells.size(); ++column) {
        if (cells.at(column).trimmed().isEmpty())
            continue;
        const ListField& field = kListFields[column];
        const std::optional<QString> literal = valueLiteral(field.kind, cells.at(column));
        // With "12" under the customer number and "abc" under the document number, only the
        // customer term remains.
        if (!literal)
            continue;
        const QString comparison = field.kind == CellKind::Text ? QStringLiteral(" LIKE ") : QStringLiteral(" = ");
        terms << QLatin1Char('(') + QString::fromLatin1(field.expression) + comparison + *literal +
                     QLatin1Char(')');
    }
    return terms.join(QStringLiteral(" AND "));
}

// Columns other than these three give no search. Ties in the order are resolved by customer number
// and then date.
std::optional<Search> PickListSearch(int column, const QString& text) {
    const QString literal = CriterionBuilder::BeginsWithLiteral(text);
    switch (column) {
    case 2:
        return Search{QStringLiteral("DS.KNR LIKE ") + literal, QStringLiteral("DS.KNR, AR.Datum")};
    case 3:
        return Search{QStringLiteral("DS.Name1 LIKE ") + literal, QStringLiteral("DS.Name1, DS.KNR, AR.Datum")};
    case 4:
        return Search{QStringLiteral("DS.STR LIKE ") + literal,
                      QStringLiteral("DS.STR, DS.PLZ, DS.KNR, AR.Datum")};
    default:
        return std::nullopt;
    }
}

QString TextCondition(const QString& text) {
    if (text.isEmpty())
        return QString();
    // The typed text is escaped before the outer wildcards are added; the other way round they
    // would be escaped too and match literally.
    QString pattern = QLatin1Char('%') + CriterionBuilder::EscapeLike(text) + QLatin1Char('%');
    // Quotes are doubled last, over the whole pattern: d'acqua becomes '%d''acqua%'.
    const QString t = QLatin1Char('\'') + pattern.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return QStringLiteral(" AND ((ARDetail.Kurzbezeichnung LIKE ") + t + QStringLiteral(") OR (ARDetail.Bezeichnung LIKE ") +
           t + QStringLiteral(") OR (ARDetail.Matchcode LIKE ") + t + QStringLiteral(")) ");
}

// The leading AND requires a condition in front of it, which SearchWhere provides.
QString PrintedCondition(int printed) {
    switch (printed) {
    case 0:
        return QStringLiteral(" AND (AR.Gedruckt = True) ");
    case 1:
        return QStringLiteral(" AND (AR.Gedruckt = False) ");
    default:
        return QString();
    }
}

// The condition excluding cancelled documents is present in every case, so the optional parts can
// each begin with AND. With no text and printed 1, it is followed by the unprinted condition and
// the customer range.
QString SearchWhere(const QString& text, int printed, const QString& von, const QString& bis) {
    return QStringLiteral(" WHERE (AR.Storniert=False) ") + TextCondition(text) + PrintedCondition(printed) +
           CustomerRange::AndCondition(von, bis, QStringLiteral("DS.KNR")) + QLatin1Char(' ');
}

} // namespace InvoiceListColumns
