/*
 * Turns one Choice into two statements that share their filter and order: a due query with bound
 * dates, whose rows are printed one by one, and a list statement with the dates written in, which
 * goes to a report form as text. For a batch, PrintAgreedReports takes the lock, reads the due
 * rows again and hands those still agreed to PrintReports, which calls Advance after each report
 * if the dates are to move. DueRows reads its columns by position, so it has to change together
 * with DueStatement.
 */
#include "findings/DueFindingsPrint.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerRange.h"
#include "findings/FindingRows.h"
#include "findings/clsBefundung.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QCoreApplication>
#include <QSet>

namespace DueFindingsPrint {
namespace {

// The three date columns and the interval of a kind.
struct KindColumns {
    const char* letzte;
    const char* naechste;
    const char* intervall;
};
// The order must follow the values of Kind, which serve as the index here. OhneDatum (3) has no
// entry, so it has to be caught before indexing, as columnsOf, Filter and Advance do.
const KindColumns kColumns[] = {
    {"DatumLetzteUeberpruefung", "DatumNaechsteUeberpruefung", "IntervallUeberpruefung"},
    {"DatumLetzteMessung", "DatumNaechsteMessung", "IntervallMessung"},
    {"DatumLetzteDichtheitspruefung", "DatumNaechsteDichtheitspruefung", "IntervallDichtheitspruefung"},
};

const QString kForm = QString::fromUtf8("Befundübersicht");
const QString kReportKind = QString::fromUtf8("Prüfbericht OÖ");
constexpr int kPrintedCriteria = 10;

const KindColumns& columnsOf(Kind kind) {
    // Without date check the rows carry the inspection columns.
    return kColumns[kind == OhneDatum ? Ueberpruefung : kind];
}

QString latin(const char* text) {
    return QString::fromLatin1(text);
}

// An interval filter counts only with a number of years: measurement as the kind with 2 years of
// tightness interval needs the chimney, the same with 0 years does not.
bool needsChimney(const Choice& choice) {
    return choice.kind == Dichtheit || (choice.intervalYears > 0 && choice.intervalKind == Dichtheit);
}

// The joins: the tightness test needs the installation's chimney; the
// tightness-interval filter with another kind joins it too, so that the
// filter means the same with every kind.
QString fromPart(const Choice& choice, bool list) {
    QString from = QStringLiteral("FROM (BefundAnlage INNER JOIN DS ON BefundAnlage.IDKunde = DS.ID) ");
    const QString on = QStringLiteral("BefundFang ON (BefundAnlage.Fangnummer = BefundFang.Fangnummer) AND "
                                      "(BefundAnlage.IDKunde = BefundFang.IDKunde) ");
    // The due query for tightness tests drops installations without a chimney row, because Advance
    // writes the new dates to exactly that row. The other cases use a LEFT JOIN, which keeps such
    // installations.
    if (choice.kind == Dichtheit && !list)
        return from + QStringLiteral("INNER JOIN ") + on;
    if (list || needsChimney(choice))
        return from + QStringLiteral("LEFT JOIN ") + on;
    return from;
}

// The WHERE part: the due date between the bounds (two ?s, or literals for
// the list's report), then the filter.
QString wherePart(const Choice& choice, bool literals) {
    QString where;
    // Every piece that Filter adds begins with AND, so a condition that is always true has to
    // stand before it when there are no dates.
    if (choice.kind == OhneDatum) {
        where = QStringLiteral("WHERE 1=1 ");
    } else {
        // The list's statement is passed on as plain text with no way to bind values, hence the
        // literals. The bounds are indexed by kind and exist only for the three dated kinds.
        const QString von = literals ? Globales::SQLDate(choice.von[choice.kind]) : QStringLiteral("?");
        const QString bis = literals ? Globales::SQLDate(choice.bis[choice.kind]) : QStringLiteral("?");
        where = QStringLiteral("WHERE %1 BETWEEN %2 AND %3 ").arg(latin(columnsOf(choice.kind).naechste), von, bis);
    }
    return where + Filter(choice) + QStringLiteral(" ORDER BY DS.KNR, BefundAnlage.ID");
}

} // namespace

QString Filter(const Choice& choice) {
    QString filter = CustomerRange::AndCondition(choice.knrVon, choice.knrBis, QStringLiteral("DS.KNR"));
    if (choice.nurBenutzt)
        filter += QStringLiteral(" AND BefundAnlage.AnlageInBetrieb ");
    // The criteria go into the statement as they are and without brackets, so one that contains an
    // OR must bring its own; otherwise the OR would split the whole WHERE part.
    for (const QString& criterion : choice.criteria)
        filter += QStringLiteral(" AND ") + criterion + QLatin1Char(' ');
    // The bounds on intervalKind keep -1 and OhneDatum from indexing outside kColumns. The columns
    // hold months while the choice holds years: 2 years look for exactly 24, and a row with 30 is
    // not found.
    if (choice.intervalYears > 0 && choice.intervalKind >= Ueberpruefung && choice.intervalKind <= Dichtheit)
        filter += QStringLiteral(" AND %1 = %2 ")
                      .arg(latin(kColumns[choice.intervalKind].intervall))
                      .arg(choice.intervalYears * 12);
    return filter;
}

// The result always has five columns: installation, customer, chimney, next date and interval. For
// kinds other than the tightness test the chimney is a constant 0, which keeps the later positions
// the same. The owner prefix is needed because dates and interval of a tightness test are kept at
// the chimney.
QString DueStatement(const Choice& choice) {
    const KindColumns& columns = columnsOf(choice.kind);
    const QString chimney = choice.kind == Dichtheit ? QStringLiteral("BefundFang.ID") : QStringLiteral("0");
    const QString owner = choice.kind == Dichtheit ? QStringLiteral("BefundFang.") : QStringLiteral("BefundAnlage.");
    return QStringLiteral("SELECT BefundAnlage.ID, DS.ID, %1, %2%3, %2%4 ")
               .arg(chimney, owner, latin(columns.naechste), latin(columns.intervall)) +
           fromPart(choice, false) + wherePart(choice, false);
}

QList<DueRow> DueRows(Connection& connection, const Choice& choice) {
    BoundStatement query(connection, DueStatement(choice));
    // Without a date check the statement has no question marks, so nothing may be bound; otherwise
    // the lower bound comes first, as in the BETWEEN.
    if (choice.kind == OhneDatum)
        query.query();
    else
        query.query(choice.von[choice.kind], choice.bis[choice.kind]);
    QList<DueRow> rows;
    while (query.next()) {
        DueRow row;
        row.anlageId = query.integer(0);
        row.kundeId = long(query.integer(1));
        row.fangId = query.integer(2);
        row.naechste = query.date(3);
        row.intervall = int(query.integer(4));
        rows.append(row);
    }
    return rows;
}

QDate NextDate(const QDate& last, int months) {
    // The month may run past 12 and DateSerial turns the excess into years: 15 November 2024 plus
    // 24 months asks for month 35 of 2024, which is 15 November 2026.
    return Globales::DateSerial(last.year(), last.month() + months, last.day());
}

void Advance(Connection& connection, const Choice& choice, const DueRow& row, const QDate& today) {
    if (choice.kind == OhneDatum)
        return; // no kind was selected: no date is due
    const KindColumns& columns = kColumns[choice.kind];
    // The step starts from the due date and not from the day of printing, so printing early or
    // late does not shift the rhythm: due on 10 March 2025 with 12 months gives 10 March 2025 as
    // the last date and 10 March 2026 as the next.
    const QDate last = row.naechste.isValid() ? row.naechste : today;
    const int months = row.intervall != 0 ? row.intervall : choice.standardIntervall;
    const ColumnValues values{{latin(columns.letzte), last}, {latin(columns.naechste), NextDate(last, months)}};
    TransactionScope transaction(connection);
    // The dates live in different tables, so the row is addressed by the chimney's id for a
    // tightness test and by the installation's id otherwise.
    if (choice.kind == Dichtheit)
        BefundFangRows().Update(connection, row.fangId, values);
    else
        BefundAnlageRows().Update(connection, row.anlageId, values);
    transaction.commit();
}

int PrintReports(Connection& connection, const Choice& choice, const QList<DueRow>& rows, clsBefundung& reports,
                 bool print) {
    // These settings stay on the controller and apply to every Drucken call below, so they have to
    // be made before the loop.
    reports.boolDrucken = print;
    reports.intCopies = choice.kopien;
    reports.boolCollate = choice.sortieren;
    reports.ErgehtAn(0); // a batch has no addressee
    const QString variant = choice.langform ? QStringLiteral("Lang") : QString();
    int made = 0;
    for (const DueRow& row : rows) {
        if (reports.Drucken(kReportKind, long(row.anlageId), row.kundeId, variant).isEmpty())
            break; // the controller said why; later rows keep their dates
        // Counted before the dates move, because the report exists even if Advance fails. If that
        // happens at the third row, the result is 3 although only two rows have new dates, and the
        // run stops there.
        ++made;
        if (choice.vorsetzen) {
            try {
                Advance(connection, choice, row, Clock::today());
            } catch (const AppError& error) {
                clsErrHandler::Report(error);
                break;
            }
        }
        // Lets the windows repaint and react between two reports, so other event handlers of the
        // program can run at this point while the batch is still going.
        QCoreApplication::processEvents();
    }
    return made;
}

namespace {

void tell(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Information, QStringLiteral("Ruvol 7100"));
}

} // namespace

int PrintAgreedReports(Connection& connection, const Choice& choice, const QList<DueRow>& agreed,
                       clsBefundung& reports, bool print) {
    // The batch speaks German, also the cause of a lock file it cannot use.
    const Globales::TextLanguageScope german(Globales::German);
    // The lock object lives until the function returns and so covers both the second read and the
    // printing. Taking it after DueRows would let another workstation move dates between the two.
    const DatabaseAccessLock running(clsDatabase::CurrentCompanyDatabasePath(),
                                     QStringLiteral("Befundserie"));
    if (running.refused()) {
        tell(running.refusalText(QString::fromUtf8(
                 "An einem anderen Arbeitsplatz werden gerade Prüfprotokolle in Serie gedruckt. Bitte "
                 "starten Sie den Druck erneut, wenn er fertig ist.")) +
             QStringLiteral(" Es wurde nichts gedruckt."));
        return -1;
    }
    QSet<qint64> asked;
    for (const DueRow& row : agreed)
        asked.insert(row.anlageId);
    // Only what was agreed to, with the dates as they are now.
    QList<DueRow> still;
    // The fresh rows are kept, not the agreed ones, so Advance starts from the dates stored now.
    // Rows that have become due since the question are left out, as nobody agreed to them.
    for (const DueRow& row : DueRows(connection, choice))
        if (asked.contains(row.anlageId))
            still.append(row);
    if (still.isEmpty()) {
        tell(QString::fromUtf8(
            "Die Feuerstätten dieser Abfrage sind inzwischen nicht mehr fällig (an einem anderen "
            "Arbeitsplatz gedruckt oder geändert). Es wurde nichts gedruckt."));
        // Zero means that the run was allowed but had nothing left to print, as distinct from -1
        // for a refused lock.
        return 0;
    }
    const int made = PrintReports(connection, choice, still, reports, print);
    // Compares what was agreed with what was still due, not with what was printed: of 10 agreed
    // rows with 7 still due it reports 3 of 10, even if the run stopped early.
    if (still.size() < agreed.size())
        tell(QString::fromUtf8(
                 "%1 der %2 Feuerstätten waren inzwischen nicht mehr fällig (an einem anderen "
                 "Arbeitsplatz gedruckt oder geändert); ihre Prüfprotokolle wurden nicht gedruckt.")
                 .arg(agreed.size() - still.size())
                 .arg(agreed.size()));
    return made;
}

// Chimney columns are selected for every kind, so fromPart is called with list set to true, which
// joins BefundFang in every case.
QString ListStatement(const Choice& choice) {
    // Of the chimney only its own columns: the names it shares with the
    // installation (ID, Bezeichnung1 ...) would hide the installation's.
    return QStringLiteral("SELECT BefundAnlage.*, DS.KNR, DS.Name1, DS.Name2, DS.Str, DS.PLZ, DS.Ort, DS.Titel, "
                          "DS.Vorname, DS.tel, DS.tel2, DS.tel3, BefundFang.DatumLetzteDichtheitspruefung, "
                          "BefundFang.DatumNaechsteDichtheitspruefung, BefundFang.IntervallDichtheitspruefung, "
                          "BefundFang.Bezeichnung1 AS FangBezeichnung1 ") +
           fromPart(choice, true) + wherePart(choice, true);
}

void AddVariables(clsLLVariablen& variables, const Choice& choice) {
    using namespace ReportEngine::ValueType;
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    // Indexed by the Kind value, so the order must follow the enum; unlike kColumns this array has
    // an entry for OhneDatum.
    const char* const kinds[] = {"Überprüfung", "Messung", "Dichtheitsprüfung", "Ohne Datumsbegrenzung"};
    add(QStringLiteral("SelektionDatumsgrenze"), QString::fromUtf8(kinds[choice.kind]), Text);
    const char* const names[] = {"Ueberpruefung", "Messung", "Dichtheit"};
    // All six dates are handed over whatever the kind, under names such as DatumMessungVon, so the
    // form can refer to each of them.
    for (const char* edge : {"Von", "Bis"})
        for (int kind = 0; kind < 3; ++kind)
            add(QStringLiteral("Datum") + latin(names[kind]) + latin(edge),
                QString::fromLatin1(edge) == u"Von" ? choice.von[kind] : choice.bis[kind], Date);
    add(QStringLiteral("SelektionIntervall"), choice.intervalYears, Number);
    const char* const intervals[] = {"Überprüfungsintervall", "Messintervall", "Dichtheitsprüfungsintervall"};
    // Anything but the first two kinds, including -1 for no filter, ends at the tightness text,
    // which keeps the index within the three entries. Without a filter, SelektionIntervall is 0.
    const int intervalKind = choice.intervalKind == Ueberpruefung || choice.intervalKind == Messung
                                 ? choice.intervalKind
                                 : int(Dichtheit);
    add(QStringLiteral("SelektionIntervallArt"), QString::fromUtf8(intervals[intervalKind]), Text);
    // Always adds Selektion00 to Selektion09, so the form finds every name; value(i) gives an
    // empty text past the end of the list. Sentences after the tenth are not handed over.
    for (int i = 0; i < kPrintedCriteria; ++i)
        add(QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')), choice.criteriaTexts.value(i), Text);
    const auto flag = [](bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); };
    add(QString::fromUtf8("Überprüfung"), flag(choice.kind == Ueberpruefung), Boolean);
    add(QStringLiteral("Messung"), flag(choice.kind == Messung), Boolean);
    add(QStringLiteral("Dichtheit"), flag(choice.kind == Dichtheit), Boolean);
    // Without a date check no kind is selected whose lines could be the relevant ones, so the flag
    // is off whatever the choice says.
    add(QStringLiteral("NurRelevanteZeilen"), flag(choice.kind != OhneDatum && choice.nurRelevant), Boolean);
}

bool PrintList(const Choice& choice, bool designer) {
    clsLLVariablen variables;
    AddVariables(variables, choice);
    CustomerListPrints::FormPrint print;
    print.formKey = kForm;
    print.sql = ListStatement(choice);
    print.dataset = QStringLiteral("Befunde");
    // Only the address is passed, so the variables have to be filled before this call and live
    // until PrintForm returns.
    print.variables = &variables;
    print.designer = designer;
    print.msDate = true;
    print.missingMessage =
        QString::fromUtf8("Für das Formular 'Befundübersicht' wurde noch keine Druckvorlage hinterlegt!");
    return CustomerListPrints::PrintForm(print);
}

} // namespace DueFindingsPrint
