/*
 * Runs the dialog for the object statistics. Starten refills the customer fields when the box is
 * ticked and then prints the crosstabs one after the other, reporting through showProgress.
 * HilfsmittelAusfuehren works apart from that: it turns the ticked fields into one statement, asks
 * the user with the number of customers concerned and runs it in a transaction. The constructor
 * loads the settings of the controls, and EinstellungenSpeichern writes them back when the user
 * asks for it. The armed state of designer_ goes into each print and is cleared after a complete
 * run.
 */
#include "customers/frmStatistikObjekte.h"

#include "core/binding/ControlBinding.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerListPrints.h"
#include "customers/ObjectStatistics.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

const char* const kObjectStatSection = "Controls\\StatObjekte";

// Joins the parts with semicolons: the key NeuBefuellen with the fallback 1 gives
// RG;Controls\StatObjekte;NeuBefuellen;1. Without a fallback the text ends after the key, with no
// semicolon behind it.
QString objectStatTag(const char* key, const char* fallback = nullptr) {
    return QStringLiteral("RG;%1;%2").arg(QLatin1String(kObjectStatSection), QLatin1String(key)) +
           (fallback ? QLatin1Char(';') + QString::fromUtf8(fallback) : QString());
}

// Gives a number only for whole values from 0 to 9999. Text that ReadNumberText cannot read yields
// nullopt, and so do values such as 12.5, -1 or 10000. Starten relies on this to refuse the input
// before any customer is touched.
std::optional<int> objectStatServiceNumber(const QLineEdit* box) {
    const auto value = Globales::ReadNumberText(box->text().trimmed());
    if (!value || std::floor(*value) != *value || *value < 0 || *value > 9999)
        return std::nullopt;
    // The range check above must come first: casting a double that does not fit into an int is
    // undefined.
    return int(*value);
}

} // namespace

// Builds the controls, connects them and then loads the stored settings. This order matters,
// because loading works on the controls found in the window and may change the state that
// applyRefillState reads.
frmStatistikObjekte::frmStatistikObjekte(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStatistikObjekte"));
    setWindowTitle(QStringLiteral("Statistik Objekte und Leistungen"));
    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("Objekt-Statistik starten"), this, [this] { Starten(); })
        ->setObjectName("ENTER");
    // reject() ends in done(), so leaving this way stores the window position too.
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    toolbar->addAction(QStringLiteral("Einstellungen speichern"), this, [this] { EinstellungenSpeichern(); })
        ->setObjectName("F11");

    chkNeuBefuellen = new QCheckBox(QString::fromUtf8("Neu befüllen?"), this);
    chkNeuBefuellen->setProperty("tag", objectStatTag("NeuBefuellen", "1"));
    txtRauchfangVon = new QLineEdit(QStringLiteral("1000"), this);
    txtRauchfangVon->setProperty("tag", objectStatTag("LeistNRRauchfangVon", "1000"));
    txtRauchfangBis = new QLineEdit(QStringLiteral("4999"), this);
    txtRauchfangBis->setProperty("tag", objectStatTag("LeistNRRauchfangBis", "4999"));
    optLeistungenIst =
        new QRadioButton(QStringLiteral("IST-Leistungen Vorjahr (NUR Detailabrechner!)"), this);
    optLeistungenIst->setProperty("tag", objectStatTag("LeistungenIST", "-1"));
    optLeistungenSoll =
        new QRadioButton(QStringLiteral("SOLL-Leistungen (wenn pauschalierte Kunden vorhanden sind!)"), this);
    optLeistungenSoll->setProperty("tag", objectStatTag("LeistungenSOLL"));
    optAnlagendatenKunde = new QRadioButton(QStringLiteral("Von Kundendaten holen"), this);
    optAnlagendatenKunde->setProperty("tag", objectStatTag("AnlagedatenKunde", "-1"));
    optAnlagendatenKessel =
        new QRadioButton(QStringLiteral("Aus Kessel-/Messdaten erheben und beim Kunden aktualisieren"), this);
    optAnlagendatenKessel->setProperty("tag", objectStatTag("AnlagedatenKesselMessdaten"));
    chkNeuBefuellen->setChecked(true);
    optLeistungenIst->setChecked(true);
    optAnlagendatenKunde->setChecked(true);
    // Radio buttons exclude each other among the children of one parent. Adding them to the layout
    // of a group box makes that box their parent, so the choice of services and the choice of
    // installation data are independent of each other.
    auto* services = new QGroupBox(QStringLiteral("Leistungen"), this);
    (new QVBoxLayout(services))->addWidget(optLeistungenIst);
    services->layout()->addWidget(optLeistungenSoll);
    auto* installations = new QGroupBox(QStringLiteral("Anlagendaten"), this);
    (new QVBoxLayout(installations))->addWidget(optAnlagendatenKessel);
    installations->layout()->addWidget(optAnlagendatenKunde);

    auto* tool = new QGroupBox(QStringLiteral("Hilfsmittel zum Setzen der Kundenklassifizierung"), this);
    auto* toolForm = new QFormLayout(tool);
    const char* targets[] = {"Alle Kunden (!!!)", "Alle Kunden mit Leistungsnummer",
                             "Alle Kunden mit Bauart"};
    // The three options have tool as their common parent and so exclude each other without a
    // button group.
    for (int i = 0; i < 3; ++i)
        optSelektion[i] = new QRadioButton(QString::fromUtf8(targets[i]), tool);
    optSelektion[0]->setChecked(true);
    txtLeistungsnummer = new QLineEdit(QStringLiteral("0000"), tool);
    txtBauart = new QLineEdit(QStringLiteral("000"), tool);
    toolForm->addRow(optSelektion[0]);
    toolForm->addRow(optSelektion[1], txtLeistungsnummer);
    toolForm->addRow(optSelektion[2], txtBauart);
    // Keeps each text box usable only while its own option is chosen. A change of option fires
    // toggled twice, once for the button going off and once for the one going on; running this
    // twice does no harm, since it just reads the current state.
    const auto enableTargets = [this] {
        txtLeistungsnummer->setEnabled(optSelektion[1]->isChecked());
        txtBauart->setEnabled(optSelektion[2]->isChecked());
    };
    for (QRadioButton* option : optSelektion)
        connect(option, &QRadioButton::toggled, this, enableTargets);
    // The first option was checked before the connections existed, so the boxes need this first
    // call to be greyed out.
    enableTargets();
    // The position in the list is the number handed to the classification: "Bauernhaus" is 3,
    // "Sonstiges" is 6. A new entry in the middle would shift the numbers of those behind it.
    const QStringList objectTypes{"[Keine Angabe]", "Kleinwohnhaus",  "Mehrfamilienwohnhaus",
                                  "Bauernhaus",     "Gewerbebetrieb", "Wohnhaus und Gewebe",
                                  "Sonstiges"};
    // Serves both the central heating and the single stove box, with the position as the number
    // again: "Sonstige" is 0, "Gas" is 3.
    const QStringList fuels{"Sonstige", QString::fromUtf8("Öl"),        "Fest",
                            "Gas",      QString::fromUtf8("Fernwärme"), "Elektro"};
    // Stores the index as item data, which HilfsmittelAusfuehren reads back through currentData().
    const auto combo = [tool](const QStringList& items) {
        auto* box = new QComboBox(tool);
        for (int i = 0; i < items.size(); ++i)
            box->addItem(items[i], i);
        return box;
    };
    chkObjekttyp = new QCheckBox(QStringLiteral("&Objekttyp"), tool);
    cmbObjekttyp = combo(objectTypes);
    chkBrennstoffZentral = new QCheckBox(QStringLiteral("&Zentralheizung"), tool);
    cmbBrennstoffZentral = combo(fuels);
    chkBrennstoffEinzel = new QCheckBox(QStringLiteral("&Einzelofen"), tool);
    cmbBrennstoffEinzel = combo(fuels);
    chkBaujahr = new QCheckBox(QStringLiteral("Bau&jahr:"), tool);
    txtBaujahr = new QLineEdit(tool);
    toolForm->addRow(chkObjekttyp, cmbObjekttyp);
    toolForm->addRow(chkBrennstoffZentral, cmbBrennstoffZentral);
    toolForm->addRow(chkBrennstoffEinzel, cmbBrennstoffEinzel);
    toolForm->addRow(chkBaujahr, txtBaujahr);
    auto* run = new QPushButton(QString::fromUtf8("Hilfsmittel ausführen"), tool);
    connect(run, &QPushButton::clicked, this, [this] { HilfsmittelAusfuehren(); });
    toolForm->addRow(run);

    lblFortschritt = new QLabel(this);
    pbFortschritt = new QProgressBar(this);
    // Matches the percent values that showProgress passes on.
    pbFortschritt->setRange(0, 100);

    auto* form = new QFormLayout;
    form->addRow(chkNeuBefuellen);
    auto* range = new QHBoxLayout;
    range->addWidget(txtRauchfangVon);
    range->addWidget(txtRauchfangBis);
    form->addRow(QString::fromUtf8("Leistungsnummern Rauchfänge:"), range);
    form->addRow(services);
    form->addRow(installations);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    layout->addWidget(tool);
    layout->addWidget(lblFortschritt);
    layout->addWidget(pbFortschritt);
    connect(chkNeuBefuellen, &QCheckBox::toggled, this, [this] { applyRefillState(); });

    Globales::RestoreWindowPos(this);
    // Stands after the last control is built, since ControlsOf gathers them from this window.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    lblFortschritt->setText(QStringLiteral("Warten auf Auswahl..."));
    pbFortschritt->setEnabled(false);
    // Needed besides the connection above: toggled fires only when the tick changes, so loading a
    // value equal to the current one would leave the controls as they were.
    applyRefillState();
    // Starten and DesignerMode use designer_ without a null check, so it must be set before the
    // constructor ends.
    designer_ = new DesignerChord(*this);
}

// The chimney range and the two choices matter only for a refill. Without the tick they are greyed
// out but keep their values.
void frmStatistikObjekte::applyRefillState() {
    const bool on = chkNeuBefuellen->isChecked();
    for (QWidget* control : QList<QWidget*>{txtRauchfangVon, txtRauchfangBis, optLeistungenIst,
                                            optLeistungenSoll, optAnlagendatenKunde, optAnlagendatenKessel})
        control->setEnabled(on);
}

// Starten runs in the user interface thread, so without processEvents the label and the bar would
// not be redrawn until it ends. User input is held back here, so a click on the start action
// during this call cannot enter Starten a second time.
void frmStatistikObjekte::showProgress(const QString& text, int percent) {
    lblFortschritt->setText(text);
    pbFortschritt->setValue(percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Works in two stages, the refill and then the printing, and stops at the first AppError. Lists
// printed before the error stay printed. False is also the result when the service numbers are
// refused.
bool frmStatistikObjekte::Starten() {
    pbFortschritt->setEnabled(true);
    try {
        if (chkNeuBefuellen->isChecked()) {
            const auto from = objectStatServiceNumber(txtRauchfangVon),
                       to = objectStatServiceNumber(txtRauchfangBis);
            if (!from || !to) {
                Globales::ShowMessage(
                    QString::fromUtf8("Bitte geben Sie gültige Leistungsnummern (0000 bis 9999) ein!"),
                    MsgStyle::Exclamation, QString());
                return false;
            }
            ObjectStatistics::RefillOptions options;
            options.chimneyFrom = *from;
            options.chimneyTo = *to;
            // Of each pair one button is read, and the other choice is the false case: with
            // optLeistungenSoll chosen, performedServices is false.
            options.performedServices = optLeistungenIst->isChecked();
            options.fromInstallations = optAnlagendatenKessel->isChecked();
            // Counted from the day of the run: a run in March 2026 gives 2025.
            options.previousYear = QDate::currentDate().year() - 1;
            Globales::MouseBusy();
            // Lives in this block only, so it is gone before the first list is printed.
            clsDatabase db;
            ObjectStatistics::Refill(
                db, options, [this](const QString& text, int percent) { showProgress(text, percent); });
            Globales::MouseNormal();
        }
        // The first list is printed with optionsDialog set, the following ones without it, so the
        // request for options is made once per run.
        bool first = true;
        for (const ObjectStatistics::Crosstab& list : ObjectStatistics::Crosstabs()) {
            showProgress(QStringLiteral("Druck Liste '") + list.title + QStringLiteral("'..."), 0);
            using ReportEngine::ValueType::Text;
            clsLLVariablen variables;
            variables.Add(QStringLiteral("Titel"), list.title, Text, QStringLiteral("Titel"), true, true,
                          QStringLiteral("Titel"));
            variables.Add(QStringLiteral("Kategorie"), list.kategorie, Text, QStringLiteral("Kategorie"),
                          true, true, QStringLiteral("Kategorie"));
            CustomerListPrints::FormPrint print;
            print.formKey = list.formKey;
            print.sql = list.sql;
            print.dataset = QStringLiteral("ObjStat");
            // Only the address is passed on, so variables must live until PrintForm returns. Both
            // are created anew for each list, which keeps the title and category of one list out
            // of the next.
            print.variables = &variables;
            print.designer = designer_->Armed();
            print.optionsDialog = first;
            print.missingMessage = QStringLiteral("Für das Formular '") + list.formKey +
                                   QStringLiteral("' wurde noch keine Druckvorlage hinterlegt!");
            CustomerListPrints::PrintForm(print);
            first = false;
        }
    } catch (const AppError& error) {
        // Needed when Refill throws, because the call after it is then skipped. An error while
        // printing arrives here with the pointer already reset.
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return false;
    }
    // Reached only when every list went through. After refused input or an error the chord stays
    // armed, so the next attempt still opens in designer mode.
    designer_->Disarm();
    return true;
}

// Collects the choice first, then counts, asks and changes. Every check that can fail on the input
// stands before the database is opened.
bool frmStatistikObjekte::HilfsmittelAusfuehren() {
    // With no field ticked there would be nothing to set.
    if (!chkObjekttyp->isChecked() && !chkBrennstoffZentral->isChecked() &&
        !chkBrennstoffEinzel->isChecked() && !chkBaujahr->isChecked()) {
        Globales::ShowMessage(
            QStringLiteral("Markieren Sie zuerst die Felder, die Sie mit neuen Werten belegen wollen!"),
            MsgStyle::Information, QString());
        return false;
    }
    ObjectStatistics::Classification choice;
    // The first option is the remaining case: if neither the second nor the third is checked, all
    // customers are meant.
    choice.target = optSelektion[1]->isChecked()   ? ObjectStatistics::Target::WithServiceNumber
                    : optSelektion[2]->isChecked() ? ObjectStatistics::Target::WithConstructionType
                                                   : ObjectStatistics::Target::AllCustomers;
    // With the first option this still takes the text of txtBauart, so target alone tells which
    // customers are meant.
    choice.pattern = optSelektion[1]->isChecked() ? txtLeistungsnummer->text() : txtBauart->text();
    if (chkBaujahr->isChecked()) {
        choice.year = ObjectStatistics::ReadYear(txtBaujahr->text());
        // An unreadable year ends the whole action, even if other fields are ticked; a partial
        // change would be hard for the user to notice.
        if (!choice.year) {
            Globales::ShowMessage(QStringLiteral("Bitte geben Sie ein gültiges Baujahr (1900 bis 9999) ein!"),
                                  MsgStyle::Exclamation, QString());
            return false;
        }
    }
    // Only ticked fields are assigned. Without these checks the entry that happens to be shown in
    // an unticked box would be written as well. Example: "Einzelofen" ticked with "Gas" sets
    // singleFuel to 3 and leaves the other fields unset.
    if (chkBrennstoffEinzel->isChecked())
        choice.singleFuel = cmbBrennstoffEinzel->currentData().toInt();
    if (chkBrennstoffZentral->isChecked())
        choice.centralFuel = cmbBrennstoffZentral->currentData().toInt();
    if (chkObjekttyp->isChecked())
        choice.objectType = cmbObjekttyp->currentData().toInt();
    // Built once: the text shown in the question is the same one that Execute runs after the
    // answer.
    const QString statement = ObjectStatistics::ClassificationStatement(choice);
    try {
        clsDatabase db;
        // Counted first, changed only after the user agreed: no transaction
        // stays open while the question waits.
        RecordsetPtr count =
            db.GetConnection().OpenRecordset(QStringLiteral("SELECT Count(*) AS Anzahl FROM DS ") +
                                             ObjectStatistics::ClassificationCondition(choice));
        // A count without grouping returns exactly one row, so the value is read without asking
        // for Eof.
        const long rows = long(count->Value(0).toLongLong());
        if (Globales::AskYesNo(QStringLiteral("Mit der Abfrage \r\n\r\n") + statement +
                               QStringLiteral("\r\n\r\nwerden ") + QString::number(rows) +
                               QString::fromUtf8(" Kunden geändert. Wollen Sie die Abfrage ausführen?")) !=
            MsgResult::Yes)
            return false;
        // commit() is reached only when Execute returns without throwing; an AppError leaves this
        // scope before it and is reported below.
        TransactionScope transaction(db.GetConnection());
        db.GetConnection().Execute(statement);
        transaction.commit();
        // rows comes from the count before the question. If it is 0 and the user agrees, the
        // statement still runs but the result is false.
        return rows > 0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Uses the same ControlsOf(this) as the loading in the constructor, so both work on the same set
// of controls.
void frmStatistikObjekte::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

bool frmStatistikObjekte::DesignerMode() const {
    return designer_->Armed();
}

// Takes F11 only without modifiers. Every other key, Escape and Return among them, goes on to
// QDialog with its usual meaning.
void frmStatistikObjekte::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F11) {
        EinstellungenSpeichern();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmStatistikObjekte::done(int result) {
    // Saved first, while the window is still shown: QDialog::done hides it.
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
