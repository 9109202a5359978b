// The floor under the start of Kestrova's window: an empty Qt window of the same size, started the
// same way, that ends as soon as its first frame has been flushed (scripts/bench-start times it).
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class FirstFrameWindow : public QWidget {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Paint && !_seen) {
            _seen = true;
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return QWidget::event(e);
    }

private:
    bool _seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstFrameWindow window;
    window.setWindowTitle(QStringLiteral("Kestrova"));
    window.setGeometry(80, 60, 1280, 820);
    window.show();
    return app.exec();
}
