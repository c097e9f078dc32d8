/*
 * Puts a quick backup back in place of the current company's database. fillFolders lists the
 * backup folders, itemChanged keeps at most one of them ticked, and clickOK turns the ticked entry
 * into a file, with a second round of choice if the folder holds several. restoreFrom then closes
 * the windows on the database, reserves it through a RestoreSession, copies in the background and
 * ends the dialog with accept or reject. The list thus holds folders at first and may later hold
 * files, and clickOK serves both.
 */
#include "core/tools/frmSchnellRuecksichern.h"

#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseRelease.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/tools/RestoreSession.h"
#include "core/ui/BackgroundWork.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsLogging.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kRestoreTitle = QStringLiteral("Ruvol 7100");

} // namespace

frmSchnellRuecksichern::frmSchnellRuecksichern(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSchnellRücksichern"));
    setWindowTitle(QStringLiteral("Schnellsicherung zurücklesen"));
    Globales::SetHelpTopic(this, 134);
    auto* frame = new QGroupBox(QStringLiteral("Verfügbare Schnell-Sicherungen"), this);
    list_ = new QListWidget(frame);
    list_->setObjectName(QStringLiteral("List1"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(list_);
    auto* label = new QLabel(
        QStringLiteral(
            "Wählen Sie aus der obenstehenden Liste bitte die Sicherung aus, die Sie zurücklesen wollen. "
            "Die Zahl nach dem Wort \"Sicherung\" setzt sich aus Jahr, Monat und Tag der Sicherung "
            "zusammen. Die aktuellste Sicherung befindet sich immer am Ende der Liste."),
        this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(label);
    layout->addLayout(buttons);

    // The slot is connected before the list is filled, which is why the methods that fill it block
    // its signals.
    connect(list_, &QListWidget::itemChanged, this, &frmSchnellRuecksichern::itemChanged);
    connect(cmdOK_, &QPushButton::clicked, this, &frmSchnellRuecksichern::clickOK);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    Globales::CenterOnScreen(this);
    fillFolders();
    Globales::LocalizeControls(Globales::ControlsOf(this));
}

void frmSchnellRuecksichern::fillFolders() {
    // Exactly this company's folders: company 1 must not list those of 10 to 19.
    const QRegularExpression pattern(QStringLiteral("^Sicherung .*\\(Firma ") +
                                     QString::number(Globales::AktuelleFirmennummer) +
                                     QStringLiteral("\\)$"));
    // Sorting by name puts the folders in order of time, because the date in the name runs from
    // year to day. The label's promise that the newest is at the end depends on it.
    const QStringList folders =
        QDir(Globales::AppPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Setting flags and check states emits itemChanged; the blocker keeps the slot from running
    // while the list is being built.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const QString& folder : folders) {
        if (!pattern.match(folder).hasMatch())
            continue;
        auto* item = new QListWidgetItem(folder, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Makes the check boxes behave like radio buttons. Unticking an item returns at once, so it is
// possible to have none selected, and clickOK has to deal with that.
void frmSchnellRuecksichern::itemChanged(QListWidgetItem* changed) {
    if (changed->checkState() != Qt::Checked)
        return;
    // Clearing the other items would otherwise call this slot again for each one that was ticked.
    const QSignalBlocker blocker(list_);
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row) != changed)
            list_->item(row)->setCheckState(Qt::Unchecked);
}

// May take two rounds. A ticked folder with one file is restored at once; with two or more, the
// list is refilled with the files and the dialog stays open, and the next OK finds a file instead
// of a folder. An empty folder ends the dialog with a message.
void frmSchnellRuecksichern::clickOK() {
    QString entry;
    // itemChanged allows one tick at most, so the loop finds that one. The text is copied, so it
    // stays valid when the list is cleared below.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->checkState() == Qt::Checked)
            entry = list_->item(row)->text();
    if (entry.isEmpty()) {
        Globales::ShowGermanMessage(
            QStringLiteral(
                "Sie haben keine Sicherung ausgewählt. Bitte wählen Sie zuerst eine Sicherung aus!"),
            MsgStyle::Information, kRestoreTitle);
        return;
    }
    // The check of the other users runs when a file is to be restored: it
    // holds the database closed to newcomers until the file is in place.
    const QString path = Globales::AppFile(entry);
    if (QFileInfo(path).isFile()) {
        restoreFrom(path);
        return;
    }
    const QStringList files = QDir(path).entryList(QDir::Files, QDir::Name);
    if (files.size() >= 2) {
        const QSignalBlocker blocker(list_);
        list_->clear();
        for (const QString& file : files) {
            // The entry keeps its folder in front, as in "folder/file", so that AppFile leads
            // straight to the file on the next OK.
            auto* item = new QListWidgetItem(entry + QLatin1Char('/') + file, list_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        return;
    }
    if (files.size() == 1) {
        restoreFrom(path + QLatin1Char('/') + files.first());
        return;
    }
    Globales::ShowMessage(
        QString::fromUtf8(Globales::Lang("Es wurde KEINE Sicherung zurückgelesen!", "NON cé stato restore!")),
        MsgStyle::Information, kRestoreTitle);
    reject();
}

// The order is binding: windows closed, session begun, file replaced, session ended, panes
// reopened. The guard is declared before the session and so runs after the session is destroyed,
// on each return.
void frmSchnellRuecksichern::restoreFrom(const QString& backupFile) {
    const QString database = clsDatabase::CurrentCompanyDatabasePath();
    DatabaseRelease::closeWindows();
    const auto reopen = qScopeGuard([] { DatabaseRelease::reopenPanes(); });
    RestoreSession session({database});
    // If the session cannot begin, the database is left untouched and the dialog stays open, so
    // the user can try again or cancel.
    if (!session.begin(QStringLiteral("Achtung! Es wurde KEINE Sicherung zurückgelesen!")))
        return;
    QString kept;
    QString error;
    const bool restored = BackgroundWork::run(
        QStringLiteral("Schnellsicherung zurücklesen"),
        QString::fromUtf8(Globales::Lang("Die Sicherung wird zurückgelesen...", "Ripristino in corso...")),
        [&](BackgroundWork::Control& control) {
            return DatabaseSnapshot::restore(backupFile, database, &kept, &error, {},
                                             DatabaseSnapshot::reportingTo(control));
        });
    // The session ends after success and failure alike, and before any message is shown. Otherwise
    // other users would be kept out of the database for as long as the message waits for an
    // answer.
    session.end();
    if (!restored) {
        clsErrHandler::Report(AppError(75, error, QStringLiteral("Schnellsicherung zurücklesen")));
        reject();
        return;
    }
    Globales::ShowMessage(QString::fromUtf8(Globales::Lang("Das Rücklesen war erfolgreich.", "restore ok!")),
                          MsgStyle::Information, kRestoreTitle);
    clsLogging().LogEvent(QStringLiteral("Datenrücksicherung von ") + QDir::toNativeSeparators(backupFile) +
                              QStringLiteral(" auf ") + QDir::toNativeSeparators(database) +
                              QStringLiteral("!"),
                          4);
    accept();
}
