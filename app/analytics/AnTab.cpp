#include "analytics/AnTab.h"

#include "analytics/AnHelpers.h"
#include "analytics/kit/AnViews.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QTimer>

namespace kestrova {

namespace {

// The 2-pixel progress line over old data while a load runs: a segment of the accent sweeping
// over a pale track (standing still without motion).
class AnTabProgressLine : public QWidget {
public:
    AnTabProgressLine() {
        setObjectName(QStringLiteral("anProgress"));
        setFixedHeight(2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (ui::Motion::enabled()) {
            auto* timer = new QTimer(this);
            timer->setInterval(16);
            connect(timer, &QTimer::timeout, this, [this] {
                _phase = std::fmod(_phase + 0.012, 1.0);
                update();
            });
            timer->start();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor track = analyticsColors().accent;
        track.setAlphaF(0.24f);
        p.fillRect(rect(), track);
        const qreal w = width();
        const qreal start = (_phase * 1.4 - 0.4) * w;
        p.fillRect(QRectF(std::max(0.0, start), 0, std::min(w, start + 0.4 * w) - std::max(0.0, start), 2),
                   analyticsColors().accent);
    }

private:
    qreal _phase = 0.3;
};

// The state of an empty data map, 80 pixels below the header and centred.
QWidget* _anTabEmptyState(bool loading, const std::optional<QString>& error) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anState"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 80, 0, 0);
    if (loading) {
        auto* spinner = new ui::Spinner;
        spinner->setObjectName(QStringLiteral("anSpinner"));
        col->addWidget(spinner, 0, Qt::AlignHCenter);
    } else {
        auto* text = new ui::Label(error.value_or(kestrova::tr("an_no_data")),
                                   theme().text.bodyMedium.withColor(analyticsColors().grey));
        text->setObjectName(QStringLiteral("anStateText"));
        text->setAlignment(Qt::AlignHCenter);
        col->addWidget(text);
    }
    return box;
}

} // namespace

struct AnTab::Gather {
    QJsonObject results;
    std::optional<ApiException> failure; // the first to fail, in time
    qsizetype pending = 0;
    Completer<void> done;
};

AnTab::AnTab(QWidget* parent) : ui::View(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    _scroll = new ui::ScrollColumn(this);
    _scroll->setObjectName(QStringLiteral("anPage"));
    _scroll->setContentMargins(16, 16, 16, 32);
    _scroll->setOnRefresh([this]() { return reload(); });
    col->addWidget(_scroll);
    // The desktop and phone layouts differ inside every tab (period chips, desktop-only cards).
    _watch = new WindowBuckets(this, {ui::breakpoints::pc}, [this](int) { scheduleRefresh(); });
    scheduleRefresh();
}

AnTab::~AnTab() = default;

void AnTab::start() {
    if (_started) return;
    _started = true;
    spawn(reload(), QStringLiteral("analytics load"));
}

QCoro::Task<> AnTab::_run(AnRequest request, std::shared_ptr<Gather> gather) {
    try {
        QJsonValue answer;
        if (request.all) {
            auto read = Api::instance().all(request.path);
            answer = co_await std::move(read);
        } else {
            auto read = Api::instance().get(request.path, request.query);
            answer = co_await std::move(read);
        }
        // A page that is no JSON (a portal's login page, an empty body) is no answer of the service.
        if (!answer.isObject() && !answer.isArray()) throw ApiException(0, kestrova::tr("an_offline"));
        gather->results.insert(request.name, answer);
    } catch (const ApiException& e) {
        if (!gather->failure) gather->failure = e;
    } catch (const std::exception& e) {
        qWarning("analytics: %s failed: %s", qPrintable(request.path), e.what());
    }
    if (--gather->pending == 0) gather->done.complete();
}

QCoro::Task<> AnTab::reload() {
    ui::Guard guard(this);
    const quint64 generation = ++_generation;
    const quint64 session = Session::instance().generation();
    const QString org = Session::instance().orgId();
    _loading = true;
    scheduleRefresh();
    const AnRequests list = requests();
    auto gather = std::make_shared<Gather>();
    gather->pending = list.size();
    // Each call starts as it is made (QCoro's tasks run to their first suspension at once), so
    // they all run together; each reports into the shared map as it ends.
    for (const AnRequest& r : list)
        spawn(_run(r, gather), QStringLiteral("analytics request"));
    if (list.isEmpty()) gather->done.complete();
    auto all = gather->done.wait();
    co_await std::move(all);
    if (!guard) co_return;
    if (generation != _generation) co_return; // a newer load runs for the tab's current choices
    if (session != Session::instance().generation() || org != Session::instance().orgId()) co_return;
    _data = gather->results;
    _error.reset();
    if (_data.isEmpty() && gather->failure) _error = errorText(*gather->failure);
    _loading = false;
    ++_reloads;
    scheduleRefresh();
    emit reloadsChanged(_reloads);
}

void AnTab::showDataForTests(QJsonObject data) {
    ++_generation; // a load still running no longer applies
    _data = std::move(data);
    _error.reset();
    _loading = false;
    ++_reloads;
    refresh();
    emit reloadsChanged(_reloads);
}

void AnTab::refresh() {
    if (followsWide()) {
        const bool pc = ui::isPc(this);
        if (pc != _wide) {
            _wide = pc;
            // Narrowing changes nothing until the next load; widening fetches the desktop calls.
            if (pc) ui::afterFrame(this, [this] { spawn(reload(), QStringLiteral("analytics load")); });
        }
    }
    buildTab();
}

void AnTab::page(std::function<QList<QWidget*>()> body, QList<QWidget*> header) {
    QList<QWidget*> views = header;
    views.removeAll(nullptr);
    if (_data.isEmpty()) {
        views << _anTabEmptyState(_loading, _error);
    } else {
        if (_loading) views << new AnTabProgressLine;
        if (body)
            for (QWidget* w : body())
                if (w) views << w;
    }
    // The previous build's views go, except those given again. A view that holds the focus lets
    // it go first: hiding it with the focus would hand the focus down the chain, and the scroll
    // area would jump to whatever view took it.
    QWidget* focused = QApplication::focusWidget();
    for (const QPointer<QWidget>& old : std::as_const(_shown))
        if (old && !views.contains(old.data()) && focused && old->isAncestorOf(focused)) {
            focused->clearFocus();
            break;
        }
    for (const QPointer<QWidget>& old : std::as_const(_shown))
        if (old && !views.contains(old.data())) {
            _scroll->column()->removeWidget(old);
            ui::discard(old);
        }
    for (QWidget* w : std::as_const(views))
        _scroll->column()->removeWidget(w);
    _shown.clear();
    for (QWidget* w : std::as_const(views)) {
        _scroll->addWidget(w);
        w->show();
        _shown << w;
    }
}

} // namespace kestrova
