#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTableView>
#include <functional>

class QKeyEvent;

// Type-ahead search in a list grid: the keys typed into the grid become a
// search text in one search column. It does not search itself: the owner
// re-queries its list when the search text changes. Tab and Shift+Tab move
// the search column (marked in its header), Enter asks the owner to open the
// selected row, Esc empties the search text or asks the owner to close.
//
// Search columns are numbered from 1 (model column 0 is search column 1). A
// column is eligible when it is shown and not excluded from searching.
class clsCoolKey : public QObject {
public:
    // The value of the header mark of the search column.
    static constexpr int SearchMark = 181;

    explicit clsCoolKey(QObject* parent = nullptr);
    ~clsCoolKey() override;

    // Binds the grid: moves the search column to the next eligible column and
    // empties the search text.
    void SetCoolGrid(QTableView* grid);
    QTableView* CoolGrid() const;

    void SetSuchspalte(int column);
    int Suchspalte() const { return suchspalte_; }
    // Stores the text and tells the owner; "%" stands for any run of characters.
    void SetSuchbegriff(const QString& text);
    // The search text with every "%" shown as "*".
    QString Suchbegriff() const;

    // The list windows exclude hidden and unsearchable columns (1-based).
    void SetColumnSearchable(int column, bool searchable);
    // The header mark of a column (1-based): SearchMark or 0.
    int HeaderMark(int column) const;

    // Events. The handler may change the search text; the change is kept.
    std::function<void(QString& suchbegriff, int suchspalte)> SuchBegriffChanged;
    std::function<void()> QueryUnload;
    // The first selected row (model row, from 0).
    std::function<void(int row)> Detailansicht;

    // Handles one key of the grid; true when the key is consumed.
    bool HandleKey(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool eligible(int column) const;
    void moveSearchColumn(int step);
    void showColumn(int column);
    void setMark(int column, bool marked);
    void notify();
    int columnCount() const;

    QPointer<QTableView> grid_;
    int suchspalte_ = 0;
    int previous_ = 0;
    QString suchbegriff_;
    QSet<int> excluded_;
};
