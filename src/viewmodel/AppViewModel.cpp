#include "viewmodel/AppViewModel.h"

Q_LOGGING_CATEGORY(appViewModelLog, "com.tallowmere.sqlvexel.app")

AppViewModel::AppViewModel(QObject *parent) : QObject(parent)
{
}

AppViewModel::~AppViewModel() = default;

const QLoggingCategory &AppViewModel::logger()
{
    return appViewModelLog();
}
