/*
 * Edits the repetition of an appointment and leaves the result in m_pMasterEvent, which the caller
 * reads after the dialog closes. setEvent picks or makes the pattern, puts a working copy in
 * pattern_ and has showPattern fill the controls; it has to run before the dialog is shown,
 * because it also fills the lists. onOk reads the controls into another copy with readPattern,
 * which refuses the first bad field, and then writes pattern, state and times to m_pMasterEvent.
 * onRemove makes a single appointment of the series, and done undoes a cancelled new series.
 */
#include "calendar/frmEditRecurrence.h"

#include "calendar/CalendarStore.h"
#include "calendar/RecurrenceRule.h"
#include "core/base/Clock.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/DateHelpers.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Sunday is bit 1, Monday 2, up to Saturday 64. "Wochentag" is 2 + 4 + 8 + 16 + 32 = 62,
// "Wochenende" 1 + 64 = 65, "Tag" all seven = 127. The entries below stand in the same order,
// because the two tables are joined by index.
constexpr int kMaskOfIndex[] = {127, 62, 65, 1, 2, 4, 8, 16, 32, 64};
const char* const kWeekdayEntries[] = {"Tag",      "Wochentag",  "Wochenende", "Sonntag", "Montag",
                                       "Dienstag", "Mittwoch",   "Donnerstag", "Freitag", "Samstag"};
// The weekday boxes with their access keys: none of them is a key of the
// frames the weekly page shares the dialog with.
const char* const kDayNames[7] = {"M&ontag",  "D&ienstag", "Mittwo&ch", "&Donnerstag",
                                  "&Freitag", "&Samstag",  "Sonnta&g"};

QString text(const char* latin) { return QString::fromUtf8(latin); }

// A caption that leads to its field: Alt with its underlined letter puts the
// cursor there.
QLabel* captionOf(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    return label;
}

// The number at the start of a text ("90 Minuten" gives 90); nullopt when
// the text does not start with one.
std::optional<int> leadingNumber(const QString& value) {
    // Digits alone count, so a sign or a letter in front gives nullopt, as does a number too large
    // for int.
    const QString t = value.trimmed();
    int end = 0;
    while (end < t.size() && t.at(end).isDigit())
        ++end;
    if (end == 0)
        return std::nullopt;
    bool ok = false;
    const int n = t.left(end).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<QDate> dateOf(const QString& value) {
    const auto moment = Globales::ReadDateTimeText(value.trimmed());
    return moment ? std::optional<QDate>(moment->date()) : std::nullopt;
}

// "hh:mm" (also "24:00") as a time of day; nullopt when it does not read.
std::optional<QTime> timeOf(const QString& value) {
    // Parts after the minutes are ignored, so "08:30:15" reads as 8:30; "8" without a colon does
    // not read.
    const QStringList parts = value.trimmed().split(':');
    if (parts.size() < 2)
        return std::nullopt;
    bool okH = false, okM = false;
    const int h = parts[0].toInt(&okH), m = parts[1].toInt(&okM);
    if (!okH || !okM || h < 0 || m < 0 || m > 59 || h > 24 || (h == 24 && m > 0))
        return std::nullopt;
    return h == 24 ? QTime(0, 0) : QTime(h, m);
}

QLineEdit* numberBox(QWidget* parent, const QString& value) {
    auto* box = new QLineEdit(value, parent);
    box->setMaximumWidth(48);
    return box;
}

// The focus moves after the message is closed, so the user lands in the field to correct.
void refuse(QWidget* field, const QString& message) {
    Globales::ShowMessage(message, MsgStyle::Exclamation, QStringLiteral("Terminserie"));
    field->setFocus();
}

} // namespace

frmEditRecurrence::frmEditRecurrence(CalendarStore& store, const CalendarSelection& selection, QWidget* parent)
    : QDialog(parent), store_(store), selection_(selection) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmEditRecurrence"));
    setWindowTitle(QStringLiteral("Terminserie"));
    build();
}

// Looks the low seven bits up in the table: 65 gives index 2. A mix the table does not hold, such
// as 6 for Monday and Tuesday, gives 0, the entry "Tag".
int frmEditRecurrence::WhichDayMask2index(int mask) {
    const int low = mask & 127;
    for (int i = 0; i < 10; ++i)
        if (kMaskOfIndex[i] == low)
            return i;
    return 0;
}

// The reverse of WhichDayMask2index; -1 from a list without a selection gives 0, no day at all.
int frmEditRecurrence::index2WhichDayMask(int index) {
    return index >= 0 && index < 10 ? kMaskOfIndex[index] : 0;
}

void frmEditRecurrence::build() {
    auto* layout = new QVBoxLayout(this);

    auto* appointment = new QGroupBox(QStringLiteral("Termin"), this);
    auto* a = new QHBoxLayout(appointment);
    cmbEventStartTime = new QComboBox(appointment);
    cmbEventStartTime->setEditable(true);
    cmbEventDuration = new QComboBox(appointment);
    cmbEventDuration->setEditable(true);
    lblEventEnd = new QLabel(appointment);
    a->addWidget(captionOf(QStringLiteral("&Beginn"), cmbEventStartTime, appointment));
    a->addWidget(cmbEventStartTime);
    a->addWidget(captionOf(QStringLiteral("Da&uer"), cmbEventDuration, appointment));
    a->addWidget(cmbEventDuration);
    a->addWidget(new QLabel(QStringLiteral("Ende"), appointment));
    a->addWidget(lblEventEnd);
    layout->addWidget(appointment);

    auto* patternFrame = new QGroupBox(QStringLiteral("Serienmuster"), this);
    auto* p = new QHBoxLayout(patternFrame);
    auto* kinds = new QVBoxLayout;
    // Radio buttons with the same parent exclude each other. The kinds sit on patternFrame, the
    // options on their own page and the end options on the range frame, so each group switches
    // independently; moving a button to another parent would join it to that group.
    optDaily = new QRadioButton(QStringLiteral("&Täglich"), patternFrame);
    optWeekly = new QRadioButton(QStringLiteral("&Wöchentlich"), patternFrame);
    optMonthly = new QRadioButton(QStringLiteral("&Monatlich"), patternFrame);
    optYearly = new QRadioButton(QStringLiteral("&Jährlich"), patternFrame);
    for (QRadioButton* o : {optDaily, optWeekly, optMonthly, optYearly}) {
        kinds->addWidget(o);
        // A switch sends two signals, one for the button going off and one for the button coming
        // on; the latter turns the page.
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                showPage();
        });
    }
    p->addLayout(kinds);
    // The pages are added in the order of the kinds, daily, weekly, monthly, yearly, since
    // showPage uses the button's place as page index.
    pages = new QStackedWidget(patternFrame);
    p->addWidget(pages, 1);

    auto* daily = new QWidget(pages);
    auto* d = new QGridLayout(daily);
    optDailyEvery = new QRadioButton(QStringLiteral("Je&den"), daily);
    txtDailyInterval = numberBox(daily, QStringLiteral("1"));
    optDailyWorkday = new QRadioButton(QStringLiteral("Jeden &Arbeitstag"), daily);
    d->addWidget(optDailyEvery, 0, 0);
    d->addWidget(txtDailyInterval, 0, 1);
    d->addWidget(new QLabel(QStringLiteral("Tag(e)"), daily), 0, 2);
    d->addWidget(optDailyWorkday, 1, 0, 1, 3);
    pages->addWidget(daily);

    auto* weekly = new QWidget(pages);
    auto* w = new QGridLayout(weekly);
    txtWeeklyInterval = numberBox(weekly, QStringLiteral("1"));
    w->addWidget(captionOf(QStringLiteral("Jede/A&lle"), txtWeeklyInterval, weekly), 0, 0);
    w->addWidget(txtWeeklyInterval, 0, 1);
    w->addWidget(new QLabel(QStringLiteral("Woche(n) am"), weekly), 0, 2);
    // Box 0 is Monday. Four boxes fill the first row and three the second: i = 5, Saturday, goes
    // to row 1 + 5 / 4 = 2, column 1.
    for (int i = 0; i < 7; ++i) {
        chkWeekDay[i] = new QCheckBox(text(kDayNames[i]), weekly);
        w->addWidget(chkWeekDay[i], 1 + i / 4, i % 4);
    }
    pages->addWidget(weekly);

    auto* monthly = new QWidget(pages);
    auto* m = new QGridLayout(monthly);
    optMonthlyDay = new QRadioButton(QStringLiteral("Ta&g"), monthly);
    cmbMonthlyDay = new QComboBox(monthly);
    txtMonthlyInterval = numberBox(monthly, QString());
    optMonthlyThe = new QRadioButton(QStringLiteral("&Am"), monthly);
    cmbMonthlyWhich = new QComboBox(monthly);
    cmbMonthlyDayOfWeek = new QComboBox(monthly);
    txtMonthlyInterval2 = numberBox(monthly, QString());
    m->addWidget(optMonthlyDay, 0, 0);
    m->addWidget(cmbMonthlyDay, 0, 1);
    m->addWidget(captionOf(QStringLiteral("je&des"), txtMonthlyInterval, monthly), 0, 2);
    m->addWidget(txtMonthlyInterval, 0, 3);
    m->addWidget(new QLabel(QStringLiteral("Monat"), monthly), 0, 4);
    m->addWidget(optMonthlyThe, 1, 0);
    m->addWidget(cmbMonthlyWhich, 1, 1);
    m->addWidget(cmbMonthlyDayOfWeek, 1, 2);
    m->addWidget(captionOf(QStringLiteral("jede&s"), txtMonthlyInterval2, monthly), 1, 3);
    m->addWidget(txtMonthlyInterval2, 1, 4);
    m->addWidget(new QLabel(QStringLiteral("Monat"), monthly), 1, 5);
    pages->addWidget(monthly);

    auto* yearly = new QWidget(pages);
    auto* y = new QGridLayout(yearly);
    optYearlyDay = new QRadioButton(QStringLiteral("Ta&g"), yearly);
    cmbYearlyMonth = new QComboBox(yearly);
    cmbYearlyDay = new QComboBox(yearly);
    optYearlyThe = new QRadioButton(QStringLiteral("&Am"), yearly);
    cmbYearlyWhich = new QComboBox(yearly);
    cmbYearlyDayOfWeek = new QComboBox(yearly);
    cmbYearlyMonth2 = new QComboBox(yearly);
    y->addWidget(optYearlyDay, 0, 0);
    y->addWidget(cmbYearlyMonth, 0, 1);
    y->addWidget(cmbYearlyDay, 0, 2);
    y->addWidget(optYearlyThe, 1, 0);
    y->addWidget(cmbYearlyWhich, 1, 1);
    y->addWidget(cmbYearlyDayOfWeek, 1, 2);
    y->addWidget(captionOf(QStringLiteral("&im"), cmbYearlyMonth2, yearly), 1, 3);
    y->addWidget(cmbYearlyMonth2, 1, 4);
    pages->addWidget(yearly);
    layout->addWidget(patternFrame);

    auto* range = new QGroupBox(QStringLiteral("Wiederholungsbereich"), this);
    auto* r = new QGridLayout(range);
    txtStartDate = new QLineEdit(range);
    optNoEnd = new QRadioButton(QStringLiteral("&Kein Enddatum"), range);
    optEndAfter = new QRadioButton(QStringLiteral("Beenden nac&h"), range);
    txtOccurrences = numberBox(range, QStringLiteral("10"));
    optEndBy = new QRadioButton(QStringLiteral("B&eenden am"), range);
    txtEndDate = new QLineEdit(range);
    r->addWidget(captionOf(QStringLiteral("Begi&nn"), txtStartDate, range), 0, 0);
    r->addWidget(txtStartDate, 0, 1);
    r->addWidget(optNoEnd, 0, 2, 1, 2);
    r->addWidget(optEndAfter, 1, 2);
    r->addWidget(txtOccurrences, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Wiederholungen"), range), 1, 4);
    r->addWidget(optEndBy, 2, 2);
    r->addWidget(txtEndDate, 2, 3, 1, 2);
    layout->addWidget(range);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnRemoveRecurrence = new QPushButton(QStringLiteral("Se&rie entfernen"), this);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnRemoveRecurrence);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &frmEditRecurrence::onOk);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRemoveRecurrence, &QPushButton::clicked, this, &frmEditRecurrence::onRemove);
    // The end label follows both boxes. currentTextChanged fires for typed, picked and code-set
    // text alike.
    connect(cmbEventDuration, &QComboBox::currentTextChanged, this, [this] { updateEndTime(); });
    connect(cmbEventStartTime, &QComboBox::currentTextChanged, this, [this] { updateEndTime(); });
}

void frmEditRecurrence::fillLists() {
    // Runs to 24:00 inclusive, which gives 49 entries; offset 570 becomes 570 / 60 = 9 and 570 %
    // 60 = 30, "09:30". timeOf reads "24:00" as midnight.
    for (int offset = 0; offset <= 1440; offset += 30)
        cmbEventStartTime->addItem(QStringLiteral("%1:%2").arg(offset / 60, 2, 10, QChar('0')).arg(offset % 60, 2, 10, QChar('0')));
    // Each text starts with its minutes because leadingNumber reads the digits in front: "120
    // Minuten (2 Stunden)" counts as 120, while "2 Stunden" would count as 2.
    cmbEventDuration->addItems({QStringLiteral("5 Minuten"), QStringLiteral("10 Minuten"), QStringLiteral("15 Minuten"),
                                QStringLiteral("30 Minuten"), QStringLiteral("60 Minuten (1 Stunde)"),
                                QStringLiteral("120 Minuten (2 Stunden)"), QStringLiteral("180 Minuten (3 Stunden)"),
                                QStringLiteral("240 Minuten (4 Stunden)"), QStringLiteral("1440 Minuten (1 Tag)"),
                                QStringLiteral("2880 Minuten (2 Tage)")});
    // Without a valid selection the lists keep their first entry.
    const QDate preset = selection_.isValid ? selection_.Begin.date() : QDate();
    const auto fillDays = [&preset](QComboBox* list) {
        for (int day = 1; day <= 31; ++day)
            list->addItem(QString::number(day));
        if (preset.isValid())
            list->setCurrentIndex(preset.day() - 1);
    };
    const auto fillWeekdays = [&preset](QComboBox* list) {
        for (const char* entry : kWeekdayEntries)
            list->addItem(text(entry));
        // Qt counts Monday as 1 and Sunday as 7. Sunday gives 3 + 7 % 7 = 3, "Sonntag", and
        // Wednesday 3 + 3 = 6, "Mittwoch".
        if (preset.isValid())
            list->setCurrentIndex(3 + preset.dayOfWeek() % 7);
    };
    if (cmbMonthlyDay->count() == 0) {
        fillDays(cmbMonthlyDay);
        // The position counts: readPattern stores the index + 1, so the second entry gives Which
        // 2. The yearly list works the same way.
        cmbMonthlyWhich->addItems({QStringLiteral("ersten"), QStringLiteral("zweiten"), QStringLiteral("dritten"),
                                   QStringLiteral("vierten"), QStringLiteral("fünften")});
        fillWeekdays(cmbMonthlyDayOfWeek);
    }
    for (QLineEdit* box : {txtMonthlyInterval, txtMonthlyInterval2})
        if (box->text().isEmpty())
            box->setText(QStringLiteral("1"));
    if (cmbYearlyDay->count() == 0) {
        fillDays(cmbYearlyDay);
        cmbYearlyWhich->addItems({QStringLiteral("ersten"), QStringLiteral("zweiten"), QStringLiteral("dritten"),
                                  QStringLiteral("vierten"), QStringLiteral("letzten")});
        fillWeekdays(cmbYearlyDayOfWeek);
        for (int month = 1; month <= 12; ++month)
            cmbYearlyMonth->addItem(Globales::GetMonthName(month));
        for (int i = 0; i < cmbYearlyMonth->count(); ++i)
            cmbYearlyMonth2->addItem(cmbYearlyMonth->itemText(i));
        if (preset.isValid()) {
            cmbYearlyMonth->setCurrentIndex(preset.month() - 1);
            cmbYearlyMonth2->setCurrentIndex(preset.month() - 1);
        }
    }
}

// A single appointment becomes a new series. A master is edited as it is, with a pattern made from
// its times if it has none. An occurrence or exception is replaced by its master, or becomes a new
// series when the store gives no master with a pattern.
void frmEditRecurrence::setEvent(const CalendarEvent& event) {
    // Filled once, so calling setEvent again does not double the entries.
    if (cmbEventStartTime->count() == 0)
        fillLists();
    newPattern_ = false;
    m_bUpdateFromEvent = false;
    // Kept for done, which puts it back when a new series is cancelled.
    original_ = event;
    m_pMasterEvent = event;
    bool asNewSeries = event.RecurrenceState == RecurrenceSingle;
    if (event.RecurrenceState == RecurrenceMaster && !m_pMasterEvent.hasPattern()) {
        m_pMasterEvent.setPattern(RecurrencePattern::startingAt(
            event.StartDateTime, int(event.StartDateTime.secsTo(event.EndDateTime) / 60)));
    } else if (event.RecurrenceState == RecurrenceOccurrence || event.RecurrenceState == RecurrenceException) {
        // Tells the caller that m_pMasterEvent is no longer the event it handed over, so its
        // controls need a refresh.
        m_bUpdateFromEvent = true;
        if (auto master = store_.masterOf(event); master && master->hasPattern()) {
            m_pMasterEvent = *master;
        } else {
            // The series is gone or unreadable: what stands is edited as a
            // new series of its own.
            m_pMasterEvent.EventID = 0;
            m_pMasterEvent.RecurrencePatternID = 0;
            asNewSeries = true;
        }
    }
    if (asNewSeries) {
        const QDateTime begin = m_pMasterEvent.StartDateTime;
        // A reversed pair still gives a positive length, and a missing time gives 0. 10:00 to
        // 11:30 is 5400 seconds, so 90 minutes go into the pattern.
        const qint64 seconds = begin.isValid() && m_pMasterEvent.EndDateTime.isValid()
                                   ? qAbs(begin.secsTo(m_pMasterEvent.EndDateTime))
                                   : 0;
        m_pMasterEvent.setPattern(
            RecurrencePattern::startingAt(begin.isValid() ? begin : Clock::now(), int(seconds / 60)));
        m_pMasterEvent.RecurrenceState = RecurrenceMaster;
        // Makes done restore the original on Cancel and keeps the remove button off.
        newPattern_ = true;
    }
    // The dialog works on this copy; m_pMasterEvent keeps its pattern until onOk or onRemove.
    pattern_ = m_pMasterEvent.pattern();

    // Plain defaults that showPattern then overrides; showPage is called by hand because a button
    // already checked sends no signal.
    optDaily->setChecked(true);
    showPage();
    optNoEnd->setChecked(true);
    btnRemoveRecurrence->setEnabled(!newPattern_);
    showPattern();
}

void frmEditRecurrence::showPattern() {
    // A reference to pattern_, not a copy: filling the time box runs updateEndTime, which writes
    // the shown start back into pattern_.EventStartTime.
    const RecurrencePattern& p = pattern_;
    cmbEventStartTime->setCurrentText(Globales::Format(QVariant(p.EventStartTime), QStringLiteral("Short Time")));
    cmbEventDuration->setCurrentText(QString::number(p.EventDuration) + QStringLiteral(" Minuten"));
    // Needed when both texts were the same as before and no signal came.
    updateEndTime();
    switch (p.Type) {
    case RecursDaily:
        optDaily->setChecked(true);
        if (p.EveryWorkday) {
            optDailyWorkday->setChecked(true);
            txtDailyInterval->setText(QStringLiteral("1"));
        } else {
            optDailyEvery->setChecked(true);
            txtDailyInterval->setText(QString::number(p.Interval));
        }
        break;
    case RecursWeekly:
        optWeekly->setChecked(true);
        txtWeeklyInterval->setText(QString::number(p.Interval));
        // Box i stands for weekday i + 1, Monday to Sunday, the numbering handed to
        // DayMask::bitOf; readPattern uses the same.
        for (int i = 0; i < 7; ++i)
            chkWeekDay[i]->setChecked(p.Mask & DayMask::bitOf(i + 1));
        break;
    case RecursMonthly:
        optMonthly->setChecked(true);
        optMonthlyDay->setChecked(true);
        // Days, months and Which count from 1 in the pattern and from 0 in the lists.
        cmbMonthlyDay->setCurrentIndex(p.DayOfMonth - 1);
        txtMonthlyInterval->setText(QString::number(p.Interval));
        break;
    case RecursMonthNth:
        optMonthly->setChecked(true);
        optMonthlyThe->setChecked(true);
        cmbMonthlyWhich->setCurrentIndex(p.Which - 1);
        cmbMonthlyDayOfWeek->setCurrentIndex(WhichDayMask2index(p.Mask));
        txtMonthlyInterval2->setText(QString::number(p.Interval));
        break;
    case RecursYearly:
        optYearly->setChecked(true);
        optYearlyDay->setChecked(true);
        cmbYearlyMonth->setCurrentIndex(p.MonthOfYear - 1);
        cmbYearlyDay->setCurrentIndex(p.DayOfMonth - 1);
        break;
    case RecursYearNth:
        optYearly->setChecked(true);
        optYearlyThe->setChecked(true);
        cmbYearlyWhich->setCurrentIndex(p.Which - 1);
        cmbYearlyDayOfWeek->setCurrentIndex(WhichDayMask2index(p.Mask));
        cmbYearlyMonth2->setCurrentIndex(p.MonthOfYear - 1);
        break;
    }
    txtStartDate->setText(Globales::Format(QVariant(p.PatternStartDate), QStringLiteral("Short Date")));
    (p.PatternEndMethod == EndAfterOccurrences ? optEndAfter
     : p.PatternEndMethod == EndByDate        ? optEndBy
                                              : optNoEnd)
        ->setChecked(true);
    // Both end fields get a proposal first, ten occurrences and today plus five days, and the one
    // in use is then overwritten. The other is ready if the user changes the kind of end.
    txtOccurrences->setText(QStringLiteral("10"));
    txtEndDate->setText(Globales::Format(QVariant(Clock::today().addDays(5)), QStringLiteral("Short Date")));
    if (p.PatternEndMethod == EndAfterOccurrences)
        txtOccurrences->setText(QString::number(p.PatternEndAfterOccurrences));
    else if (p.PatternEndMethod == EndByDate)
        txtEndDate->setText(Globales::Format(QVariant(p.PatternEndDate), QStringLiteral("Short Date")));
}

void frmEditRecurrence::showPage() {
    const QRadioButton* kinds[] = {optDaily, optWeekly, optMonthly, optYearly};
    for (int i = 0; i < 4; ++i)
        if (kinds[i]->isChecked())
            pages->setCurrentIndex(i);
}

void frmEditRecurrence::updateEndTime() {
    const auto start = timeOf(cmbEventStartTime->currentText());
    if (!start) {
        lblEventEnd->clear();
        return;
    }
    // The working copy follows the box while the user types; an unreadable time leaves the last
    // good one.
    pattern_.EventStartTime = *start;
    const int minutes = leadingNumber(cmbEventDuration->currentText()).value_or(0);
    // 9:30 with "120 Minuten (2 Stunden)" shows 11:30. addSecs wraps at midnight, so 23:30 and 60
    // minutes show 0:30.
    lblEventEnd->setText(
        Globales::Format(QVariant(start->addSecs(qint64(minutes) * 60)), QStringLiteral("Short Time")));
}

// Reads the controls from top to bottom and stops at the first one that fails, which gets a
// message and the focus. p may be half filled by then, so the caller passes a copy of pattern_.
// Fields the chosen kind does not use keep the values p came with.
bool frmEditRecurrence::readPattern(RecurrencePattern& p) {
    const auto start = timeOf(cmbEventStartTime->currentText());
    if (!start) {
        refuse(cmbEventStartTime, QStringLiteral("Die Beginnzeit ist ungültig."));
        return false;
    }
    const auto duration = leadingNumber(cmbEventDuration->currentText());
    if (!duration) {
        refuse(cmbEventDuration, QStringLiteral("Die Dauer ist ungültig."));
        return false;
    }
    p.EventStartTime = *start;
    p.EventDuration = *duration;
    // Unreadable text becomes 0, so the test for less than 1 catches empty, wrong and zero input
    // together.
    const auto interval = [](QLineEdit* box) { return leadingNumber(box->text()).value_or(0); };
    if (optDaily->isChecked()) {
        p.Type = RecursDaily;
        // With neither daily option chosen this is false and the interval counts. The monthly and
        // yearly pages fall back to their plain day in the same way.
        p.EveryWorkday = optDailyWorkday->isChecked();
        if (!p.EveryWorkday) {
            if (interval(txtDailyInterval) < 1) {
                refuse(txtDailyInterval, QStringLiteral("Bitte geben Sie ein Intervall von mindestens 1 ein."));
                return false;
            }
            p.Interval = interval(txtDailyInterval);
        }
    } else if (optWeekly->isChecked()) {
        p.Type = RecursWeekly;
        if (interval(txtWeeklyInterval) < 1) {
            refuse(txtWeeklyInterval, QStringLiteral("Bitte geben Sie ein Intervall von mindestens 1 ein."));
            return false;
        }
        p.Interval = interval(txtWeeklyInterval);
        // Cleared first, or days of the old pattern would stay set.
        p.Mask = 0;
        for (int i = 0; i < 7; ++i)
            if (chkWeekDay[i]->isChecked())
                p.Mask |= DayMask::bitOf(i + 1);
    } else if (optMonthly->isChecked()) {
        if (optMonthlyThe->isChecked()) {
            p.Type = RecursMonthNth;
            p.Which = cmbMonthlyWhich->currentIndex() + 1;
            p.Mask = index2WhichDayMask(cmbMonthlyDayOfWeek->currentIndex());
            // Unlike the daily and weekly interval, an unreadable or zero one is not refused here
            // but taken as 1.
            p.Interval = qMax(1, interval(txtMonthlyInterval2));
        } else {
            p.Type = RecursMonthly;
            p.DayOfMonth = cmbMonthlyDay->currentIndex() + 1;
            p.Interval = qMax(1, interval(txtMonthlyInterval));
        }
    } else {
        if (optYearlyThe->isChecked()) {
            p.Type = RecursYearNth;
            p.Which = cmbYearlyWhich->currentIndex() + 1;
            p.Mask = index2WhichDayMask(cmbYearlyDayOfWeek->currentIndex());
            p.MonthOfYear = cmbYearlyMonth2->currentIndex() + 1;
        } else {
            p.Type = RecursYearly;
            p.MonthOfYear = cmbYearlyMonth->currentIndex() + 1;
            p.DayOfMonth = cmbYearlyDay->currentIndex() + 1;
        }
    }
    const auto startDate = dateOf(txtStartDate->text());
    if (!startDate) {
        refuse(txtStartDate, QStringLiteral("Das Beginndatum ist ungültig."));
        return false;
    }
    // Set before the end is read, because the end date is compared with it; an end on the start
    // day itself passes.
    p.PatternStartDate = *startDate;
    if (optEndAfter->isChecked()) {
        if (interval(txtOccurrences) < 1) {
            refuse(txtOccurrences, QStringLiteral("Bitte geben Sie mindestens eine Wiederholung ein."));
            return false;
        }
        p.PatternEndMethod = EndAfterOccurrences;
        p.PatternEndAfterOccurrences = interval(txtOccurrences);
    } else if (optEndBy->isChecked()) {
        const auto endDate = dateOf(txtEndDate->text());
        if (!endDate || *endDate < p.PatternStartDate) {
            refuse(txtEndDate, QStringLiteral("Das Enddatum ist ungültig oder liegt vor dem Beginn."));
            return false;
        }
        p.PatternEndMethod = EndByDate;
        p.PatternEndDate = *endDate;
    } else {
        p.PatternEndMethod = EndNever;
    }
    // What the store keeps: the calendar's years, interval, count, duration
    // and a day the chosen months have.
    const RecurrenceRule::Bound bound = RecurrenceRule::outOfBounds(p);
    if (bound != RecurrenceRule::Bound::None) {
        refuse(boxOf(bound), RecurrenceRule::boundText(bound, p));
        return false;
    }
    return true;
}

// Finds the field to focus for a broken bound. It goes by the chosen options, since several fields
// can hold an interval or a day; btnOK stands in where no field fits, so refuse gets a widget in
// that case too.
QWidget* frmEditRecurrence::boxOf(RecurrenceRule::Bound bound) const {
    switch (bound) {
    case RecurrenceRule::Bound::StartDate:
        return txtStartDate;
    case RecurrenceRule::Bound::Duration:
        return cmbEventDuration;
    case RecurrenceRule::Bound::Interval:
        return optDaily->isChecked()        ? txtDailyInterval
               : optWeekly->isChecked()     ? txtWeeklyInterval
               : optMonthlyThe->isChecked() ? txtMonthlyInterval2
                                            : txtMonthlyInterval;
    case RecurrenceRule::Bound::Occurrences:
        return txtOccurrences;
    case RecurrenceRule::Bound::EndDate:
        return txtEndDate;
    case RecurrenceRule::Bound::Day:
        return optMonthly->isChecked() ? cmbMonthlyDay : cmbYearlyDay;
    case RecurrenceRule::Bound::None:
        break;
    }
    return btnOK;
}

void frmEditRecurrence::onOk() {
    // readPattern may fail halfway, so it works on a copy and pattern_ changes once everything is
    // accepted.
    RecurrencePattern p = pattern_;
    if (!readPattern(p))
        return;
    // The copy still carries the exceptions of the old pattern. The question comes after the
    // checks, so the user is not asked about input that would be refused anyway.
    if (!p.Exceptions.empty()) {
        // The one question of the dialog that exists in English, its buttons too.
        const Globales::TextLanguageScope english(Globales::English);
        // An answer other than OK leaves the dialog open and m_pMasterEvent unchanged.
        if (Globales::ShowMessage(
                QStringLiteral("Any exceptions associated with this recurring appointment will be "
                               "lost. Is this OK?"),
                MsgStyle::OKCancel | MsgStyle::Question, QStringLiteral("Ruvol 7100")) != MsgResult::OK)
            return;
        p.Exceptions.clear();
    }
    pattern_ = p;
    m_pMasterEvent.setPattern(p);
    m_pMasterEvent.RecurrenceState = RecurrenceMaster;
    // The master's own times are those of the pattern's start date: a start at 9:30 with 90
    // minutes ends at 11:00. The product is taken in 64 bits, so a long duration does not
    // overflow.
    m_pMasterEvent.StartDateTime = Clock::wallClock(p.PatternStartDate, p.EventStartTime);
    m_pMasterEvent.EndDateTime = m_pMasterEvent.StartDateTime.addSecs(qint64(p.EventDuration) * 60);
    accept();
}

// m_pMasterEvent keeps its times and loses the pattern. If an occurrence was handed in and its
// master found, these are the times of the master, not of the occurrence.
void frmEditRecurrence::onRemove() {
    m_pMasterEvent.clearPattern();
    m_pMasterEvent.RecurrenceState = RecurrenceSingle;
    accept();
}

void frmEditRecurrence::showEvent(QShowEvent* event) {
    Globales::RestoreWindowPos(this);
    QDialog::showEvent(event);
}

void frmEditRecurrence::done(int result) {
    // A cancelled new series leaves the appointment as it was.
    if (result == QDialog::Rejected && newPattern_)
        m_pMasterEvent = original_;
    // accept and reject both pass through done, so the position is kept on OK and Cancel.
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
