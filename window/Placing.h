#pragma once

#include <QRect>
#include <QString>
#include <utility>

// Creates a control at a fixed place in its parent, under the name the program knows it by.
template <class TWidget, class... TArgs>
TWidget *Place(QWidget *parent, const char *name, QRect geometry, TArgs &&...args)
{
    auto *widget = new TWidget(std::forward<TArgs>(args)..., parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}
