/*
 * Picks the three texts of an invoice line from the candidate texts and cuts each to its column
 * width. A divisor that is not null settles the choice alone; the customer's language counts only
 * without one. Both ways end in the same final cut.
 */
#include "billing/InvoiceLineTexts.h"

#include "core/util/ValueReading.h"

namespace {

// The widths of the invoice line's text columns: a text that would not fit
// is cut rather than failing the whole invoice.
constexpr int kBauartWidth = 50;
constexpr int kPreislisteWidth = 100;
constexpr int kDivisorNoteWidth = 50;

// The cut takes the end of the note first: 40 characters of text plus " (1/12 Jahresbetrag)",
// which is 20, lose their last 10.
QString withDivisorNote(const QString& text, const QString& divisor) {
    const QString noted = text + QStringLiteral(" (1/") + divisor + QStringLiteral(" Jahresbetrag)");
    return noted.left(kDivisorNoteWidth);
}

} // namespace

InvoiceLineTexts InvoiceLineTexts::Of(const Sources& s, bool teilerAusweisen, const QVariant& kundensprache) {
    InvoiceLineTexts texts;
    const QString tariffWithBlank = s.Tariftext + QLatin1Char(' ');
    if (!s.Teiler.isNull()) {
        // A divisor that cannot be read becomes 0 and so gets the plain first-language texts
        // without a note.
        const double teiler = Globales::ReadNumber(s.Teiler).value_or(0.0);
        if (teiler > 0 && teilerAusweisen) {
            const QString divisor = QString::number(teiler);
            texts = {withDivisorNote(s.BAText, divisor), withDivisorNote(s.Bezeichnung, divisor),
                     withDivisorNote(s.Tariftext, divisor)};
        } else {
            texts = {s.BAText, s.Bezeichnung, tariffWithBlank};
        }
    } else {
        const int language = kundensprache.isNull() ? 0 : kundensprache.toInt();
        if (language == 0)
            texts = {s.BAText, s.Bezeichnung, tariffWithBlank};
        else if (language == 1)
            texts = {s.BAText2, tariffWithBlank, tariffWithBlank};
    }
    texts.Bauarttext = texts.Bauarttext.left(kBauartWidth);
    texts.Preislistetext = texts.Preislistetext.left(kPreislisteWidth);
    texts.Tariftext = texts.Tariftext.left(kPreislisteWidth);
    return texts;
}
