#pragma once

#include <QStyledItemDelegate>

// Typing into the invoice line grid: number cells (quantity, prices, rate,
// discount) take a decimal number or nothing, right-aligned; a text that
// is no number is refused with a beep and the status bar's word, and the
// cell keeps what it held. Text cells take no more than their column holds
// (number 13, unit 10, short text 255 characters).
class InvoiceLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit InvoiceLineDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The column's longest text; 0 for none.
    static int MaxLength(int column);
};
