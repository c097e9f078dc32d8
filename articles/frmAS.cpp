/*
 * Runs a list window in which toolbar clicks, print-menu entries and function keys become short
 * text keys, and Command turns each key into an action. The constructor builds the widgets, hands
 * the grid to clsAS and has it filled; from then on the ListChanged signal keeps the record count
 * in the status bar current. Deleting and printing also go through clsAS, which supplies the SQL
 * for the print. The designer chord is read when a print starts and decides between printing and
 * designing. Closing stores the window position and column widths that the constructor loads.
 */
#include "articles/frmAS.h"

#include "articles/clsAS.h"
#include "core/base/LangText.h"
#include "core/binding/FilterRowGrid.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/ListPrint.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kListHelpTopic = 243;
const QString kListTitle = QStringLiteral("Ruvol 7100");

QString listText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

} // namespace

frmAS::frmAS(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAS"));
    // The window deletes itself after closing, so it has to be created with new, and a plain
    // pointer to it must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(listText("Artikelübersicht", "quadra articoli"));
    Globales::SetHelpTopic(this, kListHelpTopic);
    articles_ = new clsAS(this);
    grid_ = new FilterRowGrid(this);
    grid_->setObjectName(QStringLiteral("VSFlexGridAS"));
    // Has to run before the layout is put together, because it creates toolbar_.
    buildToolbar();
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbAS"));
    countPanel_ = new QLabel(status);
    countPanel_->setObjectName(QStringLiteral("P2"));
    status->addWidget(countPanel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(grid_, 1);
    layout->addWidget(status);
    // The grid is handed over first, since FillContainer takes no grid of its own.
    articles_->Container(grid_);
    articles_->FillContainer();
    Globales::LoadFlexGridColumnWidths(grid_);
    // Connected only after the first fill, so the first count comes from the direct call to
    // refreshCount below.
    connect(articles_, &clsAS::ListChanged, this, &frmAS::refreshCount);
    refreshCount();
    grid_->setFocus();
    // print and DesignerMode use designer_ without a null check, so neither may run before this
    // line.
    designer_ = new DesignerChord(*this);
    Globales::RestoreWindowPos(this);
}

frmAS::~frmAS() = default;

void frmAS::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbAS"));
    Globales::AddKeyButtons(toolbar_, this,
                            {{"F1", "Hilfe"},
                             {"ESC", "Fenster schließen"},
                             {"F3", "Neuer Artikel"},
                             {"F4", "Drucken"},
                             {"F6", "Markierte Artikel löschen"}},
                            [this](const QString& key) { Command(key); });
    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("F4Menu"));
    const struct {
        const char* key;
        const char* german;
        const char* italian;
    } entries[] = {{"F4EIN", "Artikelliste &einzeilig", "listino articoli &semplice"},
                   {"F4MEHR", "Artikelliste &mehrzeilig", "listino articoli &multiplo"},
                   {"F4ETIK", "Artikel &Etiketten", "&etichette articoli"}};
    for (const auto& entry : entries) {
        const QString key = QString::fromLatin1(entry.key);
        // The key serves both as object name and as argument for Command. The lambda copies it
        // because the loop variable is gone by the time the entry is clicked.
        printMenu_->addAction(listText(entry.german, entry.italian), this, [this, key] { Command(key); })
            ->setObjectName(key);
    }
    // The button's action is found by its name "F4", so AddKeyButtons must have run before. The
    // key F4 itself prints the same list as the entry F4EIN.
    Globales::SetButtonMenu(toolbar_, toolbar_->findChild<QAction*>(QStringLiteral("F4")), printMenu_);
}

void frmAS::SetSelektionSQL(const QString& sql) {
    // Nothing is restored here: the message relies on Selection having put the previous list back
    // when it returns false.
    if (!articles_->Selection(sql))
        Globales::ShowMessage(
            QStringLiteral("Diese Selektion lieferte kein Ergebnis. Die vorhergehende Selektion "
                           "ist nun wieder aktiv!"),
            MsgStyle::Information, kListTitle);
}

void frmAS::Command(const QString& key) {
    // Upper case makes "f4mehr" and "F4MEHR" the same key. A key that matches no branch has no
    // effect.
    const QString command = key.toUpper();
    if (command == QLatin1String("ESC"))
        close();
    else if (command == QLatin1String("F1"))
        Globales::ShowHelpTopic(kListHelpTopic);
    else if (command == QLatin1String("F3"))
        articles_->ShowNeu();
    else if (command == QLatin1String("F4") || command == QLatin1String("F4EIN"))
        print(QStringLiteral("Artikelliste einzeilig"), false);
    else if (command == QLatin1String("F4MEHR"))
        print(QStringLiteral("Artikelliste mehrzeilig"), false);
    else if (command == QLatin1String("F4ETIK"))
        print(QStringLiteral("Artikel Etiketten"), true);
    else if (command == QLatin1String("F6"))
        deleteMarked();
}

void frmAS::deleteMarked() {
    // Rows 0, 3 and 5 become 3 and 5; if only row 0 is selected, the list ends up empty and the
    // message appears instead of the question.
    QList<int> rows = Globales::GetSelectedRows(grid_);
    rows.removeIf([](int row) { return row < 1; }); // never the search row
    if (rows.isEmpty()) {
        Globales::ShowMessage(
            listText("Sie müssen zuerst einen Artikel markieren, bevor Sie ihn löschen können.",
                     "Bisogna prima selezionare il rigo che devono essere cancellati!"),
            MsgStyle::Exclamation, kListTitle);
        return;
    }
    if (Globales::AskYesNo(listText("Wollen Sie den markierten Artikel wirklich löschen?",
                                    "Vuole veramente cancellare l'articolo scelto?")) != MsgResult::Yes)
        return;
    Globales::MouseBusy();
    articles_->DeleteRows(rows);
    Globales::MouseNormal();
}

void frmAS::print(const QString& formKey, bool labels) {
    // The chord counts for one print only: its state has to be read before Disarm clears it.
    const bool design = designer_->Armed();
    designer_->Disarm();
    ListPrint::Print({.formKey = formKey,
                      .sql = labels ? articles_->LetzteSQL() : articles_->ListPrintSQL(),
                      .dataset = QStringLiteral("Artikel"),
                      .noFormMessage = QStringLiteral("Für das Formular '") + formKey +
                                       QStringLiteral("' wurde noch keine Druckvorlage hinterlegt!"),
                      .design = design,
                      .labels = labels});
}

QString frmAS::RecordCountText() const {
    // With 12 records the panel shows 12 between three leading blanks and the word, followed by
    // one more blank.
    return QStringLiteral("   ") + QString::number(articles_->RecordCount()) + QStringLiteral(" Datensätze ");
}

void frmAS::refreshCount() {
    countPanel_->setText(RecordCountText());
}

bool frmAS::DesignerMode() const {
    return designer_->Armed();
}

// The function keys run their buttons; F2, F5 and F7 to F10 do nothing.
void frmAS::keyPressEvent(QKeyEvent* event) {
    const QString key = Globales::ButtonKeyOf(*event);
    // Keys pressed with a modifier, keys without a button name and the paging keys, whose names
    // start with P, go on to QWidget. F2, for example, does reach Command but matches no branch
    // there.
    if (DesignerChord::KeysOf(*event) != DesignerChord::Keys::Plain || key.isEmpty() ||
        key.startsWith(u'P')) {
        QWidget::keyPressEvent(event);
        return;
    }
    Command(key);
}

void frmAS::closeEvent(QCloseEvent* event) {
    // Position and widths are stored while the window and its grid still exist, whichever way the
    // close was started.
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(grid_);
    QWidget::closeEvent(event);
}
