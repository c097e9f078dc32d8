/*
 * Reads, shows, prints and extends the planned dates of one sweep tour. The tour's ID is set
 * first; Initialize then opens the recordset that the list filling and NeueTermine work on. A tree
 * list gets its own three columns and texts here, while other containers are left to MasterTable.
 * Adopted dates are appended to that open recordset inside one transaction, and the rows are read
 * anew if it fails. The editor's controls are looked up by the names in the field definitions, so
 * those names and PrepareEditor must change together.
 */
#include "tours/clsKehrtourDatum.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "reference/MasterEditor.h"
#include "tours/TourDates.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// A Null year or month shows as 0 in the grid; other values pass unchanged.
QVariant zeroWhenNull(const QVariant& value) {
    return value.isNull() ? QVariant(0) : value;
}

// A Null date gives an invalid variant and so no text, whereas ListDateText puts a dash in the
// list.
QVariant dateCell(const QVariant& value) {
    return value.isNull() ? QVariant() : QVariant(value.toDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// Twips of the list's column widths at 96 dots per inch.
int pixelsOfTwips(int twips) {
    // An inch has 1440 twips, so 1440 / 96 = 15 twips make one pixel. The integer division drops
    // the remainder: 800 twips become 53 pixels, 1200 become 80.
    return twips / 15;
}

} // namespace

const MasterTableDefinition& clsKehrtourDatum::TableDefinition() {
    // Built on the first call and kept until the program ends, so the reference handed to
    // MasterTable stays valid for each object.
    static const MasterTableDefinition definition{
        .className = "clsKehrtourDatum",
        .table = "KehrTourDatum",
        .keyColumn = "ID",
        .selectSql = nullptr, // the dates of one tour, read by Initialize
        .windowName = "frmKehrTourDatum",
        .gridName = "cgKehrTourDatum",
        .caption = {"Kehrtour - Datumszuordnung", "tratte di pulitura - dati"},
        .newRowCaption = {"Neue Zeile", "righi nuovi"},
        .newButton = "Neues Kehrtourdatum anlegen",
        .helpContext = 246,
        .formKey = "KehrTourDatum",
        .dataset = "KehrTourDatum",
        .printSql = nullptr,
        .refuseAll = {},
        .askDelete = {"Wollen Sie dieses Kehrtour-Datum wirklich löschen?",
                      "Vuole veramente cancellare la data per questo giro?"},
        .noForm = {"Es wurde kein Formular für den Druck 'KehrTourDatum' gefunden. Bitte Überprüfen Sie Ihre "
                   "Einstellungen in 'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - "
                   "'Formulare initialisieren' aus!",
                   nullptr},
        .columns = {{.field = "Jahr",
                     .header = {"Lstg. Jahr", "anno"},
                     .alignment = Qt::AlignRight,
                     .shown = zeroWhenNull},
                    {.field = "Monat",
                     .header = {"Lstg. Monat", "mese"},
                     .alignment = Qt::AlignRight,
                     .shown = zeroWhenNull},
                    {.field = "Datum", .header = {"Plandatum", "dati"}, .shown = dateCell},
                    {.field = "Wochentag", .header = {"Wochentag", "giorno"}}},
        .fields = {{.label = "Jahr", .kind = FieldKind::Number, .tag = "DB;KehrTourDatum;Jahr;N", .name = "Text4"},
                   {.label = "Monat",
                    .kind = FieldKind::Number,
                    .tag = "DB;KehrTourDatum;Monat;N",
                    .name = "Text1",
                    .min = 1,
                    .max = 12},
                   {.label = "Datum", .kind = FieldKind::Date, .tag = "DB;KehrTourDatum;Datum;D", .name = "DTPicker1"},
                   {.label = "Wochentag",
                    .kind = FieldKind::Text,
                    .tag = "DB;KehrTourDatum;Wochentag;A",
                    .maxLength = 20,
                    .name = "Text2"},
                   {.label = "", .kind = FieldKind::Number, .tag = "DB;KehrTourDatum;ID_Kehrtour;N", .name = "Text3"}},
        .options = EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::ChecksFormKey |
                   EditorOption::DeletesEveryRow};
    return definition;
}

clsKehrtourDatum::clsKehrtourDatum() : MasterTable(TableDefinition()) {}

clsKehrtourDatum::~clsKehrtourDatum() {
    // The connections made in PrepareEditor capture this object and end with their link. If the
    // editor has already destroyed the link as its child, the QPointer is null and the delete does
    // nothing.
    delete editorLink_;
}

bool clsKehrtourDatum::Initialize() {
    // The statement is stored before it runs, so LetzteSQL also gives one that failed. KehrtourID
    // has to be set before; otherwise the ID is still 0 or that of the tour read last.
    letzteSql_ = QStringLiteral("SELECT * FROM KehrtourDatum Where ID_Kehrtour = %1 ORDER BY JAHR, MONAT, Datum;")
                     .arg(kehrtourId_);
    try {
        OpenRows(letzteSql_);
        return IsOpen() && Rows()->RecordCount() > 0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

void clsKehrtourDatum::MoveFirst() {
    // A closed or empty recordset has no first row to go to and is left as it is.
    if (IsOpen() && Rows()->RecordCount() > 0)
        Rows()->MoveFirst();
}

QString clsKehrtourDatum::ComboItemText() const {
    return {};
}

QString clsKehrtourDatum::ListDateText(const QVariant& datum) {
    return datum.isNull() ? QStringLiteral("-") : datum.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

void clsKehrtourDatum::InitContainer() {
    // The type of the container decides: a tree list is set up here, and everything else,
    // including no container, goes to the base class.
    auto* list = qobject_cast<QTreeWidget*>(MasterTable::Container());
    if (!list) {
        MasterTable::InitContainer();
        return;
    }
    list->clear();
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("Datum")});
    list->setColumnWidth(0, pixelsOfTwips(800));
    list->setColumnWidth(1, pixelsOfTwips(800));
    list->setColumnWidth(2, pixelsOfTwips(1200));
}

void clsKehrtourDatum::FillContainer() {
    if (auto* list = qobject_cast<QTreeWidget*>(MasterTable::Container()))
        FillListView(*list);
    else
        MasterTable::FillContainer();
}

void clsKehrtourDatum::FillListView(QTreeWidget& list) {
    // Cleared before the check, so a recordset that is not open leaves an empty list and not the
    // dates of the tour shown before.
    list.clear();
    if (!IsOpen())
        return;
    QList<QTreeWidgetItem*> items;
    MoveFirst();
    // MoveNext stands in the loop header and so also runs after a caught error; an unreadable row
    // cannot hold up the loop.
    for (; !Rows()->Eof(); Rows()->MoveNext()) {
        try {
            const QVariant jahr = Rows()->Value(QStringLiteral("Jahr"));
            const QVariant monat = Rows()->Value(QStringLiteral("Monat"));
            // Padding with zeros keeps the columns even: month 3 becomes "03", and a Null year,
            // read as 0, becomes "0000".
            items.append(new QTreeWidgetItem(QStringList{
                QStringLiteral("%1").arg(jahr.toInt(), 4, 10, QLatin1Char('0')),
                QStringLiteral("%1").arg(monat.toInt(), 2, 10, QLatin1Char('0')),
                ListDateText(Rows()->Value(QStringLiteral("Datum")))}));
        } catch (const AppError&) {
            // a row that cannot be read is left out
        }
    }
    // Added in one go after the loop; from here on the list owns the items.
    list.addTopLevelItems(items);
}

void clsKehrtourDatum::NeueTermine() {
    if (termine_.isEmpty() || !IsOpen())
        return;
    // Dates computed for a billing year far off are not offered at all.
    for (const QDate& date : std::as_const(termine_))
        if (!TourDates::InOfficeYears(date)) {
            // One date outside the range refuses the whole set, before the question is asked and
            // before a row is written. The message names the first such date.
            Globales::ShowMessage(
                LangText{
                    "Der errechnete Termin %1 liegt außerhalb der Jahre %2 bis %3; es wurden keine Termine "
                    "übernommen. Bitte prüfen Sie das Abrechnungsjahr im Firmenstamm.",
                    "La data calcolata %1 è al di fuori degli anni dal %2 al %3; non è stata ripresa nessuna "
                    "data. Controllare l'anno di fatturazione nei dati della ditta."}
                    .text()
                    .arg(date.toString(QStringLiteral("dd.MM.yyyy")))
                    .arg(TourDates::kFirstOfficeYear)
                    .arg(TourDates::kLastOfficeYear),
                MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
            return;
        }
    if (Globales::AskYesNo(QString::fromUtf8(Globales::Lang(
            "Für diese Kehrtour wurden noch keine Termine vergeben. Wollen Sie die errechneten Termine für diese "
            "Kehrtour verwenden?",
            "Per questo giro di pulizia non sono indicate le date. Vuole utilizzare per questo giro le date "
            "calcolate?"))) != MsgResult::Yes)
        return;
    // All dates or none: a date that cannot be stored rolls the others back,
    // and the message comes once the transaction has ended, so no other
    // workstation waits on it.
    try {
        TransactionScope transaction(Database().GetConnection());
        try {
            for (const QDate& date : termine_) {
                // The service year and month are taken from the date itself: 14.03.2025 is stored
                // with Monat 3, Jahr 2025 and the name of weekday 5, Friday.
                Rows()->AddNew();
                Rows()->SetValue(QStringLiteral("ID_Kehrtour"), kehrtourId_);
                Rows()->SetValue(QStringLiteral("Monat"), date.month());
                Rows()->SetValue(QStringLiteral("Jahr"), date.year());
                Rows()->SetValue(QStringLiteral("Datum"), date);
                Rows()->SetValue(QStringLiteral("Wochentag"), Globales::GetWeekdayName(date.dayOfWeek()));
                Rows()->Update();
            }
        } catch (const AppError&) {
            // A failure in SetValue or Update can leave the new row half edited. It is dropped
            // before the error goes on, so that the recordset is out of edit mode when the
            // transaction ends.
            if (Rows()->EditMode())
                Rows()->CancelUpdate();
            // Passed on to the outer handler, which runs only after the transaction object is
            // destroyed without a commit.
            throw;
        }
        transaction.commit();
    } catch (const AppError& error) {
        Initialize(); // the rows added before the failure are gone again
        clsErrHandler::Report(error);
    }
}

ListPrint::Job clsKehrtourDatum::PrintJob() const {
    ListPrint::Job job = MasterTable::PrintJob();
    // Only the statement of the base job is replaced, as the definition has none for printing.
    // Joining Kehrtour gives the form the tour's columns beside each date, in the order Initialize
    // uses.
    job.sql = QStringLiteral("SELECT * FROM Kehrtour INNER Join KehrTourDatum on Kehrtour.ID = Kehrtourdatum.id_Kehrtour "
                             "WHERE ID_Kehrtour = %1 ORDER BY Jahr, Monat, Datum")
                  .arg(kehrtourId_);
    return job;
}

void clsKehrtourDatum::PrepareEditor(MasterEditor& editor) {
    // Ends the connections to an editor prepared earlier, so that one signal is not handled twice.
    delete editorLink_;
    // As a child of the editor the link dies with it, and with the link go the handlers that use
    // the editor's controls.
    editorLink_ = new QObject(&editor);
    QObject* link = editorLink_;
    QWidget* tour = editor.Control(QStringLiteral("Text3"));
    tour->hide(); // the tour the dates belong to: set by F3, not typed
    auto* date = qobject_cast<DateInput*>(editor.Control(QStringLiteral("DTPicker1")));
    auto* weekday = qobject_cast<QLineEdit*>(editor.Control(QStringLiteral("Text2")));
    // The weekday follows the date picked; an invalid date leaves the weekday text as it is.
    QObject::connect(date, &DateInput::dateChanged, link, [weekday](const QDate& picked) {
        if (picked.isValid())
            weekday->setText(Globales::GetWeekdayName(picked.dayOfWeek()));
    });
    QObject::connect(&editor, &MasterEditor::newRowChanged, link, [this, &editor, tour](bool newRow) {
        if (!newRow)
            return;
        // Only a new row gets the current tour's ID; existing rows keep the one they were read
        // with. The field is set through its text property because it is held as a plain QWidget.
        tour->setProperty("text", QString::number(kehrtourId_));
        if (QWidget* year = editor.Control(QStringLiteral("Text4")))
            year->setFocus();
    });
}
