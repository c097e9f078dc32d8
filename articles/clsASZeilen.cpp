/*
 * Keeps the text lines of one article in a single recordset that the grids, the pick list and the
 * form controls share. Initialize and ListeSearch both load it through showRows, which detaches
 * the grid models, replaces the recordset and attaches them again. Selecting a row moves that
 * recordset's position and fills the form from it, so the position counts as the current line only
 * while hasCurrent_ is set. Inserts and updates run through store, and after every successful
 * write the lines are read again. Initialize must come first, because the searches and the number
 * check use the article ID it keeps.
 */
#include "articles/clsASZeilen.h"

#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/lookup/frmListe.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace {

const QString kLineTag = QStringLiteral("ASZeilen");
const QString kLineTitle = QStringLiteral("Ruvol 7100");

// The order of the columns matters: ListeSearch takes grid column 1 for Zeile and column 2 for
// Text.
QList<RecordsetColumn> lineColumns() {
    const auto title = [](const char* german, const char* italian) {
        return LangText{german, italian}.text();
    };
    QList<RecordsetColumn> columns = {
        // Number and flags need little room; the text fits what it shows.
        {.header = QString(), .width = 12},
        {.field = QStringLiteral("Zeile"),
         .header = title("Zeile", "rigo"),
         .alignment = Qt::AlignRight,
         .width = 50},
        {.field = QStringLiteral("Text"), .header = title("Text", "testo")},
    };
    // These become the check columns 3 to 7, in this order.
    const struct {
        const char* field;
        const char* german;
        const char* italian;
    } flags[] = {{"DruckKV", "KV", "CP"},
                 {"DruckAngebot", "AN", "OF"},
                 {"DruckLS", "LS", "BC"},
                 {"DruckRE", "RE", "FA"},
                 {"DruckGU", "GU", "AC"}};
    for (const auto& flag : flags)
        columns.append({.field = QString::fromLatin1(flag.field),
                        .header = title(flag.german, flag.italian),
                        .alignment = Qt::AlignCenter,
                        .width = 40,
                        .check = true});
    return columns;
}

// Condition and order go into the statement as they are, so callers must pass finished SQL.
// Article 12 without either gives "SELECT * FROM [AS_Zeilen] WHERE [ID_AS]=12 ORDER BY Zeile".
QString linesStatement(qint64 artikelId, const QString& condition = QString(),
                       const QString& order = QString()) {
    QString sql = QStringLiteral("SELECT * FROM [AS_Zeilen] WHERE [ID_AS]=") + QString::number(artikelId);
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    return sql + QStringLiteral(" ORDER BY ") + (order.isEmpty() ? QStringLiteral("Zeile") : order);
}

} // namespace

clsASZeilen::clsASZeilen(QObject* parent) : QObject(parent), db_(std::make_unique<clsDatabase>()) {}

// The models belong to their grids and can outlive this object, so they must drop their pointer to
// list_ before it is destroyed.
clsASZeilen::~clsASZeilen() {
    for (RecordsetModel* model : liveModels())
        model->SetRecordset(nullptr);
}

// A grid that is destroyed takes its model with it; the QPointer is then null and is skipped here.
QList<RecordsetModel*> clsASZeilen::liveModels() const {
    QList<RecordsetModel*> live;
    for (const QPointer<RecordsetModel>& model : models_)
        if (model)
            live << model;
    return live;
}

// Also serves as the re-read after a write: it drops a search condition and returns to the order
// by Zeile.
void clsASZeilen::Initialize(qint64 artikelId) {
    artikelId_ = artikelId;
    showRows(linesStatement(artikelId));
}

// Every grid lets go of the old rows before they go, then shows the new.
void clsASZeilen::showRows(const QString& sql) {
    const QList<RecordsetModel*> models = liveModels();
    for (RecordsetModel* model : models)
        model->SetRecordset(nullptr);
    // The position of a freshly opened recordset is nobody's choice, so CurrentRow gives -1 until
    // SelectRow or selectLine succeeds.
    hasCurrent_ = false;
    letzteSQL_ = sql;
    try {
        list_ = db_->GetConnection().OpenRecordset(sql);
    } catch (const AppError& error) {
        // After a failure the models get a null recordset below, so the grids don't keep showing
        // the previous lines.
        list_.reset();
        clsErrHandler::Report(error);
    }
    for (RecordsetModel* model : models)
        model->SetRecordset(list_.get());
}

// A failed count reads as 0, which makes SelectRow refuse every row.
int clsASZeilen::RecordCount() const {
    try {
        return list_ ? list_->RecordCount() : 0;
    } catch (const AppError&) {
        return 0;
    }
}

// Only binds and lays out the grid; FillContainer attaches the rows. Grids bound earlier stay in
// models_ and still follow each reload.
void clsASZeilen::Container(QTableView* grid) {
    grid_ = grid;
    if (!grid)
        return;
    // The object name marks a grid that is already set up, so binding it again neither adds a
    // second model nor repeats the layout.
    auto* model = grid->findChild<RecordsetModel*>(QStringLiteral("textLines"), Qt::FindDirectChildrenOnly);
    if (!model) {
        model = new RecordsetModel(grid);
        model->setObjectName(QStringLiteral("textLines"));
        const QList<RecordsetColumn> columns = lineColumns();
        model->SetColumns(columns);
        grid->setModel(model);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
        grid->setFont(GridFont::FromSetting(clsOption().TextBoxRegistryValue(
            QStringLiteral("GridSchriftart"), QStringLiteral("Tahoma;8;Normal"))));
        // Must follow setFont, since the row height comes from the font: a height of 13 gives rows
        // of 19 pixels.
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        for (int column = 0; column < columns.size(); ++column)
            if (columns.at(column).width > 0)
                grid->setColumnWidth(column, columns.at(column).width);
        models_ << model;
    }
}

void clsASZeilen::FillContainer() {
    if (!grid_)
        return;
    if (auto* model = qobject_cast<RecordsetModel*>(grid_->model()))
        model->SetRecordset(list_.get());
}

// Searches within the current article and sorts by the searched column. Other columns leave the
// list as it is.
void clsASZeilen::ListeSearch(const QString& text, int column) {
    const QString field = column == 1   ? QStringLiteral("Zeile")
                          : column == 2 ? QStringLiteral("Text")
                                        : QString();
    if (field.isEmpty())
        return;
    showRows(linesStatement(
        artikelId_, field + QStringLiteral(" LIKE ") + CriterionBuilder::BeginsWithLiteral(text), field));
}

void clsASZeilen::ShowListe(const QString& kind) {
    // The pick list gets this object as its parent and can bind a grid of its own through
    // Container, so the caller's grid is put back afterwards. As a QPointer it turns null if that
    // grid is destroyed meanwhile.
    QPointer<QTableView> previous = grid_;
    frmListe pickList;
    pickList.SetListeParent(this);
    pickList.SetZeigeWelcheListe(kind);
    pickList.ShowModal();
    parameter1_ = pickList.Parameter1();
    parameter2_ = pickList.Parameter2();
    grid_ = previous;
}

// Rows count from 0 and recordset positions from 1, so position 3 is row 2.
int clsASZeilen::CurrentRow() const {
    if (!hasCurrent_ || !list_ || list_->Eof() || list_->Bof())
        return -1;
    return list_->AbsolutePosition() - 1;
}

bool clsASZeilen::SelectRow(int row) {
    if (!list_ || row < 0 || row >= RecordCount())
        return false;
    try {
        list_->SetAbsolutePosition(row + 1);
    } catch (const AppError&) {
        return false;
    }
    hasCurrent_ = true;
    return FillForm();
}

// Starts at the first record so that the whole list is searched, wherever the position was before.
bool clsASZeilen::selectLine(int number) {
    if (!list_ || RecordCount() == 0)
        return false;
    try {
        list_->MoveFirst();
        if (!list_->Find(QStringLiteral("Zeile = ") + QString::number(number)) || list_->Eof())
            return false;
    } catch (const AppError&) {
        return false;
    }
    hasCurrent_ = true;
    return FillForm();
}

bool clsASZeilen::FillForm() {
    if (!hasCurrent_ || !list_ || list_->Eof() || list_->Bof())
        return false;
    Globales::FillControlsFromRecord(formControls_, kLineTag, *list_);
    return true;
}

// Leaves the list and its current line alone: whether the entries become a new line or overwrite
// the current one depends on calling CreateFromForm or SaveFromForm.
bool clsASZeilen::FillNeu() {
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != kLineTag)
            continue;
        // Buttons are tested first because their "text" property is the caption, which must not be
        // overwritten.
        if (auto* check = qobject_cast<QAbstractButton*>(control))
            check->setChecked(true);
        else if (tag.ControlType().startsWith(QLatin1Char('N'), Qt::CaseInsensitive))
            control->setProperty("text", QStringLiteral("0"));
        else
            control->setProperty("text", QString());
    }
    return true;
}

// The number typed for the line; a message and nullopt when it is no whole
// number from 0 up.
std::optional<int> clsASZeilen::typedLineNumber() {
    for (const auto& [control, field] : Globales::BoundFields(formControls_, kLineTag)) {
        if (field.compare(QLatin1String("Zeile"), Qt::CaseInsensitive) != 0)
            continue;
        bool whole = false;
        // " 7 " gives 7, while "", "3a" and "-1" are refused.
        const int number = control->property("text").toString().trimmed().toInt(&whole);
        if (whole && number >= 0)
            return number;
        Globales::ShowMessage(LangText{"Die Zeilennummer muss eine ganze Zahl sein!",
                                       "Il numero del rigo deve essere un numero intero!"}
                                  .text(),
                              MsgStyle::Exclamation, kLineTitle);
        control->setFocus();
        return std::nullopt;
    }
    return std::nullopt;
}

bool clsASZeilen::numberTaken(int number, const QVariant& ownNumber) {
    if (ownNumber.isValid() && ownNumber.toInt() == number)
        return false;
    RecordsetPtr taken = db_->GetConnection().Execute(
        QStringLiteral("SELECT Count(*) FROM AS_Zeilen WHERE ID_AS = ") + QString::number(artikelId_) +
        QStringLiteral(" AND Zeile = ") + QString::number(number));
    return !taken->Eof() && taken->Value(0).toLongLong() > 0;
}

bool clsASZeilen::CreateFromForm() {
    return store(Write::Insert);
}

bool clsASZeilen::SaveFromForm() {
    return store(Write::Update);
}

// The number's check and the write share one transaction, so that two
// workstations cannot both give a number away.
bool clsASZeilen::store(Write write) {
    if (formControls_.isEmpty() || (write == Write::Update && CurrentRow() < 0))
        return false;
    const std::optional<int> number = typedLineNumber();
    if (!number)
        return false;
    bool taken = false;
    bool stored = false;
    try {
        TransactionScope transaction(db_->GetConnection());
        // Read before SaveControlsToRecord writes the typed number into the same record.
        const QVariant ownNumber =
            write == Write::Update ? list_->Value(QStringLiteral("Zeile")) : QVariant();
        taken = numberTaken(*number, ownNumber);
        if (!taken) {
            if (write == Write::Insert) {
                // The condition matches no row, so this opens an empty recordset with the table's
                // columns to add the new line to.
                RecordsetPtr target =
                    db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM AS_Zeilen WHERE 1 = 0"));
                stored = Globales::SaveControlsToRecord(formControls_, kLineTag, *target, true);
            } else {
                stored = Globales::SaveControlsToRecord(formControls_, kLineTag, *list_, false);
            }
        }
        // A taken number or a refused save leaves the block without a commit.
        if (stored && !taken)
            transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    if (!stored || taken) {
        // Shown only after the transaction's block has ended, so that no transaction stays open
        // while the message waits for the user.
        if (taken)
            Globales::ShowMessage(
                LangText{"Diese Zeilennummer hat der Artikel schon. Bitte wählen Sie eine andere!",
                         "Questo numero del rigo esiste giá per l'articolo. Sceglierne un altro!"}
                    .text(),
                MsgStyle::Exclamation, kLineTitle);
        return false;
    }
    changed_ = true;
    Initialize(artikelId_);
    selectLine(*number);
    return true;
}

// Afterwards no line is current, so a second call returns false until another line is selected.
bool clsASZeilen::DeleteCurrentLine() {
    if (CurrentRow() < 0)
        return false;
    try {
        list_->Delete();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    changed_ = true;
    Initialize(artikelId_);
    return true;
}
