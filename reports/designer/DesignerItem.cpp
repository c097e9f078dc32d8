/*
 * Draws one report object on the designer's page and turns mouse drags into moves or size changes.
 * Position and size are in millimetres of the scene: pos() is the upper left corner, while rect()
 * starts at 0,0. Pressing selects the object in the designer, dragging changes only this item, and
 * releasing reports the final box through itemMoved.
 */
#include "reports/designer/DesignerItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace ReportEngine {
namespace {
constexpr double kGripMm = 2.0;
}

DesignerItem::DesignerItem(ReportDesigner& designer, const ReportDesigner::ObjectRef& ref,
                           const QRectF& rectMm, const QString& label)
    : QGraphicsRectItem(QRectF(QPointF(0, 0), rectMm.size())), designer_(designer), ref_(ref), label_(label) {
    setPos(rectMm.topLeft());
    setFlags(ItemIsMovable | ItemIsSelectable);
}

void DesignerItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const bool selected = designer_.selected() == ref_;
    QPen pen(selected ? Qt::blue : Qt::darkGray);
    // A cosmetic pen keeps its width in pixels at any zoom of the view.
    pen.setCosmetic(true);
    pen.setStyle(selected ? Qt::SolidLine : Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(selected ? QColor(200, 220, 255, 80) : QColor(Qt::transparent));
    painter->drawRect(rect());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(2.2);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(rect().adjusted(0.5, 0.3, -0.5, 0), Qt::AlignLeft | Qt::AlignTop, label_);
    if (selected)
        painter->fillRect(QRectF(rect().bottomRight() - QPointF(kGripMm, kGripMm), QSizeF(kGripMm, kGripMm)),
                          Qt::blue);
}

void DesignerItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    designer_.select(ref_);
    const QPointF corner = rect().bottomRight();
    resizing_ = event->pos().x() > corner.x() - kGripMm && event->pos().y() > corner.y() - kGripMm;
    QGraphicsRectItem::mousePressEvent(event);
}

void DesignerItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!resizing_)
        return QGraphicsRectItem::mouseMoveEvent(event);
    // The width stops at 1 mm, but the height may reach 0, as a horizontal line has none.
    setRect(QRectF(QPointF(0, 0), QSizeF(qMax(1.0, event->pos().x()), qMax(0.0, event->pos().y()))));
}

void DesignerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsRectItem::mouseReleaseEvent(event);
    resizing_ = false;
    // Runs after a plain click too; itemMoved ignores an unchanged box.
    designer_.itemMoved(ref_, QRectF(pos(), rect().size()));
}

} // namespace ReportEngine
