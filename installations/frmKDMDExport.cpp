/*
 * Runs one query over a date-time range and writes its rows to an XML file. The constructor
 * presets the range, and Exportieren hands the two pickers to ExportSql, executes the statement,
 * asks for a file name and only then writes. Cancelling, an existing file and an AppError all end
 * in an empty string. A successful export leaves the dialog open, so another range can follow.
 */
#include "installations/frmKDMDExport.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"
#include "customers/CustomerExports.h"

#include <QAction>
#include <QFileInfo>
#include <QFormLayout>
#include <QToolBar>
#include <QVBoxLayout>

frmKDMDExport::frmKDMDExport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKDMDExport"));
    setWindowTitle(QStringLiteral("Messdaten exportieren"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDruck"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addAction(QStringLiteral("Hilfe"), this, [] { Globales::ShowHelp(); })
        ->setObjectName(QStringLiteral("F1"));
    QAction* cancel = toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); });
    cancel->setObjectName(QStringLiteral("ESC"));
    cancel->setShortcut(Qt::Key_Escape);
    QAction* run =
        toolbar->addAction(QStringLiteral("Messdaten exportieren"), this, [this] { Exportieren(); });
    run->setObjectName(QStringLiteral("ENTER"));
    // Qt tells the main Return key from the keypad's Enter, so both must be named.
    run->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
    // the day so far, from midnight to now
    const QDateTime now = Clock::now();
    from_ = new DateInput(this, DateInput::Content::DateAndTime);
    from_->setObjectName(QStringLiteral("DTPicker1"));
    from_->setDateTime(Clock::wallClock(now.date()));
    to_ = new DateInput(this, DateInput::Content::DateAndTime);
    to_->setObjectName(QStringLiteral("DTPicker2"));
    to_->setDateTime(now);
    auto* form = new QFormLayout;
    // ExportSql needs both ends of the range, so neither picker may be emptied.
    for (DateInput* picker : {from_, to_})
        picker->setAllowEmpty(false);
    form->addRow(QStringLiteral("Mess-Datum ab"), from_);
    form->addRow(QStringLiteral("Mess-Datum bis"), to_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    Globales::RestoreWindowPos(this);
}

// Cuts both ends to the full minute before they go into the statement: 08:15:42 becomes 08:15:00,
// so a measurement stored at exactly 08:15 still counts. The inner joins leave out a measurement
// whose instrument, installation or customer has no row.
QString frmKDMDExport::ExportSql(const QDateTime& from, const QDateTime& to) {
    const auto minute = [](const QDateTime& moment) {
        return Clock::wallClock(moment.date(), QTime(moment.time().hour(), moment.time().minute()));
    };
    return QStringLiteral(
               "SELECT DS.*, KDKesseldaten.*, KDMessdaten.*, KDMessgeraete.* "
               "FROM (DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID) INNER JOIN (KDMessdaten "
               "INNER JOIN KDMessgeraete ON KDMessdaten.Gerät = KDMessgeraete.Messgerätenummer) ON "
               "KDKesseldaten.ID = KDMessdaten.KDID "
               "WHERE (((KDMessdaten.MDDat) Between ") +
           Globales::SQLDateTime(minute(from)) + QStringLiteral(" And ") + Globales::SQLDateTime(minute(to)) +
           QStringLiteral(")) ORDER BY KDMessdaten.MDDat;");
}

// The query runs before the file dialog opens, so a database error ends the export before the user
// is asked for a name.
QString frmKDMDExport::Exportieren() {
    try {
        clsDatabase db;
        RecordsetPtr rows = db.GetConnection().Execute(ExportSql(from_->dateTime(), to_->dateTime()));
        // The name carries day and minute: at five past two in the afternoon it ends in
        // "_1405.xml".
        const QString proposal = Globales::AppFile(QStringLiteral("messdaten") +
                                                   Clock::now().toString(QStringLiteral("yyyyMMdd_hhmm")) +
                                                   QStringLiteral(".xml"));
        const QString path = Interaction::current().saveFileName(
            QStringLiteral("Messdaten exportieren"), proposal, QStringLiteral("XML-Dateien (*.xml)"));
        // Must stay ahead of SaveRecordsetXML, as it is what protects an existing file. A second
        // export within the same minute proposes the same name and ends here if that name is kept.
        if (path.isEmpty() || QFileInfo::exists(path))
            return {};
        CustomerExports::SaveRecordsetXML(*rows, path);
        Globales::ShowGermanMessage(QStringLiteral("Die Messdaten wurden unter ") + path +
                                        QStringLiteral(" gespeichert."),
                                    MsgStyle::Information, QString());
        return path;
    } catch (const AppError&) {
        return {}; // the export ends without a file and without a message
    }
}

// Accepting, cancelling and closing a visible dialog all come through here, so the position is
// stored on each of these ways out.
void frmKDMDExport::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
