#include "sales/SaleWrite.h"

#include "core/Api.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>

#include <algorithm>
#include <optional>

namespace kestrova {

QString salePath(const QJsonObject& sale, const QString& tail) {
    return QStringLiteral("/sales/") + pathSegment(idText(sale.value(QStringLiteral("id")))) + tail;
}

QCoro::Task<SaleWriteOutcome> postSaleWrite(QWidget* view, QString path, QJsonObject body) {
    ui::Guard guard(view);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QString org = session.orgId();
    QJsonValue answer;
    std::optional<ApiException> failure;
    try {
        auto posting = Api::instance().post(path, body);
        answer = co_await std::move(posting);
    } catch (const ApiException& e) {
        failure = e;
    }
    SaleWriteOutcome out;
    if (!guard || session.generation() != generation || session.orgId() != org) co_return out;
    if (!failure && !answer.isObject()) failure = ApiException(0, QStringLiteral("The answer is not a sale"));
    if (failure) {
        out.kind = SaleWriteOutcome::Kind::failed;
        out.message = failure->status() != 0 ? _err(*failure) : kestrova::tr("return_needs_network");
        co_return out;
    }
    out.kind = SaleWriteOutcome::Kind::done;
    co_return out;
}

QCoro::Task<> submitSaleWrite(QWidget* screen, QString path, QJsonObject body, QString doneText,
                              std::function<void(bool busy)> setBusy) {
    ui::Guard guard(screen);
    setBusy(true);
    auto posting = postSaleWrite(screen, std::move(path), std::move(body));
    const SaleWriteOutcome outcome = co_await std::move(posting);
    if (!guard || outcome.kind == SaleWriteOutcome::Kind::dropped) co_return;
    if (outcome.kind == SaleWriteOutcome::Kind::failed) {
        setBusy(false);
        toast(screen, outcome.message, true);
        co_return;
    }
    toast(screen, doneText);
    if (ui::Route* route = ui::Route::of(screen)) route->close(true);
}

QtyStepper::QtyStepper(const QString& name, int max, Text text, std::function<void(int)> onChanged,
                       QWidget* parent)
    : QWidget(parent), _max(max), _text(std::move(text)),
      _minus(new ui::IconButton(ui::icons::removeCircleOutline)),
      _plus(new ui::IconButton(ui::icons::addCircleOutline)),
      _shown(new ui::Label(QString(), theme().text.bodyLarge.withWeight(600))) {
    setObjectName(name);
    _minus->setObjectName(name + QStringLiteral("Minus"));
    _plus->setObjectName(name + QStringLiteral("Plus"));
    _shown->setObjectName(name + QStringLiteral("Value"));
    _shown->setWordWrap(false);
    _shown->setAlignment(Qt::AlignHCenter);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(_minus, 0, Qt::AlignVCenter);
    box->addWidget(_shown, 0, Qt::AlignVCenter);
    box->addWidget(_plus, 0, Qt::AlignVCenter);
    // The owner keeps the value; the buttons only ask for the next one.
    connect(_minus, &QAbstractButton::clicked, this, [this, onChanged] {
        if (_value >= 1) onChanged(_value - 1);
    });
    connect(_plus, &QAbstractButton::clicked, this, [this, onChanged] {
        if (_value < _max) onChanged(_value + 1);
    });
    _sync();
}

void QtyStepper::setValue(int value) {
    if (value == _value) return;
    _value = value;
    _sync();
}

void QtyStepper::_sync() {
    _minus->setEnabled(_value >= 1);
    _plus->setEnabled(_value < _max);
    const auto text = [this](int v) { return _text ? _text(v, _max) : QString::number(v); };
    _shown->setText(text(_value));
    // As wide as the widest value (and three digits at least), so that the buttons stay put while
    // stepping and line up from row to row.
    const QFontMetrics metrics(_shown->textStyle().font());
    const int widest = std::max(metrics.horizontalAdvance(text(_max)), metrics.horizontalAdvance(text(999)));
    _shown->setMinimumWidth(widest + 8);
}

SaleDialogColumn::SaleDialogColumn(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on: the dialog's white shows through
    setFixedWidth(width);
}

QSize SaleDialogColumn::sizeHint() const {
    const QWidget* content = widget();
    const int h =
        content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return {width, h};
}

QSize SaleDialogColumn::minimumSizeHint() const {
    return {width, std::min(sizeHint().height(), 120)};
}

} // namespace kestrova
