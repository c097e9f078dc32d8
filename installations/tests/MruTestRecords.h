#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// A received MRU record: blanks with the given columns put in at their
// positions (counted from 1), padded to the given length.
inline QByteArray mruRecord(const QList<std::pair<int, QByteArray>>& columns, int length = 170) {
    QByteArray record(length, ' ');
    for (const auto& [position, text] : columns)
        record.replace(position - 1, text.size(), text);
    return record.left(length);
}

// The fixture record: 14:30 on 15 March, heating oil, room 20.5 °C, flue
// gas 180 °C, field 51 12.5, draught 0.12, no oil, soot 1/2/0, boiler
// 65.5 °C, identifier 812/2, CO 45.
inline QByteArray mruFixtureRecord(int length = 170) {
    return mruRecord({{6, "14"},
                      {8, "30"},
                      {10, "15"},
                      {12, "03"},
                      {14, "1"},
                      {15, " 20.5"},
                      {20, "  180"},
                      {25, "  125"},
                      {35, "   12"},
                      {40, "1"},
                      {41, "0"},
                      {42, "2"},
                      {43, "1"},
                      {54, "  655"},
                      {99, "812/2          "},
                      {122, "   45"}},
                     length);
}
