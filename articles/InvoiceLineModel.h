#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <optional>

// The working copy of an invoice's lines, as the line grid shows and edits
// them: one row per line, 20 columns (0 the row header, 1 to 19 below).
// Cells hold texts, as typed or as filled; numbers are written with two
// decimals in the regional form, so every reading gives back the number
// shown. The print flags are check boxes.
//
// Columns: 1 ID (hidden), 2 ASID (hidden), 3 Artikelnummer, 4 Menge,
// 5 Einheit, 6 Kurzbezeichnung, 7 EKPreis, 8 VKPreis, 9 Steuersatz,
// 10 Rabatt, 11 Netto and 12 Brutto (hidden, unused), 13 to 17 DruckKV,
// DruckAngebot, DruckLS, DruckRE, DruckGU, 18 Bezeichnung and 19
// BezeichnungRTF (hidden).
class InvoiceLineModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        ColId = 1,
        ColAsId,
        ColArtikelNr,
        ColMenge,
        ColEinheit,
        ColKurzbezeichnung,
        ColEKPreis,
        ColVKPreis,
        ColSteuer,
        ColRabatt,
        ColNetto,
        ColBrutto,
        ColDruckKV,
        ColDruckAN,
        ColDruckLS,
        ColDruckRE,
        ColDruckGU,
        ColBezeichnung,
        ColBezeichnungRTF,
        ColumnCount
    };
    static constexpr int FlagCount = 5;

    struct Line {
        std::array<QString, ColumnCount> cells{};
        std::array<bool, FlagCount> flags{};
    };

    explicit InvoiceLineModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the text (prices, rate and discount in "#,##0.00"); EditRole:
    // the text as held; CheckStateRole for the flags; BackgroundRole: the row
    // header of a line with a formatted long description dark blue, a marked
    // rate cell light red; alignment.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A number cell takes a number within its bounds (written with two
    // decimals) or nothing; other text is refused. A flag takes a check state.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Empty lines.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    const QList<Line>& Lines() const { return lines_; }
    void SetLines(QList<Line> lines);
    void InsertLine(int row, const Line& line);
    const Line& LineAt(int row) const { return lines_.at(row); }
    QString Text(int row, int column) const;
    void SetFlags(int row, bool on);
    // The rows whose rate cell is marked: priced without a rate.
    void MarkRates(const QList<int>& rows);

    static bool IsNumberColumn(int column);
    // Why a number cannot go into the column; nullopt when it can.
    static std::optional<QString> Refusal(int column, double number);
    static bool IsFlagColumn(int column) { return column >= ColDruckKV && column <= ColDruckGU; }
    static bool IsHiddenColumn(int column);
    // A number as a cell holds it: two decimals, regional, 0 as "0".
    static QString NumberText(const QVariant& value);
    // The number in a cell's text, as Globales::ReadNumberText reads it;
    // the texts NumberText writes are read without its general rules.
    static std::optional<double> NumberIn(const QString& text);
    // The columns' key names ("COL_MENGE" ...); 0 for an unknown name.
    static int ColumnOfKey(const QString& key);

private:
    QList<Line> lines_;
    QSet<int> markedRates_;
};
