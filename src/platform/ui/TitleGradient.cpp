/*
 * Builds the title gradient from the two teal constants, either as a QLinearGradient painted over
 * a rectangle or as a style-sheet brush string; both forms put dark teal at the left for
 * horizontal and light teal at the top for vertical.
 */
#include "platform/ui/TitleGradient.h"

namespace platform::ui {

namespace {

// Red, green and blue only, alpha dropped: titleTealDark gives "rgb(64,128,128)".
QString rgb(const QColor& c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

QLinearGradient titleGradient(const QRectF& rect, Qt::Orientation orientation) {
    if (orientation == Qt::Horizontal) {
        QLinearGradient g(rect.topLeft(), rect.topRight());
        g.setColorAt(0, titleTealDark);
        g.setColorAt(1, titleTealLight);
        return g;
    }
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, titleTealLight);
    g.setColorAt(1, titleTealDark);
    return g;
}

QString titleGradientSheet(Qt::Orientation orientation) {
    if (orientation == Qt::Horizontal)
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
            .arg(rgb(titleTealDark), rgb(titleTealLight));
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(rgb(titleTealLight), rgb(titleTealDark));
}

} // namespace platform::ui
