/*
 * Edits one immediate invoice: a header of bound controls, a grid of lines and their totals. The
 * clsAR passed in loads and stores the header through the controls in bound_, while the dialog's
 * own clsARDetail holds the lines, computes the totals and reports them by signals that onTotals
 * and the error handlers show. load chooses between showNew, where the lines stay locked until the
 * header is stored, and showStored, which reads everything again and locks a booked document.
 * Saving recomputes first, and printing saves first. After each load unsaved_ remembers the state,
 * against which leaving by Esc is checked.
 */
#include "articles/frmARDetail.h"

#include "articles/DocumentClaim.h"
#include "articles/InvoiceLineModel.h"
#include "articles/InvoicePrinting.h"
#include "articles/InvoiceTotals.h"
#include "articles/TextBlockFile.h"
#include "articles/clsAR.h"
#include "articles/clsARDetail.h"
#include "articles/clsAS.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/CallerAsksBeforeReplacing.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/frmRTFForm.h"
#include "core/util/Format.h"
#include "customers/clsDS.h"
#include "reference/clsBanken.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

constexpr int kInvoiceHelpTopic = 234;
const QString kInvoiceTitle = QStringLiteral("Ruvol 7100");
// The sections stand for positive, negative, zero and missing values. The last two are blank, so
// an unused VAT group or a zero total shows as an empty label instead of 0.00.
const QString kTotalsPattern = QStringLiteral("#,##0.00;-#,##0.00; ; ");
const QString kUnknownCustomer =
    QStringLiteral("Es gibt keinen Kunden mit dieser Kundennummer! Bitte wählen Sie einen anderen aus!");

QString invoiceText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

void informUser(const QString& message, int style = MsgStyle::Information) {
    Globales::ShowMessage(message, style, kInvoiceTitle);
}

// The document's own name and address of its dummy customer.
const char* const kDummyFields[] = {"BelegName1", "BelegVorname", "BelegStr", "BelegPLZ", "BelegOrt"};
// Goes with kDummyFields and kDummySizes by index, and so do the column names in
// fillDummyAddressFromCustomer. A field added to one of these lists has to be added to all of them
// at the same place.
const char* const kDummyCaptions[] = {"Name", "Vorname", "Straße", "PLZ", "Ort"};
// The longest text each box in KundeAendern accepts; index 3, the PLZ, takes 8 characters.
const int kDummySizes[] = {35, 30, 35, 8, 35};

// Text boxes of the text blocks by index: note, header text, footer text.
const char* const kTextBoxes[] = {"Text4", "Text2", "Text3"};
// The settings under which AlsStandard stores a default text and showNew reads it back, in the
// index order of kTextBoxes. A renamed key would no longer find the default stored under the old
// one.
const char* const kDefaultTextKeys[] = {"Artikelrechnung_Notiz", "Artikelrechnung_Kopftext",
                                        "Artikelrechnung_Fusstext"};

// The double serves the display; the amount itself comes in as Cents.
QString totalsText(Cents amount) {
    return Globales::Format(amount.toDouble(), kTotalsPattern);
}

QString rateText(double rate) {
    return Globales::Format(rate, kTotalsPattern);
}

QString vatErrorText() {
    return invoiceText("Sie haben zu viele Mehrwertsteuersätze in Verwendung. Sie können max. 3 Steuersätze "
                       "gleichzeitig verwenden. ",
                       "Sono in uso troppe aliquote IVA. È possibile usare al massimo 3 aliquote d'imposta "
                       "contemporaneamente!");
}

// Grid rows (from 0) as the user counts lines: "2, 5".
QString rowList(const QList<int>& rows) {
    // The rows 1 and 4 give "2, 5". An empty list gives an empty text, which showTotalsNote and
    // BelegDrucken take as "no such lines".
    QStringList numbers;
    for (int row : rows)
        numbers << QString::number(row + 1);
    return numbers.join(QStringLiteral(", "));
}

} // namespace

// The base is not owned, and it has to outlast the work in the dialog; the lines belong to the
// dialog. load comes after all widgets are built because it fills them, and after HasChanged is
// connected. The position and size are set last, when it is settled which frames are visible.
frmARDetail::frmARDetail(clsAR& base, bool neu, QWidget* parent)
    : QDialog(parent), base_(&base), neu_(neu), lines_(std::make_unique<clsARDetail>()) {
    setObjectName(QStringLiteral("frmARDetail"));
    setWindowTitle(invoiceText("Sofortfaktur", "fatture articolo"));
    buildToolbar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(new ToolbarRows(toolbar_, this));
    layout->addWidget(buildHeader());
    positionsHint_ =
        new QLabel(invoiceText("Die Positionen können erfasst werden, sobald der Beleg gespeichert ist "
                               "(F11 Speichern).",
                               "Le righe possono essere inserite non appena il documento è salvato "
                               "(F11 Salvare)."),
                   this);
    positionsHint_->setObjectName(QStringLiteral("lblPositionenHinweis"));
    controls_.insert(positionsHint_->objectName(), positionsHint_);
    layout->addWidget(positionsHint_);
    positions_ = new QGroupBox(invoiceText("Positionen", "posizioni"), this);
    positions_->setObjectName(QStringLiteral("fraPositionen"));
    grid_ = new QTableView(positions_);
    grid_->setObjectName(QStringLiteral("VSFlexGridARDetail"));
    auto* positionsLayout = new QVBoxLayout(positions_);
    positionsLayout->addWidget(grid_);
    layout->addWidget(positions_, 1);
    layout->addWidget(buildTotals());
    auto* statusBar = new QStatusBar(this);
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("P1"));
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);
    Globales::SetHelpTopic(this, kInvoiceHelpTopic);
    designer_ = new DesignerChord(*this);
    new KeyPreview(*this, [this](QKeyEvent& key) { return previewKey(key); });
    // The dialog is the context object of the connection, so the connection ends with it.
    connect(this, &frmARDetail::HasChanged, this, [this] { base_->frmDetail_HasChanged(); });
    load();
    Globales::RestoreWindowPos(this);
    Globales::GrowForFirstOpening(this, QSize(980, 700));
}

// bound_ holds children of this dialog, which are destroyed after this body. Taking the list back
// keeps base_ from holding pointers to dead widgets. done does the same; this covers a dialog
// deleted without being closed.
frmARDetail::~frmARDetail() {
    if (base_)
        base_->FormControls({});
}

void frmARDetail::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbARDetail"));
    // The returned actions are kept by key, because setPositionsEnabled and setReadOnly switch
    // them and Command asks whether they are enabled.
    actions_ = Globales::AddKeyButtons(toolbar_, this,
                                       {{"F1", "Hilfe"},
                                        {"ESC", "Abbrechen"},
                                        {"F4", "Drucken"},
                                        {"F5", "Artikel einfügen"},
                                        {"SHIFTF5", "Artikel aus Auftrag anlegen"},
                                        {"F6", "Zeile löschen"},
                                        {"F7", "Zeile hinzufügen"},
                                        {"F8", "Editor..."},
                                        {"F9", "Sofortfaktur kopieren"},
                                        {"F11", "Speichern"},
                                        {"F12", "Speichern und Neuanlegen"},
                                        {"SHIFTPGUP", "Vorheriger & Speichern"},
                                        {"PGUP", "Vorheriger"},
                                        {"PGDN", "Nächster"},
                                        {"SHIFTPGDN", "Nächster & Speichern"}},
                                       [this](const QString& key) { Command(key); });
    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("F4Menu"));
    const struct {
        const char* key;
        const char* caption;
    } entries[] = {{"RECH", "&Rechnung"},
                   {"GUT", "&Gutschrift"},
                   {"LIEF", "&Lieferschein"},
                   {"KOST", "&Kostenvoranschlag"},
                   {"ANBO", "&Angebot"}};
    // The key is captured by value, as the loop variable is gone when the entry is chosen. Entries
    // join actions_ under the same keys that KindOfKey understands, so setReadOnly can switch off
    // "RECH" and "GUT" and leave the other three usable.
    for (const auto& entry : entries) {
        const QString key = QString::fromLatin1(entry.key);
        QAction* item = printMenu_->addAction(QString::fromUtf8(entry.caption), this, [this, key] { BelegDrucken(key); });
        item->setObjectName(key);
        actions_.insert(key, item);
    }
    Globales::SetButtonMenu(toolbar_, actions_.value(QStringLiteral("F4")), printMenu_);
    chkEMail_ = new QCheckBox(QStringLiteral("Druck als eMail?"), toolbar_);
    chkEMail_->setObjectName(QStringLiteral("chkEMail"));
    toolbar_->addWidget(chkEMail_);
}

// Enters the new box in two registries. controls_ finds it by name later on; bound_ is the list
// that base_ fills and reads by the tag, and that shownValues compares for unsaved changes. A
// field missing from bound_ would be neither loaded, nor stored, nor noticed as changed.
QLineEdit* frmARDetail::addBound(QWidget* parent, const char* name, const char* tag) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", QString::fromLatin1(tag));
    controls_.insert(box->objectName(), box);
    bound_.append(box);
    return box;
}

// Labels are bound the same way, so that values the user cannot type are still filled from the
// document and take part in shownValues.
QLabel* frmARDetail::addBoundLabel(QWidget* parent, const char* name, const char* tag) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("tag", QString::fromLatin1(tag));
    controls_.insert(label->objectName(), label);
    bound_.append(label);
    return label;
}

QWidget* frmARDetail::buildHeader() {
    auto* frame = new QWidget(this);
    auto* grid = new QGridLayout(frame);

    txtKNR_ = addBound(frame, "txtKNR", "DB;DS;KNR;A");
    txtKNR_->setMaxLength(13);
    cmdKNRVon_ = new QToolButton(frame);
    cmdKNRVon_->setObjectName(QStringLiteral("cmdKNRVon"));
    cmdKNRVon_->setText(QStringLiteral("…"));
    connect(cmdKNRVon_, &QToolButton::clicked, this, &frmARDetail::pickCustomer);
    cmdKundeAendern_ = new QToolButton(frame);
    cmdKundeAendern_->setObjectName(QStringLiteral("cmdKundeAendern"));
    cmdKundeAendern_->setText(QStringLiteral("->"));
    // Hidden until NeuerKunde or showStored finds that the customer is the dummy customer.
    cmdKundeAendern_->setVisible(false);
    connect(cmdKundeAendern_, &QToolButton::clicked, this, &frmARDetail::KundeAendern);
    // editingFinished also comes when the box merely loses the focus. The test for read-only keeps
    // a pass through a stored document from setting its customer again, and an empty box is not
    // looked up. cancel is not used here, since NeuerKunde shows the failure itself.
    connect(txtKNR_, &QLineEdit::editingFinished, this, [this] {
        if (!txtKNR_->isReadOnly() && !txtKNR_->text().trimmed().isEmpty()) {
            bool cancel = false;
            NeuerKunde(cancel, txtKNR_->text().trimmed());
        }
    });
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(txtKNR_);
    customerRow->addWidget(cmdKNRVon_);
    customerRow->addWidget(cmdKundeAendern_);
    auto* knrLabel = new QLabel(QStringLiteral("Kunde"), frame);
    knrLabel->setBuddy(txtKNR_);
    grid->addWidget(knrLabel, 0, 0);
    grid->addLayout(customerRow, 0, 1);
    lblDSName_ = addBoundLabel(frame, "lblDSName", "DB;DS;Name;A$");
    lblDSSTRPLZORT_ = addBoundLabel(frame, "lblDSSTRPLZORT", "DB;DS;STRPLZORT;A$");
    grid->addWidget(lblDSName_, 1, 1);
    grid->addWidget(lblDSSTRPLZORT_, 2, 1);
    // Never seen by the user: NeuerKunde writes the found customer's id here, and the binding
    // carries it to the document.
    addBound(frame, "txtKundenID", "DB;AR;KUNDENID;N")->hide();
    QLineEdit* id = addBound(frame, "txtID", "DB;DS;ID;N");
    id->hide();
    // One hidden box for each address field of the dummy customer, for example "txtBelegOrt" with
    // the tag "DB;AR;BelegOrt;A". The byte arrays are named variables because the pointers from
    // constData must stay valid during the call.
    for (int f = 0; f < int(std::size(kDummyFields)); ++f) {
        const QByteArray name = QByteArray("txt") + kDummyFields[f];
        const QByteArray tag = QByteArray("DB;AR;") + kDummyFields[f] + ";A";
        addBound(frame, name.constData(), tag.constData())->hide();
    }

    dtpDatum_ = new DateInput(frame);
    dtpDatum_->setObjectName(QStringLiteral("dtpDatum"));
    dtpDatum_->setProperty("tag", QStringLiteral("DB;AR;Datum;D"));
    controls_.insert(dtpDatum_->objectName(), dtpDatum_);
    bound_.append(dtpDatum_);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), frame), 0, 2);
    grid->addWidget(dtpDatum_, 0, 3);
    // Shown, never stored from here: only the numbering gives a document its
    // number, drawn from the firm's counter.
    QLineEdit* number = addBound(frame, "Text1", "DB;DS;BelegNr;N0");
    number->setAlignment(Qt::AlignRight);
    number->setReadOnly(true);
    number->setToolTip(
        invoiceText("Die Nummer vergibt das Programm beim Drucken als Rechnung oder Gutschrift.",
                    "Il numero viene assegnato dal programma alla stampa come fattura o nota di "
                    "accredito."));
    grid->addWidget(new QLabel(QStringLiteral("Beleg-Nr."), frame), 1, 2);
    grid->addWidget(number, 1, 3);
    cmbBank_ = new QComboBox(frame);
    cmbBank_->setObjectName(QStringLiteral("cmbBank"));
    cmbBank_->setProperty("tag", QStringLiteral("DB;AR;BankID;N"));
    controls_.insert(cmbBank_->objectName(), cmbBank_);
    bound_.append(cmbBank_);
    grid->addWidget(new QLabel(QStringLiteral("Bank"), frame), 2, 2);
    grid->addWidget(cmbBank_, 2, 3);

    chkBankeinzug_ = new QCheckBox(QStringLiteral("Bankeinzugsvermerk drucken?"), frame);
    chkBankeinzug_->setObjectName(QStringLiteral("chkBankeinzug"));
    chkBankeinzug_->setProperty("tag", QStringLiteral("DB;AR;Bankeinzugsvermerk;B"));
    controls_.insert(chkBankeinzug_->objectName(), chkBankeinzug_);
    bound_.append(chkBankeinzug_);
    grid->addWidget(chkBankeinzug_, 3, 1);
    auto* prices = new QGroupBox(QStringLiteral("Artikelpreise Brutto/Netto"), frame);
    optBrutto_ = new QRadioButton(QStringLiteral("Brutto"), prices);
    optBrutto_->setObjectName(QStringLiteral("optBruttoNetto0"));
    optBrutto_->setProperty("tag", QStringLiteral("DB;AR;Brutto;B"));
    optNetto_ = new QRadioButton(QStringLiteral("Netto"), prices);
    optNetto_->setObjectName(QStringLiteral("optBruttoNetto1"));
    // Checked before the connection below is made, so the preset starts no computation.
    optNetto_->setChecked(true);
    controls_.insert(optBrutto_->objectName(), optBrutto_);
    controls_.insert(optNetto_->objectName(), optNetto_);
    // Only the gross button is bound, since one yes-or-no field describes both. The net button is
    // not set by loading, and showStored therefore sets it by hand.
    bound_.append(optBrutto_);
    auto* pricesLayout = new QHBoxLayout(prices);
    pricesLayout->addWidget(optBrutto_);
    pricesLayout->addWidget(optNetto_);
    // Sent for both directions, so one connection is enough. The mode has to be set before the
    // recalculation, which covers the whole table because the meaning of every price changes with
    // it.
    connect(optNetto_, &QRadioButton::toggled, this, [this](bool netto) {
        lines_->SetNetto(netto);
        lines_->BerechneTabelleNeu();
    });
    grid->addWidget(prices, 3, 3);
    arrearsFrame_ = new QGroupBox(QStringLiteral("Rückstand berücksichtigen"), frame);
    arrearsFrame_->setObjectName(QStringLiteral("fraRueckstand"));
    // Not in bound_: the date belongs to a print run, not to the document, so it is not stored and
    // does not count as a change.
    dtpRueckstand_ = new DateInput(arrearsFrame_);
    dtpRueckstand_->setObjectName(QStringLiteral("dtpRueckstand"));
    auto* arrearsLayout = new QHBoxLayout(arrearsFrame_);
    arrearsLayout->addWidget(new QLabel(QStringLiteral("bis"), arrearsFrame_));
    arrearsLayout->addWidget(dtpRueckstand_);
    grid->addWidget(arrearsFrame_, 4, 3);
    grid->addWidget(buildTexts(), 0, 4, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 2);
    return frame;
}

QWidget* frmARDetail::buildTexts() {
    auto* frame = new QWidget(this);
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // The index differs from the order on screen: the header text stands first but has index 1. It
    // has to match kTextBoxes and kDefaultTextKeys, or a button would act on another box.
    const struct {
        const char* name;
        const char* tag;
        const char* caption;
        int index; // of the text-block buttons
        const char* standard;
    } boxes[] = {{"Text2", "DB;AR;Kopftext;A", "&Kopftext", 1, "cmdStandardKopftext"},
                 {"Text3", "DB;AR;Fusstext;A", "&Fusstext", 2, "cmdStandardFusstext"},
                 {"Text4", "DB;AR;Anmerkung;A", "&Notiz", 0, "cmdStandardNotiz"}};
    int row = 0;
    for (const auto& box : boxes) {
        auto* edit = new QPlainTextEdit(frame);
        edit->setObjectName(QString::fromLatin1(box.name));
        edit->setProperty("tag", QString::fromLatin1(box.tag));
        edit->setMaximumHeight(60);
        controls_.insert(edit->objectName(), edit);
        bound_.append(edit);
        auto* label = new QLabel(QString::fromUtf8(box.caption), frame);
        label->setBuddy(edit);
        const int index = box.index;
        auto* load = new QPushButton(QStringLiteral("laden"), frame);
        load->setObjectName(QStringLiteral("cmdLaden%1").arg(index));
        // Push buttons in a dialog are automatic default buttons unless told otherwise, and Enter
        // could then press one of them.
        load->setAutoDefault(false);
        connect(load, &QPushButton::clicked, this, [this, index] { TextbausteinLaden(index); });
        auto* save = new QPushButton(QStringLiteral("speichern"), frame);
        save->setObjectName(QStringLiteral("cmdSpeichern%1").arg(index));
        save->setAutoDefault(false);
        connect(save, &QPushButton::clicked, this, [this, index] { TextbausteinSpeichern(index); });
        auto* standard = new QPushButton(QStringLiteral("Als Standard"), frame);
        standard->setObjectName(QString::fromLatin1(box.standard));
        standard->setAutoDefault(false);
        connect(standard, &QPushButton::clicked, this, [this, index] { AlsStandard(index); });
        // setReadOnly switches off everything in controls_ whose name starts with "cmd", so these
        // buttons have to be registered and to keep that prefix.
        for (QWidget* button : {static_cast<QWidget*>(load), static_cast<QWidget*>(save),
                                static_cast<QWidget*>(standard)})
            controls_.insert(button->objectName(), button);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row, 1, 3, 1);
        layout->addWidget(load, row, 2);
        layout->addWidget(save, row + 1, 2);
        layout->addWidget(standard, row + 2, 2);
        // Each text takes three grid rows, one for each of its buttons: the first box has rows 0
        // to 2, the second starts at row 3.
        row += 3;
    }
    layout->setColumnStretch(1, 1);
    return frame;
}

QWidget* frmARDetail::buildTotals() {
    auto* frame = new QWidget(this);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(6, 0, 6, 0);
    // Builds the same frame for either currency, with names and tags made from the currency text.
    // onTotals puts the same names together again, so a changed name here would leave its label
    // without a value.
    const auto currencyFrame = [this, frame, layout](const char* name, const char* currency) {
        auto* box = new QGroupBox(QString::fromLatin1(currency), frame);
        box->setObjectName(QString::fromLatin1(name));
        auto* grid = new QGridLayout(box);
        const QString cur = QString::fromLatin1(currency);
        const bool ats = cur == QLatin1String("ATS");
        for (int k = 1; k <= 3; ++k) {
            const int index = k - 1;
            // The rate labels are numbered through both frames: for k = 2 the index is 1, which
            // gives lblMwSt1 in the ATS frame and lblMwSt4 in the EUR frame.
            const QString rateName = QStringLiteral("lblMwSt%1").arg(ats ? index : index + 3);
            auto* rate = new QLabel(box);
            rate->setObjectName(rateName);
            rate->setAlignment(Qt::AlignRight);
            controls_.insert(rateName, rate);
            // A rate has one field for both currencies, so one of the two labels is bound. The ATS
            // label carries the field even while its frame is hidden; the EUR label gets its text
            // from onTotals.
            if (ats) {
                rate->setProperty("tag", QStringLiteral("DB;AR;Mwst%1;N2").arg(k));
                bound_.append(rate);
            }
            const QString baseName = QStringLiteral("lblMwstBasis%1%2").arg(cur).arg(index);
            const QString vatName = QStringLiteral("lblMwstBetrag%1%2").arg(cur).arg(index);
            auto* base = new QLabel(box);
            base->setObjectName(baseName);
            base->setProperty("tag", QStringLiteral("DB;AR;Mwst%1Betrag%2;N2").arg(k).arg(cur));
            base->setAlignment(Qt::AlignRight);
            auto* vat = new QLabel(box);
            vat->setObjectName(vatName);
            vat->setProperty("tag", QStringLiteral("DB;AR;Mwst%1Mwst%2;N2").arg(k).arg(cur));
            vat->setAlignment(Qt::AlignRight);
            for (QLabel* label : {base, vat}) {
                // what a message about the stored totals calls them
                label->setProperty("caption", QString(QStringLiteral("MwSt ") + cur));
                controls_.insert(label->objectName(), label);
                bound_.append(label);
            }
            grid->addWidget(rate, index, 0);
            grid->addWidget(new QLabel(QStringLiteral(" % MwSt von"), box), index, 1);
            grid->addWidget(base, index, 2);
            grid->addWidget(new QLabel(QStringLiteral("="), box), index, 3);
            grid->addWidget(vat, index, 4);
        }
        const QString goodsName = QStringLiteral("lblWarenwert") + cur;
        // The two names differ in the case of one letter. The lookup in controls_ is
        // case-sensitive, and onTotals uses exactly these spellings.
        const QString endName = cur == QLatin1String("ATS") ? QStringLiteral("lblEndbetragATS")
                                                            : QStringLiteral("lblEndBetragEUR");
        auto* goods = new QLabel(box);
        goods->setObjectName(goodsName);
        goods->setProperty("tag", QStringLiteral("DB;AR;Warenwert%1;N2").arg(cur));
        auto* end = new QLabel(box);
        end->setObjectName(endName);
        end->setProperty("tag", QStringLiteral("DB;AR;EndBetrag%1;N2").arg(cur));
        goods->setProperty("caption", QString(QStringLiteral("Warenwert ") + cur));
        end->setProperty("caption", QString(QStringLiteral("Endbetrag ") + cur));
        for (QLabel* label : {goods, end}) {
            label->setAlignment(Qt::AlignRight);
            controls_.insert(label->objectName(), label);
            bound_.append(label);
        }
        grid->addWidget(new QLabel(QStringLiteral("Warenwert ") + cur, box), 0, 5);
        grid->addWidget(goods, 0, 6);
        grid->addWidget(new QLabel(QStringLiteral("Endbetrag ") + cur, box), 1, 5);
        grid->addWidget(end, 1, 6);
        layout->addWidget(box);
        return box;
    };
    atsFrame_ = currencyFrame("fraATS", "ATS");
    eurFrame_ = currencyFrame("fraEUR", "EUR");
    // One label for two messages, which showTotalsNote chooses between: why the computation
    // failed, or which lines are left out of the sum.
    withoutRate_ = new QLabel(frame);
    withoutRate_->setObjectName(QStringLiteral("lblOhneMwSt"));
    controls_.insert(withoutRate_->objectName(), withoutRate_);
    withoutRate_->setStyleSheet(QStringLiteral("color: #C00000;"));
    withoutRate_->setWordWrap(true);
    layout->addWidget(withoutRate_, 1);
    return frame;
}

// --- Opening -----------------------------------------------------------------

void frmARDetail::load() {
    clsBanken banks;
    banks.SetContainer(cmbBank_);
    banks.FillContainer();
    // Without a bank the opening ends here. ready_ is false, base_ has been given no controls, and
    // no signal of lines_ is connected, so the document is neither shown nor ready to be edited.
    if (cmbBank_->count() == 0) {
        informUser(invoiceText("Sie haben noch keine Banken angelegt. Bevor Sie diesen Programmteil benützen können, müssen "
                    "Sie mindestens eine Bank anlegen. Sie können die Banken unter Extras-Stammdaten-Banken anlegen "
                    "und verwalten.",
                    "Nessuna banca é stata ancora inserita. Prima di poter utilizzare questa parte del programma "
                    "deve essere inserita almeno una banca. Le banche possono essere inserite in Extra-dati "
                    "principali-banche e da lí gestite!"));
        ready_ = false;
        return;
    }
    cmbBank_->setCurrentIndex(0);
    const clsFS firm;
    const std::optional<Field> arrears = firm.FeldByName(QStringLiteral("ArtRechGutRueckausweisen"));
    // A missing setting counts as off. The visibility of this frame later decides in BelegDrucken
    // whether the date is passed on.
    arrearsFrame_->setVisible(arrears && arrears->Value.toBool());
    // The suggested date lies the firm's number of days back: with 14 days, the 20th of a month
    // gives the 6th.
    dtpRueckstand_->setDate(Clock::today().addDays(-firm.RueckstandTage()));
    // Without this setting dummyKnr_ is not filled here, and as long as it is empty isDummy
    // answers false for every number.
    if (const std::optional<Field> dummy = firm.FeldByName(QStringLiteral("SofortfakturDummyKunde")))
        dummyKnr_ = dummy->Value.toString().trimmed();
    dtpDatum_->setDate(Clock::today());

    // Currency and factor come before the first computation, which showNew or showStored can start
    // further down.
    lines_->SetWaehrung(base_->Waehrung());
    lines_->SetEuroFaktor(base_->EuroFaktor());
    lines_->Container(grid_);
    // Connected before the document is shown, because showStored recomputes and its result reaches
    // the labels through these signals.
    connect(lines_.get(), &clsARDetail::BerechnungFertig, this, &frmARDetail::onTotals);
    connect(lines_.get(), &clsARDetail::FehlerMwSt, this, &frmARDetail::onVatError);
    connect(lines_.get(), &clsARDetail::FehlerGrenze, this, &frmARDetail::onOutOfBounds);
    // 0 shows the ATS frame, any other value the EUR frame. onTotals fills the labels of both,
    // whichever is visible.
    atsFrame_->setVisible(base_->Waehrung() == 0);
    eurFrame_->setVisible(base_->Waehrung() != 0);
    // The controls have to be known to base_ before FillNeu or FillForm runs, as these work on
    // them.
    base_->FormControls(bound_);
    if (neu_)
        showNew();
    else
        showStored();
}

// True for a stored document, false for a new one: lines are written under the document's id,
// which a new one does not have yet. Saving, help and Esc stay available either way. The customer
// works the other way round and can be chosen only until the document is stored.
void frmARDetail::setPositionsEnabled(bool on) {
    positions_->setEnabled(on);
    positionsHint_->setVisible(!on);
    // A key for which no action is found is passed over.
    for (const char* key : {"F4", "F5", "SHIFTF5", "F6", "F7", "F8", "F9", "SHIFTPGUP", "PGUP", "PGDN", "SHIFTPGDN"})
        if (QAction* button = actions_.value(QString::fromLatin1(key)))
            button->setEnabled(on);
    printMenu_->setEnabled(on);
    txtKNR_->setReadOnly(on);
    cmdKNRVon_->setEnabled(!on);
}

// FillNeu comes first and the presets follow, so that it cannot wipe them. Runs on opening a new
// document and again after "save and new", which is why it also puts away what the former document
// left behind.
void frmARDetail::showNew() {
    neu_ = true;
    base_->FillNeu();
    // Drops the former document's lines from the grid; nothing is deleted from the database by
    // this.
    lines_->Lines()->SetLines({});
    dtpDatum_->setDate(Clock::today());
    cmbBank_->setCurrentIndex(0);
    cmdKundeAendern_->setVisible(false);
    clsOption options;
    // Index 0 fills the note, 1 the header text, 2 the footer text. Without a stored default the
    // box becomes empty.
    for (int index = 0; index < 3; ++index)
        textBox(index)->setPlainText(options.TextBoxRegistryValue(QString::fromLatin1(kDefaultTextKeys[index]), QString()));
    setPositionsEnabled(false);
    bool cancel = false;
    // A customer number already set in base_ is used as if typed. If it is unknown, NeuerKunde
    // marks the box and the dialog still opens, as cancel is not looked at.
    if (!base_->KundenNr().isEmpty())
        NeuerKunde(cancel, base_->KundenNr());
    // Remembered last, so that the preset date, bank, texts and customer do not count as changes
    // by the user.
    unsaved_.Remember();
}

// Reads header and lines again from what is stored, dropping whatever the controls showed. Besides
// opening, Speichern uses it after a save and after a decision to reload.
void frmARDetail::showStored() {
    neu_ = false;
    base_->FillForm();
    const qint64 id = base_->ID();
    lines_->Initialize(id);
    lines_->FillContainer();
    // The net button follows the bound gross button. SetNetto is called as well, because toggled
    // is not sent when the button already had that state, and the lines would then compute in the
    // former mode.
    optNetto_->setChecked(!optBrutto_->isChecked());
    lines_->SetNetto(!optBrutto_->isChecked());
    setPositionsEnabled(true);
    cmdKundeAendern_->setVisible(isDummy(txtKNR_->text()));
    clsDS customer;
    // The direct debit note is offered for customers whose Rechnungsformular is 0. For any other
    // value a stored tick is taken out and the box locked; a customer that is not found leaves it
    // open.
    if (customer.FindeKNR(txtKNR_->text()) != 0 && customer.Rechnungsformular() != 0) {
        chkBankeinzug_->setChecked(false);
        chkBankeinzug_->setEnabled(false);
    } else {
        chkBankeinzug_->setEnabled(true);
    }
    showDocumentAddress();
    lines_->BerechneTabelleNeu();
    // Comes after setPositionsEnabled(true), which would otherwise switch on again the buttons
    // that a booked document must not offer.
    if (base_->Gedruckt())
        setReadOnly();
    unsaved_.Remember();
}

// A booked document is shown as it was booked: nothing can be changed, and
// an invoice or credit note is printed again only through the repeat print.
void frmARDetail::setReadOnly() {
    // Nothing in this file sets readOnly_ back to false, so a dialog that has shown a booked
    // document stays locked until it is closed.
    readOnly_ = true;
    for (QWidget* control : bound_)
        control->setEnabled(false);
    // The grid stays enabled without edit triggers, so the lines can still be scrolled and
    // selected.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Delivery note, estimate and offer are not in the list and remain printable; the two kinds
    // named here are the ones BelegDrucken refuses as numbered.
    for (const char* key : {"F5", "SHIFTF5", "F6", "F7", "F8", "F9", "F11", "F12", "RECH", "GUT"})
        if (QAction* button = actions_.value(QString::fromLatin1(key)))
            button->setEnabled(false);
    for (const QString& name : controls_.keys())
        if (name.startsWith(QLatin1String("cmd")))
            controls_.value(name)->setEnabled(false);
    status_->setText(invoiceText("Diese Sofortfaktura ist bereits verbucht.", "Questa fattura è già registrata."));
}

// --- The customer ------------------------------------------------------------

bool frmARDetail::isDummy(const QString& knr) const {
    // The test for an empty dummyKnr_ keeps a blank customer number from passing as the dummy when
    // none is set up. Blanks around the number do not matter.
    return !dummyKnr_.isEmpty() && knr.trimmed() == dummyKnr_;
}

// Looks the number up and, if it exists, moves all customer fields to that customer. An unknown
// number sets cancel, colours the box and explains itself in the status line; the customer id and
// the address are then left as they were.
void frmARDetail::NeuerKunde(bool& cancel, const QString& knr) {
    clsDS customer;
    const long id = customer.FindeKNR(knr);
    if (id == 0) {
        status_->setText(kUnknownCustomer);
        txtKNR_->setStyleSheet(QStringLiteral("background: #FF8080;"));
        cancel = true;
        return;
    }
    cancel = false;
    const bool dummy = isDummy(knr);
    cmdKundeAendern_->setVisible(dummy);
    status_->clear();
    txtKNR_->setStyleSheet(QStringLiteral("background: white;"));
    // Setting the text from code does not send editingFinished, so this does not call the method
    // again.
    txtKNR_->setText(knr);
    // The cast relies on addBound having created this control as a line edit under exactly this
    // name.
    static_cast<QLineEdit*>(controls_.value(QStringLiteral("txtKundenID")))->setText(QString::number(id));
    lblDSName_->setText(customer.KundeName());
    lblDSSTRPLZORT_->setText(customer.KundeStrasse() + QStringLiteral(", ") + customer.KundeLandPLZOrt());
    // 0 ticks the direct debit note and leaves the choice to the user; any other form removes the
    // tick and locks the box.
    const bool directDebit = customer.Rechnungsformular() == 0;
    chkBankeinzug_->setChecked(directDebit);
    chkBankeinzug_->setEnabled(directDebit);
    // A regular customer must not keep the address typed for the dummy customer, so the hidden
    // fields are emptied. For the dummy they start with the customer record's own values, which
    // KundeAendern can then replace.
    if (dummy)
        fillDummyAddressFromCustomer();
    else
        clearDummyAddress();
    showDocumentAddress();
}

// Takes the number from txtKNR_, so NeuerKunde has to set that box before calling. If the number
// is not found the fields keep their contents.
void frmARDetail::fillDummyAddressFromCustomer() {
    clsDS customer;
    if (customer.FindeKNR(txtKNR_->text()) == 0)
        return;
    const char* const columns[] = {"Name1", "Vorname", "Str", "PLZ", "Ort"};
    for (int f = 0; f < int(std::size(kDummyFields)); ++f)
        static_cast<QLineEdit*>(controls_.value(QStringLiteral("txt") + QString::fromLatin1(kDummyFields[f])))
            ->setText(customer.FeldByName(QString::fromLatin1(columns[f])).toString());
}

void frmARDetail::clearDummyAddress() {
    for (const char* field : kDummyFields)
        static_cast<QLineEdit*>(controls_.value(QStringLiteral("txt") + QString::fromLatin1(field)))->clear();
}

// The dummy customer's document shows the name and address typed for it.
void frmARDetail::showDocumentAddress() {
    const auto value = [this](const char* field) {
        return static_cast<QLineEdit*>(controls_.value(QStringLiteral("txt") + QString::fromLatin1(field)))->text();
    };
    // Without a typed surname the labels keep the customer's regular name and address, even for
    // the dummy.
    if (!isDummy(txtKNR_->text()) || value("BelegName1").isEmpty())
        return;
    QString name = value("BelegName1");
    if (!value("BelegVorname").isEmpty())
        name += QLatin1Char(' ') + value("BelegVorname");
    lblDSName_->setText(name);
    // The blank is added only after a postcode. "Ring 1", "6020" and "Innsbruck" give "Ring 1,
    // 6020 Innsbruck"; without the postcode the result is "Ring 1, Innsbruck".
    QString place = value("BelegPLZ");
    if (!place.isEmpty())
        place += QLatin1Char(' ');
    lblDSSTRPLZORT_->setText(value("BelegStr") + QStringLiteral(", ") + place + value("BelegOrt"));
}

// Edits copies of the hidden address fields in a small dialog. Cancel changes nothing; OK writes
// all five back to the bound boxes, from where they reach the database with the next save.
void frmARDetail::KundeAendern() {
    if (!isDummy(txtKNR_->text()) || readOnly_)
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmBelegAnschrift"));
    dialog.setWindowTitle(QStringLiteral("Name und Anschrift auf diesem Beleg"));
    auto* form = new QFormLayout(&dialog);
    QList<QLineEdit*> boxes;
    for (int f = 0; f < int(std::size(kDummyFields)); ++f) {
        auto* box = new QLineEdit(&dialog);
        box->setObjectName(QString::fromLatin1(kDummyFields[f]));
        // The limit is set before the text, so a longer value is cut to what the box accepts.
        box->setMaxLength(kDummySizes[f]);
        box->setText(static_cast<QLineEdit*>(controls_.value(QStringLiteral("txt") + QString::fromLatin1(kDummyFields[f])))
                         ->text());
        form->addRow(QString::fromUtf8(kDummyCaptions[f]), box);
        boxes.append(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return;
    for (int f = 0; f < int(std::size(kDummyFields)); ++f)
        static_cast<QLineEdit*>(controls_.value(QStringLiteral("txt") + QString::fromLatin1(kDummyFields[f])))
            ->setText(boxes.at(f)->text());
    showDocumentAddress();
}

void frmARDetail::pickCustomer() {
    const QString knr = Globales::ShowSearchColumnMenu();
    // A text starting with "[" is a placeholder for an open range, such as "[Erster]", and not a
    // customer. It is treated like an empty choice.
    if (knr.isEmpty() || knr.startsWith(QLatin1Char('[')))
        return;
    // Text set from code does not send editingFinished, so the lookup is called directly below.
    txtKNR_->setText(knr);
    bool cancel = false;
    NeuerKunde(cancel, knr);
}

// --- Totals ------------------------------------------------------------------

void frmARDetail::onTotals() {
    const clsARDetail& l = *lines_;
    // The arrays line up by VAT group, so one index serves them all. For g = 1 the second rate
    // goes to lblMwSt1 and lblMwSt4, its ATS base to lblMwstBasisATS1 and its EUR base to
    // lblMwstBasisEUR1.
    const double rates[] = {l.MwSt1(), l.MwSt2(), l.MwSt3()};
    const Cents atsBase[] = {l.Mwst1BetragATS(), l.Mwst2BetragATS(), l.Mwst3BetragATS()};
    const Cents atsVat[] = {l.Mwst1MwStATS(), l.Mwst2MwStATS(), l.Mwst3MwStATS()};
    const Cents eurBase[] = {l.Mwst1BetragEUR(), l.Mwst2BetragEUR(), l.Mwst3BetragEUR()};
    const Cents eurVat[] = {l.Mwst1MwStEUR(), l.Mwst2MwStEUR(), l.Mwst3MwStEUR()};
    const auto set = [this](const QString& name, const QString& value) {
        // A name without a label in controls_ is passed over silently.
        if (auto* label = qobject_cast<QLabel*>(controls_.value(name)))
            label->setText(value);
    };
    for (int g = 0; g < 3; ++g) {
        set(QStringLiteral("lblMwSt%1").arg(g), rateText(rates[g]));
        set(QStringLiteral("lblMwSt%1").arg(g + 3), rateText(rates[g]));
        set(QStringLiteral("lblMwstBasisATS%1").arg(g), totalsText(atsBase[g]));
        set(QStringLiteral("lblMwstBetragATS%1").arg(g), totalsText(atsVat[g]));
        set(QStringLiteral("lblMwstBasisEUR%1").arg(g), totalsText(eurBase[g]));
        set(QStringLiteral("lblMwstBetragEUR%1").arg(g), totalsText(eurVat[g]));
    }
    set(QStringLiteral("lblWarenwertATS"), totalsText(l.WarenwertATS()));
    set(QStringLiteral("lblEndbetragATS"), totalsText(l.EndBetragATS()));
    set(QStringLiteral("lblWarenwertEUR"), totalsText(l.WarenwertEUR()));
    set(QStringLiteral("lblEndBetragEUR"), totalsText(l.EndBetragEUR()));
    // Called after a good computation too, because it also clears the note left by an earlier
    // failure.
    showTotalsNote();
}

void frmARDetail::onVatError() {
    showTotalsNote();
    // While Speichern computes, storing_ is true and the box stays away: the caller gives the
    // reason together with the fact that nothing was stored. The note beside the totals is updated
    // in either case.
    if (!storing_)
        informUser(vatErrorText());
}

void frmARDetail::onOutOfBounds(const QString& reason) {
    showTotalsNote();
    // Held back during a save for the same reason as in onVatError.
    if (!storing_)
        informUser(reason, MsgStyle::Exclamation);
}

// Beside the totals: why they are not those of the lines shown, or the
// lines they leave out.
void frmARDetail::showTotalsNote() {
    if (!lines_->BerechnungOk()) {
        withoutRate_->setText(computationError() + QLatin1Char(' ') +
                              invoiceText("Die Summen sind die der letzten gültigen Berechnung.",
                                          "I totali sono quelli dell'ultimo calcolo valido."));
        return;
    }
    // Lines without a VAT rate do not make the computation fail. They are named here, counted from
    // 1, and with none of them the note becomes empty.
    const QString rows = rowList(lines_->ZeilenOhneMehrwertsteuer());
    withoutRate_->setText(rows.isEmpty() ? QString()
                                         : invoiceText("Ohne Mehrwertsteuersatz, nicht in der Summe: Zeile ",
                                                       "Senza aliquota IVA, non nel totale: riga ") +
                                               rows);
}

// Why the last computation of the totals failed.
QString frmARDetail::computationError() const {
    // Too many rates has a fixed text in two languages; for other failures clsARDetail supplies
    // the reason itself.
    return lines_->LetzterFehler() == InvoiceTotals::Failure::TooManyRates ? vatErrorText()
                                                                           : lines_->FehlerGrund();
}

// --- Storing -----------------------------------------------------------------

bool frmARDetail::Speichern(bool neuAnlegen, bool meldungen) {
    // The result tells whether something was stored. A booked document gives false without a
    // message, whatever meldungen says. BelegDrucken passes false for meldungen, because it words
    // its own message, and F12 passes true for neuAnlegen.
    if (readOnly_)
        return false;
    {
        // The store says why it refuses; the computation stays quiet.
        const QScopedValueRollback quiet(storing_, true);
        // The inner block limits the quiet time to this call: the handlers run while it computes,
        // and storing_ has its former value again right after.
        lines_->BerechneTabelleNeu();
    }
    // Lines whose totals cannot be computed are not stored with old totals.
    if (!lines_->BerechnungOk()) {
        // Nothing has been written at this point, so the typed values stay in the dialog and can
        // be corrected.
        if (meldungen)
            informUser(computationError() + QStringLiteral("\n\n") +
                           invoiceText("Die Sofortfaktura wurde nicht gespeichert.",
                                       "La fattura non è stata salvata."),
                       MsgStyle::Exclamation);
        return false;
    }
    bool stored = false;
    if (neu_) {
        // A new document has a header only, since its lines are locked until it is stored.
        stored = base_->CreateFromForm();
    } else {
        // Lines and header in one transaction: both are stored, or neither.
        const qint64 id = base_->ID();
        const Globales::SaveDecision decision =
            base_->SaveFromForm([this, id](Connection& connection) { lines_->WriteLines(connection, id); });
        // The stored document replaces the one on screen. The user's values were not written, so
        // the method still returns false, and a print that asked for this save does not go ahead.
        if (decision == Globales::SaveDecision::Reloaded) {
            showStored(); // the stored document, its lines with it
            Q_EMIT HasChanged();
        }
        stored = decision == Globales::SaveDecision::Save;
    }
    // A save that stored nothing has said why.
    if (!stored)
        return false;
    if (neuAnlegen) {
        // Cleared first, because showNew would otherwise preset the customer of the document just
        // stored.
        base_->KundenNr(QString());
        showNew();
    } else {
        // Reading the document again also turns a new one into a stored one: neu_ becomes false
        // and the lines are unlocked.
        showStored();
    }
    Q_EMIT HasChanged();
    if (meldungen)
        informUser(invoiceText("Das Speichern war erfolgreich!", "Salvataggio riuscito!"));
    return true;
}

// --- Printing ----------------------------------------------------------------

void frmARDetail::BelegDrucken(const QString& key) {
    // Runs in the order questions, save, print, follow-up. A key that stands for no kind of
    // document ends it at once.
    const std::optional<InvoicePrinting::Kind> kind = InvoicePrinting::KindOfKey(key);
    if (!kind)
        return;
    // A booked document already has its number, so the kinds that draw one are refused here and
    // the remaining kinds are still printed.
    if (readOnly_ && InvoicePrinting::Numbered(*kind))
        return;
    InvoicePrinting::Options options{.kind = *kind,
                                     .email = chkEMail_->isChecked(),
                                     .design = designer_->Armed(),
                                     .kopfDrucken = clsOption().CheckBoxRegistryValue(QStringLiteral("Kopfdruck"), 0) == 1};
    // A booked document skips this whole part: neither its date nor its rates can change, and
    // Speichern would refuse it.
    if (!readOnly_) {
        // Noted before the save, because a successful save fills the grid again and the current
        // cell is lost with that.
        const QModelIndex position = grid_->currentIndex();
        const QString withoutRate = rowList(lines_->ZeilenOhneMehrwertsteuer());
        // Yes means stop and enter the rates; with any other answer the document is printed
        // without those lines in its sum.
        if (!withoutRate.isEmpty() &&
            Globales::AskYesNoGerman(
                QStringLiteral("Es gibt Positionen ohne Mehrwertsteuersatz (Zeile ") + withoutRate +
                QStringLiteral("). Sie sind nicht in der Summe. Möchten Sie den Ausdruck abbrechen, "
                               "um die fehlenden Mehrwertsteuersätze einzutragen?")) == MsgResult::Yes)
            return;
        // Asked before the save, so that a date changed to today is the one stored and printed. An
        // invalid date or one of today or later raises no question.
        if (dtpDatum_->date().isValid() && dtpDatum_->date() < Clock::today() &&
            Globales::AskYesNoGerman(
                QStringLiteral("Das Belegdatum liegt in der Vergangenheit. Wollen Sie statt dessen "
                               "das aktuelle Datum verwenden?")) == MsgResult::Yes)
            dtpDatum_->setDate(Clock::today());
        // What is printed (and for an invoice numbered and booked) is what
        // was stored: a document that could not be stored is not printed.
        if (!Speichern(false, false)) {
            // Speichern was told to give no messages, so a failed computation is explained here.
            // If the computation was good, the text is empty and only the consequence is told.
            const QString why =
                lines_->BerechnungOk() ? QString() : computationError() + QStringLiteral("\n\n");
            informUser(
                why + invoiceText("Die Sofortfaktura wurde nicht gespeichert und wird daher nicht gedruckt.",
                                  "La fattura non è stata salvata e quindi non viene stampata."),
                MsgStyle::Exclamation);
            return;
        }
        // Of the old index only the row and column numbers are used; the new index comes from the
        // refilled model.
        if (position.isValid())
            grid_->setCurrentIndex(lines_->Lines()->index(position.row(), position.column()));
    }
    // An id of 0 means that there is no stored document to print.
    if (base_->ID() == 0) {
        informUser(invoiceText("Sie müssen die aktuelle Sofortfaktura zuerst speichern!", "La fattura in questione deve essere prima  salvata!"));
        return;
    }
    // isVisibleTo asks whether the frame itself was hidden by the firm's setting, independent of
    // whether the dialog is on screen. For a hidden frame the date is not filled in.
    if (arrearsFrame_->isVisibleTo(this))
        options.arrearsUntil = dtpRueckstand_->date();
    const InvoicePrinting::Outcome outcome = InvoicePrinting::Run(*base_, options);
    // Designing is armed for one print run, so the next one prints normally again.
    if (options.design)
        designer_->Disarm();
    // After booking, the document is finished here. accept closes the dialog without the question
    // about unsaved changes, which hangs on reject, and the lines are emptied before that.
    if (outcome == InvoicePrinting::Outcome::Booked) {
        Q_EMIT HasChanged();
        base_->Requery();
        lines_->Lines()->SetLines({});
        grid_->setEnabled(false);
        accept();
        return;
    }
    // The document stays open, so the header is shown again as base_ has it after the run.
    if (!readOnly_)
        base_->FillForm();
    Q_EMIT HasChanged();
}

// --- Commands ----------------------------------------------------------------

void frmARDetail::Command(const QString& key) {
    const QString command = key.toUpper();
    // Keys arrive from previewKey without touching a button, so a disabled button would not stop
    // them. Asking its action here gives keys and buttons the same rules; a command without an
    // action goes on to the branches.
    if (QAction* button = actions_.value(command); button && !button->isEnabled())
        return;
    if (command == QLatin1String("ESC"))
        reject();
    else if (command == QLatin1String("F1"))
        Globales::ShowHelpTopic(kInvoiceHelpTopic);
    else if (command == QLatin1String("F5"))
        insertArticle();
    else if (command == QLatin1String("SHIFTF5"))
        articleFromLine();
    else if (command == QLatin1String("F6"))
        deleteLines();
    else if (command == QLatin1String("F7"))
        addLine();
    else if (command == QLatin1String("F8"))
        editRichText();
    else if (command == QLatin1String("F9"))
        copyDocument();
    else if (command == QLatin1String("F11"))
        Speichern(false, true);
    else if (command == QLatin1String("F12"))
        Speichern(true, true);
    else if (InvoicePrinting::KindOfKey(command))
        BelegDrucken(command);
}

// Sees keys before the focused control does. True means the key is used up, false lets the control
// have it.
bool frmARDetail::previewKey(QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        // Enter moves on to the next field, except where the control needs it: a multi-line text
        // takes it as a line break, and the grid and its cell editors handle it themselves.
        if (focus && !qobject_cast<QPlainTextEdit*>(focus) && !grid_->isAncestorOf(focus) && focus != grid_) {
            focusNextChild();
            return true;
        }
        return false;
    }
    // Keys without a modifier and with Shift alone go on; other combinations stay with the control
    // or with DesignerChord.
    if (DesignerChord::KeysOf(event) != DesignerChord::Keys::Plain &&
        !(event.modifiers() == Qt::ShiftModifier))
        return false;
    const QString key = Globales::ButtonKeyOf(event);
    // The names include the modifier, so Shift+F5 arrives as "SHIFTF5" and is told apart from
    // "F5".
    static const QStringList handled = {QStringLiteral("ESC"), QStringLiteral("F1"),  QStringLiteral("F5"),
                                        QStringLiteral("F6"),  QStringLiteral("F7"),  QStringLiteral("F8"),
                                        QStringLiteral("F9"),  QStringLiteral("F11"), QStringLiteral("F12"),
                                        QStringLiteral("SHIFTF5")};
    if (!handled.contains(key))
        return false;
    Command(key);
    return true;
}

void frmARDetail::insertArticle() {
    clsAS articles;
    articles.ShowListe();
    const QString id = articles.Parameter2().toString();
    // An empty id means that nothing was chosen in the list.
    if (!id.isEmpty())
        lines_->AddArtikel(id.toLongLong());
}

void frmARDetail::articleFromLine() {
    clsAS articles;
    if (articles.CreateFromAR(*grid_))
        informUser(QStringLiteral("Artikel wurde erfolgreich angelegt!"));
}

void frmARDetail::deleteLines() {
    QList<int> rows = Globales::GetSelectedRows(grid_);
    // selectedRows counts only rows marked across all columns, so a cell that is merely current or
    // selected does not lead to a deletion.
    if (rows.isEmpty() || grid_->selectionModel()->selectedRows().isEmpty()) {
        informUser(invoiceText("Sie müssen vorher die Zeile(n) markieren, die Sie löschen wollen!",
                    "Bisogna prima selezionare il rigo/i righi che devono essere cancellati!"),
               MsgStyle::Exclamation);
        return;
    }
    if (Globales::AskYesNo(invoiceText("Wollen Sie die markierte(n) Zeilen wirklich löschen?",
                                "Vuole veramente cancellare la riga/le righe scelta/e?")) != MsgResult::Yes)
        return;
    // Removed from the bottom up, so the rows still to come keep their numbers. Of rows 2 and 5,
    // removing 2 first would turn row 5 into row 4 and the wrong line would go.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // unique drops only neighbouring duplicates and so depends on the sort above. A row listed
    // twice would also take the line that moved into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        lines_->Lines()->removeRows(row, 1);
    // One computation after all removals is enough. The stored lines change with the next save,
    // not here.
    lines_->BerechneTabelleNeu();
}

void frmARDetail::addLine() {
    InvoiceLineModel* model = lines_->Lines();
    const int current = grid_->currentIndex().row();
    // A new line goes below the current one, or to the end without one. In an empty grid the
    // current row is -1 and the count 0, which gives row 0.
    int row = current >= 0 ? current + 1 : model->rowCount();
    model->insertRows(row, 1);
    // The row has to be inserted first, as DruckSetzen addresses it by its number.
    lines_->DruckSetzen(row);
    const QModelIndex cell = model->index(row, InvoiceLineModel::ColArtikelNr);
    grid_->setCurrentIndex(cell);
    grid_->setFocus();
}

void frmARDetail::editRichText() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return;
    InvoiceLineModel* model = lines_->Lines();
    frmRTFForm editor(this);
    editor.SetRTFText(model->Text(current.row(), InvoiceLineModel::ColBezeichnungRTF));
    Interaction::current().runModal(editor);
    // Both columns are written together, so the formatted description and the plain one hold the
    // same words.
    model->setData(model->index(current.row(), InvoiceLineModel::ColBezeichnungRTF), editor.RTFText());
    model->setData(model->index(current.row(), InvoiceLineModel::ColBezeichnung), editor.PlainText());
}

void frmARDetail::copyDocument() {
    // A separate clsAR serves the pick list, so choosing the source does not move base_ away from
    // the document being edited.
    clsAR documents;
    documents.KompletteListe(true);
    documents.ShowListe();
    const qint64 from = documents.Parameter2().toLongLong();
    const qint64 to = base_->ID();
    // 0 stands for no choice in the list, or for a document that is not stored yet.
    if (from == 0 || to == 0)
        return;
    {
        // Not into a document on paper elsewhere.
        const DocumentClaim claim(to, LangText{"Es wurde nichts kopiert.", "Non è stato copiato nulla."});
        // The claim lives until the end of the block, so both copy steps below run under it. When
        // it is refused neither has begun.
        if (claim.refused())
            return;
        lines_->CopyArtikel(from, to);
        base_->CopyText(from, to);
    }
    // The copy went to the database and not to the controls, so lines and header are read again to
    // show it.
    lines_->Initialize(to);
    lines_->FillContainer();
    base_->FillForm();
    showDocumentAddress();
    Q_EMIT HasChanged();
    lines_->BerechneTabelleNeu();
    unsaved_.Remember(); // the copy is stored already
}

// --- Text blocks -------------------------------------------------------------

QPlainTextEdit* frmARDetail::textBox(int index) const {
    // The index has to be 0, 1 or 2; it is not checked.
    return static_cast<QPlainTextEdit*>(controls_.value(QString::fromLatin1(kTextBoxes[index])));
}

void frmARDetail::TextbausteinLaden(int index) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = Interaction::current().openFileName(QStringLiteral("Textbaustein laden"), folder,
                                                              QStringLiteral("Selektionskriterien (*.xml)"));
    if (path.isEmpty())
        return;
    // Checked here because a typed file name can come back for a file that is not there.
    if (!QFileInfo::exists(path)) {
        informUser(QStringLiteral("Die Datei '") + path +
               QStringLiteral("' existert nicht. Wählen Sie eine bereits bestehende Datei aus."));
        return;
    }
    QString error;
    // Inserted at the cursor, replacing a selection and keeping the rest of the text. If the read
    // gives neither a text nor an error, nothing happens.
    if (const std::optional<QString> block = TextBlockFile::Read(path, &error))
        textBox(index)->insertPlainText(*block);
    else if (!error.isEmpty())
        informUser(error, MsgStyle::Exclamation);
}

void frmARDetail::TextbausteinSpeichern(int index) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Has to exist while the file dialog is open: it marks that the question about replacing a
    // file is asked by this method, so the user is not asked twice.
    const CallerAsksBeforeReplacing askedBelow;
    const QString path = Interaction::current().saveFileName(QStringLiteral("Textbaustein speichern"),
                                                              QDir(folder).filePath(QStringLiteral("Text.xml")),
                                                              QStringLiteral("Selektionskriterien (*.xml)"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        Globales::AskYesNoGerman(
            QStringLiteral("Die Datei '") + path +
            QStringLiteral("' existiert bereits. Soll diese Datei auf dem Datenträger überschrieben "
                           "werden?")) != MsgResult::Yes)
        return;
    if (!TextBlockFile::Write(path, textBox(index)->toPlainText()))
        informUser(QStringLiteral("Die Datei '") + path + QStringLiteral("' konnte nicht geschrieben werden."),
               MsgStyle::Exclamation);
}

void frmARDetail::AlsStandard(int index) {
    // Takes effect when showNew next fills an empty document; texts already stored in documents
    // stay as they are.
    clsOption().LetTextBoxRegistryValue(textBox(index)->toPlainText(), QString::fromLatin1(kDefaultTextKeys[index]));
}

QString frmARDetail::StatusText() const {
    return status_->text();
}

// The head's fields and every cell and print flag of the lines, as one text.
QString frmARDetail::shownValues() const {
    QString values = UnsavedChanges::FieldValues(bound_);
    for (const InvoiceLineModel::Line& line : lines_->Lines()->Lines()) {
        // The separator after each cell keeps neighbours apart: "ab" and "c" would otherwise read
        // the same as "a" and "bc", and moving a letter between them would pass as no change.
        for (const QString& cell : line.cells)
            values += cell + QChar(0x1f);
        for (const bool flag : line.flags)
            values += flag ? QLatin1Char('1') : QLatin1Char('0');
        // Marks the end of a line, so that an added empty line also changes the text.
        values += QChar(0x1e);
    }
    return values;
}

void frmARDetail::reject() {
    // Esc and the title bar's close button both come here. For a booked document MayLeave is told
    // false, as nothing in it can have been edited.
    if (unsaved_.MayLeave(!readOnly_))
        QDialog::reject();
}

// Each way of closing ends here, after booking as well as after reject. The controls are taken
// back from base_ now, because it may go on being used while this dialog waits to be deleted.
void frmARDetail::done(int result) {
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(grid_);
    if (base_)
        base_->FormControls({});
    QDialog::done(result);
}
