/*
 * Connects the editors of the invoice grid with InvoiceLineModel. An editor is created and limited
 * for its column, filled with the text the model holds, and on closing its text is checked before
 * the model receives it. The model's setData refuses bad numbers silently, so the check is made
 * here first, where the user can be told.
 */
#include "articles/InvoiceLineDelegate.h"

#include "articles/InvoiceLineModel.h"
#include "core/ui/LineEditBox.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"

#include <QLineEdit>

InvoiceLineDelegate::InvoiceLineDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int InvoiceLineDelegate::MaxLength(int column) {
    switch (column) {
    case InvoiceLineModel::ColArtikelNr:
        return 13;
    case InvoiceLineModel::ColEinheit:
        return 10;
    case InvoiceLineModel::ColKurzbezeichnung:
        return 255;
    default:
        return 0;
    }
}

QWidget* InvoiceLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    // The base class picks the editor by the cell's data type; the adjustments apply only when
    // that is a line edit.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* box = qobject_cast<QLineEdit*>(editor)) {
        if (InvoiceLineModel::IsNumberColumn(index.column()))
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A length of 0 leaves the editor's own limit in place.
        if (const int length = MaxLength(index.column()))
            box->setMaxLength(length);
    }
    return editor;
}

void InvoiceLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QLineEdit*>(editor)) {
        box->setText(index.data(Qt::EditRole).toString());
        // With the whole text selected, the first key typed replaces the old value.
        box->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void InvoiceLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    auto* box = qobject_cast<QLineEdit*>(editor);
    // Text cells need no check, as their length was already limited while typing.
    if (!box || !InvoiceLineModel::IsNumberColumn(index.column())) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    QString text = box->text();
    LineEditBox feedback(*box);
    if (Globales::ValidateDecimalText(
            text, feedback, {.allowEmpty = true, .min = std::nullopt, .max = std::nullopt, .pattern = {}}))
        return; // refused: the cell keeps its number
    // A rate of 150 is a valid decimal but stops here with the message from the bounds. Blank text
    // is passed on, and the model then empties the cell.
    if (const std::optional<double> number = Globales::ReadNumberText(box->text()))
        if (const std::optional<QString> refusal = InvoiceLineModel::Refusal(index.column(), *number)) {
            feedback.beep();
            feedback.setStatusText(*refusal);
            return; // the cell keeps its number
        }
    model->setData(index, box->text(), Qt::EditRole);
}
