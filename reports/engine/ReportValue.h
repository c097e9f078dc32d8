#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

namespace ReportEngine {

// The value types that accompany every definition of a report name; the
// numbers are part of the interface the print front end speaks.
namespace ValueType {
enum : int {
    Rtf = 0x01000000,
    Boolean = 0x02000000,
    Date = 0x04000000,
    DayNumber = 0x04000002,
    Number = 0x08000000,
    Text = 0x10000000,
    Drawing = 0x20000000,
    Bitmap = 0x20000004,
    Barcode = 0x40000000,
};
} // namespace ValueType

// One defined report name: its content as handed over (text), the value read
// from it by its type, and for bitmaps the picture itself.
struct ReportValue {
    QString content;
    int type = ValueType::Text;
    QVariant value; // number: double, date: QDate/QDateTime, Boolean: bool, else QString; invalid = no value
    QImage image;

    // Reads text content by its type: numbers in invariant notation (the
    // regional notation is accepted too), day numbers counted from 30.12.1899
    // with 1E+100 meaning no date, Booleans "T"/"F".
    static ReportValue fromContent(const QString& content, int type);
    static ReportValue fromImage(const QImage& image);
};

} // namespace ReportEngine
