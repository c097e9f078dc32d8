/*
 * Reads the services a billing run has to invoice and writes the invoices' rows. Selection gives
 * the customers, Lines gathers their unbilled months into invoice lines, AddRow creates the RG
 * row, WriteLine puts the lines into RGDetail under its id, and Complete fills in totals, terms
 * and flags. The reads share the condition of UnbilledMonths, which MarkBilled makes false for a
 * service, so lines, months and span must be read before the marking. Prepared statements, payment
 * terms, the number source and the ledger posting are kept in the object and reused.
 */
#include "billing/InvoiceRows.h"

#include "billing/InvoiceLineTexts.h"
#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "core/util/Format.h"
#include "services/SqlValue.h"

#include <QStringList>

namespace {

constexpr qint32 kNoNumber = 5;
// Complete cuts the two additional texts to this many characters.
constexpr int kZusatztextWidth = 100;

QString boolean(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// "?, ?, ?" for a list of that many values.
QString placeholders(qsizetype count) {
    // Three values give "?, ?, ?, " and, less the last two characters, "?, ?, ?". The count must
    // be at least 1, because chopped may not take off more characters than there are.
    return QStringLiteral("?, ").repeated(count).chopped(2);
}

// Keeps a missing sum missing instead of turning it into 0.
std::optional<Cents> rounded(const std::optional<double>& sum) {
    if (!sum)
        return std::nullopt;
    return Cents::fromAmount(*sum);
}

double exactOrZero(const std::optional<double>& sum) {
    return sum.value_or(0.0);
}

// A missing sum becomes an invalid QVariant, so whoever reads it can tell it from 0.
QVariant sumValue(const std::optional<double>& sum) {
    return sum ? QVariant(*sum) : QVariant();
}

// Asks for Null first, so that an empty column is not taken for a number.
std::optional<double> optionalNumber(const BoundStatement& row, int column) {
    if (row.isNull(column))
        return std::nullopt;
    return row.number(column);
}

std::optional<qint64> optionalWhole(const BoundStatement& row, int column) {
    if (row.isNull(column))
        return std::nullopt;
    return row.integer(column);
}

} // namespace

// The sums are passed on unrounded; rounding to cents happens only where WriteLine stores a line.
LineSums InvoiceLine::sums() const {
    return {.SumBetrag = sumValue(Betrag),
            .SumHauptGebuehr = sumValue(HauptGebuehr),
            .SumZuschlag = sumValue(Zuschlag),
            .SumRabatt = sumValue(Rabatt),
            .LNRNr = LNRNr.value_or(QString())};
}

InvoiceRows::InvoiceRows(BillingRunContext& run) : run_(run) {}

// The blanks at both ends let the condition stand directly between "AND" and the next keyword. A
// month is due once it is performed and its tariff calculated, and as long as it is not billed.
QString InvoiceRows::UnbilledMonths() {
    return QStringLiteral(" DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Tarifberechnet = True AND "
                          "DLIstDetail.Fakturiert = False ");
}

// Defined here, where the types held by the unique_ptr members are complete.
InvoiceRows::~InvoiceRows() = default;

Connection& InvoiceRows::connection() {
    return run_.db.GetConnection();
}

// Statements are kept by their exact text, so the same text is prepared once and then only bound
// anew. Values belong in the ?s: written into the text they would leave one more kept statement
// for each value. The map holds pointers, so a returned reference stays valid when further
// statements are added, but a second caller with the same text gets the same object and would
// disturb a read still under way.
BoundStatement& InvoiceRows::statement(const QString& jetSql) {
    std::unique_ptr<BoundStatement>& kept = statements_[jetSql];
    if (!kept)
        kept = std::make_unique<BoundStatement>(connection(), jetSql);
    return *kept;
}

// Customers come in the order of KNR, so invoices made in this order follow the customer numbers.
// The flag parts collective customers from ordinary ones; one call returns one of the two groups.
QList<long> InvoiceRows::Selection(Connection& connection, const BillingSettings& settings, bool grossrechnung) {
    QList<long> ids;
    RecordsetPtr rows = connection.OpenForwardOnly(QStringLiteral("SELECT DS.ID FROM DS WHERE ") +
                                                   SelectionCondition(settings, grossrechnung) +
                                                   QStringLiteral(" ORDER BY DS.KNR"));
    for (; !rows->Eof(); rows->MoveNext())
        ids.append(long(rows->Value(0).toLongLong()));
    return ids;
}

QString InvoiceRows::SelectionCondition(const BillingSettings& settings, bool grossrechnung) {
    // A customer that depends on another is left out, whether the column is Null or empty
    // otherwise. The parentheses keep the OR from undoing the conditions beside it. The settings'
    // condition follows without a separator, so it has to bring its own " AND " or be empty.
    return QStringLiteral("DS.Grossrechnung = ") + boolean(grossrechnung) +
           QStringLiteral(" AND (DS.AbhaengigVon Is Null OR DS.AbhaengigVon = '')") + settings.CustomerCondition();
}

// To be called before each customer's lines are marked: the set in MarkBilled then covers one
// customer and does not grow over the run.
void InvoiceRows::StartCustomer() {
    marked_.clear();
}

// Terms are looked up once per id and then taken from terms_. Null gives the default term without
// a query.
PaymentTerm InvoiceRows::Term(const QVariant& zbId) {
    if (zbId.isNull())
        return {};
    const qint64 id = zbId.toLongLong();
    const auto known = terms_.constFind(id);
    if (known != terms_.constEnd())
        return *known;
    PaymentTerm term;
    BoundStatement& row =
        statement(QStringLiteral("SELECT FaelligNetto, FaelligSkonto, Skonto FROM ZB WHERE ID = ?"));
    row.query(id);
    if (row.next())
        term = {.TageNetto = qint16(row.integer(0)),
                .TageSkonto = qint16(row.integer(1)),
                .SkontoProzent = qint16(WholeHalfEven(row.amount(2)))};
    // The statement is kept for the next id, so its result is closed here although only one row
    // was read.
    row.finish();
    // An id without a row in ZB is stored too, with the default term, so it is not looked up
    // again.
    terms_.insert(id, term);
    return term;
}

// Must run before Lines, which sums HauptGebuehr. The fee is derived from Betrag, not from its old
// value, so a second run gives the same result: with Betrag 80 and a factor of 0.25 the fee is 20
// each time. Months whose fee is 0 keep it.
void InvoiceRows::SetTirolFees(const QList<long>& ids) {
    // Without a fee percent the fees stay as the tariff calculation wrote
    // them.
    if (!run_.firm.tirol() || run_.firm.HauptgebuehrFaktor == 0)
        return;
    BoundStatement& fees = statement(
        QStringLiteral("UPDATE DLIstDetail SET HauptGebuehr = Betrag * ? WHERE "
                       "HauptGebuehr <> 0 AND") +
        UnbilledMonths() + QStringLiteral("AND ID_DLIst IN (SELECT ID FROM DLIst WHERE KundenNr IN (") +
        placeholders(ids.size()) + QStringLiteral("))"));
    // The factor's ? stands in SET, ahead of the list, so it is value 0 and the customers start at
    // 1. ids must not be empty.
    fees.bind(0, run_.firm.HauptgebuehrFaktor);
    for (qsizetype k = 0; k < ids.size(); ++k)
        fees.bind(int(k + 1), qint64(ids[k]));
    fees.execute();
}

// For statements run as plain text, without ?s: 12 and 15 give "12, 15". An empty list would leave
// "IN ()", so callers pass at least one id.
QString InvoiceRows::Ids(const QList<long>& ids) {
    QStringList texts;
    for (long id : ids)
        texts << SqlValue::Whole(id);
    return texts.join(QStringLiteral(", "));
}

// Groups the due months by service, or by service and date. A service performed on three dates is
// one line with Anzahl 3 under Dates::None and three lines with Anzahl 1 under Dates::Each. Under
// OthersThanFirst the first customer's services stay whole, as their date is Null, while those of
// the other customers are split by date. The first id therefore has to be the main customer.
QList<InvoiceLine> InvoiceRows::Lines(const QList<long>& ids, Dates dates) {
    // The dependants' dates: Null for the first customer's own lines.
    const QString datum = dates == Dates::None ? QString()
                          : dates == Dates::Each
                              ? QStringLiteral("DLIstDetail.Datum")
                              : QStringLiteral("IIf(DLIst.KundenNr = ?, Null, DLIstDetail.Datum)");
    // The date expression must read the same in the column list, GROUP BY and ORDER BY, so it is
    // built once and inserted in each.
    const QString byDate = datum.isEmpty() ? QString() : QStringLiteral(", ") + datum;
    // The unit price is the average weighted by quantity: 2 at 10 and 1 at 16 give 36 / 3 = 12.
    // The left joins keep services without a price list entry or building type. First() serves the
    // texts because they belong to the service and are the same throughout its group. The order is
    // by group and number, not by customer, so the lines of several customers may alternate.
    BoundStatement& rows = statement(
        QStringLiteral("SELECT DLIst.KundenNr, First(DLIst.DLIst_AlternativText), DLIst.ID, ") +
        (datum.isEmpty() ? QStringLiteral("Null") : datum) +
        QStringLiteral(", DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, Sum(DLIstDetail.Z1), "
                       "Sum(DLIstDetail.Preis * DLIstDetail.Z1) / Sum(DLIstDetail.Z1), "
                       "Count(DLIstDetail.ID_DLDetail), Sum(DLIstDetail.Zuschlag), Sum(DLIstDetail.Rabatt), "
                       "Sum(DLIstDetail.Betrag), Sum(DLIstDetail.HauptGebuehr), Max(DLIstDetail.Teiler), "
                       "First(PL.Bezeichnung), First(PL.Tariftext), First(BA.BAText), First(BA.BAText2) "
                       "FROM ((DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) "
                       "LEFT JOIN PL ON DLIst.PL_ID = PL.ID) LEFT JOIN BA ON DLIst.Bauart = BA.ID "
                       "WHERE DLIst.KundenNr IN (") +
        placeholders(ids.size()) + QStringLiteral(") AND") + UnbilledMonths() +
        QStringLiteral("GROUP BY DLIst.KundenNr, DLIst.ID, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr") + byDate +
        QStringLiteral(" ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, DLIst.ID") + byDate);
    // The values in the order their ?s stand: the first customer in the
    // date of the column list, the customers, then the first customer again
    // in the dates of GROUP BY and ORDER BY.
    const bool firstUndated = dates == Dates::OthersThanFirst && !ids.isEmpty();
    // With the customers 7, 8 and 9 and OthersThanFirst, six values are bound: 7, then 7, 8, 9,
    // then 7, 7. In the other two modes it is the three customers alone.
    int k = 0;
    if (firstUndated)
        rows.bind(k++, qint64(ids.first()));
    for (long id : ids)
        rows.bind(k++, qint64(id));
    if (firstUndated) {
        rows.bind(k++, qint64(ids.first()));
        rows.bind(k++, qint64(ids.first()));
    }
    rows.query();
    QList<InvoiceLine> lines;
    // Columns are read by position, 0 to 18 in the order of the column list, so a column inserted
    // there shifts the numbers here.
    while (rows.next())
        lines.append({.KundenNr = rows.integer(0),
                      .AlternativText = rows.text(1),
                      .DLIstID = rows.integer(2),
                      .Datum = rows.value(3),
                      .Gruppe = optionalWhole(rows, 4),
                      .LNRNr = rows.isNull(5) ? std::nullopt : std::optional(rows.text(5)),
                      .LfdNr = optionalWhole(rows, 6),
                      .Menge = rows.value(7),
                      .EinzelPreis = optionalNumber(rows, 8),
                      .Anzahl = rows.integer(9),
                      .Zuschlag = optionalNumber(rows, 10),
                      .Rabatt = optionalNumber(rows, 11),
                      .Betrag = optionalNumber(rows, 12),
                      .HauptGebuehr = optionalNumber(rows, 13),
                      .Teiler = rows.value(14),
                      .Bezeichnung = rows.text(15),
                      .Tariftext = rows.text(16),
                      .BAText = rows.text(17),
                      .BAText2 = rows.text(18)});
    return lines;
}

// Gives text only when the setting Termine is 2, the choice to name months; otherwise it is empty
// and nothing is queried. Months are told apart by number alone, so the same month of two years
// gives one name, and the names follow in calendar order.
QString InvoiceRows::Months(const QList<long>& ids, const QVariant& kundensprache, bool regionalNames) {
    if (run_.settings.Termine != 2)
        return {};
    RecordsetPtr rows = connection().Execute(
        QStringLiteral("SELECT DISTINCT DLIstDetail.Monat FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                       "DLIstDetail.ID_DLIst WHERE DLIst.KundenNr IN (") +
        Ids(ids) + QStringLiteral(") AND") + UnbilledMonths() + QStringLiteral("ORDER BY DLIstDetail.Monat"));
    const int language = kundensprache.isNull() ? 0 : kundensprache.toInt();
    QStringList names;
    for (; !rows->Eof(); rows->MoveNext()) {
        const int month = rows->Value(0).toInt();
        // Year and day only serve to form a date whose month can be formatted. A number outside 1
        // to 12 would make no valid date, so it gives an empty name.
        if (regionalNames)
            names << (month >= 1 && month <= 12 ? Globales::Format(QDate(2000, month, 1), QStringLiteral("MMM"))
                                                : QString());
        else
            names << Globales::GetMonthNameForLanguage(month, 3, language);
    }
    return names.join(QLatin1Char('/'));
}

// Year and month are joined into one number that sorts by time: November 2023 is 202311 and
// February 2024 is 202402. Dividing by 100 gives the year, the remainder is the month.
std::optional<std::pair<int, int>> InvoiceRows::MonthSpan(const QList<long>& ids) {
    RecordsetPtr rows = connection().Execute(
        QStringLiteral(
            "SELECT Min(DLIstDetail.Jahr * 100 + DLIstDetail.Monat), Max(DLIstDetail.Jahr * 100 + "
            "DLIstDetail.Monat) FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst "
            "WHERE DLIst.KundenNr IN (") +
        Ids(ids) + QStringLiteral(") AND") + UnbilledMonths());
    // Min and Max return a row even when no month matches, with Null in it, so testing for the end
    // alone would not be enough.
    if (rows->Eof() || rows->Value(0).isNull())
        return std::nullopt;
    return std::pair{rows->Value(0).toInt(), rows->Value(1).toInt()};
}

// Writes one line under the invoice row rgId. The caller numbers the lines through zeile and
// chooses with exact whether the amounts are stored as summed or in whole cents.
void InvoiceRows::WriteLine(qint64 rgId, const QVariant& kundensprache, const InvoiceLine& line, int zeile,
                            bool exact) {
    // Provisional invoices carry the German texts as they stand.
    const bool provisional = run_.ohneVerbuchen;
    const InvoiceLineTexts texts = InvoiceLineTexts::Of({.Teiler = provisional ? QVariant() : line.Teiler,
                                                         .BAText = line.BAText,
                                                         .BAText2 = line.BAText2,
                                                         .Bezeichnung = line.Bezeichnung,
                                                         .Tariftext = line.Tariftext},
                                                        run_.firm.TeilerAusweisen && !provisional,
                                                        provisional ? QVariant(0) : kundensprache);
    // Both calls of execute below pass 18 values in the order of these columns; a new column needs
    // its value at the same place in each.
    BoundStatement& insert = statement(QStringLiteral(
        "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, "
        "RGDET_AlternativText, "
        "RGDET_Bauarttext, RGDET_Preislistetext, RGDET_PreislisteTariftext, RGDet_Datum, RGDET_Betrag, "
        "RGDET_EinzelPreis, RGDET_Zuschlag, RGDET_Rabatt, RGDET_Anzahl, RGDET_Menge, "
        "RGDET_Haupueberpruefung, "
        "UmgerechnetEuro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // With the other settings of Termine the date column is stored as Null, even if the line
    // carries a date.
    const bool withDate = run_.settings.Termine == 1 || provisional;
    const QVariant datum = withDate ? line.Datum : QVariant();
    if (exact) {
        // A collective invoice's members keep their sums as they are; only
        // Tirol's main-inspection fee goes onto the line.
        const double fee = run_.firm.tirol() ? exactOrZero(line.HauptGebuehr) : 0.0;
        // Missing sums are stored as 0 here, unlike in the rounded branch.
        insert.execute(rgId, zeile, line.Gruppe, line.LNRNr, line.LfdNr, line.AlternativText,
                       texts.Bauarttext, texts.Preislistetext, texts.Tariftext, datum,
                       exactOrZero(line.Betrag), exactOrZero(line.EinzelPreis), exactOrZero(line.Zuschlag),
                       exactOrZero(line.Rabatt), line.Anzahl, line.Menge, fee, false);
        return;
    }
    // The rounded branch stores the fee in every firm, as 0 when there is none, while the other
    // missing amounts stay missing.
    const Cents fee = rounded(line.HauptGebuehr).value_or(Cents());
    insert.execute(rgId, zeile, line.Gruppe, line.LNRNr, line.LfdNr, line.AlternativText, texts.Bauarttext,
                   texts.Preislistetext, texts.Tariftext, datum, rounded(line.Betrag),
                   rounded(line.EinzelPreis), rounded(line.Zuschlag), rounded(line.Rabatt), line.Anzahl,
                   line.Menge, fee, false);
}

// Changes what the reads find: once marked, a service's months no longer meet UnbilledMonths, so
// this comes after all reading for the invoice.
void InvoiceRows::MarkBilled(qint64 dlIstId) {
    // Every performed, calculated month of the service, not only those of
    // this line; a service listed per date is marked once. Provisional
    // invoices leave the services to the next real run.
    if (run_.ohneVerbuchen || marked_.contains(dlIstId))
        return;
    marked_.insert(dlIstId);
    statement(
        QStringLiteral("UPDATE DLIstDetail SET Fakturiert = True WHERE ID_DLIst = ? AND Tarifberechnet = "
                       "True AND Durchgefuehrt = True"))
        .execute(dlIstId);
}

// Creates an RG row from the given pairs and returns its id, which WriteLine and Complete then
// need. Column names go into the statement's text, values are bound; invoices that set the same
// columns in the same order thus share one prepared statement. The list must not be empty.
qint64 InvoiceRows::AddRow(const QList<std::pair<QString, QVariant>>& values) {
    QStringList columns;
    for (const auto& [column, value] : values)
        columns << column;
    BoundStatement& insert =
        statement(QStringLiteral("INSERT INTO RG (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + placeholders(values.size()) + QLatin1Char(')'));
    for (qsizetype k = 0; k < values.size(); ++k)
        insert.bind(int(k), values[k].second);
    insert.execute();
    return insert.lastInsertId();
}

// Returns finished assignments for an UPDATE, with the date as a literal, whereas Complete binds
// its values. Both must treat cash payers alike.
QStringList InvoiceRows::OutputFlags(bool barzahler) {
    if (!barzahler)
        return {QStringLiteral("RGAusgegeben = False"), QStringLiteral("RGBankbeleg = False")};
    // A cash payer's invoice counts as output already and needs no bank
    // document.
    const QString today = Globales::SQLDate(QVariant(Clock::today()));
    return {QStringLiteral("RGAusgegeben = True"), QStringLiteral("RGBankbeleg = True"),
            QStringLiteral("RGBankDatum = ") + today, QStringLiteral("RGDruckdatum = ") + today};
}

// Fills in an RG row that AddRow has created, once its number and totals are known. Columns left
// out of the statement keep what the row already holds, which matters for the steps below that
// stand under a condition.
void InvoiceRows::Complete(qint64 rgId, const Completion& row) {
    const BillingSettings& s = run_.settings;
    const InvoiceTotals::Amounts& ats = row.totals->ATS();
    const InvoiceTotals::Amounts& eur = row.totals->EUR();
    // The columns set and their values; the statement's text depends only on
    // which columns an invoice sets, so a run prepares a few forms of it.
    QStringList set;
    QList<QVariant> values;
    // Adds name and value together, so that the k-th ? always belongs to the k-th value; a column
    // set past this helper would shift the others.
    const auto column = [&](const char* name, const QVariant& value) {
        set << QLatin1String(name) + QStringLiteral(" = ?");
        values << value;
    };
    const auto amount = [&](const char* name, Cents value) { column(name, value.toDouble()); };
    column("RGRechNr", qint64(row.RechNr));
    // A member customer of 0 is what marks a header row for the output statements, and order 0
    // puts it ahead of members with higher values.
    if (row.placeAsHeader) {
        column("RGUnterKundenNr", 0);
        column("RGReihenfolge", 0);
    }
    column("RGDruckIstTermine", qint64(s.Termine));
    column("RGMonate", row.Monate);
    column("RGTextierung", qint64(s.Textierung));
    // An invalid date is stored as Null.
    column("RGRechDatum", s.Rechnungsdatum.isValid() ? QVariant(s.Rechnungsdatum) : QVariant());
    column("RGAbrechZeitraum", row.Zeitraum.left(kPeriodWidth));
    // MonatVon and JahrVon are computed by the period, while its end is the tariff month and year
    // themselves. Without a period the four columns are left alone.
    if (row.period) {
        const BillingPeriod& p = *row.period;
        column("MonatVon", qint64(p.MonatVon()));
        column("JahrVon", qint64(p.JahrVon()));
        column("MonatBis", qint64(p.TarifMonat));
        column("JahrBis", qint64(p.TarifJahr));
    }
    // The amounts are stored in both currencies side by side, each taken from its own totals;
    // nothing is converted here.
    amount("RGMwStATS", ats.MwSt);
    amount("RGNettoATS", ats.Netto);
    amount("RGBruttoATS", ats.Brutto);
    amount("RGRabattATS", ats.Rabatt);
    amount("RGZuschlagATS", ats.Zuschlag);
    amount("RGRueckGutATS", row.arrears.ATS);
    amount("RGMwStEUR", eur.MwSt);
    amount("RGBruttoEUR", eur.Brutto);
    amount("RGNettoEUR", eur.Netto);
    amount("RGRabattEUR", eur.Rabatt);
    amount("RGZuschlagEUR", eur.Zuschlag);
    amount("RGRueckGutEUR", row.arrears.EUR);
    amount("RGBonusATS", row.totals->Bonus().ATS);
    amount("RGBonusEUR", row.totals->Bonus().EUR);
    column("RGTageNetto", qint64(row.term.TageNetto));
    column("RGTageSkonto", qint64(row.term.TageSkonto));
    column("RGSkontoProzent", qint64(row.term.SkontoProzent));
    column("RGBank", qint64(s.BankNr));
    // For other customers the flags are not set here, so they keep the values they had.
    if (row.Barzahler) {
        // A cash payer's invoice counts as output already and needs no bank
        // document.
        const QDate today = Clock::today();
        column("RGAusgegeben", true);
        column("RGBankbeleg", true);
        column("RGBankDatum", today);
        column("RGDruckdatum", today);
    }
    // Starts the print format with the customer's form, or Null when there is none; MarkPrinted
    // later overwrites it with the format really printed.
    column("RGLetztesDruckformat",
           row.Rechnungsformular.isNull() ? QVariant() : QVariant(qint64(row.Rechnungsformular.toInt())));
    amount("RGHauptueberpruefungATS", ats.Hauptgebuehr);
    amount("RGHauptueberpruefungEUR", eur.Hauptgebuehr);
    // An empty text leaves the column untouched; it does not clear one written earlier.
    if (!s.Zusatztext1.isEmpty())
        column("RGZusatztext1", s.Zusatztext1.left(kZusatztextWidth));
    if (!s.Zusatztext2.isEmpty())
        column("RGZusatztext2", s.Zusatztext2.left(kZusatztextWidth));
    column("RGHauptueberpruefungAusweisen", s.Hauptueberpruefung);
    BoundStatement& update = statement(QStringLiteral("UPDATE RG SET ") + set.join(QStringLiteral(", ")) +
                                       QStringLiteral(" WHERE ID = ?"));
    for (qsizetype k = 0; k < values.size(); ++k)
        update.bind(int(k), values[k]);
    // The id's ? stands last, behind SET, so its index is the number of values: with 40 columns
    // they take 0 to 39 and the id takes 40.
    update.bind(int(values.size()), rgId);
    update.execute();
}

// Asks for a new number at each call, so it is to be called once per invoice. Without a number it
// throws, and the invoice cannot go on with a missing one. The source of numbers is created at the
// first call and kept.
qint32 InvoiceRows::DrawInvoiceNumber() {
    if (!fs_)
        fs_ = std::make_unique<clsFS>(run_.db);
    const clsFS::DrawnNumber number = fs_->IncrementRechnungNummer();
    if (!number)
        throw AppError(kNoNumber, QStringLiteral("Die Rechnungsnummer konnte nicht vergeben werden."), kSource);
    return *number;
}

// One posting object serves the whole run. It is created at first use and takes the journal number
// only then, so the settings must be complete before the first call.
LedgerPosting& InvoiceRows::Posting() {
    if (!posting_) {
        posting_ = std::make_unique<LedgerPosting>(run_.db, Ledger::Writer::FeeBilling);
        posting_->SetJournalNummer(run_.settings.Journalnummer);
    }
    return *posting_;
}
