#include "services/frmTermineKopierenSoll.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "services/PlannedDateShift.h"
#include "services/ProgressWithCancel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDateEdit* datePicker(QWidget* parent, const char* name, const char* format, const QString& tag) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QString::fromLatin1(format));
    picker->setCalendarPopup(true);
    picker->setLocale(RegionalLocale::firmLanguage()); // weekday names in the firm's language
    if (!tag.isEmpty())
        picker->setProperty("tag", tag);
    return picker;
}

} // namespace

frmTermineKopierenSoll::frmTermineKopierenSoll(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmTermineKopierenSoll"),
                        LangText{"Kopieren Soll-Termine", "date previste prossimo anno"}.text(), 269, parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"ENTER", "Termine kopieren", [this] { TermineVerschieben(); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"F11", "Einstellungen speichern",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }}});
    setPlainKeys({QStringLiteral("F11")});

    dtpVon = datePicker(this, "dtpVon", "dd.MM.yyyy dddd ", QStringLiteral("RG;Controls\\Soll-Termine;Ursprungsdatum;"));
    dtpDatumZiel =
        datePicker(this, "dtpDatumZiel", "dd.MM.yyyy dddd", QStringLiteral("RG;Controls\\Soll-Termine;Zieldatum;"));
    chkZwischenDatum = new QCheckBox(QStringLiteral("Nur folgende Soll-Termine kopieren"), this);
    chkZwischenDatum->setObjectName(QStringLiteral("chkZwischenDatum"));
    chkZwischenDatum->setProperty("tag", QStringLiteral("RG;Controls\\KopierenSollTermine;NurTermine;0"));
    dtpSelVon =
        datePicker(this, "dtpSelVon", "dd.MM.yyyy", QStringLiteral("RG;Controls\\Plan-Termine;SollTermineVon;"));
    dtpSelBis =
        datePicker(this, "dtpSelBis", "dd.MM.yyyy", QStringLiteral("RG;Controls\\Plan-Termine;SollTermineBis;"));
    chkWochentag = new QCheckBox(
        QStringLiteral("Wochentagskorrektur aktivieren (Samstag -> Freitag und Sonntag -> Montag)"), this);
    chkWochentag->setObjectName(QStringLiteral("chkWochentag"));
    chkWochentag->setProperty("tag", QStringLiteral("RG;Controls\\KopierenSollTermine;WTagsKorr;0"));
    auto* between = new QLabel(QStringLiteral("zwischen"), this);
    auto* andLabel = new QLabel(QStringLiteral("und"), this);
    connect(chkZwischenDatum, &QCheckBox::toggled, this, [=, this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{dtpSelVon, dtpSelBis, between, andLabel})
            w->setEnabled(on);
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ursprungsdatum"), dtpVon);
    form->addRow(QStringLiteral("Zieldatum"), dtpDatumZiel);
    form->addRow(chkZwischenDatum);
    auto* range = new QHBoxLayout;
    range->addWidget(between);
    range->addWidget(dtpSelVon);
    range->addWidget(andLabel);
    range->addWidget(dtpSelBis);
    form->addRow(range);
    form->addRow(chkWochentag);

    auto* holidays = new QGroupBox(QStringLiteral("Feiertage/Arbeitsfreie Tage"), this);
    auto* holidayLayout = new QVBoxLayout(holidays);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    cmdDelete = new QPushButton(QStringLiteral("&Löschen"), this);
    connect(cmdDelete, &QPushButton::clicked, this, [this] { FeiertagLoeschen(); });
    auto* entry = new QGroupBox(QStringLiteral("Neuer Eintrag"), this);
    auto* entryForm = new QFormLayout(entry);
    dtpDatumVerschiebung = datePicker(this, "dtpDatumVerschiebung", "dd.MM.yyyy", QString());
    txtTage = new QLineEdit(QStringLiteral("1"), this);
    cmbVerschiebung = new QComboBox(this);
    cmbVerschiebung->addItem(QStringLiteral("früher"), 0);
    cmbVerschiebung->addItem(QStringLiteral("später"), 1);
    cmbVerschiebung->setCurrentIndex(-1);
    txtBeschreibung = new QLineEdit(this);
    cmdAdd = new QPushButton(QStringLiteral("&Hinzufügen"), this);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { FeiertagHinzufuegen(); });
    entryForm->addRow(QStringLiteral("Datum"), dtpDatumVerschiebung);
    entryForm->addRow(QStringLiteral("verschieben um"), txtTage);
    entryForm->addRow(QStringLiteral("Tag(e), Richtung"), cmbVerschiebung);
    entryForm->addRow(QStringLiteral("Beschreibung"), txtBeschreibung);
    entryForm->addRow(cmdAdd);
    holidayLayout->addWidget(List1);
    holidayLayout->addWidget(cmdDelete);
    holidayLayout->addWidget(entry);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addWidget(holidays);
    mainLayout()->addLayout(columns);

    Globales::RestoreWindowPos(this);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    const int year = Clock::today().year();
    dtpVon->setDate(QDate(year, 1, 1));
    dtpDatumZiel->setDate(QDate(year + 1, 1, 1));
    dtpSelVon->setDate(QDate(year, 1, 1));
    dtpSelBis->setDate(QDate(year, 12, 31));
    dtpDatumVerschiebung->setDate(QDate(year + 1, 1, 1));
    const bool onlyRange = chkZwischenDatum->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{dtpSelVon, dtpSelBis, between, andLabel})
        w->setEnabled(onlyRange);
    FeiertageAnzeigen(year + 1);
    connect(dtpDatumZiel, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (date.year() != holidays_.Jahr())
            FeiertageAnzeigen(date.year());
    });
}

void frmTermineKopierenSoll::FeiertageAnzeigen(int jahr) {
    holidays_.Jahr(jahr);
    holidays_.FillFeiertage();
    List1->clear();
    for (const auto& holiday : holidays_.Items()) {
        auto* line = new QListWidgetItem(holiday->Datum.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                                         holiday->Beschreibung + QStringLiteral(" (") + holiday->Verschiebung +
                                         QLatin1Char(')'));
        line->setData(Qt::UserRole, clsFeiertage::DayNumber(holiday->Datum));
        List1->addItem(line);
    }
}

bool frmTermineKopierenSoll::FeiertagHinzufuegen() {
    bool whole = false;
    const int days = txtTage->text().trimmed().toInt(&whole);
    if (cmbVerschiebung->currentIndex() < 0 || !whole || days < 0) {
        Globales::ShowMessage(QStringLiteral("Bitte wählen Sie die Richtung und geben Sie die Anzahl der Tage als "
                                             "ganze Zahl ein!"),
                              MsgStyle::Information, QString());
        return false;
    }
    const QString shift =
        (cmbVerschiebung->currentData().toInt() == 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(days);
    const QDate date = dtpDatumVerschiebung->date();
    const bool added = holidays_.Add(shift, txtBeschreibung->text(), date, clsFeiertage::KeyOf(date)) != nullptr;
    FeiertageAnzeigen(dtpDatumZiel->date().year());
    return added;
}

bool frmTermineKopierenSoll::FeiertagLoeschen() {
    QListWidgetItem* line = List1->currentItem();
    if (!line || !line->isSelected())
        return false;
    const QString key = QStringLiteral("#") + QString::number(line->data(Qt::UserRole).toLongLong());
    if (!holidays_.Item(key))
        return false;
    holidays_.Remove(key);
    FeiertageAnzeigen(dtpDatumZiel->date().year());
    return true;
}

long frmTermineKopierenSoll::TermineVerschieben() {
    PlannedDateShift::Request request{dtpVon->date(), dtpDatumZiel->date(), chkZwischenDatum->isChecked(),
                                      dtpSelVon->date(), dtpSelBis->date(), chkWochentag->isChecked()};
    const long count = PlannedDateShift::Count(request);
    if (count < 0)
        return -1;
    if (Globales::AskYesNo(QStringLiteral("Es werden ") + QString::number(count) +
                           QStringLiteral(" Soll-Termine geändert. Wollen Sie das wirklich? Sie können diese Änderung "
                                          "nicht mehr rückgängig machen!")) != MsgResult::Yes)
        return -1;
    ProgressWithCancel progress(this, QStringLiteral("Soll-Termine werden verschoben ..."));
    const PlannedDateShift::Result result = PlannedDateShift::Run(
        request, holidays_, [&progress](int done, int total) { return progress.step(done, total); });
    if (result.cancelled)
        Globales::ShowMessage(QStringLiteral("Abgebrochen! Es wurden keine Soll-Termine geändert."),
                              MsgStyle::Information, QString());
    if (result.cancelled || result.failed)
        return -1;
    Globales::ShowMessage(PlannedDateShift::Message(result), MsgStyle::Information, QString());
    return result.rows;
}
