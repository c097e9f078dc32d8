#pragma once

#include "bench/firm/AnchorFont.h"

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QString>

// The anchors' pages: a PDF file painted with QPdfWriter the way the report
// engine draws a project's objects, at its 600 dpi: boxes in millimetres,
// x from the left margin and y from the page's top edge, each text at the
// top of its box in its font and alignment (wrapped where the object wraps),
// lines with the project's pen.
class PaintedPages {
public:
    PaintedPages(const QString& pdf, QPageLayout::Orientation orientation, const QMarginsF& marginsMm)
        : writer_(pdf), margins_(marginsMm) {
        writer_.setResolution(600);
        writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
        painter_.begin(&writer_);
        scale_ = writer_.resolution() / 25.4;
    }

    static QFont Font(double size, bool bold = false) {
        QFont font = AnchorFont(size);
        font.setBold(bold);
        return font;
    }

    void text(double x, double y, double w, double h, const QString& text, const QFont& font,
              Qt::Alignment align = Qt::AlignLeft, bool wrap = false) {
        if (text.isEmpty())
            return;
        if (!(font == font_)) {
            painter_.setFont(font);
            font_ = font;
        }
        painter_.drawText(box(x, y, w, h), int(align | Qt::AlignTop) | (wrap ? Qt::TextWordWrap : 0), text);
    }
    void line(double x, double y, double w, double h, double penMm) {
        QPen pen(Qt::black);
        pen.setWidthF(qMax(penMm * scale_, 1.0));
        painter_.setPen(pen);
        const QRectF r = box(x, y, w, h);
        painter_.drawLine(r.topLeft(), r.bottomRight());
        painter_.setPen(QPen(Qt::black));
    }
    void newPage() { writer_.newPage(); }
    void finish() { painter_.end(); }

private:
    QRectF box(double x, double y, double w, double h) const {
        return QRectF((margins_.left() + x) * scale_, y * scale_, w * scale_, h * scale_);
    }

    QPdfWriter writer_;
    QPainter painter_;
    QMarginsF margins_;
    double scale_ = 1;
    QFont font_;
};
