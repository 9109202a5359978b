#pragma once

// The cards of the bouquets tab's desktop grids, the grid that holds them, and the small label
// of the phone tiles. The cards are stateless: the tab gives them a row and its actions, and the
// grid fixes their size.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

namespace ui {
class Label;
class Switch;
} // namespace ui

class ComponentChip;
class Pill;

// A small rounded label (corner radius 6): the text at 12 pixels, weight 600 unless given, in
// `foreground` on `background`. Box model: [6][text][6] across, [2][text 16][2] down.
class BouquetTag : public QWidget {
public:
    BouquetTag(const QString& text, const QColor& background, const QColor& foreground, int weight = 600,
               QWidget* parent = nullptr);
    QString text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _text;
    QColor _background, _foreground;
    int _weight;
};

// One language of a listing on its card: the code in upper case (12 px, 700) in a chip with
// corner radius 6 and a 1-pixel #E4E7EC border; white with dark text when the listing has a name
// in it, light grey with a pale code and a tooltip naming the missing language otherwise.
// Box model: [8][code][8] across, [3][code 16][3] down.
class LangChip : public QWidget {
public:
    LangChip(const QString& code, bool filled, QWidget* parent = nullptr);
    bool filled() const { return _filled; }
    QString code() const { return _code; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _code;
    bool _filled;
};

// A card that runs `onTap` when clicked anywhere its children leave the click to it (Enter and
// Space too, when it has the keyboard's focus).
class BouquetTapCard : public QWidget {
public:
    explicit BouquetTapCard(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> _onTap;
    bool _pressed = false;
};

// A listing on the desktop listings tab: its picture with the badge, name, price, the three
// language chips, the switch that publishes it on the storefront, how many can be made and how
// many photos it has.
//
// Box model: a Panel; inside 12 pixels, [picture 140 x 200][16][column]. Column: name (17, 800),
// price (money 20, 800, scaled to fit), 8, language chips (6 apart, 4 between lines), 8, switch
// at 0.85 + 4 + published label (14), free space, divider, 8, the can-make pill and the photos.
class ListingCard : public BouquetTapCard {
public:
    ListingCard(QJsonObject listing, std::function<void()> onTap, std::function<void(bool)> onToggle,
                QWidget* parent = nullptr);

    const QJsonObject& listing() const { return _listing; }
    ui::Switch* publishSwitch() const { return _switch; }
    QList<LangChip*> languages() const { return _langs; }
    QWidget* badge() const { return _badge; }
    Pill* canMake() const { return _canMake; }
    QString publishedText() const;
    QString photosText() const;
    // Shows the listing as published or not, in place (the switch and its label).
    void setPublished(bool on);

private:
    LangChip* _lang(const QString& code, bool filled);

    QJsonObject _listing;
    ui::Switch* _switch = nullptr;
    ui::Label* _published = nullptr;
    ui::Label* _photos = nullptr;
    QWidget* _badge = nullptr;
    Pill* _canMake = nullptr;
    QList<LangChip*> _langs;
};

// A ready bouquet on the desktop ready tab: its own picture (never a stem's), name, price, its
// first two components and "+n" for the others, and its stock and stem cost.
//
// Box model: a Panel; inside 8 pixels, [picture, 150 high], 8, [name (18, 800) over the price
// (money 18, 700)][8][column 200 wide: two component chips 6 apart, "+n"], free space, divider,
// 8, [in stock figure][line 1 x 36][16][cost figure].
class ReadyCard : public BouquetTapCard {
public:
    ReadyCard(QJsonObject bouquet, std::function<void()> onTap, QWidget* parent = nullptr);

    const QJsonObject& bouquet() const { return _bouquet; }
    QStringList chipTexts() const;
    QString moreText() const; // "+n", empty with two components or fewer
    QString stockText() const;
    QString costText() const;

private:
    QWidget* _fig(char16_t icon, const QString& label, const QString& value, const char* name);

    QJsonObject _bouquet;
    QWidget* _chips = nullptr;
    QList<ComponentChip*> _chipList;
    ui::Label* _more = nullptr;
};

// Cards in rows of a fixed height: the columns come from a width (the grid's own, or that of the
// `basis` widget when one is set, so that a scroll bar does not change them), the cards share the
// width of a row, `hGap` and `vGap` apart, with `bottom` pixels of space below the last row.
class BouquetCardGrid : public QWidget {
public:
    BouquetCardGrid(std::function<int(int width)> columns, std::function<int(int cardWidth)> rowHeight, int hGap,
             int vGap, int bottom = 0, QWidget* parent = nullptr);

    void addCard(QWidget* card);
    void setBasis(QWidget* basis);
    int columns() const;
    QList<QWidget*> cards() const { return _cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int _columnsFor(int ownWidth) const;
    int _cardWidth(int ownWidth, int columns) const;
    void _place();

    std::function<int(int)> _columns;
    std::function<int(int)> _rowHeight;
    int _hGap, _vGap, _bottom;
    QPointer<QWidget> _basis;
    QList<QWidget*> _cards;
};

} // namespace kestrova
