#pragma once
// The web address history file "_history" in the data folder: plain UTF-8
// text, one visited address per line, appended to and never trimmed.
#include <QString>
#include <QStringList>

namespace cb {

class AddressHistory {
public:
    explicit AddressHistory(QString filePath = {}) : m_path(std::move(filePath)) {}

    QString path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // The addresses for the address box: sorted, each once, blanks dropped.
    // A missing or unreadable file gives an empty list.
    QStringList load() const;

    // Appends the address as a new line unless the file already holds that
    // line (the file is created when missing). Pages made from text (data:,
    // about:) and addresses with line breaks are not recorded. Returns true
    // when a line was added.
    bool record(const QString& address) const;

    // Deletes the file (the Options dialog's "delete web history").
    bool clear() const;

    static bool isRecordable(const QString& address);

private:
    QStringList readLines() const;
    QString m_path;
};

} // namespace cb
