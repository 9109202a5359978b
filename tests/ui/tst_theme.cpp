/*
 * Checks the theme's values and how controls draw with them. Text styles, colour roles and tones
 * are compared with fixed numbers, and the fonts are also compared with what Qt really resolves
 * and with the embedded bytes. Text fields are rendered into an image whose pixels are sampled,
 * exactly for borders and with a tolerance for text. Focus has to have settled before such a
 * picture is taken, since it decides the border and the label.
 */
#include "TestSupport.h"

#include <core/InstalledFonts.h>
#include <core/Theme.h>
#include <ui/Testing.h>
#include <ui/controls/Buttons.h>
#include <ui/controls/TextField.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QtTest>

using namespace kestrova;

namespace {

QColor at(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y));
}

// The colour nearest to `want` among the pixels of `area`.
int closest(const QImage& img, const QRect& area, const QColor& want) {
    // Starts far above the largest possible distance, 3 * 255 = 765. What comes back is that
    // distance and not a colour: 0 means an exact match was found, and an empty area leaves this
    // starting value.
    int best = 1 << 30;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(img.pixel(x, y));
            const int d = std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                          std::abs(c.blue() - want.blue());
            best = std::min(best, d);
        }
    return best;
}

const QColor _accent(0x25, 0x63, 0xEB);
const QColor _red(0xF0, 0x44, 0x38);
const QColor _line(0xE4, 0xE7, 0xEC);

} // namespace

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::testing::init(); }

    void moneyStyle_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qreal>("lineHeight");
        // A weight of -1 and an invalid colour mean that the option is left at its default. The
        // line height is 1.2 times the size: 20 gives 24, 16 gives 19.2 and 28 gives 33.6.
        QTest::newRow("default 20") << 20 << -1 << QColor() << 24.0;
        QTest::newRow("list tile trailing") << 16 << 600 << QColor() << 19.2;
        QTest::newRow("coloured 28") << 28 << 700 << QColor(_red) << 33.6;
    }
    void moneyStyle() {
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(QColor, color);
        QFETCH(qreal, lineHeight);
        MoneyStyleOptions o;
        // Set only when the row gives a weight, so that the default row really tests the default,
        // 700.
        if (weight > 0) o.weight = weight;
        o.color = color;
        const TextStyle s = kestrova::moneyStyle(size, o);
        QCOMPARE(s.size, size);
        QCOMPARE(s.weight, weight > 0 ? weight : 700);
        QCOMPARE(s.color, color.isValid() ? color : QColor(0x10, 0x18, 0x28));
        // 19.2 and 33.6 have no exact binary form, so the heights are compared with a tolerance.
        QVERIFY(qFuzzyCompare(s.lineHeight, lineHeight));
        QCOMPARE(s.font().pixelSize(), size);
    }

    void textRolesAreInterAtTheirSizes() {
        const Theme t = buildTheme();
        QCOMPARE(t.text.bodyMedium.size, 16);
        QCOMPARE(t.text.bodyMedium.lineHeight, 22.0);
        QCOMPARE(t.text.titleLarge.lineHeight, 28.0);
        QCOMPARE(t.text.bodySmall.color, QColor(0x66, 0x70, 0x85));
        QCOMPARE(t.text.labelLarge.weight, 600);
        // QFontInfo describes the font that was actually matched, not the one requested, so a
        // silent substitution by another family would show here.
        QCOMPARE(QFontInfo(t.text.bodyMedium.font()).family(), QString("Inter"));
        QVERIFY(QFontInfo(t.text.labelLarge.font()).styleName().contains("Semi"));
        QVERIFY(QFontInfo(t.text.headlineSmall.font()).styleName().contains("Bold"));
        QVERIFY(QFontDatabase::families().contains(iconFontFamily()));
        QCOMPARE(buildTheme(), t); // always the same value
    }

    // A style of ours is left to the installed fonts only where they draw it from the same bytes.
    void installedCopiesOfOurFonts() {
        const auto bytes = [](const QString& path) {
            QFile file(path);
            // A file that cannot be opened gives empty bytes, which the check on the regular font
            // below turns into a failure.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QString icons = iconFontFamily(); // the fonts are in
        const QByteArray regular = bytes(":/fonts/Inter-Regular.otf");
        QVERIFY(!regular.isEmpty());
        const installedfonts::Family inter("Inter");
        QVERIFY(inter.drawsStyleFrom(regular)); // the build embeds the installed file
        QByteArray changed = regular;
        // Flips the lowest bit of the middle byte. The size stays the same, so comparing lengths
        // would not notice it; the next check covers the opposite case, one byte missing at the
        // end.
        changed[changed.size() / 2] = char(changed.at(changed.size() / 2) ^ 1);
        QVERIFY(!inter.drawsStyleFrom(changed));
        QVERIFY(!inter.drawsStyleFrom(regular.left(regular.size() - 1)));
        QVERIFY(!installedfonts::Family("No Such Family").drawsStyleFrom(regular));
        // The installed icons come with web copies in the same style, any of which may be drawn.
        QVERIFY(!installedfonts::Family(icons).drawsStyleFrom(bytes(":/fonts/MaterialIcons-Regular.ttf")));
    }

    void schemeFromTheSeed() {
        const ColorScheme& c = buildTheme().scheme;
        QCOMPARE(c.primary, _accent);
        QCOMPARE(c.onPrimary, QColor(Qt::white));
        QCOMPARE(c.surface, QColor(Qt::white));
        QCOMPARE(c.onSurface, QColor(0x10, 0x18, 0x28));
        QCOMPARE(c.onSurfaceVariant, QColor(0x66, 0x70, 0x85));
        QCOMPARE(c.outline, _line);
        QCOMPARE(c.outlineVariant, _line);
        QCOMPARE(c.error, _red);
        // Tones run from black to white in the accent's hue; containers are light, "on" roles dark.
        QCOMPARE(tonalColor(_accent, 0), QColor(Qt::black));
        QCOMPARE(tonalColor(_accent, 100), QColor(Qt::white));
        // Lightness runs from 0 to 255, so the container must be near white and the text on it
        // near black. The blue and red comparison shows that the container keeps a tint of the
        // accent and is not plain grey.
        QVERIFY(c.primaryContainer.lightness() > 200);
        QVERIFY(c.onPrimaryContainer.lightness() < 60);
        QVERIFY(c.primaryContainer.blue() > c.primaryContainer.red());
        QVERIFY(c.surfaceContainerHighest.lightness() < c.surfaceContainerLow.lightness());
    }

    void fieldBorderAndLabelFollowFocusAndError_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<int>("width");
        QTest::newRow("idle") << false << false << _line << 1;
        QTest::newRow("focused") << true << false << _accent << 2;
        QTest::newRow("error") << false << true << _red << 1;
        QTest::newRow("focused error") << true << true << _red << 2;
    }
    void fieldBorderAndLabelFollowFocusAndError() {
        QFETCH(bool, focused);
        QFETCH(bool, error);
        QFETCH(QColor, border);
        QFETCH(int, width);
        ui::testing::TestWindow win(400, 200);
        auto* holder = new QWidget;
        auto* field = new ui::TextField("Name", holder);
        // Set before the height is taken from sizeHint, so that any room the error line needs is
        // already counted.
        if (error) field->setError("Required");
        field->setGeometry(20, 20, 300, field->sizeHint().height());
        auto* other = new QLineEdit(holder);
        other->setGeometry(20, 150, 100, 30);
        win.setContent(holder);
        // The label must float in every row, but for different reasons: the focused field is empty
        // and floats by focus, the other one floats because it has text.
        field->setText(focused ? QString() : QString("Filled"));
        if (focused)
            field->lineEdit()->setFocus();
        else
            other->setFocus();
        // Focus changes may need the event loop, and a picture taken too early would show the
        // border of the previous state.
        QTRY_COMPARE(field->lineEdit()->hasFocus(), focused);
        const QImage img = ui::testing::picture(field);
        ui::testing::grab(field, QStringLiteral("field-%1-%2").arg(focused).arg(error));
        const int y = 9 + 28; // the middle of the box, below the label's overhang
        // Measures the border's width from its edges: columns 0 and width - 1 have its colour and
        // the next column is already white. For a width of 2 these are columns 0, 1 and 2.
        QCOMPARE(at(img, 0, y), border);
        QCOMPARE(at(img, width - 1, y), border);
        QCOMPARE(at(img, width, y), QColor(Qt::white));
        // The label floats (focused or filled) into the top border, in the accent.
        QVERIFY(closest(img, QRect(12, 0, 40, 18), _accent) < 40);
        // The error text is looked for below the box: 9 for the overhang, 56 for the box and a gap
        // of 4 put the area's top at 69.
        if (error) QVERIFY(closest(img, QRect(12, 9 + 56 + 4, 60, 18), _red) < 40);
    }

    void restingLabelIsSecondaryAndHintWaits() {
        ui::testing::TestWindow win(400, 200);
        auto* holder = new QWidget;
        auto* other = new QLineEdit(holder);
        other->setGeometry(20, 150, 100, 30);
        auto* field = new ui::TextField("Name", holder);
        field->setHint("Type a name");
        field->setGeometry(20, 20, 300, field->sizeHint().height());
        win.setContent(holder);
        // Focus is put elsewhere on purpose: the field is empty and unfocused, the one state in
        // which its label rests inside the box and would collide with a hint.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(field->lineEdit()->placeholderText(), QString()); // the label holds the place
        field->lineEdit()->setFocus();
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QCOMPARE(field->lineEdit()->placeholderText(), QString("Type a name"));
    }

    void buttonsHaveTheirHeights() {
        // Size hints can be read from temporaries that are never shown, so no window is needed.
        QCOMPARE(ui::FilledButton("Save").sizeHint().height(), 52);
        QCOMPARE(ui::OutlinedButton("Cancel").sizeHint().height(), 52);
        QCOMPARE(ui::TextButton("More").sizeHint().height(), 44);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
