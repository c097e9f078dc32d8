#include "billing/SingleInvoicePass.h"

#include "billing/InvoiceLineTexts.h"
#include "billing/InvoiceTotals.h"
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "ledger/clsRueckstaende.h"
#include "services/RowInserter.h"
#include "services/SqlValue.h"
#include "services/TransactionScope.h"

#include <QStringList>

namespace {

const QString kSource = QStringLiteral("clsFakturierung");
constexpr qint32 kNoNumber = 5;
constexpr int kPeriodWidth = 50;
constexpr int kZusatztextWidth = 100;
constexpr int kRenewInsertersEvery = 100;

QString date(const QDate& value) {
    return Globales::SQLDate(value.isValid() ? QVariant(value) : QVariant());
}

QString amount(Cents value) {
    return SqlValue::Amount(value);
}

QVariant rounded(const QVariant& sum) {
    if (sum.isNull())
        return {};
    return Cents::fromValueOrZero(sum).toDouble();
}

QString unbilledMonths() {
    return QStringLiteral(" DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Tarifberechnet = True AND "
                          "DLIstDetail.Fakturiert = False ");
}

} // namespace

SingleInvoicePass::SingleInvoicePass(BillingRunContext& run) : run_(run) {}

SingleInvoicePass::~SingleInvoicePass() = default;

Connection& SingleInvoicePass::connection() {
    return run_.db.GetConnection();
}

QList<long> SingleInvoicePass::Customers() {
    QList<long> ids;
    RecordsetPtr rows = connection().OpenForwardOnly(
        QStringLiteral("SELECT DS.ID FROM DS WHERE DS.Grossrechnung = False AND (DS.AbhaengigVon Is Null OR "
                       "DS.AbhaengigVon = '')") +
        run_.settings.CustomerCondition() + QStringLiteral(" ORDER BY DS.KNR"));
    for (; !rows->Eof(); rows->MoveNext())
        ids.append(long(rows->Value(0).toLongLong()));
    return ids;
}

QString SingleInvoicePass::DateCheckText(Connection& connection, const BillingSettings& settings) {
    // Most firms mark no customer at all: then the lines need no look.
    RecordsetPtr marked = connection.Execute(
        QStringLiteral("SELECT TOP 1 DS.ID FROM DS WHERE DS.IstDatumErforderlich = True") +
        settings.CustomerCondition());
    if (marked->Eof())
        return {};
    RecordsetPtr rows = connection.OpenForwardOnly(
        QStringLiteral("SELECT DS.KNR, DS.Vorname, DS.Name1, DS.Str, DS.PLZ, DS.Ort, DLIstDetail.Jahr, "
                       "DLIstDetail.Monat, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr FROM (DS INNER JOIN DLIst ON "
                       "DS.ID = DLIst.KundenNr) INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst "
                       "WHERE DS.IstDatumErforderlich = True AND") +
        unbilledMonths() +
        QStringLiteral("AND (DLIstDetail.Datum Is Null OR DLIstDetail.Datum = #12/30/1899#)") +
        settings.CustomerCondition() +
        QStringLiteral(" ORDER BY DS.KNR, DLIstDetail.Jahr, DLIstDetail.Monat, DLIst.Gruppe, DLIst.LNRNr, "
                       "DLIst.lfdNr"));
    QString text;
    for (; !rows->Eof(); rows->MoveNext()) {
        auto v = [&rows](int column) { return rows->Value(column).toString(); };
        text += v(0) + QLatin1Char(' ') + v(1) + QLatin1Char(' ') + v(2) + QStringLiteral(", ") + v(3) +
                QStringLiteral(", ") + v(4) + QLatin1Char(' ') + v(5) + QStringLiteral(": ") + v(6) +
                QLatin1Char('/') + v(7) + QStringLiteral(": (") + v(8) + QStringLiteral(") ") + v(9) +
                QLatin1Char('/') + v(10) + QLatin1Char('\n');
    }
    return text;
}

QList<long> SingleInvoicePass::dependentsOf(const QString& knr) {
    QList<long> ids;
    RecordsetPtr rows = connection().Execute(QStringLiteral("SELECT ID FROM DS WHERE AbhaengigVon = ") +
                                             SqlValue::Text(knr) + QStringLiteral(" AND Grossrechnung = False"));
    for (; !rows->Eof(); rows->MoveNext())
        ids.append(long(rows->Value(0).toLongLong()));
    return ids;
}

bool SingleInvoicePass::readCustomer(long kundenId, Customer& customer) {
    RecordsetPtr row = connection().Execute(
        QStringLiteral("SELECT KNR, Name1, Name2, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, HauptNeben, "
                       "AbhaengigVon, Kundensprache, ZahlBedRFK, Barzahler, Rechnungsformular FROM DS WHERE ID = ") +
        SqlValue::Whole(kundenId));
    if (row->Eof())
        return false;
    customer = {.ID = kundenId,
                .KNR = row->Value(0).toString(),
                .Name1 = row->Value(1).toString(),
                .Name2 = row->Value(2).toString(),
                .period = BillingPeriod::FromMarks(row->Value(3), row->Value(4), row->Value(5), row->Value(6)),
                .mainWithDependents = row->Value(7).toBool() && row->Value(8).toString().isEmpty(),
                .Kundensprache = row->Value(9),
                .ZahlBedRFK = row->Value(10),
                .Barzahler = row->Value(11).toBool(),
                .Rechnungsformular = row->Value(12)};
    if (customer.mainWithDependents)
        customer.dependents = dependentsOf(customer.KNR);
    return true;
}

PaymentTerm SingleInvoicePass::paymentTerm(const QVariant& zbId) {
    if (zbId.isNull())
        return {};
    const qint64 id = zbId.toLongLong();
    const auto known = terms_.constFind(id);
    if (known != terms_.constEnd())
        return *known;
    PaymentTerm term;
    RecordsetPtr row = connection().Execute(
        QStringLiteral("SELECT FaelligNetto, FaelligSkonto, Skonto FROM ZB WHERE ID = ") + SqlValue::Whole(id));
    if (!row->Eof())
        term = {.TageNetto = qint16(row->Value(0).toInt()),
                .TageSkonto = qint16(row->Value(1).toInt()),
                .SkontoProzent = qint16(WholeHalfEven(Cents::fromValueOrZero(row->Value(2))))};
    terms_.insert(id, term);
    return term;
}

QString SingleInvoicePass::customerIds(const Customer& customer) const {
    QStringList ids{SqlValue::Whole(customer.ID)};
    for (long dependent : customer.dependents)
        ids << SqlValue::Whole(dependent);
    return ids.join(QStringLiteral(", "));
}

void SingleInvoicePass::setTirolFees(const Customer& customer) {
    // Only this customer's own months, inside its transaction; without a fee
    // percent the fees stay as the tariff calculation wrote them.
    if (!run_.firm.tirol() || run_.firm.HauptgebuehrFaktor == 0)
        return;
    connection().Execute(QStringLiteral("UPDATE DLIstDetail SET HauptGebuehr = Betrag * ") +
                         SqlValue::Number(run_.firm.HauptgebuehrFaktor) +
                         QStringLiteral(" WHERE HauptGebuehr <> 0 AND") + unbilledMonths() +
                         QStringLiteral("AND ID_DLIst IN (SELECT ID FROM DLIst WHERE KundenNr IN (") +
                         customerIds(customer) + QStringLiteral("))"));
}

RecordsetPtr SingleInvoicePass::lines(const Customer& customer) {
    // A main customer's dependents are listed per service date; its own
    // lines follow the run's setting.
    QString datum;
    if (run_.settings.Termine != 0)
        datum = QStringLiteral("DLIstDetail.Datum");
    else if (!customer.dependents.isEmpty())
        datum = QStringLiteral("IIf(DLIst.KundenNr = ") + SqlValue::Whole(customer.ID) +
                QStringLiteral(", Null, DLIstDetail.Datum)");
    const QString byDate = datum.isEmpty() ? QString() : QStringLiteral(", ") + datum;
    return connection().Execute(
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
        customerIds(customer) + QStringLiteral(") AND") + unbilledMonths() +
        QStringLiteral("GROUP BY DLIst.KundenNr, DLIst.ID, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr") + byDate +
        QStringLiteral(" ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, DLIst.ID") + byDate);
}

QString SingleInvoicePass::months(const Customer& customer) {
    if (run_.settings.Termine != 2)
        return {};
    RecordsetPtr rows = connection().Execute(
        QStringLiteral("SELECT DISTINCT DLIstDetail.Monat FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                       "DLIstDetail.ID_DLIst WHERE DLIst.KundenNr IN (") +
        customerIds(customer) + QStringLiteral(") AND") + unbilledMonths() +
        QStringLiteral("ORDER BY DLIstDetail.Monat"));
    const int language = customer.Kundensprache.isNull() ? 0 : customer.Kundensprache.toInt();
    QStringList names;
    for (; !rows->Eof(); rows->MoveNext())
        names << Globales::GetMonthNameForLanguage(rows->Value(0).toInt(), 3, language);
    return names.join(QLatin1Char('/'));
}

void SingleInvoicePass::writeLine(const Invoice& invoice, const Customer& customer, const RecordsetPtr& row,
                                  int zeile) {
    const InvoiceLineTexts texts = InvoiceLineTexts::Of({.Teiler = row->Value(14),
                                                         .BAText = row->Value(17).toString(),
                                                         .BAText2 = row->Value(18).toString(),
                                                         .Bezeichnung = row->Value(15).toString(),
                                                         .Tariftext = row->Value(16).toString()},
                                                        run_.firm.TeilerAusweisen, customer.Kundensprache);
    const QVariant fee = row->Value(13);
    if (!invoiceLines_)
        invoiceLines_ =
            std::make_unique<RowInserter>(connection(), QStringLiteral("RGDetail"), QStringLiteral("ID_RGDetail"));
    invoiceLines_->insert({{"IDRG", invoice.rgId},
                           {"RGDET_Zeile", zeile},
                           {"RGDET_Gruppe", row->Value(4)},
                           {"RGDET_LNR", row->Value(5)},
                           {"RGDET_LfdNr", row->Value(6)},
                           {"RGDET_AlternativText", row->Value(1).toString()},
                           {"RGDET_Bauarttext", texts.Bauarttext},
                           {"RGDET_Preislistetext", texts.Preislistetext},
                           {"RGDET_PreislisteTariftext", texts.Tariftext},
                           {"RGDet_Datum", run_.settings.Termine == 1 ? row->Value(3) : QVariant()},
                           {"RGDET_Betrag", rounded(row->Value(12))},
                           {"RGDET_EinzelPreis", rounded(row->Value(8))},
                           {"RGDET_Zuschlag", rounded(row->Value(10))},
                           {"RGDET_Rabatt", rounded(row->Value(11))},
                           {"RGDET_Anzahl", row->Value(9)},
                           {"RGDET_Menge", row->Value(7)},
                           {"RGDET_Haupueberpruefung", fee.isNull() ? QVariant(0.0) : rounded(fee)},
                           {"UmgerechnetEuro", false}});
}

void SingleInvoicePass::markBilled(qint64 dlIstId) {
    // Every performed, calculated month of the service, not only those of
    // this line; a service listed per date is marked once.
    if (marked_.contains(dlIstId))
        return;
    marked_.insert(dlIstId);
    connection().Execute(QStringLiteral("UPDATE DLIstDetail SET Fakturiert = True WHERE ID_DLIst = ") +
                         SqlValue::Whole(dlIstId) +
                         QStringLiteral(" AND Tarifberechnet = True AND Durchgefuehrt = True"));
}

void SingleInvoicePass::writeHeader(const Invoice& invoice, const Customer& customer, const InvoiceTotals& totals) {
    const BillingSettings& s = run_.settings;
    const BillingPeriod& p = customer.period;
    const QString period =
        (s.AbrechnungszeitraumLtVKZ ? p.Text(customer.Kundensprache) : s.AbrechnungszeitraumText).left(kPeriodWidth);
    const InvoiceTotals::Amounts& ats = totals.ATS();
    const InvoiceTotals::Amounts& eur = totals.EUR();
    QStringList set = {
        QStringLiteral("RGRechNr = ") + SqlValue::Whole(invoice.rechNr),
        QStringLiteral("RGUnterKundenNr = 0"),
        QStringLiteral("RGReihenfolge = 0"),
        QStringLiteral("RGDruckIstTermine = ") + SqlValue::Whole(s.Termine),
        QStringLiteral("RGMonate = ") + SqlValue::Text(invoice.monate),
        QStringLiteral("RGTextierung = ") + SqlValue::Whole(s.Textierung),
        QStringLiteral("RGRechDatum = ") + date(s.Rechnungsdatum),
        QStringLiteral("RGAbrechZeitraum = ") + SqlValue::Text(period),
        QStringLiteral("MonatVon = ") + SqlValue::Whole(p.MonatVon()),
        QStringLiteral("JahrVon = ") + SqlValue::Whole(p.JahrVon()),
        QStringLiteral("MonatBis = ") + SqlValue::Whole(p.TarifMonat),
        QStringLiteral("JahrBis = ") + SqlValue::Whole(p.TarifJahr),
        QStringLiteral("RGMwStATS = ") + amount(ats.MwSt),
        QStringLiteral("RGNettoATS = ") + amount(ats.Netto),
        QStringLiteral("RGBruttoATS = ") + amount(ats.Brutto),
        QStringLiteral("RGRabattATS = ") + amount(ats.Rabatt),
        QStringLiteral("RGZuschlagATS = ") + amount(ats.Zuschlag),
        QStringLiteral("RGRueckGutATS = ") + amount(invoice.arrears.ATS),
        QStringLiteral("RGMwStEUR = ") + amount(eur.MwSt),
        QStringLiteral("RGBruttoEUR = ") + amount(eur.Brutto),
        QStringLiteral("RGNettoEUR = ") + amount(eur.Netto),
        QStringLiteral("RGRabattEUR = ") + amount(eur.Rabatt),
        QStringLiteral("RGZuschlagEUR = ") + amount(eur.Zuschlag),
        QStringLiteral("RGRueckGutEUR = ") + amount(invoice.arrears.EUR),
        QStringLiteral("RGBonusATS = ") + amount(totals.Bonus().ATS),
        QStringLiteral("RGBonusEUR = ") + amount(totals.Bonus().EUR),
        QStringLiteral("RGTageNetto = ") + SqlValue::Whole(invoice.term.TageNetto),
        QStringLiteral("RGTageSkonto = ") + SqlValue::Whole(invoice.term.TageSkonto),
        QStringLiteral("RGSkontoProzent = ") + SqlValue::Whole(invoice.term.SkontoProzent),
        QStringLiteral("RGBank = ") + SqlValue::Whole(s.BankNr),
    };
    if (customer.Barzahler) {
        // A cash payer's invoice counts as output already and needs no bank
        // document.
        const QString today = date(Clock::today());
        set << QStringLiteral("RGAusgegeben = True") << QStringLiteral("RGBankbeleg = True")
            << QStringLiteral("RGBankDatum = ") + today << QStringLiteral("RGDruckdatum = ") + today;
    }
    set << QStringLiteral("RGLetztesDruckformat = ") +
               (customer.Rechnungsformular.isNull() ? QStringLiteral("Null")
                                                    : SqlValue::Whole(customer.Rechnungsformular.toInt()))
        << QStringLiteral("RGHauptueberpruefungATS = ") + amount(ats.Hauptgebuehr)
        << QStringLiteral("RGHauptueberpruefungEUR = ") + amount(eur.Hauptgebuehr);
    if (!s.Zusatztext1.isEmpty())
        set << QStringLiteral("RGZusatztext1 = ") + SqlValue::Text(s.Zusatztext1.left(kZusatztextWidth));
    if (!s.Zusatztext2.isEmpty())
        set << QStringLiteral("RGZusatztext2 = ") + SqlValue::Text(s.Zusatztext2.left(kZusatztextWidth));
    set << QStringLiteral("RGHauptueberpruefungAusweisen = ") +
               (s.Hauptueberpruefung ? QStringLiteral("True") : QStringLiteral("False"));
    connection().Execute(QStringLiteral("UPDATE RG SET ") + set.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE ID = ") + SqlValue::Whole(invoice.rgId));
}

void SingleInvoicePass::advanceMarks(const Customer& customer) {
    const QString marks = QStringLiteral("UPDATE DS SET FaktJahr = ") + SqlValue::Whole(customer.period.TarifJahr) +
                          QStringLiteral(", FaktMonat = ") + SqlValue::Whole(customer.period.TarifMonat);
    if (customer.mainWithDependents)
        connection().Execute(marks + QStringLiteral(" WHERE AbhaengigVon = ") + SqlValue::Text(customer.KNR));
    connection().Execute(marks + QStringLiteral(" WHERE ID = ") + SqlValue::Whole(customer.ID));
}

BillingPass::Outcome SingleInvoicePass::BillCustomer(long kundenId) {
    marked_.clear();
    // The inserters keep every row they added; renewing them now and then
    // keeps a run over the whole firm flat in memory.
    if (++customersSinceRenewal_ >= kRenewInsertersEvery) {
        customersSinceRenewal_ = 0;
        invoices_.reset();
        invoiceLines_.reset();
        posting_.reset();
    }
    Customer customer;
    if (!readCustomer(kundenId, customer))
        return Outcome::Skipped;
    if (!customer.period.Due() && !run_.immerFakturieren && !run_.firm.UserCode60)
        return Outcome::Skipped;

    setTirolFees(customer);
    RecordsetPtr rows = lines(customer);
    if (rows->Eof())
        return Outcome::NothingToBill;

    Invoice invoice;
    const clsRueckstand* arrears = run_.arrears.ItemByKundenID(kundenId);
    if (arrears)
        invoice.arrears = {arrears->SummeEUR(), arrears->SummeATS()};
    const BillingSettings& s = run_.settings;
    invoice.term = paymentTerm(s.Zahlungsbedingung >= 0 ? QVariant(s.Zahlungsbedingung) : customer.ZahlBedRFK);
    invoice.monate = months(customer);

    // Everything from the number on is one level: a dropped invoice gives
    // back its number, row, lines and every month it marked.
    TransactionScope invoiceLevel(connection());
    if (!fs_)
        fs_ = std::make_unique<clsFS>(run_.db);
    const clsFS::DrawnNumber number = fs_->IncrementRechnungNummer();
    if (!number)
        throw AppError(kNoNumber, QStringLiteral("Die Rechnungsnummer konnte nicht vergeben werden."), kSource);
    invoice.rechNr = *number;
    if (!invoices_)
        invoices_ = std::make_unique<RowInserter>(connection(), QStringLiteral("RG"), QStringLiteral("ID"));
    invoice.rgId = invoices_->insert({{"RGKundenNr", qint64(kundenId)},
                                      {"RueckstandBisDatum", s.RueckstandDatum.isValid() ? QVariant(s.RueckstandDatum)
                                                                                         : QVariant()},
                                      {"RGAusgegeben", false},
                                      {"RGBankbeleg", false},
                                      {"RGHauptueberpruefungAusweisen", false},
                                      {"Storniert", false}});

    InvoiceTotals totals(run_.firm);
    const QString name = customer.Name1 + QLatin1Char(' ') + customer.Name2;
    int zeile = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        if (run_.bearbeiteKunde)
            run_.bearbeiteKunde(customer.KNR, name);
        ++zeile;
        totals.AddLine({.SumBetrag = rows->Value(12),
                        .SumHauptGebuehr = rows->Value(13),
                        .SumZuschlag = rows->Value(10),
                        .SumRabatt = rows->Value(11),
                        .LNRNr = rows->Value(5).toString()});
        writeLine(invoice, customer, rows, zeile);
        markBilled(rows->Value(2).toLongLong());
    }

    if (totals.Dropped(customer.period.TarifMonat, invoice.arrears))
        return Outcome::Dropped; // the level rolls back
    totals.ApplyRounding();
    totals.ComputeBonus(s.BonusProzent);
    totals.ApplyVatStep();
    writeHeader(invoice, customer, totals);

    if (!posting_) {
        posting_ = std::make_unique<LedgerPosting>(run_.db, Ledger::Writer::FeeBilling);
        posting_->SetJournalNummer(s.Journalnummer);
    }
    const BookingAmounts stored{{totals.EUR().Brutto, totals.ATS().Brutto},
                                {totals.EUR().Netto, totals.ATS().Netto},
                                {totals.EUR().MwSt, totals.ATS().MwSt}};
    const InvoiceBooking booking{.KundenID = kundenId,
                                 .KNR = customer.KNR,
                                 .Name1 = customer.Name1,
                                 .RechNr = invoice.rechNr,
                                 .Rechnungsdatum = s.Rechnungsdatum,
                                 .Betrag = BookingAmounts::Of(run_.firm, stored, totals.Bonus()),
                                 .RueckstandGuthaben = invoice.arrears,
                                 .Zahlungsbedingung = invoice.term,
                                 .BankNr = s.BankNr};
    booking.Post(*posting_);
    advanceMarks(customer);
    invoiceLevel.commit();
    return Outcome::Billed;
}
