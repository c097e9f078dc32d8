// The month model of clsDL_Ist: one customer-year of performed services in
// memory, its accessors, the editor's rules for changing a month, and the
// save of the whole model.
#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsLogging.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "services/IstLeistungenModel.h"
#include "services/MonthCode.h"
#include "services/RowInserter.h"
#include "services/SqlValue.h"
#include "services/clsDL_Ist.h"

#include <QAbstractItemView>
#include <cmath>

namespace {

// Thrown inside the save when billing changed a month since the load; the
// transaction rolls back and the save is refused.
struct ChangedByBilling {};

// Database keys and counts read as NULL become 0, which the month model takes as "none": no stored
// row for IDDetail, no journeyman for Geselle.
qint64 wholeOf(const QVariant& value) {
    return value.isNull() ? 0 : value.toLongLong();
}

// A NULL amount becomes a zero amount. Other values pass through float before they turn into
// Cents, so both sides of a later comparison in the model hold Cents and not raw column values.
Cents amountOf(const QVariant& value) {
    return value.isNull() ? Cents() : Cents::fromSingle(value.toFloat());
}

// Month 0, the entry without a month, counts as valid here because Monate has a slot for it.
// Methods that must not touch month 0 test for it themselves.
bool validMonth(int monat) {
    return monat >= 0 && monat <= 12;
}

} // namespace

// --- Load ------------------------------------------------------------------------

bool clsDL_Ist::Initialize() {
    // KundeID and Jahr have to be set before this call, as the load selects by both. Without a
    // customer the signal goes out and the lines already in memory stay as they are.
    if (kundeId_ <= 0) {
        emit DLIstError(1, QStringLiteral("Es wurde kein KundenID angegeben!"));
        return false;
    }
    LadeLeistungen();
    modelLoaded_ = true;
    return true;
}

// Fills lines_ from one joined query, one row per month entry. Every slot is stored twice, in
// Monate for editing and in Gelesen as the state read; Geaendert and saveModel find edits by
// comparing the two. Edits not yet saved are lost.
void clsDL_Ist::LadeLeistungen() {
    // The grid's model is told before the lines go away and again when they are complete. Between
    // the two calls the old line pointers are gone and lines_ is only partly filled.
    if (model_)
        model_->beginReload();
    lines_.Clear();
    // The cached names go with the lines, so the next caption reads the journeymen afresh.
    journeymen_.clear();
    const QString customer = SqlValue::Whole(kundeId_);
    long errorNumber = 0;
    // The inner join leaves out lines that have no month entry for the year; the left join keeps
    // lines whose construction type has no match. Entries without a year are loaded too and
    // treated as belonging to jahr_. The columns are read by position below, 0 to 26, so a change
    // to the select list must be matched in each Value call.
    RecordsetPtr rows = db_->ADORecordset(
        QStringLiteral(
            "SELECT DLIst.ID, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, DLIst.Bauart, "
            "DLIst.DLIst_AlternativText, "
            "DLIst.Preis, DLIst.Betrag, DLIst.MEN, DLIst.Z1, DLIstDetail.Monat, DLIstDetail.ID_DLDetail, "
            "DLIstDetail.Datum, DLIstDetail.Geselle, DLIstDetail.Z1 AS DetailZ1, DLIstDetail.Preis AS "
            "DetailPreis, DLIstDetail.Betrag AS DetailBetrag, DLIstDetail.Rabatt, DLIstDetail.Zuschlag, "
            "DLIstDetail.SignaturID, DLIstDetail.Durchgefuehrt, DLIstDetail.Tarifberechnet, "
            "DLIstDetail.Fakturiert, DLIstDetail.IstVorgabe, BA.BANummer, BA.BAText, BA.BAText2 "
            "FROM (DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) "
            "LEFT JOIN BA ON DLIst.Bauart = BA.ID "
            "WHERE (DLIstDetail.Jahr = ") +
            SqlValue::Whole(jahr_) + QStringLiteral(" AND DLIst.KundenNr = ") + customer +
            QStringLiteral(") OR (DLIstDetail.Jahr Is Null AND DLIst.KundenNr = ") + customer +
            QStringLiteral(") ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.Monat;"),
        &errorNumber);
    const bool italian = Globales::AktuelleSprache == 1;
    for (; rows && !rows->Eof(); rows->MoveNext()) {
        // A NULL month becomes 0 and lands in the slot of the entry without a month. A month
        // outside 0 to 12 is skipped, since it would index past the slots.
        const int monat = int(wholeOf(rows->Value(10)));
        if (!validMonth(monat))
            continue;
        const qint64 id = wholeOf(rows->Value(0));
        clsIstLeistung* line = lines_.Item(clsIstLeistungen::KeyOf(id));
        // The line's own columns repeat on each of its rows, so they are taken from the first row
        // only; later rows just fill further month slots. Lines are added in the sort order of the
        // query.
        if (!line) {
            clsIstLeistung fresh;
            fresh.ID = id;
            fresh.Key = QString::number(id);
            fresh.Gruppe = int(wholeOf(rows->Value(1)));
            fresh.LNR = rows->Value(2).toString();
            fresh.lfdNr = int(wholeOf(rows->Value(3)));
            fresh.BauartID = wholeOf(rows->Value(4));
            fresh.AlternativText = rows->Value(5).toString();
            fresh.Preis = amountOf(rows->Value(6));
            fresh.Betrag = amountOf(rows->Value(7));
            fresh.Menge = rows->Value(8).toDouble();
            fresh.Z1 = int(wholeOf(rows->Value(9)));
            fresh.Bauart = rows->Value(24).toString();
            fresh.BauartText = rows->Value(italian ? 26 : 25).toString();
            line = lines_.Add(std::move(fresh), clsIstLeistungen::KeyOf(id));
        }
        clsIstLeistung::Monat& slot = line->Monate[monat];
        slot.IDDetail = wholeOf(rows->Value(11));
        slot.Datum = SqlValue::MomentOf(rows->Value(12)).date();
        slot.Geselle = wholeOf(rows->Value(13));
        slot.Zaehler = int(wholeOf(rows->Value(14)));
        // The slot gets the model's year even when the stored entry has none.
        slot.DetailJahr = jahr_;
        slot.DetailPreis = amountOf(rows->Value(15));
        slot.DetailBetrag = amountOf(rows->Value(16));
        slot.DetailRabatt = amountOf(rows->Value(17));
        slot.DetailZuschlag = amountOf(rows->Value(18));
        slot.Signatur = wholeOf(rows->Value(19));
        // An entry whose done mark is NULL counts as done. The other two marks are read as not set
        // when NULL.
        slot.Durchgefuehrt = rows->Value(20).isNull() ? true : rows->Value(20).toBool();
        slot.Tarifberechnet = rows->Value(21).toBool();
        slot.Fakturiert = rows->Value(22).toBool();
        const QVariant code = rows->Value(23);
        // A missing code becomes the fixed month-zero code in month 0 and an empty code in months
        // 1 to 12.
        slot.Vorgabe = code.isNull() ? (monat == 0 ? MonthCode::kMonthZero : QString()) : code.toString();
        // The copy is taken after the NULL defaults were filled in, so a default does not show up
        // as an edit and does not cause a write at the next save.
        line->Gelesen[monat] = slot;
        line->AlternativTextGelesen = line->AlternativText;
    }
    // The sums are formed before the reload ends, so the grid finds them ready when it reads the
    // lines again.
    lines_.Aufsummieren();
    if (model_)
        model_->endReload();
}

// --- Accessors ---------------------------------------------------------------------

const clsIstLeistung::Monat* clsDL_Ist::monthOf(qint64 id, int monat) const {
    const clsIstLeistung* line = lineOf(id);
    return line && validMonth(monat) ? &line->Monate[monat] : nullptr;
}

// The gate for changing a month. The setters and the editor's rules in this section fetch their
// slot here, and a null for an unknown line, a bad month or an invoiced one makes them refuse or
// skip. Code that fetches a slot another way loses the billing lock.
clsIstLeistung::Monat* clsDL_Ist::editableMonth(qint64 id, int monat) {
    clsIstLeistung* line = lineOf(id);
    if (!line || !validMonth(monat) || line->Monate[monat].Fakturiert)
        return nullptr;
    return &line->Monate[monat];
}

// An unknown line or month is reported as not locked, yet editableMonth still refuses to write to
// it; false here does not promise that a write succeeds.
bool clsDL_Ist::MonatGesperrt(qint64 id, int monat) const {
    const clsIstLeistung::Monat* slot = monthOf(id, monat);
    return slot && slot->Fakturiert;
}

// Generates the reading and the writing overload for one member of a month. The setter changes
// that member alone: it adjusts neither code nor count, forms no sums and redraws nothing. Setting
// Leistung_Durchgefuehrt, for example, leaves the case of the code as it was, while
// DurchgefuehrtUmschalten changes both.
#define RUVOL_MONTH_ACCESSOR(Name, Type, Member)                                                             \
    Type clsDL_Ist::Name(qint64 id, int monat) const {                                                       \
        const clsIstLeistung::Monat* slot = monthOf(id, monat);                                              \
        return slot ? slot->Member : Type{};                                                                 \
    }                                                                                                        \
    bool clsDL_Ist::Name(qint64 id, int monat, Type value) {                                                 \
        clsIstLeistung::Monat* slot = editableMonth(id, monat);                                              \
        if (!slot)                                                                                           \
            return false;                                                                                    \
        slot->Member = value;                                                                                \
        return true;                                                                                         \
    }

RUVOL_MONTH_ACCESSOR(Leistung_Geselle, qint64, Geselle)
RUVOL_MONTH_ACCESSOR(Leistung_Durchgefuehrt, bool, Durchgefuehrt)
RUVOL_MONTH_ACCESSOR(Leistung_DetPreis, Cents, DetailPreis)
RUVOL_MONTH_ACCESSOR(Leistung_DetBetrag, Cents, DetailBetrag)
RUVOL_MONTH_ACCESSOR(Leistung_DetRabatt, Cents, DetailRabatt)
RUVOL_MONTH_ACCESSOR(Leistung_DetZuschlag, Cents, DetailZuschlag)
RUVOL_MONTH_ACCESSOR(Leistung_Zaehler, int, Zaehler)
#undef RUVOL_MONTH_ACCESSOR

QDate clsDL_Ist::Leistung_Datum(qint64 id, int monat) const {
    const clsIstLeistung::Monat* slot = monthOf(id, monat);
    return slot ? slot->Datum : QDate();
}

bool clsDL_Ist::Leistung_Datum(qint64 id, int monat, const QDate& datum) {
    clsIstLeistung::Monat* slot = editableMonth(id, monat);
    if (!slot)
        return false;
    slot->Datum = datum;
    return true;
}

QString clsDL_Ist::Leistung_Vorgabe(qint64 id, int monat) const {
    const clsIstLeistung::Monat* slot = monthOf(id, monat);
    return slot ? slot->Vorgabe : QString();
}

// The done mark and the count stay as they are; VorgabeEingeben is the variant that derives them
// from the typed code.
bool clsDL_Ist::Leistung_Vorgabe(qint64 id, int monat, const QString& code) {
    clsIstLeistung::Monat* slot = editableMonth(id, monat);
    if (!slot)
        return false;
    // Longer input is cut, not refused: "XY" is kept as "X" and the call still returns true.
    slot->Vorgabe = code.left(1);
    return true;
}

bool clsDL_Ist::Leistung_Fakturiert(qint64 id, int monat) const {
    const clsIstLeistung::Monat* slot = monthOf(id, monat);
    return slot && slot->Fakturiert;
}

bool clsDL_Ist::Leistung_Tarifberechnet(qint64 id, int monat) const {
    const clsIstLeistung::Monat* slot = monthOf(id, monat);
    return slot && slot->Tarifberechnet;
}

// Clears the mark in memory only. The save writes it to the row and logs it, by comparing the slot
// with the state read. Month 0 is refused because it carries no tariff mark.
bool clsDL_Ist::TarifberechnetLoeschen(qint64 id, int monat) {
    clsIstLeistung::Monat* slot = editableMonth(id, monat);
    if (!slot || monat == 0)
        return false;
    slot->Tarifberechnet = false;
    return true;
}

QString clsDL_Ist::AlternativText(qint64 id) const {
    const clsIstLeistung* line = lineOf(id);
    return line ? line->AlternativText : QString();
}

void clsDL_Ist::AlternativText(qint64 id, const QString& text) {
    // Text beyond 255 characters is cut. The text belongs to the line and not to a month, so
    // invoiced months do not block it; an unknown line is ignored.
    if (clsIstLeistung* line = lineOf(id))
        line->AlternativText = text.left(255);
}

double clsDL_Ist::Z1(qint64 id) const {
    const clsIstLeistung* line = lineOf(id);
    return line ? line->Z1 : 0;
}

// --- The editor's rules --------------------------------------------------------------

void clsDL_Ist::Zuweisen(int monat, const QDate& datum, qint64 geselle) {
    // The setters' results are ignored on purpose: for an invoiced month they return false and
    // that line is passed over. Lines without a code in the month get the values as well, but as
    // long as such a month has neither code nor done mark the save inserts no row for it.
    for (const auto& line : lines_) {
        Leistung_Datum(line->ID, monat, datum);
        Leistung_Geselle(line->ID, monat, geselle);
    }
    refreshGrid();
}

void clsDL_Ist::ZuweisenGeselle(int monat, qint64 geselle) {
    // Journeyman 0 takes the assignment away; the save then stores NULL.
    for (const auto& line : lines_)
        Leistung_Geselle(line->ID, monat, geselle);
    refreshGrid();
}

void clsDL_Ist::ZuweisenDatum(int monat, const QDate& datum) {
    // An invalid date clears the month's date in each line that is not invoiced.
    for (const auto& line : lines_)
        Leistung_Datum(line->ID, monat, datum);
    refreshGrid();
}

bool clsDL_Ist::VorgabeEingeben(qint64 id, int monat, const QString& text) {
    clsIstLeistung::Monat* slot = editableMonth(id, monat);
    if (!slot)
        return false;
    const QString typed = text.left(1);
    // Retyping the code already there counts as success and changes nothing, so a count or done
    // mark set by other means survives.
    if (typed == slot->Vorgabe)
        return true;
    // With the code empty and the done mark off, the month no longer qualifies for storage, and
    // the save deletes its row if it has one.
    if (typed.isEmpty()) {
        slot->Durchgefuehrt = false;
    } else if (!slot->Vorgabe.isEmpty()) {
        // Over an existing code the case decides: "x" typed over "X" makes the month not done, "X"
        // over "x" makes it done. A digit equals its own upper case and so counts as done. The
        // count is left alone.
        slot->Durchgefuehrt = typed == typed.toUpper();
    } else {
        // On an empty month even a lower-case code is done, and the count starts from the line's
        // quantity: with Z1 of 2 the month gets 2 units.
        slot->Durchgefuehrt = true;
        slot->Zaehler = int(std::lround(Z1(id)));
    }
    // The new code is stored last because the branches above still need the old one.
    slot->Vorgabe = typed;
    Aufsummieren(id);
    return true;
}

bool clsDL_Ist::DurchgefuehrtUmschalten(qint64 id, int monat, bool done) {
    // Month 0 is refused here although editableMonth would allow it: it is never stored as done.
    clsIstLeistung::Monat* slot = monat >= 1 ? editableMonth(id, monat) : nullptr;
    if (!slot)
        return false;
    slot->Durchgefuehrt = done;
    if (done) {
        // Upper-casing an empty code leaves it empty, so the test below still recognises a month
        // without a code. A month with "a" becomes "A" and keeps its count; an empty one becomes
        // "X" with the line's units.
        slot->Vorgabe = slot->Vorgabe.toUpper();
        if (slot->Vorgabe.isEmpty()) {
            slot->Vorgabe = QStringLiteral("X");
            slot->Zaehler = int(std::lround(Z1(id)));
        }
    } else {
        // A month that was done without any code is left with neither code nor mark, so the save
        // removes its row.
        slot->Vorgabe = slot->Vorgabe.toLower();
    }
    Aufsummieren(id);
    return true;
}

void clsDL_Ist::MonatDurchgefuehrtUmschalten(int monat) {
    for (const auto& line : lines_) {
        clsIstLeistung::Monat* slot = monat >= 1 ? editableMonth(line->ID, monat) : nullptr;
        if (!slot || slot->Vorgabe.isEmpty())
            continue;
        // Each line flips from its own done mark, not from the case of its code and not to a
        // common state. Of two lines with "X" done and "b" not done, the first becomes "x" not
        // done and the second "B" done.
        slot->Durchgefuehrt = !slot->Durchgefuehrt;
        slot->Vorgabe = slot->Durchgefuehrt ? slot->Vorgabe.toUpper() : slot->Vorgabe.toLower();
    }
    lines_.Aufsummieren();
}

void clsDL_Ist::LeistungsmonatVerschieben(int von, int bis) {
    // Moving a month onto itself would end with its code, count and done mark cleared by the last
    // steps of the loop.
    if (von == bis)
        return;
    for (const auto& line : lines_) {
        clsIstLeistung::Monat* source = editableMonth(line->ID, von);
        clsIstLeistung::Monat* target = editableMonth(line->ID, bis);
        // Both months must be open; if either is invoiced, the line is left out whole, so no half
        // move occurs. A code already in the target month is overwritten.
        if (!source || !target || source->Vorgabe.isEmpty())
            continue;
        // The copy replaces the whole slot, so the target's row key and signature are saved first
        // and put back after it. If the source's key came along, both slots would point at the
        // same row, and the save would update and delete it.
        const qint64 targetKey = target->IDDetail;
        const qint64 signature = target->Signatur;
        *target = *source;
        target->IDDetail = targetKey; // the stored entries keep their months
        target->Signatur = signature;
        target->DetailJahr = jahr_;
        // The source keeps its price, amounts, date and journeyman in memory, but without code and
        // done mark its row is deleted by the save. Moving month 3 (row 70) to a month 5 without a
        // row thus inserts a row for month 5 and deletes row 70.
        source->Durchgefuehrt = false;
        source->Zaehler = 0;
        source->Vorgabe.clear();
    }
    lines_.Aufsummieren();
}

void clsDL_Ist::Aufsummieren(qint64 id) {
    lines_.Aufsummieren(id);
}

// --- Save ----------------------------------------------------------------------------

clsDL_Ist::Speicherung clsDL_Ist::SaveIstLeistungFromCollection() {
    // Declared outside the try block because the keys are handed to the slots only after the
    // commit. The pairs point into lines_, so the lines must not be reloaded before that.
    QList<std::pair<clsIstLeistung::Monat*, qint64>> keys;
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        keys = saveModel(connection);
        transaction.commit();
    } catch (const ChangedByBilling&) {
        return Speicherung::Abgelehnt;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return Speicherung::Fehler;
    }
    // Only now, with the rows committed, does the model take the new keys and
    // marks: after a failed save it is as it was and can be saved again.
    for (const auto& [slot, key] : keys)
        slot->IDDetail = key;
    clsLogging log;
    for (const auto& line : lines_) {
        line->AlternativTextGelesen = line->AlternativText;
        for (int m = 0; m <= 12; ++m) {
            const clsIstLeistung::Monat& slot = line->Monate[m];
            // Compared before the state read is replaced below; afterwards the cleared mark could
            // no longer be told. Logging after the commit keeps failed saves out of the log.
            if (line->Gelesen[m].Tarifberechnet && !slot.Tarifberechnet)
                log.LogEvent(QStringLiteral("Tarifberechnung von Hand aufgehoben: Kunde %1, Leistung %2/%3, "
                                            "Monat %4/%5")
                                 .arg(kundeId_)
                                 .arg(line->LNR)
                                 .arg(line->lfdNr)
                                 .arg(m)
                                 .arg(jahr_),
                             clsLogging::Information);
            // The saved state becomes the new basis for comparison, so Geaendert turns false and
            // the next save expects the marks just written.
            line->Gelesen[m] = slot;
        }
    }
    return Speicherung::Gespeichert;
}

bool clsDL_Ist::Geaendert() const {
    // Compares values, not actions: an edit that was set back to what was read does not count as a
    // change.
    for (const auto& line : lines_)
        if (line->AlternativText != line->AlternativTextGelesen || line->Monate != line->Gelesen)
            return true;
    return false;
}

namespace {

// The stored marks of a month must still be those the model read: billing
// may have invoiced or priced it meanwhile, or deleted it.
void checkUnchangedByBilling(Connection& connection, const clsIstLeistung::Monat& read) {
    // Only the two marks and the existence of the row are compared, with NULL taken as not set,
    // just as the load does. One differing month throws and so refuses the save of the whole
    // model.
    RecordsetPtr stored = connection.Execute(
        QStringLiteral("SELECT Tarifberechnet, Fakturiert FROM DLIstDetail WHERE ID_DLDetail = ") +
        SqlValue::Whole(read.IDDetail) + QLatin1Char(';'));
    if (stored->Eof() || stored->Value(0).toBool() != read.Tarifberechnet ||
        stored->Value(1).toBool() != read.Fakturiert)
        throw ChangedByBilling{};
}

// The columns an insert and an update have in common. The keys and the marks are left out so that
// saveModel can add them case by case. The signature is not written at all, which is why a moved
// month keeps the target's. Month 0 gets its fixed code and is not done whatever the slot says; no
// date and journeyman 0 are stored as NULL.
QList<std::pair<QString, QVariant>> monthValues(const clsIstLeistung::Monat& slot, int monat) {
    const bool monthZero = monat == 0;
    return {
        {QStringLiteral("IstVorgabe"), monthZero ? MonthCode::kMonthZero : slot.Vorgabe},
        {QStringLiteral("Datum"), slot.Datum.isValid() ? QVariant(slot.Datum) : QVariant()},
        {QStringLiteral("Durchgefuehrt"), !monthZero && slot.Durchgefuehrt},
        {QStringLiteral("Z1"), slot.Zaehler},
        {QStringLiteral("Preis"), slot.DetailPreis.toDouble()},
        {QStringLiteral("Betrag"), slot.DetailBetrag.toDouble()},
        {QStringLiteral("Zuschlag"), slot.DetailZuschlag.toDouble()},
        {QStringLiteral("Rabatt"), slot.DetailRabatt.toDouble()},
        {QStringLiteral("Geselle"), slot.Geselle != 0 ? QVariant(slot.Geselle) : QVariant()},
    };
}

} // namespace

// Writes the differences between Monate and Gelesen and leaves the model itself untouched; new and
// cleared keys are returned for the caller to set after its commit. It must run inside the
// caller's transaction, because it throws midway when billing interfered.
QList<std::pair<clsIstLeistung::Monat*, qint64>> clsDL_Ist::saveModel(Connection& connection) {
    QList<std::pair<clsIstLeistung::Monat*, qint64>> keys;
    RowInserter months(connection, QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLDetail"));
    for (const auto& line : lines_) {
        // The editor changes only the text of a line; its other values are
        // the tariff run's and the line writer's.
        if (line->AlternativText != line->AlternativTextGelesen) {
            RecordsetPtr head = connection.OpenRecordset(QStringLiteral("SELECT * FROM DLIst WHERE ID = ") +
                                                         SqlValue::Whole(line->ID));
            // The line was deleted since the load: the save is refused as a whole, as for a month
            // changed by billing.
            if (head->Eof())
                throw ChangedByBilling{};
            head->SetValue(QStringLiteral("DLIst_AlternativText"), line->AlternativText);
            head->Update();
        }
        for (int m = 0; m <= 12; ++m) {
            clsIstLeistung::Monat& slot = line->Monate[m];
            const clsIstLeistung::Monat& read = line->Gelesen[m];
            if (slot == read)
                continue;
            // Must come before the delete and the update below. It is given the state read and not
            // the edited slot, since a tariff mark cleared by hand would otherwise look like a
            // change by billing. A month without a row has nothing to compare.
            if (slot.IDDetail != 0)
                checkUnchangedByBilling(connection, read);
            // A month typed into and emptied again before any save has no row, so nothing is
            // written for it.
            if (!slot.Gespeichert()) {
                if (slot.IDDetail != 0) {
                    connection.Execute(QStringLiteral("DELETE FROM DLIstDetail WHERE ID_DLDetail = ") +
                                       SqlValue::Whole(slot.IDDetail) + QLatin1Char(';'));
                    keys.append({&slot, 0});
                }
                continue;
            }
            QList<std::pair<QString, QVariant>> values = monthValues(slot, m);
            if (slot.IDDetail == 0) {
                values.append({QStringLiteral("ID_DLIst"), line->ID});
                values.append({QStringLiteral("Monat"), m});
                values.append({QStringLiteral("Jahr"), jahr_});
                // Month 0 is stored as neither calculated nor invoiced, whatever its slot holds.
                values.append({QStringLiteral("Tarifberechnet"), m != 0 && slot.Tarifberechnet});
                values.append({QStringLiteral("Fakturiert"), m != 0 && slot.Fakturiert});
                keys.append({&slot, months.insert(values)});
                continue;
            }
            // Marks are written only where the model changed them.
            if (slot.Tarifberechnet != read.Tarifberechnet)
                values.append({QStringLiteral("Tarifberechnet"), slot.Tarifberechnet});
            if (slot.Fakturiert != read.Fakturiert)
                values.append({QStringLiteral("Fakturiert"), slot.Fakturiert});
            // The row is found by its own key, so line, month and year are not written again. Its
            // existence was checked above in the same transaction.
            RecordsetPtr row =
                connection.OpenRecordset(QStringLiteral("SELECT * FROM DLIstDetail WHERE ID_DLDetail = ") +
                                         SqlValue::Whole(slot.IDDetail));
            for (const auto& [column, value] : values)
                row->SetValue(column, value);
            row->Update();
        }
    }
    return keys;
}

// --- The grid ----------------------------------------------------------------------------

void clsDL_Ist::Container(QAbstractItemView* view) {
    // The model is built once and shared by later calls, so several views can show the same lines.
    // A null view just creates the model. The view does not take ownership; the model lives as
    // long as this object.
    if (!model_)
        model_ = std::make_unique<IstLeistungenModel>(*this);
    if (view)
        view->setModel(model_.get());
}

// Without a grid there is nothing to redraw, so the month model can also be edited with no view
// attached; the other redraw methods hold to the same rule.
void clsDL_Ist::FillContainer() {
    if (model_)
        model_->refreshAll();
}

void clsDL_Ist::refreshGrid() {
    FillContainer();
}

void clsDL_Ist::FillLine(qint64 id) {
    if (model_)
        model_->refreshLine(id);
}

void clsDL_Ist::FillFlexGridHeader(int monat) {
    if (model_)
        model_->refreshMonthHeaders(monat);
}

// Reads all names at the first request and answers from the cache until the next load clears it.
// An unknown ID gives an empty name.
QString clsDL_Ist::journeymanName(qint64 id) const {
    if (journeymen_.isEmpty()) {
        long errorNumber = 0;
        RecordsetPtr rows =
            db_->ADORecordset(QStringLiteral("SELECT ID, Geselle_Rufname FROM GS;"), &errorNumber);
        for (; rows && !rows->Eof(); rows->MoveNext())
            journeymen_.insert(rows->Value(0).toLongLong(), rows->Value(1).toString());
        journeymen_.insert(0, QString()); // read once per load, even without journeymen
    }
    return journeymen_.value(id);
}

// The month indexes the slots without a check, so it must be 0 to 12.
QString clsDL_Ist::MonatsKopf(int monat) const {
    qint64 journeyman = 0;
    bool journeymenDiffer = false;
    QDate date;
    bool datesDiffer = false;
    for (const auto& line : lines_) {
        const clsIstLeistung::Monat& slot = line->Monate[monat];
        if (slot.Gespeichert()) {
            if (journeyman == 0)
                journeyman = slot.Geselle;
            else if (slot.Geselle != journeyman)
                journeymenDiffer = true;
        }
        // Only entries with both a code and a date are compared: lines dated 5 March next to a
        // line without a date still show "05.03", while 5 and 6 March together show "~".
        if (!slot.Vorgabe.isEmpty() && slot.Datum.isValid()) {
            if (!date.isValid())
                date = slot.Datum;
            else if (slot.Datum != date)
                datesDiffer = true;
        }
    }
    // Only the month of this date matters; the first is a day that exists in each month.
    const QString name = monat == 0
                             ? QStringLiteral("o.Z.")
                             : Globales::Format(QVariant(QDate(2000, monat, 1)), QStringLiteral("mmm"));
    const QString who =
        journeymenDiffer ? QStringLiteral("~") : (journeyman != 0 ? journeymanName(journeyman) : QString());
    const QString when = datesDiffer ? QStringLiteral("~")
                                     : (date.isValid() ? date.toString(QStringLiteral("dd.MM")) : QString());
    // Both line breaks are there even when journeyman or date is empty, so the caption keeps three
    // lines.
    return name + QLatin1Char('\n') + who + QLatin1Char('\n') + when;
}

// The first test that matches decides, so their order is part of the rule. Columns 11 to 22 are
// months 1 to 12: column 13 is month 3.
bool clsDL_Ist::Bearbeitbar(int spalte, qint64 id) const {
    if (spalte == 8)
        return true;
    if (spalte >= 1 && spalte <= 10)
        return false;
    // Placed before the test of the billed period so that billing kind 2 does not open a month
    // whose own entry is invoiced.
    if (spalte >= 11 && spalte <= 22 && MonatGesperrt(id, spalte - 10))
        return false;
    // The billed period first: a month that is both billed and the last
    // tariff-calculated one stays closed, as the detail panel is.
    if (spalte >= 11 && spalte <= fakturiertBis_ + 10)
        return abrechnungsart_ == 2;
    if (spalte >= tarifberechnetBis_ + 10 && spalte <= 22)
        return true;
    if (spalte >= 23 && spalte <= 42)
        return false;
    return true;
}
