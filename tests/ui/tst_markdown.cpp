// The safe Markdown view: raw HTML stays text, no resource is ever read (a local image above all),
// links do nothing until clicked and then reach the URL launcher only for http and https, the
// text is selectable and the view is as high as its text at its width.
#include "PluginDoubles.h"
#include "TestSupport.h"

#include "ui/Testing.h"
#include "ui/controls/SafeMarkdownView.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace kestrova;
namespace ut = kestrova::ui::testing;

namespace {

// The middle of the first anchor whose address is `href`, in the viewport's coordinates.
QPoint _anchorAt(ui::SafeMarkdownView* view, const QString& href) {
    // Walks the blocks and their fragments, the runs of text with one format, and stops at the
    // first that carries the address.
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor() || f.charFormat().anchorHref() != href) continue;
            QTextCursor c(view->document());
            // Aims at the middle of the link so that the click does not fall on its edge: a
            // fragment at position 10 with length 7 gives 13.
            c.setPosition(f.position() + f.length() / 2);
            return view->cursorRect(c).center();
        }
    }
    // No such link. Callers can tell by the negative x, which no visible point has.
    return {-1, -1};
}

} // namespace

// Only the private slots run as tests; show() stands in a plain private section, so Qt Test does
// not call it.
class TestMarkdown : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // Runs before each test function and each data row, so the list of launched addresses starts
    // empty every time.
    void init() {
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
    }
    // The window goes first, so the plugin doubles are still there while its widgets are torn
    // down. _view must not be used after this until show() sets it again.
    void cleanup() {
        _win.reset();
        _plugins.reset();
    }

    void rawHtmlStaysText() {
        // Reading the parsed text needs no window, so the view stands alone. Markdown marks such
        // as ** must be gone, while the HTML tags must come back letter by letter.
        ui::SafeMarkdownView view(
            "## Итоги\nЭто **важно** <b>жирно</b> <img src=\"x.png\"> <script>alert(1)</script>");
        const QString text = view.toPlainText();
        QVERIFY(text.contains("Итоги"));
        QVERIFY(text.contains("важно"));
        QVERIFY(!text.contains("**"));
        QVERIFY(text.contains("<b>жирно</b>"));
        QVERIFY(text.contains("<script>alert(1)</script>"));
        QVERIFY(text.contains("<img src=\"x.png\">"));
    }

    // An image of a local file: a plain document would read the file; this view asks for nothing.
    void noResourceIsRead() {
        QTemporaryDir dir;
        const QString file = dir.filePath("secret.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(0);
        QVERIFY(image.save(file));
        const QUrl url = QUrl::fromLocalFile(file);
        const QString md = "Текст\n\n![картинка](" + url.toString() + ")";
        QTextDocument plain;
        plain.setMarkdown(md);
        // Shows that the file and its address are good: an ordinary document does load the image.
        // Without this, the empty answers below could come from a wrong path.
        QVERIFY(plain.resource(QTextDocument::ImageResource, url).isValid()); // the fault shown

        show("![картинка](" + url.toString() + ")\n\n![удалённая](https://example.com/x.png)");
        QVERIFY(!_view->document()->resource(QTextDocument::ImageResource, url).isValid());
        // Asks the view directly as well, since a document turns to its view for resources it does
        // not have; the style sheet shows that the refusal is not limited to images.
        QVERIFY(!_view->loadResource(QTextDocument::ImageResource, url).isValid());
        QVERIFY(!_view->loadResource(QTextDocument::StyleSheetResource, QUrl("https://example.com/a.css"))
                     .isValid());
    }

    void linksReachTheLauncherOnlyWhenClickedAndWeb() {
        show("Читайте [справку](https://kestrova.app/help) или [файл](file:///etc/passwd) или "
             "[скрипт](javascript:alert(1)) или [страницу](/local/page)");
        QVERIFY(_plugins->launchedUrls.isEmpty());
        // These links are clicked first, while the list is still empty, so a single launch from
        // any of them is seen before the web link is tried.
        for (const QString href : {"file:///etc/passwd", "javascript:alert(1)", "/local/page"}) {
            const QPoint at = _anchorAt(_view, href);
            // Makes sure that the link exists in the view. A link that was dropped while parsing
            // would otherwise pass without ever being clicked.
            QVERIFY2(at.x() >= 0, qPrintable(href));
            QVERIFY(ut::click(_view->viewport(), at));
            ut::settle();
        }
        QVERIFY(_plugins->launchedUrls.isEmpty());
        QVERIFY(ut::click(_view->viewport(), _anchorAt(_view, "https://kestrova.app/help")));
        QVERIFY(ut::waitUntil([&] { return !_plugins->launchedUrls.isEmpty(); }));
        // Gives a second launch or a navigation time to appear before the list is compared with
        // exactly one address.
        ut::settle();
        QCOMPARE(_plugins->launchedUrls, QList<QString>{"https://kestrova.app/help"});
        // Nothing navigated: the text is the same.
        QVERIFY(_view->toPlainText().startsWith("Читайте"));
    }

    void launchable_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("launched");
        QTest::newRow("https") << "https://kestrova.app/a?b=1" << true;
        // QUrl puts the scheme in lower case, so HTTP is the same as http here.
        QTest::newRow("http, upper case") << "HTTP://Kestrova.app" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:a@b.c" << false;
        // Three slashes leave the host empty, and a web scheme alone is not enough.
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("relative") << "reports/1" << false;
    }
    void launchable() {
        QFETCH(QString, url);
        QFETCH(bool, launched);
        QCOMPARE(ui::SafeMarkdownView::launchable(QUrl(url)), launched);
    }

    void selectableAndAsHighAsItsText() {
        QString md;
        // Forty sentences in one paragraph wrap at both widths measured below, so the narrower one
        // must come out higher.
        for (int i = 0; i < 40; ++i)
            md += "Строка отчёта номер " + QString::number(i) + " с **важными** словами. ";
        show(md);
        QVERIFY(_view->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(_view->isReadOnly());
        QVERIFY(_view->hasHeightForWidth());
        const int narrow = _view->heightForWidth(200);
        const int wide = _view->heightForWidth(600);
        QVERIFY(narrow > wide);
        // The height depends on the width the layout hands out, so it may take more than one pass
        // for the two to agree.
        QVERIFY(ut::waitUntil([&] { return _view->height() == _view->heightForWidth(_view->width()); }));
        // A maximum of 0 means that nothing is left to scroll: the whole text is visible.
        QCOMPARE(_view->verticalScrollBar()->maximum(), 0);
        _view->selectAll();
        QVERIFY(_view->textCursor().hasSelection());
    }

private:
    // Puts a new view in a new window and keeps both for the running test; a window from an
    // earlier call is destroyed by the assignment.
    void show(const QString& md) {
        _win = std::make_unique<ut::TestWindow>(600, 800);
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        _view = new ui::SafeMarkdownView(md);
        col->addWidget(_view);
        // The stretch takes the spare height below the view. Without it the layout could pull the
        // view to the window's height, and the height check would not measure the text.
        col->addStretch(1);
        _win->setContent(page);
        _win->show();
        ut::settle();
    }

    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<ut::TestWindow> _win;
    // Not owned here: the view belongs to the page in _win and lives no longer than it.
    ui::SafeMarkdownView* _view = nullptr;
};

QTEST_MAIN(TestMarkdown)
#include "tst_markdown.moc"
