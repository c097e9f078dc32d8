#pragma once

#include "accounts/AccountSheetLine.h"

#include <QAbstractTableModel>
#include <QList>

// The account sheet's grid: fourteen columns (0, 1, 9 and 10 hidden), the
// amount split into debit or credit by the line's code, in euro or schilling.
class AccountSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColumnEmpty = 0,
        ColumnID = 1,
        ColumnDatum = 2,
        ColumnBank = 3,
        ColumnBelegnummer = 4,
        ColumnBelegart = 5,
        ColumnRechNr = 6,
        ColumnSoll = 7,
        ColumnHaben = 8,
        ColumnJournalzeile = 11,
        ColumnStorniert = 12,
        ColumnStornogrund = 13,
        ColumnCount = 14,
    };
    static bool Hidden(int column);

    using QAbstractTableModel::QAbstractTableModel;

    // 0 schilling, 1 euro.
    void SetLines(const QList<AccountSheetLine>& lines, int waehrung);

    // The debit and the credit cell of a line: the amount in its column,
    // the other empty; both empty for codes outside both lists.
    struct Cells {
        QString soll{};
        QString haben{};
    };
    static Cells AmountCells(const QString& belegArt, Cents amount);
    // An amount as the sheet and its balance show it ("1.234,50", "0").
    static QString AmountText(Cents amount);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const AccountSheetLine& line, int column) const;

    QList<AccountSheetLine> lines_;
    int waehrung_ = 1;
};
