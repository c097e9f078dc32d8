/*
 * Collects the choices for converting services to a new tariff and passes them to TyrolChange2002,
 * which does the work on the database. The constructor builds the form on top of the toolbar,
 * customer range and criteria list of ServiceToolWindow. On ENTER, TarifAenderungAusfuehren()
 * checks the month, copies the controls into one Settings value and waits for the tool to finish.
 * Meanwhile the tool answers in two ways: a signal brings step and text for the progress frame,
 * and a callback puts its questions to the user. Once changes were made, the customer frame is
 * locked.
 */
#include "tariff/frmTirolHelp2002.h"

#include "core/ui/DateInput.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "tariff/TyrolChange2002.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A check box whose caption breaks into lines where the window is narrow,
// as a word-wrapped label does; a plain check box holds its window as wide
// as the caption's one line, and the longest option here would not fit
// beside the docking panes.
class TyrolWrappingCheckBox : public QCheckBox {
public:
    explicit TyrolWrappingCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
        // grows with the form, so the caption takes as few lines as it can
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Tells the layout, together with hasHeightForWidth(), that the height depends on the
        // width, so it asks heightForWidth() and does not settle for one fixed height.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // The caption has the width left of the indicator: of 300 pixels with an indent of 20, the
    // text is wrapped into 280.
    int heightForWidth(int width) const override {
        const int textHeight = captionRect(width - captionIndent()).height();
        // The plain check box sets the lower limit, so a short caption does not cut off the
        // indicator. The call must name QCheckBox: this class's own minimumSizeHint() calls
        // heightForWidth() and the two would call each other without end.
        return std::max(QCheckBox::minimumSizeHint().height(), textHeight + 2);
    }
    // As narrow as the caption's longest word.
    QSize minimumSizeHint() const override {
        int widest = 0;
        for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, fontMetrics().horizontalAdvance(word));
        // The indent is added here and taken off again in heightForWidth(), so the text is
        // measured at exactly the width of its longest word. The result is the narrowest and
        // therefore tallest form of the box.
        return {captionIndent() + widest, heightForWidth(captionIndent() + widest)};
    }

protected:
    // Paints in two steps, because the style would draw the caption in a single line: first the
    // indicator with an empty text, then the wrapped caption beside it.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear(); // the style draws the box, the caption follows wrapped
        painter.drawControl(QStyle::CE_CheckBox, option);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        // Where the style does not underline shortcut letters, this flag drops the line but still
        // keeps the & itself from being shown.
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        // The left edge moves by the same indent that heightForWidth() subtracts. If the two
        // differed, the text would wrap differently from how it was measured and lines could be
        // cut off.
        painter.drawItemText(rect().adjusted(captionIndent(), 0, 0, 0), flags, option.palette, isEnabled(),
                             caption, QPalette::WindowText);
    }
    // The whole box answers a click, not only its first line.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    // Measured anew on each call, so a change of style takes effect. Size and painting both rely
    // on this one value; with an indicator of 13 pixels and a spacing of 6 the caption starts at
    // 19.
    int captionIndent() const {
        QStyleOptionButton option;
        initStyleOption(&option);
        return style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
               style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    }
    // The height given is far beyond that of a caption, so the width alone decides where lines
    // break. A width below the indent would turn out negative and is raised to 1. Wrapping and
    // shortcut flags must match those in paintEvent().
    QRect captionRect(int width) const {
        return fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                          Qt::TextWordWrap | Qt::TextShowMnemonic, text());
    }
};

} // namespace

frmTirolHelp2002::frmTirolHelp2002(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmTirolHelp2002"), QStringLiteral("Tarifänderung Hilfsmittel TIROL 2002"), 0,
                        parent) {
    addToolbar({{"ENTER", "Ausführen", [this] { TarifAenderungAusfuehren(); }},
                {"ESC", "Schließen", [this] { close(); }},
                {"F5", "Kriterien", [this] { Kriterien(); }}});
    setPlainKeys({QStringLiteral("F5")});

    fraKunden = new QGroupBox(QStringLiteral("Kunden"), this);
    auto* customerForm = new QFormLayout(fraKunden);
    // the caption above the range leaves the service details room beside it
    customerForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    customerForm->addRow(QStringLiteral("Kundennummer &von"), customerRangeRow());
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());
    auto* validity = new QGroupBox(QStringLiteral("Gültigkeit"), this);
    dtpGueltigAb = new DateInput(QDate(2002, 5, 1), validity);
    dtpGueltigAb->setObjectName(QStringLiteral("dtpGueltigAb"));
    (new QFormLayout(validity))->addRow(QStringLiteral("Neuer Tarif gültig ab: "), dtpGueltigAb);

    auto* details = new QGroupBox(QStringLiteral("Leistungsdetails"), this);
    auto* detailGrid = new QGridLayout(details);
    // Builds one row and stores its two controls in the members passed by reference. The short
    // name completes the object names: "M" gives chkM and txtM. Each service starts ticked, and
    // its code is limited to one character.
    const auto service = [&](const char* name, const char* caption, const char* code, QCheckBox*& check,
                             QLineEdit*& box, int row) {
        check = new QCheckBox(QString::fromUtf8(caption), details);
        check->setObjectName(QStringLiteral("chk") + QLatin1String(name));
        check->setChecked(true);
        box = new QLineEdit(QString::fromLatin1(code), details);
        box->setObjectName(QStringLiteral("txt") + QLatin1String(name));
        box->setMaxLength(1);
        detailGrid->addWidget(check, row, 0);
        detailGrid->addWidget(box, row, 1);
    };
    service("M", "Kennbuchstabe \"Messprüfung nach Hzg-Anl.Ges.2000\":", "M", chkM, txtM, 0);
    service("E", "Kennbuchstabe \"Einzelf. Prüfung §6-24 a/b TFP\":", "E", chkE, txtE, 1);
    service("G", "Kennbuchstabe \"Prüfen n.b. abg. Leerkamin §6/21 TFP\":", "G", chkG, txtG, 2);
    // The doubled && in the caption is shown as a single & and sets no shortcut.
    service("P", "Kennbuchstabe \"Prüfen unb. Rfg. §11/7 TFP && §6/20\":", "P", chkP, txtP, 3);
    auto* explanation = new QLabel(
        QStringLiteral("Diese Leistungen sind im neuen Tarif nicht mehr enthalten. Wenn Sie Sonderbuchstaben für diese "
                       "Leistungen verwenden, dann können die neuen Leistungen \"Jahresgrundgebühr benüzte Fänge\" und "
                       "\"Jahresgrundgebühr unben. Fänge\" automatisch erzeugt werden."),
        details);
    explanation->setObjectName(QStringLiteral("Label3"));
    explanation->setWordWrap(true);
    detailGrid->addWidget(explanation, 4, 0, 1, 2);

    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* optionForm = new QFormLayout(options);
    chkAutoBC = new QCheckBox(QStringLiteral("Leistungen \"B\" und \"C\" automatisch erzeugen?"), options);
    chkAutoBC->setObjectName(QStringLiteral("chkAutoBC"));
    txtMonat = new QLineEdit(QStringLiteral("12"), options);
    txtMonat->setObjectName(QStringLiteral("txtMonat"));
    // The validator keeps out 13 while typing, yet an empty field or a lone 0 can remain as
    // unfinished input. The run therefore tests the month again.
    txtMonat->setValidator(new QIntValidator(1, 12, txtMonat));
    chkFS1 = new QCheckBox(QStringLiteral("\"Hauptüberprüfungsgebühr\" im Firmenstamm auf 0% setzen?"), options);
    chkFS1->setObjectName(QStringLiteral("chkFS1"));
    chkPRL = new QCheckBox(
        QStringLiteral("\"Hauptüberprüfungsgebühr verrechnen\" bei allen Preislistenelementen auf \"Nein\" setzen?"),
        options);
    chkPRL->setObjectName(QStringLiteral("chkPRL"));
    chkKlein = new TyrolWrappingCheckBox(
        QStringLiteral("Automatisch alle unter \"Leistungsdetails\" angegebenen Kennbuchstaben in "
                       "Kleinbuchstaben und \"nicht durchgeführt\" setzen?"),
        options);
    chkKlein->setObjectName(QStringLiteral("chkKlein"));
    // The month belongs to the new services, so it sits in their row; the
    // window then fits the workspace's height beside the docking panes.
    auto* monthLabel = new QLabel(QStringLiteral("Im Monat:"), options);
    monthLabel->setBuddy(txtMonat);
    txtMonat->setMaximumWidth(txtMonat->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    auto* newServicesRow = new QHBoxLayout;
    newServicesRow->addWidget(chkAutoBC);
    newServicesRow->addSpacing(12);
    newServicesRow->addWidget(monthLabel);
    newServicesRow->addWidget(txtMonat);
    newServicesRow->addStretch(1);
    optionForm->addRow(newServicesRow);
    optionForm->addRow(chkFS1);
    optionForm->addRow(chkPRL);
    optionForm->addRow(chkKlein);

    auto* progress = new QGroupBox(QStringLiteral("Fortschritt"), this);
    pbFortschritt = new QProgressBar(progress);
    pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
    // The bar counts the steps of the tool and not customers: the step number from its signal is
    // set unchanged, so the bar is full at step 5.
    pbFortschritt->setRange(0, 5);
    pbFortschritt->setValue(0);
    lblFortschritt = new QLabel(progress);
    lblFortschritt->setObjectName(QStringLiteral("lblFortschritt"));
    auto* progressLayout = new QHBoxLayout(progress);
    progressLayout->addWidget(lblFortschritt, 1);
    progressLayout->addWidget(pbFortschritt, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(fraKunden, 0, 0);
    grid->addWidget(validity, 0, 1);
    grid->addWidget(criteria, 1, 0);
    grid->addWidget(details, 1, 1);
    grid->addWidget(options, 2, 0, 1, 2);
    mainLayout()->addLayout(grid);
    mainLayout()->addWidget(progress);
}

// Returns false for a month outside 1 to 12 and when the tool brings back no changes. The call
// blocks until the tool is done.
bool frmTirolHelp2002::TarifAenderungAusfuehren() {
    bool isNumber = false;
    const int monat = txtMonat->text().toInt(&isNumber);
    // An empty field fails as a number, while 0 is a number and fails the range.
    if (!isNumber || monat < 1 || monat > 12) {
        Globales::ShowMessage(QStringLiteral("Bitte geben Sie einen Monat zwischen 1 und 12 ein."), MsgStyle::Information,
                              QString());
        return false;
    }
    // Of the validity date only the year goes into the settings; the month comes from txtMonat.
    // Each service letter travels with its tick, so an unticked one still carries its text.
    TyrolChange2002::Settings settings{
        .KNRVon = txtKNRVon->text(),
        .KNRBis = txtKNRBis->text(),
        .Kriterien = KriterienBedingungen(),
        .Jahr = dtpGueltigAb->date().year(),
        .Monat = monat,
        .M = {chkM->isChecked(), txtM->text()},
        .E = {chkE->isChecked(), txtE->text()},
        .G = {chkG->isChecked(), txtG->text()},
        .P = {chkP->isChecked(), txtP->text()},
        .AutoBC = chkAutoBC->isChecked(),
        .FS1 = chkFS1->isChecked(),
        .PRL = chkPRL->isChecked(),
        .Klein = chkKlein->isChecked()};
    clsDatabase db;
    TyrolChange2002 tool(db);
    // The tool is local, so the connection ends with this call and a later run makes its own.
    connect(&tool, &TyrolChange2002::Fortschritt, this, [this](int step, const QString& text) {
        pbFortschritt->setValue(step);
        lblFortschritt->setText(text);
    });
    Globales::MouseBusy();
    const std::optional<TyrolChange2002::Changes> changes = tool.TarifAenderungAusfuehren(
        settings, [](const QString& question) {
            // The busy pointer is lifted while the question waits for an answer and set again
            // afterwards, since the tool goes on working after the callback returns.
            Globales::MouseNormal();
            const bool yes = Globales::AskYesNo(question) == MsgResult::Yes;
            Globales::MouseBusy();
            return yes;
        });
    Globales::MouseNormal();
    // An empty result means that no change was made, so the customer range stays open for another
    // try.
    if (!changes)
        return false;
    // The range cannot change after a run.
    fraKunden->setEnabled(false);
    return true;
}
