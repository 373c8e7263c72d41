#pragma once

#include <QString>

#include <span>
#include <string_view>
#include <vector>

namespace corvane {

class PointTable;

/// Rows whose point name starts with `prefix` (letter case aside) get point type `type`.
struct NamePrefixType {
    QString prefix;
    std::string_view type;
};

/// For every shown row, the rule that takes it: the one with the longest prefix that
/// starts the row's name, the first of equal ones; -1 for none. Empty prefixes take nothing.
std::vector<int> rulesOfRows(const PointTable& table, std::span<const NamePrefixType> rules);

/// How many shown rows each rule takes.
std::vector<int> rowsTakenByRules(const PointTable& table, std::span<const NamePrefixType> rules);

/// Sets the point type of every shown row a rule takes, as one undoable step; returns
/// how many rows changed.
int setPointTypesByName(PointTable& table, std::span<const NamePrefixType> rules);

/// The J stakes and Z stakes by the names a survey instrument gives them: J1, Z1, …
std::vector<NamePrefixType> defaultStakePrefixes();

}  // namespace corvane
