/*
 * Edits one article in a modal dialog whose input boxes are built from a table of field
 * descriptions. The list of bound boxes is lent to clsAS, which fills them and stores from them,
 * and it is withdrawn when the dialog ends. Loading, saving and paging finish in showAsNew or
 * showAsExisting, which set neu_, the title and the state of the text lines together. The shown
 * values are then remembered, so that leaving can tell whether something was typed. Toolbar clicks
 * and previewed keys both arrive at Command.
 */
#include "articles/frmASDetail.h"

#include "articles/ArticleSales.h"
#include "articles/InvoiceBounds.h"
#include "articles/clsAS.h"
#include "articles/clsASZeilen.h"
#include "articles/frmASZeilen.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/tools/frmDBDirektErgebnis.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/MyRichTextBox.h"
#include "core/ui/RtfPrintHook.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kEditorHelpTopic = 236;
const QString kEditorTitle = QStringLiteral("Ruvol 7100");

QString editorText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

enum class EditorKind { Text, Number };

// One bound field of the editor, in the order the fields are saved.
struct EditorField {
    const char* name;
    // Four parts split by semicolons and set as the box's "tag" property: "DB;AS;EKPreis;N" names
    // column EKPreis of table AS. In the table below the last part is N for number fields and A
    // for text fields.
    const char* tag;
    EditorKind kind;
    const char* label;
    const char* toolTip;
    // Number fields carry 0 here, which is not applied: only text boxes get setMaxLength, and a
    // limit of 0 would let nothing be typed.
    int maxLength; // the column's size
    // Cell of the label; the box goes one column to the right. So 0 and 2 are the usable columns
    // of the four-column grid.
    int row;
    int column;
};

// Grid rows 2 and 5 and the cell at row 4, column 3 are taken by the description, the text lines
// and the sales button, so a new entry needs another place. The & in a label sets the Alt key that
// jumps to its box.
const EditorField kEditorFields[] = {
    {"txtAS1", "DB;AS;Artikelnummer;A", EditorKind::Text, "&Artikelnummer",
     "Artikelnummer (Alphanumerisch, 7 Stellen)", 13, 0, 0},
    {"txtAS2", "DB;AS;Kurzbezeichnung;A", EditorKind::Text, "&Kurzbezeichnung",
     "Kurzbezeichnung (Alphanumerisch, 30 Stellen)", 30, 1, 0},
    {"txtAS3", "DB;AS;Matchcode;A", EditorKind::Text, "&Matchcode", "Matchcode (Alphanumerisch, 10 Stellen)",
     10, 0, 2},
    {"txtASNum0", "DB;AS;EKPreis;N", EditorKind::Number, "EK-&Preis", "Einkaufspreis (Numerisch z.B. 120,50)",
     0, 3, 0},
    {"txtASNum1", "DB;AS;VKPreis;N", EditorKind::Number, "&VK-Preis", "", 0, 3, 2},
    {"txtASNum2", "DB;AS;Steuersatz;N", EditorKind::Number, "&Steuersatz",
     "Steuersatz (Numerisch z.B. 20,00)", 0, 4, 0},
    {"txtAS4", "DB;AS;Einheit;A", EditorKind::Text, "&Einheit", "Einheit (Alphanumerisch, 10 Stellen)", 10, 1,
     2},
};

// The number after the article number: the text taken as a number, plus 1;
// a text that is no number stays.
QString nextNumber(const QString& number) {
    // "1041" is read as 1041 and comes back as "1042", while a text such as "A17" is returned
    // unchanged.
    const std::optional<double> value = Globales::ReadNumberText(number.trimmed());
    if (!value)
        return number;
    const double next = *value + 1;
    // A whole result such as 1042 equals its integer form and is written as plain digits without
    // grouping. A result of 13.5 differs from 13 and is written in the locale's style with up to
    // 15 significant digits.
    if (next == double(qint64(next)))
        return QString::number(qint64(next));
    return QLocale().toString(next, 'g', 15);
}

} // namespace

// The initialiser list creates lines_ and leaveCheck_ first, because buildFields already hands the
// grid to the one and the number boxes to the other. LeaveCheck's callback is the negation of
// CheckNumberBox: it gives true when a box is refused.
frmASDetail::frmASDetail(clsAS& base, bool neu, QWidget* parent)
    : QDialog(parent), base_(&base), neu_(neu), lines_(std::make_unique<clsASZeilen>()),
      leaveCheck_(new LeaveCheck(this, [this](QLineEdit& box) { return !CheckNumberBox(&box); })) {
    setObjectName(QStringLiteral("frmASDetail"));
    buildToolbar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(new ToolbarRows(toolbar_, this)); // every button within reach
    layout->addWidget(buildFields(), 1);
    Globales::SetHelpTopic(this, kEditorHelpTopic);
    Globales::SelectAllOnFocus(this);
    designer_ = new DesignerChord(*this);
    new KeyPreview(*this, [this](QKeyEvent& key) { return previewKey(key); });
    // Needs the finished fields, as it looks up boxes by name and uses them without a null check.
    load();
    Globales::RestoreWindowPos(this);
    Globales::GrowForFirstOpening(this, QSize(860, 640));
}

frmASDetail::~frmASDetail() {
    // The boxes die with the dialog while clsAS lives on, so their pointers are withdrawn. done
    // does the same earlier; this covers a dialog destroyed without passing through done.
    if (base_)
        base_->FormControls({});
}

void frmASDetail::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbASDetail"));
    // The returned actions are kept by key so that page can enable and disable PGUP and PGDN.
    actions_ = Globales::AddKeyButtons(toolbar_, this,
                                       {{"F1", "Hilfe"},
                                        {"ESC", "Fenster schließen"},
                                        {"F9", "Zusatzzeilen"},
                                        {"F11", "Speichern"},
                                        {"F12", "Speichern und Neuanlegen"},
                                        {"SHIFTPGUP", "Speichern und vorhergehender Artikel"},
                                        {"PGUP", "Vorhergehender Artikel"},
                                        {"PGDN", "Nächster Artikel"},
                                        {"SHIFTPGDN", "Speichern und nächster Artikel"}},
                                       [this](const QString& key) { Command(key); });
}

QWidget* frmASDetail::buildFields() {
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    for (const EditorField& field : kEditorFields) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QString::fromLatin1(field.name));
        box->setProperty("tag", QString::fromLatin1(field.tag));
        box->setToolTip(QString::fromUtf8(field.toolTip));
        if (field.kind == EditorKind::Number) {
            box->setAlignment(Qt::AlignRight);
            leaveCheck_->watch(box);
        } else {
            box->setMaxLength(field.maxLength);
        }
        auto* label = new QLabel(QString::fromUtf8(field.label), frame);
        label->setBuddy(box);
        grid->addWidget(label, field.row, field.column);
        grid->addWidget(box, field.row, field.column + 1);
        controls_.insert(box->objectName(), box);
        // bound_ holds the order in which clsAS gets the boxes, controls_ only serves the lookup
        // by name.
        bound_.append(box);
    }
    // The description: formatted, kept as RTF; its plain text goes into the
    // hidden Bezeichnung box when the article is saved.
    description_ = new MyRichTextBox(frame);
    description_->setObjectName(QStringLiteral("MyRichTextBox1"));
    QTextEdit* rich = description_->rtBox();
    rich->setProperty("tag", QStringLiteral("DB;AS;BezeichnungRTF;A"));
    connect(description_, &MyRichTextBox::Drucken, this, &frmASDetail::DruckeBeschreibung);
    auto* descriptionLabel = new QLabel(QStringLiteral("&Bezeichnung"), frame);
    descriptionLabel->setBuddy(rich);
    grid->addWidget(descriptionLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(description_, 2, 1, 1, 3);
    controls_.insert(description_->objectName(), description_);
    // The inner text edit is bound, since it carries the tag, whereas controls_ holds the
    // surrounding MyRichTextBox. A lookup of "MyRichTextBox1" therefore does not give the bound
    // widget.
    bound_.append(rich);
    auto* plain = new QPlainTextEdit(frame);
    plain->setObjectName(QStringLiteral("txtAS0"));
    plain->setProperty("tag", QStringLiteral("DB;AS;Bezeichnung;A"));
    plain->hide();
    controls_.insert(plain->objectName(), plain);
    bound_.append(plain);

    auto* sales = new QPushButton(QString::fromUtf8("Verkaufsübersicht"), frame);
    sales->setObjectName(QStringLiteral("cmdVKUebersicht"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a line edit could open
    // the sales overview.
    sales->setAutoDefault(false);
    connect(sales, &QPushButton::clicked, this, &frmASDetail::Verkaufsuebersicht);
    controls_.insert(sales->objectName(), sales);
    grid->addWidget(sales, 4, 3);

    lineFrame_ = new QGroupBox(QStringLiteral("Zusatzzeilen"), frame);
    lineFrame_->setObjectName(QStringLiteral("frameZeilen"));
    lineGrid_ = new QTableView(lineFrame_);
    lineGrid_->setObjectName(QStringLiteral("VSFlexGridASZeilen"));
    auto* lineLayout = new QVBoxLayout(lineFrame_);
    lineLayout->addWidget(lineGrid_);
    grid->addWidget(lineFrame_, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 3);
    grid->setRowStretch(5, 2);
    lines_->Container(lineGrid_);
    Globales::LoadFlexGridColumnWidths(lineGrid_);
    // The fields are saved in the order above; they are typed into as they stand.
    QWidget* previous = nullptr;
    for (const char* name : {"txtAS1", "txtAS3", "txtAS2", "txtAS4"}) {
        QWidget* next = controls_.value(QString::fromLatin1(name));
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    // previous is txtAS4 at this point, so the chain runs on from there through the description to
    // the three number boxes.
    setTabOrder(previous, rich);
    setTabOrder(rich, controls_.value(QStringLiteral("txtASNum0")));
    setTabOrder(controls_.value(QStringLiteral("txtASNum0")), controls_.value(QStringLiteral("txtASNum1")));
    setTabOrder(controls_.value(QStringLiteral("txtASNum1")), controls_.value(QStringLiteral("txtASNum2")));
    return frame;
}

QWidget* frmASDetail::Control(const QString& name) const {
    return controls_.value(name);
}

bool frmASDetail::DesignerMode() const {
    return designer_->Armed();
}

void frmASDetail::load() {
    // The boxes must be known to clsAS before FillNeu or FillForm, which take no list themselves.
    base_->FormControls(bound_);
    if (neu_) {
        base_->FillNeu();
        // A new article starts with the firm's normal rate.
        qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtASNum2")))
            ->setText(Globales::Format(clsFS().Mehrwertsteuer(), QStringLiteral("#,##0.00")));
        showAsNew();
    } else {
        base_->FillForm();
        showAsExisting();
    }
    // Comes last, so that the preset tax rate and the loaded values do not count as typed changes.
    rememberShownValues();
}

void frmASDetail::rememberShownValues() {
    unsaved_.Remember();
}

bool frmASDetail::Edited() const {
    return unsaved_.Changed();
}

void frmASDetail::reject() {
    // QDialog leads both Esc and the window's close button here, so the question is asked in one
    // place. If MayLeave answers false, the dialog stays open.
    if (unsaved_.MayLeave(Edited()))
        QDialog::reject();
}

void frmASDetail::showAsNew() {
    neu_ = true;
    setWindowTitle(editorText("Neuer Artikel", "articolo nuovo"));
    // There is no stored article yet for lines to belong to, so the id is 0 and the frame is
    // disabled; openTextLines also returns early while neu_ is set.
    lines_->Initialize(0);
    lineFrame_->setEnabled(false);
}

void frmASDetail::showAsExisting() {
    neu_ = false;
    // The title takes the number from the box, so the fields must already show the article when
    // this is called. For 4711 it ends in '4711'.
    const QString number = qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtAS1")))->text();
    setWindowTitle(editorText("Artikelstammdaten Artikel Nummer '", "dati articoli - numero articolo '") +
                   number + QLatin1Char('\''));
    lineFrame_->setEnabled(true);
    showTextLines();
}

void frmASDetail::showTextLines() {
    // The id is set first, then the grid, then the fill, which works with both. Running this after
    // each save or page brings the lines in step with the article.
    lines_->Initialize(base_->ID());
    lines_->Container(lineGrid_);
    lines_->FillContainer();
}

void frmASDetail::Command(const QString& key) {
    // Keys are compared exactly as given, without conversion to upper case.
    if (key == QLatin1String("ESC"))
        reject();
    else if (key == QLatin1String("F1"))
        Globales::ShowHelpTopic(kEditorHelpTopic);
    else if (key == QLatin1String("F9"))
        openTextLines();
    else if (key == QLatin1String("F11"))
        Speichern();
    else if (key == QLatin1String("F12"))
        SpeichernUndNeu();
    else if (key == QLatin1String("PGUP"))
        page(false, false);
    else if (key == QLatin1String("PGDN"))
        page(true, false);
    else if (key == QLatin1String("SHIFTPGUP"))
        page(false, true);
    else if (key == QLatin1String("SHIFTPGDN"))
        page(true, true);
}

// The plain text of the description is stored beside its RTF.
bool frmASDetail::save() {
    // The hidden box has to be refreshed before clsAS stores from the bound boxes; otherwise the
    // plain text would lag behind the RTF.
    qobject_cast<QPlainTextEdit*>(controls_.value(QStringLiteral("txtAS0")))
        ->setPlainText(description_->Text(MyRichTextBox::PlainText));
    // A price or rate out of bounds is not stored, even when its box was
    // never left.
    QString refused;
    // A later refusal replaces an earlier one: if purchase price and tax rate are both out of
    // bounds, the message gives only the reason for the rate.
    for (const char* name : {"txtASNum0", "txtASNum1", "txtASNum2"})
        if (const std::optional<QString> refusal =
                boundsRefusal(*qobject_cast<QLineEdit*>(controls_.value(QString::fromLatin1(name)))))
            refused = *refusal;
    // With a refusal the && stops before either call, so nothing is written. neu_ chooses between
    // creating and updating, and it is left unchanged here: the callers set it afterwards through
    // showAsNew or showAsExisting.
    const bool saved = refused.isEmpty() && (neu_ ? base_->CreateFromForm() : base_->SaveFromForm());
    if (!saved) {
        // On failure neu_ and the remembered values stay as they were, so another attempt takes
        // the same path and the input still counts as unsaved.
        Globales::ShowMessage(editorText("Speichern NICHT erfolgreich!", "Salvataggio NON riuscito!") +
                                  (refused.isEmpty() ? QString() : QStringLiteral("\n\n") + refused),
                              MsgStyle::Critical, kEditorTitle);
        return false;
    }
    Globales::ShowMessage(editorText("Speichern erfolgreich!", "Salvataggio riuscito!"),
                          MsgStyle::Information, kEditorTitle);
    return true;
}

bool frmASDetail::Speichern() {
    if (!save())
        return false;
    // Clears neu_, so after a new article's first save a second F11 updates it instead of creating
    // another. The result also answers unsaved_, which calls this method as its way to save.
    showAsExisting();
    rememberShownValues();
    return true;
}

// The next save creates a further article: the number goes on by one, the
// other fields keep their values.
bool frmASDetail::SpeichernUndNeu() {
    if (!save())
        return false;
    auto* number = qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtAS1")));
    // After saving "1041" the box shows "1042". showAsNew then sets neu_, so the next save creates
    // an article even if the dialog was opened on an existing one.
    number->setText(nextNumber(number->text()));
    showAsNew();
    rememberShownValues(); // the next article begun from the saved one is nothing to lose yet
    number->setFocus();
    return true;
}

// Paging shows a stored article: a new one not yet saved is left behind.
void frmASDetail::page(bool forward, bool saveFirst) {
    // A failed save stops the paging, so the typed values stay in view for correction.
    if (saveFirst && !save())
        return;
    const bool moved = forward ? base_->Naechster() : base_->Vorheriger();
    // If there is no further article, the plain button of that direction is disabled and the
    // opposite one enabled: PGDN on the last article greys PGDN and leaves PGUP usable. The two
    // SHIFT buttons are not touched.
    actions_.value(forward ? QStringLiteral("PGDN") : QStringLiteral("PGUP"))->setEnabled(moved);
    actions_.value(forward ? QStringLiteral("PGUP") : QStringLiteral("PGDN"))->setEnabled(true);
    showAsExisting();
    if (moved)
        rememberShownValues(); // at an end the fields keep what was typed
}

void frmASDetail::openTextLines() {
    // Text lines hang on the id of a stored article, which a new one does not have yet.
    if (neu_)
        return;
    const qint64 id = base_->ID();
    {
        // The window works on the same lines_ object as this dialog. The inner block destroys it
        // before the grid is filled again below.
        frmASZeilen window(*lines_, id, this);
        // Each reported change sets up lines_ again with the id captured at opening and refreshes
        // this dialog's grid while the window is still open.
        connect(&window, &frmASZeilen::HasChanged, this, [this, id] {
            lines_->Initialize(id);
            lines_->Container(lineGrid_);
            lines_->FillContainer();
        });
        Interaction::current().runModal(window);
    }
    // Points lines_ back at this dialog's grid once the window is gone, and shows the lines as
    // they are now.
    lines_->Container(lineGrid_);
    lines_->FillContainer();
}

void frmASDetail::Verkaufsuebersicht() {
    // The number is read from the box, so a number typed but not yet saved is the one looked up.
    const QString number = qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtAS1")))->text();
    try {
        // Declared before the result window, db is destroyed after it, so it outlives the modal
        // run that shows the recordset.
        clsDatabase db;
        RecordsetPtr sales = db.GetConnection().Execute(ArticleSales::Statement(number));
        frmDBDirektErgebnis result(this);
        result.SetErgebnisRecordset(std::move(sales));
        Interaction::current().runModal(result);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void frmASDetail::DruckeBeschreibung(const QString& rtf) {
    // Read before Disarm, because the armed state holds for a single print.
    const bool design = designer_->Armed();
    designer_->Disarm();
    RtfPrintHook::Print(rtf, design);
}

bool frmASDetail::CheckNumberBox(QLineEdit* box) {
    LineEditBox checked(*box);
    // A true result means the text was refused, as no number or as empty. No limits are passed,
    // because the bounds are checked separately below.
    if (Globales::ValidateDecimalField(checked, {.allowEmpty = false,
                                                 .min = std::nullopt,
                                                 .max = std::nullopt,
                                                 .pattern = QStringLiteral("#,##0.00")}))
        return false;
    // Only reached with a text that passed the number check. On refusal the whole text is selected
    // so that the next typing replaces it, and the reason goes to the status text.
    if (const std::optional<QString> refusal = boundsRefusal(*box)) {
        checked.beep();
        checked.setBackColor(ValidatedBox::LightRed);
        checked.selectAll();
        checked.setStatusText(*refusal);
        return false;
    }
    return true;
}

// Prices and the VAT rate within what an invoice line takes.
std::optional<QString> frmASDetail::boundsRefusal(const QLineEdit& box) {
    const std::optional<double> number = Globales::ReadNumberText(box.text());
    if (!number)
        return std::nullopt; // the number check speaks
    // Only txtASNum2 is measured as a rate; any other box counts as a price. A txtASNum0 text read
    // as 120.5 is thus checked against the price bounds. save uses this check as well, which keeps
    // both places in agreement.
    const bool rate = box.objectName() == QLatin1String("txtASNum2");
    return InvoiceBounds::Refusal(rate ? InvoiceBounds::Value::VatRate : InvoiceBounds::Value::Price,
                                  *number);
}

// The window's keys work whatever field has the focus; F2 to F8 and F10
// do nothing.
bool frmASDetail::previewKey(QKeyEvent& event) {
    if (event.modifiers() & Qt::ControlModifier)
        return false; // the designer chord
    const QString key = Globales::ButtonKeyOf(event);
    // Of the SHIFT combinations only the paging keys pass: SHIFTPGUP goes to Command, SHIFTF9 is
    // left to the focused field.
    if (key.isEmpty() || key.startsWith(QLatin1String("ALT")) ||
        (key.startsWith(QLatin1String("SHIFT")) && !key.endsWith(QLatin1String("PGUP")) &&
         !key.endsWith(QLatin1String("PGDN"))))
        return false;
    Command(key);
    // Also returned for keys that Command ignores, so a key such as F2 counts as handled here.
    return true;
}

void frmASDetail::done(int result) {
    // Accepting and rejecting both end in done. The leave check is stopped first, because hiding
    // the dialog can move the focus out of a number box and set off the check again.
    leaveCheck_->stop();
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(lineGrid_);
    // The boxes are withdrawn from clsAS before the dialog closes; the destructor repeats this
    // with the same empty list.
    if (base_)
        base_->FormControls({});
    QDialog::done(result);
}
