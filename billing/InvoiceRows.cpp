#include "billing/InvoiceRows.h"

#include "billing/InvoiceLineTexts.h"
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "core/util/Format.h"
#include "services/RowInserter.h"
#include "services/SqlValue.h"

#include <QStringList>

namespace {

constexpr qint32 kNoNumber = 5;
constexpr int kZusatztextWidth = 100;
constexpr int kRenewInsertersEvery = 100;

QString dateLiteral(const QDate& value) {
    return Globales::SQLDate(value.isValid() ? QVariant(value) : QVariant());
}

QString amountLiteral(Cents value) {
    return SqlValue::Amount(value);
}

QVariant rounded(const QVariant& sum) {
    if (sum.isNull())
        return {};
    return Cents::fromValueOrZero(sum).toDouble();
}

QVariant exactOrZero(const QVariant& sum) {
    return sum.isNull() ? QVariant(0.0) : QVariant(sum.toDouble());
}

QString boolean(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

InvoiceRows::InvoiceRows(BillingRunContext& run) : run_(run) {}

QString InvoiceRows::UnbilledMonths() {
    return QStringLiteral(" DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Tarifberechnet = True AND "
                          "DLIstDetail.Fakturiert = False ");
}

InvoiceRows::~InvoiceRows() = default;

Connection& InvoiceRows::connection() {
    return run_.db.GetConnection();
}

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
    return QStringLiteral("DS.Grossrechnung = ") + boolean(grossrechnung) +
           QStringLiteral(" AND (DS.AbhaengigVon Is Null OR DS.AbhaengigVon = '')") + settings.CustomerCondition();
}

void InvoiceRows::StartCustomer() {
    marked_.clear();
    if (++customersSinceRenewal_ >= kRenewInsertersEvery) {
        customersSinceRenewal_ = 0;
        invoices_.reset();
        invoiceLines_.reset();
        posting_.reset();
    }
}

PaymentTerm InvoiceRows::Term(const QVariant& zbId) {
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

void InvoiceRows::SetTirolFees(const QList<long>& ids) {
    // Without a fee percent the fees stay as the tariff calculation wrote
    // them.
    if (!run_.firm.tirol() || run_.firm.HauptgebuehrFaktor == 0)
        return;
    connection().Execute(QStringLiteral("UPDATE DLIstDetail SET HauptGebuehr = Betrag * ") +
                         SqlValue::Number(run_.firm.HauptgebuehrFaktor) +
                         QStringLiteral(" WHERE HauptGebuehr <> 0 AND") + UnbilledMonths() +
                         QStringLiteral("AND ID_DLIst IN (SELECT ID FROM DLIst WHERE KundenNr IN (") + Ids(ids) +
                         QStringLiteral("))"));
}

QString InvoiceRows::Ids(const QList<long>& ids) {
    QStringList texts;
    for (long id : ids)
        texts << SqlValue::Whole(id);
    return texts.join(QStringLiteral(", "));
}

RecordsetPtr InvoiceRows::Lines(const QList<long>& ids, const QString& datum) {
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
        Ids(ids) + QStringLiteral(") AND") + UnbilledMonths() +
        QStringLiteral("GROUP BY DLIst.KundenNr, DLIst.ID, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr") + byDate +
        QStringLiteral(" ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, DLIst.ID") + byDate);
}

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
        if (regionalNames)
            names << (month >= 1 && month <= 12 ? Globales::Format(QDate(2000, month, 1), QStringLiteral("MMM"))
                                                : QString());
        else
            names << Globales::GetMonthNameForLanguage(month, 3, language);
    }
    return names.join(QLatin1Char('/'));
}

void InvoiceRows::WriteLine(qint64 rgId, const QVariant& kundensprache, const RecordsetPtr& row, int zeile,
                            bool exact) {
    // Provisional invoices carry the German texts as they stand.
    const bool provisional = run_.ohneVerbuchen;
    const InvoiceLineTexts texts = InvoiceLineTexts::Of({.Teiler = provisional ? QVariant() : row->Value(Teiler),
                                                         .BAText = row->Value(BAText).toString(),
                                                         .BAText2 = row->Value(BAText2).toString(),
                                                         .Bezeichnung = row->Value(Bezeichnung).toString(),
                                                         .Tariftext = row->Value(Tariftext).toString()},
                                                        run_.firm.TeilerAusweisen && !provisional,
                                                        provisional ? QVariant(0) : kundensprache);
    const QVariant fee = row->Value(HauptGebuehr);
    QVariant feeValue;
    if (!exact)
        feeValue = fee.isNull() ? QVariant(0.0) : rounded(fee);
    else
        feeValue = run_.firm.tirol() ? exactOrZero(fee) : QVariant(0.0);
    auto sum = [&](int column) { return exact ? exactOrZero(row->Value(column)) : rounded(row->Value(column)); };
    const bool withDate = run_.settings.Termine == 1 || provisional;
    if (!invoiceLines_)
        invoiceLines_ =
            std::make_unique<RowInserter>(connection(), QStringLiteral("RGDetail"), QStringLiteral("ID_RGDetail"));
    invoiceLines_->insert({{"IDRG", rgId},
                           {"RGDET_Zeile", zeile},
                           {"RGDET_Gruppe", row->Value(Gruppe)},
                           {"RGDET_LNR", row->Value(LNRNr)},
                           {"RGDET_LfdNr", row->Value(LfdNr)},
                           {"RGDET_AlternativText", row->Value(AlternativText).toString()},
                           {"RGDET_Bauarttext", texts.Bauarttext},
                           {"RGDET_Preislistetext", texts.Preislistetext},
                           {"RGDET_PreislisteTariftext", texts.Tariftext},
                           {"RGDet_Datum", withDate ? row->Value(Datum) : QVariant()},
                           {"RGDET_Betrag", sum(Betrag)},
                           {"RGDET_EinzelPreis", sum(EinzelPreis)},
                           {"RGDET_Zuschlag", sum(Zuschlag)},
                           {"RGDET_Rabatt", sum(Rabatt)},
                           {"RGDET_Anzahl", row->Value(Anzahl)},
                           {"RGDET_Menge", row->Value(Menge)},
                           {"RGDET_Haupueberpruefung", feeValue},
                           {"UmgerechnetEuro", false}});
}

void InvoiceRows::MarkBilled(qint64 dlIstId) {
    // Every performed, calculated month of the service, not only those of
    // this line; a service listed per date is marked once. Provisional
    // invoices leave the services to the next real run.
    if (run_.ohneVerbuchen || marked_.contains(dlIstId))
        return;
    marked_.insert(dlIstId);
    connection().Execute(QStringLiteral("UPDATE DLIstDetail SET Fakturiert = True WHERE ID_DLIst = ") +
                         SqlValue::Whole(dlIstId) +
                         QStringLiteral(" AND Tarifberechnet = True AND Durchgefuehrt = True"));
}

qint64 InvoiceRows::AddRow(const QList<std::pair<QString, QVariant>>& values) {
    if (!invoices_)
        invoices_ = std::make_unique<RowInserter>(connection(), QStringLiteral("RG"), QStringLiteral("ID"));
    return invoices_->insert(values);
}

QStringList InvoiceRows::OutputFlags(bool barzahler) {
    if (!barzahler)
        return {QStringLiteral("RGAusgegeben = False"), QStringLiteral("RGBankbeleg = False")};
    // A cash payer's invoice counts as output already and needs no bank
    // document.
    const QString today = dateLiteral(Clock::today());
    return {QStringLiteral("RGAusgegeben = True"), QStringLiteral("RGBankbeleg = True"),
            QStringLiteral("RGBankDatum = ") + today, QStringLiteral("RGDruckdatum = ") + today};
}

void InvoiceRows::Complete(qint64 rgId, const Completion& row) {
    const BillingSettings& s = run_.settings;
    const InvoiceTotals::Amounts& ats = row.totals->ATS();
    const InvoiceTotals::Amounts& eur = row.totals->EUR();
    QStringList set = {QStringLiteral("RGRechNr = ") + SqlValue::Whole(row.RechNr)};
    if (row.placeAsHeader)
        set << QStringLiteral("RGUnterKundenNr = 0") << QStringLiteral("RGReihenfolge = 0");
    set << QStringLiteral("RGDruckIstTermine = ") + SqlValue::Whole(s.Termine)
        << QStringLiteral("RGMonate = ") + SqlValue::Text(row.Monate)
        << QStringLiteral("RGTextierung = ") + SqlValue::Whole(s.Textierung)
        << QStringLiteral("RGRechDatum = ") + dateLiteral(s.Rechnungsdatum)
        << QStringLiteral("RGAbrechZeitraum = ") + SqlValue::Text(row.Zeitraum.left(kPeriodWidth));
    if (row.period) {
        const BillingPeriod& p = *row.period;
        set << QStringLiteral("MonatVon = ") + SqlValue::Whole(p.MonatVon())
            << QStringLiteral("JahrVon = ") + SqlValue::Whole(p.JahrVon())
            << QStringLiteral("MonatBis = ") + SqlValue::Whole(p.TarifMonat)
            << QStringLiteral("JahrBis = ") + SqlValue::Whole(p.TarifJahr);
    }
    set << QStringLiteral("RGMwStATS = ") + amountLiteral(ats.MwSt) << QStringLiteral("RGNettoATS = ") + amountLiteral(ats.Netto)
        << QStringLiteral("RGBruttoATS = ") + amountLiteral(ats.Brutto)
        << QStringLiteral("RGRabattATS = ") + amountLiteral(ats.Rabatt)
        << QStringLiteral("RGZuschlagATS = ") + amountLiteral(ats.Zuschlag)
        << QStringLiteral("RGRueckGutATS = ") + amountLiteral(row.arrears.ATS)
        << QStringLiteral("RGMwStEUR = ") + amountLiteral(eur.MwSt) << QStringLiteral("RGBruttoEUR = ") + amountLiteral(eur.Brutto)
        << QStringLiteral("RGNettoEUR = ") + amountLiteral(eur.Netto)
        << QStringLiteral("RGRabattEUR = ") + amountLiteral(eur.Rabatt)
        << QStringLiteral("RGZuschlagEUR = ") + amountLiteral(eur.Zuschlag)
        << QStringLiteral("RGRueckGutEUR = ") + amountLiteral(row.arrears.EUR)
        << QStringLiteral("RGBonusATS = ") + amountLiteral(row.totals->Bonus().ATS)
        << QStringLiteral("RGBonusEUR = ") + amountLiteral(row.totals->Bonus().EUR)
        << QStringLiteral("RGTageNetto = ") + SqlValue::Whole(row.term.TageNetto)
        << QStringLiteral("RGTageSkonto = ") + SqlValue::Whole(row.term.TageSkonto)
        << QStringLiteral("RGSkontoProzent = ") + SqlValue::Whole(row.term.SkontoProzent)
        << QStringLiteral("RGBank = ") + SqlValue::Whole(s.BankNr);
    if (row.Barzahler)
        set << OutputFlags(true);
    set << QStringLiteral("RGLetztesDruckformat = ") +
               (row.Rechnungsformular.isNull() ? QStringLiteral("Null")
                                               : SqlValue::Whole(row.Rechnungsformular.toInt()))
        << QStringLiteral("RGHauptueberpruefungATS = ") + amountLiteral(ats.Hauptgebuehr)
        << QStringLiteral("RGHauptueberpruefungEUR = ") + amountLiteral(eur.Hauptgebuehr);
    if (!s.Zusatztext1.isEmpty())
        set << QStringLiteral("RGZusatztext1 = ") + SqlValue::Text(s.Zusatztext1.left(kZusatztextWidth));
    if (!s.Zusatztext2.isEmpty())
        set << QStringLiteral("RGZusatztext2 = ") + SqlValue::Text(s.Zusatztext2.left(kZusatztextWidth));
    set << QStringLiteral("RGHauptueberpruefungAusweisen = ") + boolean(s.Hauptueberpruefung);
    connection().Execute(QStringLiteral("UPDATE RG SET ") + set.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE ID = ") + SqlValue::Whole(rgId));
}

qint32 InvoiceRows::DrawInvoiceNumber() {
    if (!fs_)
        fs_ = std::make_unique<clsFS>(run_.db);
    const clsFS::DrawnNumber number = fs_->IncrementRechnungNummer();
    if (!number)
        throw AppError(kNoNumber, QStringLiteral("Die Rechnungsnummer konnte nicht vergeben werden."), kSource);
    return *number;
}

LedgerPosting& InvoiceRows::Posting() {
    if (!posting_) {
        posting_ = std::make_unique<LedgerPosting>(run_.db, Ledger::Writer::FeeBilling);
        posting_->SetJournalNummer(run_.settings.Journalnummer);
    }
    return *posting_;
}
