/*
 * Bills a head customer and the customers depending on it as one invoice, with a row in RG for
 * each member that has lines and a header row carrying the sums. BillCustomer reads the head,
 * decides whether it is due, and collects all members' lines before it takes a number or writes a
 * row. Each member then adds its totals to common sums, which are rounded, written to the header
 * and booked once on the head. A Group carries the invoice's state between these steps.
 * Provisional and repeated invoices follow the same path with some steps replaced or left out.
 */
#include "billing/CollectiveInvoicePass.h"

#include "billing/RepeatInvoice.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "ledger/clsRueckstaende.h"
#include "services/SqlValue.h"

#include <QDate>
#include <QStringList>

namespace {

QString monthAbbreviation(int month) {
    // A month of 0, as an empty mark yields, gives empty text instead of an invalid date. The year
    // 2000 is only a carrier, since just the month is formatted.
    if (month < 1 || month > 12)
        return {};
    return Globales::Format(QDate(2000, month, 1), QStringLiteral("MMM"));
}

} // namespace

CollectiveInvoicePass::CollectiveInvoicePass(BillingRunContext& run) : run_(run), rows_(run) {}

CollectiveInvoicePass::~CollectiveInvoicePass() = default;

QList<long> CollectiveInvoicePass::Customers() {
    return InvoiceRows::Selection(connection(), run_.settings, true);
}

// Fills head and returns true, or returns false and leaves it untouched when the customer record
// no longer exists. The values are picked by position, so a column added to the SELECT must go at
// the end or the indexes below must move with it.
bool CollectiveInvoicePass::readHead(long kundenId, Head& head) {
    RecordsetPtr row = connection().Execute(
        QStringLiteral("SELECT KNR, Name1, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, Kundensprache, "
                       "ZahlBedRFK, Barzahler, Rechnungsformular FROM DS WHERE ID = ") +
        SqlValue::Whole(kundenId));
    if (row->Eof())
        return false;
    // FromMarks is used without zeroYearStays, so a billed year of 0 counts as never billed, just
    // like Null. With the calculated mark at 5/2024 and no billed marks, the period starts at
    // January 2024.
    head = {.ID = kundenId,
            .KNR = row->Value(0).toString(),
            .Name1 = row->Value(1).toString(),
            .period = BillingPeriod::FromMarks(row->Value(2), row->Value(3), row->Value(4), row->Value(5)),
            .Kundensprache = row->Value(6),
            .ZahlBedRFK = row->Value(7),
            .Barzahler = row->Value(8).toBool(),
            .Rechnungsformular = row->Value(9)};
    return true;
}

// Returns the whole group, including members without lines, which BillCustomer filters out
// afterwards. Members are found by the head's number (KNR) in AbhaengigVon, not by its ID.
std::vector<CollectiveInvoicePass::Member> CollectiveInvoicePass::members(const Head& head) {
    // The head (no AbhaengigVon) sorts first. A member's own exclusion and
    // marks are not looked at: the group is billed as a whole.
    RecordsetPtr rows = connection().Execute(
        QStringLiteral("SELECT ID, KNR, Name1, Name2, TarifberJahr, TarifberMonat, Reihenfolge FROM DS WHERE ID = ") +
        SqlValue::Whole(head.ID) + QStringLiteral(" OR AbhaengigVon = ") + SqlValue::Text(head.KNR) +
        QStringLiteral(" ORDER BY AbhaengigVon, ReihenFolge, KNR"));
    std::vector<Member> list;
    for (; !rows->Eof(); rows->MoveNext()) {
        const long id = long(rows->Value(0).toLongLong());
        // Runs for each member before its lines are fetched, even if it then turns out to have
        // none.
        rows_.SetTirolFees({id});
        // Dates are fetched for either non-zero Termine setting, and for a provisional invoice
        // whatever the setting. Empty marks become 0 here and are written back as 0 by setMarks if
        // the member is billed.
        list.push_back({.ID = id,
                        .KNR = rows->Value(1).toString(),
                        .Name = rows->Value(2).toString() + QLatin1Char(' ') + rows->Value(3).toString(),
                        .TarifJahr = rows->Value(4).isNull() ? 0 : rows->Value(4).toInt(),
                        .TarifMonat = rows->Value(5).isNull() ? 0 : rows->Value(5).toInt(),
                        .Reihenfolge = rows->Value(6),
                        .lines = rows_.Lines({id}, run_.settings.Termine != 0 || run_.ohneVerbuchen
                                                       ? InvoiceRows::Dates::Each
                                                       : InvoiceRows::Dates::None)});
    }
    return list;
}

QString CollectiveInvoicePass::periodText(const Head& head) const {
    if (!run_.settings.AbrechnungszeitraumLtVKZ)
        return run_.settings.AbrechnungszeitraumText;
    const BillingPeriod& p = head.period;
    // Only the end carries a year: billed up to 2/2024 and calculated up to 5/2024 gives March to
    // May 2024, with the year after May. The customer's language plays no part in this text.
    return QStringLiteral("von ") + monthAbbreviation(p.MonatVon()) + QStringLiteral(". bis ") +
           monthAbbreviation(p.TarifMonat) + QStringLiteral(". ") + QString::number(p.TarifJahr);
}

// A null result means that no arrears date applies, either because the invoice is provisional or
// because none was set. Newly inserted rows then leave RueckstandBisDatum out.
QVariant CollectiveInvoicePass::rueckstandBis() const {
    const QDate& datum = run_.settings.RueckstandDatum;
    if (run_.ohneVerbuchen || !datum.isValid())
        return {};
    return datum;
}

void CollectiveInvoicePass::startInvoice(Group& group) {
    // The repeat is tested first, so an invoice billed again keeps its number and never draws one.
    // Its old lines have to go before billMember writes the new ones, or both sets would stand on
    // the invoice. A provisional invoice does neither and keeps the group's initial number.
    if (run_.repeat) {
        run_.repeat->DeleteLines(connection());
        group.rechNr = run_.repeat->RechNr();
    } else if (!run_.ohneVerbuchen) {
        group.rechNr = rows_.DrawInvoiceNumber();
    }
}

// Provides the header when the head customer has no lines of its own and so gets no member row to
// serve as one. RGUnterKundenNr 0 marks the row as the header, and the same 0 finds it again on a
// repeat. The amounts are not known yet; writeHeaderTotals adds them after the last member.
qint64 CollectiveInvoicePass::addHeaderRow(const Group& group) {
    const BillingSettings& s = run_.settings;
    const Head& head = group.head;
    QStringList set = {QStringLiteral("RGKundenNr = ") + SqlValue::Whole(head.ID),
                       QStringLiteral("RGUnterKundenNr = 0"),
                       QStringLiteral("RGReihenfolge = 0"),
                       QStringLiteral("RGTageNetto = ") + SqlValue::Whole(group.term.TageNetto),
                       QStringLiteral("RGTageSkonto = ") + SqlValue::Whole(group.term.TageSkonto),
                       QStringLiteral("RGSkontoProzent = ") + SqlValue::Whole(group.term.SkontoProzent),
                       QStringLiteral("RGBank = ") + SqlValue::Whole(s.BankNr),
                       QStringLiteral("RGLetztesDruckformat = ") +
                           (head.Rechnungsformular.isNull() ? QStringLiteral("Null")
                                                            : SqlValue::Whole(head.Rechnungsformular.toInt())),
                       QStringLiteral("RGHauptueberpruefungAusweisen = ") +
                           Globales::SQLBoolean(s.Hauptueberpruefung)};
    const QVariant bis = rueckstandBis();
    if (!bis.isNull())
        set << QStringLiteral("RueckstandBisDatum = ") + Globales::SQLDate(bis);
    // Only a provisional invoice to a customer who does not pay cash goes without the output
    // flags.
    if (!run_.ohneVerbuchen || head.Barzahler)
        set << InvoiceRows::OutputFlags(head.Barzahler);
    if (!s.Zusatztext1.isEmpty())
        set << QStringLiteral("RGZusatztext1 = ") + SqlValue::Text(s.Zusatztext1);
    if (!s.Zusatztext2.isEmpty())
        set << QStringLiteral("RGZusatztext2 = ") + SqlValue::Text(s.Zusatztext2);

    // A separate header of an invoice billed again is its old header row,
    // output anew.
    qint64 id = 0;
    if (run_.repeat) {
        // Without the old header there is nothing to rebuild; the exception rolls the customer
        // back, including the lines startInvoice has already deleted.
        const std::optional<qint64> old = run_.repeat->Row(0);
        if (!old)
            throw AppError(5, RepeatInvoice::kNotFound, InvoiceRows::kSource);
        id = *old;
    } else {
        // The new row starts with just the customer, because the UPDATE below fills in the rest
        // for new and reused headers alike.
        id = rows_.AddRow({{QStringLiteral("RGKundenNr"), qint64(head.ID)}});
    }
    connection().Execute(QStringLiteral("UPDATE RG SET ") + set.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE ID = ") + SqlValue::Whole(id));
    return id;
}

// Returns the RG row for one member, with unterKundenNr 0 standing for the head itself. On a
// repeat the member's old row is reused so that its ID stays the same; a member that had no row on
// the old invoice falls through to the insert.
qint64 CollectiveInvoicePass::memberRow(const Group& group, const Member& member, long unterKundenNr) {
    if (run_.repeat) {
        if (const std::optional<qint64> old = run_.repeat->Row(unterKundenNr)) {
            connection().Execute(QStringLiteral("UPDATE RG SET RueckstandBisDatum = ") +
                                 Globales::SQLDate(rueckstandBis()) + QStringLiteral(", RGReihenfolge = ") +
                                 (member.Reihenfolge.isNull() ? QStringLiteral("Null")
                                                              : SqlValue::Whole(member.Reihenfolge.toLongLong())) +
                                 QStringLiteral(" WHERE ID = ") + SqlValue::Whole(*old));
            return *old;
        }
    }
    QList<std::pair<QString, QVariant>> values = {{QStringLiteral("RGKundenNr"), qint64(group.head.ID)},
                                                  {QStringLiteral("RGUnterKundenNr"), qint64(unterKundenNr)},
                                                  {QStringLiteral("RGReihenfolge"), member.Reihenfolge}};
    const QVariant bis = rueckstandBis();
    if (!bis.isNull())
        values.append({QStringLiteral("RueckstandBisDatum"), bis});
    return rows_.AddRow(values);
}

// Writes one member's row, lines and totals and adds the totals to the group's sums. It relies on
// the head coming first in the list: if the head has lines, its own row becomes the header,
// otherwise the first other member creates a separate one.
void CollectiveInvoicePass::billMember(Group& group, const Member& member, InvoiceTotals& sums) {
    const Head& head = group.head;
    const bool isHead = member.ID == head.ID;
    const QString monate = run_.settings.Termine == 2 ? rows_.Months({member.ID}, head.Kundensprache, true)
                                                      : QString();
    if (!group.headerId && !isHead) {
        group.headerId = addHeaderRow(group);
        // A head without lines never reaches the setMarks call at the end for itself, so its marks
        // move here, to the calculated month of the first member billed.
        setMarks(head.ID, member.TarifJahr, member.TarifMonat);
    }
    const qint64 rgId = memberRow(group, member, isHead ? 0 : member.ID);
    // Later members find the header set and skip the separate one.
    if (isHead)
        group.headerId = rgId;

    InvoiceTotals totals(run_.firm);
    const QString knr = QStringLiteral("Grossrechnung (") + head.KNR + QStringLiteral("): ") + member.KNR;
    // The line counter belongs to the run and is not reset between members: if the head's lines
    // end at 4, the next member starts at 5.
    for (const InvoiceLine& line : member.lines) {
        if (run_.bearbeiteKunde)
            run_.bearbeiteKunde(knr, member.Name);
        totals.AddLine(line.sums());
        rows_.WriteLine(rgId, head.Kundensprache, line, ++run_.lastLine, true);
        rows_.MarkBilled(line.DLIstID);
    }
    // Both steps work on the member's complete totals, so they follow its last line and precede
    // Complete, which stores the totals, and AddInvoice, which passes them on to the group.
    totals.ComputeBonus(run_.settings.BonusProzent);
    totals.ApplyVatStep();
    // The first row written carries the group's arrears.
    const LedgerAmount arrears = group.arrearsWritten ? LedgerAmount{} : group.arrears;
    // Set after the first row even if the arrears are zero. Repeating them on each row would show
    // arrears of 50 as 150 across three members.
    group.arrearsWritten = true;
    rows_.Complete(rgId, {.RechNr = group.rechNr,
                          .Monate = monate,
                          .Zeitraum = group.zeitraum,
                          .period = run_.ohneVerbuchen ? nullptr : &head.period,
                          .totals = &totals,
                          .arrears = arrears,
                          .term = group.term,
                          .Barzahler = head.Barzahler,
                          .Rechnungsformular = head.Rechnungsformular});
    sums.AddInvoice(totals);
    // Each member overwrites this text, so the header receives that of the member billed last.
    group.monate = monate;
    // Each member moves to its own calculated month, which may differ from the head's. Members
    // without lines are not passed in and keep their marks.
    setMarks(member.ID, member.TarifJahr, member.TarifMonat);
}

void CollectiveInvoicePass::setMarks(long kundenId, int jahr, int monat) {
    if (run_.ohneVerbuchen)
        return;
    connection().Execute(QStringLiteral("UPDATE DS SET FaktJahr = ") + SqlValue::Whole(jahr) +
                         QStringLiteral(", FaktMonat = ") + SqlValue::Whole(monat) + QStringLiteral(" WHERE ID = ") +
                         SqlValue::Whole(kundenId));
}

// Must run after the last billMember. If the head's own row is the header, this replaces the
// amounts Complete stored for the head alone with those of the whole group.
void CollectiveInvoicePass::writeHeaderTotals(const Group& group, const InvoiceTotals& sums) {
    // The header carries the sums of its rows as they are: no VAT step.
    const BillingSettings& s = run_.settings;
    const InvoiceTotals::Amounts& ats = sums.ATS();
    const InvoiceTotals::Amounts& eur = sums.EUR();
    const QVariant& formular = group.head.Rechnungsformular;
    const QStringList set = {
        QStringLiteral("RGRechNr = ") + SqlValue::Whole(group.rechNr),
        QStringLiteral("RGDruckIstTermine = ") + SqlValue::Whole(s.Termine),
        QStringLiteral("RGMonate = ") + SqlValue::Text(group.monate),
        QStringLiteral("RGTextierung = ") + SqlValue::Whole(s.Textierung),
        QStringLiteral("RGRechDatum = ") + Globales::SQLDate(s.Rechnungsdatum),
        QStringLiteral("RGAbrechZeitraum = ") + SqlValue::Text(group.zeitraum.left(InvoiceRows::kPeriodWidth)),
        QStringLiteral("RGBruttoATS = ") + SqlValue::Amount(ats.Brutto),
        QStringLiteral("RGBruttoEUR = ") + SqlValue::Amount(eur.Brutto),
        QStringLiteral("RGNettoATS = ") + SqlValue::Amount(ats.Netto),
        QStringLiteral("RGNettoEUR = ") + SqlValue::Amount(eur.Netto),
        QStringLiteral("RGMwStATS = ") + SqlValue::Amount(ats.MwSt),
        QStringLiteral("RGMwStEUR = ") + SqlValue::Amount(eur.MwSt),
        QStringLiteral("RGRabattATS = ") + SqlValue::Amount(ats.Rabatt),
        QStringLiteral("RGRabattEUR = ") + SqlValue::Amount(eur.Rabatt),
        QStringLiteral("RGZuschlagATS = ") + SqlValue::Amount(ats.Zuschlag),
        QStringLiteral("RGZuschlagEUR = ") + SqlValue::Amount(eur.Zuschlag),
        QStringLiteral("RGRueckGutATS = ") + SqlValue::Amount(group.arrears.ATS),
        QStringLiteral("RGRueckGutEUR = ") + SqlValue::Amount(group.arrears.EUR),
        QStringLiteral("RGLetztesDruckformat = ") +
            (formular.isNull() ? QStringLiteral("Null") : SqlValue::Whole(formular.toInt())),
        QStringLiteral("RGHauptueberpruefungATS = ") + SqlValue::Amount(ats.Hauptgebuehr),
        QStringLiteral("RGHauptueberpruefungEUR = ") + SqlValue::Amount(eur.Hauptgebuehr)};
    // The header ID is set by the first billMember call, and BillCustomer returns early when no
    // member has lines, so it holds a value here.
    connection().Execute(QStringLiteral("UPDATE RG SET ") + set.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE ID = ") + SqlValue::Whole(*group.headerId));
}

// Makes one booking for the whole group on the head customer; the members get none of their own.
// It takes the same rounded sums as the header, so invoice and booking agree.
void CollectiveInvoicePass::book(const Group& group, const InvoiceTotals& sums) {
    const BillingSettings& s = run_.settings;
    // Each pair is euros first, then schillings, the same order as in the group's arrears but the
    // reverse of the column list in writeHeaderTotals.
    const BookingAmounts stored{{sums.EUR().Brutto, sums.ATS().Brutto},
                                {sums.EUR().Netto, sums.ATS().Netto},
                                {sums.EUR().MwSt, sums.ATS().MwSt}};
    const InvoiceBooking booking{.KundenID = group.head.ID,
                                 .KNR = group.head.KNR,
                                 .Name1 = group.head.Name1,
                                 .RechNr = group.rechNr,
                                 .Rechnungsdatum = s.Rechnungsdatum,
                                 .Betrag = BookingAmounts::Of(run_.firm, stored, sums.Bonus()),
                                 .RueckstandGuthaben = group.arrears,
                                 .Zahlungsbedingung = group.term,
                                 .BankNr = s.BankNr};
    // A repeat replaces its earlier booking and passes AltesDatum along, because the booking
    // itself holds only the current Rechnungsdatum.
    if (run_.repeat)
        booking.Rewrite(rows_.Posting(), run_.repeat->AltesDatum());
    else
        booking.Post(rows_.Posting());
}

BillingPass::Outcome CollectiveInvoicePass::BillCustomer(long kundenId) {
    rows_.StartCustomer();
    Group group;
    if (!readHead(kundenId, group.head))
        return Outcome::Skipped;
    // A repeat concerns a single customer; any other in the selection is passed over before
    // anything is written.
    if (run_.repeat && run_.repeat->KundenID() != kundenId)
        return Outcome::Skipped;
    const BillingPeriod& p = group.head.period;
    // Calculated up to 3/2024 and billed up to 5/2024 compares 202403 with 202405 and is behind.
    // Equal months are not behind, so such a group goes on and is billed if it has open lines;
    // BillingPeriod::Due would say no here.
    const bool behind = p.TarifJahr * 100 + p.TarifMonat < p.LetztesJahr * 100 + p.LetzterMonat;
    // immerFakturieren has no effect on provisional invoices, while UserCode60 lifts the check for
    // both kinds.
    const bool always = (run_.immerFakturieren && !run_.ohneVerbuchen) || run_.firm.UserCode60;
    if (behind && !always)
        return Outcome::Skipped;

    group.zeitraum = periodText(group.head);
    group.term = rows_.Term(group.head.ZahlBedRFK);
    if (!run_.ohneVerbuchen) {
        // A customer without an entry keeps the group's initial arrears.
        if (const clsRueckstand* arrears = run_.arrears.ItemByKundenID(kundenId))
            group.arrears = {arrears->SummeEUR(), arrears->SummeATS()};
    }

    const std::vector<Member> list = members(group.head);
    // The pointers refer into list, which is const and lives until the end of the method, so they
    // stay valid. The order is kept, which billMember needs to meet the head first.
    QList<const Member*> withLines;
    for (const Member& member : list)
        if (!member.lines.isEmpty())
            withLines.append(&member);
    if (withLines.isEmpty()) {
        // No number is drawn, and an invoice billed again keeps its lines.
        if (run_.repeat && run_.repeat->fehler)
            run_.repeat->fehler(RepeatInvoice::kNothingToBill);
        return Outcome::NothingToBill;
    }

    InvoiceTotals sums(run_.firm);
    // From here on the database changes, so every check that can skip the customer has to stand
    // above this line.
    startInvoice(group);
    for (const Member* member : withLines)
        billMember(group, *member, sums);

    // Rounding waits until all members are added and touches only the sums, so the member rows
    // keep their own amounts. It comes before the header and the booking, as both use the result.
    // A provisional invoice is rounded only for Bundesland 7.
    if (run_.ohneVerbuchen) {
        if (run_.firm.Bundesland == 7)
            sums.RoundUpToWholeUnits();
    } else {
        sums.ApplyRounding();
    }
    writeHeaderTotals(group, sums);
    if (!run_.ohneVerbuchen)
        book(group, sums);
    // Only the header is recorded, not the member rows, and provisional invoices are included.
    run_.keptInvoices.append(*group.headerId);
    return Outcome::Billed;
}
