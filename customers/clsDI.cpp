/*
 * Reads the lines of one customer from table DI into a recordset, turns them into text, finds the
 * reminders that are due, moves repeating ones on and stores single lines for an editor.
 * Initialize has to run before the line calls have anything to work on; until then they answer
 * with empty text, 0 or false. The reminder and template calls run statements of their own and
 * leave that recordset alone. Once a clsDS object is set, its current customer takes the place of
 * the stored id. Delete lets a database error reach its caller, whereas the saving calls report it
 * and answer false.
 */
#include "customers/clsDI.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerQueries.h"
#include "customers/clsDS.h"
#include "customers/frmDIDetail.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextStream>
#include <cmath>

namespace {

// Two cases joined by OR: dated now or earlier, or without a date, with reminding on in both.
// RemindMe puts brackets around the whole text before it adds a further AND.
const QString kDue = QStringLiteral("(((DI.DIDatum)<=Now()) AND ((DI.DIErinnern)=True)) OR "
                                    "(((DI.DIDatum) Is Null) AND ((DI.DIErinnern)=True))");

QString textOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// Null or unreadable values become 0, which the callers treat as "no number" or "off". Halves
// round away from zero, so 2.5 gives 3.
long wholeOf(const QVariant& value) {
    const std::optional<double> number = Globales::ReadNumber(value);
    return number ? static_cast<long>(std::llround(*number)) : 0;
}

bool flagOf(const QVariant& value) { return wholeOf(value) != 0; }

// The date of a reminder line as the office reads it: with the time only
// when it is not midnight.
QString reminderDate(const QVariant& value) {
    const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
    if (!moment)
        return QString();
    if (moment->time() == QTime(0, 0))
        return moment->date().toString(QStringLiteral("dd.MM.yyyy"));
    return moment->toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// A date composed of year, month and day that roll over like a calendar:
// month 13 is January of the next year, day 32 runs into the next month.
QDate composedDate(int year, int month, int day) {
    // Counts months from year 0, so a month beyond 12 carries into the year. December 2024 plus
    // one month arrives as month 13: 2024 * 12 + 12 = 24300, which gives year 2025 and month 1.
    const int monthIndex = year * 12 + (month - 1);
    // Integer division cuts towards zero, so a negative index is shifted first to round down.
    // Index -1 gives (-1 - 11) / 12 = -1 and then month 12.
    const int y = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int m = monthIndex - y * 12 + 1;
    // Starting on the 1st keeps the QDate valid whatever the day is; the days are added
    // afterwards. 29 February 2024 plus one year becomes 1 February 2025 plus 28 days, which is 1
    // March 2025.
    return QDate(y, m, 1).addDays(day - 1);
}

} // namespace

// The database stays null when the constructor could not open it, so a null check comes before its
// use in several methods. The customer object is only borrowed and has to outlive its use here.
// Since rs is declared after db, it is destroyed first.
struct clsDI::Impl {
    std::unique_ptr<clsDatabase> db;
    RecordsetPtr rs;
    long customerId = 0;
    clsDS* customers = nullptr;
    QList<QWidget*> formControls;
    QString remindString;
};

clsDI::clsDI(QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()), registration_(QStringLiteral("clsDI")) {
    try {
        d->db = std::make_unique<clsDatabase>();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

clsDI::~clsDI() = default;

void clsDI::Initialize(long customerId) {
    d->customerId = customerId;
    // Dropped before the new read, so that a failing statement leaves no lines rather than those
    // of the previous customer.
    d->rs.reset();
    if (!d->db)
        return;
    try {
        // The row id is read under the name ZeilenID because DI.* does not deliver it; SelectLine
        // and CurrentRowId depend on that name.
        d->rs = d->db->GetConnection().OpenRecordset(QStringLiteral("SELECT rowid AS ZeilenID, DI.* FROM DI WHERE KundenNr = ") +
                                                     QString::number(customerId) + QStringLiteral(" ORDER BY NR;"));
        if (d->rs->RecordCount() > 0)
            d->rs->MoveFirst();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

bool clsDI::InfoVorhanden() const {
    return d->rs && d->rs->IsOpen() && d->rs->RecordCount() > 0;
}

int clsDI::LineCount() const { return InfoVorhanden() ? d->rs->RecordCount() : 0; }
Recordset* clsDI::recordset() const { return d->rs.get(); }

QString clsDI::Text() const {
    if (!InfoVorhanden())
        return QString();
    QString text;
    // The loop runs the shared cursor to the end. The bookmark brings it back, so an editor
    // standing on a line does not lose it when the text is built.
    const QVariant bookmark = d->rs->Bookmark();
    for (d->rs->MoveFirst(); !d->rs->Eof(); d->rs->MoveNext())
        text += QStringLiteral("%1: ").arg(wholeOf(d->rs->Value(QStringLiteral("NR"))), 2, 10, QLatin1Char('0')) +
                textOf(d->rs->Value(QStringLiteral("Text"))) + QStringLiteral("\r\n");
    d->rs->SetBookmark(bookmark);
    return text;
}

void clsDI::FillText(QWidget* box) const {
    const QString text = Text();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->setPlainText(text);
}

bool clsDI::RemindMe(long customerId) {
    d->remindString.clear();
    if (!d->db)
        return false;
    QString sql = QStringLiteral("SELECT DISTINCT DS.KNR, DS.Vorname, DS.NAME1, DI.NR, DI.TEXT, DI.DIDatum, DI.DIErinnern "
                                 "FROM DS INNER JOIN DI ON DS.ID = DI.KundenNr ");
    // Without the brackets AND would bind tighter than OR, and the customer test would apply to
    // the undated lines only; the dated reminders of all customers would come along.
    if (customerId != 0)
        sql += QStringLiteral("WHERE (") + kDue + QStringLiteral(") AND DS.ID = ") + QString::number(customerId) +
               QLatin1Char(';');
    else
        sql += QStringLiteral("WHERE ") + kDue + QLatin1Char(';');
    try {
        RecordsetPtr due = d->db->GetConnection().Execute(sql);
        for (; !due->Eof(); due->MoveNext()) {
            QString line = textOf(due->Value(QStringLiteral("KNR"))) + QLatin1Char(' ') +
                           textOf(due->Value(QStringLiteral("Vorname"))) + QLatin1Char(' ') +
                           textOf(due->Value(QStringLiteral("NAME1"))) + QStringLiteral(": \t") +
                           textOf(due->Value(QStringLiteral("TEXT")));
            const QVariant date = due->Value(QStringLiteral("DIDatum"));
            if (date.isValid() && !date.isNull())
                line += QStringLiteral(" (") + reminderDate(date) + QLatin1Char(')');
            d->remindString += line + QStringLiteral("\r\n");
        }
    } catch (const AppError&) {
        // A failure halfway through the rows must not leave a partial list behind, so text and
        // answer both say "nothing due".
        d->remindString.clear();
        return false;
    }
    return !d->remindString.isEmpty();
}

QString clsDI::RemindString() const { return d->remindString; }

QDate clsDI::Weitersetzen(const QDate& date, int count, Unit unit) {
    switch (unit) {
    case Unit::Jahr: return composedDate(date.year() + count, date.month(), date.day());
    case Unit::Monat: return composedDate(date.year(), date.month() + count, date.day());
    case Unit::Tag: return date.addDays(count);
    }
    return date;
}

void clsDI::IntervallWeitersetzen() {
    d->remindString.clear();
    if (!d->db)
        return;
    RecordsetPtr due;
    try {
        due = d->db->GetConnection().OpenRecordset(
            QStringLiteral("SELECT DI.* FROM DI WHERE (((DI.DIDatum)<=Now()) AND ((DI.DIErinnern)=True)) "
                           "AND DI.DIIntervall=True;"));
    } catch (const AppError&) {
        return;
    }
    const QDateTime now = Clock::now();
    for (; !due->Eof(); due->MoveNext()) {
        try {
            const std::optional<QDateTime> start = Globales::ReadDateTime(due->Value(QStringLiteral("DIDatum")));
            const long count = wholeOf(due->Value(QStringLiteral("DIIntervallZahl")));
            // A count of 0 or less would never carry the date past the present, and the loop below
            // would not end.
            if (!start || count <= 0)
                continue;
            Unit unit;
            if (flagOf(due->Value(QStringLiteral("DIIntJahr"))))
                unit = Unit::Jahr;
            else if (flagOf(due->Value(QStringLiteral("DIIntMonat"))))
                unit = Unit::Monat;
            else if (flagOf(due->Value(QStringLiteral("DIIntTag"))))
                unit = Unit::Tag;
            else
                continue;
            // Each round starts from the result of the last one, and only the date part moves. A
            // monthly reminder of 10 January 08:00, seen on 15 March at noon, goes to 10 February,
            // 10 March and then 10 April, still at 08:00.
            QDateTime moment = *start;
            while (moment <= now)
                moment.setDate(Weitersetzen(moment.date(), static_cast<int>(count), unit));
            // A moment at midnight is written back as a plain date, so a reminder entered without
            // a time does not gain one.
            due->SetValue(QStringLiteral("DIDatum"),
                          moment.time() == QTime(0, 0) ? QVariant(moment.date()) : QVariant(moment));
            due->Update();
        } catch (const AppError&) {
            // A line that cannot be written stays as it is; the others go on.
        }
    }
}

void clsDI::ReminderLoeschen(const QDate& bis, const QString& knrVon, const QString& knrBis) {
    // The two placeholders are compared without regard to case. When both ends are open the range
    // stays empty and the update covers all customers; otherwise the given numbers themselves are
    // included.
    const bool openStart = knrVon.toUpper() == QLatin1String("[ERSTER]");
    const bool openEnd = knrBis.toUpper() == QLatin1String("[LETZTER]");
    QString range;
    if (openStart && !openEnd)
        range = QStringLiteral("AND DS.KNR <= ") + CustomerQueries::Quoted(knrBis);
    else if (!openStart && openEnd)
        range = QStringLiteral("AND DS.KNR >= ") + CustomerQueries::Quoted(knrVon);
    else if (!openStart && !openEnd)
        range = QStringLiteral("AND DS.KNR BETWEEN ") + CustomerQueries::Quoted(knrVon) + QStringLiteral(" AND ") +
                CustomerQueries::Quoted(knrBis);
    // The date test stands in a bracket of its own, so the customer range appended after it also
    // limits the undated lines.
    const QString sql = QStringLiteral("UPDATE DS INNER JOIN DI ON DS.ID = DI.KundenNr SET DI.DIErinnern = False "
                                       "WHERE (((DI.DIDatum)<=") +
                        Globales::SQLDate(bis) + QStringLiteral(" OR (DI.DIDatum IS NULL))") + range +
                        QStringLiteral(");");
    try {
        d->db->GetConnection().Execute(sql);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsDI::GeneriereAusVorlage(long& customerId) {
    QFile file(Globales::AppFile(QStringLiteral("InfoVorlage.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The customer object wins over the number passed in, and the caller gets its ID back through
    // the reference. Without a template file nothing is changed.
    if (d->customers)
        customerId = d->customers->KundeID();
    RecordsetPtr lines;
    try {
        // The condition is never true, so no existing line is read; the recordset serves only to
        // add rows.
        lines = d->db->GetConnection().OpenRecordset(QStringLiteral("SELECT KundenNr, NR, Text FROM DI WHERE 1 = 0;"));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        bool isNumber = false;
        // The first two characters are the number and the rest is the text: "07Call back" gives 7
        // and "Call back", and "7 Call back" gives the same.
        const int number = line.left(2).trimmed().toInt(&isNumber);
        if (!isNumber)
            continue; // an empty line or one without a number
        try {
            lines->AddNew();
            lines->SetValue(QStringLiteral("KundenNr"), QVariant::fromValue(customerId));
            lines->SetValue(QStringLiteral("NR"), number);
            lines->SetValue(QStringLiteral("Text"), line.mid(2));
            lines->Update();
        } catch (const AppError&) {
            // A line the database refuses (a number taken, a text too long)
            // is left out.
            if (lines->EditMode())
                lines->CancelUpdate();
        }
    }
}

void clsDI::KundenObjekt(clsDS* customers) { d->customers = customers; }
clsDS* clsDI::KundenObjekt() const { return d->customers; }

long clsDI::KundenID() const {
    return d->customers ? d->customers->KundeID() : d->customerId;
}

// The handler of KundeChange moves the customer object during the emit, and KundenID() is read
// straight afterwards, so the handler has to be connected directly. Without a customer object the
// same customer is read again.
bool clsDI::pageCustomer(int richtung) {
    Q_EMIT KundeChange(richtung);
    Initialize(KundenID());
    return true;
}

bool clsDI::MoveNextKunde() { return pageCustomer(0); }
bool clsDI::MovePreviousKunde() { return pageCustomer(1); }

void clsDI::ShowDetail() {
    frmDIDetail editor;
    editor.BaseObject(this);
    Interaction::current().runModal(editor);
}

void clsDI::Requery() {
    // The row id has to be noted before the requery, because the cursor position does not identify
    // the line afterwards. 0 means that no line was current, and then none is looked for.
    const qint64 current = CurrentRowId();
    try {
        if (d->rs)
            d->rs->Requery();
    } catch (const AppError&) {
        return;
    }
    if (current != 0)
        SelectLine(current);
}

bool clsDI::SelectLine(qint64 rowId) {
    if (!InfoVorhanden())
        return false;
    try {
        d->rs->MoveFirst();
        return d->rs->Find(QStringLiteral("ZeilenID = ") + QString::number(rowId));
    } catch (const AppError&) {
        return false;
    }
}

// Answers 0 when the cursor stands on no line; FillForm, SaveFromForm and Requery use that as
// their test.
qint64 clsDI::CurrentRowId() const {
    if (!d->rs || !d->rs->IsOpen() || d->rs->Eof() || d->rs->Bof())
        return 0;
    return d->rs->Value(QStringLiteral("ZeilenID")).toLongLong();
}

void clsDI::FormControls(const QList<QWidget*>& controls) { d->formControls = controls; }

void clsDI::FillForm() {
    if (CurrentRowId() != 0)
        Globales::FillControlsFromRecord(d->formControls, QStringLiteral("DI"), *d->rs);
}

void clsDI::FillNeu() {
    clsTag tag;
    for (QWidget* control : d->formControls) {
        // Controls bound to another table or to none keep their content. For the rest the type
        // letter decides: "N" is set to 0, "A" is emptied and "B" is ticked, so a new line starts
        // with its check boxes on.
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != QLatin1String("DI"))
            continue;
        const QString type = tag.ControlType();
        if (type == QLatin1String("N")) {
            if (auto* box = qobject_cast<QLineEdit*>(control))
                box->setText(QStringLiteral("0"));
        } else if (type == QLatin1String("A")) {
            if (auto* box = qobject_cast<QLineEdit*>(control))
                box->clear();
            else if (auto* rich = qobject_cast<QTextEdit*>(control))
                rich->clear();
        } else if (type == QLatin1String("B")) {
            if (auto* check = qobject_cast<QCheckBox*>(control))
                check->setChecked(true);
        }
    }
}

// Writes the bound controls as typed values onto the row the statement
// reads (a new row when adding); failures are reported.
bool clsDI::storeControls(const QString& sql, bool adding) {
    if (d->formControls.isEmpty() || !d->db)
        return false;
    try {
        // Works on a recordset of its own, not on the customer's lines, and does not requery
        // those. When changing a line, an empty result means that the row has gone in the
        // meantime; nothing is written then.
        RecordsetPtr line = d->db->GetConnection().OpenRecordset(sql);
        if (!adding && line->Eof())
            return false;
        return Globales::SaveControlsToRecord(d->formControls, QStringLiteral("DI"), *line, adding);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool clsDI::CreateFromForm() {
    return storeControls(QStringLiteral("SELECT * FROM DI WHERE 1 = 0;"), true);
}

bool clsDI::SaveFromForm() {
    const qint64 rowId = CurrentRowId();
    if (rowId == 0)
        return false;
    return storeControls(
        QStringLiteral("SELECT * FROM DI WHERE rowid = ") + QString::number(rowId) + QLatin1Char(';'), false);
}

void clsDI::Delete(qint64 rowId) {
    long deleted = 0;
    const QString sql = QStringLiteral("DELETE FROM DI WHERE rowid = ") + QString::number(rowId) + QLatin1Char(';');
    d->db->GetConnection().Execute(sql, &deleted);
    // The log entry is written only when a row really went. An error in the statement leaves the
    // method before the log and the requery.
    if (deleted > 0)
        Globales::WriteLog(sql + QStringLiteral("\r\nEs wurden ") + QString::number(deleted) +
                               QStringLiteral(" Datensätze aus der Tabelle 'DI' gelöscht."),
                           4);
    Requery();
}
