/*
 * Turns the key presses of a bound grid into a search text and a search column. The event filter
 * passes each key press of the grid to HandleKey, which edits the text or moves the column and
 * then calls the owner's handler through notify, but only if the text differs from before. Column
 * changes run through SetSuchspalte, which scrolls to the column and moves the header mark. Set
 * the grid's model before binding the grid, since without columns no search column is chosen.
 */
#include "core/ui/clsCoolKey.h"

#include "core/ui/GridHelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>

namespace {

// The characters that extend the search text; "*" is typed for the wildcard.
QString searchCharacter(const QKeyEvent* event) {
    // Keys such as the arrows carry no text and end here, so they stay with the grid.
    const QString text = event->text();
    if (text.size() != 1)
        return {};
    const QChar c = text.at(0);
    if (c.isLetterOrNumber() || c == u',' || c == u'-' || c == u'.' || c == u'/' || c == u'%')
        return text;
    if (c == u'*')
        return QStringLiteral("%");
    return {};
}

} // namespace

clsCoolKey::clsCoolKey(QObject* parent) : QObject(parent) {}

clsCoolKey::~clsCoolKey() {
    // The guarded pointer is null if the grid was destroyed first.
    if (grid_)
        grid_->removeEventFilter(this);
}

void clsCoolKey::SetCoolGrid(QTableView* grid) {
    if (grid_)
        grid_->removeEventFilter(this);
    grid_ = grid;
    if (!grid_)
        return;
    grid_->installEventFilter(this);
    // The step starts from the column of the previous grid, not from 0; the text is then emptied
    // without telling the owner.
    moveSearchColumn(+1);
    suchbegriff_.clear();
}

QTableView* clsCoolKey::CoolGrid() const {
    return grid_;
}

int clsCoolKey::columnCount() const {
    return grid_ && grid_->model() ? grid_->model()->columnCount() : 0;
}

bool clsCoolKey::eligible(int column) const {
    // The range test comes first: without a grid the count is 0, so the grid pointer is not
    // reached.
    return column >= 1 && column <= columnCount() && !grid_->isColumnHidden(column - 1) &&
           !excluded_.contains(column);
}

// Excluding the current search column does not move it; the change counts from the next move on.
void clsCoolKey::SetColumnSearchable(int column, bool searchable) {
    if (searchable)
        excluded_.remove(column);
    else
        excluded_.insert(column);
}

void clsCoolKey::moveSearchColumn(int step) {
    const int count = columnCount();
    if (count == 0)
        return;
    int column = suchspalte_;
    // One full round at most: a grid without an eligible column keeps its column.
    for (int tried = 0; tried < count; ++tried) {
        // Wraps at both ends: with 4 columns, +1 from 4 gives 5 and so 1, while -1 from 1 gives 0
        // and so 4.
        column += step;
        if (column > count)
            column = 1;
        if (column < 1)
            column = count;
        if (eligible(column)) {
            SetSuchspalte(column);
            return;
        }
    }
}

// Checks the range only, so a hidden or excluded column can be set here.
void clsCoolKey::SetSuchspalte(int column) {
    if (!grid_ || column < 1 || column > columnCount())
        return;
    previous_ = suchspalte_;
    suchspalte_ = column;
    showColumn(column);
    // The old mark goes first: clearing a mark also sets the grid's SearchMarkColumn to 0, which
    // would wipe out the new column's number.
    if (previous_ > 0 && previous_ != column)
        setMark(previous_, false);
    setMark(column, true);
    previous_ = column;
}

void clsCoolKey::showColumn(int column) {
    QAbstractItemModel* model = grid_->model();
    // Scrolling along the current row keeps the vertical position when that row is in view.
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    if (model->rowCount() > 0)
        grid_->scrollTo(model->index(row, column - 1), QAbstractItemView::EnsureVisible);
}

void clsCoolKey::setMark(int column, bool marked) {
    QAbstractItemModel* model = grid_->model();
    const QVariant icon =
        marked ? QVariant(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView))
               : QVariant();
    // The icon is stored through the model, so it shows only if the model accepts header data; an
    // empty value removes it.
    model->setHeaderData(column - 1, Qt::Horizontal, icon, Qt::DecorationRole);
    grid_->setProperty("SearchMarkColumn", marked ? column : 0);
}

int clsCoolKey::HeaderMark(int column) const {
    return suchspalte_ > 0 && column == suchspalte_ ? SearchMark : 0;
}

// Tells the owner even when the text is unchanged, unlike HandleKey.
void clsCoolKey::SetSuchbegriff(const QString& text) {
    suchbegriff_ = text;
    notify();
}

QString clsCoolKey::Suchbegriff() const {
    return QString(suchbegriff_).replace(u'%', u'*');
}

void clsCoolKey::notify() {
    if (!SuchBegriffChanged)
        return;
    // The handler edits a copy that is stored back afterwards, without a second call for its
    // change.
    QString text = suchbegriff_;
    SuchBegriffChanged(text, suchspalte_);
    suchbegriff_ = text;
}

bool clsCoolKey::HandleKey(QKeyEvent* event) {
    if (!grid_)
        return false;
    const QString before = suchbegriff_;
    // The mask drops the keypad flag, so digits and Enter of the numeric keypad count as plain
    // keys.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;
    const bool plain = mods == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Shift+Tab usually arrives as Backtab; all but a plain Tab step backwards.
        moveSearchColumn(plain && event->key() == Qt::Key_Tab ? +1 : -1);
        suchbegriff_.clear();
        break;
    case Qt::Key_Backspace:
        if (!plain)
            return false;
        suchbegriff_.chop(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!plain)
            return false;
        const QList<int> rows = Globales::GetSelectedRows(grid_);
        if (!rows.isEmpty() && Detailansicht)
            Detailansicht(rows.first());
        return true; // opened, or swallowed without a selected row
    }
    case Qt::Key_Escape:
        if (!plain)
            return false;
        // The first Esc empties the text, and only one pressed on an empty text asks to close.
        if (!suchbegriff_.isEmpty())
            suchbegriff_.clear();
        else if (QueryUnload)
            QueryUnload();
        break;
    default: {
        const QString c = searchCharacter(event);
        if (c.isEmpty())
            return false;
        suchbegriff_ += c;
        break;
    }
    }
    // Backspace on an empty text, or Tab without one, changes nothing and causes no new query.
    if (suchbegriff_ != before)
        notify();
    // Handled keys stop here: the grid's own type-ahead would move the cursor,
    // and Esc or Enter would reach the window's buttons as well.
    return true;
}

bool clsCoolKey::eventFilter(QObject* watched, QEvent* event) {
    // Key presses first: while the grid is being destroyed it is no longer a
    // QTableView, and reading the guarded pointer would cast it to one.
    if (event->type() == QEvent::KeyPress && watched == grid_)
        return HandleKey(static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}
