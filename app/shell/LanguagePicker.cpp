/*
 * Lets the user choose the interface language from a fixed list. A button shows the current
 * language and starts pickLanguage, which opens the dialog, waits for its result and hands a new
 * code to Session. Inside the dialog a click only moves the selection; nothing is applied until
 * the dialog closes through "apply". Session then reports the change, and the button takes its new
 * text from there, not from the dialog.
 */
#include "shell/LanguagePicker.h"

#include "core/Async.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/AuthFrame.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Motion.h"
#include "ui/Surface.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <cmath>

namespace kestrova {

// Pairs of code and name. Their order is the order of the rows in the dialog. The list is built on
// the first call and lives until the program ends, so references to it stay valid.
const QList<std::pair<QString, QString>>& interfaceLanguages() {
    // Fixed names, each in its own language; never translated.
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("uz"), QStringLiteral("O\u2018zbekcha")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("pt"), QStringLiteral("Português")},
        {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},
        {QStringLiteral("id"), QStringLiteral("Bahasa Indonesia")},
        {QStringLiteral("vi"), QStringLiteral("Tiếng Việt")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
    };
    return list;
}

// A code outside the list is returned as it is: "en" gives "English", while "de" gives "de". The
// button thus has a text for a language that is not offered.
QString languageName(const QString& code) {
    for (const auto& [c, name] : interfaceLanguages())
        if (c == code) return name;
    return code;
}

namespace {

// The row height, gap and padding are used twice, to lay out the rows and to compute the list's
// height in heightForWidth. Changing the layout without these constants would make the dialog too
// tall or too short.
constexpr int _dialogWidth = 520;
constexpr int _rowHeight = 52;
constexpr int _rowGap = 8;
constexpr int _listPadding = 16;

// One language: a radio button and the name on a tile whose tint follows the selection.
class LanguageRow : public QWidget {
public:
    LanguageRow(const QString& code, const QString& name, std::function<void(const QString&)> choose,
                QWidget* parent = nullptr)
        : QWidget(parent), _code(code), _choose(std::move(choose)),
          _fill(new ui::ColorTransition(this, theme().colors.surface)),
          _outline(new ui::ColorTransition(this, theme().colors.border)) {
        setObjectName("language_" + code);
        setFixedHeight(_rowHeight);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(4);
        _radio = new ui::RadioButton(QString(), this);
        _radio->setObjectName("languageRadio_" + code);
        // Exclusivity is the dialog's task: each row holds just one radio button, and _select
        // tells the rows which of them is on.
        _radio->setAutoExclusive(false);
        row->addWidget(_radio);
        _name = new ui::Label(name, theme().text.bodyMedium.withSize(17, 1.3), this);
        _name->setWordWrap(false);
        row->addWidget(_name, 1);
        connect(_radio, &QAbstractButton::clicked, this, [this] {
            // A click on a checked radio must not uncheck it: the selection moves only by choosing.
            _choose(_code);
        });
    }

    const QString& code() const { return _code; }

    // Sets the whole look of the row from one flag. The colours are only given new targets here;
    // paintEvent draws whatever value the transitions have at that moment.
    void setSelected(bool on) {
        _radio->setChecked(on);
        _name->setTextStyle(theme().text.bodyMedium.withSize(17, 1.3).withWeight(on ? 600 : 400));
        _fill->setTarget(on ? theme().colors.selectedBackground : theme().colors.surface);
        _outline->setTarget(on ? theme().colors.accent : theme().colors.border);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(_outline->value(), 1));
        p.setBrush(_fill->value());
        // The half-pixel inset puts the middle of the 1-pixel outline on pixel centres, so the
        // line stays sharp and is not cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    }
    // The whole tile can be clicked, not just the radio button. The choice is made on release and
    // only inside the row, so the user can still drag away to take a press back.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) _choose(_code);
    }

private:
    QString _code;
    std::function<void(const QString&)> _choose;
    ui::ColorTransition* _fill; // owned by this row
    ui::ColorTransition* _outline;
    ui::RadioButton* _radio;
    ui::Label* _name;
};

// The dialog: a title with a close button, the ten languages, a hint, "cancel" and "apply". It
// closes with the selected code or with nothing.
class LanguageDialog : public ui::Surface {
public:
    LanguageDialog() : ui::Surface(ui::Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation) {
        setObjectName("languageDialog");
        _selected = Session::instance().language();
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);

        auto* head = new QHBoxLayout;
        head->setContentsMargins(20, 12, 20, 12);
        auto* title =
            new ui::Label(kestrova::tr("v3_app_language"), theme().text.titleLarge.withWeight(700), this);
        title->setObjectName("languageDialogTitle");
        head->addWidget(title, 1);
        auto* close = new ui::IconButton(ui::icons::close, kestrova::tr("auth_close"), this);
        close->setObjectName("languageClose");
        // An empty QVariant is the sign for "nothing chosen"; pickLanguage tests it with
        // isValid(). "Cancel" closes the same way.
        connect(close, &QAbstractButton::clicked, this, [this] { _close({}); });
        head->addWidget(close);
        col->addLayout(head);
        col->addWidget(new ui::Divider(Qt::Horizontal, 0, 0, this));

        _scroll = new QScrollArea(this);
        _scroll->setObjectName("languageList");
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(_listPadding, _listPadding, _listPadding, _listPadding);
        rows->setSpacing(_rowGap);
        for (const auto& [code, name] : interfaceLanguages()) {
            auto* row = new LanguageRow(
                code, name, [this](const QString& c) { _select(c); }, list);
            _rows.append(row);
            rows->addWidget(row);
        }
        _scroll->setWidget(list);
        // A scroll area turns on background filling for the widget it is given, so the Window
        // colour set here is what shows between and around the rows.
        QPalette pal = list->palette();
        pal.setColor(QPalette::Window, theme().colors.surface);
        list->setPalette(pal);
        col->addWidget(_scroll, 1);

        auto* hint = new ui::Label(kestrova::tr("v3_lang_hint"),
                                   theme().text.bodySmall.withColor(theme().colors.textSecondary), this);
        hint->setObjectName("languageHint");
        hint->setContentsMargins(24, 12, 24, 16);
        col->addWidget(hint);
        col->addWidget(new ui::Divider(Qt::Horizontal, 0, 0, this));

        auto* actions = new QHBoxLayout;
        actions->setContentsMargins(16, 16, 16, 16);
        actions->setSpacing(12);
        auto* cancel = new AccentOutlinedButton(kestrova::tr("cancel"), this);
        cancel->setObjectName("languageCancel");
        connect(cancel, &QAbstractButton::clicked, this, [this] { _close({}); });
        auto* apply = new ui::FilledButton(kestrova::tr("v3_apply"), this);
        apply->setObjectName("languageApply");
        connect(apply, &QAbstractButton::clicked, this, [this] { _close(_selected); });
        actions->addWidget(cancel, 1);
        actions->addWidget(apply, 1);
        col->addLayout(actions);

        // Marks the current language once the rows exist. If its code is not in the list, no row
        // is marked, and "apply" without a choice returns that same code, which pickLanguage
        // ignores.
        for (LanguageRow* r : _rows)
            r->setSelected(r->code() == _selected);
        // Qt's layouts ask for heightForWidth only when the size policy says so.
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }

    QSize sizeHint() const override { return QSize(_dialogWidth, heightForWidth(_dialogWidth)); }
    QSize minimumSizeHint() const override { return QSize(280, 0); }
    bool hasHeightForWidth() const override { return true; }

    // Everything at its natural height, but never above 90 % of the window: the list scrolls then.
    int heightForWidth(int w) const override {
        // Padding above and below, the rows, and one gap fewer than there are rows. For ten
        // languages this is 2 * 16 + 10 * 52 + 9 * 8 = 624.
        const int listHeight =
            2 * _listPadding + int(_rows.size()) * _rowHeight + (int(_rows.size()) - 1) * _rowGap;
        // The layout counts the scroll area by its size hint, which need not show all rows. That
        // share is taken out here and the full list height put in its place. If the layout asks
        // for 500 and the hint is 250, the natural height is 250 + 624 = 874; a window 800 high
        // limits it to 720.
        const int others = layout()->totalHeightForWidth(w) - _scroll->sizeHint().height();
        const int natural = others + listHeight;
        // Until the dialog is placed in a window it is its own window(). Measuring against itself
        // would make its height depend on its height, so there is no limit then.
        const QWidget* win = window() == this ? nullptr : window();
        return win ? std::min(natural, int(std::floor(win->height() * 0.9))) : natural;
    }

    const QString& selected() const { return _selected; }

private:
    // Goes through all rows, so the former choice is cleared in the same pass that marks the new
    // one.
    void _select(const QString& code) {
        _selected = code;
        for (LanguageRow* r : _rows)
            r->setSelected(r->code() == code);
    }
    void _close(const QVariant& result) {
        if (ui::Route* route = ui::Route::of(this)) route->close(result);
    }

    QString _selected;
    QList<LanguageRow*> _rows;
    QScrollArea* _scroll;
};

} // namespace

LanguagePicker::LanguagePicker(QWidget* parent)
    : ui::OutlinedButton(languageName(Session::instance().language()), parent) {
    setObjectName("languagePicker");
    setGlyph(ui::icons::language);
    // The language can also change without this button, so the text follows Session. Names differ
    // in length, and updateGeometry makes the layout ask for the new width.
    connect(&Session::instance(), &Session::changed, this, [this] {
        setText(languageName(Session::instance().language()));
        updateGeometry();
    });
    connect(this, &QAbstractButton::clicked, this, [this] { spawn(pickLanguage(this), "language picker"); });
}

// Shows the dialog and applies the choice. A closed or cancelled dialog gives an invalid value and
// changes nothing, and so does choosing the language already in use. That comparison is made after
// the wait, against the language Session has by then.
QCoro::Task<> pickLanguage(QWidget* context) {
    auto shown = ui::showDialog(context, [] { return new LanguageDialog(); });
    const QVariant chosen = co_await std::move(shown);
    if (!chosen.isValid()) co_return;
    const QString code = chosen.toString();
    if (code.isEmpty() || code == Session::instance().language()) co_return;
    co_await Session::instance().setLang(code);
}

} // namespace kestrova
