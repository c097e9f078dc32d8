#include "core/base/Registry.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerPaging.h"
#include "findings/Install.h"
#include "findings/clsEvidenz.h"
#include "findings/frmEvidenz.h"
#include "findings/tests/RegisterFixture.h"
#include "testsupport/EditorKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>

namespace {

const QDate kDayZero(1899, 12, 30);

// The customer editor behind the register: it moves through its customers
// when the register asks and tells where it stands.
struct CustomerEditor {
    QList<long> ids;
    int at = 0;
    CustomerPaging::Pager pager() {
        return [this](int direction) -> std::optional<QVariantHash> {
            const int next = at + (direction == 0 ? 1 : -1);
            if (next < 0 || next >= ids.size())
                return std::nullopt;
            at = next;
            return QVariantHash{{QStringLiteral("KundenID"), qint64(ids[at])},
                                {QStringLiteral("KundeText"), QStringLiteral("Kunde %1").arg(ids[at])}};
        };
    }
};

class RegisterWindow : public RegisterFixture {
protected:
    RegisterWindow() { findings::install(); }

    // Opens the register as the customer editor does (F4): by its target
    // name, with the customer's ID, following the editor's paging when given.
    std::unique_ptr<frmEvidenz> open(long kundenId, CustomerEditor* editor = nullptr) {
        QWidget* window = WindowCatalog::find(QStringLiteral("frmEvidenz"))->window();
        window->setProperty("KundenID", QVariant::fromValue(kundenId));
        if (editor)
            CustomerPaging::Follow(window, editor->pager());
        return std::unique_ptr<frmEvidenz>(qobject_cast<frmEvidenz*>(window));
    }
    static QLineEdit* box(const frmEvidenz& window, const QString& column) {
        return qobject_cast<QLineEdit*>(window.Field(column));
    }
    static DateInput* date(const frmEvidenz& window, const QString& column) {
        return qobject_cast<DateInput*>(window.Field(column));
    }
    static void press(frmEvidenz& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(box(window, QStringLiteral("Anlage")), key, modifiers);
    }
    QVariant column(qint64 id, const QString& name) {
        return scalar(QStringLiteral("SELECT %1 FROM Evidenz WHERE ID = %2").arg(name).arg(id));
    }
    int entriesOf(long kundenId) {
        return scalar(QStringLiteral("SELECT Count(*) FROM Evidenz WHERE KundenID = %1").arg(kundenId)).toInt();
    }
};

// A customer without entries gets a new entry: the first six kinds in
// slots 1 to 6, the device's test date of this workstation, no paging
// until it is stored. Saving inserts it; closing keeps the test date.
TEST_F(RegisterWindow, ACustomerWithoutEntriesStartsWithTheFirstSixKinds) {
    for (int n = 1; n <= 7; ++n)
        addKind(n, QStringLiteral("Prüfung %1").arg(n), n * 6);
    const long kunde = addCustomer("1001", "Huber");
    Registry::setValue("Options", "MessgeraetPruefDatum", QString::number(kDayZero.daysTo(QDate(2026, 5, 4))));
    auto window = open(kunde);

    EXPECT_TRUE(window->Neu());
    for (int slot = 1; slot <= 8; ++slot) {
        const QString n = QString::number(slot);
        EXPECT_EQ(box(*window, "PrfArt" + n)->text(), slot <= 6 ? QStringLiteral("Prüfung %1").arg(slot) : "")
            << slot;
        EXPECT_EQ(box(*window, "IntMon" + n)->text(), QString::number(slot <= 6 ? slot * 6 : 0)) << slot;
    }
    EXPECT_EQ(box(*window, "KundenID")->text(), QString::number(kunde));
    EXPECT_EQ(date(*window, "MessgPrfDat")->date(), QDate(2026, 5, 4));
    for (const char* key : {"PGUP", "PGDN", "SHIFTPGUP", "SHIFTPGDN"})
        EXPECT_FALSE(window->Action(key)->isEnabled()) << key;

    box(*window, "lfdNr")->setText("1");
    box(*window, "Anlage")->setText("Heizraum");
    window->AnlageListe()->setCurrentIndex(2);
    window->NeuesBefundDatum(1)->setDate(QDate(2026, 3, 2));
    date(*window, "MessgPrfDat")->setDate(QDate(2026, 6, 1));
    press(*window, Qt::Key_F11);
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_FALSE(window->Neu());
    EXPECT_TRUE(window->Action("PGDN")->isEnabled());
    const qint64 id = scalar(QStringLiteral("SELECT ID FROM Evidenz WHERE KundenID = %1").arg(kunde)).toLongLong();
    EXPECT_EQ(column(id, "Anlage").toString(), "Heizraum");
    EXPECT_EQ(column(id, "ComboAnlage").toInt(), 2);
    EXPECT_EQ(column(id, "PrfArt6").toString(), QStringLiteral("Prüfung 6"));
    EXPECT_EQ(column(id, "IntMon6").toInt(), 36);
    EXPECT_TRUE(column(id, "PrfArt7").toString().isEmpty());
    EXPECT_EQ(column(id, "BefDat1").toDate(), QDate(2026, 3, 2));
    EXPECT_TRUE(column(id, "BefDatVorl1").isNull());

    window->reject();
    EXPECT_EQ(Registry::value("Options", "MessgeraetPruefDatum").toLongLong(), kDayZero.daysTo(QDate(2026, 6, 1)));
}

// A new finding date moves the last one into the one before, also when that
// was empty; a slot without a new date keeps both.
TEST_F(RegisterWindow, SavingMovesTheFindingDatesOn) {
    const long kunde = addCustomer("1001", "Huber");
    const qint64 id = addEntry(kunde, 1,
                               {{"PrfArt1", "Kehrung"}, {"BefDat1", QDate(2025, 3, 1)}, {"BefDatVorl1", QDate(2024, 3, 1)},
                                {"PrfArt2", "Messung"}, {"PrfArt3", "Dichtheit"}, {"BefDat3", QDate(2025, 5, 5)},
                                {"BefDatVorl3", QDate(2023, 5, 5)}});
    auto window = open(kunde);
    ASSERT_FALSE(window->Neu());
    EXPECT_EQ(date(*window, "BefDat1")->toolTip(), QStringLiteral("Vorletzter Befund: 01.03.2024"));
    window->NeuesBefundDatum(1)->setDate(QDate(2026, 3, 2));
    window->NeuesBefundDatum(2)->setDate(QDate(2026, 4, 1));
    press(*window, Qt::Key_F11);

    const struct {
        const char* column;
        QDate expected;
    } cases[] = {{"BefDat1", QDate(2026, 3, 2)}, {"BefDatVorl1", QDate(2025, 3, 1)}, {"BefDat2", QDate(2026, 4, 1)},
                 {"BefDatVorl2", QDate()},       {"BefDat3", QDate(2025, 5, 5)},   {"BefDatVorl3", QDate(2023, 5, 5)}};
    for (const auto& c : cases)
        EXPECT_EQ(column(id, c.column).toDate(), c.expected) << c.column;
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_TRUE(window->NeuesBefundDatum(slot)->isEmpty()) << slot;
    EXPECT_EQ(date(*window, "BefDat1")->toolTip(), QStringLiteral("Vorletzter Befund: 01.03.2025"));
}

// An impossible date refuses the save with the date message before anything
// moves; F12 then starts no new entry, so the input can be corrected.
TEST_F(RegisterWindow, F12AfterAFailedSaveKeepsTheInput) {
    const long kunde = addCustomer("1001", "Huber");
    const qint64 id = addEntry(kunde, 1, {{"Anlage", "Keller"}, {"BefDat1", QDate(2025, 3, 1)}});
    auto window = open(kunde);
    box(*window, "Anlage")->setText("Dachboden");
    date(*window, "BefDat2")->setText("31.02.2026");
    window->NeuesBefundDatum(1)->setDate(QDate(2026, 3, 2));
    press(*window, Qt::Key_F12);

    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("gültiges Datum")))
        << qPrintable(interaction().messageTexts().first());
    EXPECT_FALSE(window->Neu());
    EXPECT_EQ(box(*window, "Anlage")->text(), "Dachboden");
    EXPECT_EQ(date(*window, "BefDat2")->text(), "31.02.2026");
    EXPECT_EQ(window->NeuesBefundDatum(1)->date(), QDate(2026, 3, 2));
    EXPECT_EQ(date(*window, "BefDat1")->date(), QDate(2025, 3, 1));
    EXPECT_EQ(column(id, "Anlage").toString(), "Keller");
    interaction().clear();

    date(*window, "BefDat2")->setText("28.02.2026");
    press(*window, Qt::Key_F12);
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_EQ(column(id, "Anlage").toString(), "Dachboden");
    EXPECT_EQ(column(id, "BefDat1").toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(column(id, "BefDat2").toDate(), QDate(2026, 2, 28));
    EXPECT_TRUE(window->Neu());
}

// A new entry on top of a shown one keeps the measurement and device dates
// and the check boxes, but starts without finding dates: a new installation
// must not inherit another's due dates.
TEST_F(RegisterWindow, F3StartsANewEntryWithoutFindingDates) {
    addKind(1, "Kehrung", 6);
    const long kunde = addCustomer("1001", "Huber");
    addEntry(kunde, 1,
             {{"Anlage", "Keller"}, {"Baujahr", 1998}, {"BefDat1", QDate(2025, 3, 1)}, {"BefDatVorl1", QDate(2024, 3, 1)},
              {"BefDat8", QDate(2025, 8, 8)}, {"DatumMessung", QDate(2025, 9, 9)}, {"MessgPrfDat", QDate(2025, 1, 2)},
              {"Oel", true}});
    auto window = open(kunde);
    window->NeuesBefundDatum(4)->setDate(QDate(2026, 1, 1));
    press(*window, Qt::Key_F3);

    EXPECT_TRUE(window->Neu());
    EXPECT_EQ(box(*window, "Anlage")->text(), QString());
    EXPECT_EQ(box(*window, "Baujahr")->text(), "0");
    EXPECT_EQ(box(*window, "PrfArt1")->text(), "Kehrung");
    for (const char* cleared : {"BefDat1", "BefDatVorl1", "BefDat8"})
        EXPECT_TRUE(date(*window, cleared)->isEmpty()) << cleared;
    EXPECT_TRUE(window->NeuesBefundDatum(4)->isEmpty());
    EXPECT_EQ(date(*window, "DatumMessung")->date(), QDate(2025, 9, 9));
    EXPECT_EQ(date(*window, "MessgPrfDat")->date(), QDate(2025, 1, 2));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(window->Field("Oel"))->isChecked());

    box(*window, "lfdNr")->setText("2");
    press(*window, Qt::Key_F11);
    EXPECT_EQ(entriesOf(kunde), 2);
    EXPECT_EQ(box(*window, "lfdNr")->text(), "2"); // the entry just stored is shown
    EXPECT_TRUE(scalar("SELECT BefDat1 FROM Evidenz WHERE lfdNr = 2").isNull());
}

// Paging runs through the customer's entries and on through the customer
// editor's customers; a customer without entries shows a new entry, and
// where the editor has no customer beyond, that direction stops.
TEST_F(RegisterWindow, PagingGoesOnToTheNeighbouringCustomers) {
    const long anna = addCustomer("1001", "Anna");
    const long bert = addCustomer("1002", "Bert");
    const long cora = addCustomer("1003", "Cora");
    addEntry(anna, 1, {{"Anlage", "Anna 1"}});
    addEntry(anna, 2, {{"Anlage", "Anna 2"}});
    addEntry(cora, 1, {{"Anlage", "Cora 1"}});
    CustomerEditor editor{{anna, bert, cora}};
    auto window = open(anna, &editor);
    const auto shown = [&] { return box(*window, "Anlage")->text(); };
    EXPECT_EQ(shown(), "Anna 1");

    press(*window, Qt::Key_PageDown);
    EXPECT_EQ(shown(), "Anna 2");
    press(*window, Qt::Key_PageDown);
    EXPECT_TRUE(window->Neu());
    EXPECT_EQ(box(*window, "KundenID")->text(), QString::number(bert));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Kunde %1").arg(bert)));
    press(*window, Qt::Key_PageDown);
    EXPECT_EQ(shown(), "Cora 1");
    EXPECT_FALSE(window->Neu());
    press(*window, Qt::Key_PageDown);
    EXPECT_EQ(shown(), "Cora 1");
    EXPECT_FALSE(window->Action("PGDN")->isEnabled());
    EXPECT_FALSE(window->Action("SHIFTPGDN")->isEnabled());
    EXPECT_TRUE(window->Action("PGUP")->isEnabled());

    // Back to Bert, whose new entry Shift+PgDn stores before moving on.
    press(*window, Qt::Key_PageUp);
    EXPECT_TRUE(window->Neu());
    box(*window, "lfdNr")->setText("1");
    box(*window, "Anlage")->setText("Bert 1");
    press(*window, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(entriesOf(bert), 1);
    EXPECT_EQ(shown(), "Cora 1");
    EXPECT_EQ(editor.at, 2);
}

// The page out of view shows the entry of the customer paged to when it
// comes into view, the values of a new entry after F3, and the last finding
// of the customer shown when a save moves the dates on; a last finding's tip
// names the finding before it of the customer shown (the controls are read
// here past the window's accessors, as the user sees them).
TEST_F(RegisterWindow, ThePageOutOfViewShowsTheEntryWhenItIsNeeded) {
    const long anna = addCustomer("1001", "Anna");
    const long bert = addCustomer("1002", "Bert");
    addEntry(anna, 1, {{"PrfFirma", "Anna Prüfer"}, {"DatumMessung", QDate(2025, 1, 1)}, {"BefDat1", QDate(2025, 3, 1)}});
    const qint64 berts = addEntry(bert, 1,
                                  {{"PrfFirma", "Bert Prüfer"}, {"DatumMessung", QDate(2025, 2, 2)},
                                   {"BefDat1", QDate(2025, 6, 6)}, {"BefDatVorl1", QDate(2024, 6, 6)}});
    CustomerEditor editor{{anna, bert}};
    auto window = open(anna, &editor);
    const auto key = [&](Qt::Key pressed) { QTest::keyClick(window->Tabs(), pressed); };
    const auto control = [&](const char* name) { return window->findChild<QLineEdit*>(QLatin1String(name)); };
    const auto text = [&](const char* name) { return control(name)->text(); };

    key(Qt::Key_PageDown);
    QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(control("dtpBefDat1"), &hover);
    EXPECT_EQ(control("dtpBefDat1")->toolTip(), QStringLiteral("Vorletzter Befund: 06.06.2024"));
    window->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(text("txtPrfFirma"), QStringLiteral("Bert Prüfer"));
    EXPECT_EQ(text("dtpDatumMessung"), "02.02.2025");

    window->Tabs()->setCurrentIndex(0);
    key(Qt::Key_PageUp);
    key(Qt::Key_F3);
    window->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(text("txtPrfFirma"), QString());
    EXPECT_EQ(text("dtpDatumMessung"), "01.01.2025");

    key(Qt::Key_Escape);
    window = open(anna, &editor);
    window->Tabs()->setCurrentIndex(1);
    key(Qt::Key_PageDown);
    window->NeuesBefundDatum(1)->setDate(QDate(2026, 1, 15));
    key(Qt::Key_F11);
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_EQ(column(berts, "BefDat1").toDate(), QDate(2026, 1, 15));
    EXPECT_EQ(column(berts, "BefDatVorl1").toDate(), QDate(2025, 6, 6));
    EXPECT_EQ(column(berts, "PrfFirma").toString(), QStringLiteral("Bert Prüfer"));
}

// Esc closes an untouched register at once, also after its second page was
// filled on coming into view; after typing it asks "Änderungen speichern?":
// Abbrechen keeps the window and the text, Nein throws it away, Ja stores it.
TEST_F(RegisterWindow, EscAsksBeforeATypedEntryIsLost) {
    const long anna = addCustomer("1001", "Anna");
    const qint64 entry = addEntry(anna, 1, {{"PrfFirma", "Anna Prüfer"}});
    const struct {
        const char* name;
        int answer; // 0: nothing typed, nothing asked
        bool open;
        const char* stored;
    } cases[] = {{"untouched", 0, false, "Anna Prüfer"},
                 {"stay", MsgResult::Cancel, true, "Anna Prüfer"},
                 {"discard", MsgResult::No, false, "Anna Prüfer"},
                 {"save", MsgResult::Yes, false, "Berta GmbH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE Evidenz SET PrfFirma = 'Anna Prüfer'"));
        auto window = open(anna);
        window->show();
        window->Tabs()->setCurrentIndex(1);
        auto* firm = window->findChild<QLineEdit*>(QStringLiteral("txtPrfFirma"));
        ASSERT_EQ(firm->text(), QStringLiteral("Anna Prüfer"));
        const EscOutcome esc =
            TypeAndPressEsc(interaction(), *window, *firm, QStringLiteral("Berta GmbH"), c.answer);
        EXPECT_EQ(esc.asked, c.answer != 0);
        EXPECT_EQ(esc.open, c.open);
        EXPECT_TRUE(!c.open || esc.typedKept);
        EXPECT_EQ(column(entry, "PrfFirma").toString(), QString::fromUtf8(c.stored));
    }
}

// Opened without a customer window behind it (the performed services), the
// register pages within the customer only.
TEST_F(RegisterWindow, PagingStopsAtTheEndsWithoutACustomerWindow) {
    const long anna = addCustomer("1001", "Anna");
    addEntry(anna, 2, {{"Anlage", "Anna 2"}});
    addEntry(anna, 1, {{"Anlage", "Anna 1"}});
    auto window = open(anna);
    press(*window, Qt::Key_PageDown);
    EXPECT_EQ(box(*window, "Anlage")->text(), "Anna 2");
    press(*window, Qt::Key_PageDown);
    EXPECT_EQ(box(*window, "Anlage")->text(), "Anna 2");
    EXPECT_FALSE(window->Action("PGDN")->isEnabled());
    press(*window, Qt::Key_PageUp);
    EXPECT_EQ(box(*window, "Anlage")->text(), "Anna 1");
    EXPECT_TRUE(window->Action("PGDN")->isEnabled());
}

// F6 deletes the entry shown after asking and shows the next; the last one
// gone, a new entry of the customer starts. A new entry has nothing stored
// to delete.
TEST_F(RegisterWindow, F6DeletesTheEntryShown) {
    const long anna = addCustomer("1001", "Anna");
    addEntry(anna, 1, {{"Anlage", "Anna 1"}});
    addEntry(anna, 2, {{"Anlage", "Anna 2"}});
    auto window = open(anna);
    interaction().answerMessage(MsgResult::Yes);
    press(*window, Qt::Key_F6);
    EXPECT_EQ(interaction().messageTexts(), QStringList{QStringLiteral("Wollen Sie diese Evidenz wirklich löschen?")});
    EXPECT_EQ(box(*window, "Anlage")->text(), "Anna 2");
    EXPECT_EQ(entriesOf(anna), 1);

    interaction().answerMessage(MsgResult::Yes);
    press(*window, Qt::Key_F6);
    EXPECT_EQ(entriesOf(anna), 0);
    EXPECT_TRUE(window->Neu());
    interaction().clear();
    press(*window, Qt::Key_F6);
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

// An entry whose installation code the list no longer has shows an empty
// choice and is stored again without losing the code; the "berechnen"
// buttons fill their box from its partner.
TEST_F(RegisterWindow, UnknownCodesAndTheComputations) {
    const long anna = addCustomer("1001", "Anna");
    const qint64 id = addEntry(anna, 1, {{"Anlage", "Alt"}, {"ComboAnlage", 12}, {"PrfArt1", "Früher"}});
    auto window = open(anna);
    EXPECT_EQ(window->AnlageListe()->currentText(), QString());
    EXPECT_EQ(box(*window, "PrfArt1")->text(), QStringLiteral("Früher"));

    box(*window, "WirkVerlust")->setText("7,5");
    box(*window, "WirkGrad")->setText("viel");
    window->VerlustBerechnen();
    EXPECT_EQ(box(*window, "WirkVerlust")->text(), "7,5");
    window->WirkungsgradBerechnen();
    EXPECT_EQ(box(*window, "WirkGrad")->text(), "92,50");
    box(*window, "COppm")->setText("100");
    window->CoMgBerechnen();
    EXPECT_EQ(box(*window, "CO")->text(), "125,00");

    box(*window, "Anlage")->setText("Neu");
    press(*window, Qt::Key_F11);
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_EQ(column(id, "Anlage").toString(), "Neu");
    EXPECT_EQ(column(id, "ComboAnlage").toInt(), 12);
    EXPECT_DOUBLE_EQ(column(id, "WirkGrad").toDouble(), 92.5);
    EXPECT_DOUBLE_EQ(column(id, "CO").toDouble(), 125.0);
}

} // namespace
