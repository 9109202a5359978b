#pragma once

// The base of the seven data tabs of the analytics screen: one load cycle and one page frame.
//
// A load reads the tab's requests() afresh (they follow the tab's period, point of sale and the
// window's width), starts every call at once and gathers the answers into a fresh data map by
// name as they arrive; when all have ended it replaces the data map as a whole. A call that fails
// leaves its name out; the tab shows an error only when no call answered, and then the error of
// the call that failed first in time. An answer that is not JSON (an object or a list) counts as
// no answer from the service. Loads may overlap (a period chosen during a load): only the newest
// one's map is applied, since only it matches the tab's current choices. A load that ends after
// the tab has gone, or after the user left the shop, stores nothing.
//
// The page frame (page()): the header views, then with an empty data map a spinner while loading
// or the error (tr("an_no_data") without one) centred 80 pixels below; otherwise a 2-pixel
// progress line while loading and the body's views. It scrolls with 16 pixels of space left, top
// and right and 32 below, and a pull downwards reloads.
//
// How a tab plugs in: derive, give requests() (see AnRequests.h), build the view in buildTab()
// with page(body, header), give pcPeriod() when the desktop tab row shows a period control, and
// return true from followsWide() when desktop windows ask for more (wide() then tells the
// requests; the first build on a desktop window loads once more after the frame). A change of the
// tab's choices sets the state and calls reload(); rebuild() redraws without loading.

#include "analytics/AnRequests.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

class WindowBuckets;

namespace ui {
class ScrollColumn;
}

class AnTab : public ui::View {
    Q_OBJECT
public:
    explicit AnTab(QWidget* parent = nullptr);
    ~AnTab() override;

    // The state of the last applied load.
    const QJsonObject& data() const { return _data; }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    // Raised by one at the end of every applied load; the desktop tab row follows it.
    int reloads() const { return _reloads; }
    // Whether the last build saw a desktop window (only for tabs that follow it).
    bool wide() const { return _wide; }

    // The first load; the screen calls it right after making the tab.
    void start();
    // One load; completes when it has ended (applied or dropped).
    QCoro::Task<> reload();

    // The tab's calls as they stand now.
    virtual AnRequests requests() const = 0;
    // A new period control for the desktop tab row while this tab is current, or null for none.
    virtual QWidget* pcPeriod() { return nullptr; }

    ui::ScrollColumn* scroll() const { return _scroll; }

    // Benchmarks and the gallery: shows `data` as the answer of a finished load, built at once.
    void showDataForTests(QJsonObject data);

signals:
    void reloadsChanged(int reloads);

protected:
    // Builds the tab's view, as a rule through page().
    virtual void buildTab() = 0;
    // True for the tabs that ask for more on desktop windows.
    virtual bool followsWide() const { return false; }

    // Lays the page out: `header` first, then the state of the data map or `body()`'s views. A
    // header view given again at the next build is kept as it is (its focus and text survive);
    // every other view of the previous build is dropped.
    void page(std::function<QList<QWidget*>()> body, QList<QWidget*> header = {});
    // Builds the view again from the state (coalesced).
    void rebuild() { scheduleRefresh(); }

    void refresh() override;

private:
    struct Gather;
    static QCoro::Task<> _run(AnRequest request, std::shared_ptr<Gather> gather);

    QJsonObject _data;
    bool _loading = true;
    std::optional<QString> _error;
    int _reloads = 0;
    bool _wide = false;
    quint64 _generation = 0;
    bool _started = false;

    ui::ScrollColumn* _scroll = nullptr;
    QList<QPointer<QWidget>> _shown;
    WindowBuckets* _watch = nullptr;
};

} // namespace kestrova
