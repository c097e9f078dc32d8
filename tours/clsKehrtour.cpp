/*
 * Describes the sweep tour table for the generic master editor and adds what is special to tours.
 * PrepareEditor fills the week and weekday lists and wires them up: each change recomputes the
 * dates into computed_ and the preview, and the button passes them on to the window for the stored
 * dates. Deletion counts the assigned customers twice, first in MayDelete and again inside the
 * transaction of DeleteCurrentRow, because the first answer can be outdated by then. The callbacks
 * hold this object, so they hang on editorLink_, which must not outlive it.
 */
#include "tours/clsKehrtour.h"

#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "reference/MasterEditor.h"
#include "tours/TourDates.h"
#include "tours/clsKehrtourDatum.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace {

const char* const kSelect = "SELECT * FROM Kehrtour ORDER BY Kurzbez";

// Turns the stored day number into its name for the grid; a value that does not convert to a
// number gives an empty cell.
QVariant weekdayCell(const QVariant& tag) {
    bool number = false;
    const int day = tag.toInt(&number);
    return number ? QVariant(Globales::GetWeekdayName(day)) : QVariant();
}

// The item data of a list's chosen item; nothing when none is chosen.
std::optional<int> chosen(const QComboBox* list) {
    // Covers both a list that does not exist and one without a selection, so BerechneTourTermine
    // needs only one test per value.
    if (!list || list->currentIndex() < 0)
        return std::nullopt;
    return list->currentData().toInt();
}

} // namespace

// Built on the first call and then shared by all instances. The control names in the fields are
// looked up again in PrepareEditor, so a name changed here has to change there too.
const MasterTableDefinition& clsKehrtour::TableDefinition() {
    static const MasterTableDefinition definition{
        .className = "clsKehrtour",
        .table = "Kehrtour",
        .keyColumn = "ID",
        .selectSql = kSelect,
        .windowName = "frmKehrtour",
        .gridName = "cgKehrtour",
        .caption = {"Kehrtouren", "tratte di pulitura"},
        .newRowCaption = {"Neue Zeile", "righi nuovi"},
        .newButton = "Neue Kehrtour anlegen",
        .helpContext = 246,
        .formKey = "Kehrtour",
        .dataset = "KehrTour",
        .printSql = "SELECT * FROM Kehrtour ORDER BY KurzBez",
        .refuseAll = {"Sie können nicht alle Kehrtouren löschen. Mindestens 1 Kehrtour  muß in der Datenbank "
                      "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!",
                      "Non é possibile cancellare tutti i giri di pulitura. Almeno un giro di pulitura deve essere "
                      "presente nella bancadati per garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie diese Kehrtour wirklich löschen?",
                      "Vuole veramente cancellare questo giro di pulitura?"},
        .noForm = {"Es wurde kein Formular für den Druck 'Kehrtour' gefunden. Bitte Überprüfen Sie Ihre "
                   "Einstellungen in 'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - "
                   "'Formulare initialisieren' aus!",
                   "Non é stato trovato alcun modulo per la stampa di 'giro di pulitura'. Controllare per favore "
                   "disposizioni date in 'Extra'-'moduli' oppure eventualmente eseguire il punto del menu 'Extra- "
                   "inizializzare moduli'!"},
        .columns = {{.field = "KurzBez", .header = {"Kurzbez.", "sigla"}},
                    {.field = "Bezeichnung", .header = {"Bezeichnung", "testo"}},
                    {.field = "Beginn", .header = {"Beginn (W)", "settimande d'inizio"}, .alignment = Qt::AlignRight},
                    {.field = "Laenge", .header = {"Länge (W)", "settimane imiegate"}, .alignment = Qt::AlignRight},
                    {.field = "Tag", .header = {"Tag", "giorno"}, .shown = weekdayCell},
                    {.field = "Woche", .header = {"Woche", "settimana"}, .alignment = Qt::AlignRight}},
        .fields = {{.label = "Kurzbez.",
                    .kind = FieldKind::Text,
                    .tag = "DB;Kehrtour;KurzBez;A",
                    .maxLength = 10,
                    .name = "Text4"},
                   {.label = "Bezeichnung",
                    .kind = FieldKind::Text,
                    .tag = "DB;Kehrtour;Bezeichnung;A",
                    .maxLength = 50,
                    .name = "Text2"},
                   {.label = "Beginn-Woche", .kind = FieldKind::List, .tag = "DB;Kehrtour;Beginn;N", .name = "cmbBeginn"},
                   {.label = "Länge-Wochen", .kind = FieldKind::List, .tag = "DB;Kehrtour;Laenge;N", .name = "cmbLaenge"},
                   {.label = "Woche", .kind = FieldKind::List, .tag = "DB;Kehrtour;Woche;N", .name = "cmbWoche"},
                   {.label = "Wochentag", .kind = FieldKind::List, .tag = "DB;Kehrtour;Tag;N", .name = "cmbTag"}},
        .options = EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::ChecksFormKey};
    return definition;
}

clsKehrtour::clsKehrtour() : MasterTable(TableDefinition()) {}

// Deleting the link object cuts the connections whose lambdas hold this, in case the editor lives
// on.
clsKehrtour::~clsKehrtour() {
    delete editorLink_;
}

QString clsKehrtour::LetzteSQL() const {
    return QString::fromUtf8(kSelect);
}

// Does nothing while the table is closed or has no rows.
void clsKehrtour::MoveFirst() {
    if (IsOpen() && Rows()->RecordCount() > 0)
        Rows()->MoveFirst();
}

// Builds texts such as "N1: Nord (W:2, T:3)". The weekday stays a number here, unlike in the grid.
QString clsKehrtour::ComboText(const QVariant& kurzBez, const QVariant& bezeichnung, const QVariant& woche,
                               const QVariant& tag) {
    return kurzBez.toString() + QStringLiteral(": ") + bezeichnung.toString() + QStringLiteral(" (W:") +
           woche.toString() + QStringLiteral(", T:") + tag.toString() + QLatin1Char(')');
}

QString clsKehrtour::ComboItemText() const {
    return ComboText(CurrentValue(QStringLiteral("KurzBez")), CurrentValue(QStringLiteral("Bezeichnung")),
                     CurrentValue(QStringLiteral("Woche")), CurrentValue(QStringLiteral("Tag")));
}

// Walks the table's own recordset and leaves it behind the last row, so code that needs a current
// row afterwards has to position it again. Each item carries the tour's key as its data.
void clsKehrtour::FillComboBox(QComboBox& combo) {
    try {
        MoveFirst();
        for (; !Rows()->Eof(); Rows()->MoveNext())
            combo.addItem(ComboItemText(), CurrentKey());
    } catch (const AppError&) {
        // the items read so far stay
    }
    // Added after the tours, and also when reading them failed. Its data of -1 stands for no tour.
    if (emptyEntry_)
        combo.addItem(QStringLiteral("[Keine]"), -1);
}

// Both deletion checks use this count, so they agree on which customers belong to a tour.
long clsKehrtour::KundenAnzahl(qint64 tourId) {
    RecordsetPtr count = Query(QStringLiteral("SELECT Count(*) FROM DS WHERE KehrtourID = %1").arg(tourId));
    return count->Eof() ? 0 : count->Value(0).toLongLong();
}

void clsKehrtour::RefuseDelete(long customers) const {
    // Its customers would drop out of the plan and of every sweep card.
    ReportMessage(QString::fromUtf8(Globales::Lang("Die Kehrtour kann nicht gelöscht werden: ihr sind noch %1 Kunden "
                                                   "zugeordnet.",
                                                   "Il giro di pulitura non può essere cancellato: vi sono ancora "
                                                   "assegnati %1 clienti."))
                      .arg(customers),
                  MsgStyle::Exclamation);
}

// Refuses with a message as soon as one customer is assigned. The answer holds only for this
// moment, so DeleteCurrentRow does not rely on it.
bool clsKehrtour::MayDelete(qint64 key) {
    const long customers = KundenAnzahl(key);
    if (customers > 0)
        RefuseDelete(customers);
    return customers == 0;
}

// Returns true only after the commit. The recordset must stand on the row with this key, because
// the dates are deleted by key but the tour by current position.
bool clsKehrtour::DeleteCurrentRow(qint64 key) {
    Connection& connection = Database().GetConnection();
    long customers = 0;
    {
        // The block ends the transaction before RefuseDelete shows its message, so none stays open
        // while the user reads it.
        TransactionScope transaction(connection);
        // A customer given the tour at another workstation since the question keeps it.
        customers = KundenAnzahl(key);
        if (customers == 0) {
            // Dates and tour go in one transaction: if deleting the tour fails, its dates come
            // back too.
            connection.Execute(QStringLiteral("DELETE FROM KehrtourDatum WHERE ID_Kehrtour = %1").arg(key));
            Rows()->Delete();
            transaction.commit();
            return true;
        }
    }
    // Reached only when the second count found customers; nothing was deleted.
    RefuseDelete(customers);
    return false;
}

// Opens the dates of the current tour; without a current key there is nothing to open.
void clsKehrtour::ShowDatum() {
    const QVariant tour = CurrentKey();
    if (!tour.isValid())
        return;
    try {
        auto dates = std::make_shared<clsKehrtourDatum>();
        // The tour and the computed dates are handed over before Initialize. When that returns
        // false, NeueTermine runs before the window is shown.
        dates->KehrtourID(tour.toLongLong());
        dates->Termine(dates_);
        if (!dates->Initialize())
            dates->NeueTermine();
        dates->ShowDetail(false);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Runs on every change of one of the four lists. Preview and computed_ are emptied first, so an
// incomplete choice leaves no dates of the previous one for the button to pass on.
void clsKehrtour::BerechneTourTermine() {
    if (!txtTermine)
        return;
    txtTermine->clear();
    computed_.clear();
    const auto beginn = chosen(cmbBeginn), laenge = chosen(cmbLaenge), woche = chosen(cmbWoche), tag = chosen(cmbTag);
    if (!beginn || !laenge || !woche || !tag)
        return;
    // The lists also offer 0. A length of 0 gives an empty result and thus an empty preview, while
    // a length of 4 gives 14 dates.
    computed_ = TourDates::BerechneTourTermine(billingYear_, *beginn, *laenge, *woche, *tag);
    txtTermine->setPlainText(TourDates::Text(computed_));
}

ListPrint::Job clsKehrtour::PrintWithDates() const {
    ListPrint::Job job;
    job.formKey = QStringLiteral("Kehrtour Datum");
    // The left join keeps tours without any dates in the print.
    job.sql = QStringLiteral("SELECT Kehrtour.*, KehrtourDatum.* "
                             "FROM Kehrtour Left JOIN KehrtourDatum ON Kehrtour.ID = KehrtourDatum.ID_Kehrtour "
                             "ORDER BY Kehrtour.KurzBez, KehrtourDatum.Jahr, KehrtourDatum.Monat;");
    job.dataset = QStringLiteral("KehrTour");
    job.noFormMessage =
        QString::fromUtf8(Globales::Lang("Es wurde kein Formular für den Druck 'Kehrtour Datum' gefunden. Bitte "
                                         "Überprüfen Sie Ihre Einstellungen in 'Extras' - 'Formulare' oder führen Sie "
                                         "gegebenenfalls den Menüpunkt 'Extras' - 'Formulare initialisieren' aus!",
                                         "Non é stato trovato alcun modulo per la stampa 'Kehrtour Datum'. Controllare "
                                         "per favore disposizioni date in 'Extra'-'moduli' oppure eventualmente "
                                         "eseguire il punto del menu  'Extra-inizializzare moduli'!"));
    return job;
}

// Must run before the preview can work, as it reads the billing year, finds the lists and creates
// the text box.
void clsKehrtour::PrepareEditor(MasterEditor& editor) {
    // Read once for this editor; a billing year changed later takes effect the next time an editor
    // is prepared.
    billingYear_ = clsFS().Abrechnungsjahr();
    cmbBeginn = qobject_cast<QComboBox*>(editor.Control(QStringLiteral("cmbBeginn")));
    cmbLaenge = qobject_cast<QComboBox*>(editor.Control(QStringLiteral("cmbLaenge")));
    cmbWoche = qobject_cast<QComboBox*>(editor.Control(QStringLiteral("cmbWoche")));
    cmbTag = qobject_cast<QComboBox*>(editor.Control(QStringLiteral("cmbTag")));
    // The week number is both text and item data, and the item data is what the computation reads.
    for (QComboBox* weeks : {cmbBeginn.data(), cmbLaenge.data(), cmbWoche.data()})
        for (int week = 0; week <= 53; ++week)
            weeks->addItem(QString::number(week), week);
    // Monday is 1 and Sunday 7, the numbering TourDates adds to its first Sunday.
    for (int day = 1; day <= 7; ++day)
        cmbTag->addItem(Globales::GetWeekdayName(day), day);

    // Everything the editor's controls call back goes through one object
    // that ends with this class, so an editor outliving it calls nothing.
    delete editorLink_;
    // As a child of the editor the link also ends with it, so the connections go with whichever of
    // the two is destroyed first.
    editorLink_ = new QObject(&editor);
    QObject* link = editorLink_;
    auto* frameLayout = static_cast<QGridLayout*>(editor.Frame()->layout());
    // Taken before anything is added, so the preview and the button land below the existing fields
    // in two rows of their own.
    const int row = frameLayout->rowCount();
    txtTermine = new QPlainTextEdit(editor.Frame());
    txtTermine->setObjectName(QStringLiteral("txtTermine"));
    txtTermine->setReadOnly(true);
    txtTermine->setFixedHeight(editor.fontMetrics().height() * 4);
    auto* label = new QLabel(QStringLiteral("berech. Termine"), editor.Frame());
    label->setBuddy(txtTermine);
    frameLayout->addWidget(label, row, 0);
    frameLayout->addWidget(txtTermine, row, 1);
    Command1 = new QPushButton(QStringLiteral("&Termine bearbeiten"), editor.Frame());
    Command1->setObjectName(QStringLiteral("Command1"));
    frameLayout->addWidget(Command1, row + 1, 1, Qt::AlignLeft);

    // Connected only after the lists are filled, because adding the first item to an empty list
    // already changes its current index and would start a computation.
    for (QComboBox* list : {cmbBeginn.data(), cmbLaenge.data(), cmbWoche.data(), cmbTag.data()})
        QObject::connect(list, &QComboBox::currentIndexChanged, link, [this] { BerechneTourTermine(); });
    QObject::connect(Command1, &QPushButton::clicked, link, [this] {
        // The dates must be handed over before ShowDatum, which passes them on to the dates
        // window.
        DatumsEintraege(computed_);
        ShowDatum();
    });
    QObject::connect(&editor, &MasterEditor::newRowChanged, link, [this, &editor](bool newRow) {
        // A new row has no stored tour yet to which dates could belong, so the button is off until
        // the row is saved or left.
        Command1->setEnabled(!newRow);
        if (newRow)
            if (QWidget* first = editor.Control(QStringLiteral("Text4")))
                first->setFocus();
    });

    // The print button is found by its object name; without it the editor simply gets no print
    // menu.
    if (QAction* print = editor.ToolBar()->findChild<QAction*>(QStringLiteral("F4"))) {
        auto* menu = new QMenu(&editor);
        QAction* plain = menu->addAction(QStringLiteral("&Ohne Datum"));
        plain->setObjectName(QStringLiteral("OHNEDAT"));
        // This lambda needs only the editor, so the editor is its context and it keeps working
        // without this object.
        QObject::connect(plain, &QAction::triggered, &editor, [&editor] { editor.Drucken(); });
        QAction* withDates = menu->addAction(QStringLiteral("&Mit Datum"));
        withDates->setObjectName(QStringLiteral("MITDAT"));
        // Hangs on the link because it calls PrintWithDates on this object; the job is built at
        // the click.
        QObject::connect(withDates, &QAction::triggered, link, [this, &editor] { editor.Print(PrintWithDates()); });
        Globales::SetButtonMenu(editor.ToolBar(), print, menu);
    }
}
