/*
 * Takes measurements over from a measuring device into up to two targets. Starten picks the way by
 * the configured device: for ZIV98 an external program writes a data file that clsZIV then reads,
 * for MRU the link receives and calls back with the records. Both ways meet in importRecords,
 * where the two target check boxes decide what is stored. Closing the window closes the link.
 */
#include "installations/frmMessgeraeteUebernahme.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "installations/DeviceMeasurementImport.h"
#include "installations/DeviceRegisterImport.h"
#include "installations/DeviceSettings.h"
#include "installations/MruLink.h"
#include "installations/clsZIV.h"
#include "installations/clsZIVMessdaten.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

frmMessgeraeteUebernahme::frmMessgeraeteUebernahme(QWidget* parent)
    : QWidget(parent), link_(new MruLink(this)) {
    // The window exists in German only, its messages and their buttons too.
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmMessgeraeteUebernahme"));
    setWindowTitle(QStringLiteral("Datenübernahme von Messgerät"));
    buildControls();
    Globales::SetHelpTopic(this, 263);
    // The status label must exist by now, so buildControls has to run before this connection is
    // made.
    connect(link_, &MruLink::statusChanged, lblStatus, &QLabel::setText);
    // MRU records arrive through this handler after startReceiving, not as a result of Starten.
    // The check boxes are thus read when the records come in, not when Start is pressed.
    link_->setRecordsHandler([this](clsZIVMessdaten& records) { importRecords(records); });
}

frmMessgeraeteUebernahme::~frmMessgeraeteUebernahme() = default;

void frmMessgeraeteUebernahme::buildControls() {
    tbDS = new QToolBar(this);
    tbDS->setObjectName(QStringLiteral("tbDS"));
    QAction* help = tbDS->addAction(QStringLiteral("Hilfe"), [] { Globales::ShowHelp(); });
    help->setObjectName(QStringLiteral("F1"));
    help->setToolTip(QStringLiteral("Hilfe"));
    tbDS->addAction(QStringLiteral("Start"), this, &frmMessgeraeteUebernahme::Starten)
        ->setObjectName(QStringLiteral("ENTER"));
    QAction* cancel = tbDS->addAction(QStringLiteral("Abbrechen"), this, &QWidget::close);
    cancel->setObjectName(QStringLiteral("ESC"));
    cancel->setToolTip(QStringLiteral("Abbrechen"));

    // Created without a parent, as are the other boxes and the status label; the layouts below
    // give them to their group boxes, which then own them.
    chkMess = new QCheckBox(QStringLiteral("Messdaten (Kessel/Messpaket)"));
    chkMess->setObjectName(QStringLiteral("chkMess"));
    chkMess->setChecked(true);
    chkEvidenz = new QCheckBox(QStringLiteral("(Mess-) Evidenz Tirol"));
    chkEvidenz->setObjectName(QStringLiteral("chkEvidenz"));
    chkEvidenz->setChecked(true);
    chkNeuLesen = new QCheckBox(QStringLiteral("&Messdaten vom Messgerät neu einlesen"));
    chkNeuLesen->setObjectName(QStringLiteral("chkNeuLesen"));
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);

    auto* targets = new QGroupBox(QStringLiteral("Ziel für Messdaten"));
    auto* targetLayout = new QVBoxLayout(targets);
    targetLayout->addWidget(chkMess);
    targetLayout->addWidget(chkEvidenz);
    auto* settings = new QGroupBox(QStringLiteral("Einstellungen"));
    (new QVBoxLayout(settings))->addWidget(chkNeuLesen);
    auto* status = new QGroupBox(QStringLiteral("Status"));
    (new QVBoxLayout(status))->addWidget(lblStatus);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbDS);
    layout->addWidget(targets);
    layout->addWidget(settings);
    layout->addWidget(status);
    layout->addStretch();
}

// The device setting is read on each start, so a change takes effect without reopening the window.
// With a device other than these two, nothing happens.
void frmMessgeraeteUebernahme::Starten() {
    const QString device = DeviceSettings::MessGeraet();
    if (device == QStringLiteral("ZIV98"))
        ZIVTransfer();
    else if (device == QStringLiteral("MRU"))
        link_->startReceiving();
}

void frmMessgeraeteUebernahme::startTransferProgram() {
    // The old file goes first, so that a transfer that fails leaves nothing
    // to be taken for new data.
    QFile data(DeviceSettings::dataFile());
    if (data.open(QIODevice::WriteOnly | QIODevice::Truncate))
        data.close();
    // With port digit 1 the second argument reads "/c:1"; the third names the same file that
    // ZIVTransfer reads afterwards.
    const QStringList arguments = {QStringLiteral("-sd"), QStringLiteral("/c:") + DeviceSettings::portDigit(),
                                   QStringLiteral("/d:") + DeviceSettings::dataFile()};
    Interaction::current().startProgram(DeviceSettings::zivProgram(), arguments, false);
}

// Without the tick for reading anew no program is started, and the data file left by an earlier
// transfer is imported. The question is asked in both cases, and anything but Yes ends the
// transfer before the file is read.
void frmMessgeraeteUebernahme::ZIVTransfer() {
    if (chkNeuLesen->isChecked())
        startTransferProgram();
    // The transfer program runs on its own; the user says when it is done.
    if (Globales::AskYesNo(QStringLiteral("Wurden die Messdaten fertig übertragen")) != MsgResult::Yes)
        return;
    clsZIV ziv;
    // Set before reading starts, so that errors reported during it reach the log; the message
    // below names no details.
    ziv.ReadZIVError = [](const QString& error) {
        Globales::WriteLog(QStringLiteral("Messdaten: ") + error, 2);
    };
    if (!ziv.ReadZIVMessdaten(DeviceSettings::dataFile())) {
        Globales::ShowMessage(QStringLiteral("Datenfehler aufgetreten!"), MsgStyle::Information,
                              QStringLiteral("Ruvol 7100"));
        return;
    }
    // ziv stays in scope until the import returns, so its records are used up before it is
    // destroyed.
    importRecords(*ziv.zivMessdaten());
}

// Both imports get the same records object, one after the other. With neither box ticked the data
// is read from the device or file but stored nowhere.
void frmMessgeraeteUebernahme::importRecords(clsZIVMessdaten& records) {
    if (chkMess->isChecked())
        DeviceMeasurementImport().run(records);
    if (chkEvidenz->isChecked())
        DeviceRegisterImport().run(records);
}

// A plain QWidget does not close on Esc as a QDialog does, so the key is handled here, and only
// without modifiers.
void frmMessgeraeteUebernahme::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMessgeraeteUebernahme::closeEvent(QCloseEvent* event) {
    // Closing a widget by default only hides it, and the link, created with the window as parent,
    // would live on; it is therefore closed explicitly.
    link_->close();
    QWidget::closeEvent(event);
}
