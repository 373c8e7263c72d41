#pragma once

#include <QDialog>

#include <vector>

#include "pointtypebyname.h"

class QLabel;
class QLineEdit;

namespace corvane {

class PointTable;

/// Asks for the name prefixes of the J stakes and the Z stakes and shows, as they are
/// typed, how many points each would set.
class CPointTypeByNameDlg : public QDialog {
    Q_OBJECT

public:
    explicit CPointTypeByNameDlg(const PointTable& table, QWidget* parent = nullptr);

    /// The prefixes as typed, each with its point type.
    std::vector<NamePrefixType> rules() const;
    QLineEdit* prefixEdit(int rule) const { return m_prefixes.at(rule); }
    QLabel* countLabel(int rule) const { return m_counts.at(rule); }

private:
    void updateCounts();

    const PointTable& m_table;
    std::vector<NamePrefixType> m_rules;
    std::vector<QLineEdit*> m_prefixes;
    std::vector<QLabel*> m_counts;
};

}  // namespace corvane
