#include "customers/frmDSDrucken.h"

#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/settings/clsFS.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerRangeExports.h"
#include "customers/CustomerRangeQuery.h"
#include "customers/CustomerTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

frmDSDrucken::frmDSDrucken(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSDrucken"));
    setWindowTitle(CustomerTexts::lang("Kundenbereiche drucken", "stampa clienti"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDruck"));
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    QAction* print = toolbar->addAction(QStringLiteral("Drucken"), this, [this] { Command("F4EIN"); });
    print->setObjectName("F4");
    toolbar->addAction(QStringLiteral("Erweiterte Selektion"), this, [this] { Kriterien(); })
        ->setObjectName("F5");
    toolbar->addAction(QString::fromUtf8("Löschen"), this, [this] { Entfernen(); })->setObjectName("F6");
    QAction* exportAction = toolbar->addAction(QStringLiteral("Export"), this, [this] { Command("EXPSTA"); });
    exportAction->setObjectName("F8");

    printMenu_ = new QMenu(this);
    const struct {
        const char* key;
        const char* german;
        const char* italian;
    } prints[] = {
        {"F4EIN", "Liste &einzeilig", "listino rigo singolo"},
        {nullptr, nullptr, nullptr},
        {"F4MEHR", "Liste &mehrzeilig", "listino parecchie righe"},
        {"F4INFO", "Liste mehrzeilig mit &Infozeilen", "listino parecchie righe (informazioni)"},
        {"F4LEIS", "Liste mehrzeilig mit &Leistungen", "listino parecchie righe (prestazioni)"},
        {"F4INLE", "Liste mehrzeilig mit Info &und Leistungen",
         "listino parecchie righe (informazioni && prestazioni)"},
        {"F4LEKE", "Liste mit Leistungen und Kesseldaten", "Liste mit Leistungen und Kesseldaten"},
        {nullptr, nullptr, nullptr},
        {"F4PAUS", "&Liste Jahrespauschale", "listino importo fisso"},
        {nullptr, nullptr, nullptr},
        {"F4ETIK", "&Etiketten", "etichette"},
        {"F4ETKN", "Etiketten mit &Kundennummer", "etichette (codice cliente)"},
        {"F4ETRE", "Etiketten &Rechnungsadressen", "etichette (indirizzo fattura)"},
        {nullptr, nullptr, nullptr},
        {"F4EIG", "Liste &Eigenwahl...", "listino autoselezione..."},
    };
    for (const auto& entry : prints) {
        if (!entry.key) {
            printMenu_->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(entry.key);
        printMenu_
            ->addAction(CustomerTexts::lang(entry.german, entry.italian), this, [this, key] { Command(key); })
            ->setObjectName(key);
    }
    exportMenu_ = new QMenu(this);
    for (const auto& [key, caption] :
         {std::pair{"EXPSTA", "&Standard"}, std::pair{"EXPORG", "&Organizer"},
          std::pair{"EXPTEL", "&Telefonanlage"}, std::pair{"EXPEXT", "&Extra (Usercode)"}}) {
        const QString k = QString::fromLatin1(key);
        exportMenu_->addAction(QString::fromLatin1(caption), this, [this, k] { Command(k); })
            ->setObjectName(k);
    }
    Globales::SetButtonMenu(toolbar, print, printMenu_);
    Globales::SetButtonMenu(toolbar, exportAction, exportMenu_);

    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), this);
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), this);
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    auto* bis = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), this);
    connect(bis, &QLabel::linkActivated, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    auto* add = new QPushButton(QString::fromUtf8("&Hinzufügen"), this);
    connect(add, &QPushButton::clicked, this, [this] { Hinzufuegen(); });
    lstKNR = new QListWidget(this);
    lstKrit = new QListWidget(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    auto* range = new QHBoxLayout;
    range->addWidget(txtKNRVon);
    range->addWidget(bis);
    range->addWidget(txtKNRBis);
    range->addWidget(add);
    layout->addLayout(range);
    auto* ranges = new QGroupBox(QStringLiteral("Selektierte Kundenbereiche (... oder ...)"), this);
    (new QVBoxLayout(ranges))->addWidget(lstKNR);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien (... und ...)"), this);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    layout->addWidget(ranges);
    layout->addWidget(criteria);
    const char* frames[] = {"Sortieren nach ...", "... anschliessend nach ...", "... zuletzt nach ..."};
    auto* sorts = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(QString::fromLatin1(frames[i]), this);
        auto* grid = new QGridLayout(frame);
        cmbSort[i] = new QComboBox(frame);
        const QStringList choices = CustomerRangeQuery::SortChoices();
        for (int item = 0; item < choices.size(); ++item)
            cmbSort[i]->addItem(choices[item], item);
        cmbSort[i]->setCurrentIndex(0);
        optAufsteigend[i] = new QRadioButton(QStringLiteral("Aufsteigend"), frame);
        optAbsteigend[i] = new QRadioButton(QStringLiteral("Absteigend"), frame);
        optAufsteigend[i]->setChecked(true);
        grid->addWidget(cmbSort[i], 0, 0, 1, 2);
        grid->addWidget(optAufsteigend[i], 1, 0);
        grid->addWidget(optAbsteigend[i], 1, 1);
        sorts->addWidget(frame);
    }
    layout->addLayout(sorts);

    try {
        clsFS firm;
        billingYear_ = firm.Abrechnungsjahr();
        const bool userCode = firm.IsUserCode(61);
        for (const char* key : {"EXPORG", "EXPTEL"})
            exportMenu_->findChild<QAction*>(QString::fromLatin1(key))->setEnabled(userCode);
    } catch (const AppError&) {
        for (const char* key : {"EXPORG", "EXPTEL"})
            exportMenu_->findChild<QAction*>(QString::fromLatin1(key))->setEnabled(false);
    }
    Globales::RestoreWindowPos(this);
    designer_ = new DesignerChord(*this);
}

void frmDSDrucken::Hinzufuegen() {
    const auto range = CustomerRangeQuery::MakeRange(txtKNRVon->text(), txtKNRBis->text());
    if (!range)
        return;
    Globales::AddRangeEntry(lstKNR, range->text, range->fragment);
}

void frmDSDrucken::Entfernen() {
    Globales::RemoveSelectedEntry(lstKNR);
}

void frmDSDrucken::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

QString frmDSDrucken::Statement() const {
    QList<CustomerRangeQuery::SortKey> keys;
    for (int i = 0; i < 3; ++i)
        keys.append({cmbSort[i]->currentData().toInt(), optAufsteigend[i]->isChecked()});
    return CustomerListPrints::ListStatement(
        QLatin1Char(' ') +
            CustomerRangeQuery::Condition(colWhere_.Values(), Globales::RangeConditions(lstKNR)),
        CustomerRangeQuery::SortClause(keys));
}

void frmDSDrucken::Command(const QString& rawKey) {
    const QString key = rawKey.toUpper();
    if (key.startsWith(QLatin1String("EXP"))) {
        exportList(key);
        return;
    }
    QList<CustomerRangeQuery::SortKey> keys;
    for (int i = 0; i < 3; ++i)
        keys.append({cmbSort[i]->currentData().toInt(), optAufsteigend[i]->isChecked()});
    CustomerListPrints::Context context;
    context.condition = QLatin1Char(' ') +
                        CustomerRangeQuery::Condition(colWhere_.Values(), Globales::RangeConditions(lstKNR));
    context.sortClause = CustomerRangeQuery::SortClause(keys);
    for (const auto& entry : colText_.Entries())
        context.criteria << entry.value.strText;
    for (int i = 0; i < lstKNR->count(); ++i)
        context.ranges << lstKNR->item(i)->text();
    context.designer = designer_->Armed();
    context.year = billingYear_;

    const struct {
        const char* key;
        const char* form;
        int kind;
    } lists[] = {
        {"F4EIN", "Kundenliste einzeilig", -1},        {"F4MEHR", "Kundenliste mehrzeilig", 0},
        {"F4INFO", "Kundenliste mehrzeilig", 1},       {"F4LEIS", "Kundenliste mehrzeilig", 2},
        {"F4INLE", "Kundenliste mehrzeilig", 3},       {"F4LEKE", "Kundenliste mit Kesseldaten", 4},
        {"F4PAUS", "Kundenliste Jahrespauschale", -1}, {"F4EIG", "Kundenliste Eigenwahl", -1},
    };
    for (const auto& list : lists)
        if (key == QLatin1String(list.key)) {
            CustomerListPrints::PrintList(context, QString::fromLatin1(list.form),
                                          list.kind < 0 ? std::nullopt : std::optional(list.kind));
            designer_->Disarm();
            return;
        }
    const struct {
        const char* key;
        const char* form;
        bool withNumber;
    } labels[] = {{"F4ETIK", "Kunden Etiketten", false},
                  {"F4ETKN", "Kunden Etiketten", true},
                  {"F4ETRE", "Kunden Etiketten Rechnung", true}};
    for (const auto& label : labels)
        if (key == QLatin1String(label.key)) {
            CustomerListPrints::PrintLabels(context, QString::fromLatin1(label.form), label.withNumber);
            designer_->Disarm();
            return;
        }
}

bool frmDSDrucken::exportList(const QString& key) {
    using Kind = CustomerRangeExports::Kind;
    const struct {
        const char* key;
        const char* file;
        Kind kind;
    } kinds[] = {{"EXPSTA", "Kunden", Kind::Standard},
                 {"EXPORG", "KundenOrg", Kind::Organizer},
                 {"EXPTEL", "KundenTel", Kind::Telephone},
                 {"EXPEXT", "KundenExt", Kind::Extra}};
    for (const auto& k : kinds) {
        if (key != QLatin1String(k.key))
            continue;
        const QString file = Interaction::current().saveFileName(
            QStringLiteral("Exportdatei festlegen"), Globales::AppFile(QString::fromLatin1(k.file)),
            QStringLiteral("Textdatei (*.txt);;Alle Dateien (*.*);;Zeichengetrennte Textdatei (*.csv)"));
        if (file.isEmpty())
            return false;
        const QString begin = QStringLiteral("Der Export der Kundendateien nach '") + file;
        bool done = false;
        Globales::MouseBusy();
        try {
            clsDatabase db;
            RecordsetPtr rs = db.GetConnection().OpenRecordset(Statement());
            done = CustomerRangeExports::Write(k.kind, *rs, db.GetConnection(), file);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
        Globales::MouseNormal();
        if (done)
            Globales::ShowMessage(begin + QString::fromUtf8("' ist vollständig!"), MsgStyle::Information,
                                  QString());
        else
            Globales::ShowMessage(begin + QString::fromUtf8("' ist NICHT erfolgreich durchgeführt worden!"),
                                  MsgStyle::Critical, QString());
        return done;
    }
    return false;
}

bool frmDSDrucken::DesignerMode() const {
    return designer_->Armed();
}

void frmDSDrucken::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F4:
            return Command(QStringLiteral("F4EIN"));
        case Qt::Key_F5:
            return Kriterien();
        case Qt::Key_F6:
            return Entfernen();
        case Qt::Key_F8:
            return Command(QStringLiteral("EXPSTA"));
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmDSDrucken::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
