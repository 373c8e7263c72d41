/*
 * Steers Qt toward Chinese texts and formats without changing the system's locale for the rest of
 * the program. On Unix outside macOS, readSystemLocaleAsChinese puts zh_CN.UTF-8 into the variable
 * Qt reads, makes Qt read the system locale once, then restores the variable. useChineseLocale
 * sets QLocale's default, and QtWordsTranslator answers a few fixed context and source pairs.
 */
#include "chineselocale.h"

#include <QByteArray>
#include <QLocale>

#include <cstring>

namespace corvane {
namespace {

bool chinese(const QLocale& locale) {
    return locale.language() == QLocale::Chinese;
}

}  // namespace

void readSystemLocaleAsChinese() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt reads the dates' locale from LC_ALL, else LC_TIME, else LANG, once, when the
    // system locale is first asked for.
    const char* variable = qEnvironmentVariableIsEmpty("LC_ALL") ? "LC_TIME" : "LC_ALL";
    QByteArray name = qgetenv(variable);
    if (name.isEmpty())
        name = qgetenv("LANG");
    // An environment that already names Chinese is left alone.
    if (chinese(QLocale(QString::fromLatin1(name))))
        return;
    // Whether the variable was set is kept apart from its value, so an unset variable is unset
    // again rather than left empty.
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    const QByteArray was = qgetenv(variable);
    qputenv(variable, "zh_CN.UTF-8");
    (void)QLocale::system();
    if (wasSet)
        qputenv(variable, was);
    else
        qunsetenv(variable);
#endif
}

void useChineseLocale() {
    if (!chinese(QLocale::system()))
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

QString QtWordsTranslator::translate(const char* context, const char* sourceText,
                                     const char* disambiguation, int n) const {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    struct Word {
        const char* context;
        const char* source;
        const char16_t* chinese;
    };
    static const Word kWords[] = {
        {"QAbstractFileIconProvider", "Folder", u"文件夹"},
        {"QAbstractFileIconProvider", "File Folder", u"文件夹"},
        {"QAbstractFileIconProvider", "Drive", u"驱动器"},
    };
    // Null pointers match nothing.
    if (!context || !sourceText)
        return {};
    for (const Word& w : kWords)
        if (std::strcmp(context, w.context) == 0 && std::strcmp(sourceText, w.source) == 0)
            return QString::fromUtf16(w.chinese);
    return {};
}

}  // namespace corvane
