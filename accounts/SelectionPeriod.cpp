/*
 * Ties a group of radio buttons to two date fields, so that switching a button on fills or unlocks
 * the dates. The buttons and their option numbers stand in two lists that run in parallel, and
 * lookups go through the position they share. The date fields belong to the window and must
 * outlive the group's use of them.
 */
#include "accounts/SelectionPeriod.h"

#include "core/ui/DateInput.h"
#include "core/util/PeriodPresets.h"

#include <QRadioButton>

SelectionPeriod::SelectionPeriod(QWidget* parent, DateInput* from, DateInput* to, Captions captions,
                                 const QList<int>& indices, const QString& nameSuffix)
    : QObject(parent), from_(from), to_(to), indices_(indices) {
    for (int index : indices) {
        auto* button = new QRadioButton(Caption(captions, index), parent);
        button->setObjectName(QStringLiteral("optZeitraum%1").arg(index) + nameSuffix);
        // The signal also comes from the button being switched off, so only `on` acts. It fires
        // when code checks a button too, but not on a click on the option already chosen.
        connect(button, &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                ZeitraumSetzen(index);
        });
        buttons_.append(button);
    }
}

// An index without a case gets an empty caption, but its button is still created.
QString SelectionPeriod::Caption(Captions captions, int index) {
    const bool account = captions == Captions::AccountPrint;
    switch (index) {
    case PeriodPresets::YearBeforeLast:
        return account ? QStringLiteral("Vor&letztes Jahr") : QStringLiteral("Vorletztes Jahr");
    case PeriodPresets::LastYear:
        return QStringLiteral("Vorjahr");
    case PeriodPresets::PreviousQuarter:
        return QStringLiteral("Voriges Quartal");
    case PeriodPresets::LastMonth:
        return QStringLiteral("Vormonat");
    case PeriodPresets::OwnPeriod:
        return account ? QStringLiteral("Eigener &Zeitraum ...") : QStringLiteral("Anderes...");
    case PeriodPresets::ThisYear:
        return QStringLiteral("Aktuelles Jahr");
    case PeriodPresets::MonthBeforeLast:
        return QStringLiteral("Vorvor&monat");
    default:
        return QString();
    }
}

QRadioButton* SelectionPeriod::option(int index) const {
    // The index is an option number, not a position: in a group of options 1 and 4, option 4 is
    // found at position 1.
    const qsizetype at = indices_.indexOf(index);
    return at < 0 ? nullptr : buttons_[at];
}

int SelectionPeriod::Selected() const {
    for (qsizetype i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return indices_[i];
    return -1;
}

void SelectionPeriod::BindToRegistry(const QString& section, const std::function<QString(int)>& keyOf) {
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        QString tag = QStringLiteral("RG;") + section + QLatin1Char(';') + keyOf(indices_[i]);
        // Only this option carries a default, as in "RG;S;K;True" for section "S" and key "K".
        if (indices_[i] == PeriodPresets::OwnPeriod)
            tag += QStringLiteral(";True");
        buttons_[i]->setProperty("tag", tag);
    }
}

void SelectionPeriod::ZeitraumSetzen(int index) {
    const bool own = index == PeriodPresets::OwnPeriod;
    from_->setEnabled(own);
    to_->setEnabled(own);
    // An index for which no period comes back leaves the dates unchanged, although the fields are
    // locked unless it is OwnPeriod.
    if (const auto period = PeriodPresets::Of(index)) {
        from_->setDate(period->from);
        to_->setDate(period->to);
    }
}
