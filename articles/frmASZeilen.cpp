/*
 * Runs the dialog that edits the text lines of one article through a shared clsASZeilen object.
 * Choosing a grid row makes it the object's current line and F3 starts a new one; newLine_
 * remembers which of the two the frame holds, so that save() either creates or updates. After a
 * store or a delete HasChanged is raised, the grid is filled again and unsaved_ takes the controls
 * as unchanged, which reject() relies on later. The object holds the window's controls while it is
 * open, so done() and the destructor take them back.
 */
#include "articles/frmASZeilen.h"

#include "articles/clsASZeilen.h"
#include "core/base/LangText.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kLinesHelpTopic = 236;
const QString kLinesTitle = QStringLiteral("Ruvol 7100");

QString linesText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

struct LineFlagBox {
    const char* caption;
    const char* field;
};
// The position of an entry becomes the number in the control name: entry 1 is chkAS_Zeilen1 with
// the tag "DB;ASZeilen;DruckAngebot;B". Reordering the table gives the names other fields, and its
// length must match the loop in buildControls().
const LineFlagBox kLineFlags[] = {
    {"&KV", "DruckKV"}, {"&AN", "DruckAngebot"}, {"&LS", "DruckLS"}, {"&RE", "DruckRE"}, {"&GU", "DruckGU"}};

} // namespace

frmASZeilen::frmASZeilen(clsASZeilen& lines, qint64 artikelId, QWidget* parent)
    : QDialog(parent), lines_(&lines), artikelId_(artikelId) {
    setObjectName(QStringLiteral("frmASZeilen"));
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    Globales::AddKeyButtons(toolbar_, this,
                            {{"F1", "Hilfe"},
                             {"ESC", "Fenster schließen"},
                             {"F3", "Neue Zeile"},
                             {"F6", "Zeile löschen"},
                             {"F11", "Speichern"}},
                            [this](const QString& key) { Command(key); });
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("VSFlexGridASZeilen"));
    // Must run before the layouts are built, since they take frame_ and the article box from here.
    buildControls();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar_);
    layout->addWidget(grid_, 1);
    layout->addWidget(frame_);
    auto* article = new QHBoxLayout;
    article->setContentsMargins(9, 0, 9, 9);
    article->addWidget(new QLabel(linesText("Artikel", "articolo"), this));
    article->addWidget(controls_.value(QStringLiteral("txtAS_Zeile2")));
    article->addStretch(1);
    layout->addLayout(article);

    Globales::SetHelpTopic(this, kLinesHelpTopic);
    // The article is set before its lines are shown, and the lines are shown before the connection
    // below: a view gets a new selection model with each new model, so connecting earlier could
    // leave the handler on a discarded one.
    lines_->Initialize(artikelId_);
    showLines();
    Globales::LoadFlexGridColumnWidths(grid_);
    // A row chosen in the grid becomes the line in the frame, also in place
    // of a new line not stored.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Without a current row, as when the grid is emptied, the frame and newLine_ keep
                // their state.
                if (!current.isValid())
                    return;
                newLine_ = false;
                setFrameCaption(false);
                lines_->SelectRow(current.row());
                unsaved_.Remember();
            });
    lines_->FormControls(bound_);
    setWindowTitle(linesText("Zusatzzeilen für Artikel", "righi addizionale per articoli"));
    Globales::SelectAllOnFocus(this);
    Globales::RestoreWindowPos(this);
    // Comes last so that values filled in during the set-up do not count as typed.
    unsaved_.Remember();
}

// Covers a window destroyed without passing through done(). The child controls are deleted after
// this body, so the lines object must let go of their pointers here; it has to outlive the window
// for that.
frmASZeilen::~frmASZeilen() {
    if (lines_)
        lines_->FormControls({});
}

void frmASZeilen::buildControls() {
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    setFrameCaption(false);
    auto* grid = new QGridLayout(frame_);
    const auto bind = [this](QWidget* control, const QString& name, const QString& tag) {
        control->setObjectName(name);
        control->setProperty("tag", tag);
        controls_.insert(name, control);
        bound_.append(control);
    };
    auto* number = new QLineEdit(frame_);
    number->setToolTip(QStringLiteral("Zeilennummer"));
    number->setMaximumWidth(80);
    bind(number, QStringLiteral("txtAS_Zeile0"), QStringLiteral("DB;ASZeilen;Zeile;A"));
    auto* lineText = new QLineEdit(frame_);
    lineText->setToolTip(QStringLiteral("Text der Zusatzzeile"));
    lineText->setMaxLength(255);
    bind(lineText, QStringLiteral("txtAS_Zeile1"), QStringLiteral("DB;ASZeilen;Text;A"));
    grid->addWidget(new QLabel(linesText("&Zeile", "&rigo"), frame_), 0, 0);
    grid->addWidget(number, 0, 1);
    grid->addWidget(new QLabel(linesText("&Text", "&testo"), frame_), 1, 0);
    grid->addWidget(lineText, 1, 1, 1, 6);
    // The ampersand in a label works as a shortcut only through a buddy: with the German captions
    // Alt+Z goes to the number and Alt+T to the text.
    static_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->setBuddy(number);
    static_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget())->setBuddy(lineText);
    // The boxes take columns 1 to 5 of row 2. Column 6, which the text box also spans, gets the
    // spare width and so keeps them close together.
    for (int i = 0; i < 5; ++i) {
        auto* flag = new QCheckBox(QString::fromLatin1(kLineFlags[i].caption), frame_);
        bind(flag, QStringLiteral("chkAS_Zeilen%1").arg(i),
             QStringLiteral("DB;ASZeilen;%1;B").arg(QString::fromLatin1(kLineFlags[i].field)));
        grid->addWidget(flag, 2, 1 + i);
    }
    grid->setColumnStretch(6, 1);
    // The line belongs to the article the window was opened for.
    auto* article = new QLineEdit(this);
    article->setReadOnly(true);
    article->setMaximumWidth(80);
    bind(article, QStringLiteral("txtAS_Zeile2"), QStringLiteral("DB;ASZeilen;ID_AS;A"));
}

QWidget* frmASZeilen::Control(const QString& name) const {
    return controls_.value(name);
}

void frmASZeilen::setFrameCaption(bool newLine) {
    frame_->setTitle(newLine ? linesText("Neue Zeile", "righi nuovi")
                             : linesText("Ausgewählte Zeile", "righi scelti"));
}

// Binds the class to this window's grid and shows the lines.
void frmASZeilen::showLines() {
    lines_->Container(grid_);
    lines_->FillContainer();
}

void frmASZeilen::Command(const QString& key) {
    if (key == QLatin1String("ESC"))
        reject();
    else if (key == QLatin1String("F1"))
        Globales::ShowHelpTopic(kLinesHelpTopic);
    else if (key == QLatin1String("F3"))
        startNewLine();
    else if (key == QLatin1String("F6"))
        deleteLine();
    else if (key == QLatin1String("F11"))
        save();
}

// The flag makes the next save() create a line instead of updating one. The article box is
// read-only for the user, so its ID has to be put in here.
void frmASZeilen::startNewLine() {
    newLine_ = true;
    setFrameCaption(true);
    lines_->FillNeu();
    for (const char* name : {"txtAS_Zeile0", "txtAS_Zeile1"})
        qobject_cast<QLineEdit*>(controls_.value(QString::fromLatin1(name)))->clear();
    qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtAS_Zeile2")))
        ->setText(QString::number(artikelId_));
    controls_.value(QStringLiteral("txtAS_Zeile0"))->setFocus();
    unsaved_.Remember();
}

bool frmASZeilen::save() {
    const bool stored = newLine_ ? lines_->CreateFromForm() : lines_->SaveFromForm();
    if (!stored)
        return false; // the input stays for a correction
    newLine_ = false;
    setFrameCaption(false);
    // The stored line stays the chosen one once the lines are shown anew.
    const int row = lines_->CurrentRow();
    // A receiver that shares the lines object may bind it to its own grid, so the signal comes
    // first and showLines() then binds the object back to grid_.
    Q_EMIT HasChanged();
    showLines();
    if (row >= 0 && lines_->SelectRow(row))
        grid_->selectRow(row);
    unsaved_.Remember();
    return true;
}

void frmASZeilen::deleteLine() {
    // A line begun with F3 is not stored yet, so it is treated like no choice at all.
    if (newLine_ || !lines_->HasCurrentLine()) {
        Globales::ShowMessage(
            linesText("Sie müssen zuerst eine Zeile markieren, bevor Sie sie löschen können.",
                      "Bisogna prima selezionare il rigo che deve essere cancellato!"),
            MsgStyle::Exclamation, kLinesTitle);
        return;
    }
    if (Globales::AskYesNo(linesText("Wollen Sie die markierte Zeile wirklich löschen?",
                                     "Vuole veramente cancellare il rigo scelto?")) != MsgResult::Yes)
        return;
    if (!lines_->DeleteCurrentLine())
        return;
    lines_->FillNeu();
    Q_EMIT HasChanged();
    showLines();
    unsaved_.Remember();
}

// The function keys run their buttons; Enter closes nothing.
void frmASZeilen::keyPressEvent(QKeyEvent* event) {
    const QString key = Globales::ButtonKeyOf(*event);
    // A plain function key ends here even if Command() ignores it; with Shift, Ctrl or Alt it goes
    // on to QDialog. Esc goes there too and comes back as reject().
    if (key.startsWith(u'F') && event->modifiers() == Qt::NoModifier) {
        Command(key);
        return;
    }
    // QDialog would press its default button on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// A line is changed in the frame only where one is chosen or begun.
void frmASZeilen::reject() {
    // MayLeave() can store through the save() callback given to unsaved_; when it returns false
    // the window stays open. The title bar's close button arrives here as well, because QDialog's
    // close event calls reject().
    if (unsaved_.MayLeave(newLine_ || lines_->HasCurrentLine()))
        QDialog::reject();
}

// QDialog's accept() and reject() both end here, so position and column widths are kept whatever
// the result.
void frmASZeilen::done(int result) {
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(grid_);
    if (lines_)
        lines_->FormControls({});
    QDialog::done(result);
}
