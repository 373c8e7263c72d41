/*
 * Sets point types from the start of each row's point name. rulesOfRows matches every row against
 * the prefix rules once. rowsTakenByRules and setPointTypesByName both build on that one result:
 * the first counts the rows each rule takes, the second writes the types. Names are read from the
 * table as UTF-8 and compared to prefixes without regard to letter case.
 */
#include "pointtypebyname.h"

#include <string>

#include "columns.h"
#include "pointtable.h"
#include "vocabularies.h"

namespace corvane {

std::vector<int> rulesOfRows(const PointTable& table, std::span<const NamePrefixType> rules) {
    std::vector<int> taken(static_cast<size_t>(table.rowCount()), -1);
    for (int r = 0; r < table.rowCount(); ++r) {
        const std::string_view name = table.text(r, ColName);
        const QString shown = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        qsizetype longest = 0;
        for (size_t i = 0; i < rules.size(); ++i) {
            const QString& prefix = rules[i].prefix;
            // The strict ">" gives the longest match, the first of equal length. An empty prefix
            // never beats the starting 0. Example: rules "J" and "JD" with name "jd3": "J" takes
            // the row at length 1, then "JD" replaces it at length 2.
            if (prefix.size() > longest && shown.startsWith(prefix, Qt::CaseInsensitive)) {
                longest = prefix.size();
                taken[static_cast<size_t>(r)] = static_cast<int>(i);
            }
        }
    }
    return taken;
}

std::vector<int> rowsTakenByRules(const PointTable& table, std::span<const NamePrefixType> rules) {
    std::vector<int> counts(rules.size(), 0);
    for (int rule : rulesOfRows(table, rules))
        if (rule >= 0)
            ++counts[static_cast<size_t>(rule)];
    return counts;
}

int setPointTypesByName(PointTable& table, std::span<const NamePrefixType> rules) {
    const std::vector<int> taken = rulesOfRows(table, rules);
    int changed = 0;
    // The command lives until the function returns, so every setText below becomes the one
    // undoable step the header names.
    PointTable::Command command(table, "按点名设置点类型");
    for (size_t r = 0; r < taken.size(); ++r) {
        if (taken[r] < 0)
            continue;
        const int row = static_cast<int>(r);
        const std::string_view type = rules[static_cast<size_t>(taken[r])].type;
        // A row that already has the rule's type is left alone, so it is not counted in the
        // returned number of changed rows.
        if (table.text(row, ColPointType) == type)
            continue;
        table.setText(row, ColPointType, type);
        ++changed;
    }
    return changed;
}

std::vector<NamePrefixType> defaultStakePrefixes() {
    return {{QStringLiteral("J"), kJStake}, {QStringLiteral("Z"), kZStake}};
}

}  // namespace corvane
