#pragma once

// The desktop page of a list beside a side card, the side card itself, and what cards are made of:
// a title, an action row, label-and-value rows and key figures. Values are in the money style.

#include "shell/kit/Panel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

namespace ui {
class Button;
class Label;
class ScrollColumn;
} // namespace ui

// A list taking the remaining width and, when given, a 16-pixel gap and the side at `sideWidth`;
// 16 pixels around everything; both fill the page's height.
class PcSplit : public QWidget {
public:
    static constexpr int defaultSideWidth = 380;
    explicit PcSplit(QWidget* list, QWidget* side = nullptr, int sideWidth = defaultSideWidth,
                     QWidget* parent = nullptr);
    QWidget* list() const { return _list; }
    QWidget* side() const { return _side; }
    // The width it needs for its list to show the kept values of its tables whole beside the side.
    int neededWidth() const;

private:
    QWidget* _list;
    QWidget* _side;
    int _sideWidth;
};

// A panel holding a scrolling column of `children` and, below it and always visible, `footer`
// (an action row in every section). It needs a bounded height, which PcSplit gives it.
class SideCard : public Panel {
public:
    explicit SideCard(QList<QWidget*> children, QWidget* footer = nullptr, QWidget* parent = nullptr);
    ui::ScrollColumn* column() const { return _column; }
    QWidget* footer() const { return _footer; }

private:
    ui::ScrollColumn* _column;
    QWidget* _footer = nullptr;
};

// The title line of a card: 17 px weight 700, the full width, wrapping, 8 pixels above and below.
class CardTitle : public QWidget {
public:
    explicit CardTitle(const QString& title, QWidget* parent = nullptr);
    QString text() const;
    ui::Label* label() const { return _label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ui::Label* _label;
};

// An action of a card: a label and what a click does; without a callback the button is disabled.
struct CardAction {
    QString label;
    std::function<void()> onPressed = {};
};

// The action row at the foot of a card: an outlined secondary button taking 2 shares of the width,
// a 12-pixel gap and a filled primary button taking 3 (the whole row without a secondary); both 44
// high, their labels cut with an ellipsis.
class CardActions : public QWidget {
public:
    explicit CardActions(std::optional<CardAction> secondary, CardAction primary, QWidget* parent = nullptr);
    ui::Button* primaryButton() const { return _primary; }
    ui::Button* secondaryButton() const { return _secondary; } // nullptr without a secondary action

    static constexpr int buttonHeight = 44;
    static constexpr int gap = 12;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void _layout();
    ui::Button* _primary;
    ui::Button* _secondary = nullptr;
};

// A label and value line of a side card: the label takes the width left over and is cut with an
// ellipsis; the value keeps its natural width at the end and is never cut. `strong` for a total.
class FactRow : public QWidget {
public:
    FactRow(const QString& label, const QString& value, bool strong = false, QColor valueColor = {},
            QWidget* parent = nullptr);
    ui::Label* labelWidget() const { return _label; }
    ui::Label* valueWidget() const { return _value; }

private:
    ui::Label* _label;
    ui::Label* _value;
};

// A label and value line of a detail page, both wrapping and aligned at their tops: the label
// always gets a third of the width after the 12-pixel gap, the value at most two thirds, sized to
// its text, at the end with its lines aligned to the end.
class InfoRow : public QWidget {
public:
    InfoRow(const QString& label, const QString& value, bool strong = false, QColor valueColor = {},
            QWidget* parent = nullptr);
    ui::Label* labelWidget() const { return _label; }
    ui::Label* valueWidget() const { return _value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Boxes {
        QRect label, value;
    };
    Boxes _boxes(int w) const;
    void _layout();
    ui::Label* _label;
    ui::Label* _value;
};

// A label in a box of `labelWidth` (grey, wrapping inside it) and its value in the rest of the
// width, on one text baseline, 8 pixels above and below; `emphasis` shows the value in the money
// style at 20 px weight 800.
class FieldFact : public QWidget {
public:
    static constexpr int defaultLabelWidth = 230;
    FieldFact(const QString& label, const QString& value, bool emphasis = false,
              int labelWidth = defaultLabelWidth, QWidget* parent = nullptr);
    ui::Label* labelWidget() const { return _label; }
    ui::Label* valueWidget() const { return _value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Boxes {
        QRect label, value;
    };
    Boxes _boxes(int w) const;
    void _layout();
    int _labelWidth;
    ui::Label* _label;
    ui::Label* _value;
};

// A key figure: the label (14 px grey, cut with an ellipsis), 4 pixels, then the value in the
// money style at `size` weight 800, scaled down (never up) to the width and anchored at the start.
class Figure : public QWidget {
public:
    Figure(const QString& label, const QString& value, QColor color = {}, int size = 20,
           QWidget* parent = nullptr);
    ui::Label* labelWidget() const { return _label; }
    ui::Label* valueWidget() const { return _value; }

private:
    ui::Label* _label;
    ui::Label* _value;
};

} // namespace kestrova
