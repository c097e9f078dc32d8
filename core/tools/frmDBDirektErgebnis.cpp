/*
 * Shows one recordset in a read-only grid and prints it on request. SetErgebnisRecordset() must
 * come before the window is of use: it takes the recordset over, builds the columns from its field
 * names and sizes the window. The model works on a plain pointer to that recordset, while printing
 * hands on the SQL text instead of the rows shown.
 */
#include "core/tools/frmDBDirektErgebnis.h"

#include "core/base/ProcessValues.h"
#include "core/binding/RecordsetModel.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/ListPrint.h"
#include "core/ui/WindowHelpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

frmDBDirektErgebnis::frmDBDirektErgebnis(QWidget* parent)
    : QDialog(parent), grid_(new QTableView(this)), model_(new RecordsetModel(this)),
      designer_(new DesignerChord(*this)) {
    setObjectName(QStringLiteral("frmDBDirektErgebnis"));
    grid_->setObjectName(QStringLiteral("VSFlexGridDirektErgebnis"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    setWindowTitle(QString::fromUtf8(
        Globales::Lang("Datenbank SQL Direktabfrage/Direktänderung", "richiesta dati da banca")));
    Globales::SetHelpTopic(this, 238);
    Globales::RestoreWindowPos(this);
}

frmDBDirektErgebnis::~frmDBDirektErgebnis() = default;

void frmDBDirektErgebnis::SetErgebnisRecordset(RecordsetPtr records) {
    // The window owns the recordset from here on. The model below gets only the bare pointer, so
    // records_ has to stay alive as long as the model reads from it.
    records_ = std::move(records);
    QList<RecordsetColumn> columns;
    // The columns are known only once the query has run, so each field name serves both as the key
    // and as the heading.
    for (const QString& name : records_->FieldNames())
        columns << RecordsetColumn{.field = name, .header = name};
    model_->SetColumns(columns);
    // An empty recordset has Bof and Eof both set and no first row to move to, so it is left where
    // it is.
    if (!records_->Eof() || !records_->Bof())
        records_->MoveFirst();
    model_->SetRecordset(records_.get());
    RecordsetModel::ShowIn(*grid_, *model_);
    // The first result opens as large as its columns and rows need, within
    // the screen; the place the user leaves it in wins afterwards.
    const int frame = 2 * grid_->frameWidth();
    // The lengths of the two headers are the summed column widths and row heights; the headers
    // themselves, the frame and both scroll bars are added.
    QSize wanted(grid_->verticalHeader()->sizeHint().width() + grid_->horizontalHeader()->length() + frame +
                     grid_->verticalScrollBar()->sizeHint().width(),
                 grid_->horizontalHeader()->sizeHint().height() + grid_->verticalHeader()->length() + frame +
                     grid_->horizontalScrollBar()->sizeHint().height());
    // expandedTo takes the larger value in each direction: a need of 900 x 200 asks for 900 x 400.
    Globales::GrowForFirstOpening(this, wanted.expandedTo(QSize(640, 400)));
}

void frmDBDirektErgebnis::Drucken() {
    if (!records_)
        return;
    // The armed state is read and then cleared before printing, so arming opens the designer for
    // one print only.
    const bool design = designer_->Armed();
    if (design)
        designer_->Disarm();
    ListPrint::Print({.formKey = QStringLiteral("SQL Ergebnis"),
                      .sql = records_->Source(),
                      .dataset = QStringLiteral("SQLErgebnis"),
                      .design = design,
                      .variables = {{QStringLiteral("SQLText"), records_->Source()}}});
}

void frmDBDirektErgebnis::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 && DesignerChord::KeysOf(*event) == DesignerChord::Keys::Plain) {
        Drucken();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        Globales::ShowHelpTopic(238);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Accepting, rejecting and closing a visible dialog all end in done(), so the position is saved
// here and not in a close event.
void frmDBDirektErgebnis::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
