/*
 * Carries values between widgets, the database and the registry, steered by the tag text a widget
 * holds. Towards SQL, the control's value first becomes text in the regional format and then, by
 * the first letter of the tag's type, a literal. Towards the screen, a recordset field arrives as
 * display text or as its typed value. The registry pair skips controls whose location is not RG
 * and stores plain text instead of literals.
 */
#include "reference/TagBinding.h"

#include "core/db/Recordset.h"
#include "core/settings/Registry.h"
#include "core/util/RegionalLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace TagBinding {
namespace {

QString formatNumber(double value) {
    if (value == 0.0)
        return QStringLiteral("0");
    return RegionalLocale::current().toString(value, 'f', 2);
}

// The raw value of a control, before it becomes a literal.
QString rawValue(QWidget* control, bool forUpdate) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable())
            return combo->currentText();
        // With nothing chosen, a number field gets NULL in an INSERT but 0 in an UPDATE;
        // numberLiteral yields NULL for the word NULL because it does not parse as a number.
        if (combo->currentIndex() < 0)
            return forUpdate ? QStringLiteral("0") : QStringLiteral("NULL");
        return combo->currentData().toString();
    }
    if (auto* check = qobject_cast<QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    // literal reads this text back with the same locale and short format, so both must change
    // together.
    if (auto* date = qobject_cast<QDateEdit*>(control))
        return RegionalLocale::current().toString(date->date(), QLocale::ShortFormat);
    return QString();
}

// Tries the regional format first and the C format only if that fails. Text that neither accepts,
// an empty one included, becomes NULL instead of 0.
QString numberLiteral(const QString& text) {
    bool ok = false;
    double value = RegionalLocale::current().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = text.trimmed().toDouble(&ok);
    if (!ok)
        return QStringLiteral("NULL");
    // Fixed notation keeps exponents out of the SQL. The loop then cuts trailing zeros and a bare
    // point, so 100.0000000000 ends as 100; without its test for the point it would go on to 1.
    QString digits = QString::number(value, 'f', 10);
    while (digits.contains(QLatin1Char('.')) && (digits.endsWith(QLatin1Char('0')) || digits.endsWith(QLatin1Char('.'))))
        digits.chop(1);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

QString literal(const Tag& tag, const QString& raw) {
    const QChar kind = tag.type.isEmpty() ? QChar() : tag.type.at(0).toUpper();
    // Doubling the apostrophe keeps it inside the literal: O'Neil becomes 'O''Neil'.
    if (kind == QLatin1Char('A'))
        return QLatin1Char('\'') + QString(raw).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    if (kind == QLatin1Char('N'))
        return numberLiteral(raw);
    if (kind == QLatin1Char('D') || kind == QLatin1Char('T')) {
        const QDateTime moment = RegionalLocale::current().toDateTime(raw, QLocale::ShortFormat);
        const QDate date = moment.isValid() ? moment.date() : RegionalLocale::current().toDate(raw, QLocale::ShortFormat);
        if (!date.isValid())
            return QStringLiteral("NULL");
        // The month comes first whatever the regional format is: 5 March 2024 becomes #03/05/2024#
        // for type D.
        return kind == QLatin1Char('D') ? date.toString(QStringLiteral("#MM/dd/yyyy#"))
                                        : moment.toString(QStringLiteral("#hh:mm MM/dd/yyyy#"));
    }
    if (kind == QLatin1Char('B'))
        return raw.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ? QStringLiteral("TRUE")
                                                                            : QStringLiteral("FALSE");
    return QString();
}

} // namespace

// The last part is the type whatever the count: DB;BA;BANummer;A gives field BANummer and type A,
// while RG;section;key leaves the field empty and puts the key in the type, where the registry
// functions look for it.
Tag TagOf(const QWidget* control) {
    const QStringList parts = control->property("tag").toString().split(QLatin1Char(';'));
    Tag tag;
    if (parts.size() >= 1)
        tag.location = parts.at(0);
    if (parts.size() >= 2)
        tag.table = parts.at(1);
    if (parts.size() >= 3)
        tag.field = parts.size() > 3 ? parts.at(2) : QString();
    tag.type = parts.last();
    return tag;
}

QString DisplayText(const Field& field) {
    if (!field.Value.isValid() || field.Value.isNull())
        return QString();
    switch (field.Type) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::UnsignedTinyInt:
        return QString::number(field.Value.toLongLong());
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency:
        return formatNumber(field.Value.toDouble());
    // literal compares with this same word for type B, so it must not be translated.
    case AdoType::Boolean:
        return field.Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return field.Value.toString();
    }
}

void ShowField(QWidget* control, const QString& field, const Recordset& rs) {
    const int index = rs.FieldIndex(field);
    if (index < 0)
        return;
    const Field value = rs.FieldAt(index);
    const QString text = DisplayText(value);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A pick list is set by the stored key, not by text; a key that none of its items holds
        // gives index -1 and clears the choice.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findData(value.Value.toLongLong()));
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        if (value.Value.isValid() && !value.Value.isNull())
            check->setChecked(value.Value.toBool());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
        date->setDate(value.Value.toDate());
    }
}

// A dot separates names that need their own brackets: BA.ID becomes [BA].[ID].
QString FieldName(const Tag& tag) {
    return QLatin1Char('[') + QString(tag.field).replace(QLatin1Char('.'), QStringLiteral("].[")) + QLatin1Char(']');
}

QString InsertValue(const Tag& tag, QWidget* control) {
    return literal(tag, rawValue(control, false)) + QLatin1Char(' ');
}

QString Assignment(const Tag& tag, QWidget* control) {
    return QStringLiteral(" [") + tag.field + QStringLiteral("] = ") + literal(tag, rawValue(control, true)) +
           QLatin1Char(' ');
}

void SaveToRegistry(const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        const Tag tag = TagOf(control);
        if (tag.location != QLatin1String("RG"))
            continue;
        const QString key = tag.field.isEmpty() ? tag.type : tag.field;
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && !combo->isEditable()) {
            // Without a choice the stored entry stays as it was.
            if (combo->currentIndex() >= 0)
                Registry::setValue(tag.table, key, combo->currentData().toString());
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            Registry::setValue(tag.table, key, check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QDateEdit*>(control) ||
                   qobject_cast<QComboBox*>(control)) {
            Registry::setValue(tag.table, key, rawValue(control, false));
        }
    }
}

void LoadFromRegistry(const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        const Tag tag = TagOf(control);
        if (tag.location != QLatin1String("RG"))
            continue;
        const QString key = tag.field.isEmpty() ? tag.type : tag.field;
        const QString fallback = tag.field.isEmpty() ? QString() : tag.type;
        // With neither a stored value nor a default the control keeps its content; a check box
        // goes on, because a missing entry ticks it below.
        if (!Registry::contains(tag.table, key) && fallback.isEmpty() && !qobject_cast<QCheckBox*>(control))
            continue;
        const QString value = Registry::value(tag.table, key, fallback);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // A stored key that is not in the list keeps the present choice, whereas ShowField
            // clears it.
            if (combo->isEditable())
                combo->setEditText(value);
            else if (const int index = combo->findData(value.toLongLong()); index >= 0)
                combo->setCurrentIndex(index);
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setChecked(Registry::value(tag.table, key, QStringLiteral("1")) != QLatin1String("0"));
        } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
            // SaveToRegistry writes dates in this format; text that does not parse, as after a
            // change of regional settings, leaves the date alone.
            const QDate day = RegionalLocale::current().toDate(value, QLocale::ShortFormat);
            if (day.isValid())
                date->setDate(day);
        }
    }
}

} // namespace TagBinding
