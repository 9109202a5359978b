#pragma once

// The desktop operations body: a top row of the four figure tiles above the heatmap and employee
// cards, beside a 400-pixel panel of the order pipeline's stages with the new-order button (which
// opens the till tab); under it the order-value trend at full width.

#include <QJsonObject>
#include <QList>
#include <QWidget>

namespace kestrova {

// `context` is where the new-order button finds the shell. The counts of `stats` (the window's
// delivery dates) make the orders and cancellation tiles, those of `pipeline` the stages.
QList<QWidget*> opsPcLayout(QWidget* context, const QList<QJsonObject>& aovTrend, const QJsonObject& stats,
                            const QJsonObject& pipeline, QWidget* heatmapCard, QWidget* employeesCard,
                            QWidget* aovCard);

} // namespace kestrova
