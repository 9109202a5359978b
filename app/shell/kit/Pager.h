#pragma once

// Paging of long desktop lists: the footer with the summary and the page boxes, and the slice of a
// list that one page shows. Pages count from 0 and are shown from 1.

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace kestrova::ui {
class ElidedLabel;
}

namespace kestrova {

class BoxButton;

// The pages whose boxes the footer shows: at most five, the current page in the middle when it can
// be, the window held at the first or last five near either end. Empty with one page or none. A
// `page` out of range is not corrected: the window follows the same rules and marks nothing.
QList<int> pagerBoxes(int page, int pages);

// The footer of a paged desktop list: 52 high, 16 pixels either side; the summary (14 px, #667085)
// at the start and, with more than one page, a previous arrow, the page boxes and a next arrow at
// the end. Boxes are 34 square with radius 8, each 8 pixels after the one before; the current page
// is filled #2563EB with a white number, the others white with a #E4E7EC outline and a #101828
// number (14 px, 600). An arrow is #101828 where it leads somewhere and #E4E7EC at the end.
// With `onPage`, a box calls it with its page (the current one included) and an arrow with the page
// before or after; without it nothing in the footer reacts to clicks.
class PagerFooter : public QWidget {
public:
    PagerFooter(const QString& summary, int page, int pages, std::function<void(int)> onPage = {},
                QWidget* parent = nullptr);

    int page() const { return _page; }
    int pages() const { return _pages; }
    QString summary() const;
    // Shows another summary, page or number of pages in place: the boxes are made again only when
    // their number changes.
    void set(const QString& summary, int page, int pages);
    // The boxes shown, in order: the previous arrow, the page boxes, the next arrow.
    BoxButton* previousArrow() const { return _prev; }
    BoxButton* nextArrow() const { return _next; }
    QList<BoxButton*> pageBoxes() const { return _boxes; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void _go(int page);
    void _build();
    void _apply();
    int _page, _pages;
    std::function<void(int)> _onPage;
    QHBoxLayout* _row;
    ui::ElidedLabel* _summary;
    BoxButton* _prev = nullptr;
    BoxButton* _next = nullptr;
    QList<BoxButton*> _boxes;
};

// The rows that page `page` (from 0) shows at `size` rows a page: from position page × size on, at
// most `size` of them. A page past the end, a negative page or a size below 1 gives nothing.
template <class T> QList<T> pageOf(const QList<T>& list, int page, int size) {
    if (page < 0 || size < 1) return {};
    const qint64 from = qint64(page) * size;
    if (from >= list.size()) return {};
    return list.mid(qsizetype(from), size);
}
QJsonArray pageOf(const QJsonArray& list, int page, int size);

} // namespace kestrova
