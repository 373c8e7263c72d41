#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "crs.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

/// Chooses the coordinate system of the table's X and Y: the usual systems by their
/// Chinese names and codes, or "其他" for an EPSG code, a WKT or a PROJ string. OK is
/// refused with the reason while PROJ does not know what was typed. A choice that does
/// not fit the table's eastings is warned about as the command line warns.
class CrsChooser : public QDialog {
    Q_OBJECT

public:
    /// Starts at `current` (a code of the list or any other text; empty for the first)
    /// unless it does not fit `eastings` (the table's Y values) and their zone number
    /// names a system; with neither, nothing is chosen and OK waits for a choice.
    CrsChooser(const QString& current, std::vector<double> eastings = {},
               QWidget* parent = nullptr);

    /// The system's text as the user chose it, e.g. "EPSG:4547".
    QString chosenText() const;
    /// After OK: the system as PROJ read it.
    const std::optional<Crs>& chosenCrs() const { return m_chosen; }

    QComboBox* systemList() const { return m_list; }
    QPlainTextEdit* otherText() const { return m_other; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

private:
    int startIndex(const QString& current) const;
    void showChoice();

    std::vector<double> m_eastings;
    QComboBox* m_list;
    QPlainTextEdit* m_other;
    QLabel* m_warning;
    QLabel* m_problem;
    QPushButton* m_ok = nullptr;
    std::optional<Crs> m_chosen;
};

/// Asks for a coordinate system, starting at `current` or at what fits `eastings` (see
/// CrsChooser); nothing when cancelled. Replaceable so that tests can answer it.
using CrsQuestion = std::function<std::optional<Crs>(QWidget* parent, const QString& current,
                                                     const std::vector<double>& eastings)>;
std::optional<Crs> askCrs(QWidget* parent, const QString& current,
                          const std::vector<double>& eastings);

/// Latitude or longitude as 度分秒, e.g. 30°32'24.77"N.
QString degreesMinutesSeconds(double degrees, bool latitude);

}  // namespace corvane
