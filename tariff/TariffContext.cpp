/*
 * Holds what the rule classes share while one customer's lines are priced: the customer's data,
 * the two price lists, the log and the access to stored rows. readCustomer loads the customer, and
 * startCustomer notes which stored rows the run is about to rebuild. While pricing, meetMonthRow
 * compares each month row to be written with those notes, so that it is either started afresh or
 * added to. finishCustomer then restores the calculated mark on noted rows that were not written
 * again.
 */
#include "tariff/TariffContext.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"
#include "tariff/TariffLine.h"
#include "tariff/clsDLSollPauschal.h"

#include <algorithm>
#include <cmath>

// The readers fetch columns by position, so a change to a SELECT list must be matched in
// readCustomer, earlierPricedRows or meetMonthRow.
struct TariffContext::Statements {
    explicit Statements(Connection& connection)
        : customer(connection,
                   QStringLiteral("SELECT Ortsklasse, Stammgeselle, Pro, AnzAkonto, TE, GewerbePrivat, "
                                  "Feuerbeschau FROM DS WHERE ID = ?")),
          calculatedAgain(connection,
                          QStringLiteral("UPDATE DLIstDetail SET Tarifberechnet = True WHERE ID_DLDetail = "
                                         "? AND Fakturiert = False")),
          earlierPriced(
              connection,
              QStringLiteral("SELECT DLIstDetail.ID_DLDetail, DLIst.PL_ID, DLIst.LNRNr, DLIst.lfdNr, "
                             "DLIstDetail.Jahr, DLIstDetail.Monat, DLIstDetail.IstVorgabe, DLIstDetail.Z1, "
                             "DLIstDetail.Betrag, DLIstDetail.Durchgefuehrt, DLIstDetail.TarifErzeugt, "
                             "DLIstDetail.Fakturiert FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                             "DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ? AND DLIstDetail.Jahr BETWEEN ? "
                             "AND ? AND DLIstDetail.Tarifberechnet = True ORDER BY DLIst.Gruppe, "
                             "DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.Jahr, DLIstDetail.Monat")),
          monthRow(connection,
                   QStringLiteral("SELECT ID_DLDetail, Fakturiert, Z1, Rabatt, Zuschlag, HauptGebuehr, "
                                  "Betrag FROM DLIstDetail WHERE ID_DLIst = ? AND Jahr = ? AND Monat = ? "
                                  "ORDER BY ID_DLDetail")) {}
    BoundStatement customer;
    BoundStatement calculatedAgain;
    BoundStatement earlierPriced;
    BoundStatement monthRow;
};

TariffContext::TariffContext(clsDatabase& database, clsDLSollPauschal& store)
    : db_(database), store_(store), servicePL_(database), codePL_(database), writer_(database) {}

// Defined here because Statements is a complete type only in this file, and destroying the pointer
// to it needs the complete type.
TariffContext::~TariffContext() = default;

// Prepared at the first use and then kept, so constructing the context does not yet prepare these
// queries.
TariffContext::Statements& TariffContext::statements() {
    if (!statements_)
        statements_ = std::make_unique<Statements>(db_.GetConnection());
    return *statements_;
}

bool TariffContext::readCustomer(qint64 id) {
    KundeID = id;
    BoundStatement& row = statements().customer;
    row.query(id);
    hasCustomer_ = row.next();
    // Every customer field is set back, so nothing of the customer read before remains. KundeID
    // keeps the requested id even though no row was found.
    if (!hasCustomer_) {
        Ortsklasse = 1;
        Stammgeselle = 0;
        Pro = 0;
        AnzAkonto = 0;
        TE = QVariant();
        GewerbePrivat = 0;
        Feuerbeschau = 0;
        return false;
    }
    Ortsklasse = row.isNull(0) ? 1 : row.value(0).toInt();
    Stammgeselle = row.value(1).toLongLong();
    Pro = row.value(2).toDouble();
    AnzAkonto = row.value(3).toInt();
    // Kept as a variant because TeilerDerZeile must tell an empty value from zero.
    TE = row.value(4);
    GewerbePrivat = row.value(5).toInt();
    Feuerbeschau = row.value(6).toInt();
    row.finish();
    return true;
}

// Must run before the customer's first row is written: with rebuilt_ empty, meetMonthRow would
// take rows of an earlier run as ones to add to, and their amounts would count twice.
void TariffContext::startCustomer(const QList<TariffLine>& ownRows) {
    LetzterBetrag = Cents();
    LetzteMenge = 0;
    rebuilt_.clear();
    rewritten_.clear();
    notPriced_.clear();
    pricedMonths_ = 0;
    for (const TariffLine& row : ownRows)
        rebuilt_.insert(row.ID);
}

void TariffContext::finishCustomer() {
    // A row that has been invoiced meanwhile is left alone by the condition in the statement
    // itself.
    for (qint64 id : std::as_const(rebuilt_)) {
        if (rewritten_.contains(id))
            continue;
        // Its source was not priced again: the charge it carries stands. Only
        // the calculated mark comes back; the amounts are those stored.
        statements().calculatedAgain.execute(id);
    }
    rebuilt_.clear();
}

// Finds the customer's calculated rows in the months that occur in the lines. The query narrows by
// year range only; for month 11 of one year and month 2 of the next it reads both years in full,
// and the set drops the other months.
QList<TariffContext::PricedRow> TariffContext::earlierPricedRows(const QList<TariffLine>& lines) {
    QSet<QPair<int, int>> months;
    int first = 0;
    int last = 0;
    for (const TariffLine& line : lines) {
        months.insert({line.Jahr, line.Monat});
        // Zero means that no year has been taken yet; without this test the minimum would stay at
        // 0.
        first = first == 0 ? line.Jahr : std::min(first, line.Jahr);
        last = std::max(last, line.Jahr);
    }
    QList<PricedRow> found;
    if (months.isEmpty())
        return found;
    BoundStatement& rows = statements().earlierPriced;
    rows.query(KundeID, first, last);
    while (rows.next()) {
        const int jahr = rows.value(4).toInt();
        const int monat = rows.value(5).toInt();
        if (!months.contains({jahr, monat}))
            continue;
        // An empty Fakturiert counts as invoiced, as it does in meetMonthRow, so a row in doubt is
        // not treated as changeable.
        found.append({.ID = rows.value(0).toLongLong(),
                      .PL_ID = rows.value(1).toLongLong(),
                      .LNR = rows.value(2).toString(),
                      .lfdNr = rows.value(3).toInt(),
                      .Jahr = jahr,
                      .Monat = monat,
                      .Vorgabe = rows.value(6).toString(),
                      .Z1 = rows.value(7).toInt(),
                      .Betrag = rows.amount(8),
                      .Durchgefuehrt = rows.flag(9),
                      .TarifErzeugt = rows.flag(10),
                      .Fakturiert = rows.isNull(11) || rows.flag(11)});
    }
    return found;
}

// Does nothing for an invoiced or vanished row, because the first query then finds none. The
// header's id has to be read before the delete, as the detail row is the link to it.
void TariffContext::removeFeeMonth(qint64 detailId) {
    Connection& connection = db_.GetConnection();
    RecordsetPtr row = connection.Execute(QStringLiteral("SELECT ID_DLIst FROM DLIstDetail WHERE ID_DLDetail = ") +
                                          SqlValue::Whole(detailId) + QStringLiteral(" AND Fakturiert = False;"));
    if (row->Eof())
        return;
    const QString header = SqlValue::Whole(row->Value(0).toLongLong());
    connection.Execute(QStringLiteral("DELETE FROM DLIstDetail WHERE ID_DLDetail = ") + SqlValue::Whole(detailId) +
                       QLatin1Char(';'));
    // A fee line left without months is not shown as an empty line.
    connection.Execute(QStringLiteral("DELETE FROM DLIst WHERE ID = ") + header +
                       QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM DLIstDetail WHERE ID_DLIst = ") + header +
                       QStringLiteral(");"));
}

void TariffContext::reportProgress(int done, int total) {
    // 2 of 3 reports 67. A total of zero or less counts as finished, which also avoids the
    // division.
    if (progress)
        progress(total <= 0 ? 100 : static_cast<int>(std::lround(done * 100.0 / total)));
}

void TariffContext::setLocationClass() {
    int klasse = Ortsklasse;
    servicePL_.Ortsklasse(klasse);
    // Assigned again so that the second list gets the customer's class whatever the first call
    // left in the variable.
    klasse = Ortsklasse;
    codePL_.Ortsklasse(klasse);
}

// Keeps both lists on the same month. SteiermarkRules moves the code list alone when it reads
// earlier rows or the minimum, so this has to be called again before further pricing relies on
// that list.
void TariffContext::setPricingMonth(int jahr, int monat) {
    for (clsPL* list : {&servicePL_, &codePL_}) {
        list->aktJahr(jahr);
        list->aktMonat(monat);
    }
}

bool TariffContext::PositionierePreisliste(qint64 plId, const QString& lnr) {
    // In these two cases the given id is ignored and the entry is looked up by number. The bounds
    // are compared as text, which matches numeric order for four-digit numbers; a shorter number
    // such as 45 would also fall inside.
    const bool byNumber = plId == 0 || ((Bundesland == 6 || Bundesland == 10) &&
                                        lnr >= QLatin1String("4000") && lnr <= QLatin1String("5999"));
    if (!byNumber)
        return servicePL_.GotoID(plId);
    const qint64 id = servicePL_.LeistungsnummerToID(lnr);
    return id != 0 && servicePL_.GotoID(id);
}

// Counts from the last two digits: with a BerechnungAb of 15, 4120 gives 5 and 4110 gives 0. The
// service list must already stand on the line's entry, since the threshold is read from it.
int TariffContext::units(const QString& lnr) {
    bool number = false;
    const int lastTwo = lnr.right(2).toInt(&number);
    // The length test is needed because a single digit would parse as a number.
    if (!number || lnr.size() < 2)
        throw AppError(13,
                       QStringLiteral("Die Leistungsnummer \"") + lnr +
                           QStringLiteral("\" endet nicht mit einer Zahl."),
                       QStringLiteral("clsTarifberechnung"));
    const int result = lastTwo - servicePL_.BerechnungAb();
    return result < 1 ? 0 : result;
}

bool TariffContext::isDigitCode(const QString& code) {
    // The size test comes first so that at(0) has a character to read. The comparison admits the
    // digits 0 to 9 only, not those of other scripts.
    return code.size() == 1 && code.at(0) >= QLatin1Char('0') && code.at(0) <= QLatin1Char('9');
}

// The last test moves the code list to entryCode; the early return leaves it where it was. Callers
// that go on reading the list have to allow for both.
bool TariffContext::isSpecialSweep(const QString& code, const QString& entryCode, bool ownServiceCode) {
    if (code == KehrKennung || ownServiceCode)
        return true;
    return codePL_.GotoKennung(entryCode) && codePL_.SonderKehrung();
}

// The new amount is rounded as a whole (amount × (100 + p) %), not the
// change: on a half cent the two differ (18.25 less 30 % is 12.775, which
// gives 12.78 and a discount of 5.47, where a rounded change of 5.475 would
// give 5.48 and 12.77). Surcharge and discount are the difference.
Cents TariffContext::ZuschlagBetrag(double prozent, Cents& betrag) {
    if (prozent == 0)
        return Cents();
    const Cents old = betrag;
    betrag = betrag.percent(100.0 + prozent);
    return betrag - old;
}

// The percentage is negative for a discount, while the returned discount is positive: 10.00 with
// -10 leaves 9.00 in betrag and returns 1.00.
Cents TariffContext::RabattBetrag(bool rabatt, double prozent, Cents& betrag) {
    if (!rabatt || prozent == 0)
        return Cents();
    const Cents old = betrag;
    betrag = betrag.percent(100.0 + prozent);
    return old - betrag;
}

void TariffContext::ProtokolliereNullwert(const QString& lnr, int monat) {
    log_ += QStringLiteral("Leistung ") + lnr + QStringLiteral(" in Monat ") + QString::number(monat) +
            QStringLiteral(" hat Wert 0,00!\r\n");
}

void TariffContext::logZeroInBand(Cents amount, bool inBand, const TariffLine& line) {
    logZeroInBand(amount, inBand, line.LNR, line.Monat);
}

// A zero outside the bands is the ordinary result for a number without a formula, so it is not
// logged.
void TariffContext::logZeroInBand(Cents amount, bool inBand, const QString& lnr, int monat) {
    if (amount.isZero() && inBand)
        ProtokolliereNullwert(lnr, monat);
}

Cents TariffContext::halfOfWholeEuros(Cents amount) {
    const qint64 cents = amount.cents();
    qint64 euros = cents / 100;
    const qint64 rest = cents % 100;
    if (rest > 50 || (rest == 50 && euros % 2 != 0))
        ++euros;
    else if (rest < -50 || (rest == -50 && euros % 2 != 0))
        --euros;
    // Integer division drops the odd euro: 13.40 is rounded to 13 and gives 6.
    return Cents::fromEuros(euros / 2);
}

qint64 TariffContext::customerJourneyman() const {
    if (UseGeselleAlways || Stammgeselle == 0)
        return Geselle;
    return Stammgeselle;
}

double TariffContext::TeilerDerZeile() const {
    // Has to come before the null test: readCustomer leaves TE null when it finds no customer, and
    // that case should give 1, not the error.
    if (!hasCustomer_)
        return 1;
    if (TE.isNull())
        throw AppError(94, QStringLiteral("Der Teiler (TE) des Kunden ist leer."),
                       QStringLiteral("clsTarifberechnung"));
    const double teiler = TE.toDouble();
    // Zero is turned into 1, so an unset divisor leaves amounts undivided.
    return teiler == 0 ? 1 : teiler;
}

Cents TariffContext::HauptueberpruefungGebuehr(Cents betrag, bool hauptueberpruefung) const {
    return hauptueberpruefung ? betrag.times(HauptFaktor) : Cents();
}

// A journeyman on the line wins even when UseGeselleAlways is set; the flag only decides between
// the customer's regular one and the run's.
qint64 TariffContext::journeymanOf(const TariffLine& line) const {
    if (line.Geselle != 0)
        return line.Geselle;
    if (UseGeselleAlways || Stammgeselle == 0)
        return Geselle;
    return Stammgeselle;
}

void TariffContext::writeBack(const clsDL_Ist::Tarifwerte& werte) {
    writer_.SchreibeTarifwerte(werte);
}

qint64 TariffContext::SchreibeDLIstKopf(const Kopf& kopf) {
    clsDL_Ist::Kopfzeile line{.PL_ID = kopf.PL_ID,
                              .KundenID = KundeID,
                              .LNR = kopf.LNR,
                              .lfdNr = kopf.lfdNr,
                              .Gruppe = kopf.Gruppe,
                              .Bauart = kopf.Bauart,
                              .Menge = static_cast<double>(kopf.MEN),
                              .MEN = static_cast<double>(kopf.MEN),
                              .Preis = kopf.Preis,
                              .Betrag = kopf.Betrag,
                              .Zuschlag = kopf.Zuschlag,
                              .Rabatt = kopf.Rabatt};
    const qint64 id = writer_.SchreibeKopfzeile(line);
    // Stops the run here, before month rows could be attached to a header with id 0.
    if (id == 0)
        throw AppError(-2147467259, QStringLiteral("Fehler in InsertIntoKopfzeileDLIst"),
                       QStringLiteral("clsTarifberechnung"));
    return id;
}

// Looks up the stored row for a header and month and marks it as rewritten, so call it once per
// intended write. The first call for a rebuilt row reports it as fresh; a second one in the same
// run does not, and the caller then treats it as a row to add to or keep. Invoiced rows are
// returned unmarked.
TariffContext::MetRow TariffContext::meetMonthRow(const Monat& monat) {
    MetRow met;
    BoundStatement& row = statements().monthRow;
    row.query(monat.HeaderID, monat.Jahr, monat.Monat);
    met.exists = row.next();
    if (!met.exists)
        return met;
    met.invoiced = row.isNull(1) || row.flag(1);
    const qint64 id = row.integer(0);
    met.Z1 = row.value(2).toInt();
    met.Rabatt = row.amount(3);
    met.Zuschlag = row.amount(4);
    met.HauptGebuehr = row.amount(5);
    met.Betrag = row.amount(6);
    row.finish();
    if (met.invoiced)
        return met;
    // Has to be worked out before the insert below, after which it would be false for every row.
    met.fresh = rebuilt_.contains(id) && !rewritten_.contains(id);
    rewritten_.insert(id);
    return met;
}

void TariffContext::SchreibeDLIstDetail(const Monat& monat) {
    const MetRow met = meetMonthRow(monat);
    if (met.invoiced)
        return;
    int menge = monat.Menge;
    Cents preis = monat.Preis;
    Cents betrag = monat.Betrag;
    Cents zuschlag = monat.Zuschlag;
    Cents rabatt = monat.Rabatt;
    Cents gebuehr = monat.HauptGebuehr;
    // A row of an earlier run that this run rebuilds starts afresh; any
    // other row, and this run's own, takes the new values added.
    if (met.exists && !met.fresh) {
        // Example: the row holds 2 pieces for 20.00 and 1 piece for 7.00 is added, which gives 3
        // pieces, 27.00 and a price of 9.00.
        betrag += met.Betrag;
        menge += met.Z1;
        rabatt += met.Rabatt;
        zuschlag += met.Zuschlag;
        gebuehr += met.HauptGebuehr;
        // The price is derived from the sums, so it stays in line with amount and quantity. With a
        // quantity of zero the whole amount stands in, which avoids dividing by zero.
        preis = menge == 0 ? betrag : betrag.dividedBy(menge);
    }
    // Comes after the adding, so the combined amount is shown as one piece at its full price.
    if (monat.EineEinheit) {
        menge = 1;
        preis = betrag;
    }
    const clsDL_Ist::Monatseintrag entry{.LineID = monat.HeaderID,
                                         .Jahr = monat.Jahr,
                                         .Monat = monat.Monat,
                                         .Code = QStringLiteral("o"),
                                         .Datum = monat.Datum,
                                         .Menge = menge,
                                         .Preis = preis,
                                         .Betrag = betrag,
                                         .Zuschlag = zuschlag,
                                         .Rabatt = rabatt,
                                         .Geselle = monat.Geselle,
                                         .Tarifberechnet = true,
                                         .Durchgefuehrt = true,
                                         .HauptGebuehr = gebuehr,
                                         .TarifErzeugt = true};
    writer_.SchreibeMonat(entry, clsDL_Ist::Calculated::Rewrite);
}

// Unlike SchreibeDLIstDetail this does not add to a stored row. Keep leaves a row alone that is
// not fresh, so a fee written earlier is not charged anew; Replace overwrites it, as the
// Steiermark minimum needs. In both modes a fresh row is written over and an invoiced one stays
// untouched.
void TariffContext::writeFeeMonth(const Monat& monat, const QString& code, ExistingFee existing) {
    const MetRow met = meetMonthRow(monat);
    if (met.invoiced || (met.exists && !met.fresh && existing == ExistingFee::Keep))
        return;
    writer_.SchreibeMonat({.LineID = monat.HeaderID,
                           .Jahr = monat.Jahr,
                           .Monat = monat.Monat,
                           .Code = code,
                           .Datum = monat.Datum,
                           .Menge = monat.Menge,
                           .Preis = monat.Preis,
                           .Betrag = monat.Betrag,
                           .Zuschlag = monat.Zuschlag,
                           .Rabatt = monat.Rabatt,
                           .Geselle = monat.Geselle,
                           .Tarifberechnet = true,
                           .Durchgefuehrt = true,
                           .HauptGebuehr = monat.HauptGebuehr,
                           .TarifErzeugt = true},
                          clsDL_Ist::Calculated::Rewrite);
}
