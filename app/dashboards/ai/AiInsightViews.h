#pragma once

// The pieces of the desktop AI insights: the insight card, the coloured icon box, the evidence
// chip and the dialog of the AI chat's answer.

#include "dashboards/ai/AiRules.h"
#include "ui/Surface.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

namespace ui {
class Progress;
}

// An insight's card: white with a 1-pixel #E4E7EC border and 12-pixel corners, or, selected,
// #F5F8FF with a 1.5-pixel accent border; the change runs over 200 ms. 16 pixels inside: the icon
// box (52), 16 pixels, the title (20 px, 800), the text in grey and the first three evidence chips,
// 16 pixels, the outlined action button. A press anywhere else selects the card.
class AiInsightCard : public QWidget {
public:
    AiInsightCard(const Insight& insight, bool selected, std::function<void()> onSelect,
                  std::function<void()> onAction, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool _selected;
    bool _pressed = false;
    std::function<void()> _onSelect;
    ui::Progress* _shade;
};

// A square of `size` with 8-pixel corners in the tone's ground, the icon at half the size.
class AiIconBox : public QWidget {
public:
    AiIconBox(Tone tone, char16_t icon, int size, QWidget* parent = nullptr);
    Tone tone() const { return _tone; }
    QSize sizeHint() const override { return {_size, _size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The ground and the icon's colour of a tone.
    static QColor ground(Tone tone);
    static QColor ink(Tone tone);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Tone _tone;
    char16_t _icon;
    int _size;
};

// The AI chat's answer to a question: the question as the title, the answer as Markdown that can
// only be read and selected, 640 pixels wide where the window has the room, scrolling once the
// dialog cannot grow, and one button that closes it.
class AiAnswerDialog : public ui::Surface {
public:
    static constexpr int contentWidth = 640;
    AiAnswerDialog(const QString& question, const QString& answer, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

private:
    QWidget* _title;
    QWidget* _markdown;
    QWidget* _done;
};

} // namespace kestrova
