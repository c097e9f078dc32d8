/*
 * Runs two data transfers, each with a command that shows the outcome. Marked reminder lines
 * become calendar appointments, one transaction per line, and lose their mark in that same
 * transaction. Boiler rows are copied into chimney and installation findings, one transaction per
 * customer, updating a row that is found and inserting it otherwise. Both runs report an AppError,
 * stop, and hand back counts plus a failed flag, from which the command builds its message. Work
 * committed before a failure stays, so a run can be repeated.
 */
#include "shell/DataTransfers.h"

#include "calendar/CalendarControl.h"
#include "calendar/CalendarStore.h"
#include "calendar/frmKalender.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "core/util/ValueReading.h"
#include "findings/FindingRows.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <optional>

namespace DataTransfers {

// ---- reminders into the calendar ----------------------------------------------

CalendarEvent appointmentFor(const ReminderLine& line, CalendarStore& store) {
    CalendarEvent e = store.CreateEvent();
    // The line carries a date but no time, so the appointment runs from 8:00 to 9:00. DIDatum must
    // be valid; RemindersIntoCalendar drops lines without a date before calling.
    const QDateTime begin = Clock::wallClock(line.DIDatum, QTime(8, 0));
    e.StartDateTime = begin;
    e.EndDateTime = begin.addSecs(3600);
    e.IsAllDayEvent = false;
    e.Subject = QStringLiteral("Termin ") + line.KNR + QLatin1Char(' ') + line.Name1;
    e.Body = line.Text;
    e.IsReminder = true;
    e.ReminderMinutesBeforeStart = 15;
    e.RemainderSoundFile = QDir::toNativeSeparators(Globales::AppPath() + QStringLiteral("/sounds/reminder.wav"));
    if (!line.DIIntervall)
        return e;
    // An interval of 0 or less would make no series, so it counts as 1; 3 stays 3.
    const qint32 every = std::max(1, line.DIIntervallZahl);
    RecurrencePattern p;
    p.PatternStartDate = line.DIDatum;
    p.EventStartTime = QTime(8, 0);
    // These 60 minutes match the 3600 seconds between start and end above; change both together.
    p.EventDuration = 60;
    p.PatternEndMethod = EndNever;
    // The daily flag is tested before the monthly one, and a line with neither becomes yearly.
    if (line.DIIntTag) {
        p.Type = RecursDaily;
        p.EveryWorkday = false;
        p.Interval = every;
    } else if (line.DIIntMonat) {
        p.Type = RecursMonthly;
        p.DayOfMonth = line.DIDatum.day();
        p.Interval = every;
    } else {
        // A yearly series has no interval of its own: the body says which
        // years are meant.
        p.Type = RecursYearly;
        p.MonthOfYear = line.DIDatum.month();
        p.DayOfMonth = line.DIDatum.day();
        // With 3 the body gains a line beginning "Nur alle 3 Jahre", while the series itself still
        // recurs every year. With 1 or less nothing is added.
        if (line.DIIntervallZahl > 1)
            e.Body += QStringLiteral("\r\nNur alle %1 Jahre, beginnend mit %2!")
                          .arg(line.DIIntervallZahl)
                          .arg(line.DIDatum.toString(QStringLiteral("dd.MM.yyyy")));
    }
    e.setPattern(p);
    return e;
}

namespace {

// Reads all marked lines into memory before the caller updates DI, so the updates cannot disturb
// the query. The numbers below are positions in the SELECT list; a column inserted there shifts
// those after it.
QList<ReminderLine> reminderLines(Connection& connection) {
    QList<ReminderLine> lines;
    BoundStatement rows(connection,
                        QStringLiteral("SELECT DI.KundenNr, DI.NR, DS.KNR, DS.Name1, DI.Text, DI.DIDatum, DI.DIIntervall, "
                                       "DI.DIIntTag, DI.DIIntMonat, DI.DIIntervallZahl FROM DI INNER JOIN DS "
                                       "ON DS.ID = DI.KundenNr WHERE DI.DIErinnern = True ORDER BY DS.KNR, DI.NR"));
    rows.query();
    while (rows.next()) {
        ReminderLine line;
        line.KundenNr = qint32(rows.integer(0));
        line.NR = qint32(rows.integer(1));
        line.KNR = rows.text(2);
        line.Name1 = rows.text(3);
        line.Text = rows.text(4);
        line.DIDatum = rows.date(5);
        line.DIIntervall = rows.flag(6);
        line.DIIntTag = rows.flag(7);
        line.DIIntMonat = rows.flag(8);
        line.DIIntervallZahl = qint32(rows.integer(9));
        lines.append(line);
    }
    return lines;
}

} // namespace

// Each dated line gets its own transaction: mark cleared, appointment added, commit. The first
// failure ends the run and leaves the later lines marked for the next one. beforeCommit, when
// given, runs after the appointment is added and before the commit, so an AppError from it counts
// as a failed line.
ReminderResult RemindersIntoCalendar(CalendarStore& store, const std::function<void()>& beforeCommit) {
    ReminderResult result;
    clsDatabase& db = store.database();
    try {
        const QList<ReminderLine> lines = reminderLines(db.GetConnection());
        // The condition on DIErinnern makes the row count tell who came first: the first run
        // changes 1 row, a later one 0. DIIntervall is cleared as well, but the line read earlier
        // still holds its old value for the appointment.
        BoundStatement clear(db.GetConnection(), QStringLiteral("UPDATE DI SET DIIntervall = False, DIErinnern = False "
                                                                "WHERE KundenNr = ? AND NR = ? AND DIErinnern = True"));
        for (const ReminderLine& line : lines) {
            // The line keeps its mark, so it is counted again on the next run until it has a date.
            if (!line.DIDatum.isValid()) {
                ++result.withoutDate;
                continue;
            }
            CalendarEvent appointment = appointmentFor(line, store);
            bool written = false;
            try {
                TransactionScope transaction(db.GetConnection());
                // Another workstation may have transferred the line meanwhile:
                // then its marks are gone and nothing is added.
                if (clear.execute(line.KundenNr, line.NR) == 1) {
                    written = store.AddEvent(appointment);
                    if (written && beforeCommit)
                        beforeCommit();
                } else {
                    // Leaves the scope without a commit and counts the line neither as transferred
                    // nor as failed.
                    continue;
                }
                // Without the appointment the cleared marks must not be committed, or the reminder
                // would be lost.
                if (written)
                    transaction.commit();
            } catch (const AppError& e) {
                clsErrHandler::Report(e);
                written = false;
            }
            if (!written) {
                result.failed = true;
                break;
            }
            ++result.transferred;
        }
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        result.failed = true;
    }
    return result;
}

// ---- boilers into the findings ----------------------------------------------------

namespace {

// The columns of the boiler query, in the order it reads them.
const QStringList kBoilerColumns = {
    QStringLiteral("DS.ID"), QStringLiteral("K.KeNr"), QStringLiteral("K.Fang"), QStringLiteral("K.RH"),
    QStringLiteral("K.DichtDatum"), QStringLiteral("K.Dicht"), QStringLiteral("K.Rqu"), QStringLiteral("K.OEFG"),
    QStringLiteral("K.Gemeinde"), QStringLiteral("K.KFabNr"), QStringLiteral("K.KType"), QStringLiteral("K.BFabr"),
    QStringLiteral("K.BType"), QStringLiteral("K.Erstmessung"), QStringLiteral("K.VL"), QStringLiteral("K.VQ"),
    QStringLiteral("K.BJ"), QStringLiteral("K.KJ"), QStringLiteral("K.PRDat"), QStringLiteral("K.Prf"),
    QStringLiteral("K.IntMess"), QStringLiteral("K.BKBi"), QStringLiteral("K.BKVo"), QStringLiteral("K.KKW"),
    QStringLiteral("K.BKW"), QStringLiteral("K.KAT"), QStringLiteral("K.CO2"), QStringLiteral("K.TJ"),
    QStringLiteral("K.TMG"), QStringLiteral("K.ID AS KesselID"), QStringLiteral("KDBrennerarten.Brennerart"),
    QStringLiteral("KDKesselbauarten.Kesselbauart"), QStringLiteral("KDBrennstoffarten.Brennstoffname"),
    QStringLiteral("KDSituierung.Situierungsbezeichung"), QStringLiteral("KDTankarten.Tankbezeichnung"),
    QStringLiteral("KDAnlagenarten.Anlagenbezeichnung")};

// Maps a short column name to its position in kBoilerColumns; the index is built once, on first
// use. "DS.ID" is found as "ID" and "K.ID AS KesselID" as "KesselID", position 29; without the
// alias both would be "ID" and the later one would replace the first. An unknown name gives -1.
int column(const char* name) {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kBoilerColumns.size(); ++i) {
            const QString& c = kBoilerColumns[i];
            const int alias = c.indexOf(QLatin1String(" AS "));
            h.insert(alias >= 0 ? c.mid(alias + 4) : c.section(QLatin1Char('.'), 1), i);
        }
        return h;
    }();
    return index.value(QString::fromLatin1(name), -1);
}

// Only boilers whose type numbers all name a row of their lists are copied.
QString boilerQuery() {
    // KDZusHeizungen gives no column, but its join still filters. The sort puts a customer's
    // boilers side by side, which BoilersIntoFindings needs, since it starts a new transaction
    // whenever the customer changes.
    return QStringLiteral("SELECT ") + kBoilerColumns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM KDKesseldaten AS K "
                          "INNER JOIN DS ON K.KundenID = DS.ID "
                          "INNER JOIN KDBrennerarten ON KDBrennerarten.Brennernummer = K.BAR "
                          "INNER JOIN KDBrennstoffarten ON KDBrennstoffarten.Brennstoffnummer = K.HAR "
                          "INNER JOIN KDKesselbauarten ON KDKesselbauarten.Kesselartnummer = K.Kar "
                          "INNER JOIN KDTankarten ON KDTankarten.Tankartennummer = K.Tar "
                          "INNER JOIN KDSituierung ON KDSituierung.Situierungsnummer = K.Ort "
                          "INNER JOIN KDZusHeizungen ON KDZusHeizungen.HeizungenZusatz = K.SON "
                          "INNER JOIN KDAnlagenarten ON KDAnlagenarten.Anlagenartnummer = K.Art "
                          "ORDER BY DS.KNR, K.KeNr, K.Fang");
}

// A text column that holds a number ("12", "12,5"); nullopt otherwise.
std::optional<double> numberIn(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return Globales::ReadNumberText(text);
}

// The values of one target row: a new row takes every value; a stored row
// only those that say something, so it keeps what the user entered where
// the boiler is silent.
class RowValues {
public:
    void set(const QString& name, const QVariant& value) { values_.append({name, value}); }
    // Written to a new row only (the catalogue picks).
    void setOnNewRow(const QString& name, const QVariant& value) { newOnly_.append({name, value}); }

    // Nulls and empty texts are included; a new row has no user entries to protect.
    ColumnValues forNewRow() const { return newOnly_ + values_; }
    ColumnValues forStoredRow() const {
        ColumnValues out;
        // A QVariant holding an empty string is not null, so texts need a second test. A number 0
        // passes both and does overwrite the stored value.
        for (const auto& [name, value] : values_)
            if (!value.isNull() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty()))
                out.append({name, value});
        return out;
    }

private:
    ColumnValues values_, newOnly_;
};

QVariant dateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

// Gives the next due date from the last one. If either part is missing the result is null, so a
// stored row keeps the next date it has.
QVariant plusMonths(const QDate& date, std::optional<qint64> months) {
    if (!date.isValid() || !months)
        return {};
    return QVariant(Globales::AddMonthsCarryingDay(date, int(*months)));
}

// Copies one boiler row at a time into BefundFang and BefundAnlage. The lookups and the text
// widths are set up once and reused for each boiler. It opens no transaction itself: the caller
// must hold one, and the connection must outlive the object.
class BoilerCopy {
public:
    explicit BoilerCopy(Connection& c)
        : fang_(c, QStringLiteral("BefundFang")), anlage_(c, QStringLiteral("BefundAnlage")),
          findChimney_(c, QStringLiteral("SELECT ID FROM BefundFang WHERE IDKunde = ? AND Fangnummer = ?")),
          findInstallation_(c, QStringLiteral("SELECT ID FROM BefundAnlage WHERE IDKunde = ? AND AnlageNummer = ?")),
          findUnnumbered_(c, QStringLiteral("SELECT ID FROM BefundAnlage WHERE IDKunde = ? AND AnlageNummer IS NULL")),
          latest_(c, QStringLiteral("SELECT KDMessdaten.MDDat, KDMessdaten.RZ, KDMessdaten.Mvt, KDMessdaten.Mkt, "
                                    "KDMessdaten.MCO2, KDMessdaten.CO, KDMessdaten.NOx, KDMessdaten.SO2, "
                                    "KDMessdaten.Org, KDMessdaten.Staub, KDMessdaten.Mav FROM KDMessdaten "
                                    "INNER JOIN KDMessgeraete ON KDMessgeraete.Messgerätenummer = KDMessdaten.Gerät "
                                    "INNER JOIN KDAnlass ON KDAnlass.AnlassNummer = KDMessdaten.Mes "
                                    "WHERE KDMessdaten.KDID = ? ORDER BY KDMessdaten.MDDat DESC, KDMessdaten.ID DESC")),
          installationWidths_(BefundAnlageRows().TextWidths(c)) {}

    // Boilers on the same chimney share one chimney row: the first inserts it, the second finds
    // and updates it. Two new boilers with different numbers on a new chimney 1 count as 2
    // boilers, 1 chimney and 2 installations.
    void copy(BoundStatement& b, BoilerResult& result) {
        const qint64 customer = b.integer(column("ID"));
        copyChimney(b, customer, result);
        copyInstallation(b, customer, result);
        ++result.boilers;
    }

private:
    std::optional<qint64> optionalWhole(BoundStatement& b, const char* name) {
        const int i = column(name);
        return b.isNull(i) ? std::nullopt : std::optional<qint64>(b.integer(i));
    }
    QVariant valueOf(BoundStatement& b, const char* name) { return b.value(column(name)); }

    void copyChimney(BoundStatement& b, qint64 customer, BoilerResult& result) {
        // A boiler without chimney number belongs to chimney 0, and is
        // written as 0 too, so the next run finds its row again.
        const qint64 chimney = optionalWhole(b, "Fang").value_or(0);
        const QDate tested = b.date(column("DichtDatum"));
        const std::optional<qint64> testEvery = optionalWhole(b, "Dicht");
        RowValues v;
        v.set(QStringLiteral("IDKunde"), customer);
        v.setOnNewRow(QStringLiteral("IDHersteller"), 0);
        v.setOnNewRow(QStringLiteral("IDFabrikat"), 0);
        v.set(QStringLiteral("Fangnummer"), chimney);
        v.set(QStringLiteral("Hoehe"), valueOf(b, "RH"));
        v.set(QStringLiteral("DatumLetzteDichtheitspruefung"), dateOrNull(tested));
        v.set(QStringLiteral("IntervallDichtheitspruefung"), testEvery ? QVariant(*testEvery) : QVariant());
        v.set(QStringLiteral("DatumNaechsteDichtheitspruefung"), plusMonths(tested, testEvery));
        // Rqu is a text column. Without a readable number LichteWeite is left out entirely, for a
        // new row as well as for a stored one.
        if (const auto width = numberIn(b.text(column("Rqu"))))
            v.set(QStringLiteral("LichteWeite"), *width);
        if (tested.isValid())
            v.set(QStringLiteral("Zusatzinformation1"),
                  QString(QStringLiteral("Dichteprüfung: ") + tested.toString(QStringLiteral("dd.MM.yyyy"))));
        // The row is looked up by customer and chimney number, the same two values that are
        // written above, so they act as its key on a rerun.
        findChimney_.query(customer, chimney);
        if (findChimney_.next()) {
            const qint64 id = findChimney_.integer(0);
            findChimney_.finish();
            fang_.Update(id, v.forStoredRow());
        } else {
            fang_.Insert(v.forNewRow());
            ++result.chimneysAdded;
        }
    }

    void copyInstallation(BoundStatement& b, qint64 customer, BoilerResult& result) {
        const std::optional<qint64> boilerNumber = optionalWhole(b, "KeNr");
        // Passes a text through FindingRows::Fit with the widths read in the constructor, keyed by
        // the target column's name. The name given here therefore has to match the one given to
        // set().
        const auto fit = [this](const QString& column, const QString& text) {
            return FindingRows::Fit(installationWidths_, column, text);
        };
        RowValues v;
        v.set(QStringLiteral("IDKunde"), customer);
        v.set(QStringLiteral("OEFG"), valueOf(b, "OEFG"));
        for (const char* name : {"IDHersteller", "IDFabrikat", "KategorieID", "BrennstoffID"})
            v.setOnNewRow(QString::fromLatin1(name), 0);
        v.set(QStringLiteral("AnlageNummer"), boilerNumber ? QVariant(*boilerNumber) : QVariant());
        v.set(QStringLiteral("Fangnummer"), optionalWhole(b, "Fang").value_or(0));
        v.set(QStringLiteral("AufstellungsOrt"), fit(QStringLiteral("AufstellungsOrt"), b.text(column("Gemeinde"))));
        v.set(QStringLiteral("BrennstoffBezeichnung"),
              fit(QStringLiteral("BrennstoffBezeichnung"), b.text(column("Brennstoffname"))));
        v.set(QStringLiteral("Kategorie"), fit(QStringLiteral("Kategorie"), b.text(column("Anlagenbezeichnung"))));
        // The order decides the target: KFabNr goes to Bezeichnung1, BFabr to Bezeichnung4,
        // Brennerart to Bezeichnung6. The loop bound of 6 must follow the length of this list.
        const char* const names[] = {"KFabNr", "KType", "Kesselbauart", "BFabr", "BType", "Brennerart"};
        for (int i = 0; i < 6; ++i) {
            const QString target = QStringLiteral("Bezeichnung%1").arg(i + 1);
            v.set(target, fit(target, b.text(column(names[i]))));
        }
        // Where the boiler says nothing, a rerun keeps what the user entered.
        const QDate firstMeasured = b.date(column("Erstmessung"));
        if (firstMeasured.isValid())
            v.set(QStringLiteral("Zusatzinformation1"),
                  QString(QStringLiteral("Erstmessung: ") +
                          firstMeasured.toString(QStringLiteral("dd.MM.yyyy"))));
        // Stored as a hundredth: 250 becomes 2.5. The pipe diameter below is scaled the same way,
        // 15 to 0.15, whereas the chimney's LichteWeite is taken over unscaled.
        if (!b.isNull(column("VL")))
            v.set(QStringLiteral("RauchrohrLaenge"), b.number(column("VL")) / 100.0);
        // Without a readable number a new row starts with 0, while a stored row keeps its value.
        if (const auto pipe = numberIn(b.text(column("VQ"))))
            v.set(QStringLiteral("RauchrohrDurch"), *pipe / 100.0);
        else
            v.setOnNewRow(QStringLiteral("RauchrohrDurch"), 0.0);
        v.set(QStringLiteral("BrennerBaujahr"), valueOf(b, "BJ"));
        v.set(QStringLiteral("KesselBaujahr"), valueOf(b, "KJ"));
        const QDate checked = b.date(column("PRDat"));
        const std::optional<qint64> checkEvery = optionalWhole(b, "Prf");
        v.set(QStringLiteral("DatumLetzteUeberpruefung"), dateOrNull(checked));
        v.set(QStringLiteral("IntervallUeberpruefung"), checkEvery ? QVariant(*checkEvery) : QVariant());
        v.set(QStringLiteral("DatumNaechsteUeberpruefung"), plusMonths(checked, checkEvery));
        const std::optional<qint64> measureEvery = optionalWhole(b, "IntMess");
        v.set(QStringLiteral("IntervallMessung"), measureEvery ? QVariant(*measureEvery) : QVariant());
        v.set(QStringLiteral("NennwaermeleistungTL"), valueOf(b, "BKBi"));
        v.set(QStringLiteral("NennwaermeleistungVL"), valueOf(b, "BKVo"));
        v.set(QStringLiteral("KesselLeistungKW"), valueOf(b, "KKW"));
        v.set(QStringLiteral("BrennerLeistungKW"), valueOf(b, "BKW"));
        v.set(QStringLiteral("AnlageAbgasTemperatur"), valueOf(b, "KAT"));
        v.set(QStringLiteral("AnlageCO2"), valueOf(b, "CO2"));
        v.set(QStringLiteral("LagerungAufstellungsOrt"),
              fit(QStringLiteral("LagerungAufstellungsOrt"), b.text(column("Situierungsbezeichung"))));
        v.set(QStringLiteral("LagerungBehaelterBezeichnung"),
              fit(QStringLiteral("LagerungBehaelterBezeichnung"), b.text(column("Tankbezeichnung"))));
        v.set(QStringLiteral("LagerungBehaelterBaujahr"), valueOf(b, "TJ"));
        v.set(QStringLiteral("LagerungBehaelterLagermenge"), valueOf(b, "TMG"));

        // The query sorts newest first, the higher ID winning on equal dates, so the first row is
        // the latest measurement. Measurements whose numbers have no row in KDMessgeraete or
        // KDAnlass are not seen. With no measurement, none of the columns below is set and a
        // stored row keeps its old figures.
        latest_.query(b.integer(column("KesselID")));
        if (latest_.next()) {
            const QDate measured = latest_.date(0);
            v.set(QStringLiteral("DatumLetzteMessung"), dateOrNull(measured));
            // A missing interval counts as 0 months here, so the next measurement falls on the
            // date of the last; plusMonths would give null instead.
            v.set(QStringLiteral("DatumNaechsteMessung"),
                  measured.isValid() ? QVariant(Globales::AddMonthsCarryingDay(measured, int(measureEvery.value_or(0))))
                                     : QVariant());
            v.set(QStringLiteral("Rußzahl"), latest_.isNull(1) ? QVariant() : QVariant(latest_.text(1)));
            v.set(QStringLiteral("VerbrennungsgasTemp"), latest_.value(2));
            v.set(QStringLiteral("VerbrennungsLuftTemp"), latest_.value(3));
            v.set(QStringLiteral("KohlenDioxidProz"), latest_.value(4));
            // Divided by 10000: a CO value of 120 is stored as 0.012.
            v.set(QStringLiteral("KohlenMonoxidProz"),
                  latest_.isNull(5) ? QVariant() : QVariant(latest_.number(5) / 10000.0));
            v.set(QStringLiteral("NOxAlsNO2mg"), latest_.value(6));
            v.set(QStringLiteral("SchwefelDioxidmg"), latest_.value(7));
            v.set(QStringLiteral("OrgGebKohlenstoffmg"), latest_.value(8));
            v.set(QStringLiteral("Staubmg"), latest_.value(9));
            v.set(QStringLiteral("AbgasverlustProz"), latest_.value(10));
            latest_.finish();
        }

        // In SQL a comparison with null is never true, so a boiler without a number needs the IS
        // NULL lookup, which takes the customer alone.
        BoundStatement& find = boilerNumber ? findInstallation_ : findUnnumbered_;
        if (boilerNumber)
            find.query(customer, *boilerNumber);
        else
            find.query(customer);
        if (find.next()) {
            const qint64 id = find.integer(0);
            find.finish();
            anlage_.Update(id, v.forStoredRow());
        } else {
            anlage_.Insert(v.forNewRow());
            ++result.installationsAdded;
        }
    }

    FindingRowWriter fang_, anlage_;
    BoundStatement findChimney_, findInstallation_, findUnnumbered_, latest_;
    QHash<QString, int> installationWidths_;
};

} // namespace

// The database object is declared before the copier and the statements, so it is destroyed after
// them. An AppError from any step inside the try lands in the one catch: it is reported, failed is
// set and the counts so far are returned.
BoilerResult BoilersIntoFindings() {
    BoilerResult result;
    clsDatabase db;
    Connection& c = db.GetConnection();
    try {
        BoilerCopy copy(c);
        BoundStatement boilers(c, boilerQuery());
        boilers.query();
        // One transaction per customer: a customer's rows are all copied or,
        // after a failure, all as they were.
        qint64 customer = -1;
        {
            // The block ends the last transaction before the count below. If copy() throws, the
            // scope goes away without a commit; customers committed earlier keep their new rows.
            std::optional<TransactionScope> transaction;
            while (boilers.next()) {
                const qint64 id = boilers.integer(column("ID"));
                // The start value -1 must not be a customer's ID, so that the first row opens a
                // transaction. For rows of customers 5, 5, 8 one is opened at the first 5,
                // committed at 8 and followed by the next; the last is committed after the loop.
                if (id != customer) {
                    if (transaction)
                        transaction->commit();
                    // emplace destroys the old scope before it makes the new one, so two are never
                    // open at once, and the old one has to be committed by then.
                    transaction.emplace(c);
                    customer = id;
                }
                copy.copy(boilers, result);
            }
            if (transaction)
                transaction->commit();
        }
        // Counts the boilers that have a customer, without the list joins; the difference to the
        // copied ones is what those joins dropped. 120 boilers with 117 copied give 3 left out. A
        // boiler without a customer is in neither number.
        BoundStatement all(c, QStringLiteral("SELECT Count(*) FROM KDKesseldaten INNER JOIN DS ON KDKesseldaten.KundenID = DS.ID"));
        all.query();
        if (all.next())
            result.leftOut = int(all.integer(0)) - result.boilers;
        all.finish();
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        result.failed = true;
    }
    return result;
}

// ---- the commands ------------------------------------------------------------------

void ErinnerungenInKalender() {
    frmKalender* pane = calendarPane(false);
    // Without the calendar pane the store is opened for the run alone.
    std::unique_ptr<CalendarStore> own;
    // own stays empty when the pane's store is used; otherwise it keeps the new store alive until
    // the function ends, while the run works through the plain pointer.
    CalendarStore* store = pane ? &pane->store() : (own = std::make_unique<CalendarStore>()).get();
    const ReminderResult result = RemindersIntoCalendar(*store);
    // Done after a failed run too, since earlier lines may already be in the calendar.
    if (pane)
        pane->calendarControl().Populate();
    QString text;
    if (result.failed)
        text = QStringLiteral("Die Übertragung der Erinnerungen in den Kalender wurde wegen eines Fehlers "
                              "abgebrochen. %1 Erinnerung(en) wurden übertragen; die übrigen bleiben "
                              "unverändert und werden beim nächsten Aufruf übertragen.")
                   .arg(result.transferred);
    else if (result.withoutDate > 0)
        text = QStringLiteral("%1 Erinnerung(en) wurden in den Kalender übertragen. %2 Erinnerung(en) ohne "
                              "Datum wurden nicht übertragen.")
                   .arg(result.transferred)
                   .arg(result.withoutDate);
    // A run without failure and without undated lines shows no message, even if it transferred
    // nothing.
    if (!text.isEmpty())
        Globales::ShowMessage(text, result.failed ? MsgStyle::Critical : MsgStyle::Information,
                              Globales::MessageCaption(QStringLiteral("Ruvol 7100")));
}

void KesseldatenInBefunde() {
    // An answer other than Yes ends the command before a row is read or written.
    if (Globales::AskYesNoDefaultNo(QStringLiteral(
            "Die Kessel- und Messdaten aller Kunden werden in die Befunddaten (Fänge und Anlagen) kopiert. "
            "Bestehende Zeilen mit derselben Fang- bzw. Kesselnummer werden dabei mit den Kesseldaten "
            "überschrieben.\n\nWollen Sie fortfahren?")) != MsgResult::Yes)
        return;
    // BoilersIntoFindings catches AppError itself, so the pointer is set back after such a failure
    // too.
    Globales::MouseBusy();
    const BoilerResult result = BoilersIntoFindings();
    Globales::MouseNormal();
    QString text = QStringLiteral("%1 Kessel wurden in die Befunddaten kopiert (%2 Fänge und %3 Anlagen neu angelegt).")
                       .arg(result.boilers)
                       .arg(result.chimneysAdded)
                       .arg(result.installationsAdded);
    if (result.leftOut > 0)
        text += QStringLiteral("\n%1 Kessel wurden nicht kopiert, weil ihre Brenner-, Kessel-, Brennstoff-, Tank-, "
                               "Aufstellungs-, Zusatzheizungs- oder Anlagenart in den Stammdaten fehlt.")
                    .arg(result.leftOut);
    if (result.failed)
        text = QStringLiteral("Das Kopieren wurde wegen eines Fehlers abgebrochen; die Daten des Kunden, bei dem "
                              "der Fehler auftrat, blieben unverändert.\n") +
               text;
    Globales::ShowMessage(text, result.failed ? MsgStyle::Critical : MsgStyle::Information,
                          Globales::MessageCaption(QStringLiteral("Ruvol 7100")));
}

} // namespace DataTransfers
