#pragma once

// Text fields as the theme draws them: a white box with radius 8 and a 1-pixel #E4E7EC border
// (2 pixels in the accent when focused; 1 pixel red with an error, 2 when focused), a label inside
// that floats into a gap of the top border (bodySmall, 600, accent) when the field is focused or
// filled, a hint shown while the label floats, and helper or error text below.
//
// Box model (single line):  [9 label overhang][box 56][4 gap][helper/error 18]
// inside the box: [prefix icon 48 | 12][text, bodyMedium, 22 high, centred][suffix text][suffix icon 48 | 12]
// The overhang exists only with a label; the helper line only with a helper or error text.

#include "ui/controls/Style.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace kestrova::ui {

class Progress;

// The decoration shared by the text and drop-down fields; subclasses provide the input widget.
class FieldFrame : public QWidget {
public:
    explicit FieldFrame(const QString& label = {}, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return _label; }
    void setHelper(const QString& helper);
    QString helper() const { return _helper; }
    void setError(const QString& error); // empty: no error
    QString error() const { return _error; }
    bool hasError() const { return !_error.isEmpty(); }
    void setPrefixIcon(char16_t glyph);
    void setSuffixIcon(char16_t glyph, std::function<void()> onClick = {});
    void setSuffixText(const QString& text);
    void setPrefixText(const QString& text); // a fixed text before the input ("@", "+")

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void setInput(QWidget* input);     // the editor placed in the box
    virtual bool isFilled() const = 0; // the label floats when filled or focused
    virtual int boxHeight() const;     // 56 for one line
    bool inputHasFocus() const;
    void refreshDecoration(); // after focus or content changes
    QRect boxRect() const;

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    virtual void onFloatChanged(bool floating) {}
    virtual void onBoxClicked() {}

    int labelOverhang() const;
    int helperHeight() const;
    void layoutInput();

private:
    QString _label, _helper, _error, _suffixText, _prefixText;
    char16_t _prefix = 0, _suffix = 0;
    std::function<void()> _onSuffix;
    QWidget* _input = nullptr;
    Progress* _float;
};

class TextField : public FieldFrame {
    Q_OBJECT
public:
    explicit TextField(const QString& label = {}, QWidget* parent = nullptr);
    // A multi-line field grows from `minLines` to `maxLines` lines, then scrolls.
    void setMultiLine(int minLines, int maxLines);

    void setText(const QString& text);
    QString text() const;
    void setHint(const QString& hint);
    void setReadOnly(bool on);
    void setPassword(bool on);
    QLineEdit* lineEdit() const { return _line; }      // null in the multi-line form
    QPlainTextEdit* textEdit() const { return _area; } // null in the one-line form

signals:
    void textChanged(const QString& text);
    void submitted();

protected:
    bool isFilled() const override;
    int boxHeight() const override;
    void onFloatChanged(bool floating) override;
    void onBoxClicked() override;

private:
    void _syncHint();
    QLineEdit* _line = nullptr;
    QPlainTextEdit* _area = nullptr;
    QString _hint;
    int _minLines = 1, _maxLines = 1;
};

} // namespace kestrova::ui
