/*
 * Keeps a recordset of one customer's contact persons and serves both the list grid and the modal
 * editor from it. The recordset's current row is the shared state: a person is first looked up by
 * ID, and filling the form, saving and deleting then act on that row. Saving goes through a
 * separate one-row recordset, after which the list is read again and the cursor returns to the
 * saved person. The changed_ flag tells the methods that open the editor whether the grid must be
 * rebuilt.
 */
#include "customers/clsAP.h"

#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/ControlTags.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "customers/frmDSAnsprechpartner.h"

#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// The order matches the grid headers shifted by one: entry 0, ID, goes to grid column 1. A change
// here needs the same change in setUpGrid() and in the loop limit of FillContainer().
const char* const kContactColumns[] = {"ID",        "APName",  "APFunktion", "APStrasse", "APPLZOrt",
                                       "APTelefon", "APMobil", "APTelefax",  "APEMail"};

// The setting holds family, size and style, separated by semicolons: "Tahoma;8;Normal" gives
// Tahoma at 8 points, neither bold nor italic. A missing or unreadable size leaves the font's
// default size, and a style naming both Fett and Kursiv sets both.
QFont contactGridFont() {
    const QStringList parts =
        clsOption()
            .TextBoxRegistryValue(QStringLiteral("GridSchriftart"), QStringLiteral("Tahoma;8;Normal"))
            .split(QLatin1Char(';'));
    QFont font(parts.value(0, QStringLiteral("Tahoma")));
    bool ok = false;
    const double size = parts.value(1).toDouble(&ok);
    if (ok && size > 0)
        font.setPointSizeF(size);
    const QString style = parts.value(2);
    font.setBold(style.contains(QLatin1String("Fett"), Qt::CaseInsensitive));
    font.setItalic(style.contains(QLatin1String("Kursiv"), Qt::CaseInsensitive));
    return font;
}

// The destructor restores the pointer on every way out of the scope, early returns included.
struct ContactBusy {
    ContactBusy() { Globales::MouseBusy(); }
    ~ContactBusy() { Globales::MouseNormal(); }
};

} // namespace

// A failure is reported and not passed on, so the object can exist with rs_ null; the methods that
// read rs_ test for that.
clsAP::clsAP() : db_(std::make_unique<clsDatabase>()), registration_(QStringLiteral("clsAP")) {
    try {
        rs_ = db_->GetConnection().OpenRecordset(QStringLiteral("SELECT TOP 1 * FROM DSAnsprechpartner;"));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

clsAP::~clsAP() = default;

// Leaves the cursor on the first person by name. If opening fails, the previous recordset stays in
// rs_.
void clsAP::reopen() {
    try {
        rs_ = db_->GetConnection().OpenRecordset(
            QStringLiteral("SELECT * FROM DSAnsprechpartner WHERE IDDS=") + QString::number(kundeId_) +
            QStringLiteral(" ORDER BY APName ASC;"));
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Reads the rows only; the grid keeps its old contents until FillContainer() runs.
void clsAP::KundeID(long id) {
    kundeId_ = id;
    reopen();
}

long clsAP::KundeID() const {
    return kundeId_;
}

long clsAP::APID() const {
    if (!rs_ || !rs_->IsOpen() || rs_->Eof() || rs_->Bof())
        return 0;
    return rs_->Value(QStringLiteral("ID")).toLongLong();
}

void clsAP::Container(QTableWidget* grid) {
    grid_ = grid;
    setUpGrid();
}

void clsAP::setUpGrid() {
    if (!grid_)
        return;
    // Repainting is suspended while the grid is rebuilt and must be switched on again at the end.
    grid_->setUpdatesEnabled(false);
    grid_->setColumnCount(10);
    grid_->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Funktion"),
         QStringLiteral("Strasse"), QStringLiteral("PLZ Ort"), QStringLiteral("Telefon"),
         QStringLiteral("Mobil"), QStringLiteral("Telefax"), QStringLiteral("eMail")});
    // The ID stays in the grid although hidden, because idOfRow() reads it from there.
    grid_->setColumnHidden(1, true);
    grid_->setFont(contactGridFont());
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    Globales::LoadFlexGridColumnWidths(grid_);
    grid_->setUpdatesEnabled(true);
}

void clsAP::FillContainer() {
    if (!grid_)
        return;
    grid_->setUpdatesEnabled(false);
    grid_->setRowCount(0);
    // An error in the middle keeps the rows filled so far; repainting is resumed after the catch,
    // so it comes back in that case too.
    try {
        if (rs_ && rs_->IsOpen() && rs_->RecordCount() > 0) {
            grid_->setRowCount(rs_->RecordCount());
            int row = 0;
            for (rs_->MoveFirst(); !rs_->Eof(); rs_->MoveNext(), ++row)
                for (int column = 0; column < 9; ++column) {
                    const QVariant value = rs_->Value(QString::fromLatin1(kContactColumns[column]));
                    grid_->setItem(row, column + 1,
                                   new QTableWidgetItem(value.isValid() && !value.isNull() ? value.toString()
                                                                                           : QString()));
                }
            // The loop ends behind the last row, where APID() would give 0; this makes the first
            // person current again.
            rs_->MoveFirst();
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    grid_->setUpdatesEnabled(true);
}

void clsAP::FormControls(const QList<QWidget*>& controls) {
    formControls_ = controls;
}

bool clsAP::store(bool adding) {
    if (formControls_.isEmpty())
        return false;
    // For a new person the query asks for ID 0 and so delivers the table's columns without an
    // existing row. An edit needs a current row and is refused without one.
    const long id = adding ? 0 : APID();
    if (!adding && id == 0)
        return false;
    try {
        RecordsetPtr record =
            db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM DSAnsprechpartner WHERE ID = ") +
                                               QString::number(id) + QLatin1Char(';'));
        // A row deleted meanwhile is said so by the typed save.
        if (!Globales::SaveControlsToRecord(formControls_, QStringLiteral("DSAnsprechpartner"), *record,
                                            adding))
            return false;
        // the key the connection gave the new row, never the highest ID
        newId_ = adding ? record->Value(QStringLiteral("ID")).toLongLong() : id;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    // Reached only after a successful save. Reading again puts the cursor on the first row, and a
    // changed name may have moved the person in the order, so the row is looked up by its ID.
    changed_ = true;
    reopen();
    findId(newId_);
    return true;
}

bool clsAP::CreateFromForm() {
    return store(true);
}
bool clsAP::SaveFromForm() {
    return store(false);
}

void clsAP::FillForm() {
    if (!rs_ || rs_->Eof() || rs_->Bof())
        return;
    Globales::FillControlsFromRecord(formControls_, QStringLiteral("DSAnsprechpartner"), *rs_);
}

void clsAP::FillNeu() {
    // Only the whole type texts "N" and "A" are preset; the editor's tags
    // carry a digit ("A0"), so its boxes keep their empty contents.
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box || tag.Location() != QLatin1String("DB"))
            continue;
        if (tag.ControlType() == QLatin1String("N"))
            box->setText(QStringLiteral("0"));
        else if (tag.ControlType() == QLatin1String("A"))
            box->clear();
    }
}

// On success the cursor stands on the person found, which is what FillForm(), SaveFromForm() and
// DeleteID() rely on. An error is reported and counts as not found.
bool clsAP::findId(long id) {
    try {
        if (!rs_ || !rs_->IsOpen() || rs_->RecordCount() == 0)
            return false;
        rs_->MoveFirst();
        return rs_->Find(QStringLiteral("ID = ") + QString::number(id));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// 0 stands for no person: no grid, a row outside the grid, or a row without an ID cell.
long clsAP::idOfRow(int row) const {
    if (!grid_ || row < 0 || row >= grid_->rowCount() || !grid_->item(row, 1))
        return 0;
    return grid_->item(row, 1)->text().toLong();
}

void clsAP::ShowDetailFlex(int row) {
    ContactBusy busy;
    const long id = idOfRow(row);
    if (id == 0)
        return;
    if (!findId(id)) {
        reopen(); // deleted or changed at another workstation: read again
        if (!findId(id))
            return;
    }
    frmDSAnsprechpartner editor;
    editor.BaseObject(this);
    editor.Neu(false);
    // Cleared before the editor opens, so that only a save made during this run triggers the
    // rebuild.
    changed_ = false;
    // The busy object lives until the method ends, so the pointer is set back by hand while the
    // user works in the editor.
    Globales::MouseNormal();
    Interaction::current().runModal(editor);
    if (changed_) {
        reopen();
        setUpGrid();
        FillContainer();
    }
    changed_ = false;
}

void clsAP::ShowNeu() {
    frmDSAnsprechpartner editor;
    editor.BaseObject(this);
    editor.Neu(true);
    changed_ = false;
    Interaction::current().runModal(editor);
    if (changed_) {
        // The busy pointer covers only the rebuild, not the time the editor is open.
        ContactBusy busy;
        reopen();
        setUpGrid();
        FillContainer();
    }
}

void clsAP::DeleteID(long id) {
    ContactBusy busy;
    if (!findId(id)) {
        reopen();
        if (!findId(id))
            return;
    }
    try {
        rs_->Delete();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    // The list is read again even after a failed deletion, so the grid shows what the table really
    // holds.
    reopen();
    setUpGrid();
    FillContainer();
}

void clsAP::Loeschen() {
    if (!grid_ || grid_->currentRow() < 0)
        return;
    const long id = idOfRow(grid_->currentRow());
    if (id != 0)
        DeleteID(id);
}
