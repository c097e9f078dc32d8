#include "core/ui/AutoFillImageCombo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kLimitToList = QStringLiteral("LimitToList");

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The text before the caret; a selected (completed) rest does not count.
QString textBeforeCaret(const QLineEdit& edit) {
    const int caret = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    return edit.text().left(caret);
}

} // namespace

AutoFillImageCombo::AutoFillImageCombo(QWidget* parent)
    : QWidget(parent), cboImageCombo_(new QComboBox(this)) {
    cboImageCombo_->setObjectName(QStringLiteral("cboImageCombo"));
    cboImageCombo_->setEditable(true);
    cboImageCombo_->setCompleter(nullptr);                // we complete ourselves
    cboImageCombo_->setInsertPolicy(QComboBox::NoInsert); // Enter never adds an item
    cboImageCombo_->lineEdit()->installEventFilter(this);
    // A key typed into the window reaches the combo, which hands it to its
    // edit field directly, past the field's event filters.
    cboImageCombo_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cboImageCombo_, 0, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(cboImageCombo_, &QComboBox::activated, this, [this] { Q_EMIT AfterUpdate(); });
}

int AutoFillImageCombo::SelectedItem() const {
    return cboImageCombo_->currentIndex();
}

void AutoFillImageCombo::ReadProperties(const QVariantMap& bag) {
    limitToList_ = bag.value(kLimitToList, true).toBool();
}

QVariantMap AutoFillImageCombo::WriteProperties() const {
    return {{kLimitToList, limitToList_}};
}

bool AutoFillImageCombo::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == cboImageCombo_->lineEdit() || watched == cboImageCombo_) && event->type() == QEvent::KeyPress) {
        Q_EMIT BeforeKeyPress();
        if (handleKey(static_cast<const QKeyEvent&>(*event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool AutoFillImageCombo::handleKey(const QKeyEvent& key) {
    QLineEdit& edit = *cboImageCombo_->lineEdit();
    const bool enter = isEnter(key);
    const QString typed = key.text();
    // Only Enter and characters complete; Backspace, arrows and the other
    // keys without a character do what they always do.
    if (key.key() == Qt::Key_Backspace || (!enter && (typed.isEmpty() || !typed.at(0).isPrint())))
        return false;
    if (enter && edit.text().isEmpty())
        return true;
    const QString searched = enter ? edit.text() : textBeforeCaret(edit) + typed;
    const int item = findItem(searched);
    if (item >= 0)
        fillFrom(item, searched);
    if (item < 0 && !limitToList_)
        return false;
    if (enter)
        edit.selectAll();
    Q_EMIT AfterKeyPress();
    return true;
}

int AutoFillImageCombo::findItem(const QString& start) const {
    for (int i = 0; i < cboImageCombo_->count(); ++i) {
        if (cboImageCombo_->itemText(i).startsWith(start, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void AutoFillImageCombo::fillFrom(int item, const QString& typed) {
    const bool changed = cboImageCombo_->currentIndex() != item;
    cboImageCombo_->setCurrentIndex(item);
    const QString rest = cboImageCombo_->itemText(item).mid(typed.size());
    QLineEdit& edit = *cboImageCombo_->lineEdit();
    edit.setText(typed + rest);
    edit.setSelection(int(typed.size()), int(rest.size())); // the completed rest stays selected
    if (changed)
        Q_EMIT AfterUpdate();
}
