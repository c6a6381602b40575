#pragma once
// The teal gradient behind the titles of the windows: title panels run from the dark teal at the
// left to the light one at the right; grid column titles from the light teal at the top to the
// dark one at the bottom. One definition for the painted panels and the style sheets alike.
#include <QColor>
#include <QLinearGradient>
#include <QRectF>
#include <QString>

namespace platform::ui {

inline const QColor titleTealDark(64, 128, 128);
inline const QColor titleTealLight(83, 166, 167);

// The gradient over a rectangle: Qt::Horizontal for a title panel, Qt::Vertical for grid titles.
QLinearGradient titleGradient(const QRectF& rect, Qt::Orientation orientation);

// The same gradient as a style-sheet brush ("qlineargradient(...)").
QString titleGradientSheet(Qt::Orientation orientation);

} // namespace platform::ui
