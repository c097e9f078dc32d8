/*
 * Collects the changes of a range of days with one UNION query over three tables and renders them
 * as text. SetDatum and SetDatumBis have to come before Initialize, which runs the query; Ergebnis
 * and ErgebnisRS then both work on the same recordset and share its position.
 */
#include "core/tools/clsTimestamp.h"

#include "core/db/clsDatabase.h"
#include "core/db/SqlLiterals.h"
#include "core/util/TextHelpers.h"

namespace {

// A timestamp that arrives as text is cut to its ISO date part: "2024-03-05 14:30:00" gives 5
// March 2024. An unreadable value gives an invalid date, which Ergebnis prints as empty brackets.
QDate timestampDate(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QString)
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    return value.toDate();
}

} // namespace

clsTimestamp::clsTimestamp() = default;
clsTimestamp::~clsTimestamp() {
    // The recordset is released before the connection it was read from.
    result_.reset();
    db_.reset();
}

QString clsTimestamp::Statement(const QDate& from, const QDate& to) {
    // A timestamp may hold a time of day: the range ends before the next day
    // begins, so changes made on the last day count too.
    const QString f = Globales::SQLDate(from);
    const QString t = Globales::SQLDate(to.addDays(1));
    // The first SELECT names the columns of the whole union, so Kennung, Bezeichnung and
    // Timestamp, which Ergebnis reads by name, must keep their aliases or names there. The letters
    // A, B and C in the first column set the order within a customer: the customer row, then
    // services, then info lines. Info line numbers are padded to three digits, 7 to "007", so that
    // they sort as text.
    return QStringLiteral(
               "SELECT 'B-Leistung' as Kennung, DS.ID, DS.KNR, DS.MATCHCODE, DS.NAME1, DS.STR, DS.PLZ, "
               "DS.ORT, DLSoll.Gruppe & ' ' & DLSoll.LNR & ' ' & DLSoll.lfdNr as Bezeichnung, "
               "DLSoll.Timestamp ") +
           QStringLiteral(
               "FROM DS INNER JOIN DLSoll ON DS.ID = DLSoll.KundenNr WHERE (((DLSoll.Timestamp)>=") +
           f + QStringLiteral(") AND ((DLSoll.Timestamp)<") + t + QStringLiteral("))  ") +
           QStringLiteral("Union ") +
           QStringLiteral(
               "SELECT 'C-Infozeile', DS.ID, DS.KNR, DS.MATCHCODE, DS.NAME1, DS.STR, DS.PLZ, DS.ORT, "
               "Right('000' & DI.NR,3) &  ': ' &  DI.TEXT , DI.Timestamp ") +
           QStringLiteral("FROM DS INNER JOIN DI ON DS.ID = DI.KundenNr Where (((DI.TimeStamp) >=") + f +
           QStringLiteral(") AND ((DI.TimeStamp) <") + t + QStringLiteral(")) ") + QStringLiteral("UNION ") +
           QStringLiteral(
               "SELECT 'A-Kunde', DS.ID, DS.KNR, DS.MATCHCODE, DS.NAME1, DS.STR, DS.PLZ, DS.ORT, ' ',"
               "DS.Timestamp ") +
           QStringLiteral("From DS Where (((DS.TimeStamp) >=") + f +
           QStringLiteral(") AND ((DS.TimeStamp) <") + t + QStringLiteral(")) ") +
           QStringLiteral("ORDER BY DS.KNR, 1, Bezeichnung;");
}

void clsTimestamp::Initialize() {
    // The old recordset has to go first, because assigning db_ below destroys the connection it
    // came from.
    result_.reset();
    ergebnis_.clear();
    db_ = std::make_unique<clsDatabase>();
    result_ = db_->ADORecordset(Statement(datum_, datumBis_));
}

QString clsTimestamp::Ergebnis() {
    ergebnis_.clear();
    if (!result_)
        return ergebnis_;
    // Starting with MoveFirst makes repeated calls give the same text. The loop leaves the
    // recordset at its end, so a user of ErgebnisRS has to position it again afterwards.
    for (result_->MoveFirst(); !result_->Eof(); result_->MoveNext()) {
        const auto text = [this](const char* field) {
            return Globales::TextOf(result_->Value(QLatin1String(field)));
        };
        ergebnis_ += text("KNR") + QLatin1Char(' ') + text("MATCHCODE") + QLatin1Char(' ') + text("NAME1") +
                     QLatin1Char(' ') + text("PLZ") + QLatin1Char(' ') + text("ORT") + QLatin1Char('\t') +
                     text("Kennung") + QStringLiteral(": ") + text("Bezeichnung") + QStringLiteral(" (") +
                     timestampDate(result_->Value(QStringLiteral("Timestamp")))
                         .toString(QStringLiteral("dd.MM.yyyy")) +
                     QStringLiteral(")\r\n");
    }
    return ergebnis_;
}
