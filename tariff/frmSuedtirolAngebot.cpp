/*
 * Collects a bank and payment terms and prints the offer form for one customer with them.
 * Customer, months and year come in as Qt properties, of which only the months have a usable
 * default, 1 to 12. Keyboard and toolbar both end in press(), which starts DruckeAngebot, and that
 * method passes the report variables and a query for the customer row to ServicePrint. The
 * designer chord decides whether the same call opens the form for design instead of printing it.
 */
#include "tariff/frmSuedtirolAngebot.h"

#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/ServicePrint.h"
#include "tariff/BankAndTermsBoxes.h"
#include "tariff/FlatRateContractPrint.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Shared by the tags of both boxes, so that their settings stay under one key.
const QString kOfferSettings = QStringLiteral("Controls\\SuedtirolAngebot");
}

frmSuedtirolAngebot::frmSuedtirolAngebot(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSuedtirolAngebot"));
    setWindowTitle(LangText{"Angebot Südtirol", "offerto (alto adige)"}.text());
    Globales::SetHelpTopic(this, 253);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    buttons_ = Globales::AddKeyButtons(toolbar, this,
                                       {{"F1", "Hilfe"}, {"ENTER", "Drucken"}, {"ESC", "Abbrechen"},
                                        {"F11", "Einstellungen speichern"}},
                                       [this](const QString& key) { press(key); });
    cmbBanken = new QComboBox(this);
    cmbBanken->setObjectName(QStringLiteral("cmbBanken"));
    // The tag becomes RG;Controls\SuedtirolAngebot;Bank; and the terms box differs only in its
    // name part, ZB. Both are set before the settings are loaded at the end of the constructor.
    cmbBanken->setProperty("tag", QStringLiteral("RG;%1;Bank;").arg(kOfferSettings));
    cmbZB = new QComboBox(this);
    cmbZB->setObjectName(QStringLiteral("cmbZB"));
    cmbZB->setProperty("tag", QStringLiteral("RG;%1;ZB;").arg(kOfferSettings));
    auto* form = new QFormLayout;
    form->addRow(LangText{"&Bank", "&banca"}.text(), cmbBanken);
    form->addRow(LangText{"&Zahlungsbedingung", "&condizione di pagamento"}.text(), cmbZB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    designer_ = new DesignerChord(*this);

    // Filling comes first, so that the stored bank and terms can be found among the entries when
    // the settings are loaded.
    BankAndTermsBoxes::Fill(cmbBanken, cmbZB);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    Globales::RestoreWindowPos(this);
}

frmSuedtirolAngebot::~frmSuedtirolAngebot() = default;

void frmSuedtirolAngebot::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later show events, such as the one after minimising, must not repeat the test for empty
    // boxes.
    if (checked_)
        return;
    checked_ = true;
    BankAndTermsBoxes::CloseWhenEmpty(this, cmbBanken, cmbZB,
                                      LangText{"Sie haben noch keine Banken angelegt! Legen Sie zuerst eine Bank (unter "
                           "Extras-Stammdaten-Banken) an!",
                           "Nessuna banca é stata ancora inserita! Inserire prima una banca (in Extra- dati "
                           "principali-banche)!"},
                                      LangText{"Sie haben keine Zahlungsbedingung angelegt. Legen Sie bitte unter "
                           "Extras-Stammdaten-Zahlungsbedingungen eine Zahlungsbedingung an!",
                           "Nessuna condiziona di pagamenta é stata ancora inserita! Inserire prima una "
                           "condiziona (in extra - dati principali - condizioni di pagamento)!"});
}

void frmSuedtirolAngebot::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QDialog::closeEvent(event);
}

// Only keys that the chord helper classes as plain are taken here. Escape is routed to press() and
// so to close(), which stores the window position in closeEvent. Everything else, F1 included,
// goes on to QDialog.
void frmSuedtirolAngebot::keyPressEvent(QKeyEvent* event) {
    if (DesignerChord::KeysOf(*event) == DesignerChord::Keys::Plain) {
        if (event->key() == Qt::Key_Escape)
            return press(QStringLiteral("ESC"));
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return press(QStringLiteral("ENTER"));
        if (event->key() == Qt::Key_F11)
            return press(QStringLiteral("F11"));
    }
    QDialog::keyPressEvent(event);
}

void frmSuedtirolAngebot::press(const QString& key) {
    const QString upper = key.toUpper();
    if (upper == QLatin1String("F1"))
        Globales::ShowHelp();
    else if (upper == QLatin1String("ENTER"))
        DruckeAngebot();
    else if (upper == QLatin1String("ESC"))
        close();
    else if (upper == QLatin1String("F11"))
        Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

bool frmSuedtirolAngebot::DruckeAngebot() {
    const QString key = QStringLiteral("Angebot SOLL");
    clsLLVariablen variables;
    // With the default months the offer covers the whole year. The year has no such default: left
    // unset, it would reach the form as the text 0.
    FlatRateContractPrint::AddVariables(
        variables, {.Preislistentext = true, .MonatVon = monatVon_, .MonatBis = monatBis_, .Jahr = QString::number(jahr_)});
    namespace Type = ReportEngine::ValueType;
    // The data behind the selected entry is passed, not its visible text. With an empty box it
    // would be an invalid QVariant, which is why the first show closes the window when there is
    // nothing to choose.
    variables.Add(QStringLiteral("BankID"), cmbBanken->currentData(), Type::Number, QStringLiteral("BankID"), false,
                  false, QStringLiteral("BankID"));
    variables.Add(QStringLiteral("ZBID"), cmbZB->currentData(), Type::Number, QStringLiteral("ZBID"), false, false,
                  QStringLiteral("ZBID"));
    // Read once before printing, so that the print call and the disarming below act on the same
    // answer.
    const bool design = designer_->Armed();
    // The form key also appears in the message for a missing form. For customer 17 the query reads
    // Select * From DS Where DS.ID=17. The variables are passed by address and therefore have to
    // live until the call returns.
    const bool done = ServicePrint::Print(
        {.formKey = key,
         .sql = QStringLiteral("Select * From DS Where DS.ID=") + QString::number(kundenId_),
         .dataset = QStringLiteral("AngebotSoll"),
         .variables = &variables,
         .design = design,
         .missingMessage = QStringLiteral("Für den Ausdruck '") + key +
                           QStringLiteral("' ist noch kein Formular hinterlegt worden!"),
         .missingLanguage = Globales::German});
    // Design mode holds for one run. It is dropped whether or not the call succeeded, so the next
    // ENTER prints normally.
    if (design)
        designer_->Disarm();
    return done;
}
