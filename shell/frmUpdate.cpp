/*
 * Adapts the general restore window to program updates. The constructor hands the texts to the
 * base class and decides whether the window can be used at all; the overrides then name the
 * archive, choose where its entries go and set the closing display. An unusable window is still
 * fully constructed and rejects itself once the event loop runs.
 */
#include "shell/frmUpdate.h"

#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/tools/ConnectionCheck.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

frmUpdate::frmUpdate(QWidget* parent)
    : DriveRestoreWindow(
          QStringLiteral("Update von &Laufwerk  einlesen"),
          {QStringLiteral("Folgende Dateien wurden nicht upgedatet:"), QStringLiteral("wird upgedatet!"),
           QStringLiteral(" Bei einem Update wird empfohlen, dass Sie diese Frage mit 'Ja' beantworten!"),
           QStringLiteral("Update einlesen"), QString(), false},
          parent) {
    setObjectName(QStringLiteral("frmUpdate"));
    frmStatus()->setTitle(QStringLiteral("Update läuft..."));
    cmdOK()->setText(QStringLiteral("&Update!"));
    Globales::CenterOnScreen(this);
    Globales::LocalizeControls(Globales::ControlsOf(this));
    setWindowTitle(QString::fromUtf8(Globales::Lang("Update einlesen", "update")));
    Globales::SetHelpTopic(this, 249);
    // The check comes before the drives are read, so with others at work the user sees just this
    // one message and no complaint about drives.
    const ConnectionCheck check = ConnectionCheck::run();
    if (check.othersAtWork) {
        Globales::ShowMessage(check.message(), MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        setUsable(false);
    } else if (!fillDrives(true, true)) {
        Globales::ShowMessage(
            QString::fromUtf8(Globales::Lang("Sie haben keine Laufwerke mit entfernbaren Datenträgern "
                                             "(?\?\?) oder CD-Laufwerk. Irgendwie also "
                                             "nicht einmal ein Diskettenlaufwerk - haben Sie einen "
                                             "i-Mac?\?\?. Na, auf jeden Fall können Sie mit "
                                             "dieser Rücksicherungsmethode nicht rücksichern...",
                                             "Non possiede alcun dispositivo di trascinamento con supporto "
                                             "dati esterno o Cd-drive.Non possiede "
                                             "allora neppure un disk drive - possiede un i-Mac?\?\?.I "
                                             "seguenti file non sono stati riassicurati...")),
            MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        setUsable(false);
    }
    // Rejecting inside the constructor would be lost, because a later exec() would still open the
    // dialog. The zero timer fires once that event loop is running.
    if (!usable())
        QTimer::singleShot(0, this, &QDialog::reject);
}

QString frmUpdate::archiveOnDrive() const {
    // A missing archive is reported by the extraction itself.
    return chosenDrive() + QStringLiteral("/update.zip");
}

ZipArchive::Placer frmUpdate::placer() const {
    // A company database in an update is restored as a database, never
    // written over a file in use.
    QStringList databases;
    // Lists the paths of companies 0 to 99, a hundred in all, without asking whether the files
    // exist. A database the archive brings for a company not yet present is thus covered too.
    for (int company = 0; company <= 99; ++company)
        databases.append(clsDatabase::CompanyDatabasePath(company));
    return ZipArchive::placeBelow(Globales::AppPath(), databases);
}

// Clears the file name so that the last extracted file does not look as if it were still in
// progress.
void frmUpdate::finished() {
    lblDateifortschritt()->setText(QStringLiteral("Fertig!"));
    lblDateiName()->clear();
}
