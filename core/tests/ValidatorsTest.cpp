/*
 * Checks the field validators, the number, date and amount readers, and the line edit adapter.
 * Most tests put a text into a stand-alone box, run one validator on it and then look at the text,
 * colour, selection, beeps and status message left behind. A validator returns true when the entry
 * is refused and the focus should stay, and false when it is accepted, possibly after being
 * rewritten. The readers are called directly with tables of texts, where an empty optional or an
 * invalid date stands for a refusal.
 */
#include "core/util/Validators.h"

#include "core/ui/LineEditBox.h"
#include "core/util/TypedAmount.h"
#include "core/util/ValueReading.h"
#include "testsupport/TestEnvironment.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>

namespace {

// A box without a window that records what the validators did to it.
class RecordingBox final : public ValidatedBox {
public:
    explicit RecordingBox(QString text, QString tag = QString())
        : text_(std::move(text)), tag_(std::move(tag)) {}

    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }
    QString tag() const override { return tag_; }
    void setBackColor(qint32 bgr) override { backColor = bgr; }
    void selectAll() override { selected = true; }
    void beep() override { ++beeps; }
    void setStatusText(const QString& text) override { status = text; }

    // Minus one means no validator has set a colour, which lets the grid cell test prove that the
    // box stayed untouched.
    qint32 backColor = -1;
    bool selected = false;
    int beeps = 0;
    // Starts filled so that a test can tell a status text that was cleared from one that was never
    // written.
    QString status = "old";

private:
    QString text_;
    QString tag_;
};

const QString kNumberMessage = "Geben Sie in dieses Feld bitte eine Zahl ein!";

} // namespace

class ValidatorsTest : public RuvolTest {};

TEST_F(ValidatorsTest, MonthBoxClampsAndPads) {
    struct Case {
        const char* entry;
        const char* shown;
        int beeps;
    };
    // The members are, in order: whether an empty entry is allowed, the lowest value, the highest
    // value and the display pattern.
    const Globales::NumberRange month{false, 1, 12, "00"};
    // 13 is cut to 12 and 0 raised to 1, each with a beep, while 7 is only padded. 12,4 lies above
    // 12 yet makes no beep, so the fraction must be gone before the range is checked.
    for (const Case& c :
         {Case{"13", "12", 1}, Case{"0", "01", 1}, Case{"7", "07", 0}, Case{"12,4", "12", 0}}) {
        RecordingBox box(c.entry);
        EXPECT_FALSE(Globales::ValidateIntegerField(box, month)) << c.entry;
        EXPECT_EQ(box.text(), c.shown) << c.entry;
        EXPECT_EQ(box.beeps, c.beeps) << c.entry;
        EXPECT_EQ(box.backColor, ValidatedBox::White);
        EXPECT_EQ(box.status, "");
    }
}

TEST_F(ValidatorsTest, ANonNumberKeepsTheFocusAndSaysWhy) {
    RecordingBox box("Mai");
    EXPECT_TRUE(Globales::ValidateIntegerField(box, {false, 1, 12, "00"}));
    // A refused entry stays as typed and is selected, so the user can correct it or type over it.
    EXPECT_EQ(box.text(), "Mai");
    EXPECT_EQ(box.backColor, ValidatedBox::LightRed);
    EXPECT_TRUE(box.selected);
    EXPECT_EQ(box.beeps, 1);
    EXPECT_EQ(box.status, kNumberMessage);

    // Without a range argument an empty box is refused; the leading true in the range below lets
    // it pass, and the text then stays empty instead of becoming 0,00.
    RecordingBox empty("");
    EXPECT_TRUE(Globales::ValidateDecimalField(empty));
    RecordingBox allowedEmpty("");
    EXPECT_FALSE(Globales::ValidateDecimalField(allowedEmpty, {true, {}, {}, {}}));
    EXPECT_EQ(allowedEmpty.backColor, ValidatedBox::White);
    EXPECT_EQ(allowedEmpty.text(), "");
}

// One rule for a point in a typed number: before exactly three digits (in
// every group) it groups thousands, otherwise it is the decimal point.
TEST_F(ValidatorsTest, APointGroupsThousandsOnlyBeforeExactlyThreeDigits) {
    struct Case {
        const char* text;
        std::optional<double> number;
    };
    // 1234.567 and 0.125 have three digits after the point but no valid group before it (four
    // digits, or a lone zero), so the point is decimal. With several points, one wrong group
    // refuses the whole text, as in 12.50.000. A comma is the decimal sign even before three
    // digits: 1,030 is 1.03. A point after the comma is refused.
    for (const Case& c :
         {Case{"1.030", 1030}, Case{"1.234.567", 1234567}, Case{"-12.500", -12500}, Case{"12.5", 12.5},
          Case{"1.03", 1.03}, Case{"1.0305", 1.0305}, Case{"0.125", 0.125}, Case{"1234.567", 1234.567},
          Case{"1.030,5", 1030.5}, Case{"1,030", 1.03}, Case{"1.2345.678", std::nullopt},
          Case{"12.50.000", std::nullopt}, Case{"1.000.00", std::nullopt}, Case{"abc", std::nullopt},
          Case{"1.234,56", 1234.56}, Case{"1,234.56", std::nullopt}, Case{"1.23,4", std::nullopt},
          Case{"1,2,3", std::nullopt}}) {
        const std::optional<double> read = Globales::ReadNumberText(c.text);
        // Whether there is a number is compared first; the values are compared only when both
        // sides have one, as an empty optional must not be read.
        EXPECT_EQ(read.has_value(), c.number.has_value()) << c.text;
        if (read && c.number) {
            EXPECT_DOUBLE_EQ(*read, *c.number) << c.text;
        }
    }
    // Ties the reader to the validator: read as a decimal point, the same entry would come back as
    // 1,03.
    RecordingBox grouped("1.030", "DB;PL;Menge;N2");
    EXPECT_FALSE(Globales::ValidateDecimalField(grouped));
    EXPECT_EQ(grouped.text(), "1.030,00");
}

// A typed amount is read as written or refused with the field's name: never
// misread, rounded or cut to the range.
TEST_F(ValidatorsTest, ATypedAmountIsReadAsWrittenOrRefused) {
    // Only the name is given, so the defaults apply: two decimals and a range up to 99.999.999,99
    // on either side of zero, as the refusals below show.
    const TypedAmount::Field amount{.name = QStringLiteral("Betrag")};
    const TypedAmount::Field bonus{.name = QStringLiteral("Bonus"), .decimals = 2, .min = 0, .max = 100};
    // Each row refers to one of the two fields above instead of copying it, so they must outlive
    // the table. 12,500 passes with two decimals because trailing zeros do not count, while 12,345
    // is refused and not rounded.
    const struct {
        const char* text;
        const TypedAmount::Field& field;
        std::optional<double> value;
        const char* refusal;
    } cases[] = {
        {"1.234,56", amount, 1234.56, nullptr},
        {"12,500", amount, 12.5, nullptr},
        {"-44,3", amount, -44.3, nullptr},
        {"1,234.56", amount, std::nullopt,
         "Im Feld \"Betrag\" ist \"1,234.56\" kein Betrag in der Schreibweise dieses Arbeitsplatzes (zum "
         "Beispiel 1.234,50)."},
        {"12,345", amount, std::nullopt, "Im Feld \"Betrag\" sind höchstens 2 Nachkommastellen möglich."},
        {"1e12", amount, std::nullopt,
         "Im Feld \"Betrag\" sind nur Werte von -99.999.999,99 bis 99.999.999,99 möglich."},
        {"", amount, std::nullopt,
         "Im Feld \"Betrag\" ist \"\" kein Betrag in der Schreibweise dieses Arbeitsplatzes (zum Beispiel "
         "1.234,50)."},
        {"12,5", bonus, 12.5, nullptr},
        {"100,5", bonus, std::nullopt, "Im Feld \"Bonus\" sind nur Werte von 0,00 bis 100,00 möglich."},
        {"-1", bonus, std::nullopt, "Im Feld \"Bonus\" sind nur Werte von 0,00 bis 100,00 möglich."},
    };
    for (const auto& c : cases) {
        const TypedAmount::Reading read = TypedAmount::Read(QString::fromUtf8(c.text), c.field);
        EXPECT_EQ(read.value, c.value) << c.text;
        // A row without a refusal expects an empty text, so an accepted amount must not carry a
        // message either.
        EXPECT_EQ(read.refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString()) << c.text;
    }
}

TEST_F(ValidatorsTest, DecimalBoxTakesItsPatternFromTheTag) {
    struct Case {
        const char* entry;
        const char* tag;
        const char* shown;
    };
    // The pattern is the last part of the tag and sets the decimals: 1234,567 becomes 1.234,57
    // with N2 and 1.235 with N0. An empty tag gives two decimals.
    for (const Case& c :
         {Case{"1234,567", "DB;PL;Preis1;N2", "1.234,57"}, Case{"1234,567", "DB;PL;Menge;N0", "1.235"},
          Case{"1,5", "DB;PL;Menge;N3", "1,500"}, Case{"1.5", "", "1,50"}}) {
        RecordingBox box(c.entry, c.tag);
        EXPECT_FALSE(Globales::ValidateDecimalField(box));
        EXPECT_EQ(box.text(), c.shown) << c.entry << " " << c.tag;
    }
    // A tag may consist of the pattern alone. The decimal validator raises -3 to the minimum 0,50
    // silently, whereas the integer validator beeps when it corrects a value.
    RecordingBox belowMin("-3", "N2");
    EXPECT_FALSE(Globales::ValidateDecimalField(belowMin, {false, 0.5, 100, {}}));
    EXPECT_EQ(belowMin.text(), "0,50");
    EXPECT_EQ(belowMin.beeps, 0);
}

TEST_F(ValidatorsTest, DecimalTextOfAGridCell) {
    // The text is checked and rewritten in the cell variable; the box serves only for the beep and
    // the status text.
    RecordingBox feedback("");
    // A single blank counts as empty, which the leading true allows.
    QString cell = " ";
    EXPECT_FALSE(Globales::ValidateDecimalText(cell, feedback, {true, {}, {}, {}}));
    cell = "x";
    EXPECT_TRUE(Globales::ValidateDecimalText(cell, feedback));
    EXPECT_EQ(feedback.status, kNumberMessage);
    EXPECT_EQ(feedback.beeps, 1);
    // The refused text belongs to the cell, so the box must not be coloured.
    EXPECT_EQ(feedback.backColor, -1);
    // 1234,5 is cut to the maximum 1000 and then formatted, and the accepted value clears the
    // earlier message.
    cell = "1234,5";
    EXPECT_FALSE(Globales::ValidateDecimalText(cell, feedback, {false, {}, 1000, {}}));
    EXPECT_EQ(cell, "1.000,00");
    EXPECT_EQ(feedback.status, "");
}

TEST_F(ValidatorsTest, NumericAndDateBoxes) {
    RecordingBox number("17");
    EXPECT_FALSE(Globales::ValidateNumericField(number));
    EXPECT_EQ(number.text(), "17");
    RecordingBox letters("x17");
    EXPECT_TRUE(Globales::ValidateNumericField(letters));

    // A short date is written out in full, with the two-digit year 26 taken as 2026.
    RecordingBox date("1.2.26");
    EXPECT_FALSE(Globales::ValidateDateField(date));
    EXPECT_EQ(date.text(), "01.02.2026");
    RecordingBox badDate("31.02.2026");
    EXPECT_TRUE(Globales::ValidateDateField(badDate));
    EXPECT_EQ(badDate.status, QString::fromUtf8("Geben Sie in dieses Feld bitte ein gültiges Datum ein!"));
    // The second argument allows an empty date.
    RecordingBox emptyDate("");
    EXPECT_FALSE(Globales::ValidateDateField(emptyDate, true));
}

// The one date reader takes the years an office works in and the empty zero
// date, in every form it reads; a year beyond them is refused and said so.
TEST_F(ValidatorsTest, DatesOutsideTheOfficesYearsAreRefused) {
    // A time alone falls on the zero date 30.12.1899. The next day, 31.12.1899, is refused, so
    // that zero date is a single exception and not a wider range.
    const struct {
        const char* text;
        QDate read; // invalid: refused
    } cases[] = {
        {"01.01.1900", {1900, 1, 1}},
        {"31.12.2100", {2100, 12, 31}},
        {"30.12.1899", {1899, 12, 30}},
        {"1899-12-30 10:30:00", {1899, 12, 30}},
        {"10:30", {1899, 12, 30}},
        {"15.3.26", {2026, 3, 15}},
        {"31.12.1899", {}},
        {"01.01.2101", {}},
        {"01.01.0001", {}},
        {"1.1.100", {}},
        {"31.12.9999", {}},
        {"9999-12-31", {}},
        {"0100-01-01 08:00", {}},
        {"01.01.99999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto moment = Globales::ReadDateTimeText(QString::fromLatin1(c.text));
        // A refused text yields no moment, which is turned into an invalid date to match the empty
        // rows of the table.
        EXPECT_EQ(moment ? moment->date() : QDate(), c.read);
        EXPECT_EQ(Globales::IsOfficeDate(c.read), c.read.isValid());
    }
    // Eight digits without points are read as day, month and year, here the year 1.
    EXPECT_FALSE(Globales::ReadTypedDate(QStringLiteral("01010001")));
    EXPECT_TRUE(Globales::IsTypedDateOutsideOfficeYears(QStringLiteral("01010001")));
    // 31 February is no date at all, so it must not be reported as lying outside the years.
    EXPECT_FALSE(Globales::IsTypedDateOutsideOfficeYears(QStringLiteral("31.02.2026")));
    EXPECT_FALSE(Globales::ReadDateTime(QVariant(QStringLiteral("9999-12-31"))));

    RecordingBox box("31.12.9999");
    EXPECT_TRUE(Globales::ValidateDateField(box));
    EXPECT_EQ(box.status,
              QString::fromUtf8("Das Datum \"31.12.9999\" liegt außerhalb der Jahre 1900 bis 2100."));
}

TEST_F(ValidatorsTest, LineEditBoxColoursTheEditAndWritesTheStatusBar) {
    QMainWindow window;
    // The edit has to sit inside a main window, because the message is expected in that window's
    // status bar.
    auto* edit = new QLineEdit(&window);
    window.setCentralWidget(edit);
    edit->setText("abc");
    LineEditBox box(*edit);
    EXPECT_TRUE(Globales::ValidateIntegerField(box));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 128, 128));
    EXPECT_EQ(edit->selectedText(), "abc");
    EXPECT_EQ(window.statusBar()->currentMessage(), kNumberMessage);

    edit->setText("5");
    // An accepted entry must undo both signs of the refusal, the red base colour and the message.
    EXPECT_FALSE(Globales::ValidateIntegerField(box, {false, {}, {}, "00"}));
    EXPECT_EQ(edit->text(), "05");
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(window.statusBar()->currentMessage(), "");
}
