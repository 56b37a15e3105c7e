#pragma once

#include <QObject>

#include <atomic>
#include <memory>

class AppViewModel;

// The stop of the whole-table export that runs on a view model. The export
// attaches one to its view model for as long as it runs; the window's
// Cancel raises it through request(), and the export ends after the rows
// it is reading (without writing its file). Main thread only.
class TableExportStop : public QObject {
    Q_OBJECT

public:
    // Attached to vm (a child of it) until deleted.
    explicit TableExportStop(AppViewModel &vm);

    // Raised once the user asked; read by the export's threads too.
    std::shared_ptr<const std::atomic_bool> flag() const { return m_flag; }
    bool isRaised() const { return m_flag->load(); }
    void raise() { m_flag->store(true); }

    // Raises the stop of the export running on vm; false when none runs.
    static bool request(AppViewModel &vm);

private:
    std::shared_ptr<std::atomic_bool> m_flag = std::make_shared<std::atomic_bool>(false);
};
