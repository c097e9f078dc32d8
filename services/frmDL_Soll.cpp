/*
 * Shows the planned services of one customer in a table and lets the user add, change and delete
 * them. customers_ is the customer being paged through and plan_ holds the services;
 * showCustomer() brings plan_ into line with customers_ and refills the table, and choosing a row
 * copies its values into the fields. Saved changes are collected in changed_ and changedNumbers_.
 * Before the customer changes or the window closes, mayLeave() asks about unsaved fields, and
 * IstLeistungenAnpassen() offers to update the performed services while plan_ still stands on the
 * old customer.
 */
#include "services/frmDL_Soll.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/db/Recordset.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/settings/InformationOnce.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerDetailActions.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"
#include "pricelist/clsPL.h"
#include "reference/clsBA.h"
#include "reference/clsDLM.h"
#include "services/ServiceEditorFields.h"
#include "services/clsDL_Soll.h"
#include "services/frmDL_Ist.h"
#include "services/frmMonatVerschieben.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPlanHelpTopic = 87;
const QString kPlanTitle = QStringLiteral("Ruvol 7100");
// Shown when a new service would take a number already in use. SollLeistungSpeichern() then puts
// another number into the box and stores nothing, so the user has to save once more.
const LangText kAlreadyThere{
    "Es gibt bereits eine Leistung mit dieser Leistungsnummer für diesen Kunden. Die laufende Nummer dieser "
    "Leistung wird deshalb erhöht. Um die Leistung abzuspeichern klicken Sie bitte erneut auf Speichern(F11) "
    "oder Sie ändern die Leistungnummer/laufende Nummer.",
    "Per questo cliente esiste giá una prestazione con tale numero. Il numero corrente  deve essere quindi "
    "innalzato. Per salvare la prestazione cliccare di nuovo per favore su SALVA(F11) oppure cambiare il "
    "numero di prestazione/numero corrente"};
const LangText kRegenerate{
    "Die Soll-Leistungen dieses Kunden wurden verändert. Sollen die Ist-Leistungen erzeugt/geändert werden? "
    "Es werden nur Leistungen geändert, die noch nicht tarifberechnet wurden!\r\nACHTUNG! Bereits von Ihnen "
    "vorgenommene Änderungen an den IST-Leistungen werden im nicht tarifberechneten Bereich ebenfalls "
    "geändert!",
    "Le prestazioni-dovute per questo cliente sono state combiate. Vuole che vengano create/combiate le "
    "prestazioni rese? Solo prestazione dove non e questo stato fatto il calcolo delle tariffe, possone "
    "essere combiate. ATTENZIONE Combiamenti fatti(e) da lei giá nelle prestazioni-rese, vengono "
    "combitai(e) anche nell' ambito non calcolato!"};

// The text fields of a planned service: (label, object name, default).
struct PlanField {
    LangText label;
    const char* name;
    const char* preset;
};

QLineEdit* planBox(QWidget* parent, const char* name, const char* preset) {
    auto* box = new QLineEdit(QString::fromUtf8(preset), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A quantity or percentage as typed: "11", "2,5".
QString numberText(const QVariant& value) {
    QLocale locale = RegionalLocale::current();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

// Month 0 has a heading of its own because it is not a calendar month. The year and the day only
// complete a valid date for Format(); with month 3 that is the first of March, of which just the
// short month name is used.
QString monthHeader(int monat) {
    return monat == 0 ? QStringLiteral("o.Z.")
                      : Globales::Format(QVariant(QDate(2000, monat, 1)), QStringLiteral("mmm"));
}

} // namespace

// Only the controls are built here; customer and lists are read by load() on the first show event,
// so a caller can still set the properties KundenID, KundeText and VKZText after construction.
frmDL_Soll::frmDL_Soll(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDL_Soll"));
    setWindowTitle(LangText{"SOLL-Leistungen", "prestazioni dovute"}.text());
    Globales::SetHelpTopic(this, kPlanHelpTopic);
    buildControls();
    new KeyPreview(*this, [this](QKeyEvent& event) { return keyPressed(event); });
    resize(1000, 700);
}

frmDL_Soll::~frmDL_Soll() = default;

void frmDL_Soll::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    buttons_ = Globales::AddKeyButtons(toolbar, this,
                                       {{"F1", "Hilfe"},
                                        {"F3", "Neu"},
                                        {"F5", "Monat verschieben"},
                                        {"F6", "Löschen"},
                                        {"SHIFTF7", "IST-Leistungen anzeigen"},
                                        {"F9", "Pauschalvertrag"},
                                        {"F10", "Kunden-Infozeilen anzeigen"},
                                        {"F11", "Speichern"},
                                        {"F12", "Speichern und Neuanlegen"},
                                        {"ESC", "Abbrechen"},
                                        {"PGUP", "Vorheriger Kunde"},
                                        {"PGDN", "Nächster Kunde"}},
                                       [this](const QString& key) { press(key); });

    frameKunde = new QGroupBox(LangText{"Kunde", "cliente"}.text(), this);
    frameKunde->setObjectName(QStringLiteral("frameKunde"));
    txtKNR = planBox(frameKunde, "txtKNR", "[Erster]");
    lblKundeName = new QLabel(frameKunde);
    lblKundeStrasse = new QLabel(frameKunde);
    lblKundeOrt = new QLabel(frameKunde);
    auto* cmdKundeDetail = new QPushButton(QStringLiteral("..."), frameKunde);
    cmdKundeDetail->setObjectName(QStringLiteral("cmdKundeDetail"));
    // A picked number takes the same way as a typed one: knrLeft() asks about unsaved fields and
    // looks the customer up.
    connect(Globales::AddCustomerNumberPicker(txtKNR), &QAbstractButton::clicked, this,
            [this] { knrLeft(); });
    connect(cmdKundeDetail, &QPushButton::clicked, this, [this] {
        // A separate object does the lookup, so customers_ stays on the customer shown. FindeKNR()
        // returning 0 means that the typed number was not found, and nothing opens.
        clsDS other;
        if (other.FindeKNR(txtKNR->text()) != 0)
            other.ShowDetail(-1);
    });
    auto* customerRow = new QHBoxLayout(frameKunde);
    customerRow->addWidget(txtKNR);
    customerRow->addWidget(cmdKundeDetail);
    for (QLabel* label : {lblKundeName, lblKundeStrasse, lblKundeOrt})
        customerRow->addWidget(label, 1);

    VSFlexDLSoll = new QTableView(this);
    VSFlexDLSoll->setObjectName(QStringLiteral("VSFlexDLSoll"));
    VSFlexDLSoll->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VSFlexDLSoll->setSelectionBehavior(QAbstractItemView::SelectRows);
    VSFlexDLSoll->setSelectionMode(QAbstractItemView::SingleSelection);
    VSFlexDLSoll->verticalHeader()->hide();
    rows_ = new QStandardItemModel(this);
    VSFlexDLSoll->setModel(rows_);
    // The connection is made after setModel(), which gives the view a new selection model.
    // fillGrid() empties rows_ instead of replacing it, so the connection lasts.
    connect(VSFlexDLSoll->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) { rowChosen(current, previous); });

    // One parent for the entry fields, so enableFields() can switch them together and
    // fieldsEdited() can tell from it whether a service is open.
    fieldArea_ = new QWidget(this);
    cmbLNR = new QComboBox(fieldArea_);
    cmbLNR->setObjectName(QStringLiteral("cmbLNR"));
    cmbLNR->setEditable(true);
    cmbGruppe = new QComboBox(fieldArea_);
    cmbGruppe->setObjectName(QStringLiteral("cmbGruppe"));
    for (int group = 0; group <= 9; ++group)
        cmbGruppe->addItem(QString::number(group), group);
    cmbBauart = new QComboBox(fieldArea_);
    cmbBauart->setObjectName(QStringLiteral("cmbBauart"));
    cmbMuster = new QComboBox(fieldArea_);
    cmbMuster->setObjectName(QStringLiteral("cmbMuster"));

    // fields and targets belong together by position: the box made from entry i here is stored in
    // the member that entry i of targets points to. A new field needs an entry in both at the same
    // place, otherwise members end up with the wrong boxes.
    const PlanField fields[] = {
        {{"lfd. Nr", "num. seg."}, "txtLfNr", "0"},
        {{"Intervall", "intervallo"}, "txtIntervall", "1"},
        {{"Startjahr", "anno iniziale"}, "txtStartjahr", "2000"},
        {{"Anzahl", "numero"}, "txtAnzahl", "1"},
        {{"Zuschlag%", "aggiunta%"}, "txtZuschlag", "0"},
        {{"Preis", "prezzo"}, "txtPreis", "0,00"},
        {{"Zusatztext 1", "testo 1"}, "txtText1", ""},
        {{"Zusatztext 2", "testo 2"}, "txtText2", ""},
        {{"Minuten/Einheit", "minuti/unità"}, "txtZeitBedarf", "0"},
        {{"Anmerkung (intern)", "nota (interna)"}, "txtAnmerkung", ""},
        {{"ID", "ID"}, "txtID", "0"},
        {{"PL-ID", "PL-ID"}, "txtPLID", "0"},
    };
    QLineEdit** targets[] = {&txtLfNr,  &txtIntervall, &txtStartjahr,  &txtAnzahl,    &txtZuschlag, &txtPreis,
                             &txtText1, &txtText2,     &txtZeitBedarf, &txtAnmerkung, &txtID,       &txtPLID};
    // "..." beside a list opens its master table; the list is filled again
    // and keeps its entry.
    const auto masterButton = [this](const char* name, QComboBox* list, std::function<void()> open) {
        auto* button = new QPushButton(QStringLiteral("..."), fieldArea_);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, [list, open] {
            // The entry is remembered by its data, since filling the list again can change
            // positions. If it was deleted meanwhile, findData() returns -1 and nothing is chosen.
            const QVariant chosen = list->currentData();
            open();
            list->setCurrentIndex(list->findData(chosen));
        });
        return button;
    };
    auto* cmdPL = masterButton("cmdPL", cmbLNR, [this] {
        if (priceList_)
            priceList_->ShowDetail();
    });
    auto* cmdBA = masterButton("cmdBA", cmbBauart, [this] {
        if (!types_)
            return;
        types_->ShowDetail(true);
        types_->FillContainer();
    });
    auto* cmdDLM = masterButton("cmdDLM", cmbMuster, [this] {
        if (!patterns_)
            return;
        patterns_->ShowDetail(true);
        patterns_->FillContainer();
    });
    auto* form = new QGridLayout(fieldArea_);
    form->addWidget(new QLabel(LangText{"LNr. / Gruppe", "num. / gruppo"}.text(), fieldArea_), 0, 0);
    form->addWidget(cmbLNR, 0, 1);
    form->addWidget(cmdPL, 0, 2);
    form->addWidget(cmbGruppe, 0, 3);
    form->addWidget(new QLabel(LangText{"Art / Bezeichnung", "tipo / denominazione"}.text(), fieldArea_), 0,
                    4);
    form->addWidget(cmbBauart, 0, 5, 1, 2);
    form->addWidget(cmdBA, 0, 7);
    for (int i = 0; i < int(std::size(fields)); ++i) {
        *targets[i] = planBox(fieldArea_, fields[i].name, fields[i].preset);
        // Four fields to a row, labels above boxes, two columns for each: field 5 gets its label
        // at row 3, column 2 and its box at row 4, column 2.
        form->addWidget(new QLabel(fields[i].label.text(), fieldArea_), 1 + (i / 4) * 2, i % 4 * 2);
        form->addWidget(*targets[i], 2 + (i / 4) * 2, i % 4 * 2, 1, 2);
    }
    // Both are set by code and read back when saving; an ID of 0 marks a service not stored yet.
    txtID->setReadOnly(true);
    txtPLID->setReadOnly(true);
    auto* monthsFrame =
        new QGroupBox(LangText{"Leistungsmonat(e)", "mese(i) prestazione"}.text(), fieldArea_);
    auto* monthGrid = new QGridLayout(monthsFrame);
    // Thirteen boxes: index 0 is the one headed "o.Z.", and 1 to 12 are January to December, so
    // month numbers can be used as indexes directly.
    for (int m = 0; m <= 12; ++m) {
        txtMonat[m] = planBox(monthsFrame, "txtMonat", "");
        txtMonat[m]->setMaxLength(1);
        txtMonat[m]->setProperty("index", m);
        txtMonat[m]->installEventFilter(this);
        monthGrid->addWidget(new QLabel(monthHeader(m), monthsFrame), 0, m);
        monthGrid->addWidget(txtMonat[m], 1, m);
    }
    monthGrid->addWidget(cmbMuster, 2, 0, 1, 12);
    monthGrid->addWidget(cmdDLM, 2, 12);
    form->addWidget(monthsFrame, 8, 0, 1, 8);

    auto* toolbar2 = new QToolBar(this);
    toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    infoButton_ = toolbar2->addAction(LangText{"Infozeilen vorhanden", "righe info presenti"}.text());
    infoButton_->setObjectName(QStringLiteral("INFO"));
    connect(infoButton_, &QAction::triggered, this, [this] { InfozeilenZeigen(); });
    StatusBar = new QStatusBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(frameKunde);
    layout->addWidget(VSFlexDLSoll, 1);
    layout->addWidget(fieldArea_);
    layout->addWidget(toolbar2);
    layout->addWidget(StatusBar);

    cmbLNR->lineEdit()->installEventFilter(this);
    for (QLineEdit* box : {txtAnzahl, txtIntervall, txtLfNr, txtPreis, txtStartjahr, txtZuschlag})
        box->installEventFilter(this);
    // Sent for choices of the user, not for setEditText() in ZeileWaehlen(), so a stored PL-ID is
    // not overwritten when a row is shown.
    connect(cmbLNR, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { txtPLID->setText(QString::number(cmbLNR->itemData(index).toLongLong())); });
    // Numbers have at most four characters. Setting the shortened text triggers this handler
    // again, which then finds 4 characters and stops: 12345 becomes 1234.
    connect(cmbLNR, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (text.length() > 4) {
            QApplication::beep();
            cmbLNR->setEditText(text.left(4));
        }
    });
    connect(cmbMuster, qOverload<int>(&QComboBox::activated), this, &frmDL_Soll::MusterWaehlen);
    auto* checks = new LeaveCheck(this, [this](QLineEdit& box) {
        LineEditBox checked(box);
        if (&box == txtKNR) {
            // knrLeft() deals with an unknown number and the focus itself, so this check does not
            // refuse the text a second time.
            knrLeft();
            return false;
        }
        if (&box == txtLfNr)
            return Globales::ValidateIntegerField(
                checked, {.allowEmpty = false, .min = 0, .max = 99, .pattern = QString()});
        // Start year and interval have to be readable as numbers. A refused text is selected so
        // that typing replaces it, and true is returned to report the refusal.
        const bool numeric = Globales::ReadNumberText(box.text()).has_value();
        if (!numeric) {
            box.selectAll();
            StatusBar->showMessage(
                &box == txtStartjahr ? QStringLiteral("Bitte geben Sie hier ein gültiges Jahr ein!")
                                     : QStringLiteral("Bitte geben Sie hier ein gültiges Leistungs-Intervall "
                                                      "(in Jahren) ein!"));
        }
        return !numeric;
    });
    for (QLineEdit* box : {txtKNR, txtLfNr, txtStartjahr, txtIntervall})
        checks->watch(box);
}

// The customer of the plan, which can differ from customers_ for a moment during a change of
// customer. IstLeistungenZeigen() compares the two to notice such a change. Before load() the
// result is 0.
qint64 frmDL_Soll::KundeID() const {
    return plan_ ? plan_->KundeID() : 0;
}

QString frmDL_Soll::StatusText() const {
    return StatusBar->currentMessage();
}

// --- Load ------------------------------------------------------------------------

void frmDL_Soll::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_)
        load();
}

void frmDL_Soll::load() {
    // Set first, so a show event that arrives while loading shows a message does not start a
    // second load.
    loaded_ = true;
    Globales::RestoreWindowPos(this);
    // The lists have to be filled before showCustomer(), because showing a row looks up its Bauart
    // in the list by id.
    ServiceEditorFields::Lists lists = ServiceEditorFields::FillLists(*cmbBauart, *cmbMuster, *cmbLNR);
    types_ = std::move(lists.types);
    patterns_ = std::move(lists.patterns);
    priceList_ = std::move(lists.priceList);

    plan_ = std::make_unique<clsDL_Soll>();
    customers_ = std::make_unique<clsDS>();
    // Without the property the value is invalid and reads as 0. A positive id means that another
    // window opened this one for a certain customer; the customer frame is hidden then, and
    // setCaption() uses the texts of the caller.
    const qint64 wanted = property("KundenID").toLongLong();
    byCaller_ = wanted > 0;
    if (byCaller_)
        customers_->KundeID(long(wanted));
    frameKunde->setVisible(!byCaller_);
    showCustomer();
    if (QString::fromUtf8(Globales::Lang("de", "it")) == QLatin1String("de"))
        Globales::ShowInformationOnce(
            QStringLiteral("Leistungen"),
            QStringLiteral(
                "Im Fenster 'Soll-Leistungen' können Sie die Soll-Leistungen der Kunden eintragen, "
                "ändern oder löschen. Aus diesen Leistungen werden dann die Ist-Leistungen erstellt. "
                "Kurzfristige und nicht dauerhafte Änderungen tragen Sie in den Ist-Leistungen ein, "
                "ebenso einmalige Leistungen oder extrem unregelmäßige Leistungen."));
}

// Shows the customer the customer object stands on: a fresh list of
// changed numbers, the labels, the caption and the plan.
void frmDL_Soll::showCustomer() {
    // Earlier changes belong to the customer just left, so callers have to run
    // IstLeistungenAnpassen() before they come here; afterwards the changes are forgotten.
    changed_ = false;
    changedNumbers_.clear();
    // knrLeft() compares the box with this text to tell whether the user typed another number.
    validatedKnr_ = customers_->KNR();
    txtKNR->setText(validatedKnr_);
    lblKundeName->setText(customers_->KundeName());
    lblKundeStrasse->setText(customers_->KundeStrasse());
    lblKundeOrt->setText(customers_->KundeLandPLZOrt());
    // The plan has to stand on the new customer before the caption, the table and the info button
    // are refreshed, since these use it.
    plan_->InitializeForDS(customers_->KundeID());
    setCaption();
    fillGrid();
    refreshInfo();
}

void frmDL_Soll::setCaption() {
    const auto column = [this](const char* name) {
        // A null field becomes an empty text, so without any values the suffix reads "VKZ: (F/T) /
        // - /".
        const QVariant value = customers_->FeldByName(QString::fromLatin1(name));
        return value.isNull() ? QString() : value.toString();
    };
    const QString vkz = QStringLiteral("  VKZ: (F/T) ") + column("FaktMonat") + QLatin1Char('/') +
                        column("FaktJahr") + QStringLiteral(" - ") + column("TarifberMonat") +
                        QLatin1Char('/') + column("TarifberJahr");
    if (byCaller_) {
        // The opener's texts for its customer; after paging the object's own.
        const bool opener = customers_->KundeID() == property("KundenID").toLongLong() &&
                            !property("KundeText").toString().isEmpty();
        plan_->KundeText(opener ? property("KundeText").toString()
                                : customers_->KNR() + QLatin1Char(' ') + customers_->KundeName());
        plan_->VKZText(opener ? property("VKZText").toString() : vkz);
        // Set in both cases, so the note of the previous customer does not stay behind after
        // paging.
        plan_->NichtAbrechnen(customers_->NichtAbrechnen() ? QStringLiteral("NICHT ABRECHNEN!") : QString());
        setWindowTitle(plan_->Caption());
        return;
    }
    const bool italian = QString::fromUtf8(Globales::Lang("de", "it")) == QLatin1String("it");
    QString caption =
        (italian ? QStringLiteral("prestazioni dovute: ") : QStringLiteral("SOLL-Leistungen von ")) +
        customers_->KNR() + QLatin1Char(' ') + customers_->KundeName();
    if (!customers_->KundeStrasse().isEmpty())
        caption += QStringLiteral(", ") + customers_->KundeStrasse();
    caption += vkz;
    if (!italian && customers_->NichtAbrechnen())
        caption += QStringLiteral("   NICHT ABRECHNEN!");
    setWindowTitle(caption);
}

void frmDL_Soll::fillGrid() {
    // While this is true, rowChosen() loads rows without asking about edits. The rollback object
    // resets it on both ways out of the method.
    const QScopedValueRollback<bool> filling(filling_, true);
    rows_->clear();
    // rowValues_ runs parallel to rows_: entry n holds the full record of table row n, including
    // values that the table does not show.
    rowValues_.clear();
    QStringList headers{QStringLiteral("Grp."),  QStringLiteral("LNR"),    QStringLiteral("Lfd."),
                        QStringLiteral("BA"),    QStringLiteral("Bauart"), QStringLiteral("Anz."),
                        QStringLiteral("Preis"), QStringLiteral("Int."),   QStringLiteral("Jahr")};
    for (int m = 0; m <= 12; ++m)
        headers << monthHeader(m);
    rows_->setHorizontalHeaderLabels(headers);
    Recordset* list = plan_->Liste();
    for (; list && !list->Eof(); list->MoveNext()) {
        QVariantHash values;
        // Names are stored in lower case because the lookups below and in ZeileWaehlen() use lower
        // case.
        for (const QString& name : list->FieldNames())
            values.insert(name.toLower(), list->Value(name));
        rowValues_.append(values);
        const auto text = [&values](const char* name) {
            return values.value(QString::fromLatin1(name)).toString();
        };
        QList<QStandardItem*> cells;
        for (const QString& cell :
             {text("gruppe"), text("lnr"), text("lfdnr"), text("banummer"), text("batext"), text("z1"),
              Globales::Format(values.value(QStringLiteral("preis")).toDouble(), QStringLiteral("#,##0.00")),
              text("intervall"), text("jahr")})
            cells << new QStandardItem(cell);
        for (int m = 0; m <= 12; ++m)
            cells << new QStandardItem(values.value(QString::number(m)).toString());
        rows_->appendRow(cells);
    }
    // Without a service there is nothing to edit; the fields stay disabled until F3 or a row
    // enables them.
    if (rowValues_.isEmpty()) {
        enableFields(false);
        return;
    }
    VSFlexDLSoll->setCurrentIndex(rows_->index(0, 0));
    ZeileWaehlen(0);
}

void frmDL_Soll::enableFields(bool on) {
    fieldArea_->setEnabled(on);
}

void frmDL_Soll::ZeileWaehlen(int row) {
    if (row < 0 || row >= rowValues_.size())
        return;
    enableFields(true);
    const QVariantHash& values = rowValues_[row];
    const auto text = [&values](const char* name) {
        return values.value(QString::fromLatin1(name)).toString();
    };
    txtID->setText(text("id"));
    txtPLID->setText(QString::number(values.value(QStringLiteral("pl_id")).toLongLong()));
    // Written as text, so a number that is missing from the price list is still shown.
    cmbLNR->setEditText(text("lnr"));
    cmbGruppe->setCurrentIndex(cmbGruppe->findData(values.value(QStringLiteral("gruppe")).toInt()));
    txtLfNr->setText(QString::number(values.value(QStringLiteral("lfdnr")).toInt()));
    cmbBauart->setCurrentIndex(cmbBauart->findData(values.value(QStringLiteral("bauart")).toLongLong()));
    txtAnzahl->setText(numberText(values.value(QStringLiteral("z1"))));
    txtZuschlag->setText(numberText(values.value(QStringLiteral("zuschlag"))));
    txtPreis->setText(
        Globales::Format(values.value(QStringLiteral("preis")).toDouble(), QStringLiteral("#,##0.00")));
    txtIntervall->setText(QString::number(values.value(QStringLiteral("intervall")).toInt()));
    txtStartjahr->setText(QString::number(values.value(QStringLiteral("jahr")).toInt()));
    txtText1->setText(text("textfeld1"));
    txtText2->setText(text("textfeld2"));
    txtZeitBedarf->setText(numberText(values.value(QStringLiteral("zeitbedarf"))));
    txtAnmerkung->setText(text("anmerkung"));
    for (int m = 0; m <= 12; ++m)
        txtMonat[m]->setText(values.value(QString::number(m)).toString());
    // The values just shown become the state that later edits are compared with, so this has to
    // come after the last field is set.
    unsaved_.Remember();
}

// cmbMuster is left out because it merely fills the month boxes and is not saved; txtID and
// txtPLID are read-only.
QList<QWidget*> frmDL_Soll::fields() const {
    QList<QWidget*> controls{cmbLNR,  cmbGruppe,    txtLfNr,   cmbBauart, txtAnzahl,   txtZuschlag, txtPreis,
                             txtIntervall, txtStartjahr, txtText1, txtText2, txtZeitBedarf, txtAnmerkung};
    for (QLineEdit* month : txtMonat)
        controls << month;
    return controls;
}

bool frmDL_Soll::fieldsEdited() const {
    // Disabled fields hold no open service, so leftovers in them do not count as edits.
    return loaded_ && fieldArea_->isEnabled() && unsaved_.Changed();
}

// Typed work in the fields is never dropped without a word: leaving the
// planned service shown (Esc, closing, paging, another customer or row)
// asks first.
bool frmDL_Soll::mayLeave() {
    // false means stay: page(), knrLeft(), IstLeistungenZeigen() and done() do not go on then.
    // rowChosen() asks by itself, because the table has already moved and may have to move back.
    return unsaved_.MayLeave(fieldsEdited());
}

void frmDL_Soll::rowChosen(const QModelIndex& current, const QModelIndex& previous) {
    // The table has already moved on when this is called. While fillGrid() works or nothing was
    // edited, the new row is simply loaded.
    if (filling_ || !fieldsEdited()) {
        ZeileWaehlen(current.row());
        return;
    }
    switch (UnsavedChanges::Ask()) {
    case UnsavedChanges::Answer::Discard:
        ZeileWaehlen(current.row());
        return;
    case UnsavedChanges::Answer::Save:
        // A successful save rebuilds the table and marks the stored service, so the row the user
        // clicked is not opened. A refused save ends like Stay, with the old row marked again.
        if (SollLeistungSpeichern())
            return; // the grid now shows the stored service
        [[fallthrough]];
    case UnsavedChanges::Answer::Stay: {
        // With signals blocked, moving the mark back does not call rowChosen() again, which would
        // ask the same question once more.
        const QSignalBlocker quiet(VSFlexDLSoll->selectionModel());
        VSFlexDLSoll->setCurrentIndex(previous);
        return;
    }
    }
}

void frmDL_Soll::refreshInfo() {
    clsDI info;
    info.Initialize(long(KundeID()));
    infoButton_->setEnabled(info.InfoVorhanden());
}

// --- Fields ---------------------------------------------------------------------------

bool frmDL_Soll::CheckLNR(bool proposeGroup) {
    // Without a price list the number counts as refused. On leaving the box the check may propose
    // a group; saving passes false so the chosen group is kept.
    return priceList_ &&
           ServiceEditorFields::CheckServiceNumber(*cmbLNR, *txtPLID, *cmbGruppe, *priceList_, *StatusBar,
                                                   proposeGroup ? ServiceEditorFields::Group::Propose
                                                                : ServiceEditorFields::Group::Keep);
}

void frmDL_Soll::MusterWaehlen(int index) {
    // The list starts at begin() + 1, so the pattern goes to the boxes for January to December and
    // the "o.Z." box at index 0 is left alone.
    if (patterns_ && index >= 0)
        ServiceEditorFields::FillFromPattern(*patterns_, cmbMuster->itemData(index).toLongLong(),
                                             QList<QLineEdit*>(txtMonat.begin() + 1, txtMonat.end()));
}

bool frmDL_Soll::eventFilter(QObject* watched, QEvent* event) {
    // An open popup or another modal window, such as a message box, also takes the focus from the
    // box, and neither means that the entry is finished. CheckLNR() comes last, so it does not run
    // in those cases. After a refusal the focus is set back through the event loop, when the
    // current focus change is complete.
    if (watched == cmbLNR->lineEdit() && event->type() == QEvent::FocusOut && !cmbLNR->view()->isVisible() &&
        QApplication::activeModalWidget() == this && !CheckLNR())
        QTimer::singleShot(0, cmbLNR, qOverload<>(&QWidget::setFocus));
    if (ServiceEditorFields::HandleBoxEvent(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// --- Commands --------------------------------------------------------------------------

// F5 is a toolbar command only; Return moves on to the next field.
bool frmDL_Soll::keyPressed(QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
        !qobject_cast<QTableView*>(focusWidget())) {
        int enter = 13;
        return Globales::EnterToTab(enter, focusWidget());
    }
    const QString key = ServiceEditorFields::KeyName(event);
    // Keys without a button, and F5, are reported as not handled, so they keep their usual effect.
    if (key.isEmpty() || key == QLatin1String("F5") || !buttons_.contains(key))
        return false;
    // A key whose button is disabled does nothing but still counts as handled. Page Down at the
    // last customer therefore does not scroll the table instead.
    if (button(key)->isEnabled())
        press(key);
    return true;
}

void frmDL_Soll::press(const QString& key) {
    if (key == QLatin1String("F1"))
        Globales::ShowHelp();
    else if (key == QLatin1String("F3"))
        SollLeistungNeu();
    else if (key == QLatin1String("F5"))
        SollMonatVerschieben();
    else if (key == QLatin1String("F6"))
        SollLeistungLoeschen();
    else if (key == QLatin1String("SHIFTF7"))
        IstLeistungenZeigen();
    else if (key == QLatin1String("F9"))
        CustomerDetailActions::OpenTarget(QStringLiteral("frmPauschalvertrag"),
                                          QStringLiteral("Pauschalvertrag"), long(KundeID()));
    else if (key == QLatin1String("F10"))
        InfozeilenZeigen();
    else if (key == QLatin1String("F11"))
        SollLeistungSpeichern();
    else if (key == QLatin1String("F12")) {
        // The new entry starts only after a successful save, otherwise the refused input would be
        // cleared.
        if (SollLeistungSpeichern())
            SollLeistungNeu();
    } else if (key == QLatin1String("ESC"))
        reject();
    else if (key == QLatin1String("PGUP"))
        page(false);
    else if (key == QLatin1String("PGDN"))
        page(true);
}

void frmDL_Soll::SollLeistungNeu() {
    enableFields(true);
    txtAnzahl->setText(QStringLiteral("1"));
    // 0 marks the fields as a new service, so saving first looks for a clash of numbers.
    txtID->setText(QStringLiteral("0"));
    txtIntervall->setText(QStringLiteral("1"));
    txtLfNr->setText(QStringLiteral("0"));
    for (QLineEdit* month : txtMonat)
        month->clear();
    txtPLID->setText(QStringLiteral("0"));
    txtPreis->setText(QStringLiteral("0,00"));
    txtStartjahr->setText(QString::number(Clock::today().year()));
    txtZuschlag->setText(QStringLiteral("0"));
    cmbBauart->setCurrentIndex(-1);
    cmbGruppe->setCurrentIndex(1);
    cmbLNR->setCurrentIndex(-1);
    cmbLNR->setEditText(QString());
    cmbMuster->setCurrentIndex(-1);
    // An untouched new entry does not count as edited, so it can be left without a question.
    unsaved_.Remember();
    cmbLNR->setFocus();
}

bool frmDL_Soll::SollLeistungSpeichern() {
    if (!plan_ || !CheckLNR(false)) {
        cmbLNR->setFocus();
        return false;
    }
    const QString lnr = cmbLNR->currentText().trimmed().left(4);
    const int lfdNr = txtLfNr->text().toInt();
    const qint64 id = txtID->text().toLongLong();
    if (id == 0) {
        // Asked for new services only, since a stored one already holds its number. 0 means that
        // the number is free; any other value is the one to use instead. If 0 is taken and 1 comes
        // back, the box changes to 1 and the next F11 tries again with it.
        const int free = plan_->BereitsVorhanden(lnr, lfdNr);
        if (free != 0) {
            Globales::ShowMessage(kAlreadyThere.text(), MsgStyle::Information, kPlanTitle);
            txtLfNr->setText(QString::number(free));
            return false;
        }
    }
    clsDL_Soll::Felder felder;
    felder.ID = id;
    felder.PL_ID = txtPLID->text().toLongLong();
    felder.Gruppe = cmbGruppe->currentIndex() >= 0 ? cmbGruppe->currentData() : QVariant();
    felder.LNR = lnr;
    felder.lfdNr = lfdNr;
    felder.Bauart = cmbBauart->currentIndex() >= 0 ? cmbBauart->currentData().toLongLong() : 0;
    // Unreadable numbers fall back to a default: 1 for the quantity and the interval, 0 for
    // surcharge, price and time, and the current year for the start.
    felder.Anzahl = Globales::ReadNumberText(txtAnzahl->text()).value_or(1);
    felder.Zuschlag = Globales::ReadNumberText(txtZuschlag->text()).value_or(0);
    felder.Preis = Cents::fromAmount(Globales::ReadNumberText(txtPreis->text()).value_or(0));
    felder.ZeitBedarf = Globales::ReadNumberText(txtZeitBedarf->text()).value_or(0);
    felder.Text1 = txtText1->text();
    felder.Text2 = txtText2->text();
    felder.Anmerkung = txtAnmerkung->text();
    felder.Intervall = int(Globales::ReadNumberText(txtIntervall->text()).value_or(1));
    felder.Startjahr = int(Globales::ReadNumberText(txtStartjahr->text()).value_or(Clock::today().year()));
    for (int m = 1; m <= 12; ++m)
        felder.Monate[m] = txtMonat[m]->text();
    const bool saved = plan_->SaveFromForm(felder);
    // A number is listed once, however often its services are saved; the update of the performed
    // services works on this list.
    if (!changedNumbers_.contains(lnr))
        changedNumbers_ << lnr;
    if (!saved)
        return false;
    unsaved_.Remember();
    changed_ = true;
    fillGrid();
    // fillGrid() has marked the first row, so the saved service is looked up by its id and marked
    // again. For a new service this relies on SaveFromForm() having put the stored id into felder,
    // where ID was 0 before.
    for (int row = 0; row < rowValues_.size(); ++row)
        if (rowValues_[row].value(QStringLiteral("id")).toLongLong() == felder.ID) {
            VSFlexDLSoll->setCurrentIndex(rows_->index(row, 0));
            ZeileWaehlen(row);
        }
    return true;
}

// After F3 the fields hold a new service while a row is still marked: the
// delete concerns the stored service of the fields only.
void frmDL_Soll::SollLeistungLoeschen() {
    const qint64 id = txtID->text().toLongLong();
    if (!VSFlexDLSoll->currentIndex().isValid() || !plan_)
        return;
    if (id != 0 &&
        Globales::ShowMessage(
            LangText{
                "Wollen Sie die markierte Leistung wirklich löschen? Nicht-Tarifberechnete IST-Leistungen, "
                "die aus dieser SOLL-Leistung erzeugt wurden, werden ebenfalls gelöscht!",
                "Vuole veramente cancellare la riga scelta?"}
                .text(),
            MsgStyle::YesNo | MsgStyle::Question, kPlanTitle) != MsgResult::Yes)
        return;
    if (plan_->Delete(id, cmbLNR->currentText().left(4), txtLfNr->text().toInt(),
                      cmbGruppe->currentText().toInt()))
        fillGrid();
}

void frmDL_Soll::SollMonatVerschieben() {
    frmMonatVerschieben dialog(this);
    Interaction::current().runModal(dialog);
    // The months are moved only after OK. changedNumbers_ and changed_ are handed over too, the
    // same pair that IstLeistungenAnpassen() reads later.
    if (dialog.OK())
        plan_->Monatverschieben(dialog.MonatVon(), dialog.MonatBis(), changedNumbers_, changed_);
    fillGrid();
}

long frmDL_Soll::IstLeistungenAnpassen() {
    if (!changed_ || !plan_)
        return 0;
    // Reset before the question, so a No is final for these changes and the next leave does not
    // ask again.
    changed_ = false;
    if (Globales::ShowMessage(kRegenerate.text(), MsgStyle::YesNo | MsgStyle::Question, kPlanTitle) !=
        MsgResult::Yes)
        return 0;
    const long result = plan_->Aendere_IST_Saetze(changedNumbers_);
    if (plan_->ErzeugtJahr() != 0)
        Globales::ShowMessage(plan_->RegenerationMessage(), MsgStyle::Information, kPlanTitle);
    return result;
}

void frmDL_Soll::page(bool forward) {
    // The order matters: unsaved fields first, then the performed services of the old customer,
    // and then the move.
    if (!mayLeave())
        return;
    IstLeistungenAnpassen();
    changedNumbers_.clear();
    const bool moved = forward ? customers_->Naechster() : customers_->Vorheriger();
    // A failed move means there is no further customer this way, so that button is switched off.
    // The opposite one is switched on, because a step back may be possible again.
    button(forward ? QStringLiteral("PGDN") : QStringLiteral("PGUP"))->setEnabled(moved);
    button(forward ? QStringLiteral("PGUP") : QStringLiteral("PGDN"))->setEnabled(true);
    if (moved)
        showCustomer();
}

void frmDL_Soll::knrLeft() {
    if (txtKNR->text() == validatedKnr_)
        return;
    if (!mayLeave()) {
        // The user stays with the open service, so the box has to name its customer again.
        txtKNR->setText(validatedKnr_);
        return;
    }
    if (customers_->FindeKNR(txtKNR->text()) == 0) {
        QApplication::beep();
        // Queued, because the focus is just leaving the box. The typed number stays there for
        // correction, and validatedKnr_ keeps the old one.
        QTimer::singleShot(0, txtKNR, qOverload<>(&QWidget::setFocus));
        return;
    }
    // customers_ is already on the new customer, but plan_ is not; the update therefore still
    // concerns the old one.
    IstLeistungenAnpassen();
    showCustomer();
}

// The performed services page the same customer object: when they moved
// to another customer, the plan changes of the one shown so far are offered
// for re-generation before the plan follows.
void frmDL_Soll::IstLeistungenZeigen() {
    if (!mayLeave())
        return;
    frmDL_Ist performed(this);
    // Both windows work on the same customer object, which stays owned here and outlives the
    // dialog on the stack.
    performed.LocalDS(customers_.get());
    Interaction::current().runModal(performed);
    if (customers_->KundeID() != KundeID()) {
        IstLeistungenAnpassen();
        showCustomer();
    } else {
        // The same customer keeps its collected changes; showCustomer() would forget them, so only
        // the plan and the table are refreshed.
        plan_->RefreshWindow();
        fillGrid();
    }
}

void frmDL_Soll::InfozeilenZeigen() {
    clsDI info;
    info.KundenObjekt(customers_.get());
    info.Initialize(long(KundeID()));
    info.ShowDetail();
    // The user may have added or removed info lines, so the button state is read again.
    refreshInfo();
}

void frmDL_Soll::done(int result) {
    // QDialog sends accept(), reject() and the close button through here. Returning without
    // calling the base keeps the window open, so the question has to come first, before the
    // performed services are updated and the position is saved.
    if (!mayLeave())
        return;
    IstLeistungenAnpassen();
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
