/*
 * Shared parts of the settings tabs that are lists: a message page, a row, and a view with an add
 * button floating above it. The view switches between a page for the empty states and a scrolling
 * column. Each call to show() describes the whole state anew and replaces what the page it
 * switches to held before.
 */
#include "settings/SettingsList.h"

#include "core/Theme.h"
#include "shell/kit/FloatingAddButton.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QStackedLayout>

namespace kestrova {

QWidget* settingsMessagePage(const QString& text, const QString& objectName) {
    auto* label = new ui::Label(text, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return ui::centred(label, 16);
}

ui::ListTile* settingsRow(const QString& title, const QString& subtitle, const QString& objectName) {
    auto* tile = new ui::ListTile(title, subtitle);
    tile->setObjectName(objectName);
    tile->setClickable(true);
    // The row paints its own surface colour, since the list view behind it is transparent.
    tile->setAutoFillBackground(true);
    QPalette pal = tile->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    tile->setPalette(pal);
    return tile;
}

SettingsListView::SettingsListView(std::function<QCoro::Task<>()> refresh, std::function<void()> onAdd,
                                   char16_t addGlyph, QWidget* parent)
    : QWidget(parent) {
    // Transparent: the settings page's background shows around the rows.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* stackHolder = new QWidget;
    _stack = new QStackedLayout(stackHolder);
    box->addWidget(stackHolder);
    _empty = new QWidget;
    _empty->setObjectName("settingsListEmpty");
    auto* emptyBox = new QVBoxLayout(_empty);
    emptyBox->setContentsMargins(24, 24, 24, 24);
    // Two stretches with nothing between them yet: show() inserts the spinner or message at index
    // 1, which centres it vertically.
    emptyBox->addStretch(1);
    emptyBox->addStretch(1);
    _stack->addWidget(_empty);
    _list = new ui::ScrollColumn;
    _list->setObjectName("settingsList");
    _list->setContentMargins(0, 8, 0, 88);
    _list->setSpacing(0);
    _list->setOnRefresh(std::move(refresh));
    _stack->addWidget(_list);
    auto* fab = new FloatingAddButton(QStringLiteral("settingsListAdd"), {}, addGlyph);
    // The callback may be empty, in which case a click does nothing.
    QObject::connect(fab, &QAbstractButton::clicked, fab, [onAdd = std::move(onAdd)] {
        if (onAdd) onAdd();
    });
    _fab = fab;
    // The button is a child outside the layout, so resizeEvent() has to place it and raise() keeps
    // it above the stack.
    _fab->setParent(this);
    _fab->raise();
}

// With rows, the loading flag, the error and the empty text are ignored, so a list stays visible
// during a reload. Without rows, loading comes before the error and the error before the empty
// text; if none applies the page stays blank.
void SettingsListView::show(QList<QWidget*> rows, bool loading, const std::optional<QString>& error,
                            const QString& emptyText, QWidget* lead, int topGap) {
    if (rows.isEmpty()) {
        // The lead widget was handed over by the caller but has no place on the empty page, so it
        // is disposed of here.
        if (lead) ui::discard(lead);
        delete _emptyContent;
        _emptyContent = nullptr;
        if (loading) {
            _emptyContent = new ui::Spinner;
        } else if (error || !emptyText.isEmpty()) {
            auto* text = new ui::Label(error ? *error : emptyText);
            text->setObjectName("settingsListMessage");
            text->setAlignment(Qt::AlignHCenter);
            text->setWordWrap(true);
            text->setColor(theme().colors.textSecondary);
            _emptyContent = text;
        }
        if (_emptyContent)
            static_cast<QVBoxLayout*>(_empty->layout())->insertWidget(1, _emptyContent, 0, Qt::AlignCenter);
        _stack->setCurrentWidget(_empty);
    } else {
        _list->setContentMargins(0, topGap, 0, 88);
        QVBoxLayout* col = _list->column();
        // Clears the rows, dividers and closing stretch of the previous call, which would
        // otherwise pile up.
        ui::discardAll(col);
        if (lead) col->addWidget(lead);
        for (int i = 0; i < rows.size(); ++i) {
            // Dividers stand only between rows: three rows get two.
            if (i > 0) col->addWidget(new ui::Divider(Qt::Horizontal, 16, 0));
            col->addWidget(rows[i]);
        }
        // Takes up the spare height, so a short list stays at the top.
        col->addStretch(1);
        _stack->setCurrentWidget(_list);
    }
    _fab->raise();
}

void SettingsListView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FloatingAddButton::place(_fab);
}

} // namespace kestrova
