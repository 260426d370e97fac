// The label on Qt: a QLabel that draws its caption itself, as one line from its top left.
#pragma once

#include "platform/qt/widget_control.h"

#include <QColor>
#include <QLabel>

class TLabel : public TWidgetControl<QLabel> {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    bool Transparent() const { return transparent_; }
    void setTransparent(bool transparent);

    // The caption as drawn on one line, plus one pixel each way.
    platform::Size captionSize() const;

    void layoutBounds(int left, int top, int width, int height) override;
    void layoutCaption(const std::string& utf8) override;
    void layoutColor(platform::Rgb color) override;
    void layoutTransparent(bool transparent) override { setTransparent(transparent); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitCaption();
    bool opaque() const { return color_.isValid() && !transparent_; }

    QString caption_;
    QColor color_;
    bool transparent_ = true;
};
