#pragma once

#include <QAbstractTableModel>

class clsDL_Ist;

// The month grid of the performed-services editor over the lines of a
// month model (not over a recordset): column 0 is the fixed row-header
// column, 1 to 9 the line, 10 to 22 the codes of months 0 to 12, 23 to 42
// the four sum blocks (tariff, invoiced, not processed, overall; each price,
// quantity, surcharge, discount, amount). Edits go through the model's
// rules; which cells may be edited is the month model's decision.
class IstLeistungenModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit IstLeistungenModel(clsDL_Ist& months, QObject* parent = nullptr);

    static constexpr int kFirstMonthColumn = 10;
    static constexpr int kColumnCount = 43;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The line ID of a row; 0 for none.
    qint64 lineId(int row) const;
    int rowOf(qint64 lineId) const;

    // The month shown bold red (1 to 12).
    void highlightMonth(int monat);
    int highlightedMonth() const { return highlighted_; }
    void italian(bool on) { italian_ = on; }

    void beginReload();
    void endReload();
    void refreshAll();
    void refreshLine(qint64 lineId);
    void refreshMonthHeaders(int monat = -1);

signals:
    // A cell edit changed a line (after the model applied it).
    void lineEdited(int row, int column);

private:
    QVariant display(int row, int column) const;
    QVariant background(int row, int column) const;

    clsDL_Ist& months_;
    int highlighted_ = 1;
    bool italian_ = false;
};
