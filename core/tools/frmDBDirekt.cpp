/*
 * Splits the editor's text into SQL statements and carries them out in text order on one
 * clsDatabase object, choosing the handling by each statement's kind. Queries open a modal result
 * window, changes go through ConfirmedChange with a question in between, destructive statements
 * are asked about before they are sent, and other statements run at once. The whole text is split
 * before the first statement runs, so a text that cannot be split changes nothing. Toolbar buttons
 * arrive in press(), keys the editor leaves over arrive in keyPressEvent(), and both lead to the
 * same methods.
 */
#include "core/tools/frmDBDirekt.h"

#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/tools/ConfirmedChange.h"
#include "core/tools/SqlHighlighter.h"
#include "core/tools/frmDBDirektErgebnis.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kProgramTitle = QStringLiteral("Ruvol 7100");

// The window's messages exist in German only: the whole box is German.
void informUser(const QString& text) {
    Globales::ShowGermanMessage(text, 64, kProgramTitle);
}

// The comparison is case-sensitive, so it holds only for a verb in capitals. A change with another
// verb gets the "geändert" wording.
bool isDelete(const DirectSqlStatements::Statement& statement) {
    return statement.verb == QLatin1String("DELETE");
}

} // namespace

frmDBDirekt::frmDBDirekt(QWidget* parent)
    : QWidget(parent), toolbar_(new QToolBar(this)), editor_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmDBDirekt"));
    toolbar_->setObjectName(QStringLiteral("tbSQLDirekt"));
    editor_->setObjectName(QStringLiteral("txtAbfrage"));
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    new SqlHighlighter(editor_->document());
    const QHash<QString, QAction*> buttons =
        Globales::AddKeyButtons(toolbar_, this,
                                {{"ESC", "Abbrechen"}, {"ENTER", "SQL-Abfrage ausführen"}, {"F3", "Datei laden"}},
                                [this](const QString& key) { press(key); });
    // Enter in the editor starts a new line; only the button runs the text,
    // so its caption names no key.
    Globales::CaptionWithoutKey(buttons.value(QStringLiteral("ENTER")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(editor_);
    setWindowTitle(QString::fromUtf8(
        Globales::Lang("Datenbank SQL Direktabfrage/Direktänderung", "richiesta dati da banca")));
    // The same topic number stands in keyPressEvent() for F1; change both together.
    Globales::SetHelpTopic(this, 238);
    Globales::RestoreWindowPos(this);
}

frmDBDirekt::~frmDBDirekt() = default;

// Any key other than "ENTER" and "F3" closes the window, so a new button needs its own branch
// before the last else.
void frmDBDirekt::press(const QString& key) {
    if (key == QLatin1String("ENTER"))
        Ausfuehren();
    else if (key == QLatin1String("F3"))
        DateiLaden();
    else
        close();
}

void frmDBDirekt::Ausfuehren() {
    QList<DirectSqlStatements::Statement> statements;
    try {
        // Split reports bad text by throwing AppError. It is caught here, before the database
        // object exists, and the editor keeps its text for correction.
        statements = DirectSqlStatements::Split(editor_->toPlainText());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    clsDatabase db;
    // Only a failed query ends the loop. For SELECT, UPDATE, DELETE, a SELECT that cannot be
    // opened stops before both changes, while a refused UPDATE still leads on to the question
    // about the DELETE.
    for (const DirectSqlStatements::Statement& statement : statements) {
        switch (statement.kind) {
        case DirectSqlStatements::Kind::Query:
            if (!runQuery(db, statement))
                return;
            break;
        case DirectSqlStatements::Kind::Change:
            runChange(db, statement);
            break;
        case DirectSqlStatements::Kind::Destructive:
            runDestructive(db, statement);
            break;
        // These statements run without a question and without a message of their own; a recordset
        // they may return is dropped.
        case DirectSqlStatements::Kind::Other:
            Globales::MouseBusy();
            db.ADORecordset(statement.text);
            Globales::MouseNormal();
            break;
        }
    }
}

bool frmDBDirekt::runQuery(clsDatabase& db, const DirectSqlStatements::Statement& statement) {
    Globales::MouseBusy();
    long error = 0;
    RecordsetPtr records = db.ADORecordset(statement.text, &error);
    Globales::MouseNormal();
    // A missing recordset and an error number both count as failure. False makes Ausfuehren() skip
    // the statements still to come.
    if (!records || error != 0)
        return false;
    // Bof and Eof are both true only when the recordset has no rows. An empty result is still a
    // success, so the run goes on after the message.
    if (records->Eof() && records->Bof()) {
        informUser(QStringLiteral("Die Abfrage '") + statement.text +
                   QStringLiteral("' lieferte kein Ergebnis!"));
        return true;
    }
    // The window lives on the stack and takes the recordset over, so records must not be used
    // after the move. The next statement starts once runModal has returned.
    frmDBDirektErgebnis result(this);
    result.SetErgebnisRecordset(std::move(records));
    Interaction::current().runModal(result);
    return true;
}

// The question names the number of rows; it is asked with no transaction
// open, and the change is written only when it still touches that many
// rows (see ConfirmedChange).
void frmDBDirekt::runChange(clsDatabase& db, const DirectSqlStatements::Statement& statement) {
    const bool deleting = isDelete(statement);
    const QString none = deleting ? QStringLiteral("Es wurden keine Datensätze gelöscht!")
                                  : QStringLiteral("Es wurden keine Datensätze geändert!");
    // The object must outlive Run, because the number of rows for the closing message is read from
    // it afterwards.
    ConfirmedChange change({statement.text});
    Globales::MouseBusy();
    // Run calls the lambda with the number of affected rows, and its return value decides whether
    // the change is kept. The mouse pointer is normal while the question waits and busy again for
    // the work Run still has to do.
    const ConfirmedChange::Result result = change.Run(db, [&](long affected) {
        Globales::MouseNormal();
        // With no rows affected there is nothing to ask: an UPDATE whose WHERE clause matches
        // nothing is turned down here and the user never sees the question.
        if (affected <= 0)
            return false;
        const QString question =
            QStringLiteral("Die Anweisung\r\n\r\n") + statement.text + QStringLiteral("\r\n\r\n") +
            (deleting ? QStringLiteral("löscht ") : QStringLiteral("ändert ")) + QString::number(affected) +
            QStringLiteral(" Datensätze. Wollen Sie das wirklich?");
        // Only the answer 6, yes, agrees. The default button is No, so an Enter pressed by habit
        // changes nothing.
        const bool agreed = Globales::AskYesNoDefaultNoGerman(question) == 6;
        Globales::MouseBusy();
        return agreed;
    });
    Globales::MouseNormal();
    // Only Done goes on to the count and the log entry. A refusal and a failure share one message,
    // and ChangedMeanwhile adds none here.
    switch (result) {
    case ConfirmedChange::Result::Done:
        break;
    case ConfirmedChange::Result::Declined:
    case ConfirmedChange::Result::Failed:
        informUser(none);
        return;
    case ConfirmedChange::Result::ChangedMeanwhile:
        return; // told
    }
    const QString count = QString::number(change.count());
    const QString done = deleting
                             ? QStringLiteral("Es wurden ") + count + QStringLiteral(" Datensätze gelöscht")
                             : QStringLiteral("Es wurden ") + count + QStringLiteral(" Datensätze geändert!");
    informUser(done);
    // The log line for a DELETE ends in an exclamation mark that its message box lacks; for other
    // changes both texts are the same. Twelve deleted rows are logged as "Es wurden 12 Datensätze
    // gelöscht!".
    const QString logged =
        deleting ? QStringLiteral("Es wurden ") + count + QStringLiteral(" Datensätze gelöscht!") : done;
    Globales::WriteLog(QStringLiteral("SQL ") + statement.verb + QStringLiteral(": \r\n") + statement.text +
                           QStringLiteral("\r\n") + logged,
                       4);
}

void frmDBDirekt::runDestructive(clsDatabase& db, const DirectSqlStatements::Statement& statement) {
    const QString question =
        QStringLiteral("Die Anweisung\r\n\r\n") + statement.text +
        QStringLiteral("\r\n\r\nverändert die Datenbank und kann nicht rückgängig gemacht "
                       "werden. Wollen Sie sie wirklich ausführen?");
    // German only, its buttons too.
    const Globales::TextLanguageScope german(Globales::German);
    // The question comes before the statement is sent and names no number of rows, unlike the one
    // in runChange(). A refusal skips this statement only, as nothing is returned to stop the run.
    if (Globales::AskYesNoDefaultNo(question) != 6)
        return;
    Globales::MouseBusy();
    db.ADORecordset(statement.text);
    Globales::MouseNormal();
}

void frmDBDirekt::DateiLaden() {
    const QString path = Interaction::current().openFileName(
        QStringLiteral("Datei laden"), QString(),
        QStringLiteral("Textdateien (*.txt *.asc *.cvs);;Alle Dateien (*)"));
    // An empty path means that the user chose no file.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        clsErrHandler::Report(clsErrObject{53,
                                           QStringLiteral("Die Datei '") + path +
                                               QStringLiteral("' kann nicht gelesen werden: ") +
                                               file.errorString(),
                                           QStringLiteral("frmDBDirekt.DateiLaden")});
        return;
    }
    QTextStream in(&file);
    // Each line is added behind a line break, so "A" and "B" loaded into an editor holding "X"
    // give "X", "A", "B" on three lines. An empty editor therefore starts with a blank line after
    // loading.
    QString text = editor_->toPlainText();
    while (!in.atEnd())
        text += QStringLiteral("\n") + in.readLine();
    // setPlainText replaces the whole document and resets its undo history, so loading cannot be
    // taken back with undo.
    editor_->setPlainText(text);
}

// The focused editor sees keys first, and only those it ignores arrive here. Enter has no case,
// since it belongs to the text being typed.
void frmDBDirekt::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        Globales::ShowHelpTopic(238);
        return;
    case Qt::Key_F3:
        DateiLaden();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmDBDirekt::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
