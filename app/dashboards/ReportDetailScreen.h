#pragma once

// One AI report's page: an app bar with the report's title and the content as selectable Markdown
// with a 16-pixel margin.

#include <QJsonObject>
#include <QWidget>

namespace kestrova {

namespace ui {
class SafeMarkdownView;
}

class ReportDetailScreen : public QWidget {
public:
    explicit ReportDetailScreen(QJsonObject report, QWidget* parent = nullptr);
    const QJsonObject& report() const { return _report; }
    ui::SafeMarkdownView* content() const { return _content; }

private:
    QJsonObject _report;
    ui::SafeMarkdownView* _content;
};

} // namespace kestrova
