/*
 * Supplies the restore window with the archive to open and with the rule that maps names in it to
 * paths on disk. The constructor settles whether the window can be used at all: nobody else may be
 * at work, and there must be a drive or, failing that, a folder the user picks. archiveOnDrive
 * then looks for the backup in that place, and placer decides entry by entry where a file goes.
 * The mapping works because entryNameOf also named the entries when the backup was written.
 */
#include "core/tools/frmLWRueckSicherung.h"

#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/tools/ConnectionCheck.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QPushButton>
#include <QTimer>

frmLWRueckSicherung::frmLWRueckSicherung(QWidget* parent)
    : DriveRestoreWindow(QStringLiteral("Von &Laufwerk rücksichern"),
                         {QStringLiteral("Folgende Dateien wurden nicht rückgesichert:"),
                          QStringLiteral("wird rückgesichert!"), QString(),
                          QStringLiteral("Rücksicherung von Datenträger"),
                          QStringLiteral("Rücksicherung von Datenträger!"), true},
                         parent) {
    setObjectName(QStringLiteral("frmLWRueckSicherung"));
    Globales::SetHelpTopic(this, 136);
    frmStatus()->setTitle(QStringLiteral("Rücksicherung läuft..."));
    cmdOK()->setText(QStringLiteral("&Rücksichern!"));
    Globales::CenterOnScreen(this);
    setWindowTitle(
        QString::fromUtf8(Globales::Lang("Rücksicherung von Datenträger", "restore da dischetto")));
    // The check comes before the search for drives, so a user who has to wait for others is not
    // asked for a folder first. offerFolder runs only when fillDrives returns false.
    const ConnectionCheck check = ConnectionCheck::run();
    if (check.othersAtWork) {
        Globales::ShowMessage(check.message(), MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        setUsable(false);
    } else if (!fillDrives(false, false) &&
               !offerFolder(
                   LangText{"Sie haben keine Laufwerke mit entfernbaren Datenträgern.\r\n\r\n"
                            "Möchten Sie eine Sicherung aus einem Ordner zurücklesen?",
                            "Non ci sono unità con supporti rimovibili.\r\n\r\n"
                            "Ripristinare invece un salvataggio da una cartella?"}
                       .text(),
                   LangText{"Ordner der Sicherung wählen", "Scegliere la cartella del salvataggio"}.text())) {
        setUsable(false);
    } else {
        Globales::LocalizeControls(Globales::ControlsOf(this));
    }
    // A reject() inside the constructor would come before the dialog is shown and have no effect
    // on a later exec(). The zero timer delays it until the event loop runs, so an unusable window
    // closes itself right after opening.
    if (!usable())
        QTimer::singleShot(0, this, &QDialog::reject);
}

QString frmLWRueckSicherung::archiveOnDrive() const {
    // The order decides when both archives are present: the one with databases only wins. isFile()
    // passes over a folder of that name, and an empty string tells the caller that neither was
    // found.
    for (const char* name : {"/ruvolmdb.zip", "/ruvolall.zip"}) {
        const QString path = chosenDrive() + QLatin1String(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

ZipArchive::Placer frmLWRueckSicherung::placer() const {
    struct KnownDatabase {
        QString path;
        bool company;
    };
    QHash<QString, KnownDatabase> databases; // by their names in the archive
    // All hundred company numbers are entered without a look at the disk, so the database of a
    // company that is missing at the moment still has a target.
    for (int company = 0; company <= 99; ++company) {
        const QString path = clsDatabase::CompanyDatabasePath(company);
        databases.insert(entryNameOf(path), {path, true});
    }
    for (const QString& path :
         clsOption().GetDatabaseFilenames().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!databases.contains(entryNameOf(path)))
            databases.insert(entryNameOf(path), {path, false});
    const QString program = Globales::AppPath();
    const QString programName = entryNameOf(program);
    // The lambda holds copies of the table and both strings, because it is called after this
    // method has returned and its locals are gone.
    return [databases, program, programName](const QString& name) {
        ZipArchive::Placement placement;
        // The order of the tests matters: a database inside the program folder also matches the
        // last branch and would be placed as a plain file if that came first. A name that matches
        // no branch keeps the placement as constructed.
        if (ZipArchive::isDatabaseJournal(name)) {
            placement.kind = ZipArchive::Placement::Kind::Ignored;
        } else if (const auto known = databases.constFind(name); known != databases.cend()) {
            placement.kind = ZipArchive::Placement::Kind::Database;
            placement.target = known->path;
            placement.companyDatabase = known->company;
        } else if (name.startsWith(programName + QLatin1Char('/')) &&
                   !name.contains(QLatin1String(".users/")) && !OwnTemporaryFiles::isOurs(name)) {
            placement.kind = ZipArchive::Placement::Kind::File;
            // With the program folder /opt/ruvol and programName "ruvol", the entry
            // "ruvol/img/a.png" loses its first 5 characters and becomes /opt/ruvol/img/a.png. The
            // slash required in the test keeps "ruvol2/a.png" out.
            placement.target = program + name.mid(programName.size());
            placement.root = program;
        }
        return placement;
    };
}
