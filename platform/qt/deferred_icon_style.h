/// The application style with its standard icons read when they are first drawn.
#pragma once

#include <QProxyStyle>

// Reading one of the style's icon files loads every image-format plugin, and
// the menu bar asks for its overflow icon as soon as it is made, which is long
// before (if ever) the icon is drawn. The icons themselves are the style's own.
class DeferredIconStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
