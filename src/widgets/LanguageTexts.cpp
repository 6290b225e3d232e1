#include "widgets/LanguageTexts.h"

#include "settings/InputFile.h"
#include "settings/KeyTables.h"
#include "settings/SafeFile.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <optional>

namespace mq::ui {

namespace {
std::optional<SettingsReader>& held() {
    static std::optional<SettingsReader> reader;
    return reader;
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const TextKey* reasonKey(int error) {
    using namespace texts::shared;
    switch (error) {
    case ENOENT:
        return &NoSuchFile;
    case EACCES:
    case EPERM:
        return &NoPermission;
    case EISDIR:
        return &IsFolder;
    case ENOTDIR:
        return &NotFolder;
    case ENOSPC:
        return &DiskFull;
    case EROFS:
        return &ReadOnly;
    case EINVAL:
        return &NotRegular;
    case EIO:
        return &InputOutput;
    case EDQUOT:
        return &QuotaFull;
    case ENAMETOOLONG:
        return &NameTooLong;
    case EFBIG:
        return &TooLarge;
    case FileWriteError::kReadOnlyFile:
        return &ReadOnlyFile;
    case FileWriteError::kFolderNotWritable:
        return &FolderNotWritable;
    default:
        return nullptr;
    }
}
// The reasons a server file is refused for, as the server layer writes them in English, and their
// language keys; the captures fill the key's %1, %2, ...
struct ReasonPattern {
    const char* english;
    const TextKey* key;
};
const ReasonPattern kReasons[] = {
    {R"(has no \[server\] section$)", &texts::shared::NoServerSection},
    {R"(key '([^']*)' needs a whole number, not (.*)$)", &texts::shared::NeedsWholeNumber},
    {R"(key '([^']*)': (.*) is not a valid integer value$)", &texts::shared::NotIntegerValue},
    {R"(key '([^']*)' must lie between (-?\d+) and (-?\d+), not (.*)$)", &texts::shared::OutOfRange},
    {R"(key '([^']*)' is true or false, not (.*)$)", &texts::shared::TrueOrFalse},
    {R"(unknown key '([^']*)'$)", &texts::shared::UnknownKey},
};

// A reason in the user's language where it is one of the known ones; the file and line in front
// of it stay as they are.
QString reasonInLanguage(const QString& text) {
    for (const ReasonPattern& reason : kReasons) {
        const QRegularExpression pattern(QString::fromLatin1(reason.english));
        const QRegularExpressionMatch m = pattern.match(text);
        if (!m.hasMatch()) continue;
        QString said = languageText(*reason.key);
        const QStringList parts = m.capturedTexts().mid(1);
        switch (parts.size()) {
        case 0:
            break;
        case 1:
            said = said.arg(parts[0]);
            break;
        case 2:
            said = said.arg(parts[0], parts[1]);
            break;
        case 3:
            said = said.arg(parts[0], parts[1], parts[2]);
            break;
        default:
            said = said.arg(parts[0], parts[1], parts[2], parts[3]);
            break;
        }
        return text.left(m.capturedStart()) + said;
    }
    return text;
}

} // namespace

void setLanguageTexts(const SettingsReader& settings) {
    held() = settings;
}

void clearLanguageTexts() {
    held().reset();
}

QString languageText(const TextKey& key) {
    if (held()) return fromUtf8(readText(*held(), key));
    return fromUtf8(std::string(key.english));
}

QString failureReason(const std::exception& error) {
    int number = 0;
    QString folder;
    if (const auto* read = dynamic_cast<const FileReadError*>(&error)) number = read->error;
    if (const auto* write = dynamic_cast<const FileWriteError*>(&error)) {
        number = write->error;
        folder = fromUtf8(write->folder);
    }
    if (number == 0) {
        // The reason without the lower layer's own "Cannot write FILE: " in front of it.
        const QString text = fromUtf8(error.what());
        if (!text.startsWith("Cannot write ") && !text.startsWith("cannot read "))
            return reasonInLanguage(text);
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        return colon < 0 ? text : text.mid(colon + 2);
    }
    if (number == FileWriteError::kFolderNotWritable)
        return languageText(texts::shared::FolderNotWritable).arg(folder);
    if (number == EFBIG) {
        // A read over its limit names the limit: "it is larger than 1 MiB (1048576 bytes)".
        const QString text = fromUtf8(error.what());
        const QString larger = QStringLiteral("larger than ");
        if (const qsizetype at = text.lastIndexOf(larger); at >= 0)
            return languageText(texts::shared::LargerThan).arg(text.mid(at + larger.size()));
    }
    if (const TextKey* key = reasonKey(number)) return languageText(*key);
    return fromUtf8(std::strerror(number));
}

QString fileErrorText(const TextKey& action, const QString& file, const std::exception& error) {
    QString reason = failureReason(error);
    // A reason that starts with the file and its place ("a.mqs:4: key ...") names the file once.
    if (reason.startsWith(file + ':')) {
        qsizetype end = file.size() + 1;
        if (reason.mid(end).startsWith(' ')) return languageText(action).arg(file, reason.mid(end + 1));
        while (end < reason.size() && reason[end].isDigit())
            ++end;
        if (reason.mid(end).startsWith(QStringLiteral(": ")))
            return languageText(action).arg(reason.left(end), reason.mid(end + 2));
    }
    return languageText(action).arg(file, reason);
}

} // namespace mq::ui
