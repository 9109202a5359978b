// The tags and sources tabs against the development server: the dots a colour text gives, the
// palette colour a new item starts on, what save sends, a deletion asked twice (and cancelled at
// the second question), an empty name dropped, a refused write, and three paths kept apart.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Tr.h"
#include "settings/tags/NamedColors.h"
#include "ui/controls/ListTile.h"

#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// One tab class serves several lists, told apart by the path and the empty-text key given to
// _open. Tests fill a collection with _rows, open the tab, bring up the dialog with _openRow and
// close it with _answer, then read the request log. Navigation depth tells which layer is on top:
// 1 is the tab, 2 the dialog and 3 the delete question. Tests that do not call _rows rely on the
// fixture's own four tags, among them tg1 and tg2.
class TestNamedColors : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    NamedColorTab* _tab = nullptr;

    // The lambda copies both strings, so building the tab does not depend on how long the caller's
    // arguments live.
    void _open(const QString& path = "/tags", const QString& empty = "tags_empty") {
        _tab = static_cast<NamedColorTab*>(
            _w.open(700, [path, empty] { return new NamedColorTab(path, empty); }));
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    // Replaces the whole collection, so the fixture's own rows are gone and the item count is
    // exactly rows.size(). That count decides a new item's starting colour. Call it before _open.
    void _rows(const QString& collection, const QJsonArray& rows) {
        _f->server().withData([&](dev::DevServer& s) {
            s.collection("org1", collection) = rows;
            return true;
        });
    }
    // Looks only at the top screen, whose content may be the dialog itself or a widget holding it.
    // It is looked up anew each time, because a pointer kept over a close and reopen would dangle.
    QWidget* _dialog() {
        if (_w.nav->depth() < 2) return nullptr;
        QWidget* top = _w.nav->top()->content();
        return top && top->objectName() == u"namedColorDialog" ? top : t::findByName(top, "namedColorDialog");
    }
    // Returns every ringed index, so no ring ({}) and two rings at once both show up in a
    // comparison. The bound of 10 is the number of swatches looked for, and any missing ones are
    // skipped.
    QList<int> _ringed() {
        QList<int> out;
        for (int i = 0; i < 10; ++i)
            if (auto* c =
                    t::findByName<PaletteCircle>(_dialog(), QStringLiteral("namedColorSwatch_%1").arg(i));
                c && c->isRinged())
                out << i;
        return out;
    }
    // An empty id presses the add button, any other id presses that item's row. False means there
    // was nothing to click or no dialog came up.
    bool _openRow(const QString& id) {
        if (!t::click(id.isEmpty() ? t::findByName(_tab, "settingsListAdd")
                                   : t::findByName(_tab, "namedColorRow_" + id)))
            return false;
        return t::waitUntil([&] { return _dialog() != nullptr; });
    }
    // Waits for depth 1, so it suits only presses that close the dialog. Where the dialog has to
    // stay, as after a refused write, tests click the button directly.
    bool _answer(const char* button) {
        if (!t::click(t::findByName(_dialog(), button))) return false;
        return t::waitUntil([&] { return _w.nav->depth() == 1; });
    }
    int _reads(const QString& path) { return int(_f->server().log("GET", path).size()); }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    // The dot of each row, sampled at its centre from the painted tab.
    void dots() {
        // The rows pin down the reading of a colour: case does not matter, and of "#3b82f6ff00"
        // the first six digits count. Null, a three-digit form and non-hex letters all give the
        // grey dot.
        const QJsonArray rows{QJsonObject{{"id", "a"}, {"name", "Blue"}, {"color", "#3b82f6"}},
                              QJsonObject{{"id", "b"}, {"name", "Capitals"}, {"color", "#3B82F6"}},
                              QJsonObject{{"id", "c"}, {"name", "Longer"}, {"color", "#3b82f6ff00"}},
                              QJsonObject{{"id", "d"}, {"name", "None"}, {"color", QJsonValue::Null}},
                              QJsonObject{{"id", "e"}, {"name", "Short"}, {"color", "#abc"}},
                              QJsonObject{{"id", "f"}, {"name", "Letters"}, {"color", "#zz82f6"}}};
        _rows("tags", rows);
        _open();
        const QImage shot = t::picture(_tab);
        const QColor blue(0x3b, 0x82, 0xf6), grey(0x9e, 0x9e, 0x9e);
        const QList<std::pair<QString, QColor>> expected{{"a", blue}, {"b", blue}, {"c", blue},
                                                         {"d", grey}, {"e", grey}, {"f", grey}};
        for (const auto& [id, colour] : expected) {
            QWidget* dot = t::findByName(t::findByName(_tab, "namedColorRow_" + id), "namedColorDot");
            QVERIFY2(dot, qPrintable(id));
            // The dot's centre is in tab coordinates, while the picture is in device pixels. With
            // a ratio of 2, a centre at (20, 30) is sampled at pixel (40, 60); without the scaling
            // a high-density screen would be sampled in the wrong place.
            const QPoint at = dot->mapTo(_tab, dot->rect().center());
            const qreal dpr = shot.devicePixelRatio();
            QCOMPARE(shot.pixelColor(QPoint(int(at.x() * dpr), int(at.y() * dpr))).rgb(), colour.rgb());
        }
    }

    // With 12 rows a new item starts on the third colour; tapping another moves the ring.
    void newItemStartsOnThePaletteOfTheCount() {
        // Twelve rows are more than the ten swatches, so the start colour has to wrap round: 12 %
        // 10 = 2, the third swatch. An unwrapped index would point past the palette.
        QJsonArray rows;
        for (int i = 0; i < 12; ++i)
            rows.append(QJsonObject{{"id", QStringLiteral("t%1").arg(i)},
                                    {"name", QStringLiteral("Tag %1").arg(i)},
                                    {"color", "#ef4444"}});
        _rows("tags", rows);
        _open();
        QCOMPARE(NamedColorTab::startColour(12), QStringLiteral("#eab308"));
        QVERIFY(_openRow({}));
        QCOMPARE(_ringed(), QList<int>{2});
        QVERIFY(t::findByName<ui::TextField>(_dialog(), "namedColorName")->lineEdit()->hasFocus());
        // There is nothing to delete before the item is saved.
        QVERIFY(!t::findByName(_dialog(), "namedColorDelete"));
        ui::testing::type(t::findByName<ui::TextField>(_dialog(), "namedColorName")->lineEdit(),
                          " Wholesale ");
        QVERIFY(_answer("namedColorSave"));
        // Twelve rows and the new one: the wait ends once the tab's own list has grown, not merely
        // when the POST is logged.
        QVERIFY(t::waitUntil([&] { return _tab->items().size() == 13; }));
        t::settle(5);
        QCOMPARE(_f->server().log("POST", "/tags").first().object(),
                 (QJsonObject{{"name", "Wholesale"}, {"color", "#eab308"}}));

        // t0 was stored with "#ef4444", the first swatch, so the ring starts at 0 and shows the
        // item's own colour, not the one for the count. The name goes along in the PATCH although
        // only the colour was changed.
        QVERIFY(_openRow("t0"));
        QCOMPARE(_ringed(), QList<int>{0});
        QVERIFY(t::click(t::findByName(_dialog(), "namedColorSwatch_6")));
        QCOMPARE(_ringed(), QList<int>{6});
        QVERIFY(_answer("namedColorSave"));
        QVERIFY(t::waitUntil([&] { return !_f->server().log("PATCH", "/tags/t0").isEmpty(); }));
        QCOMPARE(_f->server().log("PATCH", "/tags/t0").first().object(),
                 (QJsonObject{{"name", "Tag 0"}, {"color", "#6366f1"}}));
    }

    // A colour outside the palette stays as it was; an item with none takes the count's colour.
    void untouchedColours_data() {
        QTest::addColumn<QJsonValue>("colour");
        QTest::addColumn<QString>("sent");
        QTest::newRow("out of the palette") << QJsonValue("#ABC") << "#ABC";
        // The count includes the item being edited: x and y make two rows, so swatch 2 is ringed
        // and "#eab308" is sent even though no swatch was pressed.
        QTest::newRow("none, two rows listed") << QJsonValue(QJsonValue::Null) << "#eab308";
    }
    void untouchedColours() {
        QFETCH(QJsonValue, colour);
        QFETCH(QString, sent);
        _rows("tags", {QJsonObject{{"id", "x"}, {"name", "Odd"}, {"color", colour}},
                       QJsonObject{{"id", "y"}, {"name", "Other"}, {"color", "#ef4444"}}});
        _open();
        QVERIFY(_openRow("x"));
        // "#ABC" matches no swatch, so nothing is ringed, and the text is sent back with its
        // capitals and short form intact.
        QCOMPARE(_ringed(), colour.isNull() ? QList<int>{2} : QList<int>{});
        QVERIFY(t::click(t::findByName(_dialog(), "namedColorSave")));
        QVERIFY(t::waitUntil([&] { return !_f->server().log("PATCH", "/tags/x").isEmpty(); }));
        QCOMPARE(_f->server().log("PATCH", "/tags/x").first().object(),
                 (QJsonObject{{"name", "Odd"}, {"color", sent}}));
    }

    // Deleting asks twice, the second question over the dialog; cancelling it sends nothing, and
    // the dialog is there again.
    void deletionAsksTwice() {
        _open();
        const int reads = _reads("/tags");
        QVERIFY(_openRow("tg2"));
        QVERIFY(t::click(t::findByName(_dialog(), "namedColorDelete")));
        // The question carries the tag's name in place of {n}, so this text must match the name
        // the fixture gives tg2.
        const QString question = kestrova::tr("st_delete_q").replace("{n}", QString::fromUtf8("Корпоратив"));
        QVERIFY(t::waitUntil(
            [&] { return _w.nav->depth() == 3 && t::findByText(_w.nav->top()->content(), question); }));
        QVERIFY(t::click(t::findByText(_w.nav->top()->content(), kestrova::tr("cancel"))));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2 && _dialog(); }));
        QVERIFY(t::findByName(_dialog(), "namedColorDelete")->isEnabled());
        // Gives a request sent by mistake time to reach the log; checking for its absence at once
        // would prove little.
        t::settle(5);
        QVERIFY(_f->server().log("DELETE", "/tags/tg2").isEmpty());
        QCOMPARE(_reads("/tags"), reads);

        QVERIFY(t::click(t::findByName(_dialog(), "namedColorDelete")));
        QVERIFY(t::waitUntil(
            [&] { return _w.nav->depth() == 3 && t::findByText(_w.nav->top()->content(), question); }));
        QVERIFY(t::click(t::findByText(_w.nav->top()->content(), kestrova::tr("delete"))));
        // The fixture's four tags less the deleted one.
        QVERIFY(t::waitUntil([&] { return _tab->items().size() == 3; }));
        QCOMPARE(_f->server().log("DELETE", "/tags/tg2").size(), 1);
        QVERIFY(!t::findByName(_tab, "namedColorRow_tg2"));
    }

    void emptyNameSendsNothingAndReloads() {
        _open();
        const int reads = _reads("/tags");
        QVERIFY(_openRow("tg1"));
        retype(t::findByName<ui::TextField>(_dialog(), "namedColorName"), "   ");
        // Unlike the location editor, this dialog closes on a blank name and shows its effect as a
        // reload. Waiting for that reload first means the press has been dealt with before the log
        // is searched for a PATCH.
        QVERIFY(_answer("namedColorSave"));
        QVERIFY(t::waitUntil([&] { return _reads("/tags") > reads; }));
        QVERIFY(_f->server().log("PATCH", "/tags/tg1").isEmpty());
    }

    void refusedWriteKeepsTheList() {
        _open();
        const int reads = _reads("/tags");
        // The server's own message is what the toast must show, so the text here and in the check
        // below have to agree.
        _f->server().script("PATCH", "/tags/tg1", answer(422, QJsonObject{{"message", "Name is taken"}}));
        QVERIFY(_openRow("tg1"));
        QVERIFY(t::click(t::findByName(_dialog(), "namedColorSave")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == "Name is taken"; }));
        QVERIFY(toastIsError(_tab));
        // The dialog stays with its input for another press.
        QCOMPARE(_w.nav->depth(), 2);
        // Save has to be enabled again, or the user could not retry without reopening the dialog.
        QVERIFY(t::waitUntil([&] { return t::findByName(_dialog(), "namedColorSave")->isEnabled(); }));
        t::settle(5);
        QCOMPARE(_reads("/tags"), reads);
        QCOMPARE(_tab->items().size(), 4);
    }

    // Each tab reads and writes its own path only.
    void pathsApart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("emptyKey");
        QTest::addColumn<QString>("collection");
        QTest::newRow("order sources") << "/order-sources"
                                       << "order_sources_empty"
                                       << "order_sources";
        QTest::newRow("customer sources") << "/customer-sources"
                                          << "customer_sources_empty"
                                          << "customer_sources";
    }
    void pathsApart() {
        QFETCH(QString, path);
        QFETCH(QString, emptyKey);
        QFETCH(QString, collection);
        // Emptying the collection brings up the tab's empty text and makes the count 0, so the new
        // item starts on swatch 0, "#ef4444".
        _rows(collection, {});
        _open(path, emptyKey);
        QVERIFY(t::findByText(_tab, kestrova::tr(emptyKey)));
        QVERIFY(_openRow({}));
        QCOMPARE(_ringed(), QList<int>{0});
        ui::testing::type(t::findByName<ui::TextField>(_dialog(), "namedColorName")->lineEdit(), "Walk-in");
        QVERIFY(_answer("namedColorSave"));
        QVERIFY(t::waitUntil([&] { return _tab->items().size() == 1; }));
        QCOMPARE(_f->server().log("POST", path).first().object(),
                 (QJsonObject{{"name", "Walk-in"}, {"color", "#ef4444"}}));
        QVERIFY(_f->server().log("POST", "/tags").isEmpty());
        // Not even a read of the tags may occur, which would show a tab falling back to the
        // default path.
        QVERIFY(_f->server().log("GET", "/tags").isEmpty());
    }
};

} // namespace kestrova::testing

// The slots that end in _data are not run as tests themselves; QtTest calls each one to supply
// rows to the slot of the same name without the suffix.
QTEST_MAIN(kestrova::testing::TestNamedColors)
#include "tst_namedcolors.moc"
