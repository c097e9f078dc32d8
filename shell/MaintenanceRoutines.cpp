/*
 * Carries out maintenance commands that talk to the user directly: they check the preconditions,
 * ask where data would change, do the work through helper classes and report the outcome in a
 * message box. The routines share no state of their own; they depend on the current company
 * number, the interface language and the stored options. Compacting and refreshing the test
 * company replace or rewrite whole database files, so there the order of closing, working and
 * reopening matters.
 */
#include "shell/MaintenanceRoutines.h"

#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/tools/ConfirmedChange.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/tools/RestoreSession.h"
#include "core/tools/frmEuroZSKonvertieren.h"
#include "core/ui/BackgroundWork.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "core/util/FileNames.h"
#include "customers/clsDI.h"
#include "reports/clsFormulare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

const QString kMaintenanceTitle = QStringLiteral("Ruvol 7100");
const QString kMaintenanceOptions = QStringLiteral("Options\\TextBox_Values");

void inform(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Information, kMaintenanceTitle);
}

QString twoDigits(int number) {
    // Pads with a zero: company 7 is shown as 07.
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The euro factor as SQL text: a point as decimal sign whatever the region.
QString factorText(double factor) {
    // Up to 15 significant digits without trailing zeros, so 13.7603 is written just like that.
    return QString::number(factor, 'g', 15);
}

} // namespace

namespace MaintenanceRoutines {

// RemindMe() comes first and decides whether there is anything to show; the text and the advance
// of the intervals then come from the same object. Without entries, a notice appears for language
// 0, and other languages return silently.
void ErinnerungenAnzeigen() {
    clsDI reminders;
    if (!reminders.RemindMe()) {
        if (Globales::AktuelleSprache == 0)
            inform(QStringLiteral("Es gibt im Moment keine Einträge!"));
        return;
    }
    if (Globales::AskYesNo(QStringLiteral("Die folgenden Einträge sind überfällig:\r\n\r\n") + reminders.RemindString() +
                           QStringLiteral("\r\n\r\nWollen Sie diese Einträge lt. den Intervalleinstellungen "
                                          "aktualisieren?")) == MsgResult::Yes)
        reminders.IntervallWeitersetzen();
}

// Divides five amount columns of the invoice lines by the euro factor and rounds to two places;
// with 13.7603, an amount of 137.60 becomes 10.00. Empty amounts count as 0 and are written back
// as 0.
void RechnungsdetailsUmrechnen() {
    double factor = clsFS().EuroFaktor();
    // A factor of practically zero would make the statement divide by zero. With 1 the amounts
    // keep their value apart from the rounding, and the lines are still marked as converted.
    if (std::abs(factor) < 1e-9)
        factor = 1.0;
    const QString f = factorText(factor);
    QString sql = QStringLiteral("UPDATE RGDetail SET ");
    for (const char* column : {"RGDET_Einzelpreis", "RGDET_Betrag", "RGDET_Zuschlag", "RGDET_Rabatt",
                               "RGDET_Haupueberpruefung"}) {
        const QString name = QLatin1String(column);
        sql += QStringLiteral("RGDetail.") + name + QStringLiteral(" = Round(IIf(IsNull(") + name +
               QStringLiteral("),0,") + name + QStringLiteral(")/") + f + QStringLiteral(",2), ");
    }
    // The mark is set in the same statement that converts the amounts, and the condition skips
    // marked lines. A second run therefore does not divide the same line again.
    sql += QStringLiteral("RGDetail.UmgerechnetEuro = True WHERE UmgerechnetEuro = False");
    clsDatabase db;
    // Asked with no transaction open; written only when it still changes as
    // many lines as agreed.
    ConfirmedChange({sql}).Run(db, [](long changed) {
        return Globales::AskYesNo(QStringLiteral("Es werden ") + QString::number(changed) +
                                  QStringLiteral(" Rechnungszeilen geändert. Wollen Sie das wirklich?")) ==
               MsgResult::Yes;
    });
}

void FormulareInitialisieren() {
    // Returns the names of the forms it added as text; empty means there was nothing to add.
    const QString added = clsFormulare().FillStandard();
    if (added.isEmpty())
        inform(QString::fromUtf8(Globales::Lang("Es wurden keine neuen Formulare hinzugefügt!",
                                                "Nessun nuovo modulo é stato inserito!")));
    else
        inform(QString::fromUtf8(Globales::Lang("Folgende Formulare wurden hinzugefügt: ",
                                                "I seguenti moduli sono stati inseriti: ")) +
               QStringLiteral("\r\n\r\n") + added);
}

// The caller supplies both steps, because it knows which connections are open. They must be a
// pair: what closeConnections gives up, reopen has to bring back.
void DatenbankKomprimieren(const std::function<void()>& closeConnections, const std::function<void()>& reopen) {
    Globales::MouseBusy();
    closeConnections();
    bool compacted = false;
    double before = 0;
    double after = 0;
    {
        // The inner block ends the life of this database object before reopen() runs. The size is
        // read once before and once after compacting, as the file changes in between.
        clsDatabase db;
        before = double(QFileInfo(db.FileName()).size());
        compacted = db.Komprimieren();
        after = double(QFileInfo(db.FileName()).size());
    }
    // Comes before the check of the result, so the program has its connections back after a failed
    // compaction too.
    reopen();
    Globales::MouseNormal();
    if (!compacted)
        return; // reported; the file is as it was
    const QString sizeBefore = Globales::FormatFileSize(before);
    const QString sizeAfter = Globales::FormatFileSize(after);
    if (Globales::AktuelleSprache == 1)
        inform(QStringLiteral("La bancadati é stata riparata e ridotta. La sua grandezza era precedentemente di ") +
               sizeBefore + QStringLiteral(" Adesso la bancadati é di ") + sizeAfter);
    else
        inform(QStringLiteral("Die Datenbank wurde repariert & komprimiert. Die Größe vorher war ") + sizeBefore +
               QStringLiteral(", jetzt ist die Datenbank ") + sizeAfter + QStringLiteral(" groß."));
}

void TestfirmaAktualisieren() {
    const int company = Globales::AktuelleFirmennummer;
    // Company 99 is the target of the copy; as the current company it would be source and target
    // at once.
    if (company == 99) {
        inform(QStringLiteral("Sie können die Testfirma (Firma 99) nicht mit sich selbst aktualisieren! Wechseln Sie "
                              "zuerst in die Firma, die Sie als Testfirma verwenden wollen!"));
        return;
    }
    const QString source = QDir::toNativeSeparators(clsDatabase::CompanyDatabasePath(company));
    const QString target = QDir::toNativeSeparators(clsDatabase::CompanyDatabasePath(99));
    // The question names both files in full, because the present content of company 99 is
    // replaced.
    if (Globales::AskYesNo(QStringLiteral("Wollen Sie wirklich die Datenbank der Firma 99\r\n\r\n") + target +
                           QStringLiteral("\r\n\r\nmit der Datenbank der Firma ") + twoDigits(company) +
                           QStringLiteral("\r\n\r\n") + source + QStringLiteral("\r\n\r\nüberschreiben?")) !=
        MsgResult::Yes)
        return;
    // The test company's file is replaced like a restore: nobody may have it
    // open meanwhile, and nobody opens it until the copy is in place.
    const QString testDatabase = clsDatabase::CompanyDatabasePath(99);
    RestoreSession session({testDatabase});
    // Without the session nothing has been touched yet, so leaving here needs no clean-up.
    if (!session.begin())
        return;
    QString error;
    DatabaseSnapshot::RestoreOptions options;
    options.keepReplaced = false;
    // The work function fills error through a reference, so error and options must live until
    // run() has returned.
    const bool copied = BackgroundWork::run(
        QStringLiteral("Testfirma aktualisieren"), QStringLiteral("Die Datenbank wird kopiert..."),
        [&](BackgroundWork::Control& control) {
            return DatabaseSnapshot::restore(clsDatabase::CompanyDatabasePath(company), testDatabase, nullptr,
                                             &error, options, DatabaseSnapshot::reportingTo(control));
        });
    // Ended on success and on failure alike, and before the message, so the test company is not
    // held while a box waits for an answer.
    session.end();
    if (copied)
        inform(QStringLiteral("Kopieren erfolgreich!"));
    else
        Globales::ShowMessage(error, MsgStyle::Critical, kMaintenanceTitle);
}

// Picks the update by exact version text: 1.01 opens the conversion window, 1.02 and 1.03 start
// the routine registered in the window catalogue. Other texts end at the closing notice, and so do
// 1.02 and 1.03 when no routine is registered.
void Formularupdate(const QString& versionText) {
    if (versionText == QLatin1String("1.01")) {
        frmEuroZSKonvertieren window;
        Interaction::current().runModal(window);
        return;
    }
    if (versionText == QLatin1String("1.02") || versionText == QLatin1String("1.03")) {
        if (const WindowCatalog::Target* adjust = WindowCatalog::find(QStringLiteral("frmFormularAnpassung"));
            adjust && adjust->routine) {
            adjust->routine(0);
            return;
        }
    }
    inform(QStringLiteral("Für die aktuelle Version ist kein Formularupdate vorgesehen!"));
}

// The direct-debit file goes to a folder the user picks (a stick, a network
// share); there is no diskette drive to write to.
void BankdateiKopieren() {
    QString folder = Registry::value(kMaintenanceOptions, QStringLiteral("DTADateipfad"), Globales::AppPath());
    const QString name = Registry::value(kMaintenanceOptions, QStringLiteral("DTADateiname"), QStringLiteral("DTAus.txt"));
    // The stored folder may use backslashes, so it is converted before Qt joins it with the file
    // name.
    const QString source = QDir(QDir::fromNativeSeparators(folder)).filePath(name);
    const QString chosen = Interaction::current().folderName(
        QString::fromUtf8(Globales::Lang("Ordner für die Bankdatei wählen", "Scegliere la cartella per il file bancario")),
        QString());
    // An empty answer means that no folder was chosen; nothing has been changed so far.
    if (chosen.isEmpty())
        return;
    const QString target = QDir(chosen).filePath(name);
    // Must come before the removal below: with the same folder, removing the target would delete
    // the source itself. Upper and lower case are treated as equal, as in Windows paths.
    if (QFileInfo(source).absoluteFilePath().compare(QFileInfo(target).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
        inform(QString::fromUtf8(Globales::Lang(
            "Sie haben in den Grundeinstellungen DTA bereits diesen Ordner als Ziel angegeben!",
            "Questa cartella é stata giá selezionata nelle disposizioni fondamentali - sostituire supporto dati!")));
        return;
    }
    // Also checked before the removal, so that an earlier copy in the chosen folder survives when
    // there is no new file to replace it.
    if (!QFileInfo::exists(source)) {
        if (Globales::AktuelleSprache == 1)
            inform(QStringLiteral("Nessun file con il nome ") + QDir::toNativeSeparators(source) +
                   QStringLiteral(" é disponibile! È giá stata prodotta un'emissione - sostituire supporto dati?"));
        else
            inform(QStringLiteral("Es gibt keine Datei mit dem Namen '") + QDir::toNativeSeparators(source) +
                   QStringLiteral("'! Wurde schon eine DTA-Ausgabe erzeugt?"));
        return;
    }
    // QFile::copy() does not overwrite an existing file. The result of the removal can be ignored:
    // if the old file is still there, the copy fails and that is reported.
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        Globales::ShowMessage(QStringLiteral("Die Datei '") + QDir::toNativeSeparators(target) +
                                  QStringLiteral("' konnte nicht geschrieben werden."),
                              MsgStyle::Critical, kMaintenanceTitle);
        return;
    }
    if (Globales::AktuelleSprache == 1)
        inform(QStringLiteral("Il file ") + QDir::toNativeSeparators(target) +
               QStringLiteral(" é stato copiato con successo."));
    else
        inform(QStringLiteral("Die Datei '") + QDir::toNativeSeparators(target) +
               QStringLiteral("' wurde erfolgreich kopiert."));
}

// Starts the program named in the options, without arguments. Blanks around the entry are cut off,
// so an entry of nothing but blanks counts as not set up.
void FernwartungStarten() {
    const QString program =
        Registry::value(kMaintenanceOptions, QStringLiteral("FernwartungProgramm")).trimmed();
    if (program.isEmpty()) {
        inform(QString::fromUtf8(Globales::Lang(
            "Es ist kein Fernwartungsprogramm eingerichtet. Tragen Sie das Programm in den Einstellungen "
            "unter \"FernwartungProgramm\" ein.",
            "Non è configurato alcun programma di assistenza remota. Inserire il programma nelle "
            "impostazioni "
            "alla voce \"FernwartungProgramm\".")));
        return;
    }
    // The name is filled in after the language is chosen, so both texts need their own %1.
    if (!Interaction::current().startProgram(program, {}, false))
        Globales::ShowMessage(QString::fromUtf8(Globales::Lang("Das Fernwartungsprogramm \"%1\" kann nicht "
                                                               "gestartet werden.",
                                                               "Il programma di assistenza remota \"%1\" non "
                                                               "può essere avviato."))
                                  .arg(QDir::toNativeSeparators(program)),
                              MsgStyle::Exclamation, kMaintenanceTitle);
}

} // namespace MaintenanceRoutines
