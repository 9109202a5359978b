#pragma once

// Markdown written by someone else (the service's AI reports and answers), shown so that it can do
// nothing but be read: Qt's Markdown reader with raw HTML off (a tag shows as the text it is), no
// resource ever loaded (an image, local or remote, is never read: it shows as its alt text, or as
// nothing), links inert until clicked and then handed to the URL launcher only when they are http
// or https. The text is selectable, and the view is as high as its text at the width it is given
// (no scroll bars of its own: the page around it scrolls).

#include <QTextBrowser>
#include <QUrl>

namespace kestrova::ui {

class SafeMarkdownView : public QTextBrowser {
public:
    explicit SafeMarkdownView(const QString& markdown = {}, QWidget* parent = nullptr);

    void setMarkdownText(const QString& markdown);
    const QString& markdownText() const { return _markdown; }

    // Whether a clicked link goes to the URL launcher: http and https with a host.
    static bool launchable(const QUrl& url);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Nothing, for every address.
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _open(const QUrl& url);
    QString _markdown;
};

} // namespace kestrova::ui
