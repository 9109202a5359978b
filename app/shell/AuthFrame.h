#pragma once

// The frame of every signed-out screen, its field caption, its links and the legal note under the
// sign-in card.

#include "ui/Labels.h"
#include "ui/controls/Buttons.h"

#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <functional>

class QBoxLayout;

namespace kestrova {

class ApiException;
class AppLogo;
class LanguagePicker;

namespace ui {
class AppBar;
class Breakpoints;
class IconButton;
class Label;
} // namespace ui

// A whole signed-out page: a centred white card (radius 16, a 1-pixel border, 48 pixels of inner
// space on wide windows, 24 on narrow ones) holding the title, an optional subtitle and the form,
// and under it an optional footer; card and footer scroll together.
//
// Wide (the window at least 1000 wide): the brand panel takes the start 40 % of the window; the
// other pane centres the card and holds the language picker 24 pixels from its top-end corner and,
// with `back`, a back arrow 24 pixels from its top-start corner.
// Narrow: with `back`, an app bar with the back button and no language picker; without it, no app
// bar and the language picker at the top-end corner. The logo (64) heads the card.
//
// The form widget is kept across a change between the two, so what was typed stays.
class AuthFrame : public QWidget {
public:
    static constexpr int wideWindow = 1000;

    AuthFrame(const QString& title, QWidget* form, bool back, int cardWidth, QWidget* footer = nullptr,
              QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle); // empty: none
    bool isWide() const { return _wide; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _arrange();
    void _placeOverlays();
    void _sizeBrand();

    bool _back;
    bool _wide = false;
    bool _arranged = false;
    ui::Breakpoints* _points = nullptr;
    QWidget* _brand = nullptr;
    ui::AppBar* _bar = nullptr;
    QWidget* _pane = nullptr;
    QWidget* _scroll = nullptr;
    QBoxLayout* _column = nullptr; // inside the scrolling area: card and footer
    QWidget* _card = nullptr;
    QBoxLayout* _cardColumn = nullptr;
    AppLogo* _logo = nullptr;
    ui::Label* _title = nullptr;
    ui::Label* _subtitle = nullptr;
    LanguagePicker* _picker = nullptr;
    ui::IconButton* _backButton = nullptr;
};

// The caption above a form field: its text at weight 600, with a small gap below.
class AuthLabel : public QWidget {
public:
    explicit AuthLabel(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);

private:
    ui::Label* _label;
};

// A paragraph of plain text and links, wrapped at the width it is given. Links are in the accent
// colour, underlined, with a pointing cursor; pressing one calls `onLink` with the link's target.
class LinkText : public QWidget {
public:
    struct Part {
        QString text;
        QString link; // empty: plain text
    };
    LinkText(const QList<Part>& parts, int pixelSize, const QColor& color, Qt::Alignment alignment,
             std::function<void(const QString&)> onLink, QWidget* parent = nullptr);

    void setParts(const QList<Part>& parts);
    QString text() const { return _text; } // the paragraph's plain text
    // The centre of the link with that target, in this widget's coordinates; (-1, -1) when absent.
    QPoint linkCentre(const QString& link) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QString _linkAt(const QPointF& pos) const;
    // Lays the paragraph out for `width` (-1: on one line, unwrapped) unless it is so
    // already; shaping the text is the costly part, and a layout pass asks for several widths.
    void _layout(int width) const;
    void _forgetSizes();

    struct Link {
        int start;
        int length;
        QString target;
    };
    QString _text;      // the parts joined
    QList<Link> _links; // in the text's order
    QColor _color;
    Qt::Alignment _alignment;
    mutable QTextLayout _lines;
    mutable int _laidOutFor = -2; // the width _lines is laid out for; -2: not laid out
    mutable qreal _height = 0;    // of the lines laid out
    mutable int _idealWidth = -1;
    mutable ui::WidthMemo _heights;
    std::function<void(const QString&)> _onLink;
    QString _pressed;
};

// The line under the sign-in card: "By continuing, you accept the Terms of Use and the Privacy
// Policy.", the two links opening the service's pages in the browser.
class LegalNote : public QWidget {
public:
    explicit LegalNote(QWidget* parent = nullptr);
    LinkText* paragraph() const { return _text; }

    // Opens LegalPagesBaseUrl followed by `path` with the URL launcher; when nothing opens it, a
    // message over `context`'s window gives the link.
    static void open(const QString& path, const QWidget* context = nullptr);

private:
    void _fill();
    LinkText* _text;
};

// A caption with its field under it, as one block that shows and hides together.
QWidget* authFieldBlock(AuthLabel* caption, QWidget* field, QWidget* parent = nullptr);

// Runs `apply` each time the interface language changes while `view` exists: the signed-out
// screens keep their widgets (and what was typed) and take the new texts.
void onLanguageChange(QWidget* view, std::function<void()> apply);

// The error toast of a failed signed-out request: the service's message when it answered, else
// the text of "no_connection".
void showAuthError(const QWidget* context, const ApiException& error);

// An outlined button whose outline is the accent colour (the sign-in screen's "create shop", the
// language dialog's "cancel"), grey like any other while disabled.
class AccentOutlinedButton : public ui::OutlinedButton {
public:
    explicit AccentOutlinedButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace kestrova
