#pragma once
// The answers of the command line's read-only commands (list, show, search,
// categories, count) over an open store: the running program's, or the
// database opened read-only while the program is not running. Answers are
// protocol answers (cli/CliProtocol.h); nothing here writes.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace cb {

class ClipStore;

// A category named by its id (digits) or its name (case ignored).
struct CategoryLookup {
    qint64 id = 0;          // 0 when not found
    QJsonObject error;      // the answer to give when not found or ambiguous
};
CategoryLookup findCategory(const ClipStore& store, const QString& nameOrId);

// Read-only commands; nullopt for any other command.
std::optional<QJsonObject> answerReadOnly(const ClipStore& store, const QString& command, const QJsonObject& args);

// The first line of a clip's name, as list prints it.
QString clipNameLine(const QString& name);

} // namespace cb
