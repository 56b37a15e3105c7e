#pragma once

#include <QVariantMap>

// The application's information list, compiled in: what a bundle's property
// list holds on other desktops.
class ApplicationInfo {
public:
    static QVariantMap mainBundle();
};
