/*
 * Turns the choices of the account print window into SQL text and report variables. Print and
 * Export pick a statement by form and build it from the same pieces: the join of DS and KT, a
 * WHERE on the booking date, further conditions and an order. The date condition opens the WHERE,
 * so the fragments after it must bring their own leading AND or be empty. The balance list goes
 * through balanceStatement, which sums per customer instead of listing bookings. AddVariables
 * describes the same choice for the report.
 */
#include "dunning/AccountPrintChoice.h"

#include "accounts/SelectionCriteria.h"
#include "accounts/SelectionCustomerRange.h"
#include "core/base/LangText.h"
#include "core/db/SqlLiterals.h"
#include "ledger/LedgerCodes.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

namespace AccountPrintStatement {
namespace {

using Form = AccountPrintChoice::Form;
using Content = AccountPrintChoice::Content;
using Order = AccountPrintChoice::Order;

// The customer columns of the balance list. They are grouped by the
// customer's key alone, which determines all of them: the same rows as
// grouping by every column, without sorting half a million lines by seventy
// text columns.
const char* const kBalanceColumns =
    "DS.ID, DS.KNR, DS.MATCHCODE, DS.Titel, DS.Vorname, DS.NAME1, DS.NAME2, DS.RECHTitel, DS.RECHVorname, "
    "DS.RECHNAME1, DS.RECHNAME2, DS.RECHNAME3, DS.RECHSTR, DS.RPLZ, DS.RECHORT, DS.TEL, DS.FAX, DS.BLZ, "
    "DS.KTO, "
    "DS.PRO, DS.KZEndabr, DS.FaktJahr, DS.FaktMonat, DS.TarifberJahr, DS.TarifberMonat, DS.GewerbePrivat, "
    "DS.HauptNeben, DS.Grossrechnung, DS.NichtAbrechnen, DS.AnzAkonto, DS.AbrechArt, DS.Ortsklasse, "
    "DS.Rechnungsformular, DS.CODE2a, DS.CODE2b, DS.CODE2c, DS.CODE2d, DS.CODE2e, DS.ANZ, "
    "DS.JahresPauschale, "
    "DS.DF, DS.Akontosummebisher, DS.TE, DS.nichtangetroffen, DS.verweigert, DS.Feuerbeschau, DS.DebKonto, "
    "DS.KNRalt, DS.Tel2, DS.Tel3, DS.Email, DS.AbhaengigVon, DS.Reihenfolge, DS.KehrtourTag, "
    "DS.KehrtourWoche, "
    "DS.KehrtourBez, DS.Stammgeselle, DS.RechnungsKNR, DS.IstDatumErforderlich, DS.ZahlBedRFK, "
    "DS.ZahlBedArtikel, DS.UIDNummer, DS.Steuernummer, DS.Kundensprache, DS.DatumLetzteMahnung, DS.Mahnen, "
    "DS.NAME3, DS.STR, DS.PLZ, DS.ORT";

// The left join keeps a customer without bookings as one row whose KT columns are null; the WHERE
// that follows decides whether that row survives.
const QString kSheetJoin = QStringLiteral(" FROM DS LEFT JOIN KT ON DS.ID = KT.KundenNr ");

// Has no lower date. A null BelegDatum fails the comparison, so customers without bookings drop
// out here despite the left join, and likewise in between.
QString upTo(const QDate& date) {
    return QStringLiteral("WHERE (KT.BelegDatum <= ") + Globales::SQLDate(date) + QStringLiteral(") ");
}

QString between(const QDate& from, const QDate& to) {
    return QStringLiteral("WHERE (KT.BelegDatum BETWEEN ") + Globales::SQLDate(from) +
           QStringLiteral(" AND ") + Globales::SQLDate(to) + QStringLiteral(") ");
}

// Order::None falls to the default and sorts like Order::Kundennummer. The booking date as second
// key puts lines with the same first key in date order.
QString sheetOrder(Order order) {
    switch (order) {
    case Order::Betrag:
        return QStringLiteral("ORDER BY KT.Betrag, KT.Belegdatum");
    case Order::Kundenname:
        return QStringLiteral("ORDER BY DS.NAME1, KT.Belegdatum");
    default:
        return QStringLiteral("ORDER BY DS.KNR, KT.Belegdatum");
    }
}

// The statement is grouped, so an amount can be sorted only through its sum.
QString balanceOrder(Order order) {
    switch (order) {
    case Order::Betrag:
        return QStringLiteral("ORDER BY Sum(KT.Betrag)");
    case Order::Kundenname:
        return QStringLiteral("ORDER BY DS.NAME1");
    default:
        return QStringLiteral("ORDER BY DS.KNR");
    }
}

// Unlike upTo, this lets a null BelegDatum through, which keeps customers without bookings in the
// list, with null sums. The parentheses around the OR are needed: without them the conditions
// appended with AND would bind to the IS NULL part alone. The conditions have to end in a blank,
// since GROUP BY follows directly.
QString balanceStatement(const AccountPrintChoice& choice, const QString& conditions, const QString& order) {
    const QString columns = QString::fromLatin1(kBalanceColumns);
    return QStringLiteral("SELECT ") + columns +
           QStringLiteral(", Sum(KT.Betrag) AS [SummeBetrag], Sum(KT.BetragATS) AS [SummeBetragATS]") +
           kSheetJoin + QStringLiteral("WHERE ((KT.BelegDatum <= ") + Globales::SQLDate(choice.datumBis) +
           QStringLiteral(") OR (KT.BELEGDATUM IS NULL)) ") + conditions + QStringLiteral("GROUP BY DS.ID ") +
           order;
}

} // namespace

// The lists overlap and have to be kept in step: Rechnungen holds the kinds of RfkRechnungen and
// Sofortfakturen plus M, and Zahlungen includes the BZ and N that Barzahlungen and Nachlaesse pick
// out alone.
QString ContentCondition(Content content, bool forExport) {
    switch (content) {
    case Content::Rechnungen:
        return QStringLiteral(" AND (KT.BelegArt IN ('R','M','RZ','RB','RD','RG','RA','GA', 'RR'))");
    case Content::Zahlungen:
        return QStringLiteral(" AND (KT.BelegArt IN ('Z','ZB','ZD','ZA','EB','N','BZ'))");
    case Content::Barzahlungen:
        return QStringLiteral(" AND (KT.Belegart = 'BZ')");
    case Content::Nachlaesse:
        return QStringLiteral(" AND (KT.Belegart = 'N')");
    case Content::RfkRechnungen:
        return forExport ? QString() : QStringLiteral(" AND (KT.BelegArt IN ('R','RZ','RB','RD','RG','RR'))");
    case Content::Sofortfakturen:
        return forExport ? QString() : QStringLiteral(" AND (KT.BelegArt IN ('RA','GA'))");
    default:
        return QString();
    }
}

QString BankCondition(const AccountPrintChoice& choice) {
    // Trimming comes first: with a leading blank, the part before the first blank would be empty,
    // and the code with it.
    const QString text = choice.bankText.trimmed();
    if (!choice.nurEineBank || text.isEmpty())
        return QString();
    // "AB - Name (123)" gives "AB"; a text without a blank is taken whole.
    const QString code = text.section(QLatin1Char(' '), 0, 0);
    const QString condition =
        QStringLiteral(" AND (KT.BK = ") + Globales::SQLString(code) + QStringLiteral(")");
    // A cancellation line carries "ST" as its mark, not as a bank: a bank of
    // that short name lists its own bookings only.
    if (code.compare(LedgerCode::CircleCancellation, Qt::CaseInsensitive) == 0)
        return condition + QStringLiteral(" AND NOT ") +
               Ledger::CancellationLineCondition(QStringLiteral("KT"));
    return condition;
}

// Feeds both the plan's title and the variable Titel, so the two stay alike.
QString Title(Form form) {
    switch (form) {
    case Form::Kontenform:
        return LangText{"Kontendruck Konten", "tipo di stampa: conto"}.text();
    case Form::Listenform:
        return LangText{"Kontendruck Liste", "tipo di stampa: lista"}.text();
    case Form::ListenformSumme:
        return LangText{"Kontendruck Liste Summe", "tipo di stampa: lista (saldo)"}.text();
    case Form::Saldenliste:
        return LangText{"Saldenliste", "tipo di stampa: somma"}.text();
    default:
        return QString();
    }
}

// None and Alles share the default, matching ContentCondition, which filters nothing for either.
QString ContentText(Content content) {
    switch (content) {
    case Content::Zahlungen:
        return QStringLiteral("nur Zahlungen");
    case Content::Barzahlungen:
        return QStringLiteral("nur Barzahlungen");
    case Content::Nachlaesse:
        return QStringLiteral("nur Nachlässe");
    case Content::Rechnungen:
        return QStringLiteral("nur Rechnungen (alle)");
    case Content::RfkRechnungen:
        return QStringLiteral("nur Rfk-Fakturen");
    case Content::Sofortfakturen:
        return QStringLiteral("nur Sofortfakturen");
    default:
        return QStringLiteral("Alles");
    }
}

QString OrderText(Order order) {
    switch (order) {
    case Order::Kundennummer:
        return QStringLiteral("Kundennummer");
    case Order::Kundenname:
        return QStringLiteral("Kundenname");
    case Order::Betrag:
        return QStringLiteral("Betrag");
    default:
        return QString();
    }
}

std::optional<AccountPrintPlan> Print(const AccountPrintChoice& choice) {
    const QString customers = SelectionCustomerRange::KNRBereichSQL(choice.knrVon, choice.knrBis);
    // The closing blank keeps the last fragment apart from the ORDER BY or GROUP BY that follows.
    const QString filters = customers + ContentCondition(choice.content) + choice.criteriaWhere +
                            BankCondition(choice) + QLatin1Char(' ');
    const QString title = Title(choice.form);
    const QString konten = QStringLiteral("Konten");
    switch (choice.form) {
    case Form::Kontenform:
        return AccountPrintPlan{QStringLiteral("SELECT DS.*, KT.*") + kSheetJoin + upTo(choice.datumBis) +
                                    filters + sheetOrder(choice.order),
                                QStringLiteral("Konten Kontenform"), konten, title};
    case Form::Listenform:
        return AccountPrintPlan{QStringLiteral("SELECT DS.*, KT.*") + kSheetJoin +
                                    between(choice.datumVon, choice.datumBis) + filters +
                                    sheetOrder(choice.order),
                                QStringLiteral("Konten Listenform"), konten, title};
    // One row per BelegArt, so the order option plays no part. Rounding before adding matters: two
    // lines of 1.004 print as 1.00 each and add up to 2.00 here, while their plain sum 2.008 would
    // print as 2.01.
    case Form::ListenformSumme:
        // Each line taken with two decimals, so the sums match the printed lines.
        return AccountPrintPlan{
            QStringLiteral("SELECT KT.BelegArt, Sum(Round(KT.Betrag, 2)) AS SummevonBetrag") + kSheetJoin +
                between(choice.datumVon, choice.datumBis) + filters +
                QStringLiteral("GROUP BY KT.Belegart ORDER BY Belegart"),
            QStringLiteral("Konten Listenform Summe"), QStringLiteral("KontenSumme"), title};
    // The content option is left out, because a balance needs invoices and payments together; the
    // conditions are therefore put together again instead of using filters.
    case Form::Saldenliste:
        return AccountPrintPlan{
            balanceStatement(choice,
                             customers + choice.criteriaWhere + BankCondition(choice) + QLatin1Char(' '),
                             balanceOrder(choice.order)),
            QStringLiteral("Konten Saldenliste"), QStringLiteral("KontenSalden"), title};
    default:
        return std::nullopt;
    }
}

// Shares its pieces with Print, so a change to the join or to a date condition reaches both. The
// sort is fixed, and ListenformSumme ends in the default like None.
std::optional<QString> Export(const AccountPrintChoice& choice) {
    const QString customers = SelectionCustomerRange::KNRBereichSQL(choice.knrVon, choice.knrBis);
    const QString filters =
        customers + ContentCondition(choice.content, true) + choice.criteriaWhere + QLatin1Char(' ');
    const QString order = QStringLiteral("ORDER BY DS.KNR, KT.Belegdatum");
    switch (choice.form) {
    case Form::Kontenform:
        return QStringLiteral("SELECT DS.*, KT.*") + kSheetJoin + upTo(choice.datumBis) + filters + order;
    case Form::Listenform:
        return QStringLiteral("SELECT DS.*, KT.*") + kSheetJoin + between(choice.datumVon, choice.datumBis) +
               filters + order;
    case Form::Saldenliste:
        // The criteria hold here as in the print, so the file has the
        // customers its head names.
        return balanceStatement(choice, customers + choice.criteriaWhere + QLatin1Char(' '),
                                QStringLiteral("ORDER BY DS.KNR"));
    default:
        return std::nullopt;
    }
}

// The order of the calls is the order of the variables, so moving a call moves its line in the
// export's head.
void AddVariables(clsLLVariablen& variables, const AccountPrintChoice& choice) {
    using namespace ReportEngine;
    SelectionCriteria::AddVariables(variables, choice.criteriaTexts);
    // Turns on both closing switches of Add. The calls written out below differ: the dates and
    // Titel turn the second off, and AdresseDrucken ties the first to the account form.
    const auto both = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, QString(), true, true);
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); };
    both(QStringLiteral("NurEineBank"), flag(choice.nurEineBank), ValueType::Boolean);
    // The combo's text may remain while the filter is off; the empty value keeps the report from
    // naming a bank that was not applied.
    both(QStringLiteral("Bankname"), choice.nurEineBank ? choice.bankText : QString(), ValueType::Text);
    both(QStringLiteral("Druckinhalt"), ContentText(choice.content), ValueType::Text);
    both(QStringLiteral("Sortierung"), OrderText(choice.order), ValueType::Text);
    variables.Add(QStringLiteral("DatumVon"), choice.datumVon, ValueType::Date, QString(), true, false);
    variables.Add(QStringLiteral("DatumBis"), choice.datumBis, ValueType::Date, QString(), true, false);
    both(QStringLiteral("KNRVon"), choice.knrVon, ValueType::Text);
    both(QStringLiteral("KNRBis"), choice.knrBis, ValueType::Text);
    variables.Add(QStringLiteral("AdresseDrucken"), flag(choice.adresseDrucken), ValueType::Boolean,
                  QString(), choice.form == Form::Kontenform, true);
    variables.Add(QStringLiteral("Titel"), Title(choice.form), ValueType::Text, QString(), true, false);
}

} // namespace AccountPrintStatement
