/*
 * Shows the page made by a builder either in a dialog surface with its own close button or in a
 * bottom sheet, and passes the route's result back to the awaiting caller. The choice is made
 * once, at the call, so a later change of screen does not switch an open modal. For a dialog the
 * builder is wrapped in a second one that puts the content into the surface.
 */
#include "shell/kit/AdaptiveModal.h"

#include "core/Theme.h"
#include "ui/Modals.h"
#include "ui/Surface.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace kestrova {

bool adaptiveModalIsDialog(const QWidget* context) {
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN) || defined(Q_OS_LINUX)
    Q_UNUSED(context);
    return true;
#else
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    if (!screen) return true;
    const QSize s = screen->size();
    // The shorter side gives the same answer in portrait and landscape: 800 by 600 is a dialog,
    // 900 by 599 a sheet.
    return qMin(s.width(), s.height()) >= 600;
#endif
}

namespace {

class _AdaptiveDialog : public ui::Surface {
public:
    _AdaptiveDialog(QWidget* content, int width)
        : ui::Surface(ui::Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation, true), _width(width) {
        setObjectName("adaptiveDialog");
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 24, 0, 16);
        col->setSpacing(0);
        content->setParent(this);
        col->addWidget(content);
        _close = new ui::IconButton(ui::icons::close, {}, this);
        _close->setObjectName("adaptiveClose");
        _close->setBackground(theme().colors.closeButton);
        _close->setColor(theme().colors.textSecondary);
        _close->setMinimumSize(36, 36);
        connect(_close, &QAbstractButton::clicked, this, [this] {
            // The route is looked up at the click because the surface is not yet part of one while
            // it is being constructed.
            if (auto* route = ui::Route::of(this)) route->close();
        });
    }
    QSize sizeHint() const override { return {_width, layout()->sizeHint().height()}; }
    // Both widths in use, 440 and 720, may shrink to 280.
    QSize minimumSizeHint() const override { return {qMin(_width, 280), layout()->minimumSize().height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        ui::Surface::resizeEvent(e);
        const QSize s = _close->sizeHint().expandedTo(QSize(36, 36));
        // The button is not in the layout, so each resize places it: at width 440 a 36-pixel
        // button starts at 396, 8 pixels from the edge.
        _close->setGeometry(width() - 8 - s.width(), 8, s.width(), s.height());
        _close->raise();
    }

private:
    int _width;
    ui::IconButton* _close;
};

} // namespace

QCoro::Task<QVariant> showAdaptiveModal(ui::Builder builder, QWidget* context, bool isScrollControlled,
                                        bool showDragHandle) {
    if (!adaptiveModalIsDialog(context)) {
        auto sheet = ui::showBottomSheet(context, std::move(builder), isScrollControlled, showDragHandle);
        QVariant picked = co_await std::move(sheet);
        co_return picked;
    }
    const int width = isScrollControlled ? 720 : 440;
    ui::Builder make = [builder = std::move(builder), width]() -> QWidget* {
        return new _AdaptiveDialog(builder(), width);
    };
    auto dialog = ui::showDialog(context, std::move(make));
    QVariant result = co_await std::move(dialog);
    co_return result;
}

} // namespace kestrova
