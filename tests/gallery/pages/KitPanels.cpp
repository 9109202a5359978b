// The kit's panels, tables and cards in every state: enabled, disabled, selected, busy, empty, long
// Russian and Uzbek texts, and right to left. Run with --widths 600,800,1200 to see every layout
// the sections use.

#include "Gallery.h"

#include <core/Config.h>
#include <core/Format.h>
#include <core/Theme.h>
#include <shell/kit/Cards.h>
#include <shell/kit/Initials.h>
#include <shell/kit/Panel.h>
#include <shell/kit/Pill.h>
#include <shell/kit/ProductThumb.h>
#include <shell/kit/Table.h>
#include <ui/Labels.h>
#include <ui/Testing.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/Icons.h>

#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>

using namespace kestrova;
using namespace kestrova::gallery;
namespace icons = kestrova::ui::icons;

namespace {

const QString _ruLong = QStringLiteral("Букет из двадцати пяти красных роз с эвкалиптом в крафтовой упаковке");
const QString _uzLong = QStringLiteral("Yigirma beshta qizil atirgul va evkaliptdan iborat guldasta, kraft qogʻozda");
const QString _arLong = QStringLiteral("باقة من خمس وعشرين وردة حمراء مع الأوكالبتوس");

// Takes 64 bits because some sample sums, such as 98765432109, do not fit in 32. Negative sums,
// such as a discount of -50000, and zero go through here as well.
QString _sum(qint64 v) {
    return formatMoney(v, QStringLiteral("UZS"));
}

// The thumbnails' images come from a server on the loopback: one picture it answers, one address
// it never answers (the loading state), and 404 for the rest.
class PictureServer : public QObject {
public:
    // Created on the first call, which has to come once the QApplication exists: it becomes the
    // parent and deletes the server when it goes.
    static PictureServer& instance() {
        static PictureServer* s = new PictureServer(qApp);
        return *s;
    }
    // The port is known only after listen(), so it is read back from the server here. _answer()
    // compares paths from the root, so a request that kept /api/v1 in front of its path would get
    // a 404.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(_server.serverPort()); }

private:
    // Paints and encodes the picture first, then connects the handler, then listens, so that the
    // first request finds both the bytes and the handler in place.
    explicit PictureServer(QObject* parent) : QObject(parent) {
        QImage img(240, 160, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 240, 160);
        g.setColorAt(0, QColor(0xD9, 0x46, 0x6B));
        g.setColorAt(1, QColor(0x7A, 0x5A, 0xF8));
        p.fillRect(img.rect(), g);
        p.setBrush(QColor(0x12, 0xB7, 0x6A));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(120, 80), 40, 40);
        // Drawing has to finish before the image is encoded below. The painter's own destructor
        // would not run until the constructor's end.
        p.end();
        QBuffer buf(&_picture);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                // A socket starts as a child of the QTcpServer. As a child of this object it stays
                // alive after the handler returns, which the request that gets no answer depends
                // on.
                s->setParent(this);
                // The socket is also the context of the connection, so the handler can't run after
                // its socket has been destroyed.
                connect(s, &QTcpSocket::readyRead, s, [this, s] { _answer(s); });
            }
        });
        // No port is given, so the system picks a free one and galleries running side by side do
        // not collide.
        _server.listen(QHostAddress::LocalHost);
    }
    // Takes the path from the request line: "GET /g/rose/thumb.webp HTTP/1.1" split at spaces has
    // the path at index 1. value(1) gives an empty array when there is no second part, and that
    // ends as a 404.
    void _answer(QTcpSocket* s) {
        const QByteArray head = s->readAll();
        const QByteArray path = head.split(' ').value(1);
        // Returning without writing or closing keeps the connection open, so the thumbnail that
        // asked stays in its loading state.
        if (path.startsWith("/g/slow")) return; // never answered
        // The cells name image.webp while the picture is served as thumb.webp, so it shows only
        // when the thumbnail asks for that smaller variant. A request for /g/rose/image.webp
        // itself gets a 404.
        const bool found = path == "/g/rose/thumb.webp";
        const QByteArray body = found ? _picture : QByteArray("missing");
        s->write(QByteArray("HTTP/1.1 ") + (found ? "200 OK" : "404 Not Found") +
                 "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes once the bytes written above have been sent, as the Connection: close header
        // announces.
        s->disconnectFromHost();
    }
    QTcpServer _server;
    // The PNG bytes, filled once in the constructor and sent with each successful answer.
    QByteArray _picture;
};

// Called from the thumbnail builders and not while the board is put together, because the first
// call starts the server and that needs the running application.
void _useLocalPictures() {
    config::overrideBaseUrlForTests(PictureServer::instance().base());
}

// Wraps a builder that returns a concrete type, such as Pill*, in one that returns QWidget*. The
// callable is kept by copy and runs later, when the cell is built. An empty `prepare` means no
// step after the build.
template <class F> Cell cell(const QString& caption, F build, std::function<void(QWidget*)> prepare = {}) {
    return Cell{caption, [build]() -> QWidget* { return build(); }, std::move(prepare)};
}

// Passed as a cell's `prepare` step, so it acts on the finished widget, including one wrapped by
// _stack(), whose children are disabled along with it.
void _disable(QWidget* w) {
    w->setEnabled(false);
}

// A widget at a fixed width, as a card column would give it.
QWidget* _sized(int width, QWidget* inner, bool rtl = false) {
    // The box becomes the parent of `inner`. It has no margins, so `inner` gets exactly the given
    // width, and the direction set on the box passes down to children that have set none of their
    // own.
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(inner);
    box->setFixedWidth(width);
    if (rtl) box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// Several widgets in a column at a fixed width.
QWidget* _stack(int width, QList<QWidget*> items, bool rtl = false) {
    // Works as _sized() does, but for a list, placed from top to bottom in the given order. There
    // is no spacing, so any gap to be seen between rows comes from the rows themselves.
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (QWidget* w : items)
        col->addWidget(w);
    box->setFixedWidth(width);
    if (rtl) box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// ---- pills, initials, thumbnails ----

Board marks() {
    QList<Cell> pills;
    // The caption of each of these cells comes from toneName(), so the board shows the tone's name
    // beside its colour.
    const QList<std::pair<Tone, QString>> tones = {{Tone::success, "Доставлен"},
                                                   {Tone::warning, "Ожидает"},
                                                   {Tone::danger, "Отменён"},
                                                   {Tone::info, "Новый"},
                                                   {Tone::neutral, "Черновик"}};
    // The captures are written as tone = tone because a structured binding can't be captured by
    // its bare name before C++20. They are copies, so they outlive the loop.
    for (const auto& [tone, text] : tones)
        pills.append(cell(toneName(tone), [tone = tone, text = text] { return new Pill(text, tone); }));
    pills.append(cell("with icon", [] { return new Pill("Оплачен", Tone::success, icons::checkCircle); }));
    pills.append(cell("icon, warning", [] { return new Pill("Kam qoldi", Tone::warning, icons::warning); }));
    pills.append(cell("disabled", [] { return new Pill("Новый", Tone::info); }, _disable));
    pills.append(cell("empty text", [] { return new Pill("", Tone::neutral); }));
    pills.append(cell("long ru, cut at 160", [] { return _sized(160, new Pill(_ruLong, Tone::info)); }));
    pills.append(cell("long uz, cut at 160", [] { return _sized(160, new Pill(_uzLong, Tone::warning, icons::schedule)); }));
    // The same width and kind of text as the two cells above, but with setFitToWidth(true), so
    // that fitting can be compared with cutting.
    pills.append(cell("long, fitted to 160",
                      [] {
                          auto* p = new Pill(_ruLong, Tone::success);
                          p->setFitToWidth(true);
                          return _sized(160, p);
                      }));
    pills.append(cell("right to left, icon", [] { return _sized(200, new Pill("تم التسليم", Tone::success, icons::checkCircle), true); }));

    QList<Cell> avatars;
    for (int size : {32, 52, 64})
        avatars.append(cell(QString("Anna Karimova, %1").arg(size), [size] { return new Initials("Anna Karimova", size); }));
    avatars.append(cell("one word", [] { return new Initials("Dilnoza", 52); }));
    // The leading, doubled and trailing spaces are part of the test: splitting at single spaces
    // would yield empty words, and an empty word has no first letter.
    avatars.append(cell("three words", [] { return new Initials("  гульнора  азизовна  каримова ", 52); }));
    avatars.append(cell("Uzbek", [] { return new Initials("oʻktam gʻaniyev", 52); }));
    // The rose lies outside the basic plane and takes two UTF-16 units in a QString, so taking
    // just the first QChar would give half a character.
    avatars.append(cell("emoji", [] { return new Initials("🌹 Gulzor", 52); }));
    // The first letter is an "e" followed by a separate combining accent. An initial made of one
    // code point would lose the accent.
    avatars.append(cell("combining mark", [] { return new Initials("e\u0301mile zola", 52); }));
    avatars.append(cell("empty", [] { return new Initials("", 52); }));
    avatars.append(cell("disabled", [] { return new Initials("Anna Karimova", 52); }, _disable));
    avatars.append(cell("right to left", [] { return _sized(52, new Initials("فاطمة الزهراء", 52), true); }));

    QList<Cell> thumbs;
    // Points the base URL at the local server before the thumbnail is constructed, so that a
    // request it makes goes there. The builders below capture this lambda by copy, because they
    // run after marks() has returned.
    auto thumb = [](QString url, QString name, int radius, int side) {
        _useLocalPictures();
        auto* t = new ProductThumb(url, name, radius);
        t->setFixedSize(side, side);
        return t;
    };
    // The caption holds the colour pair that thumbColorIndex() gives for the name, worked out when
    // the board is registered, so the number can be checked against the tile. The capture copies
    // the name although the loop variable is a reference.
    for (const QString& name : QStringList{"Роза", "Tulip", "Хризантема", "Gerbera", "Lola", "Пион"})
        thumbs.append(cell(QString("%1: pair %2").arg(name).arg(thumbColorIndex(name)),
                           [=] { return thumb({}, name, 8, 72); }));
    thumbs.append(cell("empty name", [=] { return thumb({}, {}, 8, 72); }));
    thumbs.append(cell("radius 12", [=] { return thumb({}, "Orchid", 12, 72); }));
    thumbs.append(cell("radius 6, 40", [=] { return thumb({}, "Orchid", 6, 40); }));
    thumbs.append(cell("radius 5, 32", [=] { return thumb({}, "Orchid", 5, 32); }));
    thumbs.append(cell("radius 0", [=] { return thumb({}, "Orchid", 0, 72); }));
    // The image arrives through the event loop, so the second step waits until the state is no
    // longer Loading, up to its limit of 3000. The cast relies on the builder returning a bare
    // ProductThumb; one wrapped in _sized() would break it.
    thumbs.append(cell("image", [=] { return thumb("/g/rose/image.webp", "Rose", 8, 72); },
                       [](QWidget* w) {
                           auto* t = static_cast<ProductThumb*>(w);
                           ui::testing::waitUntil([t] { return t->state() != ThumbImages::State::Loading; }, 3000);
                       }));
    // thumb() has already fixed the size at 72 by 72, and the second setFixedSize() replaces that,
    // so a picture of 240 by 160 is shown in a box of 128 by 72.
    thumbs.append(cell("image, wide box", [=] {
                       auto* t = thumb("/g/rose/image.webp", "Rose", 12, 72);
                       t->setFixedSize(128, 72);
                       return t;
                   },
                       [](QWidget* w) {
                           auto* t = static_cast<ProductThumb*>(w);
                           ui::testing::waitUntil([t] { return t->state() != ThumbImages::State::Loading; }, 3000);
                       }));
    // Has no waiting step on purpose: the server never answers this path, so a wait for the end of
    // loading would just run to its limit.
    thumbs.append(cell("loading (busy)", [=] { return thumb("/g/slow/image.webp", "Rose", 8, 72); }));
    // The server answers this path with a 404. The wait lets the failure arrive, so that the cell
    // shows what follows it and not the loading state.
    thumbs.append(cell("failed: the tile", [=] { return thumb("/g/none.webp", "Rose", 8, 72); },
                       [](QWidget* w) {
                           auto* t = static_cast<ProductThumb*>(w);
                           ui::testing::waitUntil([t] { return t->state() != ThumbImages::State::Loading; }, 3000);
                       }));
    thumbs.append(cell("right to left", [=] { return _sized(72, thumb({}, "وردة", 8, 72), true); }));

    return Board{"kit-marks", {{"Pill", pills}, {"Initials", avatars}, {"ProductThumb", thumbs}}};
}

// ---- cards ----

Board cards() {
    QList<Cell> titles = {
        cell("short", [] { return _sized(332, new CardTitle("Поставщик")); }),
        cell("long ru wraps", [] { return _sized(332, new CardTitle(_ruLong)); }),
        cell("long uz wraps", [] { return _sized(332, new CardTitle(_uzLong)); }),
        cell("right to left", [] { return _sized(332, new CardTitle(_arLong), true); }),
    };
    // The first argument is the secondary action and can be left out with nullopt; the second is
    // the primary one. An action with a label but no callback gives a disabled button, so the
    // other cells pass an empty lambda.
    QList<Cell> actions = {
        cell("both", [] { return _sized(332, new CardActions(CardAction{"Отмена", [] {}}, CardAction{"Сохранить", [] {}})); }),
        cell("primary only", [] { return _sized(332, new CardActions(std::nullopt, CardAction{"Принять товар", [] {}})); }),
        cell("disabled (no callbacks)", [] { return _sized(332, new CardActions(CardAction{"Назад"}, CardAction{"Провести"})); }),
        cell("busy",
             [] {
                 auto* a = new CardActions(CardAction{"Отмена", [] {}}, CardAction{"Сохранить", [] {}});
                 // Set while the cell is built, so it needs no `prepare` step as the focused cell
                 // does.
                 a->primaryButton()->setBusy(true);
                 return _sized(332, a);
             }),
        cell("focused", [] { return _sized(332, new CardActions(CardAction{"Отмена", [] {}}, CardAction{"Сохранить", [] {}})); },
             [](QWidget* w) { tabFocus(w->findChild<QWidget*>("cardPrimary")); }),
        cell("long ru labels cut",
             [] {
                 return _sized(332, new CardActions(CardAction{"Отменить приёмку товара", [] {}},
                                                    CardAction{"Провести и распечатать накладную", [] {}}));
             }),
        cell("long uz labels cut",
             [] {
                 return _sized(332, new CardActions(CardAction{"Qabul qilishni bekor qilish", [] {}},
                                                    CardAction{"Oʻtkazish va yuk xatini chop etish", [] {}}));
             }),
        cell("right to left",
             [] { return _sized(332, new CardActions(CardAction{"إلغاء", [] {}}, CardAction{"حفظ", [] {}}), true); }),
    };
    QList<Cell> facts = {
        cell("FactRow: plain, strong, coloured",
             [] {
                 // The sums add up as on a real order: 1250000 - 50000 + 0 = 1200000. The third
                 // argument makes a row strong and the fourth colours its value.
                 return _stack(332, {new FactRow("Товары", _sum(1250000)), new FactRow("Скидка", _sum(-50000), false, theme().colors.error),
                                     new FactRow("Доставка", _sum(0)), new FactRow("Итого", _sum(1200000), true)});
             }),
        cell("FactRow: long ru / uz labels cut",
             [] {
                 return _stack(332, {new FactRow(_ruLong, _sum(98765432)), new FactRow(_uzLong, _sum(1234567))});
             }),
        cell("FactRow: disabled", [] { return _stack(332, {new FactRow("Товары", _sum(1250000))}); }, _disable),
        cell("FactRow: right to left",
             [] { return _stack(332, {new FactRow("المجموع الفرعي", _sum(125000)), new FactRow("الإجمالي", _sum(120000), true)}, true); }),
        cell("InfoRow: plain and strong",
             [] {
                 return _stack(480, {new InfoRow("Клиент", "Анна Каримова"), new InfoRow("Телефон", "+998 90 123 45 67"),
                                     new InfoRow("Итого", _sum(1200000), true, theme().colors.accent)});
             }),
        cell("InfoRow: long ru / uz wrap",
             [] {
                 return _stack(480, {new InfoRow("Адрес доставки получателя", _ruLong),
                                     new InfoRow("Yetkazib berish manzili", _uzLong)});
             }),
        cell("InfoRow: right to left",
             [] { return _stack(480, {new InfoRow("العميل", "فاطمة الزهراء"), new InfoRow("العنوان", _arLong)}, true); }),
        cell("FieldFact: 230, plain and emphasis",
             [] {
                 return _stack(560, {new FieldFact("Артикул", "RS-60-RED"), new FieldFact("Категория", "Розы"),
                                     new FieldFact("Себестоимость", _sum(18000), true)});
             }),
        cell("FieldFact: 140, long ru / uz",
             [] {
                 // The fourth argument replaces the default of 230, shown in the cell above, with
                 // 140. The third stays false, so the values are plain.
                 return _stack(560, {new FieldFact("Описание товара в каталоге", _ruLong, false, 140),
                                     new FieldFact("Mahsulot tavsifi", _uzLong, false, 140)});
             }),
        cell("FieldFact: right to left",
             [] { return _stack(560, {new FieldFact("الوصف", _arLong), new FieldFact("السعر", _sum(18000), true)}, true); }),
    };
    // An empty QColor in the third place keeps the figure's own colour while still letting the
    // size after it be given. The sum in the scaled cell has twelve digits, too long for 140 at
    // size 28.
    QList<Cell> figures = {
        cell("size 20", [] { return new Figure("Выручка", _sum(12500000)); }),
        cell("size 24, coloured", [] { return new Figure("Прибыль", _sum(3400000), QColor(0x02, 0x7A, 0x48), 24); }),
        cell("size 28", [] { return new Figure("Daromad", _sum(987654321), {}, 28); }),
        cell("long, scaled at 140", [] { return _sized(140, new Figure("Выручка за квартал", _sum(123456789012LL), {}, 28)); }),
        cell("disabled", [] { return new Figure("Выручка", _sum(12500000)); }, _disable),
        cell("right to left", [] { return _sized(200, new Figure("الإيرادات", _sum(12500000), {}, 24), true); }),
    };
    QList<Cell> minis = {
        cell("variants",
             [] {
                 // The last row has two cells for three columns, which shows how the table treats
                 // a row that ends early.
                 return _sized(420, new MiniTable({Col{"Вариант", 2}, Col{"Остаток", 1, true}, Col{"Цена", 1, true}},
                                                  {{"Красная, 60 см", "120", _sum(15000)},
                                                   {"Белая, 50 см", "8", _sum(12000)},
                                                   {"Розовая", "0"}}));
             }),
        cell("long ru / uz: cut and scaled",
             [] {
                 return _sized(420, new MiniTable({Col{"Название", 2}, Col{"Сумма", 1, true}},
                                                  {{_ruLong, _sum(98765432109LL)}, {_uzLong, _sum(1234567)}}));
             }),
        cell("empty", [] { return _sized(420, new MiniTable({Col{"Дата", 1}, Col{"Сумма", 1, true}}, {})); }),
        cell("right to left",
             [] {
                 return _sized(420, new MiniTable({Col{"المنتج", 2}, Col{"الكمية", 1, true}, Col{"السعر", 1, true}},
                                                  {{"وردة حمراء", "12", _sum(15000)}, {_arLong, "3", _sum(98765432109LL)}}),
                               true);
             }),
    };
    QList<Cell> panels = {
        cell("padding 16", [] {
                 auto* l = new ui::Label("Panel with 16 px padding", theme().text.bodyMedium);
                 return _sized(300, new Panel(l, QMargins(16, 16, 16, 16)));
             }),
        cell("padding 24, margin 8", [] {
                 auto* l = new ui::Label(_ruLong, theme().text.bodyMedium);
                 return _sized(300, new Panel(l, QMargins(24, 24, 24, 24), QMargins(8, 8, 8, 8)));
             }),
        cell("no padding, head at the edge", [] {
                 auto* col = new QWidget;
                 auto* v = new QVBoxLayout(col);
                 v->setContentsMargins(0, 0, 0, 0);
                 v->setSpacing(0);
                 // The head and the row are given the same column list. With two different lists
                 // their columns would not line up.
                 const QList<Col> c{Col{"Name", 2}, Col{"Sum", 1, true}};
                 v->addWidget(new TableHead(c));
                 v->addWidget(new TableRowTile(c, {"Rose", "12 000"}));
                 return _sized(300, new Panel(col));
             }),
        cell("empty", [] {
                 // With no content there is nothing to give the panel a height, so a minimum is
                 // set to make it visible.
                 auto* p = new Panel(nullptr, QMargins(16, 16, 16, 16));
                 p->setMinimumHeight(60);
                 return _sized(200, p);
             }),
    };
    return Board{"kit-cards",
                 {{"Panel", panels, true},
                  {"CardTitle", titles},
                  {"CardActions", actions},
                  {"FactRow, InfoRow, FieldFact", facts},
                  {"Figure", figures},
                  {"MiniTable", minis}}};
}

// ---- tables and the list-beside-card page ----

struct Texts {
    // _table() fills five cells per row, in the order picture, name, stock, sum, status, so `cols`
    // needs five entries in that order. `names` needs one to five entries: the last row reads
    // names[0], and the sums are a list of five.
    QList<Col> cols;
    QStringList names;
    QString paid, waiting, cancelled;
    QString title, sideTitle;
};

// The two long names stand at indexes 1 and 2, so they fall on the row with the long waiting
// status and on the selected row of _table().
Texts _latin() {
    return {{Col{"", 1}, Col{"Товар", 4}, Col{"Остаток", 2, true}, Col{"Сумма", 2, true}, Col{"Статус", 2}},
            {"Роза красная, 60 см", _ruLong, _uzLong, "Тюльпан", "Хризантема кустовая"},
            "Оплачен", "Ожидает оплаты от покупателя", "Отменён", "Остатки", "Поставщик"};
}

Texts _arabic() {
    return {{Col{"", 1}, Col{"المنتج", 4}, Col{"المخزون", 2, true}, Col{"المبلغ", 2, true}, Col{"الحالة", 2}},
            {"وردة حمراء", _arLong, "توليب", "أقحوان", "زنبق"},
            "مدفوع", "بانتظار الدفع من المشتري", "ملغى", "المخزون", "المورد"};
}

// Builds one row per name and gives the states out by index: 1 waiting, 2 selected, 3 cancelled
// and disabled, 4 cut short. A change in the order of the names moves the texts to other states.
QWidget* _table(const Texts& t) {
    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new TableHead(t.cols));
    const QList<qint64> amounts = {125000, 98765432109LL, 4500, 0, 77000};
    for (int i = 0; i < t.names.size(); ++i) {
        auto* thumb = new ProductThumb({}, t.names[i], 8);
        thumb->setFixedSize(36, 36);
        Pill* pill = i == 1   ? new Pill(t.waiting, Tone::warning, icons::schedule)
                     : i == 3 ? new Pill(t.cancelled, Tone::danger)
                              : new Pill(t.paid, Tone::success, icons::checkCircle);
        // A cell is either a widget or a text. The stock is i * 37, so the rows read 0, 37, 74,
        // 111 and 148, from one digit to three.
        QList<TableCell> cells{thumb, t.names[i], QString::number(i * 37), _sum(amounts[i]), pill};
        if (i == 4) { // fewer cells than columns: empty slots; the pill left out is no one's
            // Keeps the picture, the name and the stock, and drops the sum and the status. The
            // dropped pill would never get a parent to delete it.
            cells = cells.mid(0, 3);
            delete pill;
        }
        // The empty callback makes the row tappable, and the last argument marks the third row as
        // selected.
        auto* row = new TableRowTile(t.cols, cells, [] {}, i == 2);
        // _focusAndHover() finds the first two rows by these names. If they change, it finds
        // nothing and the screens show neither state, without an error.
        row->setObjectName(QStringLiteral("row%1").arg(i));
        if (i == 3) row->setEnabled(false);
        v->addWidget(row);
    }
    // Besides having no callback, this row starts with an empty cell and gives four cells for the
    // five columns.
    v->addWidget(new TableRowTile(t.cols, {{}, t.names[0], "12", _sum(1500)})); // not tappable
    v->addStretch(1);
    return col;
}

// Only the card's title comes from `t`. The rows stay in Russian on the Arabic page too, which
// puts left-to-right text into a mirrored card. The total follows from the rows above it: 1250000
// - 50000 = 1200000.
QWidget* _side(const Texts& t) {
    QList<QWidget*> children{new CardTitle(t.sideTitle),
                             new FactRow("Товары", _sum(1250000)),
                             new FactRow("Скидка", _sum(-50000), false, theme().colors.error),
                             new FactRow("Итого", _sum(1200000), true),
                             new InfoRow("Адрес", _ruLong),
                             new FieldFact("Телефон", "+998 90 123 45 67", false, 140),
                             new Figure("Долг", _sum(3400000), theme().colors.error, 24),
                             new MiniTable({Col{"Дата", 2}, Col{"Сумма", 1, true}},
                                           {{"07.03.2026", _sum(150000)}, {"01.03.2026", _sum(98765432)}})};
    return new SideCard(children, new CardActions(CardAction{"Отмена", [] {}}, CardAction{"Сохранить", [] {}}));
}

// Without `split` the list is the sole content of PcSplit, and no side card is built. The
// direction is set on the outermost widget, from which it passes down to the table and the card.
QWidget* _page(const Texts& t, bool rtl, bool split) {
    auto* list = new Panel(_table(t));
    QWidget* page = split ? static_cast<QWidget*>(new PcSplit(list, _side(t))) : static_cast<QWidget*>(new PcSplit(list));
    if (rtl) page->setLayoutDirection(Qt::RightToLeft);
    return page;
}

// The first row with the keyboard's focus, the second under the pointer (as the platform marks a
// widget the pointer entered).
void _focusAndHover(QWidget* window) {
    if (QWidget* row = window->findChild<QWidget*>("row0")) tabFocus(row);
    if (QWidget* row = window->findChild<QWidget*>("row1")) {
        // The attribute makes underMouse() true although no pointer is there and no enter event is
        // sent. Setting it does not repaint the row, so update() asks for that.
        row->setAttribute(Qt::WA_UnderMouse);
        row->update();
    }
}

} // namespace

// marks() and cards() run here, during static initialisation, when there is normally no
// QApplication yet. They may compute captions, but widgets have to stay inside the lambdas.
static gallery::Registration _marks(marks());
static gallery::Registration _cards(cards());
static gallery::Registration _tables(Screen{"kit-table", [] { return _page(_latin(), false, false); }, _focusAndHover});
static gallery::Registration _tablesRtl(Screen{"kit-table-rtl", [] { return _page(_arabic(), true, false); }, _focusAndHover});
// The split screens have no `prepare` step, so their rows show neither focus nor hover, unlike the
// two table screens above.
static gallery::Registration _split(Screen{"kit-split", [] { return _page(_latin(), false, true); }, {}, 760});
static gallery::Registration _splitRtl(Screen{"kit-split-rtl", [] { return _page(_arabic(), true, true); }, {}, 760});
