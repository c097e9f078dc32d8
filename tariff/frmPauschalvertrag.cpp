/*
 * Prices one customer's planned services for a chosen year and month span, shows the lines and
 * totals, and writes the accepted total back to the customer record as JahresPauschale. The first
 * show event triggers Laden, which reads the customer and runs price for the whole year;
 * Aktualisieren runs price again with the month fields. Each run refills the grid model, summe_
 * and hauptgebuehr_ and ends in ZeigeSummen, and FunktionVerbuchen later books from those two
 * sums. KundeID has to be set before the window is first shown. Toolbar buttons, menu entries and
 * the mapped keys all end in press.
 */
#include "tariff/frmPauschalvertrag.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/Format.h"
#include "customers/clsDS.h"
#include "services/SqlValue.h"
#include "tariff/FlatRateContractPrint.h"
#include "tariff/SalzburgFeeWorkbook.h"
#include "tariff/clsDLSollPauschal.h"
#include "tariff/clsTarifberechnung.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kContractHelp = 87;
// The sections stand for positive, negative, zero and null values, so a zero amount reads as a
// bare 0 instead of 0.00.
const QString kContractAmountFormat = QStringLiteral("#,##0.00;-#,##0.00;0;0");
// Name under which closeEvent stores the column widths and Laden finds them again; changing it
// would lose the widths already saved.
const QString kContractWidths = QStringLiteral("Pauschalvertrag");

void informContract(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Information, QString());
}

} // namespace

frmPauschalvertrag::frmPauschalvertrag(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPauschalvertrag"));
    Globales::SetHelpTopic(this, kContractHelp);
    // Firm settings are read once and before the toolbar is built, because land_ and bundesland_
    // decide which entries the print menu gets. An open window does not pick up later changes to
    // them.
    clsFS firm;
    mehrwertsteuer_ = firm.Mehrwertsteuer();
    bruttoTarif_ = firm.BruttoTarif();
    // A stored factor of 0 becomes 1, since showAmount divides by euroFaktor_ for the EUR
    // tooltips.
    euroFaktor_ = firm.EuroFaktor() == 0 ? 1 : firm.EuroFaktor();
    waehrung_ = firm.AngezeigteWaehrung();
    const std::optional<Field> rounding = firm.FeldByName(QStringLiteral("Code_Runden"));
    // A missing field and a null value both give code 0. The code is only passed on to
    // FlatRateTotals::BookingAmount.
    codeRunden_ = rounding && !rounding->Value.isNull() ? rounding->Value.toInt() : 0;
    land_ = firm.Land();
    bundesland_ = firm.Bundesland();

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    buttons_ = Globales::AddKeyButtons(toolbar, this,
                                       {{"F1", "Hilfe"},
                                        {"ESC", "Abbrechen"},
                                        {"F4", "Drucken"},
                                        {"F7", "Verbuchen (ohne Runden)"},
                                        {"F8", "Verbuchen (letzte Stelle Runden)"},
                                        {"F9", "Verbuchen (auf 5 Runden)"},
                                        {"F10", "Verbuchen (auf 10 Runden)"},
                                        {"F11", ""},
                                        {"F12", ""}},
                                       [this](const QString& key) { press(key); });
    // For other firms the F4 button has no menu and prints the contract directly. If land_ is 1,
    // the second entry is the offer even when bundesland_ is 5 as well, so the two special entries
    // never appear together.
    if (land_ == 1 || bundesland_ == 5) {
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("Pauschalvertrag"), this, [this] { press(QStringLiteral("PAUSC")); });
        if (land_ == 1)
            menu->addAction(QStringLiteral("Angebot"), this, [this] { press(QStringLiteral("ANGEB")); });
        else
            menu->addAction(QString::fromUtf8("Kehrgebührenberechnungsblatt"), this,
                            [this] { press(QStringLiteral("F4KGB")); });
        Globales::SetButtonMenu(toolbar, buttons_.value(QStringLiteral("F4")), menu);
    }

    auto* upper = new QGroupBox(this);
    lblKundeName = new QLabel(upper);
    lblKundeStrasse = new QLabel(upper);
    lblKundePLZOrt = new QLabel(upper);
    const QDate today = Clock::today();
    dtpJahr = new TypedDateEdit(today, upper);
    dtpJahr->setObjectName(QStringLiteral("dtpJahr"));
    dtpJahr->setDisplayFormat(QStringLiteral("yyyy"));
    // Only month() of the two month fields is read later; the year comes from dtpJahr. Day 1
    // exists in every month, so choosing another month needs no day correction.
    dtpMonatVon = new TypedDateEdit(QDate(today.year(), 1, 1), upper);
    dtpMonatVon->setObjectName(QStringLiteral("dtpMonatVon"));
    dtpMonatVon->setDisplayFormat(QStringLiteral("MM"));
    dtpMonatBis = new TypedDateEdit(QDate(today.year(), 12, 1), upper);
    dtpMonatBis->setObjectName(QStringLiteral("dtpMonatBis"));
    dtpMonatBis->setDisplayFormat(QStringLiteral("MM"));
    auto* refresh = new QPushButton(LangText{"Anzeige &Aktualisieren...", "&Aggiornare..."}.text(), upper);
    refresh->setObjectName(QStringLiteral("cmdAktualisieren"));
    connect(refresh, &QPushButton::clicked, this, &frmPauschalvertrag::Aktualisieren);
    auto* upperLayout = new QGridLayout(upper);
    upperLayout->addWidget(lblKundeName, 0, 0);
    upperLayout->addWidget(lblKundeStrasse, 1, 0);
    upperLayout->addWidget(lblKundePLZOrt, 2, 0);
    upperLayout->setColumnStretch(0, 1);
    upperLayout->addWidget(new QLabel(LangText{"Für das Jahr", "Per l'anno"}.text(), upper), 0, 1);
    upperLayout->addWidget(dtpJahr, 0, 2);
    upperLayout->addWidget(new QLabel(LangText{"Monat von", "mese da"}.text(), upper), 1, 1);
    auto* months = new QHBoxLayout;
    months->addWidget(dtpMonatVon);
    months->addWidget(new QLabel(QStringLiteral("-"), upper));
    months->addWidget(dtpMonatBis);
    upperLayout->addLayout(months, 1, 2);
    upperLayout->addWidget(refresh, 2, 2);

    CoolGrid1 = new QTableView(this);
    CoolGrid1->setObjectName(QStringLiteral("CoolGrid1"));
    model_ = new QStandardItemModel(this);
    CoolGrid1->setModel(model_);
    CoolGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CoolGrid1->verticalHeader()->hide();

    auto* lower = new QGroupBox(this);
    auto* lowerLayout = new QGridLayout(lower);
    // Adds a caption and a value in columns 1 and 2, leaving column 0 to the instalment labels.
    // Both labels are returned because some captions are needed afterwards: those for VAT and
    // difference start empty and are filled by ZeigeSummen, and the main inspection row is hidden
    // as a whole.
    const auto pair = [&](const char* name, const QString& caption, int row) {
        auto* label = new QLabel(caption, lower);
        auto* value = new QLabel(lower);
        value->setObjectName(QString::fromLatin1(name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lowerLayout->addWidget(label, row, 1);
        lowerLayout->addWidget(value, row, 2);
        return std::pair{label, value};
    };
    txtSummeNetto = pair("txtSummeNetto", LangText{"Summe (netto)", "somma (netto)"}.text(), 0).second;
    std::tie(lblMwst, txtMwSTBetrag) = pair("txtMwSTBetrag", QString(), 1);
    txtBrutto = pair("txtBrutto", LangText{"Summe (brutto)", "somma (lordo)"}.text(), 2).second;
    auto [mainLabel, mainValue] =
        pair("txtHauptGebuehr", QString::fromUtf8("Hauptüberprüfungsgebühr (netto)"), 3);
    txtHauptGebuehr = mainValue;
    hauptGebuehrParts_ = {mainLabel, mainValue};
    txtAkontoBisher = pair("txtAkontoBisher", LangText{"Eingetragene Jahrespauschale", "forfait annuale"}.text(), 4)
                          .second;
    std::tie(lblDifferenz, txtDifferenz) = pair("txtDifferenz", QString(), 5);
    txtAkonto = new QLabel(lower);
    txtAkonto->setObjectName(QStringLiteral("txtAkonto"));
    txtAkontoSumme = new QLabel(lower);
    txtAkontoSumme->setObjectName(QStringLiteral("txtAkontoSumme"));
    lowerLayout->addWidget(txtAkonto, 0, 0);
    lowerLayout->addWidget(txtAkontoSumme, 1, 0);
    lowerLayout->setColumnStretch(0, 1);
    akontoParts_ = {txtAkonto, txtAkontoSumme};

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(upper);
    layout->addWidget(CoolGrid1, 1);
    layout->addWidget(lower);
    designer_ = new DesignerChord(*this);
}

frmPauschalvertrag::~frmPauschalvertrag() = default;

void frmPauschalvertrag::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events also arrive when a minimised window is restored; loaded_ limits the restoring
    // and pricing to the first one.
    if (!loaded_) {
        Globales::RestoreWindowPos(this);
        Laden();
    }
}

void frmPauschalvertrag::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    Globales::SaveCoolGridColumnWidths(CoolGrid1, kContractWidths);
    QDialog::closeEvent(event);
}

void frmPauschalvertrag::keyPressEvent(QKeyEvent* event) {
    // Anything DesignerChord does not class as Plain goes to the dialog's own handling, so such a
    // combination cannot start a print or a booking through the table below.
    if (DesignerChord::KeysOf(*event) != DesignerChord::Keys::Plain) {
        QDialog::keyPressEvent(event);
        return;
    }
    // ESC is mapped so that it goes through press and close(), where closeEvent saves position and
    // column widths, instead of QDialog's own reject().
    static const QHash<int, QString> keys{{Qt::Key_Escape, QStringLiteral("ESC")}, {Qt::Key_F4, QStringLiteral("F4")},
                                          {Qt::Key_F7, QStringLiteral("F7")},      {Qt::Key_F8, QStringLiteral("F8")},
                                          {Qt::Key_F9, QStringLiteral("F9")},      {Qt::Key_F10, QStringLiteral("F10")},
                                          {Qt::Key_F11, QStringLiteral("F11")},    {Qt::Key_F12, QStringLiteral("F12")}};
    const auto found = keys.constFind(event->key());
    if (found == keys.cend()) {
        QDialog::keyPressEvent(event);
        return;
    }
    press(*found);
}

void frmPauschalvertrag::press(const QString& key) {
    // Rounding step of each booking key in currency units: F9 means steps of 5, F12 steps of 0.50,
    // and F7 passes 0 for the unrounded total. The lookup asks contains() first, because value()
    // would return 0 for an unknown key too and so look like F7.
    static const QHash<QString, double> factors{{QStringLiteral("F7"), 0},   {QStringLiteral("F8"), 1},
                                                {QStringLiteral("F9"), 5},   {QStringLiteral("F10"), 10},
                                                {QStringLiteral("F11"), 0.1}, {QStringLiteral("F12"), 0.5}};
    if (factors.contains(key))
        FunktionVerbuchen(factors.value(key));
    else if (key == QLatin1String("F1"))
        Globales::ShowHelp();
    else if (key == QLatin1String("ESC"))
        close();
    else if (key == QLatin1String("F4") || key == QLatin1String("PAUSC"))
        DruckePauschalvertrag();
    else if (key == QLatin1String("ANGEB") && land_ == 1)
        Angebot();
    else if (key == QLatin1String("F4KGB") && land_ != 1)
        GebuehrenberechnungSalzburg();
}

void frmPauschalvertrag::Laden() {
    // Set before the work starts, so that a show event arriving during the pricing cannot begin a
    // second load.
    loaded_ = true;
    Globales::MouseBusy();
    clsDS customer;
    customer.KundeID(long(kundeId_));
    setWindowTitle(LangText{"Pauschalvertrag für ", "contratto globale per "}.text() + customer.KNR() +
                   QStringLiteral(" - ") + customer.KundeName());
    lblKundeName->setText(customer.KundeName());
    lblKundeStrasse->setText(customer.KundeStrasse());
    lblKundePLZOrt->setText(customer.KundeLandPLZOrt());
    const long art = customer.Abrechnungsart();
    // Only billing types 1 and 2 use the customer's instalment count. All others calculate with 1
    // and do not show the instalment labels.
    const bool instalments = art == 1 || art == 2;
    anzahlAkonto_ = instalments ? customer.AnzahlAkonto() : 1;
    txtAkonto->setText(customer.AnzahlAkontoText());
    for (QWidget* part : akontoParts_)
        part->setVisible(instalments);
    // The booked amount and the instalment count must be set before price is called, because its
    // last step, ZeigeSummen, computes the difference and the instalment from them.
    gebucht_ = Cents::fromValueOrZero(customer.FeldByName(QStringLiteral("JahresPauschale")));
    price(1, 12);
    // Applied after price, since model_->clear() in there removes the columns the widths belong
    // to.
    Globales::LoadCoolGridColumnWidths(CoolGrid1, kContractWidths);
    Globales::MouseNormal();
}

void frmPauschalvertrag::Aktualisieren() {
    price(dtpMonatVon->date().month(), dtpMonatBis->date().month());
}

void frmPauschalvertrag::price(int monatVon, int monatBis) {
    {
        // The engine has its own block, so it is gone before the store is opened. Customer, year
        // and months must be set before BerechneTarifFuerKunden starts the run. A TarifFehler is
        // reported but does not end this method, which goes on to read the store.
        clsTarifberechnung engine;
        connect(&engine, &clsTarifberechnung::TarifFehler, this,
                [](const AppError& error) { clsErrHandler::Report(error); });
        engine.Jahr(dtpJahr->date().year());
        engine.MonatVon(monatVon);
        engine.MonatBis(monatBis);
        engine.Permanent(false);
        engine.VerwendeSoll(true);
        engine.KundeID(long(kundeId_));
        engine.BerechneTarifFuerKunden(0, 0);
    }
    clsDLSollPauschal store;
    // Old lines and sums are dropped before the store is opened, so a failed Initialize leaves an
    // empty grid and zero totals instead of the results of the previous run.
    model_->clear();
    summe_ = Cents();
    hauptgebuehr_ = Cents();
    if (store.Initialize(kundeId_, 0)) {
        store.Container(model_);
        store.FillContainer();
        summe_ = store.Summe();
        hauptgebuehr_ = store.Hauptgebuehr();
    }
    // Set after filling, as clear() removed the old headers too. Both texts must keep their ten
    // parts in the same order, because they are matched to the columns by position.
    const QStringList headers =
        LangText{"Grp.|LNR|lfd.|Bauart|Menge|Kehrungen|Zuschlag|Rabatt|EP|Betrag",
                 "gruppa|num.|seg.|tipo|quantita|pulitura|aggiunta|ribasso|prezzo|importo"}
            .text()
            .split(QLatin1Char('|'));
    model_->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < model_->rowCount(); ++row)
        for (int column = 4; column < model_->columnCount(); ++column)
            if (QStandardItem* item = model_->item(row, column))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZeigeSummen();
}

QString frmPauschalvertrag::money(Cents amount) const {
    return Globales::Format(amount.toDouble(), kContractAmountFormat) + QLatin1Char(' ') + waehrung_;
}

void frmPauschalvertrag::showAmount(QLabel* label, Cents amount, bool withTip) {
    label->setText(money(amount));
    // The label shows the firm's currency, the tooltip the same amount divided by euroFaktor_:
    // with a factor of 2, a label of 100.00 gets the tooltip 50.00 EUR.
    if (withTip)
        label->setToolTip(Globales::Format(amount.dividedBy(euroFaktor_).toDouble(), kContractAmountFormat) +
                          QStringLiteral(" EUR"));
}

void frmPauschalvertrag::ZeigeSummen() {
    totals_ = FlatRateTotals::Compute(summe_, hauptgebuehr_, mehrwertsteuer_, bruttoTarif_, gebucht_, anzahlAkonto_);
    showAmount(txtSummeNetto, totals_.Netto, true);
    showAmount(txtMwSTBetrag, totals_.Mwst, true);
    showAmount(txtBrutto, totals_.Brutto, true);
    showAmount(txtHauptGebuehr, hauptgebuehr_, true);
    showAmount(txtAkontoBisher, gebucht_, false);
    showAmount(txtDifferenz, totals_.Differenz, false);
    showAmount(txtAkontoSumme, totals_.Akonto, true);
    // Caption and value vanish together when the fee is zero, and come back if a later run finds
    // one.
    for (QWidget* part : hauptGebuehrParts_)
        part->setVisible(hauptgebuehr_ > Cents());
    // The colour is set in both cases; otherwise a label that was once red would stay red after a
    // run without a negative difference.
    txtDifferenz->setStyleSheet(totals_.Differenz.isNegative() ? QStringLiteral("color: red;")
                                                               : QStringLiteral("color: black;"));
    lblMwst->setText(QStringLiteral("+ ") + Globales::Format(mehrwertsteuer_, kContractAmountFormat) +
                     LangText{"% Mehrwertsteuer", "% IVA"}.text());
    lblDifferenz->setText(bruttoTarif_ ? LangText{"Differenz (brutto)", "differenza (brutto)"}.text()
                                       : LangText{"Differenz (netto)", "differenza (netto)"}.text());
}

bool frmPauschalvertrag::FunktionVerbuchen(double factor) {
    // The total comes from the last price run, so changed date fields have no effect until
    // Aktualisieren is used. The question shows the amount after rounding, which is exactly the
    // value the UPDATE writes.
    const Cents amount = FlatRateTotals::BookingAmount(summe_ + hauptgebuehr_, factor, codeRunden_);
    if (Globales::ShowGermanMessage(QStringLiteral("Wollen Sie den Betrag von ") +
                                        Globales::Format(amount.toDouble(), kContractAmountFormat) +
                                        QStringLiteral(" als Jahrespauschale verbuchen?"),
                                    MsgStyle::YesNo | MsgStyle::Question, QString()) != MsgResult::Yes)
        return false;
    clsDatabase db;
    long errorNumber = 0;
    db.ADORecordset(QStringLiteral("UPDATE DS SET JahresPauschale = ") + SqlValue::Amount(amount) +
                        QStringLiteral(" WHERE ID = ") + SqlValue::Whole(kundeId_),
                    &errorNumber);
    // The failure is recognised by the error number alone, which is why it starts at 0. Leaving
    // here keeps hasChanged_ as it was.
    if (errorNumber != 0) {
        informContract(LangText{"Verbuchen NICHT erfolgreich!", "Registrazione NON riuscita!"}.text());
        return false;
    }
    informContract(LangText{"Verbuchen erfolgreich!", "Registrazione riuscita!"}.text());
    // Never set back, so a later declined or failed booking does not hide an earlier successful
    // one from the caller.
    hasChanged_ = true;
    return true;
}

void frmPauschalvertrag::DruckePauschalvertrag() {
    // The armed state is read once and cleared after printing, so the chord applies to a single
    // print. Year and months are those in the date fields now, which can differ from the span last
    // priced.
    const bool design = designer_->Armed();
    const QString sql = QStringLiteral("Select * From DS Where DS.ID=") + QString::number(kundeId_);
    FlatRateContractPrint::Print(sql,
                                 {.Preislistentext = true,
                                  .MonatVon = dtpMonatVon->date().month(),
                                  .MonatBis = dtpMonatBis->date().month(),
                                  .Jahr = QString::number(dtpJahr->date().year())},
                                 design);
    if (design)
        designer_->Disarm();
}

void frmPauschalvertrag::Angebot() {
    const WindowCatalog::Target* found = WindowCatalog::find(QStringLiteral("frmSuedtirolAngebot"));
    // A missing catalog entry or an entry without a factory gives null. The unique_ptr owns the
    // window and deletes it on leaving the method, after the modal run or on the early return for
    // a widget that is no QDialog.
    std::unique_ptr<QWidget> window(found && found->window ? found->window() : nullptr);
    auto* dialog = qobject_cast<QDialog*>(window.get());
    if (!dialog) {
        informContract(LangText{"Das Angebot ist in dieser Version noch nicht verfügbar.",
                        "L'offerta non è ancora disponibile in questa versione."}
                   .text());
        return;
    }
    // The values are handed over by property name because the concrete class is not known here.
    // setProperty turns an undeclared name into a dynamic property without any error, so a renamed
    // property in the target would go unnoticed.
    dialog->setProperty("KundenID", kundeId_);
    dialog->setProperty("MonatVon", dtpMonatVon->date().month());
    dialog->setProperty("MonatBis", dtpMonatBis->date().month());
    dialog->setProperty("Jahr", dtpJahr->date().year());
    Interaction::current().runModal(*dialog);
}

void frmPauschalvertrag::GebuehrenberechnungSalzburg() {
    clsDatabase db;
    SalzburgFeeWorkbook(db).Erstellen(kundeId_);
}
