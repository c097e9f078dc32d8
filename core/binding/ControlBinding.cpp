#include "core/binding/ControlBinding.h"

#include "core/binding/BoundValues.h"

#include "core/binding/BindingPlan.h"
#include "core/binding/ControlMemory.h"
#include "core/binding/WaitingFields.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/db/DbErrors.h"
#include "core/db/Recordset.h"
#include "core/db/TransactionScope.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/base/Clock.h"
#include "core/util/Format.h"
#include "core/util/RegionalFormats.h"
#include "core/base/RegionalLocale.h"
#include "core/util/RtfConverter.h"
#include "core/db/SqlLiterals.h"
#include "core/util/ValueReading.h"
#include "core/ui/DateInput.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTextEdit>
#include <cmath>
#include <optional>
#include <utility>

namespace {

enum class Kind {
    DateField,
    TextBox,
    ListCombo,
    EditCombo,
    DatePicker,
    Label,
    CheckBox,
    OptionButton,
    RichTextBox,
    SpinBox,
    Other
};

Kind kindOf(const QWidget* control) {
    if (qobject_cast<const DateInput*>(control))
        return Kind::DateField;
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control))
        return Kind::TextBox;
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->isEditable() && !combo->property("itemDataIsValue").toBool() ? Kind::EditCombo
                                                                                  : Kind::ListCombo;
    if (qobject_cast<const QDateTimeEdit*>(control))
        return Kind::DatePicker;
    if (qobject_cast<const QLabel*>(control))
        return Kind::Label;
    if (qobject_cast<const QCheckBox*>(control))
        return Kind::CheckBox;
    if (qobject_cast<const QRadioButton*>(control))
        return Kind::OptionButton;
    if (qobject_cast<const QTextEdit*>(control))
        return Kind::RichTextBox;
    if (qobject_cast<const QSpinBox*>(control))
        return Kind::SpinBox;
    return Kind::Other;
}

// Error 438 of the classic runtime: the object has no such property.
constexpr qint32 kNoSuchProperty = 438;

QString textOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return static_cast<const QPlainTextEdit*>(control)->toPlainText();
}

// A box that shows the text already is left as it is (setting a line edit's
// text lays it out anew), save that it counts as not typed into.
void setTextOf(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->text() == text)
            edit->setModified(false);
        else
            edit->setText(text);
    } else {
        static_cast<QPlainTextEdit*>(control)->setPlainText(text);
    }
}

bool showsTime(const QDateTimeEdit* picker) {
    return picker->displayedSections() & QDateTimeEdit::TimeSections_Mask;
}

QVariant pickerValue(const QDateTimeEdit* picker) {
    return showsTime(picker) ? QVariant(picker->dateTime()) : QVariant(picker->date());
}

bool setPickerValue(QDateTimeEdit* picker, const QVariant& value) {
    const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
    if (!moment)
        return false;
    picker->setDateTime(*moment);
    return true;
}

// A date field's value: Null when empty, the date (with its time when the
// field shows one), else the text that is no date.
QVariant dateFieldValue(const DateInput* field) {
    if (field->isEmpty())
        return QVariant();
    const QDateTime moment = field->dateTime();
    if (!moment.isValid())
        return field->text();
    return field->showsTime() ? QVariant(moment) : QVariant(moment.date());
}

void setDateFieldValue(DateInput* field, const QVariant& value) {
    const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
    field->setDateTime(moment.value_or(QDateTime()));
}

// An empty rich-text box stores the empty text, not the frame of an empty
// document.
QString richTextForStorage(const QTextEdit* box) {
    if (box->document()->isEmpty())
        return QString();
    return RtfConverter::doubleApostrophes(RtfConverter::toRtf(*box->document()));
}

std::optional<qint64> wholeNumber(const QVariant& value) {
    const std::optional<double> number = Globales::ReadNumber(value);
    if (!number)
        return std::nullopt;
    return qRound64(*number);
}

void selectItemData(QComboBox* combo, const QVariant& value) {
    const std::optional<qint64> id = wholeNumber(value);
    if (!id) {
        combo->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < combo->count(); ++i) {
        if (wholeNumber(combo->itemData(i)) == id) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// True or false for a value read as yes/no; nullopt when it is neither.
std::optional<bool> truthOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    // Text columns bound to check boxes hold what older versions wrote:
    // "-1"/"0", "True"/"False", "Wahr"/"Falsch" or "Ja"/"Nein".
    for (const char* yes : {"true", "wahr", "ja"})
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* no : {"false", "falsch", "nein"})
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    if (const std::optional<double> number = Globales::ReadNumber(value))
        return *number != 0;
    return std::nullopt;
}

// Without decimals given a number shows two decimals, or as many as it
// holds, so that showing it never changes it (a constant of 0.007 is not
// shown as 0.01).
QString heldPattern(const Field& field) {
    const std::optional<double> value = Globales::ReadNumber(field.Value);
    return Globales::PatternKeepingDecimals(value.value_or(0), field.Type == AdoType::Single ? 7 : 15);
}

QString floatPattern(const Field& field, const QVariant& decimals) {
    if (!decimals.isValid())
        return field.Name.compare(QLatin1String("EURO_KURS"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("#,##0.00######")
                   : heldPattern(field);
    const std::optional<double> given = Globales::ReadNumber(decimals);
    const int count = given ? std::abs(int(*given)) : 2;
    return count == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(count, QLatin1Char('0'));
}

// The column's value as the control shows it.
QVariant displayValue(const Field& field, const QVariant& decimals) {
    if (!field.Value.isValid() || field.Value.isNull())
        return QString();
    switch (field.Type) {
    case AdoType::Integer:
        return Globales::Format(field.Value, QStringLiteral("0"));
    case AdoType::Single:
    case AdoType::Double:
        return Globales::Format(field.Value, floatPattern(field, decimals));
    case AdoType::Boolean:
        return truthOf(field.Value).value_or(false);
    default:
        return field.Value;
    }
}

void showValue(QWidget* control, Kind kind, const QVariant& value) {
    switch (kind) {
    case Kind::DateField:
        setDateFieldValue(static_cast<DateInput*>(control), value);
        break;
    case Kind::TextBox:
        setTextOf(control, value.toString());
        break;
    case Kind::ListCombo:
        selectItemData(static_cast<QComboBox*>(control), value);
        break;
    case Kind::EditCombo:
        static_cast<QComboBox*>(control)->setEditText(value.toString());
        break;
    case Kind::DatePicker:
        setPickerValue(static_cast<QDateTimeEdit*>(control), value);
        break;
    case Kind::Label:
        static_cast<QLabel*>(control)->setText(value.toString());
        break;
    case Kind::CheckBox:
        if (const std::optional<bool> on = truthOf(value))
            static_cast<QCheckBox*>(control)->setCheckState(*on ? Qt::Checked : Qt::Unchecked);
        break;
    case Kind::OptionButton:
        if (const std::optional<bool> on = truthOf(value))
            static_cast<QRadioButton*>(control)->setChecked(*on);
        break;
    case Kind::RichTextBox:
        RtfConverter::fromRtf(RtfConverter::singleApostrophes(value.toString()),
                              *static_cast<QTextEdit*>(control)->document());
        break;
    case Kind::SpinBox:
    case Kind::Other:
        break;
    }
}

void showValue(QWidget* control, const QVariant& value) {
    showValue(control, kindOf(control), value);
}

enum class Purpose { Insert, Update };

// The control's value as the statement builders read it.
QVariant rawValue(QWidget* control, Kind kind, Purpose purpose) {
    switch (kind) {
    case Kind::DateField:
        return dateFieldValue(static_cast<const DateInput*>(control));
    case Kind::TextBox:
        return textOf(control);
    case Kind::ListCombo: {
        const auto* combo = static_cast<const QComboBox*>(control);
        if (combo->currentIndex() > -1)
            return combo->itemData(combo->currentIndex());
        // nothing chosen: INSERT writes NULL, UPDATE sets the column to 0
        return purpose == Purpose::Insert ? QStringLiteral("NULL") : QStringLiteral("0");
    }
    case Kind::EditCombo:
        return static_cast<const QComboBox*>(control)->currentText();
    case Kind::DatePicker:
        return pickerValue(static_cast<const QDateTimeEdit*>(control));
    case Kind::Label:
        return static_cast<const QLabel*>(control)->text();
    case Kind::CheckBox:
        return static_cast<const QCheckBox*>(control)->checkState() == Qt::Checked;
    case Kind::OptionButton:
        return static_cast<const QRadioButton*>(control)->isChecked();
    case Kind::RichTextBox:
        return richTextForStorage(static_cast<const QTextEdit*>(control));
    case Kind::SpinBox:
    case Kind::Other:
        break;
    }
    throw AppError(kNoSuchProperty,
                   QStringLiteral("Das Steuerelement '%1' hat keinen Wert, der gespeichert werden kann.")
                       .arg(control->objectName()),
                   QStringLiteral("Globales.SQLValueOfControl"));
}

QVariant rawValue(QWidget* control, Purpose purpose) {
    return rawValue(control, kindOf(control), purpose);
}

// Numbers in SQL: decimal point, no grouping, a blank before a number that is
// not negative.
QString numberLiteral(const QVariant& value) {
    const std::optional<double> number = Globales::ReadNumber(value);
    if (!number)
        return QStringLiteral("NULL");
    const QString digits = QString::number(*number, 'g', 15);
    return *number < 0 ? digits : QLatin1Char(' ') + digits;
}

// A date read from the control's value; Null when it is none.
QVariant asDate(const QVariant& value) {
    const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
    return moment ? QVariant(*moment) : QVariant();
}

QString literalOf(const clsTag& tag, const QVariant& value) {
    const char16_t letter = tag.ControlType().isEmpty() ? u'\0' : tag.ControlType().at(0).unicode();
    switch (letter) {
    case u'A':
        // an empty box is the empty text, not NULL
        return Globales::SQLString(value.toString().isNull() ? QStringLiteral("") : value.toString());
    case u'N':
        return numberLiteral(value);
    case u'D':
        return Globales::SQLDate(asDate(value));
    case u'T':
        return Globales::SQLDateTime(asDate(value));
    case u'B':
        return Globales::SQLBoolean(value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0)
                                                                      : value);
    default:
        return QString();
    }
}

QString literalOfControl(const clsTag& tag, QWidget* control, Purpose purpose) {
    try {
        return literalOf(tag, rawValue(control, purpose)) + QLatin1Char(' ');
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return QStringLiteral(" ");
    }
}

// Calls visit(control, tag) for each control tagged "DB;<table>;..." in the
// order of the list, as long as visit answers true.
template <typename Visit> void forEachBound(const QList<QWidget*>& controls, const QString& table, Visit visit) {
    const std::shared_ptr<const BindingPlan> plan = BindingPlan::Of(controls, table);
    for (const BindingPlan::Entry& entry : plan->Entries())
        if (!visit(entry.control, entry.tag))
            return;
}

// A number typed into a field. With the regional grouping "." and decimal
// ",", dots that stand where grouping does ("1.030", "1.234.567") group the
// digits: a typed "1.030" is a thousand and thirty, never 1.03. Everything
// else reads as Globales::ReadNumberText reads it ("12,5", "12.5").
std::optional<double> typedNumber(const QString& input) {
    const QString text = input.trimmed();
    const RegionalFormats& formats = RegionalFormats::current();
    if (formats.groupSeparator == QLatin1String(".") && formats.decimalPoint != QLatin1String(".") &&
        !text.contains(formats.decimalPoint)) {
        static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+$"));
        if (grouped.match(text).hasMatch())
            return Globales::ReadNumberText(QString(text).remove(QLatin1Char('.')));
    }
    return Globales::ReadNumberText(text);
}

char16_t typeLetter(const clsTag& tag) {
    return tag.ControlType().isEmpty() ? u'\0' : QChar::toUpper(tag.ControlType().at(0).unicode());
}

// A date picker set to its least date shows no date: its column holds none.
bool showsNoDate(QWidget* control) {
    const auto* picker = qobject_cast<const QDateTimeEdit*>(control);
    return picker && picker->date() == picker->minimumDate();
}

// A list with nothing chosen stands for Null in a new row and 0 in a stored one.
bool isNothingChosen(QWidget* control) {
    return kindOf(control) == Kind::ListCombo && static_cast<const QComboBox*>(control)->currentIndex() < 0;
}

QVariant typedValue(char16_t letter, const QVariant& value) {
    switch (letter) {
    case u'A':
        return value.toString().isNull() ? QStringLiteral("") : value.toString();
    case u'N': {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? -1.0 : 0.0;
        const std::optional<double> number =
            value.typeId() == QMetaType::QString ? typedNumber(value.toString()) : Globales::ReadNumber(value);
        return number ? QVariant(*number) : QVariant();
    }
    case u'D': {
        const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
        return moment ? QVariant(moment->date()) : QVariant();
    }
    case u'T': {
        const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
        return moment ? QVariant(*moment) : QVariant();
    }
    case u'B':
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        return Globales::ReadNumber(value).value_or(0) != 0;
    default:
        return value;
    }
}

// The text typed into a box or an editable list; nullopt for other controls.
std::optional<QString> typedText(QWidget* control) {
    switch (kindOf(control)) {
    case Kind::TextBox:
        return textOf(control);
    case Kind::EditCombo:
        return static_cast<const QComboBox*>(control)->currentText();
    default:
        return std::nullopt;
    }
}

// A caption as the screen shows it: "&Tage netto:" reads "Tage netto".
QString plainCaption(QString caption) {
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    caption.replace(QLatin1String("&&"), QLatin1String("&"));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

// Whether the layout holds the control, directly or in a layout of its own.
bool layoutHolds(QLayout* layout, const QWidget* control) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == control || (item->layout() && layoutHolds(item->layout(), control)))
            return true;
    }
    return false;
}

// The text of the label standing for the control in its window: its buddy,
// or the label of the form row holding it (a postcode's row also holds the
// place beside it).
QString labelCaptionOf(const QWidget* control) {
    QWidget* window = control->window();
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label->text();
    for (QFormLayout* form : window->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            const auto* text = label ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
            if (text && field &&
                (field->widget() == control || (field->layout() && layoutHolds(field->layout(), control))))
                return text->text();
        }
    }
    return QString();
}

// The caption the window shows for the control: its "caption" property
// where the window names a display that way, the label standing for it, or
// a check box's own text; empty when nothing names it.
QString shownCaption(const QWidget* control) {
    QString caption = control->property("caption").toString();
    if (caption.isEmpty())
        caption = labelCaptionOf(control);
    if (caption.isEmpty())
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            caption = button->text();
    return plainCaption(caption);
}

// The caption for a message about the control; the tag's field name when the
// window names it nowhere.
QString fieldCaption(QWidget* control, const clsTag& tag) {
    const QString caption = shownCaption(control);
    return caption.isEmpty() ? tag.DBField() : caption;
}

// The value a control showed when it was last filled from its column or
// stored (ControlMemory). A save of a stored row writes only the controls
// whose value differs: what nobody touched stays as it is stored, to the
// last decimal.
std::optional<QVariant> currentValue(QWidget* control, Kind kind) {
    if (kind == Kind::Other)
        return std::nullopt;
    // A list showing nothing is stored as 0, yet choosing its entry 0 is a
    // change the save must write: nothing chosen is remembered as its own state.
    if (isNothingChosen(control))
        return QVariant();
    return rawValue(control, kind, Purpose::Update);
}

std::optional<QVariant> currentValue(QWidget* control) {
    return currentValue(control, kindOf(control));
}

void rememberShown(QWidget* control, Kind kind) {
    if (std::optional<QVariant> value = currentValue(control, kind))
        ControlMemory::Of(control).shown = std::move(value);
}

void rememberShown(QWidget* control) {
    rememberShown(control, kindOf(control));
}

bool changedSinceShown(QWidget* control) {
    const ControlMemory* memory = ControlMemory::Find(control);
    if (!memory || !memory->shown)
        return true;
    const std::optional<QVariant> now = currentValue(control);
    return !now || *memory->shown != *now;
}

// The whole numbers a column of this type can hold; nullopt for other types.
std::optional<std::pair<double, double>> wholeNumberRange(AdoType type) {
    switch (type) {
    case AdoType::UnsignedTinyInt:
        return std::pair{0.0, 255.0};
    case AdoType::SmallInt:
        return std::pair{-32768.0, 32767.0};
    case AdoType::Integer:
        return std::pair{-2147483648.0, 2147483647.0};
    default:
        return std::nullopt;
    }
}

QString numberForMessage(double value) {
    return Globales::Format(value, value == std::round(value) ? QStringLiteral("#,##0")
                                                                : QStringLiteral("#,##0.##########"));
}

QString refusalText(const char* german, const char* italian, const QString& caption) {
    return QString::fromUtf8(Globales::Lang(german, italian)).arg(caption);
}

// Why the control's entry cannot be stored in its column; empty when it can.
QString refusalOf(QWidget* control, const clsTag& tag, const Recordset* record) {
    const QString caption = fieldCaption(control, tag);
    if (const auto* date = qobject_cast<const DateInput*>(control))
        return date->holdsValue() ? QString()
               : Globales::IsTypedDateOutsideOfficeYears(date->text())
                   ? Globales::OutsideOfficeYearsText(date->text())
                   : refusalText("Bitte geben Sie im Feld \"%1\" ein gültiges Datum ein "
                                 "(zum Beispiel 15.03.2026).",
                                 "Il campo \"%1\" deve contenere una data valida "
                                 "(ad esempio 15.03.2026).",
                                 caption);
    if (typeLetter(tag) != u'N')
        return QString();
    const std::optional<QString> typed = typedText(control);
    if (!typed || typed->trimmed().isEmpty())
        return QString();
    const std::optional<double> number = typedNumber(*typed);
    if (!number)
        return refusalText("Bitte geben Sie im Feld \"%1\" eine Zahl ein.",
                           "Il campo \"%1\" deve contenere un numero.", caption);
    std::optional<std::pair<double, double>> range;
    if (record) {
        const int index = record->FieldIndex(tag.DBField());
        if (index >= 0)
            range = wholeNumberRange(record->FieldAt(index).Type);
    }
    if (range && *number != std::round(*number))
        return refusalText("Im Feld \"%1\" ist nur eine ganze Zahl möglich.",
                           "Il campo \"%1\" accetta solo numeri interi.", caption);
    const QVariant min = control->property("fieldMin");
    const QVariant max = control->property("fieldMax");
    if (min.isValid() && max.isValid())
        range = std::pair{min.toDouble(), max.toDouble()};
    if (range && (*number < range->first || *number > range->second))
        return refusalText("Im Feld \"%1\" sind nur Werte von %2 bis %3 möglich.",
                           "Il campo \"%1\" accetta solo valori da %2 a %3.", caption)
            .arg(numberForMessage(range->first), numberForMessage(range->second));
    return QString();
}

// A check box keeps 0 (unchecked), 1 (checked) or 2 (greyed) in the settings.
int checkValueOf(Qt::CheckState state) {
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

Qt::CheckState checkStateOf(int value) {
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// The value a control keeps in the settings; nullopt when it keeps none.
std::optional<QString> settingOf(QWidget* control) {
    switch (kindOf(control)) {
    case Kind::TextBox:
        return textOf(control);
    case Kind::ListCombo: {
        const auto* combo = static_cast<const QComboBox*>(control);
        if (combo->currentIndex() < 0)
            return std::nullopt;
        return combo->itemData(combo->currentIndex()).toString();
    }
    case Kind::EditCombo:
        return static_cast<const QComboBox*>(control)->currentText();
    case Kind::CheckBox:
        return QString::number(checkValueOf(static_cast<const QCheckBox*>(control)->checkState()));
    case Kind::OptionButton:
        return static_cast<const QRadioButton*>(control)->isChecked() ? QStringLiteral("True")
                                                                      : QStringLiteral("False");
    case Kind::DatePicker: {
        // A picker that shows the time of day keeps it.
        const auto* picker = static_cast<const QDateTimeEdit*>(control);
        if (showsTime(picker))
            return picker->dateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        return RegionalLocale::current().toString(picker->date(), QLocale::ShortFormat);
    }
    case Kind::DateField: {
        const QDate date = static_cast<const DateInput*>(control)->date();
        return date.isValid() ? RegionalLocale::current().toString(date, QLocale::ShortFormat) : QString();
    }
    case Kind::SpinBox:
        return QString::number(static_cast<const QSpinBox*>(control)->value());
    default:
        return std::nullopt;
    }
}

QString settingDefaultOf(Kind kind) {
    switch (kind) {
    case Kind::CheckBox:
        return QStringLiteral("1");
    case Kind::OptionButton:
        return QStringLiteral("False");
    case Kind::DatePicker:
    case Kind::DateField:
        return RegionalLocale::current().toString(Clock::today(), QLocale::ShortFormat);
    default:
        return QString();
    }
}

void restoreSetting(QWidget* control, const QString& setting) {
    switch (kindOf(control)) {
    case Kind::TextBox:
    case Kind::EditCombo:
    case Kind::OptionButton:
    case Kind::DatePicker:
        showValue(control, setting);
        break;
    case Kind::DateField:
        // Nothing stored keeps the date the window set, as a date picker
        // does (a range that starts at the beginning stays so).
        if (!setting.trimmed().isEmpty())
            showValue(control, setting);
        break;
    case Kind::ListCombo: {
        auto* combo = static_cast<QComboBox*>(control);
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemData(i).toString() == setting) {
                combo->setCurrentIndex(i);
                break;
            }
        }
        break;
    }
    case Kind::CheckBox: {
        bool ok = false;
        const int state = setting.toInt(&ok);
        if (ok && state >= 0 && state <= 2)
            static_cast<QCheckBox*>(control)->setCheckState(checkStateOf(state));
        break;
    }
    case Kind::SpinBox: {
        bool ok = false;
        const int value = setting.trimmed().toInt(&ok);
        if (ok) // a stored value outside the box's range gives its nearer end
            static_cast<QSpinBox*>(control)->setValue(value);
        break;
    }
    default:
        break;
    }
}

// Shows the field in the control, takes that as its unchanged state and
// notes the row it was read from (key; invalid: none known) and its value.
void showField(QWidget* control, const Field& field, const QVariant& decimals, const QVariant& key) {
    const Kind kind = kindOf(control);
    showValue(control, kind, displayValue(field, decimals));
    rememberShown(control, kind);
    ControlMemory::Of(control).rememberAsRead(key, field.Value);
}

// The field of the record's current row; nullopt when the record has no
// such field or its row cannot be read.
std::optional<Field> fieldOfRow(const QString& fieldName, const Recordset& record) {
    try {
        const int index = record.FieldIndex(fieldName);
        if (index < 0)
            return std::nullopt;
        return record.FieldAt(index);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

// The row key the controls note for the record's current row: without a
// current row nothing is known of the row, and nothing is checked.
QVariant keyOfCurrentRow(const Recordset& record, const QVariant& key) {
    return record.Eof() || record.Bof() ? QVariant() : key;
}

// Shows the field of the record's current row in the control (showField); a
// missing field or a row that cannot be read leaves the control as it was.
void fillFromField(QWidget* control, const QString& fieldName, const Recordset& record, const QVariant& decimals,
                   const QVariant& key) {
    const std::optional<Field> field = fieldOfRow(fieldName, record);
    if (!field)
        return;
    try {
        showField(control, *field, decimals, keyOfCurrentRow(record, key));
    } catch (const AppError&) {
        // a value the control cannot take leaves it as it was
    }
}

// What the controls are to remember of a row the save has just written:
// each control's value as stored and the row's fields as the save left them,
// taken now (the recordset may move on) and handed to the controls once the
// write is stored. A save whose transaction does not commit leaves the
// controls as they were, so the next save writes the input again and
// compares with the row as it was really read.
void rememberOnceStored(const QList<QWidget*>& controls, const QString& table, const Recordset& record) {
    struct Remembered {
        QPointer<QWidget> control;
        std::optional<QVariant> shown;
        bool read = false;
        bool known = true; // false: the row could not be read, no check
        QVariant value;
    };
    auto remembered = std::make_shared<QList<Remembered>>();
    const QVariant key = ControlMemory::RowKeyOf(record);
    forEachBound(controls, table, [&](QWidget* control, const clsTag& tag) {
        Remembered item{control, currentValue(control), false, true, {}};
        try {
            const int index = record.FieldIndex(tag.DBField());
            if (index >= 0) {
                item.read = true;
                item.value = record.Value(index);
            }
        } catch (const AppError&) {
            item.read = true;
            item.known = false;
        }
        remembered->append(std::move(item));
        return true;
    });
    TransactionScope::WhenCommitted(record, [remembered, key] {
        for (const Remembered& item : std::as_const(*remembered)) {
            if (!item.control)
                continue;
            ControlMemory& memory = ControlMemory::Of(item.control);
            if (item.shown)
                memory.shown = item.shown;
            if (item.read)
                memory.rememberAsRead(item.known ? key : QVariant(), item.value);
        }
    });
}

} // namespace

namespace Globales {

void SetControlFromField(QWidget* control, const QString& fieldName, const Recordset& record,
                         const QVariant& decimals) {
    if (control)
        fillFromField(control, fieldName, record, decimals, ControlMemory::RowKeyOf(record));
}

void FillControlsFromRecord(const QList<QWidget*>& controls, const QString& table, const Recordset& record) {
    const QVariant key = ControlMemory::RowKeyOf(record); // one row for all of them
    forEachBound(controls, table, [&record, &key](QWidget* control, const clsTag& tag) {
        fillFromField(control, tag.DBField(), record, QVariant(), key);
        return true;
    });
}

void FillControlsFromRecord(const QList<QWidget*>& controls, const QString& table, const Recordset& record,
                            const std::function<bool(const QWidget*)>& waits, WaitingFields& waiting) {
    waiting.waiting_.clear();
    const QVariant key = ControlMemory::RowKeyOf(record);
    forEachBound(controls, table, [&](QWidget* control, const clsTag& tag) {
        if (!waits(control)) {
            fillFromField(control, tag.DBField(), record, QVariant(), key);
        } else if (std::optional<Field> field = fieldOfRow(tag.DBField(), record)) {
            waiting.waiting_.push_back({control, std::move(*field), keyOfCurrentRow(record, key)});
        }
        return true;
    });
}

void WaitingFields::ShowAll() {
    // Taken first: showing a field may lead back here (a control's signal).
    const std::vector<Waiting> shown = std::exchange(waiting_, {});
    for (const Waiting& entry : shown) {
        if (!entry.control)
            continue;
        try {
            showField(entry.control, entry.field, QVariant(), entry.rowKey);
        } catch (const AppError&) {
            // a value the control cannot take leaves it as it was
        }
    }
}

QVariant TypedValueOfControl(const clsTag& tag, QWidget* control, bool forNewRow) {
    const char16_t letter = typeLetter(tag);
    if (showsNoDate(control))
        return {};
    if (isNothingChosen(control))
        return forNewRow ? QVariant() : typedValue(letter, 0);
    return typedValue(letter, rawValue(control, forNewRow ? Purpose::Insert : Purpose::Update));
}

QWidget* FirstNumberFieldWithText(const QList<QWidget*>& controls, const QString& table) {
    QWidget* found = nullptr;
    forEachBound(controls, table, [&found](QWidget* control, const clsTag& tag) {
        if (typeLetter(tag) != u'N')
            return true;
        const std::optional<QString> typed = typedText(control);
        if (typed && !typed->trimmed().isEmpty() && !typedNumber(*typed))
            found = control;
        return found == nullptr;
    });
    return found;
}

bool NumberFieldsAreNumbers(const QList<QWidget*>& controls, const QString& table) {
    return FieldsCanBeStored(controls, table, nullptr);
}

bool FieldsCanBeStored(const QList<QWidget*>& controls, const QString& table, const Recordset* record) {
    QWidget* refused = nullptr;
    QString refusal;
    forEachBound(controls, table, [&](QWidget* control, const clsTag& tag) {
        if (changedSinceShown(control))
            refusal = refusalOf(control, tag, record);
        if (!refusal.isEmpty())
            refused = control;
        return refused == nullptr;
    });
    if (!refused)
        return true;
    ShowMessage(refusal, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
    refused->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(refused))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(refused); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    return false;
}

void SetFieldRange(QWidget* control, double min, double max) {
    control->setProperty("fieldMin", min);
    control->setProperty("fieldMax", max);
}

void RememberShownValues(const QList<QWidget*>& controls, const QString& table) {
    forEachBound(controls, table, [](QWidget* control, const clsTag&) {
        rememberShown(control);
        return true;
    });
}

QString ShownCaption(const QWidget* control) {
    return control ? shownCaption(control) : QString();
}

QList<std::pair<QWidget*, QString>> BoundFields(const QList<QWidget*>& controls, const QString& table) {
    QList<std::pair<QWidget*, QString>> bound;
    forEachBound(controls, table, [&bound](QWidget* control, const clsTag& tag) {
        bound.append({control, tag.DBField()});
        return true;
    });
    return bound;
}

void ForgetShownValue(QWidget* control) {
    if (control)
        ControlMemory::Of(control).shown.reset();
}

QList<std::pair<QString, QVariant>> ValuesToStore(const QList<QWidget*>& controls, const QString& table,
                                                  bool adding) {
    QList<std::pair<QString, QVariant>> values;
    forEachBound(controls, table, [&](QWidget* control, const clsTag& tag) {
        // a stored row keeps what nobody changed
        if (adding || changedSinceShown(control))
            values.append({tag.DBField(), TypedValueOfControl(tag, control, adding)});
        return true;
    });
    return values;
}

std::optional<qint64> WholeNumberOfField(QWidget* control) {
    clsTag tag;
    tag.TagDivide(TagOf(control));
    const QString typed = typedText(control).value_or(QString()).trimmed();
    const std::optional<double> number = typed.isEmpty() ? std::nullopt : typedNumber(typed);
    if (number && *number == std::round(*number) && std::fabs(*number) < 2147483648.0)
        return qint64(*number);
    const QString caption = fieldCaption(control, tag);
    ShowMessage(number ? refusalText("Im Feld \"%1\" ist nur eine ganze Zahl möglich.",
                                     "Il campo \"%1\" accetta solo numeri interi.", caption)
                       : refusalText("Bitte geben Sie im Feld \"%1\" eine Zahl ein.",
                                     "Il campo \"%1\" deve contenere un numero.", caption),
                MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    return std::nullopt;
}

namespace {

// Another workstation that kept the database past the wait refused the whole
// write: the window's save stored nothing and keeps what was typed, and says
// so, as a save that waited to begin its transaction does.
clsErrObject toldAsSave(const AppError& error) {
    clsErrObject told = error.err;
    if (told.Description == DbError::otherWorkstationWritesText(false))
        told.Description = DbError::otherWorkstationWritesText(true);
    return told;
}

} // namespace

bool SaveControlsToRecord(const QList<QWidget*>& controls, const QString& table, Recordset& record,
                          bool adding, bool* duplicateKey) {
    if (duplicateKey)
        *duplicateKey = false;
    if (!FieldsCanBeStored(controls, table, &record))
        return false;
    try {
        if (!adding && DecideOnOtherChanges(controls, table, record) != SaveDecision::Save)
            return false;
        const QList<std::pair<QString, QVariant>> values = ValuesToStore(controls, table, adding);
        if (adding)
            record.AddNew();
        for (const auto& [field, value] : values)
            record.SetValue(field, value);
        record.Update();
        // The next save compares with what this one stored, once it is.
        rememberOnceStored(controls, table, record);
        return true;
    } catch (const AppError& error) {
        try {
            record.CancelUpdate();
        } catch (const AppError&) {
            // nothing was pending
        }
        if (duplicateKey && error.err.Number == DbError::DuplicateKey)
            *duplicateKey = true;
        else
            clsErrHandler::Report(toldAsSave(error));
        return false;
    }
}

QString SQLValueOfControl(const clsTag& tag, QWidget* control) {
    return literalOfControl(tag, control, Purpose::Insert);
}

QString SQLAssignment(const clsTag& tag, QWidget* control) {
    return QStringLiteral(" [") + tag.DBField() + QStringLiteral("] = ") +
           literalOfControl(tag, control, Purpose::Update);
}

QString SQLFieldName(const clsTag& tag, QWidget*) {
    QString field = tag.DBField();
    return QLatin1Char('[') + field.replace(QLatin1Char('.'), QLatin1String("].[")) + QLatin1Char(']');
}

QString InsertStatement(const QString& table, const QList<QWidget*>& controls) {
    QStringList fields;
    QStringList values;
    forEachBound(controls, table, [&](QWidget* control, const clsTag& tag) {
        fields.append(SQLFieldName(tag, control));
        values.append(SQLValueOfControl(tag, control));
        return true;
    });
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + fields.join(QLatin1Char(',')) +
           QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QStringLiteral(");");
}

QString UpdateStatement(const QString& table, const QList<QWidget*>& controls, const QVariant& id) {
    QStringList assignments;
    forEachBound(controls, table, [&](QWidget* control, const clsTag& tag) {
        assignments.append(SQLAssignment(tag, control));
        return true;
    });
    QString sql =
        QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments.join(QLatin1Char(','));
    if (id.isValid() && !id.isNull())
        sql += QStringLiteral("WHERE ID = ") + id.toString();
    return sql;
}

void SaveControlsToRegistry(const QList<QWidget*>& controls) {
    clsTag tag;
    for (QWidget* control : controls) {
        tag.TagDivide(TagOf(control));
        if (tag.Location() != u"RG")
            continue;
        if (const std::optional<QString> value = settingOf(control))
            Registry::setValue(tag.DBTable(), tag.RegistryKey(), *value);
    }
}

void LoadControlsFromRegistry(const QList<QWidget*>& controls) {
    clsTag tag;
    for (QWidget* control : controls) {
        tag.TagDivide(TagOf(control));
        if (tag.Location() != u"RG")
            continue;
        const QString fallback =
            tag.HasRegistryDefault() ? tag.ControlType() : settingDefaultOf(kindOf(control));
        restoreSetting(control, Registry::value(tag.DBTable(), tag.RegistryKey(), fallback));
    }
}

void ReplaceApostrophe(QLineEdit* box) {
    if (box && box->text().contains(QLatin1Char('\'')))
        box->setText(box->text().replace(QLatin1Char('\''), QLatin1Char('`')));
}

} // namespace Globales
