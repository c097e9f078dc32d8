#include "core/ui/TypedDateEdit.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/ValueReading.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace {

// A part of a display form written in digits: 'y', 'M' or 'd' with the
// digits it takes at most.
struct NumberSection {
    char kind;
    int width;
};

struct FormParts {
    QList<NumberSection> numbers;
    bool names = false; // a month or weekday name is shown
};

FormParts partsOf(const QString& format) {
    FormParts parts;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) { // quoted text
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        i += run;
        if (c == QLatin1Char('y'))
            parts.numbers.append({'y', run >= 4 ? 4 : 2});
        else if ((c == QLatin1Char('M') || c == QLatin1Char('d')) && run <= 2)
            parts.numbers.append({char(c.toLatin1()), 2});
        else if (c.isLetter())
            parts.names = true;
    }
    return parts;
}

QStringList digitGroups(const QString& text) {
    QStringList groups;
    QString group;
    for (const QChar c : text) {
        if (c.isDigit()) {
            group += c;
        } else if (!group.isEmpty()) {
            groups << group;
            group.clear();
        }
    }
    if (!group.isEmpty())
        groups << group;
    return groups;
}

bool isPrintable(const QKeyEvent& event) {
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

} // namespace

TypedDateEdit::TypedDateEdit(QWidget* parent) : QDateEdit(parent) {}

TypedDateEdit::TypedDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {}

std::optional<QDate> TypedDateEdit::Read(const QString& text, const QString& format, const QDate& current) {
    const FormParts parts = partsOf(format);
    const QString typed = text.trimmed();
    if (typed.isEmpty() || parts.numbers.isEmpty())
        return std::nullopt;
    if (!parts.names && std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    QStringList groups = digitGroups(typed);
    if (groups.size() == 1 && parts.numbers.size() > 1) {
        // Digits alone, each part at its full width.
        qsizetype all = 0;
        for (const NumberSection& section : parts.numbers)
            all += section.width;
        if (groups.first().size() != all)
            return std::nullopt;
        const QString digits = groups.first();
        groups.clear();
        qsizetype at = 0;
        for (const NumberSection& section : parts.numbers) {
            groups << digits.mid(at, section.width);
            at += section.width;
        }
    }
    if (groups.size() != parts.numbers.size())
        return std::nullopt;
    int year = current.year(), month = current.month(), day = 0;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const NumberSection& section = parts.numbers.at(i);
        const QString& group = groups.at(i);
        if (section.kind == 'y' ? group.size() != section.width : group.size() > section.width)
            return std::nullopt;
        const int value = group.toInt();
        if (section.kind == 'y')
            year = section.width == 2 ? 2000 + value : value;
        else if (section.kind == 'M')
            month = value;
        else
            day = value;
    }
    if (month < 1 || month > 12)
        return std::nullopt;
    const int lastDay = QDate(year, month, 1).daysInMonth();
    if (day == 0)
        day = std::min(current.isValid() ? current.day() : 1, lastDay);
    const QDate date(year, month, day);
    if (!date.isValid() || !Globales::IsOfficeDate(date))
        return std::nullopt;
    return date;
}

QValidator::State TypedDateEdit::validate(QString& input, int& pos) const {
    if (!typedWhole_)
        return QDateEdit::validate(input, pos);
    // Whatever is typed stays visible until the box is left.
    return Read(input, displayFormat(), date()) ? QValidator::Acceptable : QValidator::Intermediate;
}

QDateTime TypedDateEdit::dateTimeFromText(const QString& text) const {
    if (!typedWhole_)
        return QDateEdit::dateTimeFromText(text);
    const std::optional<QDate> typed = Read(text, displayFormat(), date());
    return QDateTime(typed ? *typed : date(), dateTime().time());
}

bool TypedDateEdit::acceptInput() {
    const QString typed = lineEdit()->text();
    if (typedWhole_) {
        const std::optional<QDate> read = Read(typed, displayFormat(), date());
        if (!read)
            return refuse(typed);
        typedWhole_ = false;
        setDate(*read);
        interpretText(); // the text in the form, also when the date was set while typing
    } else {
        QString text = typed;
        int pos = lineEdit()->cursorPosition();
        if (QDateEdit::validate(text, pos) != QValidator::Acceptable)
            return refuse(typed);
    }
    typing_ = false;
    return true;
}

bool TypedDateEdit::refuse(const QString& typed) {
    // A refused entry changes nothing: the date is the one shown before the
    // typing, though the text stays as typed to be mended.
    if (typing_)
        showDateKeepingText(before_);
    lineEdit()->selectAll();
    checking_ = true; // the message takes the keyboard: that is no leaving
    const QString example = WindowLanguage::LocaleOf(this).toString(Clock::today(), displayFormat());
    Globales::ShowMessage(
        typed.trimmed().isEmpty()
            ? LangText{"Bitte geben Sie ein Datum ein.", "Inserire una data."}.text()
            : LangText{"\"%1\" ist kein gültiges Datum für dieses Feld. Bitte geben Sie es so "
                       "ein wie zum Beispiel \"%2\".",
                       "\"%1\" non è una data valida per questo campo. Inserirla come ad "
                       "esempio \"%2\"."}
                  .text()
                  .arg(typed.trimmed(), example),
        MsgStyle::Exclamation, QString());
    checking_ = false;
    return false;
}

void TypedDateEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (acceptInput())
            QDateEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) { // back to the date shown before the typing
        if (typing_)
            setDate(before_);
        typing_ = typedWhole_ = typingSection_ = false;
        interpretText();
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (typedWhole_) {
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            if (acceptInput())
                QDateEdit::keyPressEvent(event);
        } else {
            typeWhole(event);
        }
        return;
    }
    if (!isPrintable(*event)) {
        typingSection_ = false;
        QDateEdit::keyPressEvent(event);
        return;
    }
    QLineEdit* edit = lineEdit();
    if (!typing_) {
        typing_ = true;
        before_ = date();
    }
    if (!typingSection_ && (!edit->hasSelectedText() || edit->selectedText() == edit->text())) {
        typedWhole_ = true;
        edit->selectAll();
        typeWhole(event);
        return;
    }
    typingSection_ = true;
    QDateEdit::keyPressEvent(event);
}

// Plain editing of the text typed as a whole, kept from the picker's
// section logic, which follows the text and the cursor and would put the
// date shown back in the middle of the typing. A text that reads as a date
// is the date at once, as a section typed into is: a command started by
// its key while the keyboard is still in the box reads what was typed.
void TypedDateEdit::typeWhole(QKeyEvent* event) {
    QLineEdit* edit = lineEdit();
    const QSignalBlocker quiet(edit);
    QAbstractSpinBox::keyPressEvent(event);
    if (const std::optional<QDate> read = Read(edit->text(), displayFormat(), date()))
        showDateKeepingText(*read);
}

void TypedDateEdit::showDateKeepingText(const QDate& date) {
    if (date == this->date())
        return;
    QLineEdit* edit = lineEdit();
    const QSignalBlocker quiet(edit);
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    setDate(date);
    edit->setText(typed);
    edit->setCursorPosition(cursor);
}

bool TypedDateEdit::focusNextPrevChild(bool next) {
    // Tab after a value typed as a whole leaves the box, as it leaves the
    // last section.
    return typedWhole_ ? QAbstractSpinBox::focusNextPrevChild(next) : QDateEdit::focusNextPrevChild(next);
}

void TypedDateEdit::mousePressEvent(QMouseEvent* event) {
    typingSection_ = false;
    QDateEdit::mousePressEvent(event);
}

void TypedDateEdit::focusInEvent(QFocusEvent* event) {
    typingSection_ = false;
    QDateEdit::focusInEvent(event);
}

void TypedDateEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool elsewhere = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    if (typing_ && (checking_ || elsewhere)) {
        // Another window (a message among them) has the keyboard for a
        // while: the text stays as typed, to be taken when the box is left.
        QWidget::focusOutEvent(event);
        return;
    }
    if (checking_ || isReadOnly() || !isVisible() || elsewhere || acceptInput()) {
        QDateEdit::focusOutEvent(event);
        return;
    }
    // Refused: the text stays as typed and the keyboard comes back.
    QWidget::focusOutEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (!window()->isActiveWindow())
            window()->activateWindow(); // the message had the keyboard
        setFocus(Qt::OtherFocusReason);
        lineEdit()->selectAll();
    });
}
