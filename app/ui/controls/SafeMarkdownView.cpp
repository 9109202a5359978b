#include "ui/controls/SafeMarkdownView.h"

#include "core/Async.h"
#include "core/Platform.h"
#include "core/Theme.h"

#include "engine/Channels.h"
#include "engine/MethodChannel.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>
#include <QVariantMap>
#include <QWheelEvent>

#include <cmath>

namespace kestrova::ui {

namespace {

// The document answers no resource: the reader never opens a file or an address for an image.
class SafeMarkdownDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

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
    document()->setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                      QTextDocument::MarkdownNoHTML));
    updateGeometry();
}

bool SafeMarkdownView::launchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

void SafeMarkdownView::_open(const QUrl& url) {
    if (!launchable(url)) return;
    spawn(
        [](QString link) -> QCoro::Task<> {
            QVariantMap args;
            args.insert(QStringLiteral("url"), link);
            try {
                auto launch = platform::channel(engine::channels::urlLauncher)->invokeMethod("launch", args);
                co_await std::move(launch);
            } catch (...) {
                // Whether the browser opened is not the reader's concern.
            }
        }(url.toString(QUrl::FullyEncoded)),
        QStringLiteral("markdown link"));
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
