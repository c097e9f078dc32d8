#pragma once

#include "accounts/EdifactSegment.h"

#include <QString>

// Splits the text of a UN/EDIFACT interchange into segments, one at a time:
// the service string advice (UNA) when the text begins with it, otherwise
// the default separators ":+.? '"; the release character takes the next
// character as it stands; line breaks between segments are skipped. Bounds
// on the lengths keep a damaged or hostile file from growing without limit;
// a breach ends the reading with an error naming the segment.
class EdifactSegmentReader {
public:
    static constexpr int kMaxComponentLength = 512;
    static constexpr int kMaxElements = 99;
    static constexpr int kMaxComponents = 99;

    explicit EdifactSegmentReader(const QString& text);

    // The decimal mark the advice gives (a point by default); amounts accept
    // both marks, so this is only for the record.
    QChar decimalMark() const { return decimal_; }

    // The next segment; false at the end of the text or after an error.
    bool next(EdifactSegment& segment);
    // Empty unless the reading failed.
    const QString& error() const { return error_; }
    // Whether only line breaks and blanks are left.
    bool atEnd();

private:
    void readServiceAdvice();
    void skipLineBreaks();
    bool fail(int number, const QString& reason);

    QString text_;
    qsizetype pos_ = 0;
    QChar component_ = QLatin1Char(':');
    QChar element_ = QLatin1Char('+');
    QChar decimal_ = QLatin1Char('.');
    QChar release_ = QLatin1Char('?');
    QChar terminator_ = QLatin1Char('\'');
    int count_ = 0;
    QString error_;
};
