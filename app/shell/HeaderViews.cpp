/*
 * Draws the account controls of the header and builds the profile sheet. ProfileButton opens a
 * _ProfileSheet through showAdaptiveModal; a row of the sheet that leads elsewhere first closes
 * the sheet and then acts on the opener, because the sheet may be gone by then. The views hold no
 * copy of the account to be told about: they listen to Session, and ShiftStatus to Store as well,
 * and read the current values again on each signal.
 */
#include "shell/HeaderViews.h"

#include "core/Async.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "shell/HomeShell.h"
#include "shell/LanguagePicker.h"
#include "shell/MoreScreen.h"
#include "shell/ProfileScreen.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrova {

namespace {

constexpr int _avatar = 32;

void _paintAvatar(QPainter& p, const QRectF& box) {
    const ThemeColors& c = theme().colors;
    p.setPen(Qt::NoPen);
    p.setBrush(c.selectedBackground);
    p.drawEllipse(box);
    ui::paintIcon(p, box, ui::icons::person, 18, c.accent);
}

QFont _nameFont() { return theme().text.labelMedium.withWeight(600).font(); }

// Closes the sheet holding `row`, then runs `then` once the sheet is gone.
void _closeThen(QWidget* row, std::function<void()> then) {
    if (auto* r = ui::Route::of(row)) r->close();
    // Queued, so that the sheet's closing is handled before the next page opens. The context is
    // qApp and not the row, since a call queued on the row would be dropped if the row were
    // deleted first.
    QMetaObject::invokeMethod(qApp, [then] { then(); }, Qt::QueuedConnection);
}

class _ProfileSheet : public QWidget {
public:
    explicit _ProfileSheet(QWidget* opener) : _opener(opener) {
        setObjectName("profileSheet");
        _col = new QVBoxLayout(this);
        _col->setContentsMargins(0, 0, 0, 0);
        _col->setSpacing(0);
        connect(&Session::instance(), &Session::changed, this, [this] {
            // A language picked here is the end of the visit: the sheet goes, so that the next
            // click reaches the screen that now speaks it instead of closing the sheet.
            if (Session::instance().language() != _language) {
                // Remembered before closing, so that another Session signal while the sheet is
                // going does not ask for a second close.
                _language = Session::instance().language();
                if (auto* r = ui::Route::of(this)) r->close();
                return;
            }
            _fill();
        });
        _fill();
    }

private:
    // The language the sheet was opened in. Member initialisers run before the constructor's body,
    // so it is set before the Session signal is connected.
    QString _language = Session::instance().language();
    void _fill() {
        while (auto* item = _col->takeAt(0)) {
            // takeAt() hands over the layout item but leaves the widget alive under this sheet, so
            // both have to be disposed of. The widget goes by deleteLater() because a rebuild can
            // start while one of the rows is still handling an event.
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
        const Session& s = Session::instance();
        const ThemeColors& c = theme().colors;
        // The row handlers copy this guarded pointer instead of `this`: when their second half
        // runs, the sheet may no longer exist, and the opener may have gone as well, which is why
        // they test it.
        QPointer<QWidget> opener = _opener;

        auto* user = new ui::ListTile(s.user().value("name").toString(), s.roleLabel(), this);
        user->setObjectName("sheetUser");
        user->titleLabel()->setTextStyle(user->titleLabel()->textStyle().withWeight(700));
        user->setTrailing(new ui::Icon(ui::icons::chevronRight, 22, c.textSecondary));
        user->setClickable(true);
        connect(user, &ui::ListTile::clicked, this, [user, opener] {
            _closeThen(user, [opener] {
                if (!opener) return;
                // HomeShell::pushPage takes the first builder for a narrow window and the second
                // for the wide shell's inner stack, whose header shows the title key.
                spawn(HomeShell::pushPage(
                          opener, [] { return new ProfileScreen(false); }, "v3_my_profile",
                          [] { return new ProfileScreen(true); }),
                      "profile");
            });
        });
        _col->addWidget(user);

        auto* lang = new ui::ListTile(kestrova::tr("language"), {}, this);
        lang->setObjectName("sheetLanguage");
        lang->setLeadingIcon(ui::icons::language);
        lang->setTrailing(new LanguagePicker);
        _col->addWidget(lang);

        auto* settings = new ui::ListTile(kestrova::tr("settings_group"), {}, this);
        settings->setObjectName("sheetSettings");
        settings->setLeadingIcon(ui::icons::settings);
        settings->setClickable(true);
        connect(settings, &ui::ListTile::clicked, this, [settings, opener] {
            _closeThen(settings, [opener] {
                if (!opener) return;
                auto* nav = ui::Navigator::of(opener);
                if (!nav) return;
                // The navigator is passed as a parameter, not captured. Parameters are copied into
                // the coroutine's frame, while captures live in the lambda object, which is
                // destroyed at the end of this statement, long before the page closes.
                spawn([](QPointer<ui::Navigator> nav) -> QCoro::Task<> {
                    auto* route = new ui::AppRoute([] { return new MoreScreen(); }, 840);
                    route->setClosesOnEscape(true); // a window-wide page, closed like a dialog
                    auto pushed = nav->push(route);
                    co_await std::move(pushed);
                }(nav), "more");
            });
        });
        _col->addWidget(settings);

        auto* out = new ui::ListTile(kestrova::tr("sign_out"), {}, this);
        out->setObjectName("sheetSignOut");
        out->setLeadingIcon(ui::icons::logout, c.error);
        out->titleLabel()->setColor(c.error);
        out->setClickable(true);
        connect(out, &ui::ListTile::clicked, this, [out, opener] {
            _closeThen(out, [opener] {
                if (opener) spawn(signOutFlow(opener), "sign-out");
            });
        });
        _col->addWidget(out);
        updateGeometry();
    }
    QPointer<QWidget> _opener;
    QVBoxLayout* _col;
};

} // namespace

// "Anna Maria" gives "Anna"; an empty name gives an empty string, as value(0) never reads past the
// list.
QString firstName(const QString& name) { return name.split(QLatin1Char(' ')).value(0); }

ProfileButton::ProfileButton(bool showName, QWidget* parent) : QAbstractButton(parent), _showName(showName) {
    setObjectName("profileButton");
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setText(firstName(Session::instance().user().value("name").toString()));
    connect(&Session::instance(), &Session::changed, this, [this] {
        setText(firstName(Session::instance().user().value("name").toString()));
        updateGeometry();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        QPointer<QWidget> self = this;
        // As a parameter the guarded pointer lives in the coroutine's frame for as long as the
        // sheet is open. The builder reads it when the sheet is made.
        spawn([](QPointer<QWidget> self) -> QCoro::Task<> {
            if (!self) co_return;
            ui::Builder sheet = [self] { return ProfileButton::buildSheet(self); };
            auto modal = showAdaptiveModal(std::move(sheet), self, false, true);
            co_await std::move(modal);
        }(self), "profile-sheet");
    });
}

QWidget* ProfileButton::buildSheet(QWidget* opener) { return new _ProfileSheet(opener); }

QSize ProfileButton::sizeHint() const {
    if (!_showName) return {48, 48};
    // Must add up to what paintEvent() draws: margin, avatar, gap, chevron and margin make 72. A
    // name 40 pixels wide adds 40 + 8, giving 120; the name is then drawn from 48 and the chevron
    // from 96 to 112, with 8 left over.
    int w = 8 + _avatar + 8 + 16 + 8;
    if (!text().isEmpty()) w += QFontMetrics(_nameFont()).horizontalAdvance(text()) + 8;
    return {w, 48};
}

void ProfileButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& c = theme().colors;
    if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.hoverLayer);
        if (_showName) p.drawRoundedRect(QRectF(rect()).adjusted(0, 4, 0, -4), 8, 8);
        else p.drawEllipse(QRectF(4, 4, width() - 8, height() - 8));
    }
    if (!_showName) {
        // Centred: in the 48 by 48 button the 32-pixel avatar starts at 8.
        _paintAvatar(p, QRectF((width() - _avatar) / 2.0, (height() - _avatar) / 2.0, _avatar, _avatar));
        return;
    }
    qreal x = 8;
    _paintAvatar(p, QRectF(x, (height() - _avatar) / 2.0, _avatar, _avatar));
    x += _avatar + 8;
    if (!text().isEmpty()) {
        p.setFont(_nameFont());
        p.setPen(c.text);
        const int tw = QFontMetrics(_nameFont()).horizontalAdvance(text());
        // Text is clipped to its rectangle, so one spare pixel keeps rounding from cutting the
        // last letter.
        p.drawText(QRectF(x, 0, tw + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += tw + 8;
    }
    ui::paintIcon(p, QRectF(x, height() / 2.0 - 8, 16, 16), ui::icons::keyboardArrowDown, 16, c.textSecondary);
}

ShiftStatus::ShiftStatus(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), _onTap(std::move(onTap)) {
    setObjectName("shiftStatus");
    setAttribute(Qt::WA_Hover);
    if (_onTap) setCursor(Qt::PointingHandCursor);
    connect(&Store::instance(), &Store::changed, this, [this] { _sync(); });
    // A change of language words the status anew.
    connect(&Session::instance(), &Session::changed, this, [this] { _sync(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Checked at the click and not at connection, since setTapEnabled() can change the answer
        // at any time.
        if (tapEnabled()) _onTap();
    });
    _sync();
}

void ShiftStatus::_sync() {
    const Store& store = Store::instance();
    // Compared with a JSON true, so a missing setting, null or the number 1 hides the status.
    const bool shown = store.orgSettings().value("shiftsEnabled") == QJsonValue(true);
    const bool open = store.shift().has_value();
    const QString text = kestrova::tr(open ? "shift_is_open" : "shift_is_closed");
    // Has to be worked out before setText() replaces the old wording. On the first call the old
    // text is empty, so the widget gets its fixed size even when _shown and _open keep their
    // initial false.
    const bool reworded = text != this->text();
    setText(text);
    if (shown != _shown || open != _open || reworded) {
        _shown = shown;
        _open = open;
        // sizeHint() reads _shown and text(), so both must already hold the new values. A hidden
        // status is fixed at 0 by 0 and takes no room in the header.
        setFixedSize(sizeHint());
        updateGeometry();
    }
    update();
}

QSize ShiftStatus::sizeHint() const {
    if (!_shown) return {0, 0};
    const QFont f = theme().text.labelMedium.withWeight(400).font();
    // Margin, dot and gap make 24, which is where paintEvent() starts the text; a text 60 pixels
    // wide gives 24 + 60 + 8 = 92.
    return {8 + 8 + 8 + QFontMetrics(f).horizontalAdvance(text()) + 8, 40};
}

void ShiftStatus::paintEvent(QPaintEvent*) {
    if (!_shown) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& c = theme().colors;
    if (tapEnabled() && underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.hoverLayer);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(_open ? c.shiftOpen : c.textSecondary);
    p.drawEllipse(QRectF(8, height() / 2.0 - 4, 8, 8));
    const QFont f = theme().text.labelMedium.withWeight(400).font();
    p.setFont(f);
    p.setPen(c.textSecondary);
    p.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace kestrova
