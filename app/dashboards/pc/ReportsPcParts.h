#pragma once

// The small views the two desktop pages share: a tappable row or tile, a scroll area without a
// frame, a short vertical line and the report's Markdown with its styles.

#include <QColor>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace kestrova {

namespace ui {
class SafeMarkdownView;
}

// A clickable row or tile; inert without `onTap` or while disabled. With `bottomLine` it draws a
// divider along its foot instead of an outline.
class ReportsPcTap : public QWidget {
public:
    ReportsPcTap(std::function<void()> onTap, QColor fill = {}, QColor line = {}, int radius = 0,
                 bool bottomLine = false);
    bool tappable() const { return bool(_onTap); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> _onTap;
    QColor _fill;
    QColor _line;
    int _radius;
    bool _bottomLine;
};

// `content` in a scroll area without a frame or background; vertical unless `sideways`.
QScrollArea* reportsPcScroll(QWidget* content, const char* name, bool sideways = false);
// A 1-pixel line `height` pixels high.
QWidget* reportsPcVLine(int height);
// A report's Markdown: 16-pixel dark paragraphs at 1.5 lines, quotes on the light blue.
ui::SafeMarkdownView* reportsPcMarkdown(const QString& markdown, const char* name);

} // namespace kestrova
