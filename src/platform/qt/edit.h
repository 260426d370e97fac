// The edit box on Qt: a QLineEdit with no length limit; a long text is drawn through
// LongTextView.
#pragma once

#include "platform/application.h"
#include "platform/qt/long_text_view.h"
#include "platform/qt/widget_control.h"

#include <QLineEdit>

#include <string>
#include <string_view>

class TEdit : public TWidgetControl<QLineEdit> {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    std::string utf8Text() const;
    void setUtf8Text(std::string_view text);

    static constexpr qsizetype longText = LongTextView::longText;
    bool drawsInView() const { return view_.active(); }
    qsizetype viewStart() const { return view_.viewStart(); }

    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The long-text view's handling of an event while it holds the text, QLineEdit's otherwise;
    // under the application's guard.
    template <class View, class Own> void viewFirst(View&& view, Own&& own) {
        Application.guarded([&] {
            if (!view()) {
                own();
            }
        });
    }

    bool selectOnRelease_ = false;
    LongTextView view_{*this, [this](QStyleOptionFrame* option) { initStyleOption(option); }};
};
