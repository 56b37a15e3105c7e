#pragma once

#include <QString>

#include <functional>

class AppViewModel;
struct ProductionQueryWarning;
class QDialog;
class QWidget;

// How the Query mode builds each of its sheets; a factory may build none
// while its sheet does not exist. The host owns what is built.
struct QuerySheetFactories {
    std::function<QDialog *(AppViewModel &vm, QWidget *parent)> history;
    // With the editor's text at the moment the sheet opens.
    std::function<QDialog *(AppViewModel &vm, const QString &currentSQL, QWidget *parent)> savedQueries;
    std::function<QDialog *(AppViewModel &vm, const QString &initialSQL, QWidget *parent)> saveQuery;
    std::function<QDialog *(AppViewModel &vm, const ProductionQueryWarning &warning, QWidget *parent)> productionWarning;

    // The program's own sheets.
    static QuerySheetFactories standard();
};
