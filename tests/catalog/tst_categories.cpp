// Categories: the slug and tree rules as tables, product counts, and the tab driven as a user
// would against the development server: the tree with its side editor, folding and search, the
// narrow page editor and leaving it while its save waits, and a creation whose photo upload fails
// and is retried without a second category.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "Scripts.h"

#include "catalog/settings/Categories.h"
#include "catalog/settings/CategoriesEditor.h"
#include "core/Api.h"
#include "core/Ids.h"
#include "core/Item.h"
#include "core/Store.h"
#include "core/Tr.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/TextField.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace kestrova;
namespace t = kestrova::ui::testing;

namespace {

// By default the row carries "parentId": null. Passing QJsonValue::Undefined leaves the key out,
// which lets a table cover a row that has no parent field at all.
QJsonObject _cat(const QString& id, const QString& name, const QJsonValue& parent = QJsonValue::Null) {
    QJsonObject row{{"id", id}, {"name", name}};
    if (!parent.isUndefined()) row.insert("parentId", parent);
    return row;
}

// The tree as "name:depth" texts.
QStringList _shape(const QList<CategoryEntry>& entries) {
    QStringList out;
    for (const CategoryEntry& e : entries)
        out << e.row.value("name").toString() + ":" + QString::number(e.depth);
    return out;
}

// Encodes a real 20 by 20 image in memory, so the photo tests send valid PNG bytes without needing
// a file on disk.
QByteArray _png() {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

using Rows = QList<QJsonObject>;
// Lets a list of rows travel through QTest::addColumn and QFETCH, which handle column values by
// their meta type.
Q_DECLARE_METATYPE(Rows)

class TestCategories : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _win;
    // This and _tab are set by _open(), and refer to widgets inside _win, so they are of use only
    // while that window stands.
    ui::Navigator* _nav = nullptr;
    CategoriesTab* _tab = nullptr;

    // The width picks the layout: the tests pass 1300 for the tree with its side editor and 700
    // for the narrow one that pushes a page. Returns after the first load has ended, so a script
    // meant for that load has to be set on the server beforehand.
    void _open(int width) {
        _win = std::make_unique<t::TestWindow>(width, 900);
        _tab = new CategoriesTab;
        auto* tab = _tab;
        _nav = new ui::Navigator(new ui::AppRoute([tab] { return tab; }));
        _win->setContent(_nav);
        _win->show();
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    // Null means "not on screen", whether the row was never built, is hidden, or is discarded but
    // not yet deleted. Tests rely on this in both directions: to wait for a row to appear and to
    // wait for it to go.
    QWidget* _row(const QString& id) {
        QWidget* w = t::findByName(_tab, "categoryRow_" + id);
        // Rows just built have no height until their layout has run.
        return w && w->isVisible() && !ui::isDiscarded(w) && w->height() > 0 ? w : nullptr;
    }
    // The ids of the rows shown, top to bottom.
    QStringList _shown() {
        QList<QWidget*> rows;
        for (QWidget* w : _tab->findChildren<QWidget*>())
            if (w->objectName().startsWith("categoryRow_") && w->isVisible() && !ui::isDiscarded(w) &&
                w->height() > 0)
                rows << w;
        // findChildren follows the object tree, not the screen. Rows may have different parents,
        // so their positions are compared in window coordinates.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        QStringList ids;
        // Cuts the prefix off the object name: "categoryRow_c10" gives "c10".
        for (QWidget* w : rows)
            ids << w->objectName().mid(QString("categoryRow_").size());
        return ids;
    }
    // Finds the side editor within the tab. A replaced editor can linger as a discarded child, so
    // those are skipped. In the narrow layout this is null, and tests take the page from the
    // navigator's top route.
    CategoryEditScreen* _editor() {
        for (QWidget* w : _tab->findChildren<QWidget*>("categoryEditor"))
            if (!ui::isDiscarded(w)) return static_cast<CategoryEditScreen*>(w);
        return nullptr;
    }
    // Empty while no toast is showing, so a wait for a given text cannot end on one that has
    // already gone.
    QString _toast() {
        auto* area = ui::ToastArea::of(_tab);
        return area->isShowing() ? area->text() : QString();
    }
    // The field is cleared first because typing adds to the name it already holds.
    void _typeName(QWidget* editor, const QString& name) {
        auto* field = t::findByName<ui::TextField>(editor, "categoryNameField");
        field->lineEdit()->clear();
        t::type(field->lineEdit(), name);
    }
    // Reads what the server really stores, so a test can prove that there is no duplicate whatever
    // the tree shows.
    QList<QJsonObject> _serverRows() {
        return _app->server().withData([](dev::DevServer& s) {
            QList<QJsonObject> rows;
            for (const QJsonValue& v : s.collection("org1", "categories"))
                rows << v.toObject();
            return rows;
        });
    }

private slots:
    void initTestCase() { t::init(); }
    // Runs before each test function and each data row, giving every one a server with its own
    // untouched demo categories. The language is fixed before a widget is built.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
        setLanguage(QStringLiteral("en"));
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
    }
    // The window goes first, then pending events are run while the server and the plugin doubles
    // still exist; the fixture is dropped last.
    void cleanup() {
        _win.reset();
        t::settle();
        _plugins.reset();
        _app.reset();
    }

    void slugs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slug");
        // "ц" becomes "ts" and each space a dash.
        QTest::newRow("russian words") << "Цветы и букеты" << "tsvety-i-bukety";
        QTest::newRow("yo and digits") << "Ёлочные игрушки 2024" << "yolochnye-igrushki-2024";
        // "ъ" gives nothing and "ё" gives "yo", hence "ob" + "yo" + "m".
        QTest::newRow("hard sign dropped") << "Объём" << "obyom";
        // "é" is not transliterated but acts as a separator. Together with the space after it, it
        // makes a single dash.
        QTest::newRow("accent separates") << "Café Noir" << "caf-noir";
        QTest::newRow("punctuation runs") << "T-shirts & Tops" << "t-shirts-tops";
        // "Қ" and "қ" count as separators too; at the ends of the name they leave no dash behind,
        // so just "ово" remains.
        QTest::newRow("uzbek letters separate") << "Қовоқ" << "ovo";
        // A name without a usable character still needs a slug, so a fixed word stands in.
        QTest::newRow("nothing left") << "  — !? " << "category";
        // "щ" becomes "sch", "ь" is dropped, and the comma with its space makes one dash.
        QTest::newRow("soft sign and shch") << "Щётка, кисть" << "schyotka-kist";
    }
    void slugs() {
        QFETCH(QString, name);
        QFETCH(QString, slug);
        QCOMPARE(nameToSlug(name), slug);
    }

    // The expected shape gives both the order and the depth, so a row in the right place but at
    // the wrong level fails as well.
    void treeOrder_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("shape");
        // C comes first in the input but last in its branch: A, then its child B with all that is
        // under it, then A's second child D. B precedes D because it does so in the input.
        QTest::newRow("parents before children, siblings in order")
            << Rows{_cat("c", "C", "b"), _cat("a", "A"), _cat("b", "B", "a"), _cat("d", "D", "a")}
            << QStringList{"A:0", "B:1", "C:2", "D:1"};
        // X names a parent that isn't in the list and A has no parent field; both land at depth 0,
        // in input order.
        QTest::newRow("unknown parent is a root")
            << Rows{_cat("x", "X", "gone"), _cat("a", "A", QJsonValue::Undefined)} << QStringList{"X:0", "A:0"};
        // A and B name each other as parent, so neither hangs below a root and neither is shown. R
        // is unaffected.
        QTest::newRow("a loop is left out")
            << Rows{_cat("a", "A", "b"), _cat("b", "B", "a"), _cat("r", "R")} << QStringList{"R:0"};
        QTest::newRow("its own parent is left out") << Rows{_cat("s", "S", "s"), _cat("r", "R")} << QStringList{"R:0"};
        // Ids may be JSON numbers: parent 1 is found although the child stands before it in the
        // list.
        QTest::newRow("numeric ids") << Rows{QJsonObject{{"id", 2}, {"name", "Two"}, {"parentId", 1}},
                                             QJsonObject{{"id", 1}, {"name", "One"}}}
                                     << QStringList{"One:0", "Two:1"};
    }
    void treeOrder() {
        QFETCH(Rows, rows);
        QFETCH(QStringList, shape);
        QCOMPARE(_shape(categoryTree(rows)), shape);
    }

    // The tree behind these rows is Roses (r) > Bush roses (b) > Red (red), with Tulips (t) beside
    // it.
    void visibleRows_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("collapsed");
        QTest::addColumn<QStringList>("shape");
        QTest::newRow("all open") << "" << QStringList{} << QStringList{"Roses:0", "Bush roses:1", "Red:2", "Tulips:0"};
        // Red goes too, although its direct parent b is not itself folded.
        QTest::newRow("folded root hides every descendant") << "" << QStringList{"r"} << QStringList{"Roses:0", "Tulips:0"};
        QTest::newRow("folded child") << "" << QStringList{"b"} << QStringList{"Roses:0", "Bush roses:1", "Tulips:0"};
        // Red is found under the folded r, regardless of case, and keeps its depth of 2 even
        // though its parents are not listed.
        QTest::newRow("search ignores folding") << "RED" << QStringList{"r"} << QStringList{"Red:2"};
        // Red is missing although its parent matches: each name is tested by itself.
        QTest::newRow("search hides parents that do not match") << "ros" << QStringList{} << QStringList{"Roses:0", "Bush roses:1"};
        // A blank query leaves folding in force, unlike a real search.
        QTest::newRow("spaces only is no search") << "   " << QStringList{"r"} << QStringList{"Roses:0", "Tulips:0"};
        QTest::newRow("a folded leaf hides nothing") << "" << QStringList{"t"} << QStringList{"Roses:0", "Bush roses:1", "Red:2", "Tulips:0"};
    }
    void visibleRows() {
        QFETCH(QString, query);
        QFETCH(QStringList, collapsed);
        QFETCH(QStringList, shape);
        const Rows rows{_cat("r", "Roses"), _cat("b", "Bush roses", "r"), _cat("red", "Red", "b"), _cat("t", "Tulips")};
        const QSet<QString> folded(collapsed.begin(), collapsed.end());
        QCOMPARE(_shape(visibleCategories(categoryTree(rows), rows, query, folded)), shape);
    }

    // The items are one per variant while the count is per product, so a product with several
    // variants must count once.
    void productCountsGoByNameAndDistinctProducts() {
        // Builds a product as the service would send it. A product counts as having variants from
        // the second one on.
        const auto product = [](const QString& id, const QString& category, QJsonArray variants, bool active = true) {
            return QJsonObject{{"id", id}, {"name", id}, {"isActive", active}, {"hasVariants", variants.size() > 1},
                               {"category", QJsonObject{{"name", category}}}, {"variants", variants}};
        };
        const QJsonObject v1{{"id", "v1"}, {"price", 1}}, v2{{"id", "v2"}, {"price", 1}};
        const QJsonObject off{{"id", "v3"}, {"price", 1}, {"isActive", false}};
        QList<Item> items;
        // p1 brings two variants and p2 one, which makes 2 for Roses. For Tulips, p3 has nothing
        // but an inactive variant and p4 is inactive itself. p5 has no category and must do no
        // harm.
        for (const QJsonObject& p : {product("p1", "Roses", {v1, v2}), product("p2", "Roses", {v1}),
                                     product("p3", "Tulips", {off}), product("p4", "Tulips", {v1}, false),
                                     QJsonObject{{"id", "p5"}, {"name", "p5"}, {"variants", QJsonArray{v1}}}})
            items << itemsFromProduct(p);
        const QHash<QString, int> counts = categoryProductCounts(items);
        QCOMPARE(counts.value("Roses"), 2);
        QCOMPARE(counts.value("Tulips"), 0);
        // value() also gives 0 for a missing key, so this tells "no entry" from "an entry of 0".
        QVERIFY(!counts.contains("Tulips"));
    }

    // Three outcomes: six hex digits in either case give that colour, other text gives the grey
    // 0x9E9E9E, and null gives the fallback the caller passed, black here.
    void colours_data() {
        QTest::addColumn<QJsonValue>("colour");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("palette") << QJsonValue("#ef4444") << QColor(0xEF, 0x44, 0x44);
        QTest::newRow("any hex") << QJsonValue("#12abCD") << QColor(0x12, 0xAB, 0xCD);
        QTest::newRow("short") << QJsonValue("#fff") << QColor(0x9E, 0x9E, 0x9E);
        QTest::newRow("not hex") << QJsonValue("#zzzzzz") << QColor(0x9E, 0x9E, 0x9E);
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << QColor(Qt::black);
    }
    void colours() {
        QFETCH(QJsonValue, colour);
        QFETCH(QColor, shown);
        QCOMPARE(categoryColor(colour, Qt::black), shown);
    }

    // C is the category being edited and B already has a parent, so neither is offered. X is not
    // offered either: its parent is unknown, and although the tree draws such a row at depth 0, it
    // does not count as a root here. The first choice has an empty value and means no parent.
    void parentChoicesAreRootsButTheEditedOne() {
        const Rows rows{_cat("a", "A"), _cat("b", "B", "a"), _cat("x", "X", "gone"), _cat("c", "C")};
        const auto choices = CategoryEditScreen::parentChoices(rows, "c");
        QStringList texts;
        for (const auto& [v, text] : choices)
            texts << v.toString() + "=" + text;
        QCOMPARE(texts, (QStringList{"=" + kestrova::tr("no_parent"), "a=A"}));
    }

    void wideTreeWithSideEditorFoldingAndSearch() {
        _open(1300);
        QVERIFY(_tab->isWide());
        // The demo shop: Розы (c1) with two subcategories, Упаковка (c6) and Подарки (c8) with one.
        QVERIFY(t::waitUntil([&] { return _shown().mid(0, 4) == QStringList({"c1", "c10", "c11", "c2"}); }));
        // Nothing was clicked: the wide layout selects the first category by itself and opens its
        // editor.
        QCOMPARE(_tab->selectedId(), std::optional<QString>("c1"));
        QVERIFY(_editor() && !_editor()->isNew());
        QVERIFY(static_cast<TableRowTile*>(_row("c1"))->isSelected());
        QVERIFY(t::findByName(_row("c12"), "categoryHidden_c12"));

        // The fold button can exist before its layout has run; a click needs it to have a size.
        QVERIFY(t::waitUntil([&] { return _row("c1") && t::findByName(_row("c1"), "categoryFold_c1")->height() > 0; }));
        QVERIFY(t::click(t::findByName(_row("c1"), "categoryFold_c1")));
        QVERIFY(t::waitUntil([&] { return !_row("c10") && !_row("c11"); }));
        QVERIFY(t::waitUntil([&] { return _shown().mid(0, 2) == QStringList({"c1", "c2"}); }));

        auto* search = t::findByName<ToolbarSearch>(_tab, "categorySearch");
        // c1 is still folded, yet its children are listed: the search looks past folding and
        // ignores case.
        t::type(search->lineEdit(), "РОЗЫ");
        QVERIFY(t::waitUntil([&] { return _shown() == QStringList({"c1", "c10", "c11"}); }));
        // Once the search is cleared the folding from before applies again, so c10 is hidden while
        // c2 returns.
        search->lineEdit()->clear();
        QVERIFY(t::waitUntil([&] { return !_row("c10") && _row("c2"); }));

        QVERIFY(t::click(_row("c2")));
        QVERIFY(t::waitUntil([&] { return _tab->selectedId() == std::optional<QString>("c2") && _editor(); }));
        QCOMPARE(t::findByName<ui::TextField>(_editor(), "categoryNameField")->text(), QString("Тюльпаны"));
    }

    void sideEditorUpdatesAndDeletes() {
        _open(1300);
        QVERIFY(t::click(_row("c10")));
        QVERIFY(t::waitUntil([&] { return _editor() && _tab->selectedId() == std::optional<QString>("c10"); }));
        // The spaces around the name must not reach the service; the request below has the trimmed
        // name and a slug made from it.
        _typeName(_editor(), "  Кустовые  ");
        QVERIFY(t::click(t::findByName(_editor(), "categorySave")));
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("saved"); }));
        const auto patches = _app->server().log("PATCH", "/categories/c10");
        QCOMPARE(patches.size(), 1);
        // An update always sends the parent, the colour and the description (null when empty).
        QCOMPARE(patches[0].object(), (QJsonObject{{"name", "Кустовые"}, {"slug", "kustovye"}, {"description", QJsonValue::Null},
                                                   {"parentId", "c1"}, {"showOnStorefront", true}, {"color", "#ec4899"}}));
        // The tree shows the new name after the save, and the selection stays on the edited
        // category.
        QVERIFY(t::waitUntil([&] { return t::findByText(_row("c10"), "Кустовые") != nullptr; }));
        QCOMPARE(_tab->selectedId(), std::optional<QString>("c10"));

        // The menu and then the confirmation open as routes above the tab, so they are looked up
        // in the navigator's top route and not in the editor.
        QVERIFY(t::click(t::findByName(_editor(), "categoryMenu")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        // The named widget sits inside the menu entry; its parent is what takes the click.
        QVERIFY(t::click(t::findByName(_nav->top()->content(), "categoryMenuDelete")->parentWidget()));
        QVERIFY(t::waitUntil([&] { return t::findByName(_nav->top()->content(), "confirmOk") != nullptr; }));
        QVERIFY(t::click(t::findByName(_nav->top()->content(), "confirmOk")));
        // With the selected category gone, the selection falls back to the first one in the tree.
        QVERIFY(t::waitUntil([&] { return !_row("c10") && _tab->selectedId() == std::optional<QString>("c1"); }));
        QCOMPARE(_app->server().log("DELETE", "/categories/c10").size(), 1);
    }

    // A creation with a photo takes two requests. If the second fails, the editor has to remember
    // the id from the first, or the next save would create the category again.
    void createWithPhotoRetriesWithoutADuplicate() {
        _open(1300);
        // The id the service gives the next category.
        const int next = _app->server().nextId("").toInt() + 1;
        const QString id = QString("cat%1").arg(next);
        // Fails one upload with a 500 and then lets the server answer normally, so the retry can
        // succeed.
        _app->server().script("POST", "/categories/" + id + "/image",
                              dev::Script{dev::Script::Action::Answer, 500, QJsonObject{{"message", "Storage is full"}}, 0, 1});

        QVERIFY(t::click(t::findByName(_tab, "categoryAdd")));
        QVERIFY(t::waitUntil([&] { return _editor() && _editor()->isNew(); }));
        CategoryEditScreen* editor = _editor();
        _typeName(editor, "Сухоцветы");
        // Set before the gallery is opened, as the doubled image picker hands this out as the
        // user's choice.
        _plugins->nextPickedImage = QVariantMap{{"bytes", _png()}, {"name", "dry.png"}};
        QVERIFY(t::click(t::findByName(editor, "photoAdd")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        QVERIFY(t::click(t::findByName(_nav->top()->content(), "photoSourceGallery")));
        // A new category has no id to upload to yet, so the photo waits in the editor.
        QVERIFY(t::waitUntil([&] { return editor->pendingCount() == 1; }));

        QVERIFY(t::click(t::findByName(editor, "categorySave")));
        // Also waits for the save to end, since the next click must start a second save and not
        // fall into the first.
        QVERIFY(t::waitUntil([&] { return _toast() == "Storage is full" && !editor->isSaving(); }));
        // The editor knows the id of the category made, yet still counts as new because the
        // sequence did not finish.
        QCOMPARE(editor->createdId(), id);
        QVERIFY(editor->isNew());
        QCOMPARE(_app->server().log("POST", "/categories").size(), 1);
        // A creation leaves out the parent, colour and description when they are empty, whereas an
        // update sends them as null.
        QCOMPARE(_app->server().log("POST", "/categories").first().object(),
                 (QJsonObject{{"name", "Сухоцветы"}, {"slug", "suhotsvety"}, {"showOnStorefront", true}}));

        // The retry changes the category already made and uploads; it creates nothing.
        QVERIFY(t::click(t::findByName(editor, "categorySave")));
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("saved"); }));
        QCOMPARE(_app->server().log("POST", "/categories").size(), 1);
        QCOMPARE(_app->server().log("PATCH", "/categories/" + id).size(), 1);
        const auto uploads = _app->server().log("POST", "/categories/" + id + "/image");
        // The refused upload and the repeated one; the second is answered with 201.
        QCOMPARE(uploads.size(), 2);
        QCOMPARE(uploads.last().status, 201);
        int named = 0;
        for (const QJsonObject& r : _serverRows())
            if (r.value("name").toString() == "Сухоцветы") {
                ++named;
                QVERIFY(r.value("imageUrl").toString().startsWith("/uploads/categories/" + id));
            }
        // Counted on the server, where a second category of the same name would show up.
        QCOMPARE(named, 1);
        // After a creation the side editor moves to the first category of the tree.
        QVERIFY(t::waitUntil([&] { return _tab->selectedId() == std::optional<QString>("c1") && _row(id); }));
    }

    // The toast column holds translation keys, which saveRefusals() turns into text.
    void saveRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty name") << "   " << "name_required";
        // The demo shop has "Розы"; a name differing just in case is taken as the same.
        QTest::newRow("name taken") << "розы" << "category_exists";
    }
    void saveRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, toast);
        _open(1300);
        QVERIFY(t::click(t::findByName(_tab, "categoryAdd")));
        QVERIFY(t::waitUntil([&] { return _editor() && _editor()->isNew(); }));
        _typeName(_editor(), name);
        QVERIFY(t::click(t::findByName(_editor(), "categorySave")));
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr(toast); }));
        QVERIFY(ui::ToastArea::of(_tab)->isError());
        QVERIFY(_editor()->isNew() && !_editor()->isSaving());
        // A refusal leaves the editor open with the name exactly as typed, spaces included, so the
        // user can correct it.
        QCOMPARE(t::findByName<ui::TextField>(_editor(), "categoryNameField")->text(), name);
    }

    void narrowPushesThePageAndReloadsAfterASave() {
        _open(700);
        QVERIFY(!_tab->isWide());
        // There is no side editor at this width, and nothing opens until a row is clicked.
        QVERIFY(!_editor());
        QVERIFY(t::click(_row("c2")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        QWidget* page = _nav->top()->content();
        _typeName(page, "Тюльпаны голландские");
        // The page form's colour circles.
        QVERIFY(t::click(t::findByName(page, "categoryColour_22c55e")));
        QVERIFY(t::click(t::findByName(page, "categorySave")));
        // The page closes itself after a successful save.
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));
        // The circle's object name carries the hex digits; the request has them with the "#" in
        // front.
        QCOMPARE(_app->server().log("PATCH", "/categories/c2").first().object().value("color").toString(),
                 QString("#22c55e"));
        QVERIFY(t::waitUntil([&] { return t::findByText(_row("c2"), "Тюльпаны голландские") != nullptr; }));
    }

    // The page is left while its save waits for the service: the sequence goes on without it
    // (a new category's photo is still uploaded) and nothing touches the editor any more.
    void leavingThePageDuringASave_data() {
        QTest::addColumn<bool>("creating");
        QTest::newRow("new category with a photo") << true;
        QTest::newRow("existing category") << false;
    }
    void leavingThePageDuringASave() {
        QFETCH(bool, creating);
        _open(700);
        // Asking for an id uses one up, so the category gets the number after it: were the answer
        // 20, the id would be "cat21".
        const QString id =
            creating ? QString("cat%1").arg(_app->server().nextId("").toInt() + 1) : QString("c2");
        const QString write = creating ? "/categories" : "/categories/c2";
        // Holds back the answer to one write by 300 ms, which leaves time to close the page while
        // the save is waiting.
        _app->server().script(creating ? "POST" : "PATCH", write,
                              dev::Script{dev::Script::Action::Delay, 0, {}, 300, 1});
        QVERIFY(t::click(creating ? t::findByName(_tab, "categoryAdd") : _row("c2")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        // A QPointer turns null once the page is destroyed, which is how the test learns that it
        // has really gone.
        QPointer<QWidget> page = _nav->top()->content();
        _typeName(page, "Сухоцветы");
        if (creating) {
            _plugins->nextPickedImage = QVariantMap{{"bytes", _png()}, {"name", "dry.png"}};
            QVERIFY(t::click(t::findByName(page, "photoAdd")));
            QVERIFY(t::waitUntil(
                [&] { return t::findByName(_nav->top()->content(), "photoSourceGallery") != nullptr; }));
            QVERIFY(t::click(t::findByName(_nav->top()->content(), "photoSourceGallery")));
            // Depth 2 means the photo source sheet has closed again and the page is on top, now
            // with the photo pending.
            QVERIFY(t::waitUntil([&] { return _nav->depth() == 2 && t::findByName(page, "photoPending"); }));
        }
        QVERIFY(t::click(t::findByName(page, "categorySave")));
        // The page may be left only after the request has reached the server; earlier, the test
        // would not cover a save under way.
        QVERIFY(
            t::waitUntil([&] { return !_app->server().log(creating ? "POST" : "PATCH", write).isEmpty(); }));
        _nav->pop();
        QVERIFY(t::waitUntil([&] { return page.isNull(); }));

        if (creating)
            QVERIFY(t::waitUntil(
                [&] { return !_app->server().log("POST", "/categories/" + id + "/image").isEmpty(); }));
        // A logged request has status 0 until it is answered. Waiting for the status and for no
        // request in flight makes sure the sequence is over before the server's rows are read.
        QVERIFY(t::waitUntil([&] {
            const auto sent = _app->server().log(creating ? "POST" : "PATCH", write);
            return !sent.isEmpty() && sent.first().status != 0 && Api::inFlightForTests() == 0;
        }));
        t::settle();
        // The finished save must not pop anything further: the tab is still the single route.
        QCOMPARE(_nav->depth(), 1);
        int named = 0;
        for (const QJsonObject& r : _serverRows())
            if (r.value("name").toString() == "Сухоцветы") {
                ++named;
                QCOMPARE(idText(r.value("id")), id);
                if (creating) QVERIFY(r.value("imageUrl").toString().startsWith("/uploads/categories/" + id));
            }
        QCOMPARE(named, 1);
    }

    // The page's deletion holds it: save greyed, a back press ignored; once the service answers
    // the page closes and the tree is read again without the category.
    void aDeletionHoldsThePage() {
        _open(700);
        QVERIFY(t::click(_row("c2")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        QPointer<QWidget> page = _nav->top()->content();
        // The 400 ms delay keeps the deletion open long enough to look at the held page and press
        // back.
        _app->server().script("DELETE", "/categories/c2", testing::delayScript(400));
        QVERIFY(t::click(t::findByName(page, "categoryDelete")));
        QVERIFY(t::waitUntil([&] { return t::findByName(_nav->top()->content(), "confirmOk") != nullptr; }));
        QVERIFY(t::click(t::findByName(_nav->top()->content(), "confirmOk")));
        QVERIFY(t::waitUntil([&] { return !_app->server().log("DELETE", "/categories/c2").isEmpty(); }));
        QVERIFY(page && ui::isHeld(page));
        QVERIFY(!t::findByName(page, "categorySave")->isEnabled());
        // The back press comes while the answer is still due.
        _nav->maybePop();
        QVERIFY(t::waitUntil([&] { return page.isNull(); }));
        // Shows why the page closed: had the back press been obeyed, the status would still be 0.
        // Integer division maps any 2xx status to 2.
        QCOMPARE(_app->server().log("DELETE", "/categories/c2").first().status / 100, 2);
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1 && !_tab->isLoading() && !_row("c2"); }));
        QCOMPARE(_app->server().log("DELETE", "/categories/c2").size(), 1);
    }

    // Without network a new category's page closes, says so, and the tree shows the category as
    // queued.
    void aQueuedCategoryShowsAsQueued() {
        _open(700);
        // Set to last, so that repeated attempts fail as well and the category has to be queued.
        _app->server().script("POST", "/categories", testing::dropScript(-1));
        QVERIFY(t::click(t::findByName(_tab, "categoryAdd")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        QWidget* page = _nav->top()->content();
        _typeName(page, "Сухоцветы");
        QVERIFY(t::click(t::findByName(page, "categorySave")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 1; }));
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("write_queued"); }));
        // The queued row has an id beginning with "local-" whose remainder the test cannot know,
        // so it searches by the start of the object name.
        QVERIFY(t::waitUntil([&] {
            for (QWidget* w : _tab->findChildren<QWidget*>())
                if (w->objectName().startsWith("categoryQueued_local-") && !ui::isDiscarded(w) &&
                    w->isVisible())
                    return true;
            return false;
        }));
    }

    // A saved category's photo goes up when its page is left meanwhile, and the window says so.
    void aPhotoUploadOutlivesItsPage() {
        _open(700);
        QVERIFY(t::click(_row("c2")));
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2; }));
        QPointer<QWidget> page = _nav->top()->content();
        // Delays the upload so that the page can be left before the answer arrives.
        _app->server().script("POST", "/categories/c2/image", testing::delayScript(400));
        _plugins->nextPickedImage = QVariantMap{{"bytes", _png()}, {"name", "c2.png"}};
        QVERIFY(t::click(t::findByName(page, "photoAdd")));
        QVERIFY(t::waitUntil(
            [&] { return t::findByName(_nav->top()->content(), "photoSourceGallery") != nullptr; }));
        QVERIFY(t::click(t::findByName(_nav->top()->content(), "photoSourceGallery")));
        // A category that already exists needs no save here: choosing the photo sends it at once.
        QVERIFY(t::waitUntil([&] { return !_app->server().log("POST", "/categories/c2/image").isEmpty(); }));
        // The source sheet has to be gone first, or the back press below would close that and not
        // the page.
        QVERIFY(t::waitUntil([&] { return _nav->depth() == 2 && _nav->top()->content() == page; }));
        _nav->maybePop();
        QVERIFY(t::waitUntil([&] { return page.isNull(); }));
        // The toast belongs to the window and not to the page, so it can still appear after the
        // page is destroyed.
        QVERIFY(t::waitUntil([&] { return _toast() == kestrova::tr("st_photo_uploaded"); }));
        QCOMPARE(_app->server().log("POST", "/categories/c2/image").size(), 1);
    }

    void failedLoadShowsItsTextOnlyWhenEmpty() {
        // Scripted before _open(), because the tab loads as soon as it is built. The -1 keeps the
        // failure in place for repeated requests.
        _app->server().script("GET", "/categories", dev::Script{dev::Script::Action::Answer, 500,
                                                               QJsonObject{{"message", "Service down"}}, 0, -1});
        _open(1300);
        // The service's own message is shown in place of the tree, and loadError() gives the same
        // text.
        QCOMPARE(t::findByName<ui::Label>(_tab, "categoriesMessage")->text(), QString("Service down"));
        QCOMPARE(_tab->loadError(), std::optional<QString>("Service down"));
    }
};

QTEST_MAIN(TestCategories)
#include "tst_categories.moc"
