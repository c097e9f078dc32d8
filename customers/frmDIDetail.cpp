/*
 * Edits the info lines of one customer through a clsDI, which it uses but does not own. BaseObject
 * binds the fields to it and fills the grid; from then on a selected row goes through
 * showSelectedLine, which has clsDI load that line into the fields. Saving and deleting refill the
 * grid and select a row again. The values remembered after loading are the base for the question
 * about unsaved changes, so code that fills the fields has to end with rememberShownValues.
 */
#include "customers/frmDIDetail.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/Recordset.h"
#include "core/ui/DateInput.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerTexts.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using CustomerTexts::lang;

// The number 33023 is 0x0080FF: red 255, green 128, blue 0.
QColor colourOf(long bgr) {
    // Colour numbers are Windows RGB values: red in the lowest byte.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The reverse of colourOf: red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023.
long numberOf(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QString cellText(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// Returns the control itself, so that creating, tagging and assigning fit in one statement.
template <typename T> T* tagged(T* control, const char* tag) {
    control->setProperty("tag", QString::fromLatin1(tag));
    return control;
}

} // namespace

frmDIDetail::frmDIDetail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDIDetail"));
    setWindowTitle(lang("Infozeilen bearbeiten", "annotazioni"));

    auto* toolbar = new QToolBar(this);
    toolbar->addAction(lang("Abbrechen", "Annulla"), this, &QDialog::reject)->setObjectName(QStringLiteral("ESC"));
    toolbar->addAction(lang("Neu", "Nuovo"), this, &frmDIDetail::Neu)->setObjectName(QStringLiteral("F3"));
    toolbar->addAction(lang("Löschen", "Cancella"), this, &frmDIDetail::Loeschen)->setObjectName(QStringLiteral("F6"));
    toolbar->addAction(lang("Speichern", "Salva"), this, &frmDIDetail::Speichern)->setObjectName(QStringLiteral("F11"));
    previous_ = toolbar->addAction(lang("Vorheriger", "Precedente"), this, &frmDIDetail::Vorheriger);
    next_ = toolbar->addAction(lang("Nächster", "Successivo"), this, &frmDIDetail::Naechster);

    cgInfoZeilen = new QTableWidget(this);
    cgInfoZeilen->setObjectName(QStringLiteral("cgInfoZeilen"));
    cgInfoZeilen->setColumnCount(5);
    cgInfoZeilen->setHorizontalHeaderLabels(
        {lang("KundenID", "ClienteID"), lang("Nummer", "numero"), lang("Text", "testo"), lang("Datum", "data"),
         lang("Erinnern?", "ricordarsi?")});
    // The customer's key is the same in the whole grid, so the column is kept but not shown.
    cgInfoZeilen->setColumnHidden(0, true);
    cgInfoZeilen->setSelectionBehavior(QAbstractItemView::SelectRows);
    cgInfoZeilen->setSelectionMode(QAbstractItemView::SingleSelection);
    cgInfoZeilen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cgInfoZeilen->horizontalHeader()->setStretchLastSection(true);

    // The third part of each tag is a column name of the line's record, as fillGrid also reads NR,
    // Text or Zeilenfarbe. A new field needs a tag and a place in boundControls.
    txtNr = tagged(new QLineEdit(this), "DB;DI;NR;N");
    txtNr->setMaxLength(4);
    txtText = tagged(new QLineEdit(this), "DB;DI;Text;A");
    txtText->setMaxLength(60);
    Check2 = tagged(new QCheckBox(QStringLiteral("Diesen Eintrag immer anzeigen, wenn der Kunde angewählt wurde?"), this),
                    "DB;DI;DIAnzeige;B");
    txtZeilenfarbe = tagged(new QLineEdit(this), "DB;DI;Zeilenfarbe;N");
    auto* colourButton = new QPushButton(QStringLiteral("..."), this);
    chkErinnern = tagged(new QCheckBox(QStringLiteral("An &diesen Eintrag erinnern"), this), "DB;DI;DIErinnern;B");
    // The third state stands for "no line loaded"; showSelectedLine sets it and Speichern turns it
    // into unchecked.
    chkErinnern->setTristate(true);
    dtpDatum = tagged(new DateInput(this), "DB;DI;DIDatum;D");
    Check1 = tagged(new QCheckBox(QStringLiteral("Intervall"), this), "DB;DI;DIIntervall;B");
    Text1 = tagged(new QLineEdit(QStringLiteral("1"), this), "DB;DI;DIIntervallZahl;N");
    optJahr = tagged(new QRadioButton(QStringLiteral("Jahr(e)"), this), "DB;DI;DIIntJahr;B");
    optMonat = tagged(new QRadioButton(QStringLiteral("Monat(e)"), this), "DB;DI;DIIntMonat;B");
    optTag = tagged(new QRadioButton(QStringLiteral("Tag(e)"), this), "DB;DI;DIIntTag;B");
    // The group makes the three units exclude one another whatever widget the layouts give them as
    // parent.
    auto* unitGroup = new QButtonGroup(this);
    for (QRadioButton* option : {optJahr, optMonat, optTag})
        unitGroup->addButton(option);
    txtTimestamp_ = tagged(new QLineEdit(this), "DB;DI;Timestamp;D");
    // Hidden but bound: Speichern writes the time and the customer's key here, so that they are
    // stored with the visible fields.
    txtTimestamp_->hide();
    txtKundenID_ = tagged(new QLineEdit(this), "DB;DI;KundenNr;N");
    txtKundenID_->hide();

    fraEintrag = new QGroupBox(QStringLiteral("Aktueller Eintrag"), this);
    // Adding the fields to this layout makes them children of fraEintrag, so enabling or disabling
    // the box acts on the whole entry at once.
    auto* fields = new QFormLayout(fraEintrag);
    fields->addRow(QStringLiteral("&Nummer"), txtNr);
    fields->addRow(QStringLiteral("&Text"), txtText);
    fields->addRow(Check2);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(txtZeilenfarbe);
    colourRow->addWidget(colourButton);
    fields->addRow(lang("Zeilenfarbe", "colore"), colourRow);
    auto* reminder = new QGroupBox(fraEintrag);
    auto* reminderLayout = new QFormLayout(reminder);
    reminderLayout->addRow(chkErinnern);
    reminderLayout->addRow(QStringLiteral("&erinnern ab"), dtpDatum);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(Check1);
    intervalRow->addWidget(new QLabel(QStringLiteral("alle"), reminder));
    intervalRow->addWidget(Text1);
    intervalRow->addWidget(optJahr);
    intervalRow->addWidget(optMonat);
    intervalRow->addWidget(optTag);
    reminderLayout->addRow(intervalRow);
    fields->addRow(reminder);
    fields->addRow(txtTimestamp_);
    fields->addRow(txtKundenID_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(cgInfoZeilen, 1);
    layout->addWidget(fraEintrag);

    connect(colourButton, &QPushButton::clicked, this, &frmDIDetail::chooseColour);
    // The field is repainted on a change of its text, so loading a line, typing and choosing a
    // colour need no call of their own.
    connect(txtZeilenfarbe, &QLineEdit::textChanged, this, &frmDIDetail::showColour);
    connect(txtNr, &QLineEdit::editingFinished, this, &frmDIDetail::numberIsValid);
    connect(cgInfoZeilen, &QTableWidget::itemSelectionChanged, this, &frmDIDetail::showSelectedLine);
    Globales::RestoreWindowPos(this);
}

frmDIDetail::~frmDIDetail() {
    // The grid is a child widget and still exists here; it is deleted only after this body has
    // run.
    Globales::SaveCoolGridColumnWidths(cgInfoZeilen);
    Globales::SaveWindowPos(this);
}

// The fields handed to clsDI and also the ones compared for unsaved changes, so a field left out
// here would be missing from both.
QList<QWidget*> frmDIDetail::boundControls() const {
    return {txtNr, txtText, Check2, txtZeilenfarbe, chkErinnern, dtpDatum, Check1, Text1,
            optJahr, optMonat, optTag, txtTimestamp_, txtKundenID_};
}

// Also run after paging to another customer, to rebuild title, grid and fields. A null clsDI is
// kept, and the commands check for it.
void frmDIDetail::BaseObject(clsDI* lines) {
    lines_ = lines;
    if (!lines_)
        return;
    lines_->FormControls(boundControls());
    if (clsDS* customers = lines_->KundenObjekt()) {
        setWindowTitle(lang("Infozeilen für ", "annotazioni - ") + customers->KNR() + QStringLiteral(": ") +
                       customers->KundeName() + QStringLiteral(", ") + customers->KundeStrasse());
    } else {
        // Without a customer list behind the lines there is nobody to page to.
        setWindowTitle(lang("Infozeilen aktueller Kunde", "annotazioni"));
        previous_->setEnabled(false);
        next_->setEnabled(false);
    }
    Globales::LoadCoolGridColumnWidths(cgInfoZeilen);
    fillGrid();
    if (cgInfoZeilen->rowCount() > 0)
        SelectRow(0);
    else
        showSelectedLine();
}

void frmDIDetail::fillGrid() {
    // Emptying the grid would signal a changed selection and run showSelectedLine on a half-filled
    // grid; callers select a row afterwards.
    const QSignalBlocker quiet(cgInfoZeilen);
    cgInfoZeilen->setRowCount(0);
    Recordset* rs = lines_ ? lines_->recordset() : nullptr;
    if (!rs || !rs->IsOpen() || rs->RecordCount() == 0)
        return;
    cgInfoZeilen->setRowCount(rs->RecordCount());
    int row = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++row) {
        const QVariant date = rs->Value(QStringLiteral("DIDatum"));
        const std::optional<QDateTime> moment = Globales::ReadDateTime(date);
        const QStringList cells = {cellText(rs->Value(QStringLiteral("KundenNr"))),
                                   cellText(rs->Value(QStringLiteral("NR"))),
                                   cellText(rs->Value(QStringLiteral("Text"))),
                                   moment ? moment->date().toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                                   rs->Value(QStringLiteral("DIErinnern")).toInt() != 0 ? QStringLiteral("Ja")
                                                                                        : QStringLiteral("Nein")};
        const long colour = rs->Value(QStringLiteral("Zeilenfarbe")).toLongLong();
        // Colour 0 means none set: rows then alternate, light grey for 0, 2, 4 and white for 1, 3,
        // 5.
        const QColor background = colour != 0 ? colourOf(colour) : (row % 2 == 0 ? QColor(0xF0, 0xF0, 0xF0) : Qt::white);
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            item->setBackground(background);
            // The record's key travels with the cells; selecting, deleting and finding a row again
            // read it from column 1, not from the visible number.
            item->setData(Qt::UserRole, rs->Value(QStringLiteral("ZeilenID")));
            cgInfoZeilen->setItem(row, column, item);
        }
    }
}

// showSelectedLine is called directly as well, because selectRow sends no signal when the row is
// already selected and a row out of range, such as -1, selects nothing. In the latter case the
// fields follow the current row, or are locked if there is none.
void frmDIDetail::SelectRow(int row) {
    if (row >= 0 && row < cgInfoZeilen->rowCount())
        cgInfoZeilen->selectRow(row);
    showSelectedLine();
}

void frmDIDetail::showSelectedLine() {
    // Locked first and unlocked only once SelectLine has found the record, so that a missing line
    // cannot be edited.
    fraEintrag->setEnabled(false);
    txtKundenID_->clear();
    txtNr->clear();
    txtText->clear();
    dtpDatum->setDate(QDate());
    chkErinnern->setCheckState(Qt::PartiallyChecked);
    const int row = cgInfoZeilen->currentRow();
    if (lines_ && row >= 0 && cgInfoZeilen->item(row, 1) &&
        lines_->SelectLine(cgInfoZeilen->item(row, 1)->data(Qt::UserRole).toLongLong())) {
        fraEintrag->setEnabled(true);
        lines_->FillForm();
    }
    // Comes last, so that the freshly loaded values count as unchanged.
    rememberShownValues();
}

void frmDIDetail::rememberShownValues() {
    unsaved_.Remember();
}

// A locked entry does not count as edited, whatever its fields hold.
bool frmDIDetail::Edited() const {
    return fraEintrag->isEnabled() && unsaved_.Changed();
}

void frmDIDetail::reject() {
    // Watch gets the answer of Edited and can store through Speichern, given to it in the header.
    if (unsaved_.MayLeave(Edited()))
        QDialog::reject();
}

// Used on leaving the field and again before saving; text, an empty field, 0 and 10000 are refused
// with a message.
bool frmDIDetail::numberIsValid() {
    bool ok = false;
    const int number = txtNr->text().trimmed().toInt(&ok);
    if (ok && number >= 1 && number <= 9999)
        return true;
    Globales::ShowMessage(lang("Bitte geben Sie eine Nummer von 1 bis 9999 ein!", "Indicare un numero da 1 a 9999!"),
                          MsgStyle::Exclamation, QString());
    return false;
}

void frmDIDetail::Neu() {
    fraEintrag->setEnabled(true);
    txtNr->clear();
    txtText->clear();
    dtpDatum->setDate(QDate());
    chkErinnern->setCheckState(Qt::Unchecked);
    txtNr->setFocus();
    // Makes the next Speichern create a record where it would otherwise update the loaded one.
    newMode_ = true;
    fraEintrag->setTitle(lang("Neue Zeile", "righi nouvi"));
    rememberShownValues(); // an empty new line is nothing to lose
}

bool frmDIDetail::Speichern() {
    // Checked before anything is changed, so a refused number leaves the fields and the mode as
    // they were.
    if (!lines_ || !fraEintrag->isEnabled() || !numberIsValid())
        return false;
    if (chkErinnern->checkState() == Qt::PartiallyChecked)
        chkErinnern->setCheckState(Qt::Unchecked);
    // Set before the form is stored, since clsDI takes the time from this hidden field.
    txtTimestamp_->setText(Clock::now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    bool saved = false;
    if (newMode_) {
        fraEintrag->setTitle(lang("Ausgewählte Zeile", "righi scelti"));
        if (txtKundenID_->text().isEmpty())
            txtKundenID_->setText(QString::number(lines_->KundenID()));
        saved = lines_->CreateFromForm();
    } else {
        saved = lines_->SaveFromForm();
    }
    // Read before Initialize reopens the lines; the key finds the saved line again even when its
    // place in the order has changed. If it is not found, row 0 is selected.
    const qint64 current = lines_->CurrentRowId();
    lines_->Initialize(lines_->KundenID());
    fillGrid();
    int row = 0;
    for (int r = 0; r < cgInfoZeilen->rowCount(); ++r)
        if (cgInfoZeilen->item(r, 1)->data(Qt::UserRole).toLongLong() == current)
            row = r;
    newMode_ = false;
    SelectRow(cgInfoZeilen->rowCount() > 0 ? row : -1);
    return saved;
}

void frmDIDetail::Loeschen() {
    const int row = cgInfoZeilen->currentRow();
    if (!lines_ || row < 0 || !cgInfoZeilen->item(row, 1))
        return;
    // Asked before deleting; an answer other than Yes changes nothing.
    if (Globales::AskYesNo(QStringLiteral("Wollen Sie diese Infozeile wirklich löschen?")) != MsgResult::Yes)
        return;
    try {
        lines_->Delete(cgInfoZeilen->item(row, 1)->data(Qt::UserRole).toLongLong());
    } catch (const AppError& error) {
        Globales::ShowMessage(error.err.Description, MsgStyle::Critical, QString());
    }
    // Refilled after a failure too, so that the grid shows what the recordset holds.
    fillGrid();
    SelectRow(cgInfoZeilen->rowCount() > 0 ? 0 : -1);
}

void frmDIDetail::Vorheriger() {
    if (!lines_ || !lines_->KundenObjekt())
        return;
    // clsDI moves to the other customer first; BaseObject then reads title and lines from it.
    lines_->MovePreviousKunde();
    next_->setEnabled(true);
    BaseObject(lines_);
    startLineOfCustomerWithout();
}

// Has to follow BaseObject, which clears the fields when the grid is empty. The prefilled values
// are remembered, so that paging on or closing does not take them for typed input.
void frmDIDetail::startLineOfCustomerWithout() {
    if (cgInfoZeilen->rowCount() != 0)
        return;
    lines_->FillNeu();
    txtKundenID_->setText(QString::number(lines_->KundenID()));
    rememberShownValues();
}

void frmDIDetail::Naechster() {
    if (!lines_ || !lines_->KundenObjekt())
        return;
    lines_->MoveNextKunde();
    previous_->setEnabled(true);
    BaseObject(lines_);
    startLineOfCustomerWithout();
}

void frmDIDetail::chooseColour() {
    QColorDialog dialog(colourOf(txtZeilenfarbe->text().toLongLong()), this);
    // Setting the text triggers showColour; a cancelled dialog leaves number and colour alone.
    if (Interaction::current().runModal(dialog) == QDialog::Accepted)
        txtZeilenfarbe->setText(QString::number(numberOf(dialog.currentColor())));
}

void frmDIDetail::showColour() {
    bool ok = false;
    const long number = txtZeilenfarbe->text().toLongLong(&ok);
    const QColor colour = ok && number != 0 ? colourOf(number) : QColor(Qt::white);
    QPalette palette = txtZeilenfarbe->palette();
    palette.setColor(QPalette::Base, colour);
    // Text and background get the same colour, so the field looks like a plain swatch and the
    // number stays unseen. An empty or zero number shows white.
    palette.setColor(QPalette::Text, colour);
    txtZeilenfarbe->setPalette(palette);
}

void frmDIDetail::keyPressEvent(QKeyEvent* event) {
    // Keys with Shift, Ctrl or Alt go to the dialog; the keypad flag is let through, so keypad
    // keys work as commands too.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape: reject(); break;
    case Qt::Key_PageUp: Vorheriger(); break;
    case Qt::Key_PageDown: Naechster(); break;
    case Qt::Key_F3: Neu(); break;
    case Qt::Key_F6: Loeschen(); break;
    case Qt::Key_F11: Speichern(); break;
    default: QDialog::keyPressEvent(event);
    }
}
