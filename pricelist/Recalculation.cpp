/*
 * Composes the UPDATE statements of the recalculations as text and leaves running them to the
 * caller. A Choice becomes an arithmetic expression that the database evaluates per row, so no
 * price is read here. The price list statement writes its results to the Neu columns with a
 * valid-from date, whereas the two customer statements overwrite the value in place, rounded to a
 * step, and share the customer range and the criteria.
 */
#include "pricelist/Recalculation.h"

#include "core/db/SqlLiterals.h"

#include <QLocale>

namespace {

// In upper case because CustomerCondition() converts the typed text before comparing, so
// "[Erster]" matches.
const QString kFirst = QStringLiteral("[ERSTER]");
const QString kLast = QStringLiteral("[LETZTER]");

// The euro factor is a single-precision setting: its seven digits are its value.
QString factorText(const Recalculation::Choice& choice) {
    // A single-precision 1.95583 widened to double is slightly off that value; seven digits bring
    // back 1.95583.
    return Recalculation::NumberText(choice.euroFactor, 7);
}

// The changed value of a column before rounding.
QString changed(const QString& value, const Recalculation::Choice& choice) {
    using Recalculation::Change;
    // The results are bracketed because rounded() puts a division behind them. For 50 plus 2 and
    // step 5, (50 + 2) / 5 is 10.4; without brackets only the 2 would be divided.
    const QString x = Recalculation::NumberText(choice.amount);
    switch (choice.change) {
    case Change::Euro:
        return QLatin1Char('(') + value + QStringLiteral(" / ") + factorText(choice) + QStringLiteral(") ");
    case Change::IncreasePercent:
        return QStringLiteral("((") + value + QStringLiteral(" * (1 + (") + x + QStringLiteral(" / 100))))");
    case Change::DecreasePercent:
        return QStringLiteral("((") + value + QStringLiteral(" * (1 - (") + x + QStringLiteral(" / 100))))");
    case Change::IncreaseAmount:
        return QStringLiteral("((") + value + QStringLiteral(" + ") + x + QStringLiteral("))");
    case Change::DecreaseAmount:
        return QStringLiteral("((") + value + QStringLiteral(" - ") + x + QStringLiteral("))");
    }
    return value;
}

// The price list's operation behind a current value, ending in its rounding
// to cents through the text of two decimals.
QString priceListOperation(const Recalculation::Choice& choice) {
    using Recalculation::Change;
    const QString x = Recalculation::NumberText(choice.amount);
    // The closing bracket belongs to the Format( that PriceListStatement() opens, so the two
    // functions must change together.
    const QString format = QStringLiteral(", \"0.00\")");
    switch (choice.change) {
    case Change::Euro:
        return QStringLiteral(" / ") + factorText(choice) + format;
    case Change::IncreasePercent:
        return QStringLiteral(" * (1 + (") + x + QStringLiteral(" / 100))") + format;
    case Change::DecreasePercent:
        return QStringLiteral(" * (1 - (") + x + QStringLiteral(" / 100))") + format;
    case Change::IncreaseAmount:
        return QStringLiteral(" + ") + x + format;
    case Change::DecreaseAmount:
        return QStringLiteral(" - ") + x + format;
    }
    return format;
}

QString rounded(const QString& column, const Recalculation::Choice& choice, int step) {
    const QString a = QString::number(step);
    return QLatin1Char(' ') + column + QStringLiteral(" = ") + QStringLiteral(" Int((") +
           changed(column, choice) + QStringLiteral(" / ") + a + QStringLiteral(") * 100 + 0.5) / 100 * ") +
           a + QLatin1Char(' ');
}

// The criteria after the customer condition, or as the WHERE clause.
QString criteriaText(const QStringList& fragments, bool afterCondition) {
    // Fragments are joined as they are, so one that contains OR must bring its own brackets, since
    // AND binds tighter.
    QString text;
    for (int i = 0; i < fragments.size(); ++i)
        text += (i == 0 ? QStringLiteral(" ") : QStringLiteral(" AND ")) + fragments.at(i) + QLatin1Char(' ');
    if (text.isEmpty())
        return text;
    return (afterCondition ? QStringLiteral(" AND ") : QStringLiteral("WHERE ")) + text;
}

} // namespace

namespace Recalculation {

QString NumberText(double value, int significantDigits) {
    // The leading space of a non-negative number takes the place of its sign: 2.5 becomes " 2.5"
    // and -2.5 stays "-2.5".
    const QString digits = QLocale::c().toString(value, 'g', significantDigits);
    return value >= 0 ? QLatin1Char(' ') + digits : digits;
}

QString PriceListStatement(const Choice& choice, const QDate& validFrom, const QString& lnrFrom,
                           const QString& lnrTo) {
    // For Preis1 and 5 percent more, the loop yields Preis1Neu =
    // Format(iif(isnull(Preis1),0,Preis1) * (1 + ( 5 / 100)), "0.00"). A Null price counts as 0,
    // so adding an amount of 2 turns it into 2.00.
    const QString op = priceListOperation(choice);
    QString sql = QStringLiteral("UPDATE PL SET ");
    for (const char* column :
         {"Preis1", "Preis2", "Preis3", "Zuschlag1", "Zuschlag2", "Zuschlag3", "Objektgebuehr"}) {
        const QString name = QString::fromLatin1(column);
        sql += name + QStringLiteral("Neu = Format(iif(isnull(") + name + QStringLiteral("),0,") + name +
               QLatin1Char(')') + op + QStringLiteral(", ");
    }
    // The current prices stay untouched; the new ones take effect through GueltigAb. BerechnungAb
    // is carried over so that the new set of values is complete.
    return sql + QStringLiteral("BerechnungAbNeu = BerechnungAb, GueltigAb = ") +
           Globales::SQLDate(validFrom) + QStringLiteral(" WHERE LNR between ") +
           Globales::SQLString(lnrFrom) + QStringLiteral(" AND ") + Globales::SQLString(lnrTo) +
           QLatin1Char(';');
}

int RoundingStep(int choice) {
    static const int steps[] = {1, 5, 10, 50, 100, 500, 1000};
    // The bound must match the length of the table. An index outside it, such as -1, gives the
    // coarsest step, 1000.
    return choice >= 0 && choice < 7 ? steps[choice] : 1000;
}

QString CustomerCondition(const QString& knrFrom, const QString& knrTo) {
    // Each marker counts only on its own side of the range; both together mean all customers and
    // give no condition.
    const bool first = knrFrom.toUpper() == kFirst;
    const bool last = knrTo.toUpper() == kLast;
    if (first && last)
        return QString();
    if (first)
        return QStringLiteral("WHERE DS.KNR <= ") + Globales::SQLString(knrTo);
    if (last)
        return QStringLiteral("WHERE DS.KNR >= ") + Globales::SQLString(knrFrom);
    return QStringLiteral("WHERE DS.KNR BETWEEN ") + Globales::SQLString(knrFrom) + QStringLiteral(" AND ") +
           Globales::SQLString(knrTo);
}

QString PlannedPricesStatement(const Choice& choice, int step, const QString& knrFrom, const QString& knrTo,
                               const QStringList& criteria) {
    // Whether this text is empty decides how the criteria begin: with WHERE when they stand alone,
    // with AND behind a range. The join makes the DS columns available to both.
    const QString condition = CustomerCondition(knrFrom, knrTo);
    return QStringLiteral("UPDATE DLSOLL INNER JOIN DS ON DS.ID = DLSOLL.KundenNr SET ") +
           rounded(QStringLiteral("DLSoll.Preis"), choice, step) + QLatin1Char(' ') + condition +
           QLatin1Char(' ') + criteriaText(criteria, !condition.isEmpty());
}

QString FlatRatesStatement(const Choice& choice, int step, const QString& knrFrom, const QString& knrTo,
                           const QStringList& criteria) {
    const QString condition = CustomerCondition(knrFrom, knrTo);
    // Customers without a flat rate are left out. As this fragment is always present, the
    // statement has a WHERE clause even for the full range without criteria.
    QStringList fragments{QStringLiteral("Jahrespauschale is not null")};
    fragments.append(criteria);
    return QStringLiteral("UPDATE DS SET ") + rounded(QStringLiteral("JahresPauschale"), choice, step) +
           QLatin1Char(' ') + condition + QLatin1Char(' ') + criteriaText(fragments, !condition.isEmpty());
}

} // namespace Recalculation
