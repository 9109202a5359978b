#pragma once

// How the sales list paints its rows (SalesListModel): bold grey section headers, the three-line
// tiles of queued and refused sales (the refused ones with retry and dismiss at their end), the
// service's sales with their amount, and the centred texts of an empty or failed load.

#include <QJsonObject>
#include <QStyledItemDelegate>

#include <functional>

namespace kestrova {

class SalesListDelegate : public QStyledItemDelegate {
public:
    struct Callbacks {
        std::function<void(const QJsonObject& sale)> open;
        std::function<void(const QString& clientId)> retry;
        std::function<void(const QString& clientId)> dismiss;
    };

    static constexpr int headerHeight = 44;
    static constexpr int saleHeight = 72;
    static constexpr int localHeight = 92;
    static constexpr int messageHeight = 96;
    static constexpr int buttonSize = 40;

    SalesListDelegate(Callbacks callbacks, QObject* parent);

    // The boxes of a refused row's two buttons inside the row's rectangle.
    static QRect retryRect(const QRect& row, Qt::LayoutDirection dir);
    static QRect dismissRect(const QRect& row, Qt::LayoutDirection dir);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    Callbacks _callbacks;
};

} // namespace kestrova
