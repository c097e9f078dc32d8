#include "core/tools/frmLWRueckSicherung.h"

#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/tools/ConnectionCheck.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QStorageInfo>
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
    // The files go back below the root of the file system that holds the
    // program folder, where the backup took their paths from.
    setTargetFolder(QStorageInfo(Globales::AppPath()).rootPath());
    Globales::CenterOnScreen(this);
    setWindowTitle(
        QString::fromUtf8(Globales::Lang("Rücksicherung von Datenträger", "restore da dischetto")));
    const ConnectionCheck check = ConnectionCheck::run();
    if (check.othersAtWork) {
        Globales::ShowMessage(check.message(), MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        setUsable(false);
    } else if (!fillDrives(false, false)) {
        Globales::ShowMessage(
            QStringLiteral(
                "Sie haben keine Laufwerke mit entfernbaren Datenträgern (?\?\?). Irgendwie also nicht "
                "einmal ein Diskettenlaufwerk - haben Sie einen i-Mac?\?\?. Na, auf jeden Fall können Sie "
                "mit dieser Rücksicherungsmethode nicht rücksichern."),
            MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        setUsable(false);
    } else {
        Globales::LocalizeControls(Globales::ControlsOf(this));
    }
    if (!usable())
        QTimer::singleShot(0, this, &QDialog::reject);
}

QString frmLWRueckSicherung::archiveOnDrive() const {
    for (const char* name : {"/ruvolmdb.zip", "/ruvolall.zip"}) {
        const QString path = chosenDrive() + QLatin1String(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}
