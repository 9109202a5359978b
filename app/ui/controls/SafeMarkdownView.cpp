#include "ui/controls/SafeMarkdownView.h"

#include "core/Async.h"
#include "core/Platform.h"
#include "core/Theme.h"


#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextObjectInterface>
#include <QWheelEvent>

#include <cmath>

namespace kestrova::ui {

namespace {

// Images take no room and draw nothing. It stands in for Qt's image handler, which reads an image
// the document does not answer straight from the path it names (with a dozen or more file
// suffixes tried) as soon as the text is laid out, before the images can become their alt text.
class SafeMarkdownNoImage : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {0, 0}; }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

// The document answers no resource: the reader never opens a file or an address for one.
class SafeMarkdownDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Every image of the text becomes its alt text (or nothing), in the image's own character format
// without the image: no image object is left to size, draw or load.
void _imagesAsAltText(QTextDocument* doc) {
    struct Image {
        int position;
        QString alt;
        QTextCharFormat format;
    };
    QList<Image> images;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            QTextCharFormat format = fragment.charFormat();
            const QString alt = format.stringProperty(QTextFormat::ImageAltText);
            for (const int property : {int(QTextFormat::ObjectType), int(QTextFormat::ImageName),
                                       int(QTextFormat::ImageTitle), int(QTextFormat::ImageAltText),
                                       int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight)})
                format.clearProperty(property);
            const QString text = fragment.text();
            for (int i = 0; i < text.size(); ++i)
                if (text.at(i) == QChar::ObjectReplacementCharacter)
                    images.append({fragment.position() + i, alt, format});
        }
    // From the end, so that the positions still to replace stay where they were.
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        QTextCursor cursor(doc);
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + 1, QTextCursor::KeepAnchor);
        cursor.insertText(it->alt, it->format);
    }
}

} // namespace

SafeMarkdownView::SafeMarkdownView(const QString& markdown, QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("safeMarkdown"));
    auto* doc = new SafeMarkdownDocument(this);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(theme().text.bodyMedium.font());
    setDocument(doc);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(Qt::transparent));
    pal.setColor(QPalette::Text, theme().colors.text);
    pal.setColor(QPalette::Link, theme().colors.accent);
    setPalette(pal);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { _open(url); });
    setMarkdownText(markdown);
}

void SafeMarkdownView::setMarkdownText(const QString& markdown) {
    _markdown = markdown;
    // Before the text: its layout sizes the images as soon as it is set.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    if (layout && !dynamic_cast<SafeMarkdownNoImage*>(layout->handlerForObject(QTextFormat::ImageObject)))
        layout->registerHandler(QTextFormat::ImageObject, new SafeMarkdownNoImage(layout));
    // One edit for the whole text: outside an edit block the document lays itself out again at
    // every piece the reader inserts, which made a long report ten times slower to set.
    QTextCursor batch(document());
    batch.beginEditBlock();
    document()->setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                      QTextDocument::MarkdownNoHTML));
    _imagesAsAltText(document());
    batch.endEditBlock();
    updateGeometry();
}

bool SafeMarkdownView::launchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

void SafeMarkdownView::_open(const QUrl& url) {
    if (!launchable(url)) return;
    platform::openLink(this, url.toString(QUrl::FullyEncoded));
}

int SafeMarkdownView::heightForWidth(int width) const {
    QTextDocument* doc = document();
    const int frame = 2 * frameWidth();
    const qreal textWidth = std::max(1, width - frame);
    if (!qFuzzyCompare(doc->textWidth(), textWidth)) doc->setTextWidth(textWidth);
    return int(std::ceil(doc->size().height())) + frame;
}

QSize SafeMarkdownView::sizeHint() const {
    const int w = width() > 0 ? width() : 320;
    return QSize(w, heightForWidth(w));
}

QSize SafeMarkdownView::minimumSizeHint() const {
    return QSize(0, 0);
}

QVariant SafeMarkdownView::loadResource(int, const QUrl&) {
    return {};
}

void SafeMarkdownView::wheelEvent(QWheelEvent* e) {
    // The page around scrolls; this view has nothing to scroll.
    e->ignore();
}

void SafeMarkdownView::resizeEvent(QResizeEvent* e) {
    QTextBrowser::resizeEvent(e);
    verticalScrollBar()->setValue(0);
    const int wanted = heightForWidth(width());
    if (wanted != height()) updateGeometry();
}

} // namespace kestrova::ui

#include "SafeMarkdownView.moc"
