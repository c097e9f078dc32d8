/*
 * Shows the price list in a window with a toolbar, a grid with a search row and a status bar that
 * counts the entries. A toolbar button, a print menu entry or a function key is turned into a
 * short key string, which Command passes to run to pick the handler; an AppError thrown on the way
 * ends as a message box. The window keeps no entries itself: one clsPL object fills and filters
 * the grid and does the editing, deleting, import and export. The designer chord decides whether a
 * print command prints or opens the layout designer.
 */
#include "pricelist/frmPRL.h"

#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/binding/FilterRowGrid.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"
#include "pricelist/clsPL.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kListHelpTopic = 94;
// Title of the message boxes raised here; the window has its own translated title.
const QString kListTitle = QStringLiteral("Ruvol 7100");

QString listText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

} // namespace

// The window deletes itself on close, so it has to be created with new. The grid must exist before
// it is bound to the price list, and it must be bound before FillContainer can fill it.
frmPRL::frmPRL(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPRL"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(listText("Preisliste", "listino prezzi"));
    Globales::SetHelpTopic(this, kListHelpTopic);
    priceList_ = new clsPL(this);
    grid_ = new FilterRowGrid(this);
    grid_->setObjectName(QStringLiteral("VSFlexGridPL"));
    buildToolbar();
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbPRL"));
    countPanel_ = new QLabel(status);
    countPanel_->setObjectName(QStringLiteral("P2"));
    status->addWidget(countPanel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(grid_, 1);
    layout->addWidget(status);
    priceList_->Container(grid_);
    priceList_->FillContainer();
    // The signal reports added or deleted entries and filter changes. Nothing has been counted yet
    // at this point, so the first count is set directly afterwards.
    connect(priceList_, &clsPL::HasChanged, this, &frmPRL::refreshCount);
    refreshCount();
    grid_->setFocus();
    designer_ = new DesignerChord(*this);
    Globales::RestoreWindowPos(this);
}

frmPRL::~frmPRL() = default;

// Builds the buttons first and the print menu second, because the menu is attached to the F4
// button, which is looked up in the finished toolbar by its object name.
void frmPRL::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbPRL"));
    Globales::AddKeyButtons(toolbar_, this,
                            {{"F1", "Hilfe"},
                             {"ESC", "Abbrechen"},
                             {"F3", "Neu"},
                             {"F4", "Drucken"},
                             {"F5", "Erweiterte Selektion"},
                             {"F6", "Löschen"},
                             {"F9", "Preise von Neu auf Aktuell verschieben"},
                             {"EXP", "Export Preisliste"},
                             {"IMP", "Import Preisliste"}},
                            [this](const QString& key) { Command(key); });
    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("F4Menu"));
    // The keys serve both as object names of the menu actions and as the strings run compares, so
    // a renamed key must be changed there too.
    const struct {
        const char* key;
        const char* german;
        const char* italian;
    } entries[] = {{"F4Ein", "Liste &aktuelle Preise", "listino prezzi &attuale"},
                   {"F4Mehr", "Liste &neue Preise", "listino prezzi &nouvi"},
                   {"F4ETIK", "&Etiketten", nullptr}};
    for (const auto& entry : entries) {
        // The lambda captures this string by value because it runs long after the loop and its
        // local array are gone.
        const QString key = QString::fromLatin1(entry.key);
        printMenu_
            ->addAction(LangText{entry.german, entry.italian}.text(), this, [this, key] { Command(key); })
            ->setObjectName(key);
    }
    Globales::SetButtonMenu(toolbar_, toolbar_->findChild<QAction*>(QStringLiteral("F4")), printMenu_);
}

// Common entry for buttons, menu and keyboard. Handlers can simply throw an AppError to stop; its
// description is shown here and the window stays usable. Other exception types pass through.
void frmPRL::Command(const QString& key) {
    try {
        run(key);
    } catch (const AppError& error) {
        Globales::ShowMessage(error.err.Description, MsgStyle::Information, kListTitle);
    }
}

void frmPRL::run(const QString& key) {
    if (key == QLatin1String("F1"))
        Globales::ShowHelpTopic(kListHelpTopic);
    else if (key == QLatin1String("ESC"))
        escape();
    else if (key == QLatin1String("F3"))
        priceList_->ShowNeu();
    else if (key == QLatin1String("F4") || key == QLatin1String("F4Ein"))
        print(QStringLiteral("Preisliste einzeilig"), false);
    else if (key == QLatin1String("F4Mehr"))
        print(QStringLiteral("Preisliste mehrzeilig"), false);
    else if (key == QLatin1String("F4ETIK"))
        print(QStringLiteral("Preisliste Etiketten"), true);
    else if (key == QLatin1String("F6"))
        deleteEntry();
    else if (key == QLatin1String("F9"))
        takeNewPrices();
    else if (key == QLatin1String("EXP"))
        exportList();
    else if (key == QLatin1String("IMP"))
        importList();
    // Import and re-reading the list can change the number without the signal, so the count is
    // renewed after each command that did not throw. After ESC this is still valid, because Qt
    // defers the deletion of a closed window to the event loop.
    refreshCount();
}

// Esc takes the search row's filter away first, then closes the window.
void frmPRL::escape() {
    if (!priceList_->ClearSelection())
        close();
}

void frmPRL::deleteEntry() {
    if (Globales::ShowMessage(listText("Wollen Sie die markierte Leistung wirklich endgültig löschen?",
                                       "Vuole veramente cancellare la prestazione scelto?"),
                              MsgStyle::YesNo | MsgStyle::Question, kListTitle) != MsgResult::Yes)
        return;
    // Result 0 needs no message: the entry is gone and the changed count shows it. Results 1, 2
    // and 4 each leave the entry in place and tell the user why.
    switch (priceList_->Loeschen()) {
    case 1:
        Globales::ShowMessage(listText("Sie müssen vorher eine Leistung auswählen!",
                                       "È necessario prima scegliere una prestazione!"),
                              MsgStyle::Information, kListTitle);
        break;
    case 2:
        Globales::ShowMessage(listText("Es sind SOLL/IST-Leistungen vorhanden, die diese Leistung verwenden. "
                                       "Sie können diese Leistung "
                                       "daher nicht löschen!",
                                       "Ci sono Prestazioni rese/dovute che utilizzano questa prestazione. "
                                       "Questa prestazione non puó "
                                       "essere quindi cancellata!"),
                              MsgStyle::Information, kListTitle);
        break;
    case 4:
        Globales::ShowMessage(listText("Die Leistung konnte nicht gelöscht werden!",
                                       "Non é stato possibile cancellare la prestazione!"),
                              MsgStyle::Information, kListTitle);
        break;
    default:
        break;
    }
}

void frmPRL::takeNewPrices() {
    if (Globales::AskYesNo(listText(
            "Wollen Sie wirklich die neuen Preise als aktuelle Preise verwenden? Sie sollten diese Frage nur "
            "dann "
            "mit 'Ja' beantworten, wenn das Datum 'gültig ab' bei allen Preislisten-Elementen im bereits "
            "tarifberechneten Zeitraum liegt!",
            "Vuole davvero usare i prezzi nuovi come prezzi attuali? Rispondere alla domanda semplicemente "
            "con "
            "'si' se il dato 'valido da'si trova in un arco di tempo giá conteggiato in ogni 'Listino "
            "prezzi-elementi!")) != MsgResult::Yes)
        return;
    Globales::MouseBusy();
    const qint64 changed = priceList_->PreiseNeuAktuell();
    Globales::MouseNormal();
    // A negative result is an error that clsPL has already reported, so a second message is
    // avoided. Zero is not an error: it is announced as 0 changed entries and the list is still
    // read again.
    if (changed < 0)
        return;
    const QString count = QString::number(changed);
    const QString message =
        Globales::AktuelleSprache == 1
            ? QString(count + QStringLiteral(" listino prezzi-elementi' sono stati modificati!"))
            : QString(QStringLiteral("Es wurden ") + count +
                      QStringLiteral(" Preislisten-Elemente geändert!"));
    Globales::ShowMessage(message, MsgStyle::Information, kListTitle);
    Globales::MouseBusy();
    // The new prices are in the database now, so the entries are read again before the grid is
    // bound and filled; the other order would show the old values.
    priceList_->Requery();
    priceList_->Container(grid_);
    priceList_->FillContainer();
    Globales::MouseNormal();
}

void frmPRL::exportList() {
    // The name is only a starting point: if preisliste.xml is taken, SaveXML picks the next free
    // numbered name and tells the user. Only the entries shown under the current filter are
    // written.
    priceList_->SaveXML(Globales::AppFile(QStringLiteral("preisliste.xml")));
}

void frmPRL::importList() {
    const QString file = Interaction::current().openFileName(
        QString(), Globales::AppFile(QStringLiteral("*.xml")), QStringLiteral("XML-Dateien (*.xml)"));
    // A cancelled file dialog leaves by exception, so Command shows the text as a message and
    // nothing is imported.
    if (file.isEmpty())
        throw AppError(32755, QStringLiteral("Abbrechen wurde ausgewählt."), objectName());
    priceList_->LoadXML(file);
}

void frmPRL::print(const QString& formKey, bool labels) {
    // The state is read before it is cleared, so one arming serves one print command. It is used
    // up even when the form has no template and the method returns early.
    const bool design = designer_->Armed();
    designer_->Disarm();
    clsFormulare forms;
    if (!forms.Item(formKey)) {
        Globales::ShowMessage(QStringLiteral("Für das Formular '") + formKey +
                                  QStringLiteral("' wurde noch keine Druckvorlage hinterlegt!"),
                              MsgStyle::Information, kListTitle);
        return;
    }
    clsLLDesign job;
    job.SetPreview(forms.FormularVorschau(formKey));
    job.SetOptionenDialog(true);
    // LetzteSQL leaves out the search row's filter, so a print can hold more entries than the grid
    // shows, unlike the export.
    PrintRequest request{.project = forms.FormularName(formKey),
                         .sql = priceList_->LetzteSQL(),
                         .dataset = QStringLiteral("Preisliste"),
                         .year = 2003};
    // Two choices give four calls. For example, F4ETIK with the chord armed opens the label
    // designer, while F4Mehr without it prints the list.
    if (labels) {
        if (design)
            job.StartDesignEtikett(request);
        else
            job.DruckEtikett(request);
    } else if (design) {
        job.StartDesign(request);
    } else {
        job.DruckListe(request);
    }
}

QString frmPRL::RecordCountText() const {
    // Counts the entries under the current filter: 12 matches give "12 Datensätze" with padding
    // around it.
    return QStringLiteral("   ") + QString::number(priceList_->RecordCount()) +
           QStringLiteral(" Datensätze ");
}

void frmPRL::refreshCount() {
    countPanel_->setText(RecordCountText());
}

bool frmPRL::DesignerMode() const {
    return designer_->Armed();
}

void frmPRL::keyPressEvent(QKeyEvent* event) {
    // Only key presses the chord classes as plain may run a command. The rest go to the base
    // class, which ignores keys it does not use so that they reach the parent widget.
    if (DesignerChord::KeysOf(*event) != DesignerChord::Keys::Plain) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F1:
        Command(QStringLiteral("F1"));
        return;
    case Qt::Key_Escape:
        Command(QStringLiteral("ESC"));
        return;
    case Qt::Key_F3:
        Command(QStringLiteral("F3"));
        return;
    case Qt::Key_F4:
        Command(QStringLiteral("F4"));
        return;
    case Qt::Key_F6:
        Command(QStringLiteral("F6"));
        return;
    case Qt::Key_F9:
        Command(QStringLiteral("F9"));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmPRL::closeEvent(QCloseEvent* event) {
    // Saved while the window still has its final geometry; the constructor restores it the next
    // time.
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
