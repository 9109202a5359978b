/*
 * Builds the dialog for receiving goods and turns what was typed into the body of the request.
 * ask() shows it and waits for the route's answer, while confirm() either closes the route with a
 * JSON object or marks fields and leaves it open. The widgets are made by a static step before the
 * base class is constructed, because the base takes them as arguments. Line ids, fields and
 * suffixes are parallel lists in the order of the given lines, and the index is all that ties a
 * quantity to its line.
 */
#include "purchasing/detail/ReceiveDialog.h"

#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "purchasing/PurchaseOrder.h"
#include "purchasing/detail/PurchaseDocument.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>

#include <algorithm>

namespace kestrova {

namespace {

// The input hint only suggests a numeric keyboard to the platform and stops no other text from
// being entered; the check happens in confirm().
ui::TextField* _receiveField(const QString& name, const QString& label, const QString& text) {
    auto* f = new ui::TextField(label);
    f->setObjectName(name);
    f->setText(text);
    if (f->lineEdit()) f->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return f;
}

} // namespace

// Runs before there is a dialog object, so it is static and leaves the signals to the constructor,
// which has a `this` to connect to.
ReceiveDialog::Parts ReceiveDialog::_parts(const QList<QJsonObject>& lines) {
    Parts parts;
    const Theme& t = theme();
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* hint = new ui::Label(kestrova::tr("receive_partial_hint"),
                               t.text.bodySmall.withColor(t.colors.textSecondary));
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addSpacing(12);
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject& line = lines.at(i);
        auto* row = new QWidget;
        auto* box = new QHBoxLayout(row);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(12);
        auto* name = new ui::Label(poLineName(line), t.text.bodyLarge.withColor(t.colors.text));
        name->setObjectName(QStringLiteral("receiveName_") + QString::number(i));
        name->setWordWrap(true);
        box->addWidget(name, 1);
        ui::TextField* field =
            _receiveField(QStringLiteral("receiveQty_") + QString::number(i), QString(), remainingText(line));
        parts.suffixes.append(remainingSuffix(line));
        field->setSuffixText(parts.suffixes.last());
        field->setFixedWidth(fieldWidth);
        box->addWidget(field, 0, Qt::AlignTop);
        column->addWidget(row);
        column->addSpacing(8);
        parts.fields.append(field);
    }
    parts.margin = _receiveField(QStringLiteral("receiveMargin"), kestrova::tr("margin_pct"), QString());
    parts.margin->setHelper(kestrova::tr("margin_hint"));
    parts.margin->setSuffixText(QStringLiteral("%"));
    column->addWidget(parts.margin);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("receiveScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows lie on the dialog's own white.
    QPalette pal = scroll->palette();
    pal.setColor(QPalette::Window, t.colors.surface);
    scroll->setPalette(pal);
    scroll->viewport()->setPalette(pal);
    inner->setPalette(pal);
    // A plain child widget does not fill its background by itself, so the palette set above would
    // not show without this.
    inner->setAutoFillBackground(true);
    scroll->setWidget(inner);
    // Wrapped names make the height depend on the width, so the height below is worked out for
    // this same width. Rows that need 300 pixels get 300; rows that need 700 get 420 and scroll.
    scroll->setFixedWidth(contentWidth);
    // As tall as the rows at this width, up to what leaves the dialog on screen; taller content
    // scrolls.
    scroll->setFixedHeight(std::min(column->totalHeightForWidth(contentWidth), 420));
    parts.content = scroll;

    auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("receiveCancel"));
    auto* receive = new ui::FilledButton(kestrova::tr("receive_goods"));
    receive->setObjectName(QStringLiteral("receiveConfirm"));
    // The constructor wires these by position: 0 cancels and 1 confirms.
    parts.actions = {cancel, receive};
    return parts;
}

// Delegates so that the parts are made once and can serve both the base class and the members.
ReceiveDialog::ReceiveDialog(const QList<QJsonObject>& lines) : ReceiveDialog(lines, _parts(lines)) {}

ReceiveDialog::ReceiveDialog(const QList<QJsonObject>& lines, Parts parts)
    : ui::AlertDialog(kestrova::tr("receive_goods"), parts.content, parts.actions), _fields(parts.fields),
      _suffixes(parts.suffixes), _margin(parts.margin) {
    setObjectName(QStringLiteral("receiveDialog"));
    // Must run in the same order as the fields were made, since confirm() pairs ids and texts by
    // index.
    for (const QJsonObject& line : lines)
        _lineIds.append(idText(line.value(QStringLiteral("id"))));
    // The casts rely on both actions being buttons. Closing with false gives the route a boolean,
    // which ask() reads as no body.
    connect(static_cast<QAbstractButton*>(parts.actions.at(0)), &QAbstractButton::clicked, this, [this] {
        if (ui::Route* r = ui::Route::of(this)) r->close(false);
    });
    connect(static_cast<QAbstractButton*>(parts.actions.at(1)), &QAbstractButton::clicked, this,
            [this] { confirm(); });
    // A mark goes as soon as its field is edited again.
    for (ui::TextField* f : std::as_const(_fields))
        connect(f, &ui::TextField::textChanged, f, [f] { f->setError(QString()); });
    // The field is also the context of its connection, so the captured pointer is not used after
    // the field is gone.
    connect(_margin.data(), &ui::TextField::textChanged, _margin.data(),
            [m = _margin.data()] { m->setError(QString()); });
}

// Hands all texts over in one go, so every fault is marked in a single pass. The positions in
// `badLines` are those of `typed`, which are also those of `_fields`. Without a body the dialog
// stays open with its texts untouched.
void ReceiveDialog::confirm() {
    QList<ReceiveField> typed;
    for (int i = 0; i < _fields.size(); ++i)
        typed.append({_lineIds.value(i), _fields.at(i)->text()});
    const ReceiveBody result = receiveBody(typed, _margin ? _margin->text() : QString());
    if (!result.body) {
        for (int i = 0; i < _fields.size(); ++i)
            if (result.badLines.contains(i)) _fields.at(i)->setError(kestrova::tr("po_qty_whole"));
        if (result.badMargin && _margin) _margin->setError(kestrova::tr("po_margin_bad"));
        return;
    }
    if (ui::Route* r = ui::Route::of(this)) r->close(*result.body);
}

// The lines are taken by value and copied again into the callback, so neither depends on a list of
// the caller while the coroutine is suspended.
QCoro::Task<std::optional<QJsonObject>> ReceiveDialog::ask(QWidget* context, QList<QJsonObject> lines) {
    auto dialog = ui::showDialog(context, [lines]() -> QWidget* { return new ReceiveDialog(lines); });
    const QVariant answer = co_await std::move(dialog);
    // The type of the answer tells the outcomes apart: only a JSON object counts as a body, and
    // the false of the cancel button or an answer without a value gives nothing.
    if (answer.typeId() != QMetaType::QJsonObject) co_return std::nullopt;
    std::optional<QJsonObject> body = answer.toJsonObject();
    co_return body;
}

} // namespace kestrova
