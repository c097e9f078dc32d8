/*
 * Completes what is typed into a line edit from a sorted list of texts. The event filter sees a
 * key before the box does; it either extends the text with the selected rest of a matching entry
 * or lets the key through. slots_ holds the entries padded to a fixed width for searching and
 * values_ the same entries without padding, index for index. Queries wait in pending_ until the
 * list is needed. completion_ remembers the entry being followed, and Validate puts it into the
 * box when focus leaves.
 */
#include "core/lookup/clsAutoComplete.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTimer>
#include <algorithm>

namespace {

// Cuts or pads to the fixed width, so texts that differ only beyond it count as one entry. With a
// width of 5, "Rom" would become "Rom" and two blanks.
QString slotOf(const QString& text) {
    return text.left(clsAutoComplete::SlotWidth).leftJustified(clsAutoComplete::SlotWidth, u' ');
}

// Takes blanks off the end only; leading blanks belong to the entry.
QString unpadded(const QString& slot) {
    int end = int(slot.size());
    while (end > 0 && slot.at(end - 1) == u' ')
        --end;
    return slot.left(end);
}

} // namespace

clsAutoComplete::clsAutoComplete(QObject* parent) : QObject(parent) {
    hideTimer_ = new QTimer(this);
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(HideAfterMs);
    // While the list has focus the user is choosing from it, so it stays open.
    connect(hideTimer_, &QTimer::timeout, this, [this] {
        if (dropDown_ && !dropDown_->hasFocus())
            dropDown_->hide();
    });
}

clsAutoComplete::~clsAutoComplete() {
    hideTimer_->stop();
    if (box_)
        box_->removeEventFilter(this);
    removeDropDown();
}

void clsAutoComplete::SetUseDropDownList(bool use) {
    useDropDown_ = use;
    if (use)
        createDropDown();
    else
        removeDropDown();
}

void clsAutoComplete::SetAutoCompleteCombo(QComboBox* combo) {
    SetAutoCompleteTextbox(combo ? combo->lineEdit() : nullptr);
}

// Moves the completion to another box, or detaches it when given null. The filter comes off the
// old box first, so that one box at a time drives the shared state.
void clsAutoComplete::SetAutoCompleteTextbox(QLineEdit* box) {
    // The drop-down is a child widget in the old box's window and cannot serve a box in another
    // one, so a new one is made below if wanted.
    if (dropDown_ && box && box_ && box->window() != box_->window())
        removeDropDown();
    if (box_)
        box_->removeEventFilter(this);
    box_ = box;
    completion_.clear();
    if (!box_)
        return;
    box_->installEventFilter(this);
    box_->selectAll();
    createDropDown();
}

void clsAutoComplete::AddItems(const QStringList& items) {
    for (const QString& item : items)
        AddItem(item);
}

void clsAutoComplete::AddItem(const QString& text) {
    if (text.isEmpty())
        return;
    const QString slot = slotOf(text);
    // The first slot that compares greater is the place; an equal one ends it.
    const auto place = std::lower_bound(slots_.begin(), slots_.end(), slot,
                                        [](const QString& a, const QString& b) { return a < b; });
    if (place != slots_.end() && *place == slot)
        return;
    // The two lists must stay index for index. values_ goes first, because inserting into slots_
    // invalidates the iterator from which the index is computed.
    values_.insert(place - slots_.begin(), unpadded(slot));
    slots_.insert(place, slot);
}

QStringList clsAutoComplete::GetList() const {
    fillPending();
    return values_;
}

QStringList clsAutoComplete::DropDownEntries() const {
    return dropDown_ ? dropDownEntries_->stringList() : QStringList();
}

void clsAutoComplete::ShowList(const QString& message) const {
    fillPending();
    Globales::ShowMessage(message + QStringLiteral("\n\n") + slots_.join(u'\n'), 64,
                          QStringLiteral("Ruvol 7100"));
}

// The first element is the table and the others are columns, with one query for each column.
// {"DS", "ORT"} asks for the distinct ORT values of DS that are neither empty nor null. The names
// go into the SQL as they are.
void clsAutoComplete::QueryFields(const QStringList& tableAndColumns) {
    const QString table = tableAndColumns.value(0);
    for (int i = 1; i < tableAndColumns.size(); ++i) {
        const QString column = tableAndColumns.at(i);
        Query("SELECT " + table + "." + column + " FROM " + table + " WHERE " + column +
              " <> \"\" and NOT (" + column + " IS NULL) GROUP BY " + column + "; ");
    }
}

void clsAutoComplete::Query(const QString& sql) {
    // Read when the list is first needed: a window that never completes a
    // box reads none of the values (a table's values grow with the firm).
    pending_.append(sql);
}

void clsAutoComplete::fillPending() const {
    while (!pending_.isEmpty()) {
        // Taken off the queue before it runs, so a failing query is reported once and not tried
        // again with the next key.
        const QString sql = pending_.takeFirst();
        try {
            if (!db_)
                db_ = std::make_unique<clsDatabase>();
            RecordsetPtr rs = db_->GetConnection().OpenForwardOnly(sql);
            for (; !rs->Eof(); rs->MoveNext())
                for (int field = 0; field < rs->FieldCount(); ++field) {
                    const QVariant value = rs->Value(field);
                    if (value.isValid() && !value.isNull())
                        const_cast<clsAutoComplete*>(this)->AddItem(value.toString());
                }
        } catch (const AppError& error) {
            clsErrHandler::Report(error); // the list goes on without those values
        }
    }
}

// While a suggested rest is selected, the typed part ends where the selection starts, whichever
// end of it the cursor is on.
int clsAutoComplete::caret() const {
    return box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
}

void clsAutoComplete::selectRestAfter(int position) {
    const int length = int(box_->text().size());
    // The negative length selects backwards from the end. For "Roma" and position 2 this is
    // setSelection(4, -2): "ma" is selected and the next character replaces it.
    box_->setSelection(length, position - length); // caret after the prefix, the rest selected
}

// Searches without regard to case for entries that begin with the prefix, and shows the first one
// in the box. Returns false, leaving box and completion_ untouched, when the prefix is empty or
// nothing matches.
bool clsAutoComplete::findCompletion(const QString& prefix) {
    if (prefix.isEmpty() || !box_)
        return false;
    fillPending();
    int first = -1, last = -1, matches = 0;
    for (int i = 0; i < slots_.size(); ++i) {
        if (!slots_.at(i).startsWith(prefix, Qt::CaseInsensitive))
            continue;
        if (first < 0) {
            first = i;
            // Without a drop-down the first match is enough; the others are needed only to fill
            // the list.
            if (!dropDown_)
                break;
        }
        last = i;
        ++matches;
    }
    if (first < 0)
        return false;
    completion_ = values_.at(first);
    // The typed letters keep their case for now: "ro" with the entry "Roma" shows "roma".
    // completion_ keeps the entry's spelling, which Validate puts in later.
    box_->setText(prefix + completion_.mid(prefix.size()));
    selectRestAfter(int(prefix.size()));
    if (!dropDown_)
        return true;
    if (matches >= 2) {
        dropDownEntries_->setStringList(values_.mid(first, last - first + 1));
        sizeDropDown();
        dropDown_->show();
        dropDown_->raise();
        hideTimer_->start();
    } else {
        dropDown_->hide();
    }
    return true;
}

// True means the key is used up and the box does not see it; false lets the box handle it as
// usual.
bool clsAutoComplete::handleKeyPress(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && dropDown_ && dropDown_->isVisible()) {
        dropDown_->setFocus();
        dropDown_->setCurrentIndex(dropDownEntries_->index(0));
        return true;
    }
    const QString typed = event->text();
    if (typed.isEmpty())
        return false; // moves and other keys without a character
    // Keys such as Backspace (8) and Return (13) end the completion. A text shortened with
    // Backspace is therefore not extended again at once, nor replaced by the old entry in
    // Validate.
    if (typed.at(0).unicode() < 32) {
        completion_.clear();
        hideDropDown();
        return false;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar c = typed.at(0);
    const int position = caret();
    // The typed character is the next one of the suggestion, so moving the caret is enough and no
    // search is needed. With "Roma" shown after "Ro", an "m" leaves "a" selected. The length test
    // makes sure that the box still shows the whole suggestion.
    if (!completion_.isEmpty() && position < completion_.size() &&
        completion_.at(position).toCaseFolded() == c.toCaseFolded() &&
        box_->text().size() == completion_.size()) {
        selectRestAfter(position + 1);
        filterDropDown();
        return true;
    }
    // The box has not received the character yet, so it is added to the text before the caret.
    // Text after the caret gives way to the completion.
    if (findCompletion(box_->text().left(position) + c))
        return true;
    if (OnlyAllowList) {
        QApplication::beep();
        return true;
    }
    completion_.clear();
    return false;
}

void clsAutoComplete::filterDropDown() {
    if (!dropDown_ || !dropDown_->isVisible())
        return;
    const QString before = box_->text().left(caret());
    const QStringList entries = dropDownEntries_->stringList();
    QStringList kept;
    // Row 0 is the entry being followed, because findCompletion fills the list from its first
    // match onwards. It stays without a test.
    for (int row = 0; row < entries.size(); ++row)
        if (row == 0 || entries.at(row).startsWith(before, Qt::CaseInsensitive))
            kept.append(entries.at(row));
    dropDownEntries_->setStringList(kept);
    if (kept.size() > 1) {
        sizeDropDown();
        hideTimer_->start();
    } else {
        dropDown_->hide();
    }
}

// Replaces the typed text by the entry being followed. Without one, and if only list entries are
// allowed, the first entry that begins with the text is taken, so "Ro" may become "Roma". False
// means that nothing matched and the user has been told; an empty box passes.
bool clsAutoComplete::Validate() {
    if (!box_)
        return true;
    bool ok = true;
    if (!completion_.isEmpty()) {
        box_->setText(completion_);
    } else if (OnlyAllowList && !box_->text().isEmpty()) {
        if (!findCompletion(box_->text())) {
            ok = false;
            Globales::ShowMessage(QStringLiteral("Item not in list!"), 48, QStringLiteral("Ruvol 7100"));
        } else {
            box_->setText(completion_);
        }
    }
    if (dropDown_ && dropDown_->isVisible())
        dropDownEntries_->setStringList({});
    return ok;
}

void clsAutoComplete::createDropDown() {
    if (!box_ || !useDropDown_)
        return;
    // The list shares the box's parent, so the box's own coordinates can be used to place it
    // directly below.
    QWidget* container = box_->parentWidget() ? box_->parentWidget() : box_->window();
    if (!dropDown_) {
        dropDown_ = new QListView(container);
        dropDown_->setObjectName(QStringLiteral("lstDropDownAutoC1"));
        dropDown_->setUniformItemSizes(true); // long lists lay out without measuring each entry
        dropDown_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        dropDown_->setStyleSheet(QStringLiteral("background-color: #FFFFC0;"));
        dropDownEntries_ = new QStringListModel(dropDown_);
        dropDown_->setModel(dropDownEntries_);
        dropDown_->installEventFilter(this);
        // A single click only shows the entry in the box; a double click accepts it and closes the
        // list.
        connect(dropDown_, &QListView::clicked, this,
                [this](const QModelIndex& index) { box_->setText(index.data().toString()); });
        connect(dropDown_, &QListView::doubleClicked, this, [this] { acceptDropDownItem(); });
    } else if (dropDown_->parentWidget() != container) {
        dropDown_->setParent(container);
    }
    dropDown_->hide();
    dropDown_->setFocusPolicy(Qt::ClickFocus);
    dropDown_->setFont(box_->font());
    dropDown_->setGeometry(box_->x(), box_->y() + box_->height(), box_->width(), 67);
    itemHeight_ = QFontMetrics(box_->font()).height() + 2;
}

void clsAutoComplete::removeDropDown() {
    hideTimer_->stop();
    if (dropDown_) {
        // Unhooked before it goes: the filter must not see a half-destroyed list.
        QListView* dropDown = dropDown_.data();
        dropDown_ = nullptr;
        dropDown->removeEventFilter(this);
        delete dropDown;
        // The model is a child of the list and was deleted with it.
        dropDownEntries_ = nullptr;
    }
}

void clsAutoComplete::hideDropDown() {
    if (dropDown_)
        dropDown_->hide();
}

// Shows at most 12 rows, cut off at the lower edge of the container but at least one row high.
// With rows of 18, five entries and a frame of 1 the height is 92; at y = 100 in a container 160
// high, 32 are cut and 60 remain.
void clsAutoComplete::sizeDropDown() {
    int height = itemHeight_ * std::min(int(dropDownEntries_->rowCount()), 12) + 2 * dropDown_->frameWidth();
    const QWidget* container = dropDown_->parentWidget();
    const int overflow = dropDown_->y() + height - container->height();
    if (overflow > 0)
        height -= overflow;
    dropDown_->resize(dropDown_->width(), std::max(height, itemHeight_));
}

void clsAutoComplete::acceptDropDownItem() {
    if (!box_ || !dropDown_)
        return;
    if (dropDown_->currentIndex().isValid())
        box_->setText(dropDown_->currentIndex().data().toString());
    // Cleared so that a later Validate does not replace the accepted entry with the earlier
    // suggestion.
    completion_.clear();
    // Focus returns to the box before the list is hidden, since hiding a focused widget makes Qt
    // pass the focus on by itself.
    box_->setFocus();
    dropDown_->hide();
    box_->selectAll();
}

bool clsAutoComplete::eventFilter(QObject* watched, QEvent* event) {
    // No box while it is being destroyed (its focus-out then comes from
    // ~QWidget): nothing is checked or refocused on a box that goes away.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && box == box_) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return handleKeyPress(static_cast<QKeyEvent*>(event));
        case QEvent::FocusOut:
            // Going into the drop-down does not count as leaving the box, so nothing is checked or
            // hidden then.
            if (!(dropDown_ && QApplication::focusWidget() == dropDown_)) {
                hideDropDown();
                if (!Validate())
                    QTimer::singleShot(0, box_, [box = box_] {
                        if (box)
                            box->setFocus();
                    });
            }
            break;
        case QEvent::FocusIn:
        case QEvent::MouseButtonDblClick:
            // Deferred because the box handles the event after this filter and would change the
            // selection again.
            QTimer::singleShot(0, box_, [box = box_] {
                if (box)
                    box->selectAll();
            });
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QListView*>(watched) &&
               qobject_cast<QListView*>(watched) == dropDown_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            acceptDropDownItem();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
