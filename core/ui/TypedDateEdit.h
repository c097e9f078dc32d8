#pragma once

#include <QDateEdit>
#include <optional>

// A date picker in any display form ("yyyy/MM", "dd.MM.yyyy", "yyyy",
// "MM (MMMM)") that takes a typed value as a whole. Qt's picker types
// section by section: with the whole text selected, the cursor at its start
// or end, or after a click into it, the digits of a year reach no section
// and are dropped without a word, so "2027/03" became March of the year
// shown and only the arrow keys changed the year. Here typing that starts
// without one section chosen replaces the whole text, which is read as the
// form's values when the box is left or Enter is pressed; text that is no
// date of the form is refused with a message and the keyboard stays in the
// box. Typing into a chosen section, the arrow keys and the calendar work as
// Qt's do. Every month and year picker of the program is one; a picker of
// month names alone ("MMMM") has no digits to read and stays Qt's, which
// matches a typed name.
class TypedDateEdit final : public QDateEdit {
    Q_OBJECT
public:
    explicit TypedDateEdit(QWidget* parent = nullptr);
    TypedDateEdit(const QDate& date, QWidget* parent);

    // The check of the box being left, also for a command started by its
    // key while the box still has the keyboard: takes what was typed and
    // answers true; refuses text that is no date of the form with a message
    // and selects it (false).
    bool acceptInput();

    // The date a typed text means in the display form: its digit groups in
    // the form's order with any separators between them ("2027/03", "2027-3"
    // for "yyyy/MM"), or the digits alone at the form's widths ("202703").
    // Month and weekday names are no part of what is read; a form without
    // them takes no letters. The parts the form lacks come from `current`,
    // its day no later than the month's last. Nullopt when the text is no
    // date of the form or lies outside the office's years.
    static std::optional<QDate> Read(const QString& text, const QString& format, const QDate& current);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool refuse(const QString& typed);
    void typeWhole(QKeyEvent* event);
    void showDateKeepingText(const QDate& date);

    bool typing_ = false;        // typed into since the date was last taken
    QDate before_;               // the date shown when that typing began
    bool typedWhole_ = false;    // the text is being typed as a whole
    bool typingSection_ = false; // Qt types into the section chosen
    bool checking_ = false;      // the refusal's message has the keyboard
};
