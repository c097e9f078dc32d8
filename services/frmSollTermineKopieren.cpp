/*
 * Collects a date range, a target year and an overwrite rule, and passes them to
 * PlanToPerformedCopy. F7 and Enter both go through request(), so the count and the copy work from
 * the same checked input. The constructor gives each input control a tag with its storage key, and
 * F11 saves the controls. At start the presets are set first and the stored settings are loaded
 * after them.
 */
#include "services/frmSollTermineKopieren.h"

#include "core/ui/DateInput.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "services/ProgressWithCancel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("Controls\\KopierenSollIst");
} // namespace

frmSollTermineKopieren::frmSollTermineKopieren(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmSollTermineKopieren"),
                        LangText{"Solltermine -> Isttermine kopieren", "date dovute su date rese"}.text(), 261,
                        parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F7", "Anzahl der kopierten Termine", [this] { AnzahlErmitteln(); }},
                {"F11", "Einstellungen speichern",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }},
                {"ENTER", "Termine kopieren", [this] { TermineKopieren(); }},
                {"ESC", "Abbrechen", [this] { close(); }}});
    setPlainKeys({QStringLiteral("F7"), QStringLiteral("F11")});
    // Names the control and builds its tag from the section, a key and a fallback value; chkTarif,
    // for instance, gets "RG;Controls\KopierenSollIst;nnTarif;0". Changing a key here cuts the
    // link to values already stored under the old one.
    const auto tagged = [](QWidget* control, const char* name, const char* key, const char* fallback) {
        control->setObjectName(QString::fromLatin1(name));
        control->setProperty("tag",
                             QStringLiteral("RG;%1;%2;%3").arg(kSection, QLatin1String(key), QLatin1String(fallback)));
    };
    dtpVonDatum = new DateInput(this);
    dtpBisDatum = new DateInput(this);
    tagged(dtpVonDatum, "dtpVonDatum", "VonDatum", "");
    tagged(dtpBisDatum, "dtpBisDatum", "BisDatum", "");
    txtIstLeistungsJahr = new QLineEdit(this);
    tagged(txtIstLeistungsJahr, "txtIstLeistungsJahr", "ISTJahr", "");
    const char* const options[] = {"alle bestehenden Ist-Termine überschreiben", "Ist-Termine überschreiben nur wenn:",
                                   "Ist-Termine nicht überschreiben"};
    const char* const keys[] = {"AlleUeberschr", "UberschreibenNurWenn", "IStNichtUberschreiben"};
    // Texts, keys and buttons share one index, and request() reads 0 as overwrite all, 1 as only
    // if, and 2 as never. The three must be reordered together. The third option carries "True" as
    // its fallback.
    for (int i = 0; i < 3; ++i) {
        optUeberschreiben[i] = new QRadioButton(QString::fromUtf8(options[i]), this);
        tagged(optUeberschreiben[i], QStringLiteral("optUeberschreiben_%1").arg(i).toLatin1().constData(), keys[i],
               i == 2 ? "True" : "False");
    }
    chkTarif = new QCheckBox(QStringLiteral("noch nicht tarifberechnet"), this);
    chkFakturiert = new QCheckBox(QStringLiteral("noch nicht fakturiert"), this);
    tagged(chkTarif, "chkTarif", "nnTarif", "0");
    tagged(chkFakturiert, "chkFakturiert", "nnFakt", "0");
    // The two check boxes refine the middle option only, so they can be used only while it is
    // selected.
    connect(optUeberschreiben[1], &QRadioButton::toggled, this, [this](bool on) {
        chkTarif->setEnabled(on);
        chkFakturiert->setEnabled(on);
    });
    // The target year follows the start date: picking 2025-03-01 writes 2025. A year typed by hand
    // lasts until the start date changes again, so it should be entered after the date.
    connect(dtpVonDatum, &DateInput::dateChanged, this,
            [this](const QDate& date) { txtIstLeistungsJahr->setText(QString::number(date.year())); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Soll-Termine &von"), dtpVonDatum);
    form->addRow(QStringLiteral("&bis"), dtpBisDatum);
    form->addRow(QStringLiteral("&Ist-Leistungs-Jahr"), txtIstLeistungsJahr);
    form->addRow(optUeberschreiben[0]);
    form->addRow(optUeberschreiben[1]);
    form->addRow(chkTarif);
    form->addRow(chkFakturiert);
    form->addRow(optUeberschreiben[2]);
    mainLayout()->addLayout(form);

    Globales::RestoreWindowPos(this);
    // Set directly because dateChanged has not fired for the initial date. This and the preset
    // option below come before the loading, so that stored settings can replace them.
    txtIstLeistungsJahr->setText(QString::number(dtpVonDatum->date().year()));
    optUeberschreiben[2]->setChecked(true);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // toggled fires only when a state changes. If the middle option was never selected, the
    // handler has not run and both boxes would still be enabled, so their state is set here once.
    chkTarif->setEnabled(optUeberschreiben[1]->isChecked());
    chkFakturiert->setEnabled(optUeberschreiben[1]->isChecked());
}

std::optional<PlanToPerformedCopy::Request> frmSollTermineKopieren::request() {
    bool whole = false;
    const int year = txtIstLeistungsJahr->text().trimmed().toInt(&whole);
    // toInt reports failure for an empty text, for letters and for fractions. An input of "25"
    // converts but falls below 1900, so a short year is refused and not completed to 2025.
    if (!whole || year < 1900 || year > 9999) {
        Globales::ShowGermanMessage(QStringLiteral("Bitte geben Sie das Ist-Leistungs-Jahr vierstellig ein!"),
                                    MsgStyle::Information, QString());
        return std::nullopt;
    }
    PlanToPerformedCopy::Request r;
    r.from = dtpVonDatum->date();
    r.to = dtpBisDatum->date();
    r.year = year;
    // If neither of the first two options is selected, the result is Never, the choice that leaves
    // existing dates alone.
    r.overwrite = optUeberschreiben[0]->isChecked()   ? PlanToPerformedCopy::Overwrite::All
                  : optUeberschreiben[1]->isChecked() ? PlanToPerformedCopy::Overwrite::OnlyIf
                                                      : PlanToPerformedCopy::Overwrite::Never;
    r.notCalculated = chkTarif->isChecked();
    r.notInvoiced = chkFakturiert->isChecked();
    return r;
}

// A count of 0 or below shows no message here; the caller sees it only in the return value.
long frmSollTermineKopieren::AnzahlErmitteln() {
    const auto r = request();
    if (!r)
        return -1;
    const long count = PlanToPerformedCopy::Count(*r);
    if (count > 0)
        Globales::ShowGermanMessage(QStringLiteral("Mit den aktuellen Einstellungen werden ") +
                                        QString::number(count) + QStringLiteral(" Ist-Leistungen geändert."),
                                    MsgStyle::Information, QString());
    return count;
}

long frmSollTermineKopieren::TermineKopieren() {
    const auto r = request();
    if (!r)
        return -1;
    // Has to outlive the copy, because cancelled() is asked afterwards to tell a cancel from a
    // failure.
    ProgressWithCancel progress(this, QStringLiteral("Termine werden kopiert ..."));
    const long copied =
        PlanToPerformedCopy::Copy(*r, [&progress](int done, int total) { return progress.step(done, total); });
    // Zero copied dates still count as a completed run and are reported. A negative result brings
    // the cancel message only if the user cancelled; for any other failure this method stays
    // silent and just returns the value.
    if (copied >= 0)
        Globales::ShowGermanMessage(QStringLiteral("Es wurden ") + QString::number(copied) +
                                        QStringLiteral(" Ist-Leistungen geändert!"),
                                    MsgStyle::Information, QString());
    else if (progress.cancelled())
        Globales::ShowGermanMessage(QStringLiteral("Abgebrochen! Es wurden keine Ist-Termine geändert."),
                                    MsgStyle::Information, QString());
    return copied;
}
