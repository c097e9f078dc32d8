/*
 * Prints a turnover statistic of customers for a range of service numbers, a customer range, a
 * period and further criteria. Drucken first normalises the service numbers in their boxes, then
 * builds the statement and the report variables from the same values, so the printed ranges match
 * the selected data. The text boxes carry tags that tie them to stored settings, which the
 * constructor loads and EinstellungenSpeichern writes. The conditions in colWhere_ filter the
 * data, while colText_ supplies their wording for the report.
 */
#include "customers/frmDSUmsatzStatistik.h"

#include "core/binding/ControlBinding.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerTurnover.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Goes into the tag of each text box, so changing it would cut the boxes off from settings already
// stored.
const char* const kTurnoverSection = "Controls\\KundenUmsStat";

// A service number of its box: whole, clamped to 0..9999, shown with four digits.
int turnoverServiceNumber(QLineEdit* box, int fallback) {
    const auto value = Globales::ReadNumberText(box->text().trimmed());
    // Clamping happens on the double, before the cast, so a huge entry cannot overflow the int. A
    // value of 12.7 becomes 12, -5 becomes 0 and 12000 becomes 9999; text that is no number gives
    // the fallback.
    const int number = value ? int(std::clamp(std::floor(*value), 0.0, 9999.0)) : fallback;
    // The box is rewritten because Drucken later passes its text to the report: 12 is then both
    // shown and printed as 0012.
    box->setText(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
    return number;
}

} // namespace

frmDSUmsatzStatistik::frmDSUmsatzStatistik(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSUmsatzStatistik"));
    setWindowTitle(QStringLiteral("Kunden-Umsatz-Statistik"));
    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    toolbar
        ->addAction(QStringLiteral("Ausgabe Statistik (LNR-KNR)"), this, [this] { Drucken("KundenUmsatz"); })
        ->setObjectName("F4");
    toolbar->addAction(QStringLiteral("Selektion"), this, [this] { Kriterien(); })->setObjectName("F5");
    toolbar->addAction(QStringLiteral("Einstellungen speichern"), this, [this] { EinstellungenSpeichern(); })
        ->setObjectName("F11");
    // Builds a box whose tag joins section, key and fallback, for example
    // "RG;Controls\KundenUmsStat;LNRVon;0000". The fallback is also the first text of the box.
    const auto box = [this](const char* name, const char* key, const char* fallback) {
        auto* edit = new QLineEdit(QString::fromUtf8(fallback), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setProperty("tag", QStringLiteral("RG;%1;%2;%3")
                                     .arg(QLatin1String(kTurnoverSection), QLatin1String(key),
                                          QString::fromUtf8(fallback)));
        return edit;
    };
    txtLNRVon = box("txtLNRVon", "LNRVon", "0000");
    txtLNRBis = box("txtLNRBis", "LNRBis", "9999");
    txtKNRVon = box("txtKNRVon", "KundeVon", "[Erster]");
    txtKNRBis = box("txtKNRBis", "KundeBis", "[Letzter]");
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    dtpVon = new TypedDateEdit(this);
    dtpBis = new TypedDateEdit(this);
    // The boxes show month and year only. Their dates still hold a day, which Drucken leaves out.
    for (QDateEdit* date : {dtpVon, dtpBis})
        date->setDisplayFormat(QStringLiteral("MM.yyyy"));
    lstKrit = new QListWidget(this);
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { Kriterien(); });

    auto* form = new QFormLayout;
    const auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    form->addRow(QStringLiteral("Leistungsnr. von ... bis"), pair(txtLNRVon, txtLNRBis));
    form->addRow(QStringLiteral("Kundenbereich"), pair(txtKNRVon, txtKNRBis));
    form->addRow(QStringLiteral("Von Jahr/Monat ... Bis Jahr/Monat"), pair(dtpVon, dtpBis));
    form->addRow(QStringLiteral("Kriterien"), lstKrit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);

    Globales::RestoreWindowPos(this);
    // Needs the boxes and their tags in place, so it follows their creation. It also comes before
    // the dates are set, so the preset period has the last word.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // The period is the previous year on every opening.
    const int previous = QDate::currentDate().year() - 1;
    dtpVon->setDate(QDate(previous, 1, 1));
    dtpBis->setDate(QDate(previous, 12, 31));
    designer_ = new DesignerChord(*this);
}

void frmDSUmsatzStatistik::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

void frmDSUmsatzStatistik::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

bool frmDSUmsatzStatistik::Drucken(const QString& art) {
    CustomerTurnover::Request request;
    // Both calls rewrite their boxes and must therefore run before AddRangeVariables reads the
    // texts below.
    request.serviceFrom = turnoverServiceNumber(txtLNRVon, 0);
    request.serviceTo = turnoverServiceNumber(txtLNRBis, 9999);
    request.knrFrom = txtKNRVon->text();
    request.knrTo = txtKNRBis->text();
    request.criteria = colWhere_.Values();
    // Passed as year and month of the start, then of the end; the preset for 2024 is 2024, 1,
    // 2024, 12. The result serves the statement and the report variables alike.
    request.period = CustomerTurnover::Ordered(
        {dtpVon->date().year(), dtpVon->date().month(), dtpBis->date().year(), dtpBis->date().month()});

    using ReportEngine::ValueType::Number;
    using ReportEngine::ValueType::Text;
    clsLLVariablen variables;
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    CustomerTurnover::AddRangeVariables(variables, txtKNRVon->text(), txtKNRBis->text(), txtLNRVon->text(),
                                        txtLNRBis->text(), request.period);
    // The kind reaches the report as this variable only. The request does not contain it, so both
    // kinds print from the same statement.
    add(QStringLiteral("Art"), art, Text);
    const QList<clsTextItem> texts = colText_.Values();
    // The variables count from 01 but the list from 0. With two criteria, Selektion01 and
    // Selektion02 get texts[0] and texts[1], and 03 to 09 are defined as empty; a tenth criterion
    // would still filter but not be named.
    for (int i = 1; i <= 9; ++i)
        variables.Add(QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')),
                      i <= texts.size() ? texts[i - 1].strText : QString(), Text);

    const QString key = QStringLiteral("Statistik Kunden-Umsatz");
    CustomerListPrints::FormPrint print;
    print.formKey = key;
    print.sql = CustomerTurnover::Statement(request);
    print.dataset = QStringLiteral("KundenUmsatz");
    print.variables = &variables;
    print.designer = designer_->Armed();
    print.missingMessage =
        QString::fromUtf8("Für den Druck '") + key + QStringLiteral("' wurde noch kein Formular hinterlegt!");
    const bool printed = CustomerListPrints::PrintForm(print);
    // An armed designer applies to this one print, whether or not it succeeded.
    designer_->Disarm();
    return printed;
}

bool frmDSUmsatzStatistik::DesignerMode() const {
    return designer_->Armed();
}

void frmDSUmsatzStatistik::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // With a modifier held down, none of these keys is taken and the event goes to QDialog.
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F4:
            Drucken(QStringLiteral("KNRLNR"));
            return;
        case Qt::Key_F5:
            Kriterien();
            return;
        case Qt::Key_F11:
            EinstellungenSpeichern();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

// Saves the window position only; the contents of the boxes are stored through
// EinstellungenSpeichern.
void frmDSUmsatzStatistik::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
