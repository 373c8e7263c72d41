/*
 * Checks and matches cell text for the table's editors: a character filter, its refusal message,
 * and two case-insensitive prefix searches over drop-down choices.
 */
#include "celltext.h"

namespace corvane {

bool isAcceptableCellText(const QString& text) {
    for (QChar c : text) {
        // Unicode line and paragraph separators count as line breaks too.
        if (c == u',' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

QString refusedCellTextMessage() {
    return QStringLiteral("单元格内容不能包含逗号“,”或换行，否则导出的文件会错行。");
}

int findInitialChoice(const QStringList& choices, const QString& text) {
    const int n = static_cast<int>(choices.size());
    if (text.isEmpty() || n == 0)
        return -1;
    for (int k = 1; k <= n; ++k) {
        // With three choices, k = 1, 2, 3 gives i = 1, 2, 0, so the first choice is tried last.
        const int i = k % n;
        if (choices[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

int findTypedChoice(const QStringList& choices, const QString& typed) {
    if (typed.isEmpty())
        return -1;
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].startsWith(typed, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

}  // namespace corvane
