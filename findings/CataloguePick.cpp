/*
 * Carries a choice through linked steps: a change of manufacturer refills the model list, and a
 * model picked by the user is read as one joined catalogue row whose texts the configured copies
 * write into the editor's bound controls. Attach has to come first, since it supplies the
 * controls, the database and the table description the other steps work on; until then the fill
 * methods return without doing anything. Both drop-downs are refilled with their signals blocked,
 * so that filling a list does not pass for a choice. An AppError from a read ends at clsErrHandler
 * and does not reach the caller.
 */
#include "findings/CataloguePick.h"

#include "core/db/clsDatabase.h"
#include "core/ui/AutoFillImageCombo.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "findings/CatalogueMakers.h"
#include "findings/FindingRows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

// A NULL column counts as empty text, so the callers can join and compare the result without a
// check of their own.
QString catalogueText(const Recordset& row, const QString& field) {
    const QVariant value = row.Value(field);
    return value.isNull() ? QString() : value.toString();
}

// Tries the control types in turn. A null control fails every cast, so a field that fieldControl
// did not find is skipped silently, as is a combo box that cannot be edited.
void setFieldText(QWidget* control, const QString& text) {
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        combo->setEditText(text);
}

} // namespace

CataloguePick::Copy CataloguePick::Column(const QString& field, const QString& catalogueColumn) {
    // The lambda keeps its own copy of the column name, because it runs at a later pick, long
    // after this call has returned.
    return {field, [catalogueColumn](const Recordset& row) { return catalogueText(row, catalogueColumn); }};
}

QList<CataloguePick::Copy> CataloguePick::DescriptionCopies() {
    return {{QStringLiteral("Bezeichnung1"),
             [](const Recordset& row) {
                 // The comma is added even when a column is NULL: with both empty the line still
                 // becomes ", ". The cut to 50 characters comes before the cut to the column's
                 // width in FillHerstellerDaten, so the shorter of the two limits decides.
                 return QString(catalogueText(row, QStringLiteral("H_Firmenbezeichnung")) + QStringLiteral(", ") +
                                catalogueText(row, QStringLiteral("H_PLZOrt")))
                     .left(50);
             }},
            Column(QStringLiteral("Bezeichnung2"), QStringLiteral("H_Listenbezeichnung1")),
            Column(QStringLiteral("Bezeichnung3"), QStringLiteral("H_Listenbezeichnung2")),
            Column(QStringLiteral("Bezeichnung4"), QStringLiteral("D_Listenbezeichnung1")),
            Column(QStringLiteral("Bezeichnung5"), QStringLiteral("D_Listenbezeichnung2")),
            Column(QStringLiteral("Bezeichnung6"), QStringLiteral("D_Listenbezeichnung3")),
            Column(QStringLiteral("Zusatzinformation1"), QStringLiteral("D_Zusatzinformation"))};
}

CataloguePick::CataloguePick(QString makers, QString models, QList<Copy> copies, QObject* parent)
    : QObject(parent), makers_(std::move(makers)), models_(std::move(models)), copies_(std::move(copies)) {}

// Rows, database, manufacturer holder and the bound controls are kept as plain pointers and must
// stay alive as long as picks can happen. Only the two drop-downs are guarded: their QPointers
// turn null when the widgets are destroyed, which the other methods check for.
void CataloguePick::Attach(AutoFillImageCombo* makers, QComboBox* models, const QList<QWidget*>& controls,
                           const FindingRows& rows, clsDatabase& db, std::function<bool()> loading,
                           CatalogueMakers* kept) {
    kept_ = kept;
    makerBox_ = makers;
    modelBox_ = models;
    controls_ = controls;
    rows_ = &rows;
    db_ = &db;
    loading_ = std::move(loading);
    // The two signals differ on purpose: currentIndexChanged also fires when code sets the
    // manufacturer, so the model list follows a record being shown, while activated fires only on
    // the user's own choice, so showing a record does not start a copy.
    connect(makers->ComboProperties(), &QComboBox::currentIndexChanged, this, [this] { makerChosen(); });
    connect(models, &QComboBox::activated, this, [this] { modelChosen(); });
}

void CataloguePick::FillComboHersteller() {
    if (!makerBox_ || !db_)
        return;
    QComboBox* combo = makerBox_->ComboProperties();
    // Clearing and refilling move the current index, and without the blocker each move could run
    // makerChosen and read a model list nobody asked for.
    const QSignalBlocker quiet(combo);
    combo->clear();
    const QIcon withModels = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    try {
        Connection& connection = db_->GetConnection();
        // Without a kept holder the freshly read list needs an owner that lives through the loop,
        // because the reference below only points at a list. With a holder this one stays empty
        // and the reference leads to the holder's list.
        const QList<CatalogueMakers::Maker> read =
            kept_ ? QList<CatalogueMakers::Maker>() : CatalogueMakers::Read(connection, makers_, models_);
        const QList<CatalogueMakers::Maker>& makers = kept_ ? kept_->Of(connection, makers_, models_) : read;
        for (const CatalogueMakers::Maker& maker : makers) {
            if (maker.hasModels)
                combo->addItem(withModels, maker.text, maker.id);
            else
                combo->addItem(maker.text, maker.id);
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    // Qt makes the first item added to an empty box the current one, so "nothing chosen" has to be
    // restored after filling. This stands outside the try block and so runs after a failed read
    // too.
    combo->setCurrentIndex(-1);
}

void CataloguePick::makerChosen() {
    if (!makerBox_ || !modelBox_)
        return;
    QComboBox* combo = makerBox_->ComboProperties();
    // When the choice is taken away (index -1) the model list stays as it was.
    if (combo->currentIndex() < 0)
        return;
    FillModels(long(combo->currentData().toLongLong()));
}

void CataloguePick::FillModels(long makerId) {
    if (!modelBox_ || !db_)
        return;
    const QSignalBlocker quiet(modelBox_);
    modelBox_->clear();
    try {
        // A table name cannot be bound as a parameter, so models_ is joined into the statement and
        // must be a fixed name given by the program.
        RecordsetPtr rows = db_->GetConnection().OpenForwardOnly(
            QStringLiteral("SELECT * FROM ") + models_ + QStringLiteral(" WHERE IDHersteller = ") +
            QString::number(makerId) + QStringLiteral(" ORDER BY Listenbezeichnung1"));
        for (; !rows->Eof(); rows->MoveNext()) {
            QString text = catalogueText(*rows, QStringLiteral("Listenbezeichnung1"));
            const QString second = catalogueText(*rows, QStringLiteral("Listenbezeichnung2"));
            // Two list texts "A" and "B" show as "A (B)"; with an empty second text the brackets
            // are left out and "A" stands alone.
            if (!second.isEmpty())
                text += QStringLiteral(" (") + second + QLatin1Char(')');
            modelBox_->addItem(text, rows->Value(QStringLiteral("IDFabrikat")));
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    modelBox_->setCurrentIndex(-1);
}

// Finds a control by its tag: it must be bound to the database, to the table of rows_ and to the
// field, whose case does not matter. The first match wins. A null result is normal and means that
// this editor has no control for the field.
QWidget* CataloguePick::fieldControl(const QString& field) const {
    clsTag tag;
    for (QWidget* control : controls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() == u"DB" && rows_ && tag.DBTable() == rows_->Table() &&
            tag.DBField().compare(field, Qt::CaseInsensitive) == 0)
            return control;
    }
    return nullptr;
}

void CataloguePick::modelChosen() {
    if (!modelBox_ || modelBox_->currentIndex() < 0 || (loading_ && loading_()))
        return;
    const auto* first = qobject_cast<QLineEdit*>(fieldControl(QStringLiteral("Bezeichnung1")));
    // Only the first description line decides whether to ask; texts in the other fields are
    // overwritten without a question if it is empty or is not a QLineEdit. Any answer but Yes
    // leaves the fields alone, while the model box keeps the new choice.
    if (first && !first->text().isEmpty() &&
        Globales::ShowMessage(QStringLiteral("Wollen Sie die bestehenden Daten mit der neuen Auswahl überschreiben?"),
                              MsgStyle::YesNo | MsgStyle::Question, QStringLiteral("Ruvol 7100")) != MsgResult::Yes)
        return;
    FillHerstellerDaten(long(modelBox_->currentData().toLongLong()));
}

QString CataloguePick::CatalogueRowSql(long makerId, long modelId) const {
    QStringList columns;
    // Both tables have columns of the same name, such as Listenbezeichnung1, so each gets a
    // prefix: H_Listenbezeichnung1 and D_Listenbezeichnung1 can then be read apart from the one
    // row.
    for (const QString& column : CatalogueMakers::Columns())
        columns.append(QStringLiteral("H.") + column + QStringLiteral(" AS H_") + column);
    for (const char* column : {"Listenbezeichnung1", "Listenbezeichnung2", "Listenbezeichnung3",
                               "Zusatzinformation"})
        columns.append(QStringLiteral("D.%1 AS D_%1").arg(QLatin1String(column)));
    if (models_.compare(QLatin1String("KesaSchDat"), Qt::CaseInsensitive) == 0)
        for (const char* column : {"Temperaturklasse", "Druckklasse", "Russbrandklasse", "Kondensatklasse",
                                   "Pruefzeichen"})
            columns.append(QStringLiteral("D.%1 AS D_%1").arg(QLatin1String(column)));
    // A model number is unique only within its manufacturer.
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  models_ + QStringLiteral(" AS D INNER JOIN ") + makers_ +
                  QStringLiteral(" AS H ON D.IDHersteller = H.IDHersteller WHERE D.IDFabrikat = ") +
                  QString::number(modelId);
    // A makerId of 0 stands for no chosen manufacturer and drops this condition. The statement may
    // then find several rows, of which FillHerstellerDaten uses the first.
    if (makerId > 0)
        sql += QStringLiteral(" AND D.IDHersteller = ") + QString::number(makerId);
    return sql + QLatin1Char(';');
}

void CataloguePick::FillHerstellerDaten(long modelId) {
    if (!db_ || !rows_)
        return;
    long makerId = 0;
    if (makerBox_ && makerBox_->ComboProperties()->currentIndex() >= 0)
        makerId = long(makerBox_->ComboProperties()->currentData().toLongLong());
    try {
        RecordsetPtr row = db_->GetConnection().OpenForwardOnly(CatalogueRowSql(makerId, modelId));
        if (row->Eof())
            return;
        // The row and the widths are both read before a field is touched, so a missing model or a
        // failure up to here leaves the editor's texts as they were.
        const QHash<QString, int> widths = rows_->TextWidths(db_->GetConnection());
        // Emptying all targets first means that, should a later value fail to be read, the fields
        // not yet reached are blank and do not mix the former product's texts with the new ones.
        for (const Copy& copy : copies_)
            setFieldText(fieldControl(copy.field), QString());
        for (const Copy& copy : copies_)
            setFieldText(fieldControl(copy.field), FindingRows::Fit(widths, copy.field, copy.value(*row)));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}
