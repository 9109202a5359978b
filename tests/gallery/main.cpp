// kestrova-gallery --out DIR [--page NAME]... [--widths 600,1200] [--check] [--shard K/N]
// --shard K/N renders every N-th page from the K-th (0-based), so N processes share the pages.
// Renders every registered page at each width to DIR/<page>-<width>.png, offscreen.

#include "Gallery.h"

#include <core/Async.h>
#include <core/Theme.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

using namespace kestrova;

namespace kestrova::gallery {

// The list is a function-local static, built on the first call, so a static Registration in
// another .cpp can append to it during start-up, whichever file is initialised first. The language
// does not fix the order of pages from different files.
QList<Page>& pages() {
    static QList<Page> list;
    return list;
}

void tabFocus(QWidget* w) {
    // A control may pass its focus to an inner widget; clearing and setting then act on the widget
    // that really holds it.
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    // The window may have given it the focus already on activation, with another reason.
    target->clearFocus();
    // Setting focus on a widget that already has it sends no new focus event, so without the clear
    // above the Tab reason would not arrive.
    target->setFocus(Qt::TabFocusReason);
}

void runToEnd(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    // The lambda captures nothing and takes its state as parameters, because parameters are kept
    // in the coroutine frame while captures would die with the temporary lambda at the end of this
    // statement.
    spawn([](QCoro::Task<> t, bool* d, QEventLoop* l) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
        l->quit();
    }(std::move(task), &done, &loop));
    // A task that ended without suspending has already called quit, which has no effect on a loop
    // that is not running; entering exec then would wait out the full five seconds.
    if (!done) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace kestrova::gallery

namespace {

constexpr int _pad = 24;
constexpr int _gap = 16;
constexpr int _cellMargin = 12;

// Lets the work of the global thread pool end and its results arrive: the charts paint their
// layers there and show them once they are back.
void _settleBackground() {
    QThreadPool* pool = QThreadPool::globalInstance();
    // Results delivered by settle may start new work in the pool, so one idle moment is not
    // enough. The loop returns once the pool is still idle after settling, and gives up after five
    // rounds.
    for (int round = 0; round < 5; ++round) {
        ui::testing::waitUntil([pool] { return pool->activeThreadCount() == 0; }, 5000);
        ui::testing::settle();
        if (pool->activeThreadCount() == 0) return;
    }
}

// A cell in its own window, inside a page stack so that menus and dialogs have somewhere to go.
QImage _renderCell(const gallery::Cell& cell, int maxWidth, bool onPage) {
    QWidget* built = cell.build();
    auto* holder = new QWidget;
    holder->setAutoFillBackground(true);
    QPalette pal = holder->palette();
    pal.setColor(QPalette::Window, onPage ? theme().colors.pageBackground : theme().colors.surface);
    holder->setPalette(pal);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(_cellMargin, _cellMargin, _cellMargin, _cellMargin);
    box->addWidget(built);
    const QSize hint = holder->sizeHint();
    // The width is the hint, at least 40 and at most maxWidth. On a 600 page maxWidth is 600 - 2 *
    // 24 = 552, so a cell that hints 700 gets 552, and its height is then asked for that width if
    // its layout wraps.
    const int w = std::min(std::max(hint.width(), 40), maxWidth);
    const int h = holder->hasHeightForWidth() ? holder->heightForWidth(w) : hint.height();
    ui::testing::TestWindow window(w, std::max(h, 24));
    window.setContent(new ui::Navigator(new ui::AppRoute([holder] { return holder; })));
    window.activateWindow();
    // The result is not looked at: after 500 ms the cell is rendered whether or not the window
    // became active.
    ui::testing::waitUntil([&] { return window.isActiveWindow(); }, 500);
    ui::testing::settle();
    // Activation focuses the first control; a cell shows focus only where it asks for it.
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    ui::testing::settle();
    // Runs after the focus has been cleared, so a focus set here stays for the picture. It gets
    // the built control, whereas a screen's prepare gets the window.
    if (cell.prepare) cell.prepare(built);
    ui::testing::settle();
    _settleBackground();
    return ui::testing::picture(&window);
}

// Works in two passes. The first renders the cells and notes where each title, image and caption
// goes; the page height is known only after that, so the image is created and painted in the
// second.
QImage _renderBoard(const gallery::Board& board, int width) {
    const TextStyle titleRole = theme().text.titleMedium;
    const TextStyle captionRole = theme().text.labelSmall;
    const QFontMetrics captionFm(captionRole.font());
    struct Placed {
        QImage image;
        QString caption;
        QPoint at;
    };
    QList<std::pair<QString, int>> titles;
    QList<Placed> placed;
    int y = _pad;
    for (const gallery::Section& section : board.sections) {
        titles.append({section.title, y});
        y += int(titleRole.lineHeight) + 12;
        int x = _pad, rowHeight = 0;
        for (const gallery::Cell& cell : section.cells) {
            QImage img = _renderCell(cell, width - 2 * _pad, section.onPage);
            // A cell's slot is as wide as the wider of its picture and its caption, so that a long
            // caption does not run into the next cell.
            const int cw = std::max(img.width(), captionFm.horizontalAdvance(cell.caption));
            const int ch = img.height() + 4 + int(captionRole.lineHeight);
            // At width 600, cells 250 wide start at 24 and 290 (290 + 250 = 540 fits within 576);
            // the third would start at 556 and end at 806, so it moves to a new row. The test x >
            // _pad keeps the first cell of a row in place however wide it is, which avoids empty
            // rows.
            if (x > _pad && x + cw > width - _pad) {
                x = _pad;
                y += rowHeight + _gap;
                rowHeight = 0;
            }
            placed.append({img, cell.caption, QPoint(x, y)});
            x += cw + _gap;
            rowHeight = std::max(rowHeight, ch);
        }
        // Adds the last row, which the wrap branch has not counted. A section without cells adds
        // just the 32 pixels of spacing below its title.
        y += rowHeight + _pad + 8;
    }
    QImage page(width, y, QImage::Format_ARGB32_Premultiplied);
    page.fill(theme().colors.pageBackground);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(titleRole.font());
    p.setPen(titleRole.color);
    for (const auto& [title, ty] : titles)
        p.drawText(QRect(_pad, ty, width - 2 * _pad, int(titleRole.lineHeight)),
                   Qt::AlignVCenter | Qt::AlignLeft, title);
    p.setFont(captionRole.font());
    p.setPen(captionRole.color);
    for (const Placed& c : placed) {
        p.drawImage(c.at, c.image);
        p.drawText(QRect(c.at.x(), c.at.y() + c.image.height() + 4, width, int(captionRole.lineHeight)),
                   Qt::AlignVCenter | Qt::AlignLeft, c.caption);
    }
    return page;
}

QImage _renderScreen(const gallery::Screen& screen, int width) {
    ui::testing::TestWindow window(width, screen.height);
    window.setContent(screen.build());
    window.activateWindow();
    ui::testing::waitUntil([&] { return window.isActiveWindow(); }, 500);
    ui::testing::settle();
    if (screen.prepare) screen.prepare(&window);
    ui::testing::settle(5);
    _settleBackground();
    return ui::testing::picture(&window);
}

} // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform plugin while being constructed. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString out;
    QStringList only;
    QList<int> widths{600, 1200};
    bool check = false;
    int shard = 0, shards = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option that needs a value but comes last fails its length test and falls through to
        // the usage message and exit code 2.
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--page" && i + 1 < args.size())
            only.append(args[++i]);
        else if (args[i] == "--widths" && i + 1 < args.size()) {
            widths.clear();
            for (const QString& w : args[++i].split(','))
                widths.append(w.toInt());
        } else if (args[i] == "--check")
            check = true;
        else if (args[i] == "--shard" && i + 1 < args.size()) {
            const QStringList kn = args[++i].split('/');
            // Both flags stay false unless there is exactly one slash, so the check below also
            // rejects malformed text. 1/4 passes; 4/4 does not, as K counts from 0.
            bool okK = false, okN = false;
            if (kn.size() == 2) {
                shard = kn[0].toInt(&okK);
                shards = kn[1].toInt(&okN);
            }
            if (!okK || !okN || shards < 1 || shard < 0 || shard >= shards) {
                std::fprintf(stderr, "kestrova-gallery: --shard wants K/N with 0 <= K < N\n");
                return 2;
            }
        } else {
            std::fprintf(
                stderr, "usage: kestrova-gallery --out DIR [--page NAME]... [--widths 600,1200] [--check] [--shard K/N]\n");
            return 2;
        }
    }
    if (out.isEmpty()) {
        std::fprintf(stderr, "kestrova-gallery: --out DIR is required\n");
        return 2;
    }
    QDir().mkpath(out);
    ui::testing::init();
    int failures = 0, written = 0, index = -1;
    for (const gallery::Page& page : gallery::pages()) {
        const QString name = std::visit([](const auto& p) { return p.name; }, page);
        if (!only.isEmpty() && !only.contains(name)) continue;
        // The index counts just the pages that passed the --page filter, so processes sharing the
        // work need the same filter. With 1/3 this one takes positions 1, 4, 7 and so on.
        if (++index % shards != shard) continue;
        for (int width : widths) {
            const QImage img = std::holds_alternative<gallery::Board>(page)
                                   ? _renderBoard(std::get<gallery::Board>(page), width)
                                   : _renderScreen(std::get<gallery::Screen>(page), width);
            const QString path = QDir(out).filePath(QStringLiteral("%1-%2.png").arg(name).arg(width));
            // A failed picture is counted and the run goes on, so one bad page does not hide the
            // others; the exit code reports it at the end.
            if (img.isNull() || !img.save(path)) {
                std::fprintf(stderr, "kestrova-gallery: could not render %s\n", qPrintable(path));
                ++failures;
                continue;
            }
            ++written;
            std::printf("%s\n", qPrintable(path));
        }
    }
    // Without --check, a run that matches no page ends with 0. With it, a mistyped --page fails,
    // and so does a shard left without pages, such as 2/3 when there are two.
    if (check && written == 0) ++failures;
    return failures ? 1 : 0;
}
