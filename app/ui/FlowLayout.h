#pragma once

// A layout that places its items in rows from the start edge and wraps to a new row when the next
// item would not fit (chips, tags, small cards). Height follows the width.

#include <QLayout>
#include <QList>

namespace kestrova::ui {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int _place(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> _items;
    int _h, _v;
};

} // namespace kestrova::ui
