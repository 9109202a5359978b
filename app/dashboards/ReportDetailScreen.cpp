/*
 * Builds the page once, in the constructor, from the report's "title" and "content"; showing a
 * changed report takes a new page.
 */
#include "dashboards/ReportDetailScreen.h"

#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Scaffold.h"
#include "ui/controls/SafeMarkdownView.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>

namespace kestrova {

ReportDetailScreen::ReportDetailScreen(QJsonObject report, QWidget* parent)
    : QWidget(parent), _report(std::move(report)) {
    setObjectName(QStringLiteral("reportDetail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ui::Scaffold;
    // Read from _report, since `report` has been moved from; a missing or non-string title gives
    // an empty one.
    auto* bar = new ui::AppBar(_report.value("title").toString());
    // The bar's title at 16 pixels; the labels have no meta-object of their own.
    for (QWidget* w : bar->findChildren<QWidget*>())
        if (auto* title = dynamic_cast<ui::ElidedLabel*>(w)) {
            title->setTextStyle(theme().text.titleMedium.withSize(16, 1.4).withWeight(700));
            // Only the first such label found is restyled.
            break;
        }
    scaffold->setAppBar(bar);
    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(16, 16, 16, 16);
    _content = new ui::SafeMarkdownView(_report.value("content").toString());
    _content->setObjectName(QStringLiteral("reportContent"));
    scroll->addWidget(_content);
    // The stretch takes the spare height, so a short report stays at the top.
    scroll->column()->addStretch(1);
    scaffold->setBody(scroll);
    outer->addWidget(scaffold);
}

} // namespace kestrova
