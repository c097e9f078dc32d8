/*
 * Builds the holiday panel and keeps its list in step with holidays_, which holds the year and its
 * entries. ShowYear loads a year and rebuilds the list from it. Adding and removing change
 * holidays_ first and then call ShowYear, so the list is not patched row by row. A followed date
 * field calls ShowYear too, but just when its year differs from the one held.
 */
#include "services/HolidayPanel.h"

#include "core/base/LangText.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

HolidayPanel::HolidayPanel(QWidget* parent) : QGroupBox(QStringLiteral("Feiertage/Arbeitsfreie Tage"), parent) {
    setObjectName(QStringLiteral("fraFeiertage"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    cmdDelete = new QPushButton(QStringLiteral("&Löschen"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    connect(cmdDelete, &QPushButton::clicked, this, [this] { RemoveEntry(); });

    auto* entry = new QGroupBox(QStringLiteral("Neuer Eintrag"), this);
    dtpDatumVerschiebung = new DateInput(entry);
    dtpDatumVerschiebung->setObjectName(QStringLiteral("dtpDatumVerschiebung"));
    dtpDatumVerschiebung->setAllowEmpty(false);
    txtTage = new QLineEdit(QStringLiteral("1"), entry);
    txtTage->setObjectName(QStringLiteral("txtTage"));
    cmbVerschiebung = new QComboBox(entry);
    cmbVerschiebung->setObjectName(QStringLiteral("cmbVerschiebung"));
    // AddEntry reads the number stored with the item, not its text, so the labels can change
    // without touching the logic.
    cmbVerschiebung->addItem(QString::fromUtf8("früher"), 0);
    cmbVerschiebung->addItem(QString::fromUtf8("später"), 1);
    // No direction is preselected; AddEntry refuses the entry while the index is still -1.
    cmbVerschiebung->setCurrentIndex(-1);
    txtBeschreibung = new QLineEdit(entry);
    txtBeschreibung->setObjectName(QStringLiteral("txtBeschreibung"));
    cmdAdd = new QPushButton(QString::fromUtf8("&Hinzufügen"), entry);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddEntry(); });
    auto* form = new QFormLayout(entry);
    form->addRow(QStringLiteral("Datum"), dtpDatumVerschiebung);
    form->addRow(QStringLiteral("verschieben um"), txtTage);
    form->addRow(QStringLiteral("Tag(e), Richtung"), cmbVerschiebung);
    form->addRow(QStringLiteral("Beschreibung"), txtBeschreibung);
    form->addRow(cmdAdd);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    layout->addWidget(cmdDelete);
    layout->addWidget(entry);
}

void HolidayPanel::ShowYear(int jahr) {
    // The year has to be set first, because FillFeiertage takes no argument and works on the year
    // held in holidays_.
    holidays_.Jahr(jahr);
    holidays_.FillFeiertage();
    // Clearing deletes the old items, so an item pointer taken before this call is no longer
    // valid.
    List1->clear();
    for (const auto& holiday : holidays_.Items()) {
        auto* line = new QListWidgetItem(holiday->Datum.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                                         holiday->Beschreibung + QStringLiteral(" (") + holiday->Verschiebung +
                                         QLatin1Char(')'));
        // RemoveEntry builds its key from this number, so the displayed text is not parsed again.
        line->setData(Qt::UserRole, clsFeiertage::DayNumber(holiday->Datum));
        List1->addItem(line);
    }
}

void HolidayPanel::FollowYearOf(DateInput* target) {
    ShowYear(target->date().year());
    connect(target, &DateInput::dateChanged, this, [this](const QDate& date) {
        // An invalid date keeps the year already shown. A move from 31 December to 1 January
        // reloads the list, a move within the year does not.
        if (date.isValid() && date.year() != Year())
            ShowYear(date.year());
    });
}

void HolidayPanel::FollowYearOf(QDateEdit* target) {
    ShowYear(target->date().year());
    connect(target, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (date.year() != Year())
            ShowYear(date.year());
    });
}

bool HolidayPanel::AddEntry() {
    if (!dtpDatumVerschiebung->acceptInput())
        return false;
    if (cmbVerschiebung->currentIndex() < 0) {
        Globales::ShowMessage(LangText{"Bitte wählen Sie die Richtung der Verschiebung (früher oder später)!",
                                       "Per favore scegliere la direzione dello spostamento!"}
                                  .text(),
                              MsgStyle::Exclamation, QString());
        return false;
    }
    // The sign comes from the direction and the number from the text: "3" with "früher" gives
    // "-3", with "später" "+3".
    const QString shift = (cmbVerschiebung->currentData().toInt() == 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                          txtTage->text().trimmed();
    const QDate date = dtpDatumVerschiebung->date();
    // Add returns null for a refused entry. The list is read again in both cases, for the year
    // holidays_ then holds.
    const bool added = holidays_.Add(shift, txtBeschreibung->text(), date, clsFeiertage::KeyOf(date)) != nullptr;
    ShowYear(holidays_.Jahr());
    return added;
}

bool HolidayPanel::RemoveEntry() {
    QListWidgetItem* line = List1->currentItem();
    // A list can keep a current item after its selection was cleared, so both are checked before
    // anything is deleted.
    if (!line || !line->isSelected())
        return false;
    const QString key = QStringLiteral("#") + QString::number(line->data(Qt::UserRole).toLongLong());
    if (!holidays_.Item(key))
        return false;
    holidays_.Remove(key);
    // This deletes the item behind line, so it must not be used from here on.
    ShowYear(holidays_.Jahr());
    return true;
}
