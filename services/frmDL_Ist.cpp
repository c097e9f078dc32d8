/*
 * Edits the performed services of one customer and year: a grid with a line per service and its
 * months, and below it a panel for the current month cell. Edits go into the month model first,
 * are summed and painted from there, and reach storage through save. LadeKunde gives the model
 * customer, year and billing limits before it reads and fills the grid. Paths that leave or reload
 * the shown data ask mayLeave first or save. The flags loaded_, ready_, filling_ and refreshing_
 * keep loading and repainting from being taken for user input.
 */
#include "services/frmDL_Ist.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"
#include "core/base/Registry.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/DateInput.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Format.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerDetailActions.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"
#include "reference/clsGS.h"
#include "services/IstLeistungenModel.h"
#include "services/ServiceEditorFields.h"
#include "services/clsDL_Ist.h"
#include "services/clsDL_Soll.h"
#include "services/frmDL_IstNeu.h"
#include "services/frmMonatVerschieben.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kEditorHelpTopic = 270;
// The sections are for positive, negative, zero and empty values: amounts get grouping and two
// decimals, while a zero shows as a plain 0, the same text DetailLeeren puts into the boxes.
const QString kDetailPattern = QStringLiteral("#,##0.00;-#,##0.00;0;0");
const QString kDateSection = QStringLiteral("Controls\\DLIst");
const QString kDateKey = QStringLiteral("Ausfuehrungsdatum");

const LangText kNoJourneymen{
    "Sie haben keine Gesellen angelegt! Bitte legen Sie VOR dem Erfassend der Leistungen/Änderungen einen "
    "Gesellen an. Sie können die Gesellen über 'Extras-Stammdaten-Gesellenstamm' erfassen.",
    "Nessun operaio é stato inserito. Inserire operaio PRIMA di compilare 'cambiamenti/prestazioni'. "
    "L'operaio puó essere scelto in 'Extra-dati principali-quadro operai'."};
const LangText kChooseJourneyman{"Sie müssen vorher einen Gesellen für die Leistung auswählen!",
                                 "È necessario prima scegliere un operaio per la prestazione!"};

// The grid's cell editor: one character in a month, 255 in the text
// column. Holds the open editor so that F11 can end an edit keeping what
// was typed.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        // Column 8 is the text column; other cells take a single character, the month code.
        editor->setMaxLength(index.column() == 8 ? 255 : 1);
        // A QPointer turns null by itself when the view deletes the editor, so commitOpenEditor
        // does nothing when no edit is open. It is mutable because createEditor is const.
        open_ = editor;
        Q_UNUSED(option);
        return editor;
    }

    void commitOpenEditor() {
        if (QWidget* editor = open_.data()) {
            // The typed value has to reach the model before the editor is closed; closing alone
            // would drop it.
            emit const_cast<CellDelegate*>(this)->commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    mutable QPointer<QWidget> open_;
};

QVariant customerColumn(const clsDS* customers, const char* column) {
    // Without a customer the value is null, which the two readers below turn into 0 or an empty
    // text, so callers need no check of their own.
    return customers ? customers->FeldByName(QString::fromLatin1(column)) : QVariant();
}

int wholeColumn(const clsDS* customers, const char* column) {
    const QVariant value = customerColumn(customers, column);
    return value.isNull() ? 0 : value.toInt();
}

QString textColumn(const clsDS* customers, const char* column) {
    const QVariant value = customerColumn(customers, column);
    return value.isNull() ? QString() : value.toString();
}

// Months 1 to upTo of the shown year are covered when the year is the
// limit's year, all when it is earlier, none when later.
int coveredUpTo(int shownYear, int limitYear, int limitMonth) {
    // With a limit of 5/2024, the year 2024 is covered up to month 5, 2023 up to 12 and 2025 up to
    // 0. A customer without a limit has year 0 and so nothing covered.
    if (shownYear == limitYear)
        return limitMonth;
    return shownYear < limitYear ? 12 : 0;
}

QLineEdit* amountBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

frmDL_Ist::frmDL_Ist(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDL_Ist"));
    setWindowTitle(LangText{"Erfassen Änderungen - IST Leistungen", "prestazioni rese"}.text());
    Globales::SetHelpTopic(this, kEditorHelpTopic);
    // The month model must exist before buildControls, which gives it the grid and connects to its
    // signals.
    months_ = std::make_unique<clsDL_Ist>();
    buildControls();
    new KeyPreview(*this, [this](QKeyEvent& event) { return keyPressed(event); });
    Globales::SelectAllOnFocus(this);
    resize(1000, 700);
}

frmDL_Ist::~frmDL_Ist() = default;

// Builds the widgets from top to bottom and connects them last. The order matters for the grid:
// its model comes before the column settings, and the signals of its selection model are connected
// only once that model is in place.
void frmDL_Ist::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDLIst"));
    // The key names are the link between toolbar and keyboard: buttons and keyPressed both end in
    // press with the same text, and button() finds the action by it when a command is switched on
    // or off.
    buttons_ = Globales::AddKeyButtons(toolbar, this,
                                       {{"ESC", "Abbrechen"},
                                        {"F1", "Hilfe"},
                                        {"F3", "Neu"},
                                        {"F4", "Fakturieren"},
                                        {"F5", "Leistungsmonat verschieben"},
                                        {"F6", "Monat durchgeführt/nicht durchgeführt"},
                                        {"F7", "SOLL-Leistungen"},
                                        {"F9", "Evidenz Prüfungen"},
                                        {"F10", "Infozeilen"},
                                        {"F11", "Speichern"},
                                        {"PGUP", "Vorheriger"},
                                        {"SHIFTPGUP", "Vorheriger MIT SPEICHERN"},
                                        {"PGDN", "Nächster"},
                                        {"SHIFTPGDN", "Nächster MIT SPEICHERN"}},
                                       [this](const QString& key) { press(key); });

    // The top panel: customer, year, month, journeyman, date, assigning.
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), this);
    txtKNRVon->setObjectName(QStringLiteral("txtKNRVon"));
    auto* cmdKundendetail = new QPushButton(QStringLiteral("..."), this);
    cmdKundendetail->setObjectName(QStringLiteral("cmdKundendetail"));
    dtpJahr = new TypedDateEdit(this);
    dtpJahr->setObjectName(QStringLiteral("dtpJahr"));
    dtpJahr->setDisplayFormat(QStringLiteral("yyyy"));
    dtpMonat = new QDateEdit(this);
    dtpMonat->setObjectName(QStringLiteral("dtpMonat"));
    dtpMonat->setDisplayFormat(QStringLiteral("MMMM"));
    cmbGeselle = new QComboBox(this);
    cmbGeselle->setObjectName(QStringLiteral("cmbGeselle"));
    chkGeselleFix = new QCheckBox(QStringLiteral("&fix"), this);
    chkGeselleFix->setObjectName(QStringLiteral("chkGeselleFix"));
    dtpDatum = new DateInput(this);
    dtpDatum->setObjectName(QStringLiteral("dtpDatum"));
    // The date for assigning must hold a value, since zuweisen writes it into months. DTPicker1
    // below may be empty, because a month can have no date.
    dtpDatum->setAllowEmpty(false);
    auto* cmdZuweisen =
        new QPushButton(LangText{"Datum && Geselle zuweisen!", "assegnare data && operaio!"}.text(), this);
    auto* cmdGeselleZuweisen =
        new QPushButton(LangText{"Geselle zuweisen!", "assegnare operaio!"}.text(), this);
    auto* cmdDatumZuweisen = new QPushButton(LangText{"Datum zuweisen!", "assegnare data!"}.text(), this);
    // Month names in the firm's language.
    for (QDateEdit* picker : {dtpJahr, dtpMonat})
        picker->setLocale(RegionalLocale::ofFirmLanguage());
    cmdZuweisen->setObjectName(QStringLiteral("cmdZuweisen"));
    cmdGeselleZuweisen->setObjectName(QStringLiteral("cmdGeselleZuweisen"));
    cmdDatumZuweisen->setObjectName(QStringLiteral("cmdDatumZuweisen"));

    auto* frameTop = new QWidget(this);
    auto* top = new QGridLayout(frameTop);
    top->setContentsMargins(0, 0, 0, 0);
    const std::pair<LangText, QWidget*> topFields[] = {
        {{"Kunde", "cliente"}, txtKNRVon},
        {{"Jahr", "anno"}, dtpJahr},
        {{"Monat", "mese"}, dtpMonat},
        {{"Geselle", "operaio"}, cmbGeselle},
        {{"Ausführungsdatum", "data esecuzione"}, dtpDatum},
    };
    int column = 0;
    // Labels go to row 0 and fields to row 1. After the five fields and the two widgets below them
    // column is 7, which is the span of the row of assign buttons.
    for (const auto& [label, field] : topFields) {
        top->addWidget(new QLabel(label.text(), frameTop), 0, column);
        top->addWidget(field, 1, column++);
    }
    top->addWidget(cmdKundendetail, 1, column++);
    top->addWidget(chkGeselleFix, 1, column++);
    // The assign buttons take a row of their own below the fields, so the
    // panel fits beside the docking panes at 1024x768.
    auto* assign = new QHBoxLayout;
    for (QPushButton* button : {cmdZuweisen, cmdGeselleZuweisen, cmdDatumZuweisen})
        assign->addWidget(button);
    assign->addStretch(1);
    top->addLayout(assign, 2, 0, 1, column);

    vsFlexDLIst = new QTableView(this);
    vsFlexDLIst->setObjectName(QStringLiteral("vsFlexDLIst"));
    // The code that ends an open edit casts this delegate back to CellDelegate without a check, so
    // no other kind of delegate may be set on the grid.
    vsFlexDLIst->setItemDelegate(new CellDelegate(vsFlexDLIst));
    vsFlexDLIst->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    vsFlexDLIst->setSelectionMode(QAbstractItemView::SingleSelection);
    vsFlexDLIst->setSortingEnabled(false);
    vsFlexDLIst->verticalHeader()->hide();
    vsFlexDLIst->setFont(GridFont::FromSetting(clsOption().TextBoxRegistryValue(
        QStringLiteral("GridSchriftart"), QStringLiteral("Tahoma;8;Normal"))));
    vsFlexDLIst->setStyleSheet(QStringLiteral("QTableView { background: white; } "
                                              "QHeaderView::section { background: rgb(224, 224, 224); }"));
    // Attaches the grid to the model. Hiding and sizing columns needs the columns to exist, and
    // the selection model connected further down belongs to the model set here.
    months_->Container(vsFlexDLIst);
    months_->Model()->italian(Globales::AktuelleSprache == 1);
    for (int hidden : {1, 7})
        vsFlexDLIst->setColumnHidden(hidden, true);
    // The narrow first column is set before the stored widths are loaded, so a width the user
    // saved wins.
    vsFlexDLIst->setColumnWidth(0, 12);
    Globales::LoadFlexGridColumnWidths(vsFlexDLIst);

    // The bottom panel: the current month cell and the customer box.
    frameBottom = new QWidget(this);
    chkDurchgefuehrtDetail = new QCheckBox(LangText{"Durchgeführt", "eseguito"}.text(), frameBottom);
    chkDurchgefuehrtDetail->setObjectName(QStringLiteral("chkDurchgefuehrtDetail"));
    cmbGeselleDetail = new QComboBox(frameBottom);
    cmbGeselleDetail->setObjectName(QStringLiteral("cmbGeselleDetail"));
    DTPicker1 = new DateInput(frameBottom);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    txtDetBetrag = amountBox(frameBottom, "txtDetBetrag");
    txtDetBetrag->setReadOnly(true);
    txtDetPreis = amountBox(frameBottom, "txtDetPreis");
    txtZaehler = amountBox(frameBottom, "txtZaehler");
    txtDetRabatt = amountBox(frameBottom, "txtDetRabatt");
    txtDetZuschlag = amountBox(frameBottom, "txtDetZuschlag");
    chkTarifberechnetDetail = new QCheckBox(LangText{"Tarifberechnet", "calcolato"}.text(), frameBottom);
    chkTarifberechnetDetail->setObjectName(QStringLiteral("chkTarifberechnetDetail"));
    chkFakturiertDetail = new QCheckBox(LangText{"Fakturiert", "fatturato"}.text(), frameBottom);
    chkFakturiertDetail->setObjectName(QStringLiteral("chkFakturiertDetail"));
    // The third state lets DetailLeeren show the marks as undetermined. It also changes a click:
    // an empty box first goes to the half state, which clicked reports as true, and the refresh
    // after the change then shows it as fully checked.
    for (QCheckBox* box : {chkDurchgefuehrtDetail, chkTarifberechnetDetail, chkFakturiertDetail})
        box->setTristate(true);

    frameKunde = new QGroupBox(LangText{"Kunde", "cliente"}.text(), frameBottom);
    frameKunde->setObjectName(QStringLiteral("frameKunde"));
    chkBarzahler = new QCheckBox(LangText{"Barzahler", "pagamento in contanti"}.text(), frameKunde);
    chkBarzahler->setObjectName(QStringLiteral("chkBarzahler"));
    chkNichtAbrechnen = new QCheckBox(LangText{"Nicht Abrechnen", "non fatturare"}.text(), frameKunde);
    chkNichtAbrechnen->setObjectName(QStringLiteral("chkNichtAbrechnen"));
    txtTeiler = amountBox(frameKunde, "txtTeiler");
    lblTeiler = new QLabel(QStringLiteral("Objektgebühr-Teiler"), frameKunde);
    auto* customerLayout = new QGridLayout(frameKunde);
    customerLayout->addWidget(chkBarzahler, 0, 0, 1, 2);
    customerLayout->addWidget(chkNichtAbrechnen, 1, 0, 1, 2);
    customerLayout->addWidget(lblTeiler, 2, 0);
    customerLayout->addWidget(txtTeiler, 2, 1);

    auto* toolbar2 = new QToolBar(frameBottom);
    toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    infoButton_ = toolbar2->addAction(LangText{"Infozeilen vorhanden", "righe info presenti"}.text());
    infoButton_->setObjectName(QStringLiteral("INFO"));
    connect(infoButton_, &QAction::triggered, this, [this] { press(QStringLiteral("INFO")); });

    auto* bottom = new QGridLayout(frameBottom);
    const std::pair<LangText, QWidget*> detailFields[] = {
        {{"von Geselle", "dall'operaio"}, cmbGeselleDetail},
        {{"am (Datum)", "il (data)"}, DTPicker1},
        {{"Betrag", "importo"}, txtDetBetrag},
        {{"Einzelpreis", "prezzo unitario"}, txtDetPreis},
        {{"Menge gleicher Leistungen", "numero prestazioni uguali"}, txtZaehler},
        {{"- Rabatt", "- ribasso"}, txtDetRabatt},
        {{"+ Zuschlag", "+ aggiunta"}, txtDetZuschlag},
    };
    bottom->addWidget(chkDurchgefuehrtDetail, 0, 0);
    // Slot 0 holds the done mark, so the fields start at 1 and run down four rows per pair of
    // columns. The fifth field has row 5 and lands in grid row 1, columns 2 and 3; the seventh
    // ends in row 3, which leaves column 4 free for the marks.
    int row = 1;
    for (const auto& [label, field] : detailFields) {
        bottom->addWidget(new QLabel(label.text(), frameBottom), row % 4, (row / 4) * 2);
        bottom->addWidget(field, row % 4, (row / 4) * 2 + 1);
        ++row;
    }
    // The marks and the info button stack in one column beside the amounts,
    // so the panel fits beside the docking panes at 1024x768.
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(chkTarifberechnetDetail, 0, 4);
    bottom->addWidget(chkFakturiertDetail, 1, 4);
    bottom->addWidget(toolbar2, 2, 4, 2, 1, Qt::AlignTop);
    bottom->addWidget(frameKunde, 0, 5, 4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolbar);
    layout->addWidget(frameTop);
    layout->addWidget(vsFlexDLIst, 1);
    layout->addWidget(frameBottom);

    // Reactions.
    connect(cmdZuweisen, &QPushButton::clicked, this, [this] { zuweisen(true, true); });
    connect(cmdGeselleZuweisen, &QPushButton::clicked, this, [this] { zuweisen(false, true); });
    connect(cmdDatumZuweisen, &QPushButton::clicked, this, [this] { zuweisen(true, false); });
    // The picker writes the customer number it found into the box.
    connect(Globales::AddCustomerNumberPicker(txtKNRVon), &QAbstractButton::clicked, this,
            [this] { knrLeft(); });
    connect(cmdKundendetail, &QPushButton::clicked, this, [this] {
        // The lookup uses a customer object of its own, so the customer being edited is not moved
        // when another number stands in the box.
        clsDS other;
        if (other.FindeKNR(txtKNRVon->text()) != 0)
            other.ShowDetail(-1);
    });
    connect(dtpMonat, &QDateEdit::dateChanged, this,
            [this](const QDate& date) { months_->Model()->highlightMonth(date.month()); });
    connect(dtpJahr, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // Before loading there is nothing to leave, and a date change within the same year needs
        // no reload.
        if (!loaded_ || date.year() == months_->Jahr())
            return;
        if (!mayLeave()) {
            // The old year is put back with signals blocked; otherwise the correction would run
            // this handler again.
            const QSignalBlocker quiet(dtpJahr);
            dtpJahr->setDate(QDate(months_->Jahr(), date.month(), 1));
            return;
        }
        LadeKunde();
    });
    connect(vsFlexDLIst->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Header sections 11 to 22 are the months 1 to 12: a click on section 13 chooses month 3.
        // Other headers do nothing.
        if (section >= 11 && section <= 22)
            MonatWaehlen(section - 10);
    });
    connect(vsFlexDLIst->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { DetailAktualisieren(); });
    connect(months_->Model(), &IstLeistungenModel::lineEdited, this, [this] { DetailAktualisieren(); });
    connect(chkDurchgefuehrtDetail, &QCheckBox::clicked, this, &frmDL_Ist::detailDone);
    connect(chkTarifberechnetDetail, &QCheckBox::clicked, this, [this] { detailTariffCleared(); });
    connect(cmbGeselleDetail, qOverload<int>(&QComboBox::activated), this, [this] { detailJourneyman(); });
    connect(DTPicker1, &QLineEdit::editingFinished, this, [this] { detailDate(); });
    // textEdited fires only for typing, not for setText, so the values written by DetailFuellen do
    // not come back as edits.
    for (QLineEdit* box : {txtDetPreis, txtZaehler, txtDetRabatt, txtDetZuschlag})
        connect(box, &QLineEdit::textEdited, this, [this, box] { DetailUebernehmen(box); });
    // The customer marks go straight to the customer object, not into the month model whose edits
    // mayLeave asks about.
    connect(chkBarzahler, &QCheckBox::clicked, this, [this](bool on) {
        if (!filling_ && customers_)
            customers_->Barzahler(on);
    });
    connect(chkNichtAbrechnen, &QCheckBox::clicked, this, [this](bool on) {
        if (!filling_ && customers_)
            customers_->NichtAbrechnen(on);
    });
    // Runs when a watched box is left; the result tells whether the box is kept because its text
    // is not valid. The customer number always gives false here, since knrLeft handles a wrong
    // number itself.
    auto* checks = new LeaveCheck(this, [this](QLineEdit& box) {
        LineEditBox checked(box);
        if (&box == txtKNRVon) {
            knrLeft();
            return false;
        }
        if (&box == txtTeiler) {
            const bool keep = Globales::ValidateDecimalField(
                checked, {.allowEmpty = false, .min = 1, .max = 99, .pattern = QStringLiteral("0.00")});
            // The divisor reaches the customer only after the check for 1 to 99 has passed; text
            // that cannot be read as a number would count as 1.
            if (!keep && customers_)
                customers_->Teiler(Globales::ReadNumberText(box.text()).value_or(1));
            return keep;
        }
        return Globales::ValidateDecimalField(checked);
    });
    // txtDetBetrag is missing on purpose: it is read-only and calculated from the other four
    // amounts.
    for (QLineEdit* box : {txtKNRVon, txtTeiler, txtDetPreis, txtZaehler, txtDetRabatt, txtDetZuschlag})
        checks->watch(box);
}

// The window only borrows this object: the caller keeps it alive while the window is used. It has
// to be set before the first show, because load creates its own customer when none is given.
void frmDL_Ist::LocalDS(clsDS* customers) {
    customers_ = customers;
}

// --- Load ----------------------------------------------------------------------

void frmDL_Ist::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loading waits for the first show, so that the caller can set the customer or the KundenID
    // property after construction. Showing the window again does not load again.
    if (!loaded_)
        load();
}

void frmDL_Ist::load() {
    // Set at the start, so a load that ends early is not repeated; ready_, set at the end, tells
    // whether loading was completed.
    loaded_ = true;
    clsFS firm;
    land_ = firm.Land();
    const int state = firm.Bundesland();
    const bool divisor = state == 3 || state == 4 || state == 5;
    txtTeiler->setVisible(divisor);
    lblTeiler->setVisible(divisor);
    Globales::RestoreWindowPos(this);
    const QDate executed = QDate::fromString(Registry::value(kDateSection, kDateKey), Qt::ISODate);

    clsGS journeymen;
    journeymen.SetContainer(cmbGeselle);
    journeymen.FillContainer();
    journeymen.SetContainer(cmbGeselleDetail);
    journeymen.FillContainer();
    if (cmbGeselle->count() == 0) {
        Globales::ShowMessage(kNoJourneymen.text(), MsgStyle::Information, QString());
        // Closing is put off to the event loop, because the window is still in the middle of being
        // shown. ready_ stays false, so done saves neither date nor layout.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    cmbGeselle->setCurrentIndex(0);
    const QDate today = Clock::today();
    dtpMonat->setDate(QDate(today.year(), 1, 1));
    {
        // loaded_ is already true, so the change handler would otherwise load the customer here,
        // before the other fields are prepared.
        const QSignalBlocker quiet(dtpJahr);
        dtpJahr->setDate(QDate(today.year(), today.month(), 1));
    }
    // The date used last is offered again; a missing or unreadable entry gives an invalid date and
    // so today.
    dtpDatum->setDate(executed.isValid() ? executed : today);
    DTPicker1->setDate(today);

    if (!customers_) {
        // Only without a customer from LocalDS. The KundenID property then picks the customer;
        // when it is not set, toLongLong gives 0 and no customer is chosen here.
        ownCustomers_ = std::make_unique<clsDS>();
        customers_ = ownCustomers_.get();
        const qint64 wanted = property("KundenID").toLongLong();
        if (wanted > 0)
            customers_->KundeID(long(wanted));
    }
    months_->Model()->highlightMonth(1);
    // rememberedKnr_ is set together with the box text: knrLeft compares the two to see whether
    // another number was typed.
    rememberedKnr_ = customers_->KNR();
    txtKNRVon->setText(rememberedKnr_);
    setTitle();
    selectRegularJourneyman(cmbGeselle);
    LadeKunde();
    // After LadeKunde, since refreshInfo takes the customer ID from the month model, which gets it
    // there.
    refreshInfo();
    // From here on mayLeave asks about unsaved edits and done stores position, date and column
    // widths.
    ready_ = true;
}

void frmDL_Ist::setTitle() {
    const clsDS* c = customers_;
    if (!c)
        return;
    // Lang is used here as a test of the current language: it returns one of the two given codes.
    const bool italian = QString::fromUtf8(Globales::Lang("de", "it")) == QLatin1String("it");
    QString title = (italian ? QStringLiteral("prestazioni rese: ") : QStringLiteral("IST-Leistungen von ")) +
                    c->KNR() + QLatin1Char(' ') + c->KundeName();
    if (!c->KundeStrasse().isEmpty())
        title += QStringLiteral(", ") + c->KundeStrasse();
    // Shows how far the customer is invoiced and tariff-calculated, as month/year: "VKZ: (F/T)
    // 5/2024 - 6/2024". An empty column leaves its place empty.
    title += QStringLiteral("  VKZ: (F/T) ") + textColumn(c, "FaktMonat") + QLatin1Char('/') +
             textColumn(c, "FaktJahr") + QStringLiteral(" - ") + textColumn(c, "TarifberMonat") +
             QLatin1Char('/') + textColumn(c, "TarifberJahr");
    if (!italian && c->NichtAbrechnen())
        title += QStringLiteral("   NICHT ABRECHNEN!");
    setWindowTitle(title);
}

void frmDL_Ist::selectRegularJourneyman(QComboBox* list) {
    const long regular = customers_ ? customers_->GeselleID() : 0;
    // A customer without a regular journeyman clears the choice, and zuweisen then refuses to
    // assign one until the user picks it.
    list->setCurrentIndex(regular == 0 ? -1 : list->findData(qint64(regular)));
    // The same ID is tried again as an int, so an entry that holds its ID in that type is found as
    // well.
    if (regular != 0 && list->currentIndex() < 0)
        list->setCurrentIndex(list->findData(int(regular)));
}

// Reads the shown customer and year again and replaces what the month model holds, without asking.
// Callers must have settled unsaved edits before, through mayLeave or a save.
void frmDL_Ist::LadeKunde() {
    if (!customers_)
        return;
    const int year = dtpJahr->date().year();
    months_->KundeID(customers_->KundeID());
    months_->Jahr(year);
    // While this is set, the handlers of the customer marks ignore changes, so filling the boxes
    // is not written back to the customer.
    filling_ = true;
    chkBarzahler->setChecked(customers_->Barzahler());
    chkNichtAbrechnen->setChecked(customers_->NichtAbrechnen());
    txtTeiler->setText(Globales::Format(customers_->Teiler(), kDetailPattern));
    filling_ = false;
    // Invoicing is offered only for a customer who is billed and whose AbhaengigVon is empty.
    button(QStringLiteral("F4"))
        ->setEnabled(!customers_->NichtAbrechnen() && textColumn(customers_, "AbhaengigVon").isEmpty());
    // The limits belong to the shown year and must be in the model before it is filled;
    // DetailFuellen reads FakturiertBis again to decide which months are closed.
    months_->FakturiertBis(
        coveredUpTo(year, wholeColumn(customers_, "FaktJahr"), wholeColumn(customers_, "FaktMonat")));
    months_->TarifberechnetBis(
        coveredUpTo(year, wholeColumn(customers_, "TarifberJahr"), wholeColumn(customers_, "TarifberMonat")));
    months_->Abrechnungsart(int(customers_->Abrechnungsart()));
    const QModelIndex current = vsFlexDLIst->currentIndex();
    if (current.isValid()) {
        // The current cell is noted before the grid is refilled. Being members, row and column
        // also outlast a load without a current cell, so paging stays at the same place. Column 0
        // is moved to 1.
        keptRow_ = current.row();
        keptColumn_ = std::max(current.column(), 1);
    }
    months_->Initialize();
    months_->FillContainer();
    const QModelIndex kept = months_->Model()->index(keptRow_, keptColumn_);
    // The new customer may have fewer lines, in which case the old row gives an invalid index and
    // nothing is selected.
    if (kept.isValid())
        vsFlexDLIst->setCurrentIndex(kept);
    DetailAktualisieren();
}

void frmDL_Ist::refreshInfo() {
    clsDI info;
    info.Initialize(long(months_->KundeID()));
    // The button is enabled only when the customer has info lines, so its text holds true whenever
    // it can be clicked.
    infoButton_->setEnabled(info.InfoVorhanden());
}

// --- Keys and commands ----------------------------------------------------------

// F10 is a toolbar command only.
bool frmDL_Ist::keyPressed(QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const QString key = ServiceEditorFields::KeyName(event);
    // Returning false leaves the key to the focused widget. That applies to keys without a toolbar
    // button and to F10.
    if (key.isEmpty() || key == QLatin1String("F10") || !buttons_.contains(key))
        return false;
    // The key of a disabled command is swallowed, so that PGDN at the last customer does not
    // scroll the grid instead.
    if (!button(key)->isEnabled())
        return true;
    // A toolbar key does not take the focus from the cell, so the text being typed must be put
    // into the model before saving.
    if (key == QLatin1String("F11"))
        static_cast<CellDelegate*>(vsFlexDLIst->itemDelegate())->commitOpenEditor();
    press(key);
    return true;
}

// The one place where a command name becomes an action, for toolbar, keyboard and info button
// alike. Callers on the keyboard side have already checked that the command is enabled.
void frmDL_Ist::press(const QString& key) {
    if (key == QLatin1String("ESC"))
        reject();
    else if (key == QLatin1String("F1"))
        Globales::ShowHelp();
    else if (key == QLatin1String("F3"))
        NeueLeistungAnlegen();
    else if (key == QLatin1String("F4"))
        Fakturieren();
    else if (key == QLatin1String("F5"))
        LeistungsmonatVerschieben();
    else if (key == QLatin1String("F6")) {
        months_->MonatDurchgefuehrtUmschalten(GewaehlterMonat());
        // The switch changes a whole month across the lines, so the grid is filled again instead
        // of a single line.
        months_->FillContainer();
        DetailAktualisieren();
    } else if (key == QLatin1String("F7"))
        SollLeistungenZeigen();
    else if (key == QLatin1String("F9"))
        EvidenzZeigen();
    else if (key == QLatin1String("F10") || key == QLatin1String("INFO"))
        InfozeilenZeigen();
    else if (key == QLatin1String("F11"))
        save();
    else if (key == QLatin1String("PGUP"))
        VorherigerKunde(false);
    else if (key == QLatin1String("SHIFTPGUP"))
        VorherigerKunde(true);
    else if (key == QLatin1String("PGDN"))
        NaechsterKunde(false);
    else if (key == QLatin1String("SHIFTPGDN"))
        NaechsterKunde(true);
}

void frmDL_Ist::done(int result) {
    // Esc and the window's close button both arrive here through reject, so one question covers
    // them. Returning without calling the base keeps the window open.
    if (!mayLeave())
        return;
    // A window turned away while loading (no journeyman yet) never showed a
    // date: its empty picker must not become the next start's date.
    if (ready_) {
        Globales::SaveWindowPos(this);
        if (dtpDatum->date().isValid())
            Registry::setValue(kDateSection, kDateKey, dtpDatum->date().toString(Qt::ISODate));
        Globales::SaveFlexGridColumnWidths(vsFlexDLIst);
    }
    QDialog::done(result);
}

int frmDL_Ist::GewaehlterMonat() const {
    return dtpMonat->date().month();
}

void frmDL_Ist::MonatWaehlen(int monat) {
    // Only the month of this date is used; day 1 exists in each month. The date change also moves
    // the highlighted column.
    dtpMonat->setDate(QDate(Clock::today().year(), monat, 1));
}

void frmDL_Ist::ZelleWaehlen(int row, int column) {
    vsFlexDLIst->setCurrentIndex(months_->Model()->index(row, column));
    DetailAktualisieren();
}

// A save refused because billing changed the customer's months meanwhile
// offers to read them again; the user's changes are then lost.
bool frmDL_Ist::save() {
    // Tells callers whether they may go on: true only when the months were stored. The model keeps
    // the edits after a failure.
    switch (months_->SaveIstLeistungFromCollection()) {
    case clsDL_Ist::Speicherung::Gespeichert:
        return true;
    case clsDL_Ist::Speicherung::Abgelehnt:
        if (Globales::ShowMessage(
                LangText{
                    "Die Leistungen dieses Kunden wurden inzwischen verrechnet oder geändert. Ihre "
                    "Änderungen wurden nicht gespeichert.\r\nSollen die Leistungen neu geladen werden?",
                    "Le prestazioni di questo cliente sono state nel frattempo fatturate o modificate. Le "
                    "modifiche non sono state salvate.\r\nRicaricare le prestazioni?"}
                    .text(),
                MsgStyle::YesNo | MsgStyle::Exclamation, QString()) == MsgResult::Yes)
            LadeKunde();
        // False even after a reload, because nothing was saved: paging with save then stays on
        // this customer.
        return false;
    case clsDL_Ist::Speicherung::Fehler:
        return false;
    }
    return false;
}

// --- Paging and the customer ------------------------------------------------------

bool frmDL_Ist::VorherigerKunde(bool speichern) {
    return page(false, speichern);
}

bool frmDL_Ist::NaechsterKunde(bool speichern) {
    return page(true, speichern);
}

// Typed work is never dropped without a word: leaving the customer-year
// shown (Esc, closing, paging without saving, another customer or year, a
// reload) asks first while the month model holds unsaved edits.
bool frmDL_Ist::mayLeave() {
    // Done before asking, so that a character still in the cell editor counts as an edit.
    static_cast<CellDelegate*>(vsFlexDLIst->itemDelegate())->commitOpenEditor();
    // Before loading has finished there is nothing to lose, so leaving is free. The function given
    // here is what a choice to save runs.
    return UnsavedChanges::MayLeave(ready_ && months_ && months_->Geaendert(), [this] { return save(); });
}

// With saving, a save that fails keeps the customer shown, so that nothing
// typed is lost.
bool frmDL_Ist::page(bool forward, bool speichern) {
    if (!customers_)
        return false;
    if (speichern) {
        // This path does not go through mayLeave, so it has to take over the open cell itself
        // before saving.
        static_cast<CellDelegate*>(vsFlexDLIst->itemDelegate())->commitOpenEditor();
        if (!save())
            return false;
    } else if (!mayLeave()) {
        return false;
    }
    // The move returns false at the end of the list; the shown customer then stays and only the
    // buttons change.
    const bool moved = forward ? customers_->Naechster() : customers_->Vorheriger();
    const QString here = forward ? QStringLiteral("PGDN") : QStringLiteral("PGUP");
    const QString there = forward ? QStringLiteral("PGUP") : QStringLiteral("PGDN");
    // Plain and SHIFT buttons change together. If paging forward finds no further customer, PGDN
    // and SHIFTPGDN go off while PGUP and SHIFTPGUP are on; paging back turns the first pair on
    // again.
    for (const QString& prefix : {QString(), QStringLiteral("SHIFT")}) {
        button(prefix + here)->setEnabled(moved);
        button(prefix + there)->setEnabled(true);
    }
    if (moved)
        customerChanged();
    // Runs after customerChanged, because the month model then holds the ID of the new customer.
    refreshInfo();
    QCoreApplication::processEvents();
    return moved;
}

void frmDL_Ist::customerChanged() {
    setTitle();
    rememberedKnr_ = customers_->KNR();
    txtKNRVon->setText(rememberedKnr_);
    // With the fix box checked, the journeyman chosen for assigning stays the same while paging;
    // otherwise each customer brings their own.
    if (!chkGeselleFix->isChecked())
        selectRegularJourneyman(cmbGeselle);
    LadeKunde();
}

void frmDL_Ist::knrLeft() {
    // Merely leaving the box is not a change; without this test each pass through it would reload
    // the customer.
    if (!customers_ || txtKNRVon->text() == rememberedKnr_)
        return;
    if (!mayLeave()) {
        // The user chose to stay, so the box shows the number of the customer still on screen.
        txtKNRVon->setText(rememberedKnr_);
        return;
    }
    if (customers_->FindeKNR(txtKNRVon->text()) == 0) {
        QApplication::beep();
        // The box is just losing the focus, so the focus is set back only after that change is
        // finished. The typed number stays for correction and rememberedKnr_ keeps the old one.
        QTimer::singleShot(0, txtKNRVon, qOverload<>(&QWidget::setFocus));
        return;
    }
    selectRegularJourneyman(cmbGeselleDetail);
    customerChanged();
}

void frmDL_Ist::GeheZuKunde(qint64 kundeId) {
    // Asked before the customer moves, so that a refusal leaves window and customer as they are.
    if (!customers_ || !mayLeave())
        return;
    customers_->Find(QStringLiteral("ID = ") + QString::number(kundeId));
    setTitle();
    rememberedKnr_ = customers_->KNR();
    txtKNRVon->setText(rememberedKnr_);
    LadeKunde();
    QCoreApplication::processEvents();
}

// --- The detail panel ---------------------------------------------------------------

std::pair<qint64, int> frmDL_Ist::currentCell() const {
    // Gives the line ID and the month slot of the current cell; {0, -1} when there is none. A
    // column left of the months gives a negative slot, so callers have to check the range. The
    // first month column is slot 0, the entry without a fixed month, and the fifth after it is
    // May.
    const QModelIndex current = vsFlexDLIst->currentIndex();
    if (!current.isValid())
        return {0, -1};
    return {months_->Model()->lineId(current.row()),
            current.column() - IstLeistungenModel::kFirstMonthColumn};
}

void frmDL_Ist::DetailAktualisieren() {
    // Set while the panel is being filled, so that the detail handlers do not take the new values
    // for user input and write them back.
    refreshing_ = true;
    const auto [id, monat] = currentCell();
    if (id != 0 && monat >= 0 && monat <= 12)
        DetailFuellen(id, monat);
    else
        DetailLeeren();
    refreshing_ = false;
}

void frmDL_Ist::DetailFuellen(qint64 id, int monat) {
    filling_ = true;
    // The billed period closes the whole panel, customer box included,
    // unless the customer pays instalments with a final settlement; an
    // invoiced month is never changed here.
    const bool billed = months_->Abrechnungsart() != 2 && monat >= 1 && monat <= months_->FakturiertBis();
    const bool locked = months_->MonatGesperrt(id, monat);
    // The whole panel is set first and the single fields are narrowed afterwards; in the reverse
    // order this loop would open locked fields again.
    for (QWidget* child : frameBottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(!billed);
    for (QWidget* field :
         std::initializer_list<QWidget*>{chkDurchgefuehrtDetail, cmbGeselleDetail, DTPicker1, txtDetPreis,
                                         txtZaehler, txtDetRabatt, txtDetZuschlag})
        field->setEnabled(!billed && !locked);
    // Slot 0 has no fixed month and so cannot be marked done, although its amounts can be edited.
    chkDurchgefuehrtDetail->setEnabled(!billed && !locked && monat >= 1);
    chkDurchgefuehrtDetail->setCheckState(months_->Leistung_Durchgefuehrt(id, monat) ? Qt::Checked
                                                                                     : Qt::Unchecked);
    const bool tariffed = months_->Leistung_Tarifberechnet(id, monat);
    chkTarifberechnetDetail->setCheckState(tariffed ? Qt::Checked : Qt::Unchecked);
    // The tariff mark can only be taken away here, never set, so the box is enabled only while the
    // mark is present.
    chkTarifberechnetDetail->setEnabled(!billed && !locked && tariffed && monat >= 1);
    chkFakturiertDetail->setCheckState(months_->Leistung_Fakturiert(id, monat) ? Qt::Checked : Qt::Unchecked);
    chkFakturiertDetail->setEnabled(false);
    // An ID that is not in the list gives index -1 and shows an empty choice.
    cmbGeselleDetail->setCurrentIndex(cmbGeselleDetail->findData(months_->Leistung_Geselle(id, monat)));
    DTPicker1->setDate(months_->Leistung_Datum(id, monat));
    txtDetPreis->setText(Globales::Format(months_->Leistung_DetPreis(id, monat).toDouble(), kDetailPattern));
    txtDetBetrag->setText(
        Globales::Format(months_->Leistung_DetBetrag(id, monat).toDouble(), kDetailPattern));
    txtDetZuschlag->setText(
        Globales::Format(months_->Leistung_DetZuschlag(id, monat).toDouble(), kDetailPattern));
    txtDetRabatt->setText(
        Globales::Format(months_->Leistung_DetRabatt(id, monat).toDouble(), kDetailPattern));
    txtZaehler->setText(QString::number(months_->Leistung_Zaehler(id, monat)));
    filling_ = false;
}

// Used when the current cell is no month of a line. The half-checked marks say that there is no
// value, unlike an empty box, which would read as not done. The customer box is left alone, since
// it does not depend on a cell.
void frmDL_Ist::DetailLeeren() {
    filling_ = true;
    for (QWidget* field : std::initializer_list<QWidget*>{
             chkDurchgefuehrtDetail, cmbGeselleDetail, DTPicker1, txtDetBetrag, txtDetPreis, txtZaehler,
             txtDetRabatt, txtDetZuschlag, chkTarifberechnetDetail, chkFakturiertDetail})
        field->setEnabled(false);
    for (QCheckBox* box : {chkDurchgefuehrtDetail, chkTarifberechnetDetail, chkFakturiertDetail})
        box->setCheckState(Qt::PartiallyChecked);
    cmbGeselleDetail->setCurrentIndex(-1);
    DTPicker1->setDate(QDate());
    for (QLineEdit* box : {txtDetBetrag, txtDetPreis, txtZaehler, txtDetRabatt, txtDetZuschlag})
        box->setText(QStringLiteral("0"));
    filling_ = false;
}

void frmDL_Ist::lineChanged(qint64 id) {
    // The sums come first, because FillLine paints the line from the model; the panel follows
    // last, as the change can also alter what is locked.
    months_->Aufsummieren(id);
    months_->FillLine(id);
    DetailAktualisieren();
}

void frmDL_Ist::detailDone(bool done) {
    const auto [id, monat] = currentCell();
    // Slot 0 is refused here, as in the handlers for tariff mark, journeyman and date; the amounts
    // in DetailUebernehmen accept it.
    if (refreshing_ || id == 0 || monat < 1 || monat > 12)
        return;
    months_->DurchgefuehrtUmschalten(id, monat, done);
    lineChanged(id);
}

void frmDL_Ist::detailTariffCleared() {
    const auto [id, monat] = currentCell();
    if (refreshing_ || id == 0 || monat < 1 || monat > 12)
        return;
    months_->TarifberechnetLoeschen(id, monat);
    lineChanged(id);
}

void frmDL_Ist::detailJourneyman() {
    const auto [id, monat] = currentCell();
    if (refreshing_ || id == 0 || monat < 1 || monat > 12)
        return;
    months_->Leistung_Geselle(id, monat, cmbGeselleDetail->currentData().toLongLong());
    // Journeyman and date do not enter the sums, so refreshing the month's header is enough and
    // lineChanged is not needed.
    months_->FillFlexGridHeader(monat);
}

void frmDL_Ist::detailDate() {
    const auto [id, monat] = currentCell();
    // A picker that holds no usable value leaves the stored date unchanged.
    if (refreshing_ || id == 0 || monat < 1 || monat > 12 || !DTPicker1->holdsValue())
        return;
    months_->Leistung_Datum(id, monat, DTPicker1->date());
    months_->FillFlexGridHeader(monat);
}

// Runs at each keystroke in one of the four amount boxes, takes over all four together and
// calculates the month's amount from them.
void frmDL_Ist::DetailUebernehmen(QLineEdit* typedIn) {
    if (filling_)
        return;
    const auto [id, monat] = currentCell();
    if (id == 0 || monat < 0 || monat > 12)
        return;
    QLineEdit* const boxes[] = {txtDetPreis, txtZaehler, txtDetRabatt, txtDetZuschlag};
    std::optional<double> values[4];
    for (int i = 0; i < 4; ++i) {
        // Other empty boxes count as 0 and are shown so. The box being typed in is left empty, or
        // the user could not clear it to enter a new number.
        if (boxes[i]->text().isEmpty() && boxes[i] != typedIn)
            boxes[i]->setText(QStringLiteral("0"));
        values[i] = Globales::ReadNumberText(boxes[i]->text());
        // All four numbers must be readable before the first one is written, so a half-typed entry
        // leaves the month as it was.
        if (!values[i])
            return;
    }
    const Cents preis = Cents::fromAmount(*values[0]);
    // The count is whole: a typed 2.5 is rounded to 3.
    const int count = int(std::lround(*values[1]));
    const Cents rabatt = Cents::fromAmount(*values[2]);
    const Cents zuschlag = Cents::fromAmount(*values[3]);
    // Calculated in exact cents: price 12.50, count 3, discount 2.00 and surcharge 1.50 give 37.50
    // - 2.00 + 1.50 = 37.00.
    const Cents betrag = preis.times(qint64(count)) - rabatt + zuschlag;
    // The price goes first as the test: if the model refuses it, the other values are not written
    // either.
    if (!months_->Leistung_DetPreis(id, monat, preis))
        return;
    months_->Leistung_Zaehler(id, monat, count);
    months_->Leistung_DetRabatt(id, monat, rabatt);
    months_->Leistung_DetZuschlag(id, monat, zuschlag);
    months_->Leistung_DetBetrag(id, monat, betrag);
    filling_ = true;
    txtDetBetrag->setText(Globales::Format(betrag.toDouble(), QStringLiteral("#,##0.00")));
    filling_ = false;
    // Does the first two steps of lineChanged but not the panel refresh, which would reformat the
    // box under the user's cursor while typing.
    months_->Aufsummieren(id);
    months_->FillLine(id);
}

// --- Commands -------------------------------------------------------------------------

void frmDL_Ist::zuweisen(bool datum, bool geselle) {
    // An empty choice counts as 0 and is refused below when a journeyman is to be assigned;
    // assigning the date alone does not need one.
    const qint64 journeyman = cmbGeselle->currentIndex() >= 0 ? cmbGeselle->currentData().toLongLong() : 0;
    if (geselle && journeyman <= 0) {
        // "Geselle zuweisen!" says it in German only, its button too.
        Globales::ShowMessage(datum ? kChooseJourneyman : LangText{kChooseJourneyman.de},
                              MsgStyle::Information, QString());
        return;
    }
    // A date typed but not yet taken is checked first: an impossible one is
    // refused and assigns nothing.
    if (datum && !dtpDatum->acceptInput())
        return;
    const int monat = GewaehlterMonat();
    // Both false does not occur: the three buttons pass date and journeyman, journeyman alone or
    // date alone. The assignment is for the month chosen at the top, not for the current cell.
    if (datum && geselle)
        months_->Zuweisen(monat, dtpDatum->date(), journeyman);
    else if (geselle)
        months_->ZuweisenGeselle(monat, journeyman);
    else
        months_->ZuweisenDatum(monat, dtpDatum->date());
    DetailAktualisieren();
}

void frmDL_Ist::NeueLeistungAnlegen() {
    const int year = dtpJahr->date().year();
    const int faktJahr = wholeColumn(customers_, "FaktJahr");
    const int faktMonat = wholeColumn(customers_, "FaktMonat");
    int proposal = GewaehlterMonat();
    // Proposes the first month not yet invoiced. Invoiced up to 5/2024, a chosen March 2024
    // becomes June, while August stays August. If December is invoiced, or the last invoice is
    // from a later year, no month is left and the result is 0.
    if (faktJahr == year && faktMonat >= proposal)
        proposal = faktMonat == 12 ? 0 : faktMonat + 1;
    else if (faktJahr > year)
        proposal = 0;
    if (proposal == 0) {
        QApplication::beep();
        return;
    }
    frmDL_IstNeu dialog(this);
    dialog.MonatAktuell(proposal);
    Interaction::current().runModal(dialog);
    // Cancelling leaves the model untouched. Otherwise the new service goes into the model only,
    // and is stored with the next save.
    if (!dialog.boolOK())
        return;
    clsDL_Ist::NeueLeistungWerte werte = dialog.Werte();
    months_->NeueLeistung(werte);
    months_->FillContainer();
    DetailAktualisieren();
}

void frmDL_Ist::Fakturieren() {
    const int year = dtpJahr->date().year();
    const int tarifJahr = wholeColumn(customers_, "TarifberJahr");
    // The chosen month must not lie before the tariff limit. With a limit of 6/2024, June 2024 and
    // later are due, May is not; any month of 2025 is due and none of 2023.
    const bool due =
        tarifJahr == year ? GewaehlterMonat() >= wholeColumn(customers_, "TarifberMonat") : year > tarifJahr;
    // mayLeave comes last, so the user is asked about edits only when invoicing can go ahead. It
    // is needed because the customer is read again after the invoice.
    if (!due || !customers_ || !mayLeave())
        return;
    if (land_ == 1) {
        const long open = months_->CheckLeistungen(GewaehlterMonat(), year, customers_->KundeID(), 0);
        if (open > 0) {
            const QString found =
                open == 1 ? QStringLiteral("Es ist eine unberechnete Leistung vorhanden, die in einem "
                                           "vorangegangenen Monat durchgeführt wurden.")
                          : QStringLiteral("Es sind %1 unberechnete Leistungen vorhanden, die in einem "
                                           "vorangegangenen Monat durchgeführt wurden.")
                                .arg(open);
            // Anything other than Yes, such as closing the message, stops the invoice.
            if (Globales::AskYesNoGerman(found +
                                         QStringLiteral("\r\nWollen Sie die Fakturierung für das gewählte "
                                                        "Monat trotzdem durchführen?")) != MsgResult::Yes)
                return;
        }
        schnellFaktura(QStringLiteral("frmSchnellfakturItalien"));
    } else {
        schnellFaktura(QStringLiteral("frmSchnellFaktur"));
    }
}

// The quick invoice of the chosen month under the window's journal number.
// A number no invoice booked under is given back only while the counter
// still stands at it.
void frmDL_Ist::schnellFaktura(const QString& target) {
    const qint64 customerId = customers_->KundeID();
    const WindowCatalog::Target* found = WindowCatalog::find(target);
    // A target without a window of its own is left to OpenTarget, before a journal number is
    // drawn.
    if (!found || !found->window) {
        CustomerDetailActions::OpenTarget(target, QStringLiteral("Schnellfaktura"), long(customerId));
        return;
    }
    clsFS firm;
    // The number is drawn for the first invoice and kept for later ones from this window. Without
    // a number no invoice window is opened.
    if (!journalNumber_) {
        const clsFS::DrawnNumber drawn = firm.IncrementJournalNummer();
        if (!drawn)
            return;
        journalNumber_ = *drawn;
        journalNumberUsed_ = false;
    }
    std::unique_ptr<QWidget> window(found->window());
    if (!window)
        return;
    const QVariant dependsOn = customerColumn(customers_, "AbhaengigVon");
    const QList<std::pair<const char*, QVariant>> properties{
        {"UserCodePirkhoff", firm.IsUserCode(65)},
        {"AbrechArt", qint64(customers_->Abrechnungsart())},
        {"KundenID", customerId},
        {"Barzahler", customers_->Barzahler()},
        {"KundenNr", customers_->KNR()},
        {"Monat", GewaehlterMonat()},
        {"Jahr", dtpJahr->date().year()},
        {"Geselle", cmbGeselle->currentData().toLongLong()},
        {"Grossrechnung", customerColumn(customers_, "Grossrechnung").toBool()},
        {"HauptNeben", customerColumn(customers_, "HauptNeben").toBool()},
        {"Bundesland", firm.Bundesland()},
        {"Journalnummer", *journalNumber_},
    };
    // The invoice window gets its input as dynamic properties, so these names must match the ones
    // it reads.
    for (const auto& [name, value] : properties)
        window->setProperty(name, value);
    // Set only when the customer depends on another one, so that an unset property means
    // independent.
    if (!dependsOn.isNull())
        window->setProperty("AbhaengigVon", dependsOn);
    if (auto* dialog = qobject_cast<QDialog*>(window.get()))
        Interaction::current().runModal(*dialog);
    // The answers come back the same way; a property that was never set reads as false.
    const bool used = window->property("JournalnummerVerwendet").toBool();
    const bool changed = window->property("HasChanged").toBool();
    // Once an invoice has used the number, it stays with the window: a later invoice that is
    // cancelled does not give it back. If none has used it, it is returned and the next call draws
    // a new one.
    if (used) {
        journalNumberUsed_ = true;
    } else if (!journalNumberUsed_) {
        firm.GiveBackJournalNummer(*journalNumber_);
        journalNumber_.reset();
    }
    // An invoice changes the limits and marks of the months, so the customer is read again.
    if (changed || used)
        LadeKunde();
}

void frmDL_Ist::LeistungsmonatVerschieben() {
    frmMonatVerschieben dialog(this);
    dialog.MonatVon(GewaehlterMonat());
    Interaction::current().runModal(dialog);
    if (!dialog.OK())
        return;
    // The move happens in the month model only and is stored with the next save; the months come
    // from the dialog, where the user may have changed the proposed one.
    months_->LeistungsmonatVerschieben(dialog.MonatVon(), dialog.MonatBis());
    months_->FillContainer();
    DetailAktualisieren();
}

void frmDL_Ist::SollLeistungenZeigen() {
    // Unsaved edits are settled first, because the months are read again once the plan has been
    // shown.
    if (!customers_ || !mayLeave())
        return;
    clsDL_Soll plan;
    plan.InitializeForDS(customers_->KundeID());
    plan.KundeText(customers_->KNR() + QLatin1Char(' ') + customers_->KundeName() + QStringLiteral(", ") +
                   textColumn(customers_, "Str"));
    plan.VKZText(QStringLiteral("  VKZ: (F/T) ") + textColumn(customers_, "FaktMonat") + QLatin1Char('/') +
                 textColumn(customers_, "FaktJahr") + QStringLiteral(" - ") +
                 textColumn(customers_, "TarifberMonat") + QLatin1Char('/') +
                 textColumn(customers_, "TarifberJahr"));
    plan.NichtAbrechnen(customers_->NichtAbrechnen() ? QStringLiteral("NICHT ABRECHNEN!") : QString());
    plan.ShowDetail();
    // Reads the months of the same customer and year again, so that the grid also shows what was
    // changed through the plan.
    months_->Requery();
    months_->FillContainer();
    DetailAktualisieren();
}

void frmDL_Ist::EvidenzZeigen() {
    // Nothing shown here is reloaded, so no question about unsaved edits is needed.
    if (customers_)
        CustomerDetailActions::OpenTarget(QStringLiteral("frmEvidenz"), QStringLiteral("Evidenz Prüfungen"),
                                          customers_->KundeID());
}

void frmDL_Ist::InfozeilenZeigen() {
    if (!customers_)
        return;
    clsDI info;
    info.KundenObjekt(customers_);
    info.Initialize(customers_->KundeID());
    info.ShowDetail();
    // Lines may have been added or removed in the window, so the button is set again.
    refreshInfo();
}
